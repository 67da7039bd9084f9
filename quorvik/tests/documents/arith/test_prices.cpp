/*
 * Checks the price arithmetic of articles: selling price from cost and markup, the way back, and
 * VAT added or taken out. Inputs and expected results pass through money, so they are compared as
 * currency amounts rather than as raw doubles. The rounding rules kEuro and kLira are handed in by
 * the caller, and the VAT cases show where they change a result.
 */
#include "quorvik/documents/arith/modGlobal_prices.h"

#include "../../support/Money.h"

#include <gtest/gtest.h>

using namespace quorvik::modGlobal;
using qvtest::kEuro;
using qvtest::kLira;
using qvtest::money;

namespace {

// The markup applies to the purchase cost alone, and charges and taxes are added afterwards: 10 *
// 1.30 + 0.5 + 0.2 = 13.70. A positive average wins over the last price; with neither, the selling
// price is returned without the charges.
TEST(ArticlePrices, SellingPriceFromTheCostAndTheMarkup)
{
    struct Case {
        const char *what;
        ArticleCosts article;
        double markup, price;
    } const cases[] = {
        {"average cost, charges and taxes", {.averagePurchase = money(10), .unitCharges = money(0.5), .unitTaxes = money(0.2)}, 30, 13.70},
        {"last purchase price without an average", {.lastPurchase = money(8)}, 25, 10},
        {"the average before the last price", {.averagePurchase = money(10), .lastPurchase = money(8)}, 30, 13},
        {"no cost: the price as it is", {.sellingPrice = money(12), .unitCharges = money(1)}, 30, 12},
        {"nothing at all", {}, 30, 0},
        {"a third, as currency", {.averagePurchase = money(1)}, 100.0 / 3, 1.3333},
        {"negative average: the last price", {.averagePurchase = money(-1), .lastPurchase = money(2)}, 50, 3},
    };
    for (const Case &c : cases) EXPECT_EQ(sellingPriceFromMarkup(c.article, c.markup), money(c.price)) << c.what;
}

TEST(ArticlePrices, CostFromTheSellingPriceIsTheInverse)
{
    const ArticleCosts article{.sellingPrice = money(13.70), .unitCharges = money(0.5), .unitTaxes = money(0.2)};

    // Charges and taxes come off before the markup is divided out: (13.70 - 0.7) / 1.30 = 10.
    EXPECT_EQ(costFromSellingPrice(article, 30), money(10));
    EXPECT_EQ(costFromSellingPrice({.sellingPrice = money(10)}, 200), money(3.3333));
    // Without a selling price the cost is 0, not the negative amount that subtracting the charge
    // would give.
    EXPECT_EQ(costFromSellingPrice({.unitCharges = money(1)}, 30), money(0));
}

TEST(ArticlePrices, VatAddedAndTakenOut)
{
    // Rounding acts differently in the two directions. With kEuro, addVat turns 10.005 at rate 0
    // into 10.01, but removeVat keeps 81.9672; with kLira, 10 at 22 gives 12 gross and 8.197 net.
    struct Case {
        double amount, rate;
        bool rounded;
        const CurrencyRounding &rounding;
        double net, gross;  // removeVat and addVat of the amount
    } const cases[] = {
        {122, 22, true, kEuro, 100, 148.84},
        {100, 22, true, kEuro, 81.9672, 122},
        {10, 22, false, kEuro, 8.1967, 12.2},
        {10, 22, true, kLira, 8.197, 12},
        {10.005, 0, true, kEuro, 10.005, 10.01},
        {10.005, 0, false, kEuro, 10.005, 10.005},
        {0, 22, true, kEuro, 0, 0},
        {-122, 22, true, kEuro, -100, -148.84},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(removeVat(money(c.amount), c.rate, c.rounded, c.rounding), money(c.net)) << c.amount;
        EXPECT_EQ(addVat(money(c.amount), c.rate, c.rounded, c.rounding), money(c.gross)) << c.amount;
    }
}

TEST(ArticlePrices, FinalPriceAndBack)
{
    EXPECT_EQ(grossFromNet(money(10), 22, kEuro), money(12.20));
    EXPECT_EQ(netFromGross(money(24.40), 22, kEuro), money(20));
    // At rate 0 the rounding shows by itself: the half cent in 0.125 goes up to 0.13.
    EXPECT_EQ(grossFromNet(money(0.125), 0, kEuro), money(0.13));
    EXPECT_EQ(grossFromNet(money(13), 22, kEuro), money(15.86));
    // Together with the line above this is a round trip: 13 * 1.22 = 15.86, and 15.86 / 1.22 = 13.
    EXPECT_EQ(netFromGross(money(15.86), 22, kEuro), money(13));
}

} // namespace
