#pragma once

// The Sarema registers paced by XON/XOFF (Type 10): bare command texts
// written to the line, nothing read back; the port honours the register's
// XOFF by itself.

#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

namespace quorvik {

class clsSaremaXonXoff final : public clsSerialDriver {
public:
    clsSaremaXonXoff();

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;
    void SendMessage(QString &p_strDescription) override;
    void SendDisplay(QString &p_strDescription) override;

    /// True when the port accepted the text.
    bool SendCmd(const QString &p_strCmd, MSComm &p_objCOMM);

private:
    void send(const QString &command, int32_t code, const QString &message);
};

} // namespace quorvik
