/*
 * Works out article costs as a weighted mean: the stock before the move is rebuilt from the stock
 * after it, valued at the old figure, and the row's value is added or taken off. The sharing of
 * document charges stands apart from this.
 */
#include "quorvik/documents/arith/modGlobal_purchases.h"

namespace quorvik::modGlobal {

namespace {

Currency times(double quantity, Currency amount) { return asCurrency(quantity * amount.toDouble()); }
Currency over(Currency amount, double quantity) { return asCurrency(amount.toDouble() / quantity); }

} // namespace

std::optional<Currency> averageAfterMove(Currency average, Currency lastPurchase, const StockMove &m)
{
    const Currency zero{};
    if (m.unitPrice <= zero || m.rowQuantity <= 0) return std::nullopt;
    const Currency current = average != zero ? average : lastPurchase;
    const double q = m.stockAfter, d = m.moved;
    // Stays the row's own price when no stock is left, no earlier price is known, or an added row
    // makes up the whole stock.
    Currency next = m.unitPrice;
    if (q > 0 && current != zero) {
        // The stock before the move at the old average, and the row's goods
        // taken back or added at its own price.
        if (m.removing) next = over(times(q + d, current) - times(d, m.unitPrice), q);
        else if (q > m.rowQuantity) next = over(times(q - d, current) + times(d, m.unitPrice), q);
    }
    if (next <= zero) return std::nullopt;
    return next;
}

Currency unitChargesAfterMove(Currency unitCharges, Currency rowCharges, const StockMove &m)
{
    const double q = m.stockAfter, d = m.moved;
    // Taking back 10 of 20 units at 0.50 with 8.00 of charges leaves (10.00 - 8.00) / 10 = 0.20.
    if (m.removing) return q > 0 ? over(times(q + d, unitCharges) - rowCharges, q) : Currency{};
    if (q > d) return over(times(q - d, unitCharges) + rowCharges, q);
    // No earlier stock to weigh in: the row's charges fall on its own units.
    return d > 0 ? over(rowCharges, d) : Currency{};
}

Currency chargesShare(Currency rowAmount, Currency documentTotal, Currency documentCharges, bool spread,
                      const CurrencyRounding &rounding)
{
    // The test for goods above 0 also keeps the division below from a zero divisor.
    const Currency goods = documentTotal - documentCharges;
    if (!spread || goods <= Currency{}) return {};
    return rounding.toCurrency(asCurrency(rowAmount.toDouble() * (documentCharges.toDouble() / goods.toDouble())));
}

} // namespace quorvik::modGlobal
