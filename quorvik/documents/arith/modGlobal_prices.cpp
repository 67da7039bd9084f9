/*
 * Moves prices between cost and selling price, and between net and gross, with each product or
 * quotient made currency at once. The named VAT conversions are the general ones with rounding
 * switched on.
 */
#include "quorvik/documents/arith/modGlobal_prices.h"

namespace quorvik::modGlobal {

namespace {

// A rate of 22 gives 1.22.
double vatFactor(double vatRate) { return 1 + vatRate / 100; }

} // namespace

Currency sellingPriceFromMarkup(const ArticleCosts &a, double markupPercent)
{
    const Currency zero{};
    if (a.averagePurchase == zero && a.lastPurchase == zero && a.sellingPrice == zero && a.unitCharges == zero
        && a.unitTaxes == zero)
        return zero;
    // An average of 0 or less gives way to the last price. Charges and taxes are added after the
    // markup, so they are not raised by it.
    const Currency base = a.averagePurchase > zero ? a.averagePurchase : a.lastPurchase;
    if (base <= zero) return a.sellingPrice;
    return asCurrency(base.toDouble() * (1 + markupPercent / 100)) + a.unitCharges + a.unitTaxes;
}

Currency costFromSellingPrice(const ArticleCosts &a, double markupPercent)
{
    if (a.sellingPrice == Currency{}) return {};
    // Undoes the steps in reverse order: 13.70 less 0.70 is 13.00, and a markup of 30 brings it to
    // 10.00.
    const Currency withoutCharges = a.sellingPrice - a.unitCharges - a.unitTaxes;
    return asCurrency(withoutCharges.toDouble() / (1 + markupPercent / 100));
}

Currency removeVat(Currency gross, double vatRate, bool rounded, const CurrencyRounding &rounding)
{
    if (gross == Currency{}) return {};
    const Currency net = asCurrency(gross.toDouble() / vatFactor(vatRate));
    // The finer step lets the gross price come back: 10.00 at 22 gives 8.1967, and addVat makes
    // 10.00 of it, on a two-decimal currency.
    return rounded ? rounding.toStep0001(net) : net;
}

Currency addVat(Currency net, double vatRate, bool rounded, const CurrencyRounding &rounding)
{
    if (net == Currency{}) return {};
    const Currency gross = asCurrency(net.toDouble() * vatFactor(vatRate));
    return rounded ? rounding.toCurrency(gross) : gross;
}

Currency netFromGross(Currency gross, double vatRate, const CurrencyRounding &rounding)
{
    return removeVat(gross, vatRate, true, rounding);
}

Currency grossFromNet(Currency net, double vatRate, const CurrencyRounding &rounding)
{
    return addVat(net, vatRate, true, rounding);
}

} // namespace quorvik::modGlobal
