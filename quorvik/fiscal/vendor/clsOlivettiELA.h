#pragma once

// The Olivetti registers of the ELA protocol (Type 12), driven through
// four Olivetti vendor controls: the communication box that owns the
// port, the fiscal printer opened on it, and the customer display and the
// cash drawer when they can be created. Fiscal calls answer 0 on success.

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include "com/Dispatch.h"

#include <memory>

namespace quorvik {

class HostedControl;

/// "(" + code + ") " + the fiscal control's text of the code.
QString GetElaResultText(int32_t code);

class clsOlivettiELA final : public itfFiscalPrinter {
public:
    clsOlivettiELA();
    ~clsOlivettiELA() override;

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;
    /// Nothing: the register takes no free lines.
    void SendMessage(QString &p_strDescription) override;
    /// The text on the customer display when there is one; errors are ignored.
    void SendDisplay(QString &p_strDescription) override;
    QString FiscalPrinterDescription() const override;
    void SetParameters(std::vector<com::Variant> &p_avntParameters) override;
    /// No device function: false for every code.
    bool ExecuteFunction(int32_t &p_Func) override;

    /// The communication box control.
    com::DispatchPtr ELAComm() const;

private:
    QString FormatElaAmount(double amount) const;
    /// Keeps `result` as the last result and raises its error unless it is 0.
    void check(const com::Variant &result);
    [[noreturn]] void RaiseElaError(int32_t code) const;
    com::Variant box() const;

    std::unique_ptr<HostedControl> m_fiscal;
    std::unique_ptr<HostedControl> m_box;
    std::unique_ptr<HostedControl> m_display;
    std::unique_ptr<HostedControl> m_drawer;
    int32_t m_lastResult = 0;
    int16_t m_lineCount = 0;
    int16_t m_currencyDecimals = 0;
};

} // namespace quorvik
