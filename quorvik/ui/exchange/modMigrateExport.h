#pragma once

// The messages of the background work (the scheduler's events, the
// migration and export runs) into the program log and, but for level 3,
// into the floating notice; and the scheduled runs of the migration and
// the export, which come with the migration's own part of the program.
//
//     modMigrateExport::LogMessage(u"INIZIO EVENTO 'Export'"_s, 0);   // INFO, and the notice "< INFO >"

#include <QString>

class QWidget;

namespace quorvik::modMigrateExport {

/// Level 1 "AVVISO", 2 "ERRORE", any other "INFO"; 3 goes to the log only.
void LogMessage(const QString &message, int level);

/// The scheduled export of the profile: not available yet, it says so in
/// the log and answers False.
bool RunExport(QWidget *parent, int32_t testRowLimit, const QString &tableName, const QString &text, int16_t profile,
               bool detailedLog, bool detailedRowLog);
/// The scheduled migration: not available yet, it says so in the log and
/// answers False.
bool RunMigration(QWidget *parent, double restartDate, double version, const QString &text, int32_t testRowLimit,
                  const QString &tableName, int16_t profile, bool readLastDate, bool detailedLog, bool detailedRowLog);

} // namespace quorvik::modMigrateExport
