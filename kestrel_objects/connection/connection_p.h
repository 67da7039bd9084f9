#pragma once

// Library-private: what the library's other folders may call on a connection
// beyond its public members. The forms library and the program include
// clsConnection.h, never this header.
//
// Every class of the library reaches another's internal members this one way,
// so a new class copies it: its public header lists what callers outside the
// library may call, names `friend class <class>Library;` and `friend class
// <class>Internal;` and keeps its state behind `class Impl;
// std::unique_ptr<Impl> d;`. `<class>Library`, declared in
// `<folder>/<folder>_p.h`, holds what the library's other folders call, as
// static functions that take the object first:
//
//     clsConnectionLibrary::ExecuteQueryDirectInternal(*cn, sql, true);
//
// `<class>Internal`, declared in `<folder>/<class>Internal_p.h` and derived
// from `<class>Library`, adds what only the folder's own files call; no other
// folder includes that header, so a member moves to `<folder>_p.h` when
// another folder needs it. The folder's files define these members next to
// the public ones they serve.

#include "connection/clsConnection.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class clsDefReference;

class clsConnectionLibrary {
public:
    clsConnectionLibrary() = delete;

    // ---- data-layer connections and state ------------------------------------

    /// The system connection with True, else the main one.
    static ado::ConnectionPtr GetADOConnectionInternal(const clsConnection &cn, bool system);
    /// True for a system table that is no cross-reference table.
    static bool UseSystemConnection(const clsConnection &cn, const clsTable &table);
    /// The system connection is a session of its own, outside the program's
    /// transactions, whose reads may see what other sessions wrote and have
    /// not committed yet (the DBMS has such reads): where a row in edit
    /// lets its number go with its write (TakeNumberLock).
    static bool ReadsUncommittedElsewhere(const clsConnection &cn);
    /// The database lifecycle marks checking, deleting and ready.
    static void SetState(clsConnection &cn, Kestrel_ConnectionState value);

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
    /// The deferred login: a connection with a user name writes its login
    /// row at its first query on an application table.
    static void LoginAtFirstQuery(clsConnection &cn, const std::shared_ptr<clsDatabase> &database,
                                  const QString &tableName);
    /// The first value of the first row a one-row statement with bound
    /// values finds, null when it finds none: the library's own look-up of a
    /// stored value, run as a query of `primaryTableName` (refused on a
    /// closed connection, after the deferred login) without a recordset of
    /// its own and without the query events, which tell of selections.
    static std::optional<com::Variant> FirstValueBound(clsConnection &cn, const QString &sql,
                                                       const std::vector<com::Variant> &values,
                                                       const std::shared_ptr<clsDatabase> &database,
                                                       const QString &primaryTableName, bool useSystemConnection);

    // ---- transactions -------------------------------------------------------------

    /// Counts one row written or deleted; returns the new count.
    static int32_t AddTransUpdate(clsConnection &cn);
    /// Whether nothing run on either data-layer connection since
    /// WriteGeneration() gave `generation` may have changed the rows of
    /// `table` (its columns and its ancestors'), in a transaction or not.
    static bool TablesUnchangedSince(const clsConnection &cn, uint64_t generation, const clsTable &table);
    /// The same for one physical table by its name, its ancestors left out.
    static bool TableUnchangedSince(const clsConnection &cn, uint64_t generation, const QString &name);
    /// Whether a read of the library's table `name` through the system
    /// connection would give now what it gave at `generation`: both
    /// data-layer connections in the one transaction that stood then, on
    /// an engine whose transaction reads one snapshot, and nothing run
    /// since that may have written that table.
    static bool RegistryUnchangedSince(const clsConnection &cn, uint64_t generation, const QString &name);
    /// Whether the writes noted for the table still stand: nothing but the
    /// noted writes has changed the table in the open provider transaction
    /// since the first of them. Asked just before a row write of the table,
    /// its answer goes to NoteWrittenRow once the write is done.
    static bool WrittenRowsStanding(const clsConnection &cn, const clsTable &table);
    /// Notes that the library's own statement has just written the row of
    /// the table with this key, inside the open provider transaction: added
    /// (`added`), or edited keeping its key; `standing` is what
    /// WrittenRowsStanding said before the statement. A write that may have
    /// given a row another key goes to ForgetWrittenRows instead.
    static void NoteWrittenRow(clsConnection &cn, const clsTable &table, const com::Variant &key, bool added,
                               bool standing);
    static void ForgetWrittenRows(clsConnection &cn, const clsTable &table);
    /// True when the table's row with this key was added by the library
    /// in the open provider transaction and nothing else may have changed
    /// the table since: the row is stored without asking the database (no
    /// other session can remove a row this transaction holds written).
    static bool RowWrittenHere(const clsConnection &cn, const clsTable &table, const com::Variant &key);
    /// True when, on an engine whose transaction reads one snapshot, the
    /// table has changed since WriteGeneration() gave `generation` only by
    /// the library's noted writes of other rows than the one with this key:
    /// that row is stored as a read made then found it.
    static bool RowUnwrittenSince(const clsConnection &cn, const clsTable &table, const com::Variant &key,
                                  uint64_t generation);
    /// True when a read made at `generation` (0: no read) still tells of the
    /// row with this key: the table unchanged since, or changed only as
    /// RowUnwrittenSince allows.
    static bool RowStandsSince(const clsConnection &cn, const clsTable &table, const com::Variant &key,
                               uint64_t generation);
    /// A key as the rows are numbered, a whole number; none for a key of
    /// any other kind.
    static std::optional<qint64> WholeKey(const com::Variant &key);
    /// Begins the transaction of an operation that is all or nothing (a row
    /// deleted with what depends on it, a selection deleted or copied): as
    /// BeginTrans, and forced where the connection keeps transactions off
    /// though its provider has them.
    static void BeginAllOrNothing(clsConnection &cn);
    /// Begins the provider transaction that makes a row write all or
    /// nothing (the row with its parent's columns, its elements and what its
    /// table's rules write with it), whatever UseTransaction says, holding
    /// the database's write lock at once. False, beginning nothing, where a
    /// transaction is open (the write joins it) or the provider has none.
    static bool BeginOwnWrite(clsConnection &cn);
    /// Ends it, committed or rolled back. A transaction of the program's
    /// begun inside it and still open keeps it open as its own. Raises the
    /// provider's failure, the write then rolled back.
    static void EndOwnWrite(clsConnection &cn, bool commit);
    /// Keeps what the open transaction reads next of the progressive numbers
    /// named `name` (table and column) of `schema` (empty: the connection's)
    /// from other workstations until it ends: the database's write lock, or
    /// the DBMS's named lock, waiting for the workstation that holds it.
    /// Held for a row in edit only (`NumberHold::NewRow`, or `SameRow` for a
    /// row that took it before), the named lock goes with
    /// LetGoNumberLockOfRow once every row that took it let it go, unless a
    /// taking outside a row holds it to the transaction's end. Raises when
    /// the wait runs out.
    enum class NumberHold { ToTransactionEnd, NewRow, SameRow };
    static void TakeNumberLock(clsConnection &cn, const QString &schema, const QString &name,
                               NumberHold hold = NumberHold::ToTransactionEnd);
    /// A row that took the named lock (NewRow) was written or cancelled.
    static void LetGoNumberLockOfRow(clsConnection &cn, const QString &schema, const QString &name);
    /// The DBMS's key of that named lock, an SQL expression; empty where
    /// the engine has none.
    static QString NumberLockKey(Kestrel_DatabaseType dbType, const QString &schema, const QString &name);

    // ---- locks ------------------------------------------------------------------------

    /// "I dati non risultano bloccati." or who holds the row.
    static QString GetLockInfoText(clsConnection &cn, std::shared_ptr<clsTable> &table, const com::Variant &oid);

    // ---- data changes -------------------------------------------------------------------

    /// Records that the table changed (application tables, with a login row).
    static void SetTableDataChanged(clsConnection &cn, clsTable &table);
    /// Compares the stored signatures of the table (and its parents) with
    /// those this connection saw last; True with the last change found.
    static bool CheckTableDataChanges(clsConnection &cn, clsTable &table, std::shared_ptr<clsDataSource> &changeUser,
                                      bool testOnly, bool withParents, double &changeSignature,
                                      com::Variant &changeDate);

    /// The two paths GetEmbeddedFilePathAbsolute gives for `first` and
    /// `second`, the base folder looked up once for both.
    static std::pair<QString, QString> EmbeddedFilePathsAbsolute(const clsConnection &cn, const QString &appName,
                                                                 const QString &first, const QString &second,
                                                                 const std::shared_ptr<clsDefColumn> &column);

    // ---- caches ----------------------------------------------------------------------------

    /// Expires once the connection has ended.
    static std::shared_ptr<const void> LifeToken(const clsConnection &cn);

    /// With a key and a data source: adds it to a slot of the name (client
    /// cursors only). With a key alone: removes the name's slots.
    static void CacheDataSource(clsConnection &cn, const QString &key, const std::shared_ptr<clsDataSource> &ds);
    /// Removes the data source from the first slot holding it; whether one did.
    static bool UncacheDataSource(clsConnection &cn, const std::shared_ptr<clsDataSource> &ds);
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
    /// The row's copy in the map was made, its references run, under the
    /// table's object, on a row the copy added (`added`) or found, holding
    /// the source row's signature or not before the copy wrote it
    /// (`signaturesEqual`): a copy under another object over the same
    /// physical table (the components over the articles) may lack
    /// references that object's copy runs.
    static void MultipleOperationCacheCopiedUnder(clsConnection &cn, clsTable &table, const com::Variant &sourceValue,
                                                  bool added, bool signaturesEqual);
    /// The object the row's copy was last made under, whether that copy
    /// added the row and whether the row it found held the source's
    /// signature: the physical table's name when it was its own object (or
    /// no copy is known).
    static QString MultipleOperationCacheObject(clsConnection &cn, clsTable &table, const com::Variant &sourceValue,
                                                bool &added, bool &signaturesEqual);
    /// Whether a copy of the open map already took the destination row
    /// `value` of the table while matching rows by their columns alone (a
    /// table without unique values of its own): rows alike in every column
    /// are as many rows as the source holds, each the copy of one. False
    /// without a map.
    static bool MultipleOperationCacheTaken(clsConnection &cn, clsTable &table, const com::Variant &value);
    static void MultipleOperationCacheTake(clsConnection &cn, clsTable &table, const com::Variant &value);
    /// Empty when nothing is stored or no cache is open.
    static com::Variant MultipleOperationCacheGet(clsConnection &cn, clsTable &table, const com::Variant &sourceValue,
                                                  const clsDefReference *reference);
    /// Whether, while the copy map is open, the rows of the table's physical
    /// table are only the copies made under the table (its object) since
    /// the table held no row: a selection copy claims so when it finds the
    /// table empty (`empty`, asked only when the map knows no claim yet; a
    /// null one makes none). The claim ends with a row copied under another
    /// object over the same physical table (`MultipleOperationCacheWritten`)
    /// and with any write into the table the map did not hear of as a copy
    /// (a data source's row, a direct statement, a copy's rules): each claim
    /// keeps the connection's write generation at which it last stood.
    /// False without a map. What other sessions write is not told.
    static bool MultipleOperationOnlyCopies(clsConnection &cn, const clsTable &table,
                                            const std::function<bool()> &empty);
    /// Just before a copy saves a row with its events off: ends the claims
    /// whose tables were written since they last stood, and gives the
    /// generation at which the others stand now (0 when none is held), for
    /// MultipleOperationCacheWritten once the row is saved.
    static uint64_t MultipleOperationCacheWriting(clsConnection &cn);
    /// A row was copied into the table: another object's claim on its
    /// physical table (or an ancestor's) ends. `standing`, when the copy
    /// saved the row right after MultipleOperationCacheWriting gave it,
    /// makes that save a copy the claims heard of.
    static void MultipleOperationCacheWritten(clsConnection &cn, const clsTable &table, uint64_t standing = 0);
    /// Runs a step that writes no row (the begin or commit of a
    /// transaction, which every table's mark follows), the claims standing
    /// before it standing after it.
    static void MultipleOperationUnwritten(clsConnection &cn, const std::function<void()> &step);
    /// Whatever happens to the table from now on is no copy the map knows.
    static void MultipleOperationCacheForget(clsConnection &cn, const clsTable &table);

    // The multi-user services, defined in multiuser/ with the members of
    // clsConnection they serve.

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
    friend class clsConnectionInternal;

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
    static QString lockMessage(const clsTable &table, const QString &title, const QString &user,
                               const QString &computer, const com::Date &date, bool english);
};

// A progress object lent to a connection as its default for as long as a
// long operation runs.

class itfProgress;

namespace kestrel {

/// Makes a progress object the connection's default while it lives, unless
/// the connection has one of its own; the default goes back to none at its
/// end or at giveBack(). Lending none changes nothing lasting. A connection
/// owned by shares is kept alive until the loan ends, so that a program
/// dropping its last share from inside a progress callback cannot leave the
/// giving back on a destroyed connection. The default is none again even
/// when the custom provider, told of it, fails; at the loan's end that
/// failure is dropped (it would otherwise end the process), giveBack()
/// raises it.
class DefaultProgressLoan final {
public:
    DefaultProgressLoan() = default;
    DefaultProgressLoan(clsConnection &cn, const std::shared_ptr<itfProgress> &progress) { lend(cn, progress); }
    ~DefaultProgressLoan();
    DefaultProgressLoan(const DefaultProgressLoan &) = delete;
    DefaultProgressLoan &operator=(const DefaultProgressLoan &) = delete;

    /// Lends `progress` (when there is one) when nothing is lent yet and the
    /// connection has no default. A provider failing when told of it fails the lending, and
    /// the default is none again.
    void lend(clsConnection &cn, const std::shared_ptr<itfProgress> &progress);
    /// Gives the connection's default back (to none) when this lent it.
    void giveBack();

private:
    clsConnection *m_cn = nullptr;
    std::shared_ptr<clsConnection> m_keep;
};

} // namespace kestrel
