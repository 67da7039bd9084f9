#pragma once

// The migration run: the steps of MigrazioneTabelle selected by profile and
// destination, in the order of profile and sequence, each reading its
// origin table or query through the connection string of the database
// parameter "ConnessioneArchivioOrigine", filtering the records and making
// the destination values through the step's scripts, and adding or
// modifying the destination rows. No transaction wraps it: what was written
// before a stop or a failure stays written. Its course goes into the run
// log; it shows no box of its own.
//
//     MigrationRequest r;
//     r.restartDate = com::Variant(lastRun);
//     r.profileSelector = 99;                     // every profile
//     const bool completed = RunMigration(host, r);

#include "com/Variant.h"

#include <QString>

#include <cstdint>

namespace quorvik::migration {

class RunHost;

struct MigrationRequest {
    /// Handed to the restart scripts; Missing: with updateParams the text of
    /// "UltimaDataMigrazione" (when it is a date), else none.
    com::Variant restartDate = com::Variant::missing();
    /// Written into the version column; Missing: with updateParams
    /// "VersioneProssimoAggiornamento", else 0.
    com::Variant version = com::Variant::missing();
    QString versionColumn;
    /// 0 a real run; above 0 a test run over at most that many records per
    /// step, which writes nothing; below 0 a test run that reads none.
    int32_t recordLimit = 0;
    /// Empty: every step not disabled; else that table's steps, disabled or not.
    QString destinationTable;
    /// 99 every profile, 0 the shared one, n the shared one and n, -n only n.
    int16_t profileSelector = 99;
    /// Advances "UltimaDataMigrazione" and "VersioneProssimoAggiornamento"
    /// at the end of a real run.
    bool updateParams = false;
    bool diagnostic1 = false;
    bool diagnostic2 = false;
};

/// True when the run went through to its end; False when it found nothing
/// to do, was stopped or failed.
bool RunMigration(RunHost &host, const MigrationRequest &request);

/// The criterion of a run's profile selector, joined to `criterion` by " AND ".
QString WithProfileCriterion(const QString &criterion, int16_t profileSelector);
/// The selector as a run that finds no step tells it: "TUTTI" for 99, else
/// the profile without sign.
QString ProfileShown(int16_t profileSelector);

} // namespace quorvik::migration
