#pragma once

// The whole-archive transfer of a backup or restore run (BackupRestore.cpp):
// each business table of the destination's database filled from the
// source's table of the same name, a page of rows at a time, as the run's
// choices leave tables and articles in or out.

#include <QSet>
#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;

namespace quorvik {

struct BackupRestoreChoices;
class BackupHost;

namespace wholecopy {

/// The two archives of a transfer.
struct Sides {
    std::shared_ptr<clsConnection> sourceConnection, destinationConnection;
    std::shared_ptr<clsDatabase> sourceDatabase, destinationDatabase;
    /// The physical tables the source lacks: a whole transfer skips them.
    QSet<QString> missingTables;
};

/// Whether the choices leave out the table of that name (the movements'
/// or the articles' tables).
bool LeftOut(const QString &name, const BackupRestoreChoices &c);

/// Copies every table the choices leave in, with the articles they ask
/// for; False when the user stopped it. Errors reach the caller.
bool CopyWholeArchive(const BackupRestoreChoices &c, const QString &title, const Sides &sides, BackupHost &host);

} // namespace wholecopy

} // namespace quorvik
