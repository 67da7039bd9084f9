#pragma once

// What an article's supplier rows hold, for the article's quantities at its
// suppliers: read in one statement at every write of a supplier row.

#include "com/Variant.h"

#include <optional>

class clsDataSource;

namespace quorvik::articles {

struct SupplierFigures {
    double habitual = 0, habitualAtSite = 0, habitualArriving = 0; ///< the habitual suppliers' rows
    double othersArriving = 0, others = 0;                          ///< the other suppliers' rows
    bool anyOther = false;               ///< any other supplier has a row, the leaving one included
    std::optional<bool> writtenHabitual; ///< nothing when the written row is not among the stored ones
};

/// The sums over the article's stored supplier rows, by whether the row's
/// supplier is habitual (a row without a stored supplier counts on neither
/// side); `leaving` (a row being deleted) is left out of the sums, not of
/// the probe; `written` (a row just written, or Null) gives its supplier's flag.
SupplierFigures supplierFigures(clsDataSource &article, const com::Variant &written, const com::Variant &leaving);

} // namespace quorvik::articles
