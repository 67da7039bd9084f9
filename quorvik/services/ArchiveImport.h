#pragma once

// The rows of one table brought in from another archive file (".krx", an
// SQLite file as the library's exports write them; ".mdb" needs Jet, which
// this system has not): the file opened on a connection of its own, its
// table found by the destination's object or physical name, its rows shown
// on request and, once confirmed, copied over the destination's inside one
// transaction of the program's connection, all rows or none.
//
//     quorvik::batch::ImportFromArchive(path, *section, host, [&](auto rows) { showInList(rows); });

#include <QString>

#include <functional>
#include <memory>

class clsConnection;
class clsDataSource;

namespace quorvik {

class BatchHost;

namespace batch {

/// True when an import was confirmed and run, whatever its outcome; false
/// when nothing was imported or an error occurred (shown). `showRows` shows
/// the file's rows when the user asks to see them first.
bool ImportFromArchive(const QString &fileName, clsDataSource &destination, BatchHost &host,
                       const std::function<void(const std::shared_ptr<clsDataSource> &rows)> &showRows);

/// The connection string of an archive file by its kind.
QString ArchiveConnectionString(const QString &fileName);

} // namespace batch
} // namespace quorvik
