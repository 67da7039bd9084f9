#pragma once

// The price bands of the price rounding: up to ten bands read from the
// settings store ("ArrotondaDaPrezzo" n, "ArrotondaAPrezzo" n,
// "ArrotondaValore" n of section "Configuration"); a band exists only when
// its "ArrotondaValore" n key is present and not empty.

#include "com/Variant.h"

#include <vector>

namespace quorvik {

struct clsRoundItem {
    com::Currency FromValue{};
    com::Currency ToValue{};
    com::Currency RoundValue{};
};

/// The bands read by the last LoadRoundingRanges, in the order of n.
std::vector<clsRoundItem> &roundingRanges();
/// Empties the bands and reads them again.
void LoadRoundingRanges();

} // namespace quorvik
