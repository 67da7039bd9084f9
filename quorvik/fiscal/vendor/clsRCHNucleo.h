#pragma once

// The RCH registers driven through RCH's Nucleo vendor control
// "RCHNucleo.RchEcrNucleo" (Type 6): receipt-level calls, each answering 0
// on success, the control's ResultCode telling a failure.

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include "com/Dispatch.h"

#include <memory>

namespace quorvik {

class HostedControl;

class clsRCHNucleo final : public itfFiscalPrinter {
public:
    clsRCHNucleo();
    ~clsRCHNucleo() override;

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;
    /// Nothing: the register takes no free lines nor display texts.
    void SendMessage(QString &p_strDescription) override;
    void SendDisplay(QString &p_strDescription) override;
    QString FiscalPrinterDescription() const override;
    /// Closes the port and takes element 0 as the port number.
    void SetParameters(std::vector<com::Variant> &p_avntParameters) override;
    /// No device function: false for every code.
    bool ExecuteFunction(int32_t &p_Func) override;

    /// The hosted vendor control.
    com::DispatchPtr RCHComm() const;

private:
    /// Raises the driver error of ResultCode with `context` unless the call answered 0.
    void check(const com::Variant &result, const QString &context) const;
    [[noreturn]] void RaiseNucleoError(int32_t code, const QString &context) const;

    std::unique_ptr<HostedControl> m_objRchComm;
    int16_t m_port = 1;
    int32_t m_lastResult = 0;
    int16_t m_currencyDecimals = 0;
};

} // namespace quorvik
