#pragma once

// The SID registers (Type 5), served by SID's communication program on the
// same computer: each sale line and the closing go to it as DDE execute
// strings; an execute it accepts counts as done.

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include <memory>

namespace quorvik {

class DdeLink;

/// A number as SID's program reads it: a point for decimals in every
/// locale, no thousands, no trailing zeros, "0" before a bare point of a
/// positive value (0.5, 12, 2.25, -.5).
QString FormatSidNumber(double number);

class clsSID final : public itfFiscalPrinter {
public:
    clsSID();
    ~clsSID() override;

    /// Opens the conversation; a failure keeps the DDE layer's number and
    /// source and tells to start SID's program first.
    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    /// Nothing: the program takes no cancellation, free lines nor display texts.
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;
    void SendMessage(QString &p_strDescription) override;
    void SendDisplay(QString &p_strDescription) override;
    QString FiscalPrinterDescription() const override;
    /// Nothing: SID's program owns the port.
    void SetParameters(std::vector<com::Variant> &p_avntParameters) override;
    /// No device function: false for every code.
    bool ExecuteFunction(int32_t &p_Func) override;

private:
    void ExecuteSidCommand(const QString &command, const QString &context);

    std::unique_ptr<DdeLink> m_link;
    int16_t m_currencyDecimals = 0;
};

} // namespace quorvik
