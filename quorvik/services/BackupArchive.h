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
/// A connection to the backup archive `file`, which is made, empty (and
/// marked whole), with its folder, when it does not exist. The link of the
/// document copy keeps no transactions of its own; a backup or restore run
/// uses them (`transactions`). The runs that read a backup refuse one that
/// is not whole first (BackupArchiveIsWhole).
std::shared_ptr<clsConnection> OpenBackupArchive(const QString &file, Kestrel_AccessType access,
                                                 bool transactions = false);
/// A connection with transactions to a backup being built under a
/// temporary name (made, empty, when missing): not checked, not marked.
std::shared_ptr<clsConnection> OpenBackupUnderConstruction(const QString &file);

/// Whether `file` is a backup archive made whole: each backup marks the file
/// it builds once everything is in it, and only then gives it the backup's
/// name. A file without the mark is a backup that never finished (or no
/// backup at all).
bool BackupArchiveIsWhole(const QString &file);
/// Raises an error naming `file` when it is no whole backup archive.
void RefuseUnfinishedBackup(const QString &file);
/// Marks (or unmarks) the closed SQLite file as a whole backup archive,
/// durably: once marked, everything written into it is on the disk.
void MarkBackupArchiveWhole(const QString &file, bool whole);
/// Puts the closed file `built` in the place of `file` in one step, so that
/// `file` is at every moment either the previous file or the new one; with
/// `keepPrevious` the previous one stays as `file` + ".OLD" (replacing an
/// older one).
void PutInPlace(const QString &built, const QString &file, bool keepPrevious);
/// Removes a file built under a temporary name, with the logs SQLite keeps
/// beside it.
void RemoveUnfinished(const QString &built);

/// Gives the backup archive the working archive's folder of attached
/// files, so that a copied row names the same files from either archive.
void ShareDocumentFolder(const clsDatabase &working, const clsConnection &workingConnection, const clsDatabase &backup,
                         const clsConnection &backupConnection);

} // namespace quorvik
