#include "quorvik/documents/arith/modGlobal_money.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"

namespace quorvik::modGlobal {

Currency asCurrency(double value) { return Currency::fromDouble(value); }

CurrencyRounding CurrencyRounding::of(const clsDatabase &database)
{
    const auto currency = database.CurrencyDefault();
    return CurrencyRounding(currency ? currency->OnGetDecimal() : int16_t(0));
}

CurrencyRounding CurrencyRounding::of(const clsDataSource &ds) { return of(*ds.Database()); }

Currency CurrencyRounding::toCurrency(Currency amount) const
{
    return clsDatabase::RoundCurrencyToDecimals(amount, m_decimals, 1.0f);
}

Currency CurrencyRounding::toStep0001(Currency amount) const
{
    // The step is the database's own single-precision 0.001, as every
    // amount rounded this way was rounded before.
    return clsDatabase::RoundCurrencyToDecimals(amount, m_decimals, 0.001f);
}

} // namespace quorvik::modGlobal
