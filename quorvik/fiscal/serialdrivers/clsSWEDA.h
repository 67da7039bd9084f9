#pragma once

// The SWEDA registers (Type 11): "KX" command lines closed by CR; an
// answer holding EOT confirms the command, else it ends with an error code
// whose Italian text becomes part of the driver error.

#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

namespace quorvik {

class clsSWEDA final : public clsSerialDriver {
public:
    clsSWEDA();

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;

    /// Writes the command and CR and reads the answer; true when confirmed.
    bool SendCmd(const QString &p_strCmd, MSComm &p_objCOMM, QString &p_strErrDescription);
    bool ReadData(MSComm &p_objCOMM, QString &p_strRetData);
    /// The error text of an answer's code (its last "E" and one or two
    /// digits), "Comando eseguito con successo" for an answer opening with
    /// EOT, else empty.
    static QString GetErrDescription(const QString &p_strEn);

private:
    void send(const QString &command, int32_t code, const QString &message);
};

} // namespace quorvik
