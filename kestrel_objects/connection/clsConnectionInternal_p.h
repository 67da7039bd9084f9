#pragma once

// Library-private: the members of clsConnection that only KestrelObjects
// itself calls (its tables, data sources and database, and the connection's
// own files). The forms library and the program include clsConnection.h,
// never this header.
//
// Every class of the library reaches another's internal members this one way,
// so a new class copies it: its public header lists what callers outside the
// library may call, names `friend class <class>Internal;` and keeps its state
// behind `class Impl; std::unique_ptr<Impl> d;`; `<class>Internal`, declared
// in `<folder>/<class>Internal_p.h`, holds the library-internal members as
// static functions that take the object first:
//
//     clsConnectionInternal::ExecuteQueryDirectInternal(*cn, sql, true);
//
// The connection's own files define these members next to the public ones
// they serve. Helpers used only by those files sit in the private part.

#include "connection/clsConnection.h"

#include <QStringList>

class clsDefReference;

class clsConnectionInternal final {
public:
    clsConnectionInternal() = delete;

    // ---- data-layer connections and state ------------------------------------

    /// The system connection with True, else the main one.
    static ado::ConnectionPtr GetADOConnectionInternal(const clsConnection &cn, bool system);
    /// True for a system table that is no cross-reference table.
    static bool UseSystemConnection(const clsConnection &cn, const clsTable &table);
    /// The database lifecycle marks checking, deleting and ready.
    static void SetState(clsConnection &cn, Kestrel_ConnectionState value);
    /// The user is removed rather than marked logged out at logout.
    static bool TemporaryUser(const clsConnection &cn);
    /// Builds the credential entries a DBMS kind needs into a connection
    /// string; returns the workgroup file of a secured Jet database.
    static QString AddSecurityToConnectionString(Kestrel_DatabaseType dbType, QString &connectionString,
                                                 const QString &password, const QString &userID);

    // ---- queries ----------------------------------------------------------------

    /// Behind the direct statements, for the data sources' own writes.
    static ado::RecordsetPtr ExecuteQueryDirectInternal(clsConnection &cn, const QString &query,
                                                        bool useSystemConnection);
    /// A direct statement that tells how many rows it changed (a data
    /// source's write that must find its row as it was read).
    static int32_t ExecuteCountedInternal(clsConnection &cn, const QString &query, bool useSystemConnection);
    /// Behind every query: refuses on a closed connection, records the query,
    /// and opens it through the provider of a custom connection or the data layer.
    static ado::RecordsetPtr GetRecordsetInternal(clsConnection &cn, const QString &query,
                                                  const std::shared_ptr<clsDatabase> &database,
                                                  const QString &primaryTableName, const ado::RecordsetPtr &useRS,
                                                  Kestrel_OptionBoolean asyncMode, bool useSystemConnection,
                                                  bool forceServerCursor);

    // ---- transactions -------------------------------------------------------------

    /// Counts one row written or deleted; returns the new count.
    static int32_t AddTransUpdate(clsConnection &cn);
    /// Begins the transaction of an operation that is all or nothing (a row
    /// deleted with what depends on it, a selection deleted or copied): as
    /// BeginTrans, and forced where the connection keeps transactions off
    /// though its provider has them.
    static void BeginAllOrNothing(clsConnection &cn);
    static void NewTransID(clsConnection &cn);
    /// Keeps what the open transaction reads next of the progressive numbers
    /// named `name` (table and column) from other workstations until it ends:
    /// the database's write lock, or the DBMS's named lock, waiting for the
    /// workstation that holds it. Raises when the wait runs out.
    static void TakeNumberLock(clsConnection &cn, const QString &name);

    // ---- logged users ---------------------------------------------------------------

    /// The data source on the connection's own row of vy_LoggedUsers; null
    /// while no user is logged in.
    static std::shared_ptr<clsDataSource> LoginRow(const clsConnection &cn);
    /// The login: takes over or adds the row of the user on this computer and
    /// deletes the locks an earlier login of that row left.
    static void RegisterUserLogin(clsConnection &cn, std::shared_ptr<clsDatabase> &database);
    /// The logout: releases the cache and the locks and marks (or, for a
    /// temporary user, deletes) the login row; over a lost connection nothing
    /// is written.
    static void ReleaseUserResources(clsConnection &cn, const std::shared_ptr<clsDatabase> &database);
    static void ReleaseUserLocks(clsConnection &cn, const std::shared_ptr<clsDatabase> &database);
    /// Deletes the lock rows that refer to the vy_LoggedUsers row of `loginRow`.
    static void DeleteUserLockRows(clsDataSource &loginRow);

    // ---- locks ------------------------------------------------------------------------

    /// "I dati non risultano bloccati." or who holds the row.
    static QString GetLockInfoText(clsConnection &cn, std::shared_ptr<clsTable> &table, const com::Variant &oid);
    /// After the outermost commit or rollback: frees the locks taken since
    /// the transaction began.
    static void ReleaseTransactionLocks(clsConnection &cn, bool recordDataChanges);
    /// Lets the Jet engine release its read locks; nothing without one.
    static void JetEngineIdle(clsConnection &cn);

    // ---- data changes -------------------------------------------------------------------

    /// Records that the table changed (application tables, with a login row).
    static void SetTableDataChanged(clsConnection &cn, clsTable &table);
    /// Compares the stored signatures of the table (and its parents) with
    /// those this connection saw last; True with the last change found.
    static bool CheckTableDataChanges(clsConnection &cn, clsTable &table, std::shared_ptr<clsDataSource> &changeUser,
                                      bool testOnly, bool withParents, double &changeSignature,
                                      com::Variant &changeDate);
    /// Writes the table's change row (signature 0: the current one); inside
    /// a database transaction the change is only remembered.
    static void RecordTableDataChange(clsConnection &cn, const com::Variant &tableOID, double signature);
    /// The data source over vy_DataChanges, opened once.
    static std::shared_ptr<clsDataSource> GetDataChangesDS(clsConnection &cn);
    /// After a rollback: the tables locked in the transaction will be seen
    /// as changed at their next check.
    static void ResetTransactionDataChanges(clsConnection &cn, clsDataSource &lockRows);

    // ---- caches ----------------------------------------------------------------------------

    /// Expires once the connection has ended.
    static std::shared_ptr<const void> LifeToken(const clsConnection &cn);

    /// With a key and a data source: adds it to a slot of the name (client
    /// cursors only). With a key alone: removes the name's slots.
    static void CacheDataSource(clsConnection &cn, const QString &key, const std::shared_ptr<clsDataSource> &ds);
    /// Removes the data source from the first slot holding it; whether one did.
    static bool UncacheDataSource(clsConnection &cn, const std::shared_ptr<clsDataSource> &ds);
    /// Entries of the data-source cache, counter entries included.
    static int32_t CachedDataSourceCount(const clsConnection &cn);
    /// The data source under a key; null when there is none.
    static std::shared_ptr<clsDataSource> CachedDataSource(const clsConnection &cn, const QString &key);
    /// The slot a name's last add filled; Empty when there is none.
    static com::Variant CacheCounter(const clsConnection &cn, const QString &name);
    static int16_t TableCacheSlots(const clsConnection &cn);
    /// The name for slot 0, else the slot number followed by the name.
    static QString CacheSlotKey(const QString &name, int16_t slot);
    /// Removes one entry by key or position from 1; a missing one is no error.
    static void RemoveCacheEntry(clsConnection &cn, const com::Variant &keyOrPosition);
    static void SetMultipleOperationCache(clsConnection &cn, bool stop, const std::shared_ptr<clsConnection> &partner);
    static std::shared_ptr<clsConnection> MultipleOperationCacheConnection(const clsConnection &cn);
    static void setMultipleOperationCacheConnection(clsConnection &cn, const std::shared_ptr<clsConnection> &value);
    static bool MultipleOperationCacheActive(const clsConnection &cn);
    /// Whether this connection holds any row lock of its own (LockedOID
    /// without the multi-user test can answer True only then).
    static bool HoldsRowLocks(const clsConnection &cn);
    /// Stores the destination value of a copied source value; a key already
    /// present raises the collection's duplicate-key error (457).
    static void MultipleOperationCacheAdd(clsConnection &cn, clsTable &table, const com::Variant &sourceValue,
                                          const com::Variant &value, const clsDefReference *reference);
    /// Empty when nothing is stored or no cache is open.
    static com::Variant MultipleOperationCacheGet(clsConnection &cn, clsTable &table, const com::Variant &sourceValue,
                                                  const clsDefReference *reference);
    /// New table-OID cache, multiple-operation cache stopped, data-changes
    /// source forgotten.
    static void ResetConnectionCaches(clsConnection &cn);

private:
    friend class clsConnection;

    /// Raises on a closed connection. An event handler of a running
    /// operation that starts another one asks the running one to stop (and
    /// is refused in debug mode); `operation` names the new one in the trace.
    static void beginOperation(clsConnection &cn, const QString &operation);
    static void endTransaction(clsConnection &cn, bool commit, bool all);
    /// What the end of the outermost transaction releases and renews.
    static void afterTransaction(clsConnection &cn, bool committed);
    static std::shared_ptr<clsDataSource> loggedUsersSource(clsConnection &cn,
                                                            const std::shared_ptr<clsDatabase> &database,
                                                            const QString &where);
    static QString loggedUserCriterion(const clsConnection &cn, const clsTable &table, const QString &column,
                                       const QString &value);
    /// The criteria given, with the user's and the computer's names when
    /// not empty, joined by AND.
    static QString loggedUsersWhere(const clsConnection &cn, const clsTable &table, QStringList criteria,
                                    const QString &user, const QString &computer);
    static void forgetLoginRow(clsConnection &cn);
    static std::shared_ptr<clsDataSource> ownLockSource(const clsConnection &cn, const clsTable &table);
    static QString lockKey(clsConnection &cn, clsTable &table, const com::Variant &oid);
    static void customSend(clsConnection &cn, bool deleting, const ado::RecordsetPtr &rows,
                           const QString &indexFields, const QString &tableName, bool onlyCurrent);
    static QString lockMessage(const clsTable &table, const QString &title, const QString &user,
                               const QString &computer, const com::Date &date, bool english);
};
