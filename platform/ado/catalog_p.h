#pragma once

// Private to platform/ado: what the catalog objects describe, and the DDL
// of each engine that changes it.

#include "Catalog.h"

#include "engine/Engine.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace ado::detail {

class ConnectionCore;

struct ColumnSpec {
    QString name;
    int type = adVarWChar;
    int64_t definedSize = 0;
    uint8_t precision = 0;
    uint8_t scale = 0;
    bool nullable = false;
    bool fixedLength = false;
    bool autoIncrement = false;
    int64_t seed = 1;
    int64_t increment = 1;
    std::optional<QString> defaultExpr;   // as SQL text
};

struct IndexSpec {
    QString name;
    QStringList columns;
    std::vector<bool> descending;
    bool primary = false;
    bool unique = false;
    int nulls = adIndexNullsDisallow;
};

struct KeySpec {
    QString name;
    int type = adKeyPrimary;
    QStringList columns;
    QString relatedTable;
    QStringList relatedColumns;
    int deleteRule = adRINone;
    int updateRule = adRINone;
};

struct TableSpec {
    QString name;
    QString type = QStringLiteral("TABLE");
    std::vector<ColumnSpec> columns;
    std::vector<IndexSpec> indexes;
    std::vector<KeySpec> keys;
};

/// The data definition of one engine. The reading side is common: the
/// schema rowsets and a query's column descriptions.
class CatalogDialect {
public:
    virtual ~CatalogDialect() = default;

    TableSpec load(engine::Connection &e, const QString &table);

    /// Makes the table; answers what `load` would read of it now when the
    /// dialect knows that for certain from what it applied, else nothing
    /// (the caller reads it back).
    virtual std::optional<TableSpec> createTable(engine::Connection &e, const TableSpec &t) = 0;
    virtual void dropTable(engine::Connection &e, const QString &table) = 0;
    virtual void renameTable(engine::Connection &e, const QString &from, const QString &to) = 0;
    virtual void addColumn(engine::Connection &e, const QString &table, const ColumnSpec &c) = 0;
    virtual void dropColumn(engine::Connection &e, const QString &table, const QString &column) = 0;
    virtual void renameColumn(engine::Connection &e, const QString &table, const QString &from, const QString &to) = 0;
    /// Type, size, nullability, default or autoincrement of a column.
    virtual void alterColumn(engine::Connection &e, const QString &table, const ColumnSpec &c) = 0;
    virtual void createIndex(engine::Connection &e, const QString &table, const IndexSpec &i) = 0;
    virtual void dropIndex(engine::Connection &e, const QString &table, const IndexSpec &i) = 0;
    virtual void createKey(engine::Connection &e, const QString &table, const KeySpec &k) = 0;
    virtual void dropKey(engine::Connection &e, const QString &table, const KeySpec &k) = 0;
    /// The next value of an autoincrement column, and setting it.
    virtual int64_t seed(engine::Connection &e, const QString &table, const QString &column) = 0;
    virtual void setSeed(engine::Connection &e, const QString &table, const QString &column, int64_t seed) = 0;
    /// Whether, while this connection keeps a transaction open, the tables
    /// it sees change only by its own statements (the engine locks the
    /// schema, or reads it as the transaction began, for everyone else).
    virtual bool schemaHeldByTransaction() const = 0;
};

std::unique_ptr<CatalogDialect> sqliteCatalogDialect();
std::unique_ptr<CatalogDialect> mysqlCatalogDialect();

/// What the objects of one catalog share: its connection and dialect.
/// Tables hold it strongly, so that a table outlives the catalog it was
/// read from, as the original's objects did.
class CatalogContext {
public:
    ConnectionPtr connection;
    std::unique_ptr<CatalogDialect> dialect;

    ConnectionCore &connectionCore() const;
    /// Runs DDL with the engine; the connection forgets the keys it knew.
    void ddl(const std::function<void(engine::Connection &, CatalogDialect &)> &f);
};

class CatalogCore {
public:
    std::shared_ptr<CatalogContext> context;
    TablesPtr tables;
    std::vector<TablePtr> items;
    bool loaded = false;
    std::weak_ptr<Catalog> self;

    void load();
    /// The table of that name (without regard to case), or null: from the
    /// tables read when they are, else read alone.
    TablePtr findOne(const QString &name);
    /// Notes that `table`, held in `items`, is there now: made by this
    /// catalog or found by the database.
    void knownThere(const TablePtr &table);
    void forget(const TablePtr &table);
    /// Nothing is known of any table any more (a new connection, a list read anew).
    void forgetAll() { m_knownAt.clear(); }

private:
    /// The connection's every-table write mark at which each held table was
    /// last known to be there, inside a transaction of an engine whose
    /// transactions hold the schema (see schemaHeldByTransaction).
    std::vector<std::pair<std::weak_ptr<Table>, uint64_t>> m_knownAt;
    /// Whether `table` is still there as it was when last known, without
    /// asking the database: the transaction it was known in still stands and
    /// nothing but a SELECT or a row statement whose tables the engine named
    /// has run on the connection since.
    bool stillThere(const Table &table) const;
    /// The connection's mark when a table known there now stays known while
    /// it does; 0 when none would.
    uint64_t markHoldingTables() const;
};

/// The source named by the catalog objects' errors.
extern const QString kCatalogSource;
[[noreturn]] void raiseCatalog(int32_t number, const QString &detail = QString());
/// "CASCADE", "SET NULL", "SET DEFAULT", or empty for RuleEnum's adRINone.
QString referentialRuleText(int rule);
/// RuleEnum of a rule's text as the schema rowsets give it (adRINone for any other).
int referentialRuleOf(const com::Variant &text);
/// The size a column of a fixed-size type reports; 0 for the others.
int64_t fixedColumnSize(int type);

} // namespace ado::detail
