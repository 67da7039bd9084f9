// The database's two currencies: amounts stored in the default one are
// converted into the conversion one and back, and rounded to the decimals of
// the currency they end in. Every step from a floating-point intermediate
// lands on the four decimals of a currency value.

#include "database/clsDatabase.h"

#include "database/itfDefCurrency.h"

#include <cmath>

itfDefCurrency::~itfDefCurrency() = default;

namespace {

com::Currency toCurrency(double value) { return com::Currency::fromDouble(value); }

} // namespace

com::Currency clsDatabase::ConvertCurrency(com::Currency value, bool invert, bool round) const
{
    com::Currency result = value;
    if (const auto conversion = CurrencyConversion()) {
        const double rate = conversion->OnGetConversionValue(CurrencyDefault());
        if (rate == 0)
            result = com::Currency{};
        else
            result = toCurrency(invert ? value.toDouble() * rate : value.toDouble() / rate);
    }
    if (round) result = RoundCurrencyValue(result, !invert, 1.0f);
    return result;
}

com::Currency clsDatabase::RoundCurrencyValue(com::Currency value, bool convertedValue, float step) const
{
    int decimals = 0;
    if (const auto currency = CurrencyDefault()) decimals = currency->OnGetDecimal();
    if (convertedValue) {
        if (const auto conversion = CurrencyConversion()) decimals = conversion->OnGetDecimal();
    }
    const double by = step == 0.0f ? 1.0 : double(step);
    const double scale = std::pow(10.0, decimals);
    const com::Currency v = toCurrency(value.toDouble() / by);
    const com::Currency s = toCurrency(v.toDouble() * scale);
    const double whole = std::floor(s.toDouble());
    const double w = s.toDouble() - whole < 0.5 ? whole : whole + 1;
    const com::Currency u = toCurrency(w / scale);
    return toCurrency(u.toDouble() * by);
}

com::Variant clsDatabase::ConvertValueByType(Kestrel_DataType type, const com::Variant &value, bool invert,
                                             bool round) const
{
    if (type != krxdCurrency) return value;
    return com::Variant(ConvertCurrency(value.toCurrency(), invert, round));
}
