#include "kestrel_forms/common/modGlobal_connect.h"

#include "connection/clsConnection.h"
#include "connection/itfWebLibrary.h"
#include "database/clsDatabase.h"
#include "util/modGlobal_connstring.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_types.h"

#include "xml/XmlDomObject.h"

#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QStringList>

namespace kforms::modGlobal {

namespace {

// The provider entry of a connection string, empty when it has none.
QString providerOf(const QString &text)
{
    for (const ::modGlobal::ConnectionStringEntry &entry : ::modGlobal::ConnectionStringEntries(text)) {
        if (!entry.bare && entry.key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) return entry.value;
    }
    return {};
}

bool isProviderOf(const QString &provider, Kestrel_DatabaseType kind)
{
    return provider.compare(::modGlobal::GetADOProviderName(kind), Qt::CaseInsensitive) == 0;
}

// The string that opens an SQLite file, whatever its extension says.
QString sqliteString(const QString &file)
{
    return QStringLiteral("Provider=") + ::modGlobal::GetADOProviderName(krxtSQLite) + QStringLiteral(";Data Source=")
           + ::modGlobal::QuoteConnectionStringValue(file);
}

// What the string is, once split: the provider's part and the kind that
// opens it here.
struct Archive {
    QString base;
    Kestrel_DatabaseType kind = krxtUnknown;
    // A local archive: one file, created when missing.
    bool localFile = false;
};

// A string that names no DBMS, or a Jet archive, is a local archive: an
// SQLite file here, opened by its file alone (the Jet provider's entries
// mean nothing to SQLite). A provider of another name keeps its string, so
// that the connection refuses it by name and no file is made for it.
Archive settleArchive(QString base, Kestrel_DatabaseType kind)
{
    const QString provider = providerOf(base);
    const bool jetOrNone = kind == krxtUnknown || ::modGlobal::IsJetDatabase(kind);
    if (jetOrNone && (provider.isEmpty() || isProviderOf(provider, krxtMSJet) || isProviderOf(provider, krxtMSJet351))) {
        const QString file = ::modGlobal::ExtractFileFromConnectionString(base);
        return {file.isEmpty() ? QString() : sqliteString(file), krxtSQLite, true};
    }
    if (kind == krxtUnknown) kind = krxtMSJet;
    return {base, kind, ::modGlobal::IsLocalFileDatabase(kind) && !::modGlobal::IsJetDatabase(kind)};
}

// The archive's file: the one the string names, else the application's
// archive in the folder.
QString archiveFile(const Archive &archive, bool namesNoFile, const QString &folder, const QString &appName)
{
    if (namesNoFile) return ::modOSWinUtil::BuildFilePath(folder, appName, QStringLiteral("sqlite"));
    return ::modGlobal::ExtractFileFromConnectionString(archive.base);
}

std::shared_ptr<clsConnection> connectOverTheWeb(const Archive &archive, const QString &user, const QString &password,
                                                 const QString &schema, std::shared_ptr<clsDatabase> &database,
                                                 const QString &appName, QObject *inet, com::DispatchPtr &webLibrary,
                                                 std::shared_ptr<itfProgress> &progress)
{
    if (!inet || !webLibrary) {
        ::modGlobal::RaiseLibraryError("InitializeDatabase", krxrInvalidOperation,
                                       QStringLiteral("Componenti di connessione (Inet, WebLib) non disponibili in "
                                                      "questa fase..."));
    }
    auto *web = dynamic_cast<itfWebLibrary *>(webLibrary.get());
    if (!web) com::raiseError(com::vbErrNoSuchMember);
    auto connection = web->GetWebConnection(appName, database, archive.base, inet, user, password, progress, krwcASP);
    connection->setUserSchema(schema);
    if (database) database->DB_GetStructVersion(*connection);
    return connection;
}

} // namespace

std::shared_ptr<clsConnection> ConnectDatabase(const QString &connectionString,
                                               std::shared_ptr<clsDatabase> &database, QString &databaseFolder,
                                               int32_t &checkMode, const QString &appName, QObject *inet,
                                               com::DispatchPtr &webLibrary, std::shared_ptr<itfProgress> &progress)
{
    QString base, user, password, schema, databasePassword, named;
    Kestrel_DatabaseType kind = krxtUnknown;
    int16_t scrambled = 0;
    if (!connectionString.isEmpty())
        ::modGlobal::ParseConnectionString(connectionString, base, user, password, schema, kind, databasePassword,
                                           scrambled, named);
    Archive archive = settleArchive(base, kind);

    if (databaseFolder.isEmpty())
        databaseFolder = ::modOSWinUtil::ExtractFilePath(::modGlobal::ExtractFileFromConnectionString(archive.base));
    const bool namesNoFile = archive.base.isEmpty() || archive.base.compare(databaseFolder, Qt::CaseInsensitive) == 0;

    QString file;
    if (archive.localFile) {
        file = archiveFile(archive, namesNoFile, databaseFolder, appName);
        if (!file.isEmpty() && !::modOSWinUtil::FileExists(file)) {
            const auto answer = ui::MsgBox(QStringLiteral("Il database [") + file
                                               + QStringLiteral("] non è presente, vuoi crearlo ?"),
                                           ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
            if (answer == ui::vbNo) return nullptr;
        }
    }
    if (namesNoFile) {
        if (!archive.localFile) {
            ui::MsgBox(QStringLiteral("I parametri di connessione non sono corretti"), ui::vbOKOnly);
            return nullptr;
        }
        archive.base = sqliteString(file);
    }

    auto connection = std::make_shared<clsConnection>();
    if (archive.localFile && !file.isEmpty() && !::modOSWinUtil::FileExists(file))
        connection->CreateDatabase(archive.kind, file);

    if (archive.kind == krxtCustom)
        return connectOverTheWeb(archive, user, password, schema, database, appName, inet, webLibrary, progress);

    connection->Connect(archive.kind, archive.base, user, password, nullptr, 5, kratSingleUser, true, oloLockDefault,
                        {}, vybDefault);
    connection->setUserSchema(schema);
    if (checkMode != 0 && database)
        database->DB_CheckUpdate(*connection, true, checkMode == -1, false, false, progress);
    return connection;
}

com::DispatchPtr CreateWebLibrary()
{
    try {
        return com::CreateObject(QString::fromLatin1(kWebLibraryProgID));
    } catch (const com::ComError &) {
        // Not part of this installation: only archives served over the web need it.
        return nullptr;
    }
}

com::DispatchPtr NewDOMDocument()
{
    xml::registerFactories();
    try {
        return com::CreateObject(QStringLiteral("MSXML.DOMDocument"));
    } catch (const com::ComError &e) {
        throw ::modGlobal::ErrorWithDescription(
            e, QStringLiteral("Installare Microsoft XML v.6 o successivo (msxml6.msi), ") + e.description());
    }
}

} // namespace kforms::modGlobal
