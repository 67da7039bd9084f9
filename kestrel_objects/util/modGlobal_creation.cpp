/*
 * Composes and reads the texts used to create a database or change its password; nothing here
 * contacts a server. PrepareCreationString completes the creation string, and
 * ParseServerCreationEntries breaks such a string into the values that the CREATE DATABASE
 * statement and the data-file question can be filled from. The administrator login is the one
 * piece of state: a single copy shared by all threads and guarded by its own mutex.
 */
#include "util/modGlobal_creation.h"

#include "util/modGlobal_connstring.h"

#include <QMutex>
#include <QStringList>

namespace modGlobal {

namespace {

bool containsText(const QString &text, const char *what) { return text.contains(QLatin1String(what), Qt::CaseInsensitive); }

struct CreationAdmin {
    QMutex mutex;
    QString login;
    QString password;
};

// The function-local static is built on first use, which C++ makes safe when several threads
// arrive at once.
CreationAdmin &creationAdmin()
{
    static CreationAdmin admin;
    return admin;
}

} // namespace

QString PrepareCreationString(Kestrel_DatabaseType dbType, const QString &adoPart)
{
    QString prepared = adoPart;
    // Kept apart from `prepared` until the end: its ";" would otherwise make the bare-name test
    // below fail, and a plain path would get no "Data Source=". With provider P, "C:\a.mdb"
    // becomes "Provider=P;Data Source=C:\a.mdb".
    QString provider;
    if (!containsText(prepared, "Provider") && dbType != krxtUnknown)
        provider = QStringLiteral("Provider=") + GetADOProviderName(dbType) + QLatin1Char(';');
    // A bare file path or name is the data source.
    if (!containsText(prepared, "DATA SOURCE=") && !containsText(prepared, "DSN=") && !containsText(prepared, "FILE=")
        && !containsText(prepared, "DATABASE=") && !containsText(prepared, "SERVER=") && !prepared.contains(QLatin1Char(';')))
        prepared = QStringLiteral("Data Source=") + prepared;
    return provider + prepared;
}

ServerCreationEntries ParseServerCreationEntries(const QString &prepared)
{
    ServerCreationEntries entries;
    struct Key {
        const char *prefix;
        QString ServerCreationEntries::*target;
    };
    using E = ServerCreationEntries;
    // Each prefix includes its "=", so a key with a blank before the "=" is not recognised. No
    // prefix begins another one, so the order of the table does not matter.
    static const Key keys[] = {
        {"DATA SOURCE=", &E::server},        {"SERVER=", &E::server},      {"DSN=", &E::server},
        {"INITIAL CATALOG=", &E::database},  {"DATABASE=", &E::database},  {"INITIAL FILE NAME=", &E::dataFile},
        {"FILE=", &E::dataFile},             {"UID=", &E::login},          {"USER ID=", &E::login},
        {"PASSWORD=", &E::password},         {"PWD=", &E::password},       {"INTEGRATED SECURITY=", &E::integratedSecurity},
    };
    for (const QString &entry : prepared.split(QLatin1Char(';'))) {
        const QString trimmed = entry.trimmed();
        for (const Key &key : keys) {
            const QLatin1String prefix(key.prefix);
            if (trimmed.startsWith(prefix, Qt::CaseInsensitive)) {
                // Assignment overwrites, so the last synonym wins: "SERVER=a;UID=b;DSN=c" gives
                // server "c" and login "b". Entries that match no prefix are dropped.
                entries.*key.target = trimmed.mid(prefix.size());
                break;
            }
        }
    }
    return entries;
}

QString GetCreateDatabaseStatement(const QString &name, const QString &dataFile)
{
    return QStringLiteral("CREATE DATABASE [") + name + QStringLiteral("] ON PRIMARY ") + QStringLiteral("(NAME = '")
        + name + QStringLiteral("', ") + QStringLiteral(" FILENAME = '") + dataFile + QStringLiteral("')");
}

QString GetMissingDataFileQuestion(const QString &name, const QString &proposedFile)
{
    return QStringLiteral("Nome del file fisico mancante nella stringa di connessione, specificare per esempio "
                          "'INITIAL FILE NAME=[FilePath\\]")
        + name + QStringLiteral(".mdf' oppure 'FILE=[FilePath\\]") + name + QStringLiteral(".mdf'") + QStringLiteral("\r\r")
        + QStringLiteral("Continuando verrà creato il seguente file:") + QLatin1Char('\r') + proposedFile;
}

// The statement takes the new password first, then the old, with the word Null for an absent one.
// Setting "a" where there was none gives "ALTER DATABASE PASSWORD a Null"; removing "b" gives
// "ALTER DATABASE PASSWORD Null b".
QString GetDatabasePasswordStatement(const QString &newPassword, const QString &oldPassword)
{
    if (!oldPassword.isEmpty()) {
        return QStringLiteral("ALTER DATABASE PASSWORD ") + (newPassword.isEmpty() ? QStringLiteral("Null") : newPassword)
            + QLatin1Char(' ') + oldPassword;
    }
    if (!newPassword.isEmpty()) return QStringLiteral("ALTER DATABASE PASSWORD ") + newPassword + QStringLiteral(" Null");
    return {};
}

void SetDatabaseCreationAdmin(const QString &login, const QString &password)
{
    CreationAdmin &admin = creationAdmin();
    // Both fields are written under one lock, so a reader never gets the login of one call with
    // the password of another.
    QMutexLocker lock(&admin.mutex);
    admin.login = login;
    admin.password = password;
}

void GetDatabaseCreationAdmin(QString &login, QString &password)
{
    CreationAdmin &admin = creationAdmin();
    QMutexLocker lock(&admin.mutex);
    login = admin.login;
    password = admin.password;
}

} // namespace modGlobal
