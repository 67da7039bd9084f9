#include "quorvik/documents/arith/modGlobal_vatSummary.h"

#include <cstdlib>

namespace quorvik::modGlobal {

namespace {

/// A cent in the currency type's ten-thousandths.
constexpr int64_t kCent = 100;

bool wholeCents(Currency amount) { return amount.scaled % kCent == 0; }

} // namespace

Currency toCents(Currency amount)
{
    const int64_t magnitude = (std::llabs(amount.scaled) + kCent / 2) / kCent * kCent;
    return Currency::fromScaled(amount.scaled < 0 ? -magnitude : magnitude);
}

RateFigures rateFigures(Currency net, Currency vat, double ratePercent)
{
    RateFigures figures{toCents(net), {}};
    const Currency gross = net + vat;
    if (wholeCents(gross)) figures.vat = gross - figures.taxable;
    else figures.vat = toCents(asCurrency(figures.taxable.toDouble() * ratePercent / 100));
    return figures;
}

} // namespace quorvik::modGlobal
