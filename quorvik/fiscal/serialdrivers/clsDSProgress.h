#pragma once

// The DS Progress register (Type 8): one text command per line, "K" and
// its code closed by CR; every answer ends with EOT CR.

#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

namespace quorvik {

class clsDSProgress final : public clsSerialDriver {
public:
    clsDSProgress();

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;

    /// Drains the input, writes the command and CR, reads the answer.
    bool DSP_SendCmd(const QString &p_strCmd, MSComm &p_objCOMM, QString &p_strRetData);
    /// True when an answer ending with EOT CR came; its data without them.
    bool DSP_ReadData(MSComm &p_objCOMM, QString &p_strRetData);
    void DSP_ClearCOMM(MSComm &p_objCOMM);

    /// The sale line's text (without its CR).
    QString saleLine(double price, double count, const QString &description, int16_t department) const;

private:
    void send(const QString &command, int32_t code, const QString &message);
};

} // namespace quorvik
