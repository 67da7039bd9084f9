#pragma once

// What the options windows ask of the main window besides the release of
// its database (MainDatabaseRelease): its flag that an options window is
// open, set by the main window while it lives.

#include <functional>

class QWidget;

namespace quorvik {

struct OptionsHost {
    /// While True the main window does not open a released database.
    std::function<void(bool)> setOptionFormVisible;
};

OptionsHost &optionsHost();

/// The main window's flag, when there is one.
void setOptionFormVisible(bool visible);

/// The repair of the archive in use (and, when asked, of the backup
/// archive) with message boxes and the progress window over `owner`.
void RepairProgramDatabase(QWidget *owner);

} // namespace quorvik
