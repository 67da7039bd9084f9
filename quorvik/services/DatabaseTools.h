#pragma once

// The whole-database copy: every table of the open archive copied into
// another database, possibly of another DBMS, whose tables are first
// created or brought to the declared structure. The destination's
// connection string is asked of the caller (the connection editor on the
// main window) and kept for the next copy.
//
//     quorvik::batch::CopyDatabase(host, [&](const QString &last) { return editConnection(last); });

#include <QString>

#include <functional>

namespace quorvik {

class BatchHost;

namespace batch {

/// The copy after its question; `askDestination` gives the destination's
/// connection string from the last one used (empty: cancelled). True when
/// the copy was completed.
bool CopyDatabase(BatchHost &host, const std::function<QString(const QString &last)> &askDestination);

} // namespace batch
} // namespace quorvik
