#pragma once

// Private to the files of connection/: the members of clsConnection that only
// they call. What the library's other folders call is in connection/connection_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "connection/clsConnection.h"
#include "connection/connection_p.h"

#include <QStringList>

class clsDefReference;

class clsConnectionInternal final : public clsConnectionLibrary {
public:
    clsConnectionInternal() = delete;

    // ---- data-layer connections and state ------------------------------------

    /// The user is removed rather than marked logged out at logout.
    static bool TemporaryUser(const clsConnection &cn);
    /// Builds the credential entries a DBMS kind needs into a connection
    /// string; returns the workgroup file of a secured Jet database.
    static QString AddSecurityToConnectionString(Kestrel_DatabaseType dbType, QString &connectionString,
                                                 const QString &password, const QString &userID);

    // ---- transactions -------------------------------------------------------------

    static void NewTransID(clsConnection &cn);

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

    /// After the outermost commit or rollback: frees the locks taken since
    /// the transaction began.
    static void ReleaseTransactionLocks(clsConnection &cn, bool recordDataChanges);
    /// Lets the Jet engine release its read locks; nothing without one.
    static void JetEngineIdle(clsConnection &cn);

    // ---- data changes -------------------------------------------------------------------

    /// Writes the table's change row (signature 0: the current one); inside
    /// a database transaction the change is only remembered.
    static void RecordTableDataChange(clsConnection &cn, const com::Variant &tableOID, double signature);
    /// The data source over vy_DataChanges, opened once.
    static std::shared_ptr<clsDataSource> GetDataChangesDS(clsConnection &cn);
    /// After a rollback: the tables locked in the transaction will be seen
    /// as changed at their next check.
    static void ResetTransactionDataChanges(clsConnection &cn, clsDataSource &lockRows);

    // ---- caches ----------------------------------------------------------------------------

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
    /// New table-OID cache, multiple-operation cache stopped, data-changes
    /// source forgotten.
    static void ResetConnectionCaches(clsConnection &cn);

private:
    friend class clsConnection;
    friend class clsConnectionLibrary;

    /// Raises on a closed connection. An event handler of a running
    /// operation that starts another one asks the running one to stop (and
    /// is refused in debug mode); `operation` names the new one in the trace.
    static void beginOperation(clsConnection &cn, const QString &operation);
    static void endTransaction(clsConnection &cn, bool commit, bool all);
    /// What the end of the outermost transaction releases and renews.
    static void afterTransaction(clsConnection &cn, bool committed);
    /// Lets other workstations take the numbers the ended transaction held.
    static void releaseNumberLocks(clsConnection &cn);
    /// The provider's end of the outermost level: the provider's own
    /// transaction, or the savepoint it is inside a row write.
    static void endProviderTransaction(clsConnection &cn, bool commit);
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
