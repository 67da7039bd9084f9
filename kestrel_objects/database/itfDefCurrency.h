#pragma once

// A currency as the library uses it for the amounts of Currency columns: its
// symbol, names, display format, decimals and the rate to the database's
// default currency. The library offers curLira, curEuro and curDefault (the
// user locale's); a program may implement its own.

#include <QString>

#include <cstdint>
#include <memory>

class itfDefCurrency {
public:
    virtual ~itfDefCurrency();
    /// The short symbol, or the long abbreviation with False.
    virtual QString OnGetSymbol(bool p_blnShort = true);
    /// The name, plural when asked.
    virtual QString OnGetName(bool p_blnPlural = false);
    virtual QString OnGetDescription();
    /// The display format of amounts in this currency.
    virtual QString OnGetFormat();
    /// How many units of the default currency one unit of this one is worth.
    virtual double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault);
    /// The number of decimals of amounts in this currency.
    virtual int16_t OnGetDecimal();
};

/// The Italian lira (0 decimals; 1936.27 lire make one euro).
class curLira final : public itfDefCurrency {
public:
    QString OnGetSymbol(bool p_blnShort = true) override;
    QString OnGetName(bool p_blnPlural = false) override;
    QString OnGetDescription() override;
    QString OnGetFormat() override;
    double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault) override;
    int16_t OnGetDecimal() override;
};

/// The euro (2 decimals).
class curEuro final : public itfDefCurrency {
public:
    QString OnGetSymbol(bool p_blnShort = true) override;
    QString OnGetName(bool p_blnPlural = false) override;
    QString OnGetDescription() override;
    QString OnGetFormat() override;
    double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault) override;
    int16_t OnGetDecimal() override;
};

/// The currency of the user's locale, read at every call: a symbol that
/// begins with the euro sign or an "E" is the euro, an "L" the lira, a "$"
/// or an "S" the dollar; any other has no names.
class curDefault final : public itfDefCurrency {
public:
    QString OnGetSymbol(bool p_blnShort = true) override;
    QString OnGetName(bool p_blnPlural = false) override;
    QString OnGetDescription() override;
    QString OnGetFormat() override;
    double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault) override;
    int16_t OnGetDecimal() override;
};
