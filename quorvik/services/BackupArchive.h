#pragma once

// The backup archive: an SQLite file "Quorvik.sqlite" in the backup folder
// with the working archive's structure, which the document copy, the whole
// and period backups and restores and the backup archive mode share.

#include "connection/KestrelConnectionTypes.h"

#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;

namespace quorvik {

/// "Quorvik.sqlite".
QString BackupArchiveFileName();
/// The backup archive's file in `folder` (the name alone for an empty folder).
QString BackupFilePath(const QString &folder);
/// Whether the document copy refuses `folder` as the working archive's,
/// letter case aside: the folder of the file the profile's connection
/// string names, or with an empty string the work folder (and an empty
/// folder, since both sides are then empty).
bool BackupFolderIsWorkingFolder(const QString &folder);
/// Whether a backup or restore run refuses `folder`, letter case aside: the
/// work folder when the profile's connection string is empty or holds it,
/// or a folder whose backup file would be the working archive's own file.
bool BackupRunFolderIsWorkingFolder(const QString &folder);
/// The warning that refuses `folder` as the working archive's, with where
/// the user sets another.
QString WorkingFolderRefusal(const QString &folder);
/// A connection to the backup archive `file`, which is made, empty, with
/// its folder, when it does not exist. The link of the document copy keeps no transactions
/// of its own; a backup or restore run uses them (`transactions`).
std::shared_ptr<clsConnection> OpenBackupArchive(const QString &file, Kestrel_AccessType access,
                                                 bool transactions = false);

/// Gives the backup archive the working archive's folder of attached
/// files, so that a copied row names the same files from either archive.
void ShareDocumentFolder(const clsDatabase &working, const clsConnection &workingConnection, const clsDatabase &backup,
                         const clsConnection &backupConnection);

} // namespace quorvik
