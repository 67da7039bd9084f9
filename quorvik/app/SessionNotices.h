#pragma once

// What the session start tells the user once it is open: the release notes
// of a version run for the first time (once per version, remembered under
// the executable's name), and the periodic backup reminder (at most once a
// day, on the day the chosen period begins). The window title is built
// here too, from the session's operator, computer and archive.
//
//     ShowReleaseNotesOnce(program().profile.RootDir, RunningVersion());   // nothing when shown already
//     RemindBackup(options.BkpSaveNotify, [&] { mainWindow->mnuBackup_Click(); });

#include "quorvik/ui/common/ProgramVersion.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace quorvik {

/// The main window's caption: product, operator " su " computer, then the
/// archive profile in capitals (or "BACKUP - " in front in backup mode).
QString AppTitleText(const QString &operatorName, const QString &computerName, const QString &archiveName,
                     bool backupMode);

/// When `LastSoftwareVersion` differs from `version` and the notes file of
/// the version is in the "Updates" folder of `rootDir`: shows the notes and
/// stores the version, each step ignoring its failure. True when the notes
/// were due: the session start then ignores every later failure. Raises
/// only what the two checks raise.
bool ShowReleaseNotesOnce(const QString &rootDir, const ProgramVersion &version);

/// The reminder is due for a period (1 daily, 2 weekly on Mondays, 3
/// monthly on the first day; 0 never) when `lastNotification` is empty or
/// an earlier date. A text that is no date counts as no notification.
bool BackupReminderDue(int32_t bkpSaveNotify, const QString &lastNotification, const com::Date &today);

/// The backup reminder of the session start: when due, stores today as the
/// last notification and asks; OK runs `backup`, Cancel tells where the
/// command is.
void RemindBackup(int32_t bkpSaveNotify, const std::function<void()> &backup);

} // namespace quorvik
