// Connecting, cloning, reconnecting and disconnecting, and the connection
// strings handed to the data layer.

#include "connection/clsConnection.h"

#include "connection/clsConnectionEvents.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/connectionState_p.h"
#include "connection/itfCustomConnection.h"
#include "util/SavedErrorScope.h"
#include "util/lib/hearing.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_connstring.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_types.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "com/ComError.h"

#include <QStringList>

namespace {

bool containsText(const QString &text, const char *what) { return text.contains(QLatin1String(what), Qt::CaseInsensitive); }

// Appends one entry, separated from the text before it by ";".
void appendEntry(QString &text, const QString &entry)
{
    if (!text.endsWith(QLatin1Char(';'))) text += QLatin1Char(';');
    text += entry;
}

// The first provider entry, up to and including the ";" that ends it.
void removeProviderEntry(QString &text)
{
    for (const char *key : {"Provider=", "Data Provider =", "Provider ="}) {
        const qsizetype at = text.indexOf(QLatin1String(key), 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        const qsizetype end = text.indexOf(QLatin1Char(';'), at);
        text.remove(at, end < 0 ? text.size() - at : end - at + 1);
        return;
    }
}

/// Why a connection failed, as the user reads it: a server that does not
/// hold the database named is told in the library's words, with the way to
/// make it; any other failure in the provider's own.
QString failureReason(const com::ComError &e, Kestrel_DatabaseType type)
{
    const int missing = kestrel::sqlDialect(type).missingDatabaseError;
    if (missing == 0 || e.nativeError() != missing) return e.description();
    // Short: the error box shows the first 255 characters, and the string
    // before it already names the database.
    return QStringLiteral("il database non esiste: crearlo con il pulsante \"Crea\" della "
                          "configurazione della connessione");
}

} // namespace

namespace kestrel::connection {

void openWithLogin(const ado::ConnectionPtr &cn, const QString &connectionString, const QString &userID,
                   const QString &password)
{
    // Without a login the password belongs to the database file and is
    // already in the string; the data layer prepares the server's session.
    const bool login = !userID.isEmpty();
    cn->Open(connectionString, login ? userID : QString(), login ? password : QString(), ado::adOptionUnspecified);
}

} // namespace kestrel::connection

using kestrel::connection::openWithLogin;

// ------------------------------------------------------------------ connecting

void clsConnection::Connect(Kestrel_DatabaseType p_DBType, const QString &p_sConnectionString,
                            const QString &p_sDBUserID, const QString &p_sDBPassword,
                            const std::shared_ptr<itfCustomConnection> &p_objCustomConnection,
                            int16_t p_intTableCacheSize, Kestrel_AccessType p_AccessType, bool p_blnUseTransaction,
                            Kestrel_LockMode p_MultiUserDataLock, const QString &p_sUserName,
                            Kestrel_OptionBoolean p_blnTemporaryUser)
{
    ConnectEx(p_sConnectionString, p_sDBUserID, p_sDBPassword, QString(), p_DBType, p_objCustomConnection,
              p_intTableCacheSize, p_AccessType, p_blnUseTransaction ? vybTrue : vybFalse, p_MultiUserDataLock,
              d->multiUserDataLockMethod, p_sUserName, p_blnTemporaryUser);
}

void clsConnection::ConnectEx(const QString &p_sConnectionString, const QString &p_sDBUserID,
                              const QString &p_sDBPassword, const QString &p_sUserSchema,
                              Kestrel_DatabaseType p_DBType,
                              const std::shared_ptr<itfCustomConnection> &p_objCustomConnection,
                              int16_t p_intTableCacheSize, Kestrel_AccessType p_AccessType,
                              Kestrel_OptionBoolean p_blnUseTransaction, Kestrel_LockMode p_MultiUserDataLockType,
                              Kestrel_MultiuserDataLockMethod p_MultiUserDataLockMethod, const QString &p_sUserName,
                              Kestrel_OptionBoolean p_blnTemporaryUser)
{
    QString openString;  // known from the moment the string to open is built
    try {
        Disconnect(true);

        d->providerType = p_DBType;
        d->accessType = p_AccessType;  // stored as given: connecting keeps LockType
        kestrel::noteHearingChanged();

        Kestrel_LockMode lockMode = p_MultiUserDataLockType;
        if (p_AccessType == kratSingleUser && lockMode > oloLockNone) lockMode = oloLockNone;

        // Several workstations on one local file would wait on each other's
        // transactions, which lock the whole file.
        if (p_AccessType == kratMultiUser && p_blnUseTransaction == vybDefault && modGlobal::IsLocalFileDatabase(p_DBType))
            d->useTransaction = false;
        else
            d->useTransaction = p_blnUseTransaction != vybFalse;

        d->multiUserDataLock = lockMode == oloLockDefault ? oloLockNone : lockMode;
        d->multiUserDataLockMethod = p_MultiUserDataLockMethod;
        d->maxRecordsForCachedRecordset = 0;
        d->reduceRelationsIndexing = modGlobal::IsLocalFileDatabase(p_DBType);
        d->multiUserPessimisticTime = 0;
        if (d->accessType == kratMultiUser && d->multiUserDataLock > oloLockNone) d->multiUserPessimisticAccess = true;

        if (!p_sDBUserID.isEmpty()) d->dbUserID = p_sDBUserID;
        if (!p_sDBPassword.isEmpty()) d->password = p_sDBPassword;
        if (!p_sUserSchema.isEmpty()) d->userSchema = p_sUserSchema;

        if (!p_sConnectionString.isEmpty()) {
            QString base, userID, password, userSchema, databasePassword, fileName;
            Kestrel_DatabaseType parsedType = krxtUnknown;
            int16_t scrambled = 0;
            modGlobal::ParseConnectionString(p_sConnectionString, base, userID, password, userSchema, parsedType,
                                             databasePassword, scrambled, fileName);
            d->connectionString = base;
            if (d->dbUserID.isEmpty()) d->dbUserID = userID;
            if (d->password.isEmpty()) d->password = password;
            if (d->userSchema.isEmpty()) d->userSchema = userSchema;
            if (parsedType != krxtUnknown) d->providerType = parsedType;
            if (d->password.isEmpty() && d->dbUserID.isEmpty()) d->password = databasePassword;
        }

        d->useDirectSqlForDDL = !modGlobal::IsLocalFileDatabase(d->providerType);
        d->autoIncFieldSupported = true;
        d->tableCacheSize = std::clamp<int16_t>(p_intTableCacheSize, 1, 100);

        d->userName = p_sUserName;
        d->temporaryUser = p_blnTemporaryUser == vybDefault ? p_sUserName.isEmpty() : p_blnTemporaryUser == vybTrue;
        if (d->userName.isEmpty() && p_AccessType != kratSingleUser) d->userName = modOSWinUtil::GetLocalUserName();

        d->cacheReleaseTime = 60;
        d->customConnection = p_objCustomConnection;

        if (d->providerType == krxtCustom) {
            if (!p_objCustomConnection)
                modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                             QStringLiteral("Interfaccia di gestione personalizzata (Custom) non specificata"));
            d->adoMain.reset();
            d->adoSys.reset();
        } else {
            d->adoMain = ado::Connection::create();
            d->adoSys.reset();
            if (!containsText(d->connectionString, "Provider") && d->providerType != krxtUnknown)
                d->adoMain->setProvider(modGlobal::GetADOProviderName(d->providerType));

            switch (d->accessType) {
            case kratReadOnly: d->adoMain->setMode(ado::adModeRead | ado::adModeShareDenyNone); break;
            case kratMultiUser: d->adoMain->setMode(ado::adModeReadWrite | ado::adModeShareDenyNone); break;
            case kratSingleUser: d->adoMain->setMode(ado::adModeReadWrite | ado::adModeShareDenyWrite); break;
            default: d->adoMain->setMode(ado::adModeUnknown); break;
            }

            const int reported = d->adoMain->CommandTimeout();
            if (reported == 0) d->commandTimeout = 0;
            else if (reported < d->commandTimeout) d->adoMain->setCommandTimeout(d->commandTimeout);
            else d->commandTimeout = reported;

            openString = GetConnectionStringADO(false, false, false);
            // A local file has one handle; elsewhere the library's own writes
            // need a connection outside the application's transactions.
            if (d->useTransaction && !modGlobal::IsLocalFileDatabase(d->providerType)) {
                d->adoSys = ado::Connection::create();
                d->adoSys->setProvider(d->adoMain->Provider());
                d->adoSys->setMode(ado::adModeReadWrite | ado::adModeShareDenyNone);
                d->adoSys->setCommandTimeout(d->adoMain->CommandTimeout());
            } else {
                d->adoSys = d->adoMain;
            }

            openWithLogin(d->adoMain, openString, d->dbUserID, d->password);
            if (d->adoSys != d->adoMain) openWithLogin(d->adoSys, openString, d->dbUserID, d->password);
        }

        d->heldLocks.reset();
        d->tableOIDs = {};
        d->state = krcsReady;
        d->events->Raise_OnConnected();
    } catch (const com::ComError &e) {
        // Nothing stays half open: the state is closed and so are the
        // data-layer connections.
        d->state = krcsClosed;
        // Closing after a failure must not hide the failure.
        kestrel::SavedErrorScope closing;
        for (const ado::ConnectionPtr &cn : {d->adoMain, d->adoSys}) {
            if (cn && cn->State() != ado::adStateClosed) closing.run([&] { cn->Close(); });
        }
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Connessione [")
                                              + modGlobal::ConnectionStringWithoutPasswords(openString,
                                                                                            p_sConnectionString)
                                              + QStringLiteral("] non riuscita, ")
                                              + failureReason(e, d->providerType));
    }
}

std::shared_ptr<clsConnection> clsConnection::Clone(const QString &p_sDBUserID, const QString &p_sDBPassword,
                                                    const QString &p_sUserSchema,
                                                    const std::shared_ptr<itfCustomConnection> &p_objCustomConnection,
                                                    const QString &p_sUserName,
                                                    Kestrel_OptionBoolean p_blnTemporaryUser)
{
    auto copy = std::make_shared<clsConnection>();
    copy->ConnectEx(ConnectionStringCustom(), p_sDBUserID, p_sDBPassword, p_sUserSchema, d->providerType,
                    p_objCustomConnection, d->tableCacheSize, d->accessType, d->useTransaction ? vybTrue : vybFalse,
                    d->multiUserDataLock, d->multiUserDataLockMethod, p_sUserName, p_blnTemporaryUser);
    return copy;
}

void clsConnection::Reconnect(const QString &p_sUserName) { ReconnectEx(p_sUserName); }

void clsConnection::ReconnectEx(const QString &)
{
    if (d->connectionString.isEmpty())
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("Riconnessione non valida, nessuna connessione precedente o dati di "
                                                    "connessione non completi."));
    // The stored login, password and schema survive: ConnectEx keeps them
    // when given empty ones.
    Connect(d->providerType, d->connectionString, QString(), QString(), d->customConnection, 5, d->accessType,
            d->useTransaction, d->multiUserDataLock, QString(), vybDefault);
}

// ------------------------------------------------------------------ disconnecting

void clsConnection::Disconnnect(bool p_blnForceClose) { Disconnect(p_blnForceClose); }

void clsConnection::Disconnect(bool p_blnForceClose)
{
    if (Querying()) setProgressStop(true);
    // Every step runs, so the connection ends closed; the first failure of a
    // listener, a close or the provider is raised afterwards.
    kestrel::SavedErrorScope steps;
    if (Connected()) {
        steps.run([&] { d->events->Raise_OnDisconnect(); });
        // The logout and the rollback only leave a trace line when they fail.
        const auto traced = [this](const QString &what, const auto &step) {
            kestrel::SavedErrorScope scope;
            if (!scope.run(step) && modLibTools::IsTraceEnabled())
                modLibTools::TraceClass(this, what + scope.error()->description());
        };
        traced(QStringLiteral("Disconnect: "), [&] { clsConnectionInternal::ReleaseUserResources(*this, nullptr); });
        if (TransStarted()) traced(QStringLiteral("Rollback on Disconnect: "), [&] { RollbackTrans(false); });
        if (p_blnForceClose) {
            for (const ado::ConnectionPtr &cn : {d->adoMain, d->adoSys}) {
                if (cn && cn->State() != ado::adStateClosed) steps.run([&] { cn->Close(); });
            }
        }
        if (d->customConnection) steps.run([&] { d->customConnection->OnStopProgress(); });
    }
    clsConnectionInternal::ResetConnectionCaches(*this);
    d->state = krcsClosed;
    steps.raiseIfFailed();
}

void clsConnection::CloseConnection() { Disconnect(true); }

// ------------------------------------------------------------------ connection strings

QString clsConnection::ConnectionStringCustom() const
{
    const bool login = !d->dbUserID.isEmpty();
    return modGlobal::ComposeConnectionString(d->connectionString, d->dbUserID, login ? d->password : QString(),
                                              d->userSchema, false, d->providerType,
                                              login ? QString() : d->password);
}

QString clsConnection::GetConnectionStringADO(bool p_blnDisableShape, bool p_blnDisableSecurity,
                                              bool p_blnWithProviderType) const
{
    QString prefix;
    const QString &cs = d->connectionString;
    if (!containsText(cs, "DSN=") && !containsText(cs, "DATA SOURCE=") && !containsText(cs, "FILE=")
        && !containsText(cs, "DATABASE="))
        prefix = QString::fromLatin1(kestrel::sqlDialect(d->providerType).sourcePrefix);

    QString body = cs;
    QString wrapper;
    if (d->enableShape && !p_blnDisableShape) {
        removeProviderEntry(body);
        wrapper = QStringLiteral("Provider=MSDataShape;Data Provider=") + (d->adoMain ? d->adoMain->Provider() : QString())
            + QLatin1Char(';');
    }

    QString result = wrapper + prefix + body;
    if (!p_blnDisableSecurity)
        clsConnectionInternal::AddSecurityToConnectionString(d->providerType, result, d->password, d->dbUserID);
    if (p_blnWithProviderType && !containsText(result, "Provider") && d->providerType != krxtUnknown)
        result = QStringLiteral("Provider=") + modGlobal::GetADOProviderName(d->providerType) + QLatin1Char(';') + result;
    return result;
}

QString clsConnectionInternal::AddSecurityToConnectionString(Kestrel_DatabaseType p_DBType,
                                                             QString &p_sConnectionString, const QString &p_sPassword,
                                                             const QString &p_sUserID)
{
    QString &cs = p_sConnectionString;
    QString workgroup;
    switch (p_DBType) {
    case krxtMSSQL:
        if (!p_sUserID.isEmpty()) {
            if (!containsText(cs, "User ID"))
                appendEntry(cs, QStringLiteral(" User ID=") + modGlobal::QuoteConnectionStringValue(p_sUserID));
            if (!p_sPassword.isEmpty() && !containsText(cs, "Password"))
                appendEntry(cs, QStringLiteral(" Password=") + modGlobal::QuoteConnectionStringValue(p_sPassword));
        } else if (!containsText(cs, "Password") && !containsText(cs, "User ID")
                   && !containsText(cs, "INTEGRATED SECURITY")) {
            appendEntry(cs, QStringLiteral(" Integrated Security=SSPI"));
        }
        break;
    case krxtMSJet351:
    case krxtMSJet: {
        QString databaseFile;
        for (const QString &entry : cs.split(QLatin1Char(';'))) {
            const QString upper = entry.toUpper();
            for (const char *key : {"DSN=", "DATA SOURCE="}) {
                if (upper.startsWith(QLatin1String(key))) databaseFile = entry.mid(qsizetype(qstrlen(key)));
            }
            if (upper.startsWith(QLatin1String("JET OLEDB:SYSTEM DATABASE=")))
                workgroup = entry.mid(qsizetype(qstrlen("JET OLEDB:SYSTEM DATABASE=")));
        }
        if (p_sUserID.isEmpty() || !workgroup.isEmpty()) {
            if (!p_sPassword.isEmpty())
                appendEntry(cs, QStringLiteral("Jet OLEDB:Database Password=")
                                    + modGlobal::QuoteConnectionStringValue(p_sPassword));
        } else {
            if (databaseFile.isEmpty())
                modGlobal::RaiseLibraryError(
                    QStringLiteral("clsConnection"), krxrInvalidArgument,
                    QStringLiteral("Nome del database (Jet) non identificato per validare/attivare la sicurezza, "
                                   "la stringa di connessione è: ")
                        + cs,
                    0, true);
            // The login and its password go to the open call, not into the string.
            workgroup = databaseFile + QStringLiteral(".mdw");
            appendEntry(cs, QStringLiteral("Jet OLEDB:System Database=") + workgroup);
        }
        break;
    }
    default:
        break;
    }
    return workgroup;
}

QString clsConnection::GetConnectionFile() const
{
    return modGlobal::ExtractFileFromConnectionString(d->connectionString);
}

QString clsConnection::GetConnectionWorkPath() const
{
    const QString file = GetConnectionFile();
    if (file.isEmpty()) return file;
    return modOSWinUtil::ExtractFilePath(file);
}
