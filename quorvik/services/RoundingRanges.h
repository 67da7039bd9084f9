#pragma once

// The price bands of the price rounding, kept for the whole run in their
// order (the first band that holds an amount is the one that rounds it),
// and their stored form: "ArrotondaDaPrezzo" n, "ArrotondaAPrezzo" n and
// "ArrotondaValore" n of section "Configuration", each the text of the
// amount in the user's number format.
//
//     LoadRoundingRanges();                       // at start, numbers 1 to 10
//     roundingRanges().push_back({from, to, step});
//     SaveRoundingRanges();                        // numbered again from 1

#include "com/Variant.h"

#include <vector>

namespace quorvik {

struct clsRoundItem {
    com::Currency FromValue{};
    com::Currency ToValue{};
    com::Currency RoundValue{};
};

/// The bands in force, in the order they were added.
std::vector<clsRoundItem> &roundingRanges();
/// Empties the bands and reads numbers 1 to 10 again: a number whose
/// "ArrotondaValore" is missing, empty or no amount is skipped; a missing
/// or unreadable bound is 0.
void LoadRoundingRanges();
/// Writes the bands as numbers 1, 2, ... after deleting numbers 1 to 10;
/// writes nothing while the backup archive is in use. The store's
/// failures are raised.
void SaveRoundingRanges();

} // namespace quorvik
