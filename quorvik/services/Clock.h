#pragma once

// The one clock of the program's stamps (dates of entry, of last sale, of
// movements): the system's local time, or the moment a test fixed.
//
//     clock::fix(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
//     ds.setColValue("DataInserimento", clock::today());   // 2026-03-14
//     clock::release();

#include "com/Variant.h"

class QDateTime;

namespace quorvik::clock {

/// The local date and time.
com::Date now();
/// The local date at midnight.
com::Date today();

/// Test support: the clock answers `at` until released.
void fix(const QDateTime &at);
void release();

} // namespace quorvik::clock
