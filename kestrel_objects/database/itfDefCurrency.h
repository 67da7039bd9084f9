#pragma once

// A currency as the library knows it: its symbol, names, display format,
// decimals and its value against the database's default currency. The
// program implements it for the currencies it keeps.

#include <QString>

#include <cstdint>
#include <memory>

class itfDefCurrency {
public:
    virtual ~itfDefCurrency();
    /// The short symbol, or the long abbreviation when `shortSymbol` is False.
    virtual QString OnGetSymbol(bool shortSymbol = true) = 0;
    virtual QString OnGetName(bool plural = false) = 0;
    virtual QString OnGetDescription() = 0;
    /// The display format of amounts in this currency.
    virtual QString OnGetFormat() = 0;
    /// How many units of the default currency one unit of this one is worth.
    virtual double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &currencyDefault) = 0;
    virtual int16_t OnGetDecimal() = 0;
};
