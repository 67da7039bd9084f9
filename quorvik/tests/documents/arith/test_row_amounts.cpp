#include "quorvik/documents/arith/modGlobal_rowAmounts.h"

#include "../../support/Money.h"

#include "testing/ErrorNumber.h"

#include <gtest/gtest.h>

using namespace quorvik::modGlobal;
using qvtest::kEuro;
using qvtest::kLira;
using qvtest::money;
using quorviktest::errorNumberOf;

namespace {

TEST(RowAmounts, ListAndNetAmountsAreCurrencyAtEachStep)
{
    struct Case {
        double quantity, price, discount, list, net;
    } const cases[] = {
        {3, 10.00, 10, 30.00, 27.00},
        {2.5, 1.99, 0, 4.975, 4.975},
        {-2, 5.00, 50, -10.00, -5.00},
        {7, 1.2345, 0, 8.6415, 8.6415},
        {0.5, 0.0001, 0, 0.0000, 0.0000},    // 0.00005: a half goes to the even neighbour
        {1.5, 0.0001, 0, 0.0002, 0.0002},    // 0.00015
        {3, 3.3333, 33.3333, 9.9999, 6.6666},  // the net amount is rounded from the stored list amount
        {0, 10.00, 10, 0, 0},
    };
    for (const Case &c : cases) {
        const Currency list = listAmount(c.quantity, money(c.price));

        EXPECT_EQ(list, money(c.list)) << c.quantity << " x " << c.price;
        EXPECT_EQ(netAmount(list, c.discount), money(c.net)) << c.quantity << " x " << c.price << " -" << c.discount;
    }
}

TEST(RowAmounts, PurchaseUnitPriceIsTheNetPerUnitOnlyForAPositiveQuantity)
{
    EXPECT_EQ(purchaseUnitPrice(money(27), 3, money(10)), money(9));
    EXPECT_EQ(purchaseUnitPrice(money(10), 3, money(10)), money(3.3333));
    EXPECT_EQ(purchaseUnitPrice(money(0), 0, money(10)), money(10));
    EXPECT_EQ(purchaseUnitPrice(money(-27), -3, money(10)), money(10));
}

TEST(RowAmounts, TheDocumentsVatCodeOutranksTheRowsRateWhichOutranksItsCode)
{
    struct Case {
        const char *what;
        VatRateSources sources;
        double rate;
    } const cases[] = {
        {"row rate over code", {.rowRate = 10, .codeRate = 22}, 10},
        {"row rate 0 leaves the code", {.rowRate = 0, .codeRate = 22}, 22},
        {"code alone", {.codeRate = 22}, 22},
        {"document over code", {.codeRate = 22, .documentRate = 4}, 4},
        {"document over row rate", {.rowRate = 10, .codeRate = 22, .documentRate = 4}, 4},
        {"document code of 0%", {.codeRate = 22, .documentRate = 0}, 0},
        {"nothing set", {}, 0},
        {"exempt", {.rowRate = 10, .codeRate = 22, .documentRate = 4, .exempt = true}, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(rowVatRate(c.sources), c.rate) << c.what;
}

TEST(RowAmounts, VatIsRoundedThreeDecimalsFinerThanTheCurrency)
{
    struct Case {
        double rate, net;
        const CurrencyRounding &rounding;
        double vat;
    } const cases[] = {
        {22, 27.00, kEuro, 5.94},
        {22, 8.1967, kEuro, 1.8033},  // five decimals wanted, four kept
        {10, 3.3333, kEuro, 0.3333},
        {10, 3.3333, kLira, 0.333},
        {10, 0.05, kEuro, 0.005},
        {22, 0.0001, kEuro, 0},
        {22, 0, kEuro, 0},
        {22, -100, kEuro, -22},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowVat(c.rate, money(c.net), c.rounding), money(c.vat)) << c.rate << "% of " << c.net;
}

// A price typed with its VAT is kept net with four decimals (4.90 at 22 %
// is 4.0164): a row priced with VAT sells at that net price at the rate, to
// the currency, which gives the price typed back; at 0 % the net price is
// the price.
TEST(RowAmounts, ARowPricedWithVatSellsAtItsNetPriceAtTheRateToTheCurrency)
{
    struct Case {
        double net, rate;
        const CurrencyRounding &rounding;
        double gross;  ///< -1: none
    } const cases[] = {
        {4.0164, 22, kEuro, 4.90},   // 4.0164 x 1.22 = 4.900008
        {2.7295, 22, kEuro, 3.33},   // 3.32999
        {4.0909, 10, kEuro, 4.50},   // 4.49999
        {4.098, 22, kLira, 5},       // 4.99956, three decimals finer than the lira
        {12.34, 22, kEuro, 15.05},   // 15.0548
        {4.0164, 0, kEuro, -1},
    };
    for (const Case &c : cases) {
        const auto gross = vatInclusivePrice(money(c.net), c.rate, c.rounding);

        EXPECT_EQ(gross ? gross->toDouble() : -1, c.gross) << c.net << " at " << c.rate << "%";
    }
}

// The VAT of a row sold at 10 x 4.90 = 49.00 at 22 %, whose net 40.1639
// another rule may have rounded: what the gross leaves, while the net is
// within half a cent of the gross's.
TEST(RowAmounts, TheVatOfAGrossIsWhatItLeavesAfterItsNet)
{
    struct Case {
        double net;
        double vat;  ///< -1: the net is not the gross's
    } const cases[] = {{40.1639, 8.8361}, {40.16, 8.84}, {40.1589, 8.8411}, {40.1588, -1}, {40.17, -1}};
    for (const Case &c : cases) {
        const auto vat = vatOfGross(money(c.net), money(49), 22, kEuro);

        EXPECT_EQ(vat ? vat->toDouble() : -1, c.vat) << c.net;
    }
    EXPECT_EQ(grossAmount(10, money(4.90), 0), money(49));
    EXPECT_EQ(grossAmount(1000, money(4.90), 10), money(4410));
}

TEST(RowAmounts, DiscountAndMarkupPercentages)
{
    EXPECT_EQ(CalcPercentualeSconto(money(80), money(100)), 20);
    EXPECT_EQ(CalcPercentualeSconto(money(120), money(100)), -20);
    EXPECT_EQ(CalcPercentualeSconto(money(0), money(100)), 0);
    EXPECT_EQ(CalcPercentualeSconto(money(80), money(0)), 0);
    EXPECT_DOUBLE_EQ(CalcPercentualeSconto(money(0.01), money(0.03)), 200.0 / 3);
    EXPECT_EQ(CalcPercentualeRicarico(money(80), money(100)), 25);
    EXPECT_EQ(CalcPercentualeRicarico(money(0), money(100)), 0);
    EXPECT_EQ(CalcPercentualeRicarico(money(100), money(80)), -20);
}

TEST(RowAmounts, ApplyPercentageRoundsHalfUpToTheCurrency)
{
    EXPECT_EQ(ApplyPercentage(100, 22, kEuro), 122);
    EXPECT_EQ(ApplyPercentage(10.005, 0, kEuro), 10.01);
    EXPECT_EQ(ApplyPercentage(8.1967, 22, kEuro), 10);
    EXPECT_EQ(ApplyPercentage(1499.5, 0, kLira), 1500);
    EXPECT_EQ(ApplyPercentage(10, -100, kEuro), 0);
}

TEST(RowAmounts, QuantityForAnAmountFollowsTheUnitOfMeasure)
{
    struct Case {
        double amount, price;
        bool fractional;
        double sale, purchase;
    } const cases[] = {
        {25, 10, false, 2, 2},         // 2.5 goes to the even neighbour
        {35, 10, false, 4, 4},
        {25, 10, true, 2.5, 2.5},
        {10, 3, true, 3.333, 3.333},
        {3, 10, false, 0, 1},          // a purchase of something is at least one unit
        {-3, 10, false, 0, 0},
        {25, 0, false, 0, 1},          // no price
        {0, 0, false, 0, 0},
        {-5, 0, false, 0, 0},
        {25, -10, false, 0, -2},       // a negative sale price sells nothing
    };
    for (const Case &c : cases) {
        EXPECT_EQ(saleQuantityForAmount(money(c.amount), money(c.price), c.fractional), c.sale) << c.amount << "/" << c.price;
        EXPECT_EQ(purchaseQuantityForAmount(money(c.amount), money(c.price), c.fractional), c.purchase)
            << c.amount << "/" << c.price;
    }
}

TEST(RowAmounts, AWholeQuantityOutsideItsTypeOverflows)
{
    EXPECT_EQ(errorNumberOf([] { saleQuantityForAmount(money(327680), money(10), false); }), com::vbErrOverflow);
    EXPECT_EQ(saleQuantityForAmount(money(327670), money(10), false), 32767);
    EXPECT_EQ(purchaseQuantityForAmount(money(327680), money(10), false), 32768);
    EXPECT_EQ(errorNumberOf([] { purchaseQuantityForAmount(money(100000000000), money(0.0001), false); }),
              com::vbErrOverflow);
}

} // namespace
