// Currency amounts: the default currency they are stored in, the conversion
// currency they may be shown or entered in, and the rounding to a currency's
// decimals.

#include "database/clsDatabase.h"

#include "database/databaseState_p.h"
#include "database/itfDefCurrency.h"

#include <cmath>
#include <iterator>

std::shared_ptr<itfDefCurrency> clsDatabase::CurrencyDefault() const { return d->currencyDefault; }
void clsDatabase::setCurrencyDefault(const std::shared_ptr<itfDefCurrency> &value) { d->currencyDefault = value; }
std::shared_ptr<itfDefCurrency> clsDatabase::CurrencyConversion() const { return d->currencyConversion; }
void clsDatabase::setCurrencyConversion(const std::shared_ptr<itfDefCurrency> &value) { d->currencyConversion = value; }

com::Currency clsDatabase::ConvertCurrency(com::Currency p_nValue, bool p_blnInvertConversion,
                                           bool p_blnRoundConversion) const
{
    com::Currency result = p_nValue;
    if (d->currencyConversion) {
        const double rate = d->currencyConversion->OnGetConversionValue(d->currencyDefault);
        if (rate == 0) {
            result = com::Currency{};
        } else {
            const double amount = p_nValue.toDouble();
            result = com::Currency::fromDouble(p_blnInvertConversion ? amount * rate : amount / rate);
        }
    }
    // A forward conversion rounds to the conversion currency's decimals, an
    // inverse one to the default currency's.
    if (p_blnRoundConversion) result = RoundCurrencyValue(result, !p_blnInvertConversion, 1.0f);
    return result;
}

com::Currency clsDatabase::RoundCurrencyValue(com::Currency p_curValue, bool p_blnConvertedValue,
                                              float p_sngRoundPosition) const
{
    int16_t decimals = d->currencyDefault ? d->currencyDefault->OnGetDecimal() : int16_t(0);
    if (p_blnConvertedValue && d->currencyConversion) decimals = d->currencyConversion->OnGetDecimal();
    return RoundCurrencyToDecimals(p_curValue, decimals, p_sngRoundPosition);
}

com::Currency clsDatabase::RoundCurrencyToDecimals(com::Currency p_curValue, int16_t decimals,
                                                   float p_sngRoundPosition)
{
    const double step = p_sngRoundPosition == 0 ? 1.0 : double(p_sngRoundPosition);
    // The powers a currency has, as pow gives them, without its call: every
    // amount of a document is rounded so.
    static constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
    const double scale = decimals >= 0 && decimals < int16_t(std::size(kPowers)) ? kPowers[decimals]
                                                                                   : std::pow(10.0, decimals);

    // Each intermediate is a currency value, as the amounts themselves are.
    const com::Currency v = com::Currency::fromDouble(p_curValue.toDouble() / step);
    const com::Currency s = com::Currency::fromDouble(v.toDouble() * scale);
    const double whole = std::floor(s.toDouble());
    const double w = s.toDouble() - whole < 0.5 ? whole : whole + 1;
    const com::Currency u = com::Currency::fromDouble(w / scale);
    return com::Currency::fromDouble(u.toDouble() * step);
}

com::Variant clsDatabase::ConvertValueByType(Kestrel_DataType p_Type, const com::Variant &p_vntValue,
                                             bool p_blnInvertConversion, bool p_blnRoundConversion) const
{
    if (p_Type != krxdCurrency) return p_vntValue;
    return com::Variant(ConvertCurrency(p_vntValue.toCurrency(), p_blnInvertConversion, p_blnRoundConversion));
}
