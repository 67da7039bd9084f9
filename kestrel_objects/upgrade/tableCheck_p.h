#pragma once

// Private to kestrel_objects/upgrade: the context of one structure check of a
// table and the phases that share it (columns, indexes and keys, data).

#include "util/KestrelTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ado {
class Catalog;
class Table;
using CatalogPtr = std::shared_ptr<Catalog>;
using TablePtr = std::shared_ptr<Table>;
}
class clsConnection;
class clsDatabase;
class clsDefColumn;
class clsTable;

namespace kestrel::tablecheck {

/// The keys of one table still waiting for a table the database's check
/// makes later, shared with them.
struct KeysWaiting {
    int count = 0;
    /// A new table's default rows, written once the last key's table is
    /// there, just before that key: a check stopped earlier leaves the table
    /// empty at Version 0, which the next start fills once.
    std::function<void()> beforeLastKey{};
};

// Every member after the two references has an initialiser of its own, so
// that `Context c{table, connection}` leaves none out.
struct Context {
    clsTable &table;
    clsConnection &connection;
    /// The dialect the statements are written in.
    Kestrel_DatabaseType kind = krxtUnknown;
    /// The structure is read through the schema rowsets and changed by SQL
    /// statements only; otherwise through a catalog on the system connection.
    bool directSql = false;
    /// The table's own schema where the DBMS has schemas; empty otherwise.
    QString tableSchema{};
    ado::CatalogPtr catalog{};
    /// Catalog mode: the physical table, or a new one not yet appended.
    ado::TablePtr physical{};
    bool isNew = false;
    bool isSynonym = false;
    bool complete = false;
    double oldVersion = 0;
    /// Direct SQL mode: the definitions of the columns to create or add.
    QStringList columnDefinitions{};
    /// Direct SQL mode, new table: the index statements to run after CREATE TABLE.
    QStringList indexStatements{};
    QStringList addedColumns{};
    /// Positions of the relations over columns this pass added to a table
    /// that already held rows: their keys wait for the columns' values.
    QList<int> deferredRelations{};
    /// Positions of the relations whose keys a new table was made with.
    QList<int> keysWithTable{};
    /// Long columns met so far, where the DBMS keeps one per table.
    int longColumns = 0;
    /// The table's keys still waiting; none waited when null. While one
    /// waits the registry keeps the table's old Version, so a check stopped
    /// before the key is made leaves the table to be checked again.
    std::shared_ptr<KeysWaiting> keysWaiting{};

    // The caller's switches.
    bool setDefaultData = true;
    bool completeCheck = false;
    bool ignoreStructValidation = false;
    bool excludeIndexesValidation = false;
    bool deleteInvalidRecords = false;

    /// The table's name qualified with the connection's user schema.
    QString qualifiedName() const;
    /// The Version the registry row is written with now: the table's own,
    /// or the old one while a key of the table waits.
    double registryVersion() const;
    /// The database's texts are Italian.
    bool italian() const;
    /// Asks the database with cancel preset; True when confirmed.
    bool ask(int type, const QString &message, bool withoutException) const;
};

/// The table's own schema on a DBMS that has schemas; empty elsewhere.
QString tableSchemaFor(const clsTable &table, Kestrel_DatabaseType kind);
/// The structure is read and changed by SQL statements (a user schema on
/// the connection or the table, or the connection's choice).
bool useDirectSql(const clsTable &table, const clsConnection &connection);

/// The table keeps a row of the library's registry.
bool hasRegistryRow(const clsTable &table);

/// The column is the table's key made by the DBMS.
bool isAutoincrement(const Context &c, const clsDefColumn &column);

// Columns (clsTable_checkColumns.cpp).
void firstColumnPass(Context &c);
void createOrAddColumns(Context &c);
void autoincrementPass(Context &c);
void removeUnmanagedColumns(Context &c);
void initialiseAddedColumns(Context &c);
void removeInvalidRows(Context &c);

// Indexes, keys and relations (clsTable_checkIndexes.cpp).
void removeUnmanagedIndexes(Context &c);
void newTableIndexes(Context &c);
void runIndexStatements(Context &c);
void primaryKeys(Context &c);
/// Catalog mode, a new table of a new archive made with the keys between
/// tables off, on a DBMS that takes a key only by rebuilding the table: the
/// keys the relations phase would add go into the table's definition, so
/// that it is made once with them.
void keysWithNewTable(Context &c);
void relations(Context &c);
void deferredRelations(Context &c);
void validateIndexes(Context &c);

} // namespace kestrel::tablecheck
