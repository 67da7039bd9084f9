#include "quorvik/services/BackupArchive.h"

#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "util/modGlobal_types.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace quorvik {

namespace {

/// The folder part of a path: before the last "\", else before the last "/".
QString folderOf(const QString &path)
{
    qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0) cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut);
}

} // namespace

QString BackupArchiveFileName() { return QStringLiteral("Quorvik.sqlite"); }

QString BackupFilePath(const QString &folder)
{
    return folder.isEmpty() ? BackupArchiveFileName() : modOSWinUtil::BuildFilePath(folder, BackupArchiveFileName());
}

bool BackupFolderIsWorkingFolder(const QString &folder)
{
    const ArchiveProfile &profile = program().profile;
    const QString backup = folder.toUpper();
    if (backup == folderOf(clsKestrel::ExtractFileFromConnectionString(profile.ConnectionString)).toUpper()) return true;
    return profile.ConnectionString.isEmpty() && backup == profile.RootDir.toUpper();
}

bool BackupRunFolderIsWorkingFolder(const QString &folder)
{
    const ProgramState &state = program();
    const ArchiveProfile &profile = state.profile;
    const bool inWorkFolder = profile.ConnectionString.isEmpty() || profile.ConnectionString.contains(profile.RootDir);
    if (inWorkFolder && folder.compare(profile.RootDir, Qt::CaseInsensitive) == 0) return true;
    // The working archive's own file under the backup's name: a backup there
    // would set the archive aside and copy it onto itself.
    const QString working = state.connection && modGlobal::IsLocalFileDatabase(state.connection->ProviderType())
                                ? state.connection->GetConnectionFile()
                                : QString();
    return !working.isEmpty()
           && QFileInfo(BackupFilePath(folder)).absoluteFilePath().compare(QFileInfo(working).absoluteFilePath(),
                                                                          Qt::CaseInsensitive)
                  == 0;
}

QString WorkingFolderRefusal(const QString &folder)
{
    return QStringLiteral("L'indirizzario di backup <") + folder
           + QStringLiteral("> non puo' corrispondere a quello dell'archivio di lavoro")
           + QStringLiteral("\r\rImpostare un altro \"Indirizzario appoggio:\" in CONFIGURA > Parametri Generali..., ")
           + QStringLiteral("\"Parametri salvataggio / ripristino (backup):\"");
}

namespace {

/// "QVBK": the application id of a whole backup archive.
constexpr int32_t kWholeBackup = 0x5156424B;

const QString kLogs[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

[[noreturn]] void fileError(const QString &what, const QString &file)
{
    throw com::ComError(75, QStringLiteral("BackupArchive"), what + QStringLiteral(" [") + file + QStringLiteral("]"));
}

/// A new, empty archive `file`, with its folder.
void create(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    clsConnection().CreateDatabase(krxtSQLite, file);
}

std::shared_ptr<clsConnection> connect(const QString &file, Kestrel_AccessType access, bool transactions)
{
    auto cn = std::make_shared<clsConnection>();
    cn->Connect(krxtSQLite, file, {}, {}, nullptr, 5, access, transactions, transactions ? oloLockDefault : oloLockNone,
                {}, vybDefault);
    return cn;
}

/// Lets SQLite take back into the file what a program stopped while it had
/// the file open left in the logs beside it: the file is then whole by
/// itself, to be linked under another name.
void settle(const QString &file)
{
    bool logs = false;
    for (const QString &suffix : kLogs) logs = logs || QFileInfo::exists(file + suffix);
    if (!logs) return;
    ado::engine::OpenParams params;
    params.database = file;
    ado::engine::openSqlite(params);
}

/// Takes back into `built` what the logs beside it hold, and removes them;
/// raises the engine's reason when the file cannot take it.
void settleWhole(const QString &built)
{
    bool logs = false;
    for (const QString &suffix : kLogs) logs = logs || QFileInfo::exists(built + suffix);
    if (!logs) return;
    try {
        ado::engine::OpenParams params;
        params.database = built;
        ado::engine::openSqlite(params)->execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const com::ComError &e) {
        fileError(QStringLiteral("Impossibile completare il file (") + e.description() + QStringLiteral(")"), built);
    }
    for (const QString &suffix : kLogs)
        if (QFileInfo::exists(built + suffix)) fileError(QStringLiteral("Impossibile completare il file"), built);
}

} // namespace

std::shared_ptr<clsConnection> OpenBackupArchive(const QString &file, Kestrel_AccessType access, bool transactions)
{
    if (!QFileInfo::exists(file)) {
        // An empty archive is a whole one: the copies into it are each written whole.
        create(file);
        MarkBackupArchiveWhole(file, true);
    }
    return connect(file, access, transactions);
}

void RefuseUnfinishedBackup(const QString &file)
{
    if (BackupArchiveIsWhole(file)) return;
    fileError(QStringLiteral("Archivio di backup non completo (il salvataggio che lo ha prodotto non è terminato): "
                             "effettuare un nuovo salvataggio di tutto l'archivio"),
              file);
}

std::shared_ptr<clsConnection> OpenBackupUnderConstruction(const QString &file)
{
    if (!QFileInfo::exists(file)) create(file);
    return connect(file, kratSingleUser, true);
}

bool BackupArchiveIsWhole(const QString &file)
{
    try {
        return ado::engine::sqliteApplicationId(file) == kWholeBackup;
    } catch (const com::ComError &) {
        // A file that is no SQLite archive is no whole backup.
        return false;
    }
}

void MarkBackupArchiveWhole(const QString &file, bool whole)
{
    ado::engine::setSqliteApplicationId(file, whole ? kWholeBackup : 0);
}

void PutInPlace(const QString &built, const QString &file, bool keepPrevious)
{
    namespace fs = std::filesystem;
    const fs::path from = QFile::encodeName(built).toStdString(), to = QFile::encodeName(file).toStdString();
    std::error_code failed;
    // The built file goes alone, without the logs beside it: what they still
    // hold (the last checkpoint, which a full disk refused as the file was
    // closed) is taken into the file first. A file that cannot take it is
    // not put in place: it would be a torn archive under the name.
    settleWhole(built);
    // Logs beside the name would be read into the new file: those of a
    // program stopped on the previous one are taken back into it first;
    // logs that stay belong to a program that has it open.
    if (QFileInfo::exists(file)) settle(file);
    for (const QString &suffix : kLogs)
        if (QFileInfo::exists(file + suffix))
            fileError(QStringLiteral("Impossibile sostituire il file in uso da un altro programma"), file);
    if (keepPrevious && QFileInfo::exists(file)) {
        // The previous file gets its second name before the new one takes
        // the first: a stop in between leaves both names on it.
        const QString old = file + QStringLiteral(".OLD");
        for (const QString &suffix : {QString(), kLogs[0], kLogs[1], kLogs[2]})
            if (QFileInfo::exists(old + suffix) && !QFile::remove(old + suffix))
                fileError(QStringLiteral("Impossibile eliminare il file"), old + suffix);
        fs::create_hard_link(to, QFile::encodeName(old).toStdString(), failed);
        if (failed && !QFile::copy(file, old)) fileError(QStringLiteral("Impossibile copiare il file"), file);
    }
    // One step, replacing what holds the name.
    fs::rename(from, to, failed);
    if (failed) fileError(QStringLiteral("Impossibile rinominare il file [") + built + QStringLiteral("] in"), file);
}

void RemoveUnfinished(const QString &built)
{
    QFile::remove(built);
    for (const QString &suffix : kLogs) QFile::remove(built + suffix);
}

void ShareDocumentFolder(const clsDatabase &working, const clsConnection &workingConnection, const clsDatabase &backup,
                         const clsConnection &backupConnection)
{
    QString folder = clsKestrel::RelativeBaseFilePathRead(working, &workingConnection);
    if (folder.isEmpty() && modGlobal::IsLocalFileDatabase(workingConnection.ProviderType()))
        folder = workingConnection.GetConnectionWorkPath();
    if (folder.isEmpty()) return;
    clsKestrel::RelativeBaseFilePathWrite(folder, backup, &backupConnection);
}

} // namespace quorvik
