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
#include <optional>

namespace ado {
class Connection;
class Recordset;
using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnectionEvents;
class clsDatabase;
class clsDataSource;
class clsDefColumn;
class clsTable;
class itfCustomConnection;
class itfProgress;

/// Held by std::shared_ptr: the data sources it opens point back to it.
class clsConnection : public std::enable_shared_from_this<clsConnection> {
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
    /// Logs the user out without closing anything and resets the caches.
    void ReleaseResources();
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
    /// The library's row writes and deletions in the transaction.
    int32_t TransUpdates() const;
    /// A mark of the connection's writes, for a caller that keeps a value it
    /// read: it changes with every statement that may write on either of the
    /// connection's data-layer connections (row writes and deletions,
    /// ExecuteQueryDirect and Execute, DDL), with each begin and end of a
    /// provider transaction and each opening. Never the same on two
    /// connections; 0 on a custom connection.
    uint64_t WriteGeneration() const;
    /// With WriteGeneration, whether anyone else wrote: a mark that moves
    /// whenever another connection commits a change to the database; none
    /// where the engine cannot tell (a server's other sessions) and on a
    /// custom connection.
    std::optional<uint64_t> OthersCommitMark() const;
    /// Whether a read made while WriteGeneration() gave `generation` would
    /// give the same if made now: only inside the one provider transaction
    /// that stood then, on an engine whose transaction reads one snapshot,
    /// with nothing run since that may write. False on a custom connection.
    bool UnchangedSince(uint64_t generation) const;
    /// The same for a read of the rows of `table` only (its columns and its
    /// ancestors'): what ran since may have written other tables, by single
    /// row statements whose changed tables the data layer names (those their
    /// triggers and key actions changed included).
    bool UnchangedSince(uint64_t generation, const clsTable &table) const;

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
    /// Also releases the data-source cache.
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
    /// Sets the lock type that fits the access; an open connection keeps its
    /// mode. Single-user access also releases the data-source cache.
    void setAccessType(Kestrel_AccessType value);
    Kestrel_ConnectionState State() const;
    QString UserSchema() const;
    /// A different schema first logs the user out, deleting the login row.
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
    /// Setting oloLockNone over another mode first releases every lock.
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

    // ---- logged users (clsConnection_users.cpp) -----------------------------
    //
    // A connection with a user name writes one row of vy_LoggedUsers for its
    // user on this computer: the anchor of its locks and the identity in its
    // signatures.

    /// ChangeUser with a permanent login.
    void UserLogin(const QString &p_sUserName, std::shared_ptr<clsDatabase> &p_objDatabase);
    /// Logs the current user out and `p_sUserName` (the system user when
    /// empty) in. Without a database, the login row's database is used and
    /// handed back. A user logged in on this computer already is taken over
    /// only when the database's notification object confirms a restart;
    /// otherwise krxrInternalCancelException. No stored connection, or no
    /// database and no login row: krxrInvalidOperation.
    void ChangeUser(const QString &p_sUserName, std::shared_ptr<clsDatabase> &p_objDatabase,
                    bool p_blnTemporaryUser = false);
    /// Logs the user out; with True the login row is deleted instead.
    void UserLogout(bool p_bDeleteData = false);
    /// Logs out, and with `p_bDeleteData` deletes, the rows of a user and/or a
    /// computer (all rows when both are empty), deleting their locks.
    void UserLogoutOther(const std::shared_ptr<clsDatabase> &p_objDatabase, const QString &p_sUserName,
                         const QString &p_sComputerName, bool p_bDeleteData);
    /// A logged-in row matches the user and/or the computer.
    bool UserLogged(const std::shared_ptr<clsDatabase> &p_objDatabase, const QString &p_sUserName,
                    const QString &p_sComputerName);
    /// The rows of vy_LoggedUsers: all, or the logged-in ones.
    std::shared_ptr<clsDataSource> GetUsersDS(const std::shared_ptr<clsDatabase> &p_objDatabase, bool p_blnAll);
    /// The logged-in rows, without this connection's own when asked.
    int32_t GetLoggedUsersCount(const std::shared_ptr<clsDatabase> &p_objDatabase, bool p_blnIgnoreCurrent);

    // ---- row and table locks (clsConnection_locks.cpp) ----------------------
    //
    // A lock is a row of vy_LockedRows (vy_LockedCustomRows for a table with a
    // custom key) naming the table's registry OID, the row's OID and the
    // login row of its holder; a unique index keeps it exclusive. A wait of -1
    // seconds takes LockTimeout.

    /// Takes (or releases) the lock of a row; OID 0 is the whole table.
    /// Refused by another holder, it retries for the wait, then asks the
    /// user through the database's notification object; a refusal raises
    /// krxrInternalCancelException. A Null or Empty OID does nothing.
    void LockOID(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID, bool p_blnLock,
                 bool p_blnTransactional = false, int16_t p_nMaxUnlockWaitSeconds = -1);
    void LockTable(std::shared_ptr<clsTable> &p_objTable, bool p_blnLock, bool p_blnTransactional = false,
                   int16_t p_nMaxUnlockWaitSeconds = -1);
    /// Whether the row is locked, by this connection or (when asked, and for
    /// rows only with a lock mode above 0) by another, with the holder's
    /// computer, user and lock time; another's lock is polled for the wait.
    bool LockedOID(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID, QString &p_strRetLockComputer,
                   QString &p_strRetLockUser, com::Date &p_dtRetLockDate, bool p_blnTestMultiUser = true,
                   bool p_blnTransactional = false, int16_t p_nMaxUnlockWaitSeconds = 0);
    bool LockedTable(std::shared_ptr<clsTable> &p_objTable, QString &p_strRetLockComputer, QString &p_strRetLockUser,
                     com::Date &p_dtRetLockDate, bool p_blnTestMultiUser = true, bool p_blnTransactional = false,
                     int16_t p_nMaxUnlockWaitSeconds = 0);
    bool LockOIDValidate(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID,
                         bool p_blnWithoutTryExceptionOnFail = false);
    bool LockOIDValidateEx(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID,
                           bool p_blnWithoutTryExceptionOnFail, QString &p_strRetLockComputer,
                           QString &p_strRetLockUser, com::Date &p_dtRetLockDate);
    /// True when the data are free. While another holds them the user is
    /// asked "Riprovare ?" (from the fourth question with "cancel" preset);
    /// cancelling, or no one to ask, raises krxrInternalCancelException.
    /// With `p_blnWithoutTryExceptionOnFail` False is returned instead.
    bool LockOIDValidateEx1(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID,
                            bool p_blnWithoutTryExceptionOnFail, QString &p_strRetLockComputer,
                            QString &p_strRetLockUser, com::Date &p_dtRetLockDate, bool p_blnTransactional,
                            int16_t p_nMaxUnlockWaitSeconds);
    /// The same for a table lock. Without a notification object nobody is
    /// asked and the table is tested again until it is free.
    bool LockTableValidate(std::shared_ptr<clsTable> &p_objTable, bool p_blnWithoutTryExceptionOnFail,
                           QString &p_strRetLockComputer, QString &p_strRetLockUser, com::Date &p_dtRetLockDate,
                           bool p_blnTransactional, int16_t p_nMaxUnlockWaitSeconds);
    /// Deletes every lock row of this user; until the next login locks are
    /// only kept in memory.
    void LockReleaseAll();

    // ---- data changes, signatures, table OIDs (clsConnection_changes.cpp) ---

    /// The login row's OID plus the time of day as a fraction, cut to 11
    /// decimals; the fraction alone without a login row.
    double GetCurrentSignature();
    com::Variant GetUserOIDFromSignature(double p_dblSignature);
    double GetTimeFromSignature(double p_dblSignature);
    /// Who changed the table last, from computer, and when.
    bool MultiUserDataChangesInfo(clsTable &p_objTable, QString &p_strRetChangeComputer,
                                  QString &p_strRetChangeUser, com::Date &p_dtRetChangeDate);
    /// The table's OID in the registry (its name for a system table),
    /// registering a missing table; kept per connection. A table outside the
    /// database, or two registry rows: krxrWrongKestrelStruct.
    com::Variant GetTableOID(clsTable &p_objTable);

    // ---- caches (clsConnection_cache.cpp) ------------------------------------

    /// Empties and drops the data-source cache.
    void ReleaseCache();
    /// The data source sits in one of the slots of its table.
    bool TestCachedDataSource(const std::shared_ptr<clsDataSource> &objDS);
    /// A slot of its table holds an open data source over the same recordset.
    bool TestCachedRecordset(const std::shared_ptr<clsDataSource> &objDS);
    /// Opens an empty multiple-operation cache unless one is open.
    void MultipleOperationCacheStart();
    /// Opens a new, empty one bound to the partner connection.
    void MultipleOperationCacheStartEx(const std::shared_ptr<clsConnection> &p_objForConnection);
    void MultipleOperationCacheStop();
    bool MultipleOperationCacheStarted() const;

    // ---- custom connections (clsConnection_custom.cpp) ----------------------

    std::shared_ptr<itfCustomConnection> CustomConnection() const;
    bool IsCustom() const;
    /// GetRecordset with the asynchronous mode left at its default.
    ado::RecordsetPtr CustomGetRecordset(const QString &p_strQuery, const std::shared_ptr<clsDatabase> &p_objDatabase,
                                         const QString &p_strPrimaryTableName, const ado::RecordsetPtr &p_objUseRS);
    /// Hands changed rows to the provider. A closed connection raises
    /// krxrInternalCancelException; without a provider nothing is sent.
    void CustomSetRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                            const QString &p_strPrimaryTableName, bool m_blnOnlyCurrent);
    void CustomDelRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                            const QString &p_strPrimaryTableName);
    /// On a custom connection: the table's structure check by the provider.
    void CustomTableCheckUpdate(const std::shared_ptr<clsTable> &p_objTable, bool p_blnSetDefaultData,
                                bool p_blnCompleteCheck, bool p_blnIncludeRelated, bool p_blnDeleteInvalidRecords,
                                bool p_blnIgnoreMultiUserLogged, QString &p_strCheckedTables);

    // ---- named values, tables, paths, messages (clsConnection_services.cpp) -

    /// The stored value, or Empty; names compare without regard to case.
    com::Variant Vars(const QString &p_vntItem) const;
    /// Replaces the value; Empty removes the name.
    void setVars(const QString &p_vntItem, const com::Variant &value);
    /// The stored value, or 0.
    com::Variant Nums(const QString &p_vntItem) const;
    void setNums(const QString &p_vntItem, const com::Variant &value);
    /// The stored value, or the empty text.
    com::Variant Strs(const QString &p_vntItem) const;
    void setStrs(const QString &p_vntItem, const com::Variant &value);
    /// The stored object, or nothing.
    com::DispatchPtr Objs(const QString &p_vntItem) const;
    void setObjs(const QString &p_vntItem, const com::DispatchPtr &value);
    int16_t VarsCount() const;
    void ResetVars();

    bool ExistTableEx(const QString &p_strTableName, const QString &m_strUserSchema) const;
    bool ExistTable(const QString &p_strTableName) const;
    /// Renames the physical table, its cross-reference tables, its registry
    /// row and the parent links of the tables that inherit from it.
    void RenameTable(const QString &p_strTableName, const QString &p_strNewName);
    /// Renames the reference's cross-reference table, its row of
    /// vy_References and its OID column.
    void RenameReference(const QString &p_strTableName, const QString &p_strReferenceName, const QString &p_strNewName);
    void RenameField(const QString &p_strTableName, const QString &p_strFieldName, const QString &p_strNewName);

    /// The base folder of embedded files: the forced one, the application's
    /// in the configuration file, the database's folder, or the alternatives;
    /// a custom connection falls back to the temporary folder.
    QString RelativeBaseFilePath(const QString &p_strAppName) const;
    /// Ignored while a base folder is forced.
    void setRelativeBaseFilePath(const QString &p_strAppName, const QString &value);
    /// The application name, "|" and the connection identity.
    QString GetConnectionAppID(const QString &p_strAppName) const;
    QString GetEmbeddedFilePathRelative(const QString &p_strAppName, const QString &p_strAbsoluteFilePath,
                                        const std::shared_ptr<clsDefColumn> &p_objColumnContext) const;
    QString GetEmbeddedFilePathAbsolute(const QString &p_strAppName, const QString &p_strRelativeFilePath,
                                        const std::shared_ptr<clsDefColumn> &p_objColumnContext) const;
    void setForceRelativeBaseFilePath(const QString &value);
    /// The forced base folder (the reading property keeps its historical name).
    QString DorceRelativeBaseFilePath() const;
    bool IgnoreEmbeddedFilesCopy() const;
    void setIgnoreEmbeddedFilesCopy(bool value);

    /// Writes a message for the application's workstations: the file
    /// AppName_ID in the work folder (appended with a line end, or
    /// replacing), marked by AppName_ID.lck meanwhile. No work folder raises
    /// the message error.
    void SetAppMessage(const QString &p_strAppName, const QString &p_strID, const QString &p_strMessage,
                       bool p_blnAppend);
    /// The whole message file; a missing file raises File not found.
    QString GetAppMessage(const QString &p_strAppName, const QString &p_strID, bool p_blnClearAfterRead);
    /// The folder set, else the database's folder.
    QString AppServicesWorkPath() const;
    void setAppServicesWorkPath(const QString &value);

    /// The SQL literal of the value for the connection's DBMS.
    QString FormatValueForQuery(const com::Variant &p_vntValue, Kestrel_DataType p_dteType) const;
    /// A data source on a table of the database on this connection.
    std::shared_ptr<clsDataSource> GetDataSource(const com::Variant &p_vntItem,
                                                 const std::shared_ptr<clsDatabase> &p_objDatabase,
                                                 const QString &p_strSQLWhere = {}, const QString &p_strSQLOrderBy = {},
                                                 int32_t p_intMaxRows = 0, bool p_blnReadOnly = false);

    // ---- database creation and passwords (clsConnection_create.cpp) ---------

    /// Makes an empty database from a creation string (an SQLite file, a
    /// MariaDB database); the connection itself stays as it is. A login
    /// given gets access to it; when that fails the user is asked whether
    /// to continue (krxrInvalidOperation).
    void CreateDatabase(Kestrel_DatabaseType p_DBType, const QString &p_sCreationString,
                        const QString &p_sDBUserID = {}, const QString &p_sDBPassword = {});
    /// Without a login: the database password of the connected database,
    /// then reconnects. With a login: that user's password. A failure asks
    /// whether to continue (krxrInvalidOperation). No password is written
    /// to the trace.
    void ChangeDatabasePassword(const QString &p_sDBPassword, const QString &p_sDBUserID = {},
                                const QString &p_sOldDBPassword = {});

private:
    // What the library's other folders may call is in clsConnectionLibrary (connection_p.h),
    // what only this folder's files call in clsConnectionInternal (clsConnectionInternal_p.h).
    friend class clsConnectionInternal;
    friend class clsConnectionLibrary;
    class Impl;
    std::unique_ptr<Impl> d;
};
