#pragma once

// The final amount of a row (VAT included) kept consistent with its net
// amount and VAT, by the row's rounding rule, and the price bands of the
// configuration that two of the rules round by.
//
//     RowAmounts typed{.net = 8.20, .vat = 1.80, .final = 10.00};
//     if (finalAmountsNeedRecompute(typed, rule, rounding.decimals()))
//         stored = recomputeFinalAmounts(typed, {rule, 22, false, false}, bands, rounding);

#include "quorvik/documents/arith/modGlobal_money.h"

#include "quorvik/services/RoundingRanges.h"

#include <cstdint>
#include <span>

namespace quorvik::modGlobal {

/// The values of TipoArrotondamento.
enum RoundingRule : int16_t {
    rrNessuno = 0,                 ///< "NESSUNO": no rounding
    rrLordoDaConfigurazione = 1,   ///< the final amount by the price bands, then split
    rrImponibileIvaDaValuta = 2,   ///< final amount and VAT to the currency's decimals
    rrImponibDaConfigIvaDaValuta = 3,  ///< as 2
    rrImponibileDaValuta = 4,      ///< the net amount to the currency, VAT and final from it
    rrImponibileDaConfig = 5,      ///< the net amount by the price bands, VAT and final from it
    rrLordoDaValuta = 6,           ///< the final amount to the currency, split, then as 2
};
inline constexpr int kRoundingRuleCount = 7;

/// The price bands of the configuration: the default step, the round-up
/// flag and the bands in their order.
struct PriceBands {
    double defaultStep = 0;
    bool roundUp = true;
    std::span<const clsRoundItem> bands = {};
};
/// The amount rounded to the step of the first band that holds it (both
/// ends included), else to the default step, a half to even and then away
/// from zero when rounding up; without a step, rounded with step 0.001.
Currency RoundPriceByBands(Currency amount, const PriceBands &bands, const CurrencyRounding &rounding);

/// A row's net amount, VAT and final amount, as doubles.
struct RowAmounts {
    double net = 0;
    double vat = 0;
    double final = 0;
};
/// What the split of a row depends on besides its amounts.
struct FinalAmountRule {
    int16_t rule = rrNessuno;
    double vatRate = 0;
    bool exempt = false;
    /// Documents are acquired from another program: split, never rounded.
    bool acquisition = false;
};
/// The amounts as the row stores them.
struct StoredRowAmounts {
    Currency net;
    Currency vat;
    Currency final;
};

/// The final amount is not the sum of the other two, or the rule wants an
/// amount with fewer decimals than it has (`decimals` of the currency).
bool finalAmountsNeedRecompute(const RowAmounts &amounts, int16_t rule, int16_t decimals);
/// The final amount split into net amount and VAT at the rate, then rounded
/// by the rule.
StoredRowAmounts recomputeFinalAmounts(const RowAmounts &amounts, const FinalAmountRule &rule,
                                       const PriceBands &bands, const CurrencyRounding &rounding);
/// PrezzoUnitarioFinale: the final amount per unit, always positive.
Currency unitFinalPrice(Currency finalAmount, double quantity);

} // namespace quorvik::modGlobal
