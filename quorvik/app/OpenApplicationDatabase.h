#pragma once

// Opening the selected archive for the session: connected and checked,
// the tables of the old layout renamed, the conversion currency set (the
// lira under a euro default, else the euro), the relative file paths
// pointed at the documents folder, the connection options applied, and on
// a new or unconfigured archive the activity data and the default VAT rate
// asked. The session start calls it, and so do the backup and the
// scheduler when they open the archive again.

namespace quorvik {

/// True when the archive is open and prepared; False when the user gave up
/// on the connection. A failure is raised after the progress window is
/// closed and the mouse pointer reset.
bool OpenApplicationDatabase();

/// Shows the rate of the default VAT code and lets the user set it (a
/// number above 0 and below 100, "." or "," as decimal sign); the row is
/// made when missing. Failures are shown in the program's error box.
void CheckDefaultIVA();

} // namespace quorvik
