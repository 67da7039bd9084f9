/*
 * Works out the figures of one document row from the values handed in, keeping no state between
 * calls. Products and quotients are taken in double and brought back to currency at once, so a
 * later step starts from the rounded value. The VAT functions take a rate that rowVatRate can
 * choose. On the gross side, grossAmount reuses the list and net steps, and vatOfGross checks a
 * net amount against netOfGross before subtracting.
 */
#include "quorvik/documents/arith/modGlobal_rowAmounts.h"

#include "com/Runtime.h"

namespace quorvik::modGlobal {

Currency listAmount(double quantity, Currency unitPrice) { return asCurrency(quantity * unitPrice.toDouble()); }

Currency netAmount(Currency listAmount, double discountPercent)
{
    if (discountPercent == 0) return listAmount;
    const double list = listAmount.toDouble();
    return asCurrency(list - list * discountPercent / 100);
}

Currency purchaseUnitPrice(Currency net, double quantity, Currency listPrice)
{
    // A quantity of 0 or below gives the list price, which also keeps the division away from 0.
    return quantity > 0 ? asCurrency(net.toDouble() / quantity) : listPrice;
}

double rowVatRate(const VatRateSources &sources)
{
    if (sources.exempt) return 0;
    // A document rate that is set wins even when it is 0, whereas a row rate of 0 falls through to
    // the code's rate.
    if (sources.documentRate) return *sources.documentRate;
    if (sources.rowRate && *sources.rowRate != 0) return *sources.rowRate;
    return sources.codeRate.value_or(0);
}

bool sellsAtPriceWithVat(const VatRateSources &sources)
{
    const double rate = rowVatRate(sources);
    // With a row rate of 10, a code rate of 22 and no document rate, the rate is 10 and differs
    // from 22, so the answer is false.
    return !sources.exempt && rate != 0 && rate == sources.documentRate.value_or(sources.codeRate.value_or(0));
}

Currency rowVat(double ratePercent, Currency net, const CurrencyRounding &rounding)
{
    if (net == Currency{}) return {};
    return rounding.toStep0001(asCurrency(ratePercent / 100 * net.toDouble()));
}

std::optional<Currency> vatInclusivePrice(Currency netUnitPrice, double ratePercent, const CurrencyRounding &rounding)
{
    if (ratePercent == 0) return std::nullopt;
    return rounding.toCurrency(asCurrency(netUnitPrice.toDouble() * (1 + ratePercent / 100)));
}

bool givesBackAPriceWithVat(Currency netUnitPrice, double ratePercent, const CurrencyRounding &rounding)
{
    if (ratePercent == 0 || rounding.toCurrency(netUnitPrice) == netUnitPrice) return false;
    const double factor = 1 + ratePercent / 100;
    const Currency gross = rounding.toCurrency(asCurrency(netUnitPrice.toDouble() * factor));
    const Currency net = asCurrency(gross.toDouble() / factor);
    // With two decimals, 8.1967 at 22 % gives a gross of 10.00, and 10 / 1.22 comes back as
    // 8.1967, a match.
    return net == netUnitPrice || rounding.toStep0001(net) == netUnitPrice;
}

Currency grossAmount(double quantity, Currency grossUnitPrice, double discountPercent)
{
    return netAmount(listAmount(quantity, grossUnitPrice), discountPercent);
}

Currency netOfGross(Currency gross, double ratePercent) { return asCurrency(gross.toDouble() / (1 + ratePercent / 100)); }

std::optional<Currency> vatOfGross(Currency net, Currency gross, double ratePercent, const CurrencyRounding &rounding)
{
    // Within half a unit of the currency's last decimal: a net amount that
    // a rule rounded, or one brought in from another document's row, is
    // still the gross's.
    int64_t unit = 1;
    // With two decimals the unit is 100 ten-thousandths. Doubling the distance avoids halving the
    // unit: 50 apart still passes, 51 does not.
    for (int16_t d = rounding.decimals(); d < 4; ++d) unit *= 10;
    const int64_t apart = (netOfGross(gross, ratePercent) - net).scaled;
    if (2 * (apart < 0 ? -apart : apart) > unit) return std::nullopt;
    return gross - net;
}

double CalcPercentualeSconto(Currency net, Currency list)
{
    // A net price of 0 gives 0 here, not a discount of 100.
    if (net == Currency{} || list == Currency{}) return 0;
    return 100 * (list - net).toDouble() / list.toDouble();
}

double CalcPercentualeRicarico(Currency cost, Currency price)
{
    if (cost == Currency{}) return 0;
    return 100 * (price - cost).toDouble() / cost.toDouble();
}

double ApplyPercentage(double value, double percent, const CurrencyRounding &rounding)
{
    return rounding.toCurrency(asCurrency((percent / 100 + 1) * value)).toDouble();
}

namespace {

double toThreeDecimals(double quantity) { return vb::Round(com::Variant(quantity), com::Variant(int16_t(3))).toDouble(); }

} // namespace

double saleQuantityForAmount(Currency amount, Currency unitPrice, bool fractionalUnit)
{
    if (unitPrice <= Currency{}) return 0;
    const double quantity = amount.toDouble() / unitPrice.toDouble();
    return fractionalUnit ? toThreeDecimals(quantity) : com::Variant(quantity).toInteger();
}

double purchaseQuantityForAmount(Currency amount, Currency purchasePrice, bool fractionalUnit)
{
    if (purchasePrice == Currency{}) return amount > Currency{} ? 1 : 0;
    const double quantity = amount.toDouble() / purchasePrice.toDouble();
    if (fractionalUnit) return toThreeDecimals(quantity);
    const int32_t whole = com::Variant(quantity).toLong();
    // An amount of 3 at a price of 10 gives 0.3, which becomes 0 as a whole number and is raised
    // to 1.
    return whole == 0 && amount > Currency{} ? 1 : whole;
}

} // namespace quorvik::modGlobal
