#pragma once

// The Omega ELLISSE register in its extended on-line mode (Type 4): one
// fixed-width command per line and one for its description, the receipt
// closed or cancelled by one command; messages the register sends of its
// own are answered by the driver between its exchanges.

#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

namespace quorvik {

class clsEllisseExt final : public clsSerialDriver {
public:
    clsEllisseExt();

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;

    /// The line command (58 characters); its kind clears the first-line flag.
    QString lineCommand(double price, double count, int16_t department);
    /// The description command (37 characters), empty without a description.
    QString descriptionCommand(const QString &description) const;

private:
    /// The port's event: a message of the register, acknowledged and
    /// answered unless one of the driver's own exchanges runs.
    void onComm();
    /// Runs an exchange with the busy flag set; a failure raises `code`.
    void exchange(const std::function<bool()> &send, int32_t code, const QString &message);

    bool m_busy = false;
    bool m_firstLine = false;
};

} // namespace quorvik
