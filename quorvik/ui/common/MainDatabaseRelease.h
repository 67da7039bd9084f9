#pragma once

// The release of the main window's database from a window that changed what
// the database is (a work folder, a connection): the main window closes it
// and opens it again, with the operator's login, on its next activation.
// The main window puts its release in place when it is made.

#include <functional>

namespace quorvik {

/// Releases the main window's database; nothing while no main window is made.
void ReleaseMainDatabase();
/// Puts `release` in place (empty: none).
void setMainDatabaseRelease(std::function<void()> release);

} // namespace quorvik
