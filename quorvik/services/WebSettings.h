#pragma once

// The web publishing settings of the options in memory (WebServiceURL,
// WebPublishFiles): read with the others by LoadConfiguration, written only
// here, also while the backup archive is in use.

namespace quorvik {

/// Writes the two settings to section "Configuration"; the store's failures are raised.
void SaveWebSettings();

} // namespace quorvik
