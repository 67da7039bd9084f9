#include "quorvik/exchange/siblings/PendrixArchive.h"

#include "quorvik/services/ArchiveProfiles.h"

#include "connection/clsConnection.h"

#include <QDir>
#include <QFileInfo>

namespace quorvik::siblings {

QString PendrixArchiveFile(const QString &rootDir)
{
    const QString file = QDir(rootDir).filePath(QStringLiteral("Pendrix.sqlite"));
    // Only an archive that is there is opened as such: opening a missing
    // one would leave an empty file in the other program's folder.
    if (QFileInfo::exists(file)) return file;
    return QDir(rootDir).filePath(QStringLiteral("Pendrix.mdb"));
}

std::shared_ptr<clsConnection> ConnectPendrix(const QString &profileName)
{
    QString name = profileName, connectionString, rootDir, configured, images;
    ReadArchiveProfile(name, connectionString, rootDir, configured, kPendrixApplication, images);
    auto cn = std::make_shared<clsConnection>();
    if (!connectionString.isEmpty()) {
        cn->ConnectEx(connectionString, {}, {}, {}, krxtUnknown, nullptr, 5, kratMultiUser, vybDefault, oloLockDefault,
                      mlmInfrastructure, {}, vybDefault);
        return cn;
    }
    if (rootDir.isEmpty()) return nullptr;
    const QString file = PendrixArchiveFile(rootDir);
    const bool library = file.endsWith(QStringLiteral(".sqlite"));
    // Quorvik only reads the other program's file: opened for reading and
    // without locks (which would sign this workstation in), it is left byte
    // for byte as it was; a writer's opening would switch its journal back
    // and forth.
    cn->Connect(library ? krxtSQLite : krxtMSJet, QStringLiteral("Data Source=") + file, {}, {}, nullptr, 5,
                kratReadOnly, true, oloLockNone, {}, vybDefault);
    return cn;
}

} // namespace quorvik::siblings
