#pragma once

// Amounts in the tests of the document rules: written as decimals, compared
// to the ten-thousandth, printed as decimals.

#include "quorvik/documents/arith/modGlobal_money.h"

#include "com/Variant.h"

#include <ostream>

namespace com {
inline void PrintTo(Currency c, std::ostream *os) { *os << c.toDouble(); }
} // namespace com

namespace qvtest {

inline com::Currency money(double amount) { return com::Currency::fromDouble(amount); }

/// The two currencies the rules meet: two decimals and none.
inline const quorvik::modGlobal::CurrencyRounding kEuro(2);
inline const quorvik::modGlobal::CurrencyRounding kLira(0);

} // namespace qvtest
