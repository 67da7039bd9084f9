#pragma once

// The drivers of RCH registers that speak Print!F over a serial line:
// clsRCHPrintf (Type 13) awaits each answer up to the settings' Timout,
// clsRCHOnda (Type 14) wants its first character within 0.1 s and has
// only the drawer and the daily closure among its functions.

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include <memory>

namespace serial {
class MSComm;
}

namespace quorvik {

using serial::MSComm;

class clsRCHPrintf : public itfFiscalPrinter {
public:
    clsRCHPrintf();
    ~clsRCHPrintf() override;

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;
    void SendMessage(QString &p_strDescription) override;
    void SendDisplay(QString &p_strDescription) override;
    QString FiscalPrinterDescription() const override;
    void SetParameters(std::vector<com::Variant> &p_avntParameters) override;
    bool ExecuteFunction(int32_t &p_Func) override;

    /// The hosted port (for tests and the options dialog's raw commands).
    MSComm &comm() const { return *m_comm; }
    QString controlName() const { return m_controlName; }

protected:
    clsRCHPrintf(QString controlName, bool waitForAnswer, bool allFunctions);

private:
    /// Sends one command; a refusal raises the driver error of `code`.
    void send(const QString &command, int32_t code, const QString &message);
    [[noreturn]] void RaisePrintfError(int32_t code, const QString &message, const QString &answer);

    std::shared_ptr<MSComm> m_comm;
    QString m_controlName;
    bool m_waitForAnswer;
    bool m_allFunctions;
    bool m_nonFiscal = false;
    bool m_receiptEmpty = false;
    int16_t m_currencyDecimals = 0;
};

class clsRCHOnda final : public clsRCHPrintf {
public:
    clsRCHOnda();
};

} // namespace quorvik
