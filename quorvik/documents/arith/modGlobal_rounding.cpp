/*
 * Rounds a row's final price by bands or by currency and keeps net, VAT and final amount
 * consistent. finalAmountsNeedRecompute tells whether stored amounts break their rule, and
 * recomputeFinalAmounts derives them again from the final amount. The work is done in doubles, and
 * the results become currency only at the end.
 */
#include "quorvik/documents/arith/modGlobal_rounding.h"

#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <cmath>

namespace quorvik::modGlobal {

namespace {

double roundHalfEven(double value, int16_t decimals)
{
    return vb::Round(com::Variant(value), com::Variant(decimals)).toDouble();
}

bool hasMoreDecimals(double value, int16_t decimals) { return modOSWinUtil::TruncateDecimals(value, decimals) != value; }

// The final amount shared out as net amount and VAT: an exempt row keeps
// its VAT (none) and the rest is net.
void split(double &net, double &vat, double final, const FinalAmountRule &rule)
{
    // VAT is taken as the difference, so the two parts add up to the final amount: 122 at 22 gives
    // 100 and 22.
    if (rule.exempt) {
        net = final - vat;
    } else {
        net = final / (1 + rule.vatRate / 100);
        vat = final - net;
    }
}

// The net amount given, VAT and final amount follow from it.
void fromNet(double &net, double &vat, double &final, Currency roundedNet, const FinalAmountRule &rule)
{
    net = roundedNet.toDouble();
    // VAT is not rounded here, so the final amount may have more decimals than the net.
    vat = !rule.exempt && rule.vatRate != 0 ? rule.vatRate / 100 * net : 0;
    final = net + vat;
}

} // namespace

Currency RoundPriceByBands(Currency amount, const PriceBands &bands, const CurrencyRounding &rounding)
{
    double step = bands.defaultStep;
    // Both ends belong to a band, and the first that fits wins, so the order of overlapping bands
    // matters.
    for (const clsRoundItem &band : bands.bands) {
        if (band.FromValue <= amount && amount <= band.ToValue) {
            step = band.RoundValue.toDouble();
            break;
        }
    }
    if (step == 0) return rounding.toStep0001(amount);
    // With a step of 0.50, 12.20 is 24.4 steps and becomes 12.00; rounding up then adds a step and
    // gives 12.50, while -12.20 gives -12.50.
    Currency rounded = asCurrency(step * roundHalfEven(amount.toDouble() / step, 0));
    if (bands.roundUp && std::fabs(amount.toDouble()) > std::fabs(rounded.toDouble()))
        rounded = asCurrency(rounded >= Currency{} ? rounded.toDouble() + step : rounded.toDouble() - step);
    return rounded;
}

bool finalAmountsNeedRecompute(const RowAmounts &a, int16_t rule, int16_t decimals)
{
    // Compared at 14 decimals, so that the tiny remainders of double arithmetic do not count as a
    // difference.
    if (modOSWinUtil::TruncateDecimals(a.final, 14) != modOSWinUtil::TruncateDecimals(a.net + a.vat, 14)) return true;
    const bool vatFromCurrency = rule == rrImponibileIvaDaValuta || rule == rrImponibDaConfigIvaDaValuta;
    const bool netRounded = rule == rrImponibileDaValuta || rule == rrImponibileDaConfig;
    return (vatFromCurrency && hasMoreDecimals(a.vat, decimals)) || (rule != rrNessuno && hasMoreDecimals(a.final, decimals))
           || (netRounded && hasMoreDecimals(a.net, decimals));
}

StoredRowAmounts recomputeFinalAmounts(const RowAmounts &amounts, const FinalAmountRule &rule,
                                       const PriceBands &bands, const CurrencyRounding &rounding)
{
    const int16_t d = rounding.decimals();
    double net = amounts.net, vat = amounts.vat, final = amounts.final;
    // The final amount leads: the net passed in is replaced, and so is the VAT unless the row is
    // exempt. An acquisition row gets this split and no rounding.
    split(net, vat, final, rule);
    if (!rule.acquisition) {
        switch (rule.rule) {
        case rrLordoDaConfigurazione:
            final = RoundPriceByBands(asCurrency(final), bands, rounding).toDouble();
            split(net, vat, final, rule);
            break;
        case rrImponibileIvaDaValuta:
        case rrImponibDaConfigIvaDaValuta:
            final = roundHalfEven(final, d);
            vat = roundHalfEven(vat, d);
            // The net takes up the rounding difference: 10.00 at 22 with two decimals has VAT
            // 1.80328, stored as 1.80, and net 8.20.
            net = final - vat;
            break;
        case rrImponibileDaValuta:
            fromNet(net, vat, final, rounding.toCurrency(asCurrency(net)), rule);
            break;
        case rrImponibileDaConfig:
            fromNet(net, vat, final, RoundPriceByBands(asCurrency(net), bands, rounding), rule);
            break;
        case rrLordoDaValuta:
            final = rounding.toCurrency(asCurrency(final)).toDouble();
            // Split again from the rounded amount, so the VAT rounded below belongs to the final
            // price that is stored.
            split(net, vat, final, rule);
            final = roundHalfEven(final, d);
            vat = roundHalfEven(vat, d);
            net = final - vat;
            break;
        default:
            break;
        }
    }
    return {asCurrency(net), asCurrency(vat), asCurrency(final)};
}

Currency unitFinalPrice(Currency finalAmount, double quantity)
{
    // Positive whatever the signs: -20.00 for 2 units gives 10.00. The quantity must not be 0.
    return asCurrency(std::fabs(finalAmount.toDouble() / quantity));
}

} // namespace quorvik::modGlobal
