#pragma once

// Catalog objects for data definition: tables, columns, indexes and keys of
// a connection, read from its schema rowsets and changed through DDL.
//
//     auto cat = ado::Catalog::create();
//     cat->setActiveConnection(cn);
//     auto t = ado::Table::create();
//     t->setName("Clienti");
//     t->Columns()->Append("OID", ado::adInteger);
//     t->Columns()->Item("OID")->Properties()->Item("Autoincrement")->setValue(true);
//     t->Columns()->Append("Nome", ado::adVarWChar, 50);
//     cat->Tables()->Append(t);                       // CREATE TABLE
//     cat->Tables()->Item("Clienti")->Columns()->Item("Nome")->setDefinedSize(80);
//
// On SQLite, what ALTER TABLE cannot do (changing a column, adding keys,
// dropping a column that an index uses) is done by rebuilding the table
// inside a transaction, rows kept. Text columns compare without regard to
// case (COLLATE NOCASE).

#include "Recordset.h"

namespace ado {

class Catalog;
class Column;
class Columns;
class Index;
class Indexes;
class Key;
class Keys;
class Table;
class Tables;
using CatalogPtr = std::shared_ptr<Catalog>;
using ColumnPtr = std::shared_ptr<Column>;
using ColumnsPtr = std::shared_ptr<Columns>;
using IndexPtr = std::shared_ptr<Index>;
using IndexesPtr = std::shared_ptr<Indexes>;
using KeyPtr = std::shared_ptr<Key>;
using KeysPtr = std::shared_ptr<Keys>;
using TablePtr = std::shared_ptr<Table>;
using TablesPtr = std::shared_ptr<Tables>;

namespace detail {
class Access;
class CatalogContext;
class CatalogCore;
struct ColumnSpec;
struct TableSpec;
}

class Column final : public com::IDispatchable {
public:
    Column();
    ~Column() override;
    static ColumnPtr create();

    QString Name() const;
    /// On a column of a table in the database: renames it.
    void setName(const QString &v);
    int Type() const;
    void setType(int v);
    int DefinedSize() const;
    void setDefinedSize(int v);
    int Precision() const;
    void setPrecision(int v);
    int NumericScale() const;
    void setNumericScale(int v);
    /// adColNullable (2), adColFixed (1).
    int Attributes() const;
    void setAttributes(int v);
    int SortOrder() const;
    void setSortOrder(int v);
    QString RelatedColumn() const;
    void setRelatedColumn(const QString &v);
    CatalogPtr ParentCatalog() const;
    void setParentCatalog(const CatalogPtr &v);
    /// "Autoincrement", "Seed", "Increment", "Nullable", "Default", "Description", "Fixed Length".
    const PropertiesPtr &Properties() const;

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    friend class detail::Access;
    detail::ColumnSpec &spec() const;
    /// The table the column belongs to (null for an index's or key's column).
    void bind(const std::shared_ptr<Table> &table);
    void changed(const detail::ColumnSpec &before);
    bool inDatabase() const;
    void makeProperties();
    std::unique_ptr<detail::ColumnSpec> d;
    std::weak_ptr<Table> m_table;
    // Changes go to the database through these even when the table object
    // is gone: the original's columns kept their table alive.
    std::shared_ptr<detail::CatalogContext> m_context;
    QString m_tableName;
    std::weak_ptr<Catalog> m_catalog;
    QString m_related;
    int m_sortOrder = adSortAscending;
    PropertiesPtr m_props;
};

class Columns final : public com::IDispatchable {
public:
    int Count() const { return int(m_items.size()); }
    /// By ordinal from 0 or by name (case-insensitive); missing raises 3265.
    ColumnPtr Item(const com::Variant &index) const;
    ColumnPtr find(const QString &name) const;
    /// A Column, or a name with a type and size. On a table in the
    /// database the column is added at once.
    void Append(const com::Variant &item, int type = adVarWChar, int definedSize = 0);
    void Delete(const com::Variant &index);
    void Refresh();

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

private:
    friend class detail::Access;
    std::vector<ColumnPtr> m_items;
    /// Owner: a table, or an index or key (whose columns are only names).
    std::weak_ptr<Table> table;
    bool ofTable = false;
};

class Index final : public com::IDispatchable {
public:
    Index();
    static IndexPtr create();
    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    bool Unique() const { return m_unique; }
    void setUnique(bool v) { m_unique = v; }
    bool PrimaryKey() const { return m_primary; }
    void setPrimaryKey(bool v) { m_primary = v; }
    bool Clustered() const { return m_clustered; }
    void setClustered(bool v) { m_clustered = v; }
    /// AllowNullsEnum.
    int IndexNulls() const { return m_nulls; }
    void setIndexNulls(int v) { m_nulls = v; }
    const ColumnsPtr &Columns() const { return m_columns; }
    const PropertiesPtr &Properties() const { return m_props; }

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    QString m_name;
    bool m_unique = false;
    bool m_primary = false;
    bool m_clustered = false;
    int m_nulls = adIndexNullsDisallow;
    ColumnsPtr m_columns;
    PropertiesPtr m_props;
};

class Indexes final : public com::IDispatchable {
public:
    int Count() const { return int(m_items.size()); }
    IndexPtr Item(const com::Variant &index) const;
    /// An Index, or a name with a column name or an array of them.
    void Append(const com::Variant &item, const com::Variant &columns = com::Variant::missing());
    void Delete(const com::Variant &index);
    void Refresh();

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

private:
    friend class detail::Access;
    std::vector<IndexPtr> m_items;
    std::weak_ptr<Table> table;
};

class Key final : public com::IDispatchable {
public:
    Key();
    static KeyPtr create();
    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    /// KeyTypeEnum: adKeyPrimary, adKeyForeign, adKeyUnique.
    int Type() const { return m_type; }
    void setType(int v) { m_type = v; }
    QString RelatedTable() const { return m_related; }
    void setRelatedTable(const QString &v) { m_related = v; }
    int DeleteRule() const { return m_deleteRule; }
    void setDeleteRule(int v) { m_deleteRule = v; }
    int UpdateRule() const { return m_updateRule; }
    void setUpdateRule(int v) { m_updateRule = v; }
    const ColumnsPtr &Columns() const { return m_columns; }

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    QString m_name;
    int m_type = adKeyPrimary;
    QString m_related;
    int m_deleteRule = adRINone;
    int m_updateRule = adRINone;
    ColumnsPtr m_columns;
};

class Keys final : public com::IDispatchable {
public:
    int Count() const { return int(m_items.size()); }
    KeyPtr Item(const com::Variant &index) const;
    /// A Key, or a name, type, column, related table and related column.
    void Append(const com::Variant &item, int type = adKeyPrimary, const com::Variant &column = com::Variant::missing(),
                const QString &relatedTable = QString(), const QString &relatedColumn = QString());
    void Delete(const com::Variant &index);
    void Refresh();

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

private:
    friend class detail::Access;
    std::vector<KeyPtr> m_items;
    std::weak_ptr<Table> table;
};

class Table final : public com::IDispatchable {
public:
    Table();
    ~Table() override;
    static TablePtr create();

    QString Name() const { return m_name; }
    /// On a table in the database: renames it.
    void setName(const QString &v);
    /// "TABLE", "VIEW" or "SYSTEM TABLE".
    QString Type() const { return m_type; }
    const ColumnsPtr &Columns() const;
    const IndexesPtr &Indexes() const;
    const KeysPtr &Keys() const;
    CatalogPtr ParentCatalog() const { return m_catalog.lock(); }
    void setParentCatalog(const CatalogPtr &v) { m_catalog = v; }

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    friend class detail::Access;
    bool attached() const { return m_attached; }
    void attach(const CatalogPtr &catalog, const QString &type);
    /// Reads columns, indexes and keys again from the database.
    void reload() const;
    /// Sets columns, indexes and keys to what the database holds.
    void fill(const detail::TableSpec &spec) const;
    detail::CatalogContext &context() const;
    const std::shared_ptr<detail::CatalogContext> &contextPtr() const { return m_context; }

    QString m_name;
    QString m_type = QStringLiteral("TABLE");
    bool m_attached = false;
    mutable bool m_loaded = false;
    std::weak_ptr<Catalog> m_catalog;
    std::shared_ptr<detail::CatalogContext> m_context;
    ColumnsPtr m_columns;
    IndexesPtr m_indexes;
    KeysPtr m_keys;
};

class Tables final : public com::IDispatchable {
public:
    int Count() const;
    /// By ordinal from 0 or by name (case-insensitive); missing raises 3265.
    TablePtr Item(const com::Variant &index) const;
    TablePtr find(const QString &name) const;
    /// A new Table, or a table name: CREATE TABLE with its columns, keys and indexes.
    void Append(const com::Variant &item);
    /// DROP TABLE.
    void Delete(const com::Variant &index);
    void Refresh();

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

private:
    friend class detail::Access;
    std::weak_ptr<Catalog> catalog;
};

class Catalog final : public com::IDispatchable {
public:
    Catalog();
    ~Catalog() override;
    static CatalogPtr create();

    ConnectionPtr ActiveConnection() const;
    /// A Connection, a connection string, or Nothing.
    void setActiveConnection(const com::Variant &v);
    const TablesPtr &Tables() const;
    /// Makes a new empty database (Provider=SQLite: the file) and binds the
    /// catalog to it; returns the connection. A file that exists is refused.
    ConnectionPtr Create(const QString &connectionString);

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    friend class detail::Access;
    std::unique_ptr<detail::CatalogCore> d;
};

} // namespace ado
