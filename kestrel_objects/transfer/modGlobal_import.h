#pragma once

// Rows of a table brought in from another archive: the table as the
// archive's own registry declares it, keyed like the destination's, and its
// rows copied into the destination inside one transaction of the
// destination's connection, all or none.
//
//     if (const auto table = modGlobal::LoadArchiveTable(*file, *destination.Table(), notify, loaded)) ...
//     const bool copied = modGlobal::CopyRowsInOneTransaction(*rows, destination, progress);

#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;
class clsTable;
class itfNotifyEvent;
class itfProgress;

namespace modGlobal {

/// Declares on `source` (a table loaded from another archive) a key column
/// of that name like the destination's key column (type, size, custom
/// definition) and makes it the table's key, when `source` declares no
/// column of that name: the rows are read keyed on it.
void DeclareKeyColumnLike(clsTable &source, const clsTable &destination, const QString &name);

/// The destination's table as the archive open on `archive` declares it:
/// the archive's database loaded for that table alone (`loaded` keeps it),
/// the table under whichever of the destination's physical or object name
/// it holds, keyed like the destination. No table when the archive lacks it.
std::shared_ptr<clsTable> LoadArchiveTable(clsConnection &archive, const clsTable &destination,
                                           const std::shared_ptr<itfNotifyEvent> &notify,
                                           std::shared_ptr<clsDatabase> &loaded);

/// Copies every row of `rows` into `destination` (rows and related rows
/// overwritten, matched by the destination's keys, events off, unchanged
/// rows spared by their signature) inside one transaction of the
/// destination's connection, begun here unless one is under way: committed
/// when the copy completes, rolled back when it is stopped (False) or fails
/// (the failure raised again).
bool CopyRowsInOneTransaction(clsDataSource &rows, clsDataSource &destination,
                              const std::shared_ptr<itfProgress> &progress);

} // namespace modGlobal
