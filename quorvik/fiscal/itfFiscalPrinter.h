#pragma once

// The cash-register driver interface: every model's driver implements it,
// the receipt code reaches the register through it alone. Failures are
// raised as driver errors (FiscalDriverError.h); only ExecuteFunction
// answers with a result.
//
//     int16_t decimals = 2;
//     printer.NewSession(decimals);
//     printer.SendData(2.50, 2, u"PANE"_s, 1, 0, 0);
//     printer.EndSession(0, {});

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quorvik {

class itfFiscalPrinter {
public:
    virtual ~itfFiscalPrinter();

    /// Begins a receipt whose amounts have `p_nCurrencyDecimals` decimals.
    virtual void NewSession(int16_t &p_nCurrencyDecimals) = 0;
    /// Closes the receipt.
    virtual void EndSession(double p_nTotalAmount, QString p_sDescription) = 0;
    /// Abandons the receipt in progress.
    virtual void CancelSession() = 0;
    /// One sale line: unit price, quantity, description, register
    /// department, discount percent, price before the discount.
    virtual void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                          int16_t p_intDiscountPerc, double p_dblOriginalPrice) = 0;
    /// A free message line; the driver may rewrite the text.
    virtual void SendMessage(QString &p_strDescription) = 0;
    /// A text for the customer display.
    virtual void SendDisplay(QString &p_strDescription) = 0;
    /// The model's name.
    virtual QString FiscalPrinterDescription() const = 0;
    /// The connection parameters, once, right after creation.
    virtual void SetParameters(std::vector<com::Variant> &p_avntParameters) = 0;
    /// A device function by code; true on success.
    virtual bool ExecuteFunction(int32_t &p_Func) = 0;
};

} // namespace quorvik
