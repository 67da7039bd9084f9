#include "quorvik/services/BackupArchive.h"

#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "util/modGlobal_types.h"

#include "os/modOSWinUtil.h"

#include <QDir>
#include <QFileInfo>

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

std::shared_ptr<clsConnection> OpenBackupArchive(const QString &file, Kestrel_AccessType access, bool transactions)
{
    auto cn = std::make_shared<clsConnection>();
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        cn->CreateDatabase(krxtSQLite, file);
    }
    cn->Connect(krxtSQLite, file, {}, {}, nullptr, 5, access, transactions, transactions ? oloLockDefault : oloLockNone,
                {}, vybDefault);
    return cn;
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
