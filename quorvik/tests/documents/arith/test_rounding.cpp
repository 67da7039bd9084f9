/*
 * Covers two steps of pricing a sale: rounding a price to a step, and bringing net, VAT and final
 * amount into line under a numbered rule. RoundPriceByBands picks the step from the bands or the
 * default, and rules 1 and 5 use the same kind of bands inside the split.
 * finalAmountsNeedRecompute tells whether the three amounts must be worked out again, and
 * recomputeFinalAmounts does it, starting from the net or from the final amount as the rule asks.
 */
#include "quorvik/documents/arith/modGlobal_rounding.h"

#include "../../support/Money.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorvik::modGlobal;
using qvtest::kEuro;
using qvtest::kLira;
using qvtest::money;

namespace {

// The flag asks for rounding up, which for a negative amount means away from zero: -2.30 goes to
// -3. An amount past the band's end falls back to the default step, so 10.01 with step 3 rounding
// up becomes 12.00, while 10.00 still belongs to the band and stays.
TEST(PriceBands, TheFirstBandHoldingTheAmountGivesTheStep)
{
    const std::vector<quorvik::clsRoundItem> tenths = {{money(0), money(10), money(0.10)}};
    // A band that holds the amount but has step 0 does not hand over to the default step of 5: the
    // step becomes 0.001, as it does when neither gives one, so that nothing is divided by 0.
    const std::vector<quorvik::clsRoundItem> zeroStep = {{money(0), money(100), money(0)}};
    // Both bands start at 0 and 3.30 lies in each, so their order decides: the first gives 3.50,
    // the second would give 3. Sorting or merging bands would change prices.
    const std::vector<quorvik::clsRoundItem> twoBands = {{money(0), money(5), money(0.5)}, {money(0), money(50), money(1)}};
    struct Case {
        const char *what;
        PriceBands bands;
        const CurrencyRounding &rounding;
        double amount, rounded;
    } const cases[] = {
        {"default step", {0.05, false}, kEuro, 12.32, 12.30},
        {"default step rounding up", {0.05, true}, kEuro, 12.32, 12.35},
        {"already on the step", {0.05, false}, kEuro, 12.30, 12.30},
        {"already on the step rounding up", {0.05, true}, kEuro, 12.30, 12.30},
        {"band", {3, false, tenths}, kEuro, 9.96, 10.00},
        {"upper end inside the band", {3, true, tenths}, kEuro, 10.00, 10.00},
        {"above the band: default step", {3, true, tenths}, kEuro, 10.01, 12.00},
        {"a half to even", {1, false}, kEuro, 2.50, 2},
        {"a half rounded up", {1, true}, kEuro, 2.50, 3},
        {"negative, away from zero", {1, true}, kEuro, -2.30, -3},
        {"negative", {1, false}, kEuro, -2.30, -2},
        {"first band wins", {0, false, twoBands}, kEuro, 3.30, 3.50},
        {"second band", {0, false, twoBands}, kEuro, 7.30, 7},
        {"no step: step 0.001", {0, true}, kLira, 12.3457, 12.346},
        {"band step 0: step 0.001", {5, true, zeroStep}, kLira, 12.3457, 12.346},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundPriceByBands(money(c.amount), c.bands, c.rounding), money(c.rounded)) << c.what;
}

// Two things ask for a recount: net plus VAT differs from the final amount, as 12 + 2.64 against
// 10, or the amount that the rule rounds has too many decimals. Rules 2 and 3 look at the VAT, 4
// and 5 at the net, 1 and 6 at the final amount, so a net of 8.1967 is left alone under rule 1.
TEST(FinalAmounts, RecomputedWhenTheSumDiffersOrTheRuleWantsFewerDecimals)
{
    struct Case {
        const char *what;
        RowAmounts amounts;
        int16_t rule;
        bool recompute;
    } const cases[] = {
        {"consistent, no rule", {10, 2.2, 12.2}, rrNessuno, false},
        {"consistent, rule 2", {10, 2.2, 12.2}, rrImponibileIvaDaValuta, false},
        {"final typed", {12, 2.64, 10}, rrNessuno, true},
        {"VAT with decimals, rule 2", {8.1967, 1.8033, 10}, rrImponibileIvaDaValuta, true},
        {"VAT with decimals, rule 3", {8.1967, 1.8033, 10}, rrImponibDaConfigIvaDaValuta, true},
        {"VAT with decimals, no rule", {8.1967, 1.8033, 10}, rrNessuno, false},
        {"net with decimals, rule 4", {8.1967, 1.8033, 10}, rrImponibileDaValuta, true},
        {"net with decimals, rule 5", {8.1967, 1.8033, 10}, rrImponibileDaConfig, true},
        {"net with decimals, rule 1", {8.1967, 1.8033, 10}, rrLordoDaConfigurazione, false},
        {"final with decimals, rule 1", {8.2, 1.804, 10.004}, rrLordoDaConfigurazione, true},
        {"final with decimals, rule 6", {8.2, 1.804, 10.004}, rrLordoDaValuta, true},
        {"final with decimals, no rule", {8.2, 1.804, 10.004}, rrNessuno, false},
    };
    // The 2 is the number of decimals a rounded amount may have: a VAT of 1.8033 exceeds it, 1.80
    // does not.
    for (const Case &c : cases) EXPECT_EQ(finalAmountsNeedRecompute(c.amounts, c.rule, 2), c.recompute) << c.what;
}

// Under rule 2 the final amount leads: 10 x 22 / 122 = 1.8033 is cut to 1.80 and the net takes the
// rest, 8.20. Under rule 4 the net leads: 8.1967 becomes 8.20, its VAT 1.804, and the final amount
// grows to 10.004.
TEST(FinalAmounts, TheSplitFollowsEachRule)
{
    const PriceBands twentieths{0.05, false};
    struct Case {
        const char *what;
        RowAmounts amounts;
        // Rule number, VAT rate, exempt flag and acquisition flag, in this order. The last one
        // switches the rounding of the rule off, so rule 2 then gives the same 8.1967 and 1.8033
        // as no rule.
        FinalAmountRule rule;
        double net, vat, final;
    } const cases[] = {
        {"none: the currency's four decimals", {12, 2.64, 10}, {rrNessuno, 22}, 8.1967, 1.8033, 10},
        {"1: the final by the bands", {12, 2.64, 12.32}, {rrLordoDaConfigurazione, 22}, 10.082, 2.218, 12.30},
        {"2: final and VAT to the cent", {12, 2.64, 10}, {rrImponibileIvaDaValuta, 22}, 8.20, 1.80, 10},
        {"3 is 2", {12, 2.64, 10}, {rrImponibDaConfigIvaDaValuta, 22}, 8.20, 1.80, 10},
        {"2: a half to even", {0, 0, 10.005}, {rrImponibileIvaDaValuta, 22}, 8.20, 1.80, 10},
        {"4: the net to the cent", {8.1967, 1.8033, 10}, {rrImponibileDaValuta, 22}, 8.20, 1.804, 10.004},
        {"5: the net by the bands", {8.1967, 1.8033, 10}, {rrImponibileDaConfig, 22}, 8.20, 1.804, 10.004},
        {"6: the final half up, then split", {0, 0, 10.005}, {rrLordoDaValuta, 22}, 8.20, 1.81, 10.01},
        {"4 at 0%", {8.1967, 0, 8.1967}, {rrImponibileDaValuta, 0}, 8.20, 0, 8.20},
        {"acquisition: split only", {12, 2.64, 10}, {rrImponibileIvaDaValuta, 22, false, true}, 8.1967, 1.8033, 10},
    };
    for (const Case &c : cases) {
        const StoredRowAmounts stored = recomputeFinalAmounts(c.amounts, c.rule, twentieths, kEuro);

        EXPECT_EQ(stored.net, money(c.net)) << c.what;
        EXPECT_EQ(stored.vat, money(c.vat)) << c.what;
        EXPECT_EQ(stored.final, money(c.final)) << c.what;
    }
}

// The rate of 22 is passed on purpose, to show that the exempt flag outranks it.
TEST(FinalAmounts, AnExemptRowKeepsNoVatUnderEveryRule)
{
    const PriceBands twentieths{0.05, false};
    for (int16_t rule = 0; rule < kRoundingRuleCount; ++rule) {
        // Net and final amount go in different, 12 against 12.32, so finding them equal afterwards
        // proves that one was derived from the other.
        const StoredRowAmounts stored = recomputeFinalAmounts({12, 0, 12.32}, {rule, 22, true}, twentieths, kEuro);

        EXPECT_EQ(stored.vat, money(0)) << "rule " << rule;
        EXPECT_EQ(stored.net, stored.final) << "rule " << rule;
    }
}

// Quantity and amount of a return are both negative and their signs cancel: -12.20 / -2 = 6.10. A
// price that does not divide evenly keeps four decimals.
TEST(FinalAmounts, UnitFinalPriceIsPositiveForReturns)
{
    EXPECT_EQ(unitFinalPrice(money(12.20), 2), money(6.10));
    EXPECT_EQ(unitFinalPrice(money(-12.20), -2), money(6.10));
    EXPECT_EQ(unitFinalPrice(money(10), 3), money(3.3333));
}

} // namespace
