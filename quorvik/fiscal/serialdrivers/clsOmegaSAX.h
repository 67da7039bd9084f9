#pragma once

// The Omega SAX register (Type 7): numbered commands in checksummed
// frames, each answered with one acknowledgement character.

#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

namespace quorvik {

class clsOmegaSAX final : public clsSerialDriver {
public:
    clsOmegaSAX();

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;

private:
    /// The counter, then the command text; the counter moves on.
    QString numbered(const QString &command);
    void send(const QString &payload, int32_t code, const QString &message);

    int16_t m_sequence = 0;
};

} // namespace quorvik
