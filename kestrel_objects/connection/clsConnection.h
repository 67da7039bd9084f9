#pragma once

// One connection to one database: the program connects it with a DBMS kind,
// a connection string, credentials, an access type and the multi-user
// options, then hands it to every table, data source and query.
//
//     auto cn = std::make_shared<clsConnection>();
//     cn->ConnectEx(QStringLiteral("Data Source=/home/u/negozio.sqlite"), {}, {}, {}, krxtSQLite);
//     cn->BeginTrans();
//     cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = Prezzo * 1.1"));
//     cn->CommitTrans();
//
// A connection has a main data-layer connection for the application's tables
// and a system one for the library's system tables. They are one object on a
// local single-file database and whenever transactions are off; otherwise the
// system connection is a second one, so that what the library writes to its
// system tables stays outside the application's transactions.
//
// Failures are com::ComError with the library's numbers (80040000 hex + code,
// or 80047FF3 hex for a failed connection) and the source "KestrelObjects".

#include "connection/KestrelConnectionTypes.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ado {
class Connection;
class Recordset;
using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnectionEvents;
class clsDatabase;
class clsTable;
class itfCustomConnection;
class itfProgress;

class clsConnection {
public:
    /// A closed connection; traces its creation when the library trace is on.
    clsConnection();
    /// Disconnects without closing the data-layer connections, ignoring
    /// every failure; never throws.
    ~clsConnection();
    clsConnection(const clsConnection &) = delete;
    clsConnection &operator=(const clsConnection &) = delete;

    // ---- connecting ---------------------------------------------------------

    /// ConnectEx without a user schema, with the transaction choice as a
    /// Boolean and the lock method the connection already has.
    void Connect(Kestrel_DatabaseType p_DBType, const QString &p_sConnectionString, const QString &p_sDBUserID = {},
                 const QString &p_sDBPassword = {},
                 const std::shared_ptr<itfCustomConnection> &p_objCustomConnection = nullptr,
                 int16_t p_intTableCacheSize = 0, Kestrel_AccessType p_AccessType = kratSingleUser,
                 bool p_blnUseTransaction = true, Kestrel_LockMode p_MultiUserDataLock = oloLockDefault,
                 const QString &p_sUserName = {}, Kestrel_OptionBoolean p_blnTemporaryUser = vybDefault);
    /// Disconnects, takes the options, splits the library's keys off the
    /// connection string and opens the main and, when separate, the system
    /// connection. Empty credentials and schema keep the stored ones. Any
    /// failure raises 80047FF3 hex "Connessione [string] non riuscita, ..."
    /// (password values left out) and leaves the connection closed.
    void ConnectEx(const QString &p_sConnectionString, const QString &p_sDBUserID = {},
                   const QString &p_sDBPassword = {}, const QString &p_sUserSchema = {},
                   Kestrel_DatabaseType p_DBType = krxtUnknown,
                   const std::shared_ptr<itfCustomConnection> &p_objCustomConnection = nullptr,
                   int16_t p_intTableCacheSize = 0, Kestrel_AccessType p_AccessType = kratSingleUser,
                   Kestrel_OptionBoolean p_blnUseTransaction = vybDefault,
                   Kestrel_LockMode p_MultiUserDataLockType = oloLockDefault,
                   Kestrel_MultiuserDataLockMethod p_MultiUserDataLockMethod = mlmInfrastructure,
                   const QString &p_sUserName = {}, Kestrel_OptionBoolean p_blnTemporaryUser = vybDefault);
    /// A new, independent connection to the same database with the same options.
    std::shared_ptr<clsConnection> Clone(const QString &p_sDBUserID = {}, const QString &p_sDBPassword = {},
                                         const QString &p_sUserSchema = {},
                                         const std::shared_ptr<itfCustomConnection> &p_objCustomConnection = nullptr,
                                         const QString &p_sUserName = {},
                                         Kestrel_OptionBoolean p_blnTemporaryUser = vybDefault);
    /// The string given to the data layer: the source prefix where the string
    /// names none, the hierarchical wrapper, the credential entries of the
    /// DBMS and, when asked, the provider entry.
    QString GetConnectionStringADO(bool p_blnDisableShape = false, bool p_blnDisableSecurity = false,
                                   bool p_blnWithProviderType = false) const;
    /// The folder of GetConnectionFile, or that text unchanged when it has no folder.
    QString GetConnectionWorkPath() const;
    /// The database file, source or DSN the connection string names.
    QString GetConnectionFile() const;
    /// Connects again with the stored string, credentials and options; a
    /// connection never connected raises krxrInvalidOperation.
    void Reconnect(const QString &p_sUserName = {});
    void ReconnectEx(const QString &p_sUserName = {});

    // ---- disconnecting ------------------------------------------------------

    /// Stops a running query, tells the listeners, rolls back an open
    /// transaction and, with p_blnForceClose, closes the data-layer
    /// connections; the state is closed afterwards. Failures of the rollback
    /// are traced, not raised.
    void Disconnect(bool p_blnForceClose = false);
    /// The same as Disconnect; the library's own code calls this one.
    void Disconnnect(bool p_blnForceClose = false);
    /// Disconnect with closing.
    void CloseConnection();
    /// The main data-layer connection is open; for a custom connection, the
    /// state is not closed.
    bool Connected() const;

    // ---- data-layer connections ---------------------------------------------

    /// The main connection; raises krxrInvalidOperation when there is none.
    ado::ConnectionPtr ADOConnection() const;
    /// The system connection; raises krxrInvalidOperation when there is none
    /// (a custom connection answers null).
    ado::ConnectionPtr ADOConnectionSys() const;
    /// The system connection for a system table that is no cross-reference
    /// table, else the main one.
    ado::ConnectionPtr ADOConnectionEx(const clsTable &p_objForTable) const;
    /// True for a system table that is no cross-reference table.
    bool UseSystemConnection(const clsTable &p_objTable) const;
    ado::ConnectionPtr GetADOConnectionInternal(bool p_blnSystem) const;

    // ---- direct statements and queries --------------------------------------

    /// Runs a statement on the main connection (asynchronously for a SELECT
    /// when QueryModeAsync is on). A statement without rows gives a closed
    /// recordset. A failure carries the statement after ", QUERY ERROR [".
    ado::RecordsetPtr ExecuteQueryDirect(const QString &p_strQueryText);
    /// The same on the system connection, always synchronously.
    ado::RecordsetPtr ExecuteQueryDirectSys(const QString &p_strQueryText);
    /// The same on the connection the table uses.
    ado::RecordsetPtr ExecuteQueryDirectEx(const QString &p_strQueryText, const clsTable &p_objForTable);
    com::DispatchPtr ExecuteQueryDirectObj(const QString &p_strQueryText);
    com::DispatchPtr ExecuteQueryDirectSysObj(const QString &p_strQueryText);
    com::DispatchPtr ExecuteQueryDirectExObj(const QString &p_strQueryText, const clsTable &p_objForTable);
    /// Opens a query with the connection's cursor options, reusing p_objUseRS
    /// when it can; vybDefault takes QueryModeAsync.
    ado::RecordsetPtr GetRecordset(const QString &p_strQuery, const std::shared_ptr<clsDatabase> &p_objDatabase = nullptr,
                                   const QString &p_strPrimaryTableName = {},
                                   const ado::RecordsetPtr &p_objUseRS = nullptr,
                                   Kestrel_OptionBoolean p_blnEnableAsyncMode = vybDefault);
    /// The same on the system connection, always synchronously.
    ado::RecordsetPtr GetRecordsetSys(const QString &p_strQuery,
                                      const std::shared_ptr<clsDatabase> &p_objDatabase = nullptr,
                                      const QString &p_strPrimaryTableName = {},
                                      const ado::RecordsetPtr &p_objUseRS = nullptr,
                                      Kestrel_OptionBoolean p_blnEnableAsyncMode = vybDefault);
    /// Behind the direct statements, for the data sources' own writes.
    ado::RecordsetPtr ExecuteQueryDirectInternal(const QString &query, bool useSystemConnection);
    /// Behind every query: refuses on a closed connection, records the query,
    /// and opens it through the provider of a custom connection or the data layer.
    ado::RecordsetPtr GetRecordsetInternal(const QString &query, const std::shared_ptr<clsDatabase> &database,
                                           const QString &primaryTableName, const ado::RecordsetPtr &useRS,
                                           Kestrel_OptionBoolean asyncMode, bool useSystemConnection,
                                           bool forceServerCursor);

    // ---- query state --------------------------------------------------------

    std::shared_ptr<clsConnectionEvents> Events() const;
    bool Querying() const;
    bool QueryingForSelect() const;
    bool QueryingForUpdate() const;
    bool QueryingForDelete() const;
    /// The last query started (kept after it ends or fails).
    QString QueryingTableName() const;
    QString QueryingCommand() const;
    ado::RecordsetPtr QueryingRecordset() const;
    /// Asks the running operation to stop.
    void QueryingBreak();
    /// True while any opening of this thread is in progress.
    bool QueryingGlobalCount() const;
    float QueryNotificationTime() const;
    void setQueryNotificationTime(float value);
    bool QueryModeAsync() const;
    void setQueryModeAsync(bool value);
    bool ProgressStop() const;
    /// A custom provider is told to stop when set True.
    void setProgressStop(bool value);
    std::shared_ptr<itfProgress> DefaultProgress() const;
    /// Also resets ProgressStop; a custom provider receives the object.
    void setDefaultProgress(const std::shared_ptr<itfProgress> &value);
    int32_t CommandTimeout() const;
    /// Also given to the open data-layer connections.
    void setCommandTimeout(int32_t value);
    bool MissingStructTableInfo() const;
    /// True also makes the access type single-user, without its side effects.
    void setMissingStructTableInfo(bool value);
    int32_t MaxRecordsForCachedRecordset() const;
    void setMaxRecordsForCachedRecordset(int32_t value);
    bool UseSimpleInfoDataSource() const;
    void setUseSimpleInfoDataSource(bool value);

    // ---- transactions -------------------------------------------------------

    /// vybTrue or vybFalse as the provider reports, vybDefault when it cannot tell.
    Kestrel_OptionBoolean ProviderTransactionSupported() const;
    /// Opens a level: the outermost one starts a provider transaction when
    /// UseTransaction is on or the start is forced; an unforced begin inside
    /// a transaction joins it; a forced one adds a counted level.
    void BeginTrans(bool p_blnForceStart = false);
    /// Closes a level (or all); the provider commits when the outermost closes.
    void CommitTrans(bool p_blnCommitAll = false);
    /// Closes a level (or all); the provider rolls back when the outermost closes.
    void RollbackTrans(bool p_blnRollbackAll = false);
    int16_t TransStartedCount() const;
    bool TransStarted() const;
    /// The day (without time) the outermost level began.
    com::Date TransStartedDate() const;
    /// The date and time, as a number, at which the last outermost
    /// transaction ended; 0 before the first.
    com::Variant TransID() const;
    int32_t TransUpdates() const;
    /// Counts one row written or deleted; returns the new count.
    int32_t AddTransUpdate();
    void NewTransID();

    // ---- options ------------------------------------------------------------

    int32_t CursorType() const;
    void setCursorType(int32_t value);
    int32_t CursorLocation() const;
    void setCursorLocation(int32_t value);
    int32_t LockType() const;
    void setLockType(int32_t value);
    Kestrel_DatabaseType ProviderType() const;
    void setProviderType(Kestrel_DatabaseType value);
    /// The stored setting, unless the provider reports no transactions.
    bool UseTransaction() const;
    void setUseTransaction(bool value);
    bool EnableShape() const;
    void setEnableShape(bool value);
    /// The data-layer part of the connection string, without the library's keys.
    QString ConnectionString() const;
    /// The whole connection string with the library's keys, the password in clear.
    QString ConnectionStringCustom() const;
    QString DBUserID() const;
    QString UserName() const;
    Kestrel_AccessType AccessType() const;
    /// Sets the lock type that fits the access; an open connection keeps its mode.
    void setAccessType(Kestrel_AccessType value);
    Kestrel_ConnectionState State() const;
    void SetState(Kestrel_ConnectionState value);
    QString UserSchema() const;
    void setUserSchema(const QString &value);
    bool UseDirectSqlForDDL() const;
    void setUseDirectSqlForDDL(bool value);
    /// The user schema, "." and the name; the name alone without a schema.
    QString GetCompleteName(const QString &p_strObjectName) const;
    bool AutoIncFieldSupported() const;
    void setAutoIncFieldSupported(bool value);
    /// False where the identity of a new row is read at once after the insert.
    bool AutoIncFieldsNeedResync() const;
    int16_t LockTimeout() const;
    void setLockTimeout(int16_t value);
    /// Limited to 1..100.
    int16_t TableCacheSize() const;
    void setTableCacheSize(int16_t value);
    int32_t CacheReleaseTime() const;
    void setCacheReleaseTime(int32_t value);
    bool ReduceRelationsIndexing() const;
    void setReduceRelationsIndexing(bool value);
    Kestrel_LockMode MultiUserDataLock() const;
    void setMultiUserDataLock(Kestrel_LockMode value);
    Kestrel_MultiuserDataLockMethod MultiUserDataLockMethod() const;
    void setMultiUserDataLockMethod(Kestrel_MultiuserDataLockMethod value);
    bool MultiUserPessimisticAccess() const;
    void setMultiUserPessimisticAccess(bool value);
    float MultiUserPessimisticTime() const;
    void setMultiUserPessimisticTime(float value);
    bool MultiUserDataAutoResync() const;
    void setMultiUserDataAutoResync(bool value);
    /// The library's last internal error of this thread.
    Kestrel_ErrorCode LastInternalError() const;
    void setLastInternalError(Kestrel_ErrorCode value);
    /// The user is removed rather than marked logged out at logout.
    bool TemporaryUser() const;

    // ---- custom connections -------------------------------------------------

    std::shared_ptr<itfCustomConnection> CustomConnection() const;
    bool IsCustom() const;

    /// Builds the credential entries a DBMS kind needs into a connection
    /// string; returns the workgroup file of a secured Jet database.
    static QString AddSecurityToConnectionString(Kestrel_DatabaseType p_DBType, QString &p_sConnectionString,
                                                 const QString &p_sPassword, const QString &p_sUserID);

private:
    void endTransaction(bool commit, bool all);

    class Impl;
    std::unique_ptr<Impl> d;
};
