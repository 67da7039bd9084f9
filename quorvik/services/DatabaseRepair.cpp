/*
 * Asks the user, then rebuilds a local archive file and runs the structure check on it, and offers
 * the same for the backup archive. RepairDatabase chooses the file and the connection text,
 * compact() replaces the file, and check() opens a connection of its own to the result. The
 * helpers report failure by throwing ComError, which RepairDatabase turns into a message box.
 */
#include "quorvik/services/DatabaseRepair.h"

#include "quorvik/schema/db.h"
#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/BackupRestore.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "util/modGlobal_types.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QFile>
#include <QFileInfo>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace backupbox;

void fail(const QString &what, const QString &file)
{
    throw com::ComError(75, u"RepairDatabase"_s, what + u" ["_s + file + u"]"_s);
}

void removeWithLog(const QString &file)
{
    // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes.
    // They must go with the file, since a log left behind would not belong to the new database of
    // that name. Absent files are passed over.
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
        if (QFileInfo::exists(file + suffix) && !QFile::remove(file + suffix))
            fail(u"Impossibile eliminare il file"_s, file + suffix);
}

/// Compacts `source` into the work folder's target, then puts the compacted
/// file in its place: the source stays untouched until a complete copy exists.
void compact(const QString &source, const QString &workFolder)
{
    const QString target = modOSWinUtil::BuildFilePath(workFolder, BackupArchiveFileName()) + u".NEW"_s;
    removeWithLog(target);
    ado::engine::compactSqliteDatabase(source, target);
    const QString moving = target + u"._"_s;
    removeWithLog(moving);
    if (!QFile::rename(target, moving)) fail(u"Impossibile rinominare il file"_s, target);
    // The source goes only now, when the full copy already lies in the work folder under the name
    // ending in ".NEW._". If the rename below fails, the data is in that file.
    removeWithLog(source);
    if (!QFile::rename(moving, source)) fail(u"Impossibile rinominare il file"_s, moving);
}

void check(Kestrel_DatabaseType type, const QString &connectionText, const QString &password, RepairHost &host,
           bool deleteInvalid, const std::shared_ptr<itfProgress> &progress)
{
    auto cn = std::make_shared<clsConnection>();
    cn->Connect(type, connectionText, {}, password, nullptr, 5, kratSingleUser, true, oloLockDefault);
    const auto database = clsKestrel::DefineDatabase(std::make_shared<db>(), kExecutableName, host.notifications());
    database->DB_CheckUpdate(*cn, true, true, deleteInvalid, false, progress);
    cn->Disconnect(true);
}

} // namespace

void RepairDatabase(const RepairInputs &in, RepairHost &host)
{
    host.beep();
    if (host.msgBox(u"Questa funzione tenta il recupero del database (MDB)..."_s + CR
                        + u"In caso di errore uscire da tutti i terminali, riavviare l'applicazione e ripetere "_s
                          u"l'operazione."_s
                        + CR + CR + u"Continuare ?"_s,
                    vbOKCancel | vbQuestion)
        != vbOK)
        return;
    try {
        host.setBusy(true);
        host.showProgress(u"Controlli..."_s);
        const bool local = modGlobal::IsLocalFileDatabase(in.databaseType);
        const QString named = clsKestrel::ExtractFileFromConnectionString(in.connectionString);
        // A file named in the connection string wins; otherwise the standard archive name in the
        // work folder is used.
        const QString file = in.connectionString.isEmpty() || named.isEmpty()
                                 ? modOSWinUtil::BuildFilePath(in.workFolder, BackupArchiveFileName())
                                 : named;
        // A server archive has no local file to look for, so `!local` lets it through to the
        // check.
        if (QFileInfo::exists(file) || !local) {
            // The program must let go of the archive before its file is replaced and opened for a
            // single user.
            host.releaseDatabase();
            host.showProgress(u"Ripristino Database in corso..."_s);
            if (local) compact(file, in.workFolder);
            // A local archive is reached through its file, another through the profile's string.
            check(in.databaseType, local && in.connectionString.isEmpty() ? file : in.connectionString, in.password,
                  host, true, host.progress());
        }
        const QString backup = BackupFilePath(in.backupFolder);
        if (!in.backupFolder.isEmpty() && QFileInfo::exists(backup)
            && host.msgBox(u"Vuoi recuperare anche il Database di Backup ?"_s, vbOKCancel | vbQuestion) == vbOK) {
            host.showProgress(u"Ripristino Database di Backup in corso..."_s);
            compact(backup, in.workFolder);
            // The backup is opened as SQLite whatever the type of the main archive, and its
            // invalid rows are not deleted.
            check(krxtSQLite, backup, in.password, host, false, nullptr);
        }
        host.setBusy(false);
        host.msgBox(u"OPERAZIONE COMPLETATA."_s, vbInformation);
        host.closeProgress();
    } catch (const com::ComError &e) {
        // An error in the main archive also ends the run before the backup is offered. The busy
        // state and the progress display are cleared here as on success.
        host.msgBox(e.description(), vbOKOnly);
        host.setBusy(false);
        host.closeProgress();
    }
}

} // namespace quorvik
