#pragma once

// The next run of a scheduled event and the weekday test, on the event
// table's row a data source is positioned on.
//
//     if (modScheduler::IsAllowedWeekday(ds, clock::now())) run(ds);
//     com::Variant from;                              // missing: now plus one second
//     modScheduler::NextEventRun(ds, from);           // stores DataProssimaEsecuzione

#include "com/Variant.h"

#include <QString>

#include <functional>

class clsDataSource;

namespace quorvik::modScheduler {

/// False when the date's weekday (Monday 1 .. Sunday 7) is one of the
/// numbers in EscludiGiorniSettimana.
bool IsAllowedWeekday(const clsDataSource &ds, const com::Variant &date);
/// Steps DataProssimaEsecuzione by the event's interval until it lies in the
/// daily window, on an allowed day, at or after `start`, and saves the row.
/// A `start` that is no date becomes now plus one second, written back. No
/// change with an interval of 0 or less, or when no run is found within 5
/// seconds of searching (logged as an error).
void NextEventRun(clsDataSource &ds, com::Variant &start);

/// Where the messages of the scheduling rules go (text, level 0-3); the
/// program's logger once the windows' layer set it.
void SetLogMessage(std::function<void(const QString &message, int level)> log);
void LogMessage(const QString &message, int level);

/// Test support: the search's 5 seconds, measured on this clock instead
/// of the real one (milliseconds since some start).
void SetSearchClockForTests(std::function<qint64()> elapsedMs);

} // namespace quorvik::modScheduler
