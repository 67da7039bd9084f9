/*
 * Turns the row sums of one VAT rate into the taxable amount and VAT to book, rounding to cents in
 * integers.
 */
#include "quorvik/documents/arith/modGlobal_vatSummary.h"

#include <cstdlib>

namespace quorvik::modGlobal {

namespace {

/// A cent in the currency type's ten-thousandths.
constexpr int64_t kCent = 100;

} // namespace

Currency toCents(Currency amount)
{
    // 220492 plus 50, cut to whole hundreds, is 220500.
    const int64_t magnitude = (std::llabs(amount.scaled) + kCent / 2) / kCent * kCent;
    return Currency::fromScaled(amount.scaled < 0 ? -magnitude : magnitude);
}

RateFigures rateFigures(const RateRows &rows, double ratePercent)
{
    const Currency taxable = toCents(rows.net);
    const Currency pricedTaxable = toCents(rows.pricedNet);
    const Currency pricedGross = toCents(rows.pricedNet + rows.pricedVat);
    // Subtracting rounded amounts makes both parts add up to the taxable amount.
    const Currency otherTaxable = taxable - pricedTaxable;
    return {taxable, pricedGross - pricedTaxable + toCents(asCurrency(otherTaxable.toDouble() * ratePercent / 100))};
}

} // namespace quorvik::modGlobal
