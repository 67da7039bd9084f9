/*
 * Runs the purchase arithmetic on plain values, without a database: the average cost after a stock
 * move, the unit charges after a move and a row's share of a document's charges. Each test is a
 * table of cases fed to one function, and the text in what names the case that fails. A StockMove
 * gives the stock as it stands after the move, so the stock before it has to be worked back from
 * moved and removing. An empty optional means that the move yields no average, which is not the
 * same as an average of 0.
 */
#include "quorvik/documents/arith/modGlobal_purchases.h"

#include "../../support/Money.h"

#include <gtest/gtest.h>

using namespace quorvik::modGlobal;
using qvtest::kEuro;
using qvtest::kLira;
using qvtest::money;

namespace {

// The first two cases mirror each other: 20 after a load of 10 means 10 before, so (10 x 5 + 10 x
// 8) / 20 = 6.5, and taking the row back gives (20 x 6.5 - 10 x 8) / 10 = 5. Without an average
// the last price weighs the old stock: (10 x 4 + 10 x 8) / 20 = 6.
TEST(PurchaseCosts, TheAverageWeighsTheStockAtTheOldAverageWithTheRow)
{
    struct Case {
        const char *what;
        double average, last;
        StockMove move;
        std::optional<double> expected;
    } const cases[] = {
        {"ten at 5, ten more at 8", 5, 5, {.stockAfter = 20, .moved = 10, .rowQuantity = 10, .unitPrice = money(8)}, 6.5},
        {"the same row taken back", 6.5, 5,
         {.stockAfter = 10, .moved = 10, .rowQuantity = 10, .unitPrice = money(8), .removing = true}, 5},
        {"a first load is the row's price", 0, 0, {.stockAfter = 4, .moved = 4, .rowQuantity = 4, .unitPrice = money(3)}, 3},
        {"stock made of this row alone: the old average goes", 7, 7, {.stockAfter = 4, .moved = 4, .rowQuantity = 4, .unitPrice = money(3)}, 3},
        {"no stock after the move", 5, 5, {.stockAfter = 0, .moved = 2, .rowQuantity = 2, .unitPrice = money(9)}, 9},
        {"the last price without an average", 0, 4, {.stockAfter = 20, .moved = 10, .rowQuantity = 10, .unitPrice = money(8)}, 6},
        {"a new price of the row that is the whole stock", 5, 5, {.stockAfter = 10, .moved = 0, .rowQuantity = 10, .unitPrice = money(8)}, 8},
        {"a new price on a larger stock moves no goods", 6.5, 5, {.stockAfter = 20, .moved = 0, .rowQuantity = 10, .unitPrice = money(9)}, 6.5},
        {"a row without price", 5, 5, {.stockAfter = 20, .moved = 10, .rowQuantity = 10, .unitPrice = money(0)}, std::nullopt},
        {"a row without quantity", 5, 5, {.stockAfter = 20, .moved = 0, .rowQuantity = 0, .unitPrice = money(8)}, std::nullopt},
        {"a removal that would leave nothing", 5, 5,
         {.stockAfter = 10, .moved = 10, .rowQuantity = 10, .unitPrice = money(20), .removing = true}, std::nullopt},
        {"thirds stay currency", 1, 1, {.stockAfter = 3, .moved = 1, .rowQuantity = 1, .unitPrice = money(2)}, 1.3333},
    };
    for (const Case &c : cases) {
        const auto average = averageAfterMove(money(c.average), money(c.last), c.move);
        // Stops the test on a mismatch, since the next line reads c.expected whenever an average
        // came back and an empty optional must not be read.
        ASSERT_EQ(average.has_value(), c.expected.has_value()) << c.what;
        if (average) { EXPECT_EQ(*average, money(*c.expected)) << c.what; }
    }
}

// rowCharges is the share of the whole row, not of one unit: 4 units at 0.5 plus 6 make 8, spread
// over 8 units gives 1. With nothing moved the share is added to the same stock, (4 x 0.5 + 1) / 4
// = 0.75, and no stock left gives 0 in place of a division by 0.
TEST(PurchaseCosts, UnitChargesFollowTheRowsShareInAndOutOfTheStock)
{
    struct Case {
        const char *what;
        double unitCharges, rowCharges;
        StockMove move;
        double expected;
    } const cases[] = {
        {"a first load spreads its share over its units", 0, 2, {.stockAfter = 4, .moved = 4}, 0.5},
        {"a load on stock weighs both", 0.5, 6, {.stockAfter = 8, .moved = 4}, 1},
        {"taking the load back", 1, 6, {.stockAfter = 4, .moved = 4, .removing = true}, 0.5},
        {"the last stock gone", 0.5, 2, {.stockAfter = 0, .moved = 4, .removing = true}, 0},
        {"no quantity and no stock before", 3, 2, {.stockAfter = 0, .moved = 0}, 0},
        {"a changed share on the same stock", 0.5, 1, {.stockAfter = 4, .moved = 0}, 0.75},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unitChargesAfterMove(money(c.unitCharges), money(c.rowCharges), c.move), money(c.expected)) << c.what;
}

// The share is measured on the goods, that is the total less the charges: 10 x 60 / (110 - 10) =
// 6. A total equal to the charges or below them leaves no goods to divide by, and the share is 0.
TEST(PurchaseCosts, EachRowTakesItsShareOfTheChargesRoundedOnItsOwn)
{
    struct Case {
        const char *what;
        double amount, total, charges;
        bool spread;
        double euro, lira;
    } const cases[] = {
        {"sixty of a hundred", 60, 110, 10, true, 6, 6},
        {"forty of a hundred", 40, 110, 10, true, 4, 4},
        {"a third each", 1, 4, 1, true, 0.33, 0},
        {"not spread", 60, 110, 10, false, 0, 0},
        {"charges only", 60, 10, 10, true, 0, 0},
        {"a total below the charges", 60, 5, 10, true, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(chargesShare(money(c.amount), money(c.total), money(c.charges), c.spread, kEuro), money(c.euro)) << c.what;
        // The same share rounded to whole units: a third of 1 is 0.33 in euro and 0 here. Each
        // call sees one row, so three such rows take 0.99 and the missing cent goes to none of
        // them.
        EXPECT_EQ(chargesShare(money(c.amount), money(c.total), money(c.charges), c.spread, kLira), money(c.lira)) << c.what;
    }
}

} // namespace
