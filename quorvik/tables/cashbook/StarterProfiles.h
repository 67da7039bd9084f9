#pragma once

// The report profiles a new archive starts with, so that its first receipt,
// invoice, accompanying invoice and delivery note print on an A4 sheet at
// once: the activity's data, the customer, the rows, the VAT summary by
// rate and the totals. Each is kept in the program as a profile file (the
// designer's header lines "'#Key=Value", then the script), with two keys
// of its own naming the source table and reference; the functions they
// share are written once before each script.
//
//     StarterProfiles()          // one row's values per profile
//     AddStarterProfiles(ds)     // on TabProspettiStampa, when it is created

#include "datasource/clsDataSource.h"

#include <vector>

namespace quorvik {

/// The values of each starter profile's row, in the table's column names.
std::vector<clsDataSource::FieldValues> StarterProfiles();
/// Adds the starter profiles to the profile table `ds` is open on.
void AddStarterProfiles(clsDataSource &ds);

} // namespace quorvik
