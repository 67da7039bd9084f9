#pragma once

// What the physical database already holds: tables, columns, indexes and
// foreign keys, found through the catalog objects (which also rename tables
// and columns and drop tables) or through the connection's schema rowsets
// restricted to a user schema. Names compare without regard to case.

#include "com/Variant.h"

#include <QString>

#include <concepts>
#include <functional>
#include <memory>

namespace ado {
class Catalog;
class Field;
class Recordset;
class Table;
using CatalogPtr = std::shared_ptr<Catalog>;
using FieldPtr = std::shared_ptr<Field>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using TablePtr = std::shared_ptr<Table>;
}
class clsConnection;

namespace modGlobal {

/// The catalog a catalog lookup works on: a catalog given by the caller, or a
/// new one bound to a connection's system connection for one call.
class CatalogSource {
public:
    CatalogSource(const ado::CatalogPtr &catalog) : m_catalog(catalog) {}
    CatalogSource(const clsConnection &connection) : m_connection(&connection) {}
    ado::CatalogPtr catalog() const;

private:
    ado::CatalogPtr m_catalog;
    const clsConnection *m_connection = nullptr;
};

/// The catalog's first table of that name; null when there is none.
ado::TablePtr GetCatalogTable(const CatalogSource &catalog, const QString &tableName);
/// Renames the table, and each of its cross-reference tables ("vy_xr_" + the
/// table's name + a reference part, whose container key points at it) to the
/// cross-reference name of the new name.
void RenameCatalogTable(const CatalogSource &catalog, const QString &oldName, const QString &newName);
/// Renames the column in the first table of that name; a missing column is no error.
void RenameCatalogColumn(const CatalogSource &catalog, const QString &tableName, const QString &columnName,
                         const QString &newName);
/// Drops the table through the catalog; a missing table is no error.
void DropCatalogTable(const clsConnection &connection, const QString &tableName);
bool ExistCatalogColumn(const ado::TablePtr &table, const QString &columnName);
/// The first index named `indexName` or `alternativeIndexName`, with its
/// name and whether it is primary or unique. The table must exist.
bool ExistCatalogIndex(const CatalogSource &catalog, const QString &tableName, const QString &indexName,
                       const QString &alternativeIndexName, QString &foundName, bool &uniqueOrPrimary);
/// The first foreign key of the table that is the relation (by its physical
/// name) or, with a column given, that links that column to the related
/// table and column when they are given. The table must exist.
bool ExistCatalogRelation(const CatalogSource &catalog, const QString &relationName, const QString &tableName,
                          const QString &columnName, const QString &relatedTableName,
                          const QString &relatedColumnName, QString &foundName);

/// The catalogue holds the table, read from the one row of the tables
/// rowset restricted to its name (engines that match it without regard to case).
bool ExistTableRow(const clsConnection &connection, const QString &tableName);
/// A table of the user schema (the connection's when empty); a synonym sets
/// `synonym`, which is otherwise left alone.
bool ExistSchemaTable(const clsConnection &connection, const QString &tableName, bool &synonym,
                      const QString &userSchema = {});
bool ExistSchemaColumn(const clsConnection &connection, const QString &tableName, const QString &columnName,
                       const QString &userSchema = {});
bool ExistSchemaIndex(const clsConnection &connection, const QString &tableName, const QString &indexName,
                      const QString &alternativeIndexName, QString &foundName, const QString &userSchema = {});
/// As ExistCatalogRelation, but a related column name opens the column tests.
bool ExistSchemaRelation(const clsConnection &connection, const QString &relationName, const QString &tableName,
                         const QString &columnName, const QString &relatedTableName,
                         const QString &relatedColumnName, QString &foundName, const QString &userSchema = {});

/// The recordset's field of that name; False, with no error, when it has none.
bool ExistRecordsetField(const ado::RecordsetPtr &recordset, const QString &fieldName, ado::FieldPtr &field);

/// A defined index as the index-name lookups read it: its number of entries,
/// whether a physical column name stands for one of them, and its table's
/// physical name.
template <class Index>
concept DefinedIndex = requires(const Index &index, const QString &name) {
    { index.ColCount() } -> std::convertible_to<int>;
    { index.ExistCol(name) } -> std::convertible_to<bool>;
    { index.Indexes()->Table()->Name() } -> std::convertible_to<QString>;
};

namespace detail {
QString catalogIndexName(const CatalogSource &catalog, const QString &tableName, int colCount,
                         const std::function<bool(const QString &)> &existCol);
QString schemaIndexName(const clsConnection &connection, const QString &tableName, int colCount,
                        const std::function<bool(const QString &)> &existCol, const QString &userSchema);
} // namespace detail

/// The physical index of the table that covers the defined index's columns
/// in any order (further columns allowed); empty when none does.
template <DefinedIndex Index>
QString GetCatalogIndexName(const CatalogSource &catalog, const Index &index)
{
    return detail::catalogIndexName(catalog, index.Indexes()->Table()->Name(), int(index.ColCount()),
                                    [&index](const QString &name) { return bool(index.ExistCol(name)); });
}
/// The same from the indexes rowset, where an index's rows come together.
template <DefinedIndex Index>
QString GetSchemaIndexName(const clsConnection &connection, const Index &index, const QString &userSchema = {})
{
    return detail::schemaIndexName(connection, index.Indexes()->Table()->Name(), int(index.ColCount()),
                                   [&index](const QString &name) { return bool(index.ExistCol(name)); }, userSchema);
}

} // namespace modGlobal
