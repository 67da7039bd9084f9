#pragma once

// The shop's money as the document rules count it. Amounts are currency
// values (64-bit, four decimals); three conversions recur in every rule:
//
//     asCurrency(12.34567)          // 12.3457: a double becomes currency, a half to even
//     rounding.toCurrency(c)        // to the default currency's decimals, a half up
//     rounding.toStep0001(c)        // the same, three decimals finer (at most four)
//
// Sums and differences of amounts are exact currency arithmetic; a product
// or a quotient is worked in doubles and made currency again at once, so no
// double is carried from one step of a rule to the next.

#include "com/Variant.h"

#include <cstdint>

class clsDatabase;
class clsDataSource;

namespace quorvik::modGlobal {

using com::Currency;

/// A double as currency, rounded to four decimals with a half to even.
Currency asCurrency(double value);

/// The database's rounding of amounts: to a multiple of the step at the
/// decimals of the default currency, a half going up.
class CurrencyRounding {
public:
    explicit CurrencyRounding(int16_t decimals) : m_decimals(decimals) {}
    /// The default currency of the database; 0 decimals without one.
    static CurrencyRounding of(const clsDatabase &database);
    /// The database of the data source.
    static CurrencyRounding of(const clsDataSource &ds);

    int16_t decimals() const { return m_decimals; }
    /// "Rounded to the currency": step 1.
    Currency toCurrency(Currency amount) const;
    /// "Rounded with step 0.001": three decimals more than the currency's.
    Currency toStep0001(Currency amount) const;

private:
    int16_t m_decimals;
};

} // namespace quorvik::modGlobal
