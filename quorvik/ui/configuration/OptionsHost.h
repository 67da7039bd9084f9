#pragma once

// What the options windows ask of the window that holds the session (the
// main window, which sets these while it lives): its database released and
// its flag that an options window is open. Without a main window the
// program's own database and connection are dropped.

#include <functional>

class QWidget;

namespace quorvik {

struct OptionsHost {
    /// Drops the session's database and connection; the main window opens
    /// them again, with the login, at its next activation.
    std::function<void()> releaseDatabase;
    /// While True the main window does not open a released database.
    std::function<void(bool)> setOptionFormVisible;
};

OptionsHost &optionsHost();

/// The host's answers, or their stand-ins when no main window set them.
void releaseSessionDatabase();
void setOptionFormVisible(bool visible);

/// The repair of the archive in use (and, when asked, of the backup
/// archive) with message boxes and the progress window over `owner`.
void RepairProgramDatabase(QWidget *owner);

} // namespace quorvik
