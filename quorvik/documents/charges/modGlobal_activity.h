#pragma once

// The activity parameters of the archive: its category (1: a professional
// activity, whose sales carry withholding tax and social contribution) and
// the two percentages. Read together on first use and kept until the
// activity data or the archive's parameters are saved again.

#include <cstdint>

namespace quorvik::modGlobal {

/// Reads "SYS_Category", "SYS_Taxes" and "SYS_Contribution" of the open
/// archive; a missing or non-numeric value counts as 0.
void LoadActivityParameters();
/// Forgets the values read, so that the next use reads them again.
void ClearActivityParameters();

int16_t GetSysCategory();
float GetSysTaxes();
float GetSysContribution();

} // namespace quorvik::modGlobal
