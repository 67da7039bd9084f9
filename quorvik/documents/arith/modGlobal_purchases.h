#pragma once

// What a purchase row does to its article's costs: the weighted average
// purchase price and the charges per unit after the row moves the stock,
// and the row's share of its document's charges.
//
//     StockMove m{.stockAfter = 20, .moved = 10, .rowQuantity = 10, .unitPrice = money(8)};
//     averageAfterMove(money(5), money(5), m);   // 6.50: ten at 5 and ten at 8
//     chargesShare(money(60), money(110), money(10), true, rounding);  // 6.00

#include "quorvik/documents/arith/modGlobal_money.h"

#include <optional>

namespace quorvik::modGlobal {

/// A purchase row's move of its article's stock.
struct StockMove {
    double stockAfter = 0;   ///< the article's Quantità once the row has moved it
    double moved = 0;        ///< the quantity moved (0 when only the price or the charges change)
    double rowQuantity = 0;  ///< the row's own quantity
    Currency unitPrice{};    ///< the row's PrezzoUnitario
    bool removing = false;   ///< the row's old values are being taken back
};

/// The article's new average purchase price (the average, else the last
/// price, weighted with the row); none when the row has no price or no
/// quantity, or when the average would come to 0 or less.
std::optional<Currency> averageAfterMove(Currency average, Currency lastPurchase, const StockMove &move);
/// The article's charges per unit once the row's share of charges joins the
/// stock or leaves it; 0 when no stock is left.
Currency unitChargesAfterMove(Currency unitCharges, Currency rowCharges, const StockMove &move);
/// A row's share of its document's charges, in proportion to its amount
/// over the goods (the total without the charges), rounded to the
/// currency; 0 when the charges are not spread or there are no goods.
Currency chargesShare(Currency rowAmount, Currency documentTotal, Currency documentCharges, bool spread,
                      const CurrencyRounding &rounding);

} // namespace quorvik::modGlobal
