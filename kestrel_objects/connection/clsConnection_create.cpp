// Making a new, empty database from a creation string, and changing the
// database password or a user's password. Statements that hold passwords go
// straight to the data layer, never through the library's traced query
// path, and every failure reported from here has the passwords taken out.

#include "connection/clsConnection.h"

#include "connection/clsConnectionInternal_p.h"
#include "connection/connectionState_p.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_connstring.h"
#include "util/modGlobal_creation.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "com/ComError.h"

#include <QStringList>

namespace {

bool containsText(const QString &text, const char *what) { return text.contains(QLatin1String(what), Qt::CaseInsensitive); }

/// The text with every given password replaced, so that no failure and no
/// question carries one to the user, the log or the trace.
QString withoutSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        if (!secret.isEmpty()) text.replace(secret, QStringLiteral("****"));
    }
    return text;
}

/// The failure again without its statement and with its passwords taken out.
[[noreturn]] void raiseWithoutSecrets(const com::ComError &e, const QStringList &secrets)
{
    throw com::ComError(e.number(), e.source(), withoutSecrets(e.description(), secrets)).withNative(e.nativeError());
}

/// The data layer's answer where an engine has no users to manage.
[[noreturn]] void raiseNoUsers()
{
    throw com::ComError(ado::AdoErrors::kFeatureNotAvailable, QStringLiteral("ADOX.Catalog"),
                        QStringLiteral("Object or provider is not capable of performing requested operation."));
}

QString mysqlIdentifier(const QString &name)
{
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

/// The creation string without its entries of one kind.
QString withoutEntry(const QString &text, const char *prefix)
{
    QStringList kept;
    for (const QString &entry : text.split(QLatin1Char(';'))) {
        if (!entry.trimmed().startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) kept.append(entry);
    }
    return kept.join(QLatin1Char(';'));
}

} // namespace

void clsConnection::CreateDatabase(Kestrel_DatabaseType p_DBType, const QString &p_sCreationString,
                                   const QString &p_sDBUserID, const QString &p_sDBPassword)
{
    QString base, login, password, schema, databasePassword, fileName;
    Kestrel_DatabaseType parsedType = krxtUnknown;
    int16_t scrambled = 0;
    modGlobal::ParseConnectionString(p_sCreationString, base, login, password, schema, parsedType, databasePassword,
                                     scrambled, fileName);
    const Kestrel_DatabaseType type = p_DBType != krxtUnknown ? p_DBType : parsedType;
    if (!p_sDBUserID.isEmpty()) {
        login = p_sDBUserID;
        password = p_sDBPassword;
    }
    if (login.isEmpty() && password.isEmpty()) password = databasePassword;
    QString adminLogin, adminPassword;
    modGlobal::GetDatabaseCreationAdmin(adminLogin, adminPassword);
    QStringList secrets{password, p_sDBPassword, databasePassword, adminPassword};

    QString prepared = modGlobal::PrepareCreationString(type, base);
    try {
        const QString workgroup = clsConnectionInternal::AddSecurityToConnectionString(type, prepared, password, login);
        // Only a secured Jet database has a workgroup file.
        if (!workgroup.isEmpty() && !modOSWinUtil::FileExists(workgroup)) {
            ado::Catalog::create()->Create(QStringLiteral("Provider=") + modGlobal::GetADOProviderName(type)
                                           + QStringLiteral(";Data Source=") + workgroup);
        }

        const kestrel::SqlDialect &dialect = kestrel::sqlDialect(type);
        if (dialect.creation == kestrel::SqlDialect::Creation::SqlServerDatabase) {
            const modGlobal::ServerCreationEntries entries = modGlobal::ParseServerCreationEntries(prepared);
            QString user = login, userPassword = password;
            if (user.isEmpty()) {
                user = entries.login;
                userPassword = entries.password;
            }
            if (user.isEmpty()) {
                user = adminLogin;
                userPassword = adminPassword;
            }
            secrets << entries.password;
            const QString credentials = entries.integratedSecurity.isEmpty()
                ? QStringLiteral(";uid=") + user + QStringLiteral(";pwd=") + userPassword
                : QStringLiteral(";Integrated Security=") + entries.integratedSecurity;
            auto server = ado::Connection::create();
            server->Open(QStringLiteral("Provider=") + modGlobal::GetADOProviderName(type) + credentials
                             + QStringLiteral(";Data Source=")
                             + (entries.server.isEmpty() ? QStringLiteral("(local)") : entries.server),
                         {}, {}, ado::adOptionUnspecified);
            QString dataFile = entries.dataFile;
            if (dataFile.isEmpty()) {
                dataFile = qEnvironmentVariable("LOCALAPPDATA") + QLatin1Char('\\') + entries.database + QStringLiteral(".mdf");
                modGlobal::RaiseLibraryError(this, krxrCustomError,
                                             modGlobal::GetMissingDataFileQuestion(entries.database, dataFile), 0, true);
            }
            server->Execute(modGlobal::GetCreateDatabaseStatement(entries.database, dataFile));
            return;
        }

        if (modGlobal::IsJetDatabase(type)) {
            prepared.remove(QStringLiteral(";Persist Security Info=False"));
            prepared.remove(QStringLiteral(";Persist Security Info=True"));
        }
        QString databaseName;
        if (dialect.creation == kestrel::SqlDialect::Creation::ServerDatabase) {
            // The server makes the database; its collation compares text
            // without regard to case, as every archive does.
            databaseName = modGlobal::ParseServerCreationEntries(prepared).database;
            auto server = ado::Connection::create();
            server->Open(withoutEntry(prepared, "DATABASE="), login, password, ado::adOptionUnspecified);
            server->Execute(QStringLiteral("CREATE DATABASE ") + mysqlIdentifier(databaseName)
                            + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
            server->Close();
        } else {
            ado::Catalog::create()->Create(prepared);
        }

        if (!login.isEmpty()) {
            try {
                // On a server the login gets every right on the new database;
                // a single-file archive has no users.
                if (!dialect.sqlLogins) raiseNoUsers();
                auto created = ado::Connection::create();
                created->Open(prepared, login, password, ado::adOptionUnspecified);
                created->Execute(QStringLiteral("GRANT ALL PRIVILEGES ON ") + mysqlIdentifier(databaseName)
                                 + QStringLiteral(".* TO CURRENT_USER"));
                created->Close();
            } catch (const com::ComError &e) {
                modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                             QStringLiteral("Impossibile attivare la sicurezza per l'utente ") + login
                                                 + QStringLiteral(" , l'errore è: ")
                                                 + withoutSecrets(e.description(), secrets),
                                             0, true);
            }
        }
    } catch (const com::ComError &e) {
        raiseWithoutSecrets(e, secrets);
    }
}

void clsConnection::ChangeDatabasePassword(const QString &p_sDBPassword, const QString &p_sDBUserID,
                                           const QString &p_sOldDBPassword)
{
    const QStringList secrets{p_sDBPassword, p_sOldDBPassword, d->password};
    if (!p_sDBUserID.isEmpty()) {
        try {
            // The user changes his own password over a session opened with
            // the old one, which proves it.
            if (!kestrel::sqlDialect(d->providerType).sqlLogins) raiseNoUsers();
            auto session = ado::Connection::create();
            session->Open(GetConnectionStringADO(false, true, true), p_sDBUserID, p_sOldDBPassword,
                          ado::adOptionUnspecified);
            session->Execute(QStringLiteral("SET PASSWORD = PASSWORD(")
                             + modGlobal::FormatValueForQuery(com::Variant(p_sDBPassword), krxdText, d->providerType)
                             + QLatin1Char(')'));
            session->Close();
        } catch (const com::ComError &e) {
            modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                         QStringLiteral("Impossibile cambiare la password per l'utente ") + p_sDBUserID
                                             + QStringLiteral(" , l'errore è: ") + withoutSecrets(e.description(), secrets),
                                         0, true);
        }
        return;
    }

    // Every step runs; the first failure is the one reported.
    kestrel::SavedErrorScope steps;
    steps.run([&] { Disconnnect(true); });
    QString string = d->connectionString;
    if (!containsText(string, "DATA SOURCE=") && !containsText(string, "DSN=") && !containsText(string, "FILE=")
        && !containsText(string, "DATABASE="))
        string = QStringLiteral("Data Source=") + string;
    steps.run([&] {
        clsConnectionInternal::AddSecurityToConnectionString(d->providerType, string, d->password, d->dbUserID);
    });
    if (!d->adoMain) d->adoMain = ado::Connection::create();
    steps.run([&] {
        d->adoMain->setMode(ado::adModeShareExclusive);
        d->adoMain->Open(string, {}, {}, ado::adOptionUnspecified);
    });
    if (d->adoMain->State() != ado::adStateClosed) {
        const QString statement = modGlobal::GetDatabasePasswordStatement(p_sDBPassword, d->password);
        if (!statement.isEmpty()) steps.run([&] { d->adoMain->Execute(statement); });
    }
    const bool failed = steps.failed();
    if (failed) {
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("Impossibile cambiare la password al database, l'errore è: ")
                                         + withoutSecrets(steps.error()->description(), secrets),
                                     0, true);
    }
    d->password = p_sDBPassword;
    try {
        Reconnect();
    } catch (const com::ComError &e) {
        // After a change that worked the next connection is the program's
        // business; after a failure the user chose to pass over, it is reported.
        if (failed) raiseWithoutSecrets(e, secrets);
    }
}
