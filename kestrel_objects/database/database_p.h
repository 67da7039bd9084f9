#pragma once

// Library-private: what the library's other folders may call on a database and
// its table collection beyond their public members (the pattern is described in
// connection/connection_p.h). The folder's own files reach the rest through
// clsDatabaseInternal_p.h and clsTablesInternal_p.h, which no other folder
// includes.

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ado {
class Recordset;
}

class clsDatabaseLibrary {
public:
    clsDatabaseLibrary() = delete;

    static void SetVersion(clsDatabase &db, double value);
    /// Writes "DBStructVersion" (the library's 3.1) and logs it.
    static void DB_SetStructVersion(clsDatabase &db, clsConnection &connection);
    /// Writes the tables-structure record: the stored list of table names,
    /// new tables appended, with the current version of each.
    static void DB_SetTablesStructID(clsDatabase &db, clsConnection &connection);
    /// The next number of the database's counters; past 32767 the overflow error.
    static int16_t NextReferenceProgressiveID(clsDatabase &db);
    static int16_t NextTableProgressiveID(clsDatabase &db);
    /// The connection of the SELECT being composed; null otherwise.
    static std::shared_ptr<clsConnection> QueryConnection(const clsDatabase &db);
    static void setQueryConnection(clsDatabase &db, const std::shared_ptr<clsConnection> &value);
    /// Whether the check on `connection` is making a new archive in one
    /// transaction with the keys between tables off, checked before commit.
    static bool KeysOffBatch(const clsDatabase &db, const clsConnection &connection);
    /// Under KeysOffBatch, when the registries of references and of
    /// inheritances were missing too as the check began: every row of them
    /// is written by this check.
    static bool NewRegistries(const clsDatabase &db, const clsConnection &connection);
    /// Under NewRegistries: the one recordset of the reference registry that
    /// the rows of the references of every table whose registry row the
    /// check inserted are added through, opened by `open` when first asked
    /// for and closed as the batch ends; null outside a batch.
    static std::shared_ptr<ado::Recordset> BatchReferenceRows(clsDatabase &db, const clsConnection &connection,
                                                              const std::function<std::shared_ptr<ado::Recordset>()> &open);
    /// The same for the inheritance rows of those tables.
    static std::shared_ptr<ado::Recordset> BatchInheritanceRows(clsDatabase &db, const clsConnection &connection,
                                                                const std::function<std::shared_ptr<ado::Recordset>()> &open);
    /// Under KeysOffBatch, where the DBMS numbers the rows: the recordset of
    /// the registry that the check's last inserted row was added through,
    /// for a row of `name` to be added through as well. The registry is
    /// made by the check, its rows written by name by the check alone. Null
    /// (the row read by its name) outside a batch, when a row of a name
    /// alike was added through it, or after a rename.
    static std::shared_ptr<ado::Recordset> BatchRegistryRows(const clsDatabase &db, const clsConnection &connection,
                                                             const QString &name);
    /// Under KeysOffBatch: the row of `name` was just inserted through
    /// `rows`, which the batch keeps (closing any other) for the next ones.
    static void NoteBatchRegistryRow(clsDatabase &db, const clsConnection &connection,
                                     const std::shared_ptr<ado::Recordset> &rows, const QString &name);
    /// A registry row changed its name: the batch's rows are read by name.
    static void ForgetBatchRegistryRows(clsDatabase &db);
    /// The batch's recordsets of the registries are closed.
    static void CloseBatchRows(clsDatabase &db);
    /// Whether the check on `connection` lets a key wait for the table it
    /// refers to when that is not made yet.
    static bool KeysMayWait(const clsDatabase &db, const clsConnection &connection);
    /// Under KeysMayWait: `make`, a key of `table` to `related`, runs right
    /// after the check of the table of `related`'s schema and physical name,
    /// else at the end of the check, before its marks are written (where a
    /// table still missing fails the check). It answers False when rows of
    /// `table` link nowhere: the check then fails naming `table`.
    static void KeyWaits(clsDatabase &db, const clsTable &related, const clsTable &table, std::function<bool()> make);
    /// Under KeysMayWait: the key of the registry row the check wrote for
    /// `table`, null when it wrote none. Each reference of a table asks the
    /// key of the table it refers to, checked earlier in the same check.
    static const com::Variant *CheckedRegistryKey(const clsDatabase &db, const clsConnection &connection,
                                                  const clsTable &table);
    /// Under KeysMayWait, the key of the registry row just written for `table`.
    static void NoteRegistryKey(clsDatabase &db, const clsConnection &connection, const clsTable &table,
                                const com::Variant &key);
    /// The registry row of `table` is gone.
    static void ForgetRegistryKey(clsDatabase &db, const clsTable &table);
    /// Under KeysMayWait, after the check wrote `table`'s registry row:
    /// `sole` when the row is the only one of the table's name (its read by
    /// name found none and it was inserted, or SoleRegistryKey answered
    /// before this write of it).
    static void NoteRegistryWrite(clsDatabase &db, const clsConnection &connection, const clsTable &table,
                                  const com::Variant &key, bool sole);
    /// Under KeysMayWait: the key of the registry row the check inserted
    /// for `table` while it is the only row of the table's name, the
    /// registry written since by the check's own writes of that row alone,
    /// in the transaction of the insert; null otherwise.
    static const com::Variant *SoleRegistryKey(const clsDatabase &db, const clsConnection &connection,
                                               const clsTable &table);
    /// Somebody hears OnBuildSQLCommand.
    static bool HasBuildSQLListeners(const clsDatabase &db);
    /// Raises OnBuildSQLCommand to the listeners; a failure of a library
    /// operation a handler called is raised again, marked with the event.
    static void RaiseOnBuildSQLCommand(clsDatabase &db, std::shared_ptr<clsTable> &p_objTable,
                                       Kestrel_DatabaseType p_DBType, int16_t p_nBuildPhase, QString &p_strSelFields,
                                       QString &p_strSelWhere, QString &p_strSelFrom, QString &p_strSelOrderBy,
                                       QString &p_strSelGroupBy, QString &p_strSelHaving, QString &p_strSQLSuffix,
                                       com::Variant &p_vntDefault,
                                       const std::shared_ptr<clsConnection> &p_objConnection,
                                       bool &p_blnDefaultChanged);

    /// The database's notification object; none without a database.
    static std::shared_ptr<itfNotifyEvent> ProgramOf(const std::shared_ptr<clsDatabase> &db)
    {
        return db ? db->EventNotificationObject() : nullptr;
    }
};

class clsTablesLibrary {
public:
    clsTablesLibrary() = delete;

    /// The tables in definition order, for walking (the collection may grow
    /// while it is walked: walk by position).
    static const std::vector<std::shared_ptr<clsTable>> &GetCollection(const clsTables &tables);
    /// Adds a built table under its object name (replacing one of that name),
    /// before or after a table (a key or a position) or at the end; with
    /// `completeNow` its references and indexes are completed. A failure is
    /// raised again with "[object name], " before its description.
    static void AddTable(clsTables &tables, const std::shared_ptr<clsTable> &table, const com::Variant &before,
                         const com::Variant &after, bool completeNow);
    /// At the end.
    static void AddTable(clsTables &tables, const std::shared_ptr<clsTable> &table, bool completeNow)
    {
        AddTable(tables, table, com::Variant::missing(), com::Variant::missing(), completeNow);
    }
    /// Adds the table of a registry entry (object name, then ":" and the
    /// physical name when they differ) or, in native mode, of a physical
    /// name, rebuilt from the database, unless a table of that object name
    /// is held already. Below structure version 3 a multiple reference whose
    /// cross-reference table is missing takes the older uncompressed name.
    static void LoadTableFromDB(clsTables &tables, clsConnection &connection, const QString &entry,
                                bool nativeStructure, const com::Variant &before = com::Variant::missing(),
                                const com::Variant &after = com::Variant::missing());
    /// The registry name of the table of that registry OID; a missing row
    /// raises krxrMissingTableMainProperties.
    static QString DB_GetTableNameFromOID(const clsTables &tables, clsConnection &connection, const com::Variant &oid);
};

// The table classes of the library's system tables, in the order the
// database registers them (multiuser/systemTables*.cpp).

class clsDefTableIdentity;
class itfDefTable;

namespace kestrel::database {

/// The structure version of the library's system tables.
constexpr double kSystemTablesVersion = 3.1;

/// A system table's identity: its physical name (none for an empty one),
/// version 3.1 and the level needed to add and edit its rows.
void setSystemIdentity(clsDefTableIdentity &identity, const QString &name, Kestrel_UserAccessLevel level);

/// New instances of every system table class, in registration order:
/// vy_Parameters, vy_MainProperties, vy_LoggedUsers, vy_LockedRows,
/// vy_LockedCustomRows, vy_DataChanges, vy_References, vy_Inheritances.
std::vector<std::shared_ptr<itfDefTable>> librarySystemTables();
/// The multi-user services' four: logged users, locked rows, locked custom
/// rows, data changes.
std::vector<std::shared_ptr<itfDefTable>> multiUserSystemTables();

} // namespace kestrel::database

// The rules shared by every holder of the database-wide fill values (the
// declaration list, the table collection, a table and its identity).

namespace kestrel {

/// Raises krxrInvalidArgument for `source` when `filler` has more than one
/// character; the caller then keeps its old value.
inline void checkTextFillerChar(const ErrorSource &source, const QString &filler)
{
    if (filler.size() > 1) {
        modGlobal::RaiseLibraryError(source, krxrInvalidArgument,
                                     QStringLiteral("Il carattere predefinito di riempimento dei campi testo non è "
                                                    "valido (max 1 car.)"));
    }
}

/// The value an initial-value setting stores: Empty for a missing, Null or
/// Empty value, the value itself otherwise.
inline com::Variant storedInitialValue(const com::Variant &value)
{
    return modOSWinUtil::IsNullOrEmpty(value) ? com::Variant() : value;
}

} // namespace kestrel
