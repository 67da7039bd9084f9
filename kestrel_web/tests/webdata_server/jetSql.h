#pragma once

// The test server's reading of the Jet SQL its pages are handed: names in
// brackets, #dates#, True and False, "&", TOP n and Jet's text functions,
// rewritten for the archive behind the pages.

#include <QString>

namespace webdata {

enum class ArchiveKind { Sqlite, MariaDb };

QString jetToArchiveSql(const QString &jet, ArchiveKind kind);

} // namespace webdata
