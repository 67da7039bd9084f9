#pragma once

// The messages of the background work (the scheduler's events, the
// migration and export runs) into the program log and, but for level 3,
// into the floating notice; and the migration and export runs over the
// message window of a parent window.
//
//     modMigrateExport::LogMessage(u"INIZIO EVENTO 'Export'"_s, 0);   // INFO, and the notice "< INFO >"
//     modMigrateExport::RunExport(mainWindow, 0, {}, {}, 99, false, false);

#include <QString>

#include <cstdint>

class QWidget;

namespace quorvik::modMigrateExport {

/// Level 0 and 3 "INFO", 1 "AVVISO", 2 "ERRORE", any other none (the line
/// without a level); 3 goes to the log only.
void LogMessage(const QString &message, int level);

/// The export of the steps of `profile` (99 every profile, 0 the shared
/// one, n the shared one and n, -n only n), `tableName`'s only when given,
/// each step's criterion joined to `filter` when given; above 0,
/// `recordLimit` rows at most per table. True when it completed.
bool RunExport(QWidget *parent, int32_t recordLimit, const QString &tableName, const QString &filter, int16_t profile,
               bool diagnostic1, bool diagnostic2);
/// The migration of the steps of `profile` (as for the export), of
/// `tableName`'s only when given; `restartDate` is a date's serial number,
/// `version` goes into the destination column `versionColumn` (none when
/// empty); above 0 `recordLimit` makes a test run that writes nothing.
/// `updateParams` advances the last migration's date and the next version.
/// True when it completed.
bool RunMigration(QWidget *parent, double restartDate, double version, const QString &versionColumn,
                  int32_t recordLimit, const QString &tableName, int16_t profile, bool updateParams, bool diagnostic1,
                  bool diagnostic2);

} // namespace quorvik::modMigrateExport
