// Reading a table's definition from the schema rowsets, and what the
// objects of one catalog share.

#include "Catalog.h"

#include "access_p.h"
#include "catalog_p.h"
#include "connection_p.h"

namespace ado::detail {

using com::Variant;

// Turns schema rowsets into table specs and into the Table objects of one catalog.
// CatalogDialect::load reads a single table: columns first, then indexes, from which the primary
// key is derived, then foreign keys. CatalogCore keeps the shared table list, which load() fills
// as a whole and findOne() extends by one table at a time until then. It reaches the database
// through CatalogContext::connectionCore(), which raises an error if the connection cannot be
// used. The marks in m_knownAt let findOne() return a held table without asking the database
// again.
const QString kCatalogSource = QStringLiteral("ADOX.Catalog");

// Size in bytes for types whose width follows from the type alone: adCurrency gives 8, adGUID 16.
// Text, binary and numeric types give 0, meaning no fixed size.
int64_t fixedColumnSize(int type)
{
    switch (type) {
    case adInteger:
    case adSingle:
    case adUnsignedInt: return 4;
    case adSmallInt:
    case adBoolean:
    case adUnsignedSmallInt: return 2;
    case adTinyInt:
    case adUnsignedTinyInt: return 1;
    case adBigInt:
    case adDouble:
    case adCurrency:
    case adDate:
    case adDBTimeStamp:
    case adUnsignedBigInt: return 8;
    case adGUID: return 16;
    default: return 0;
    }
}

// Case does not matter. Null, empty text and any other wording, such as "NO ACTION", all become
// adRINone.
int referentialRuleOf(const Variant &v)
{
    const QString r = v.isNullish() ? QString() : v.toString().toUpper();
    if (r == QLatin1String("CASCADE")) return adRICascade;
    if (r == QLatin1String("SET NULL")) return adRISetNull;
    if (r == QLatin1String("SET DEFAULT")) return adRISetDefault;
    return adRINone;
}

namespace {

// The cell of a schema row by column name.
constexpr auto &cell = engine::schemaCell;

QString text(const Variant &v) { return v.isNullish() ? QString() : v.toString(); }

} // namespace

void raiseCatalog(int32_t number, const QString &detail) { raiseAdo(number, kCatalogSource, detail); }

// The reverse of referentialRuleOf. adRINone gives an empty string, which tells the SQL writer to
// leave the clause out.
QString referentialRuleText(int rule)
{
    switch (rule) {
    case adRICascade: return QStringLiteral("CASCADE");
    case adRISetNull: return QStringLiteral("SET NULL");
    case adRISetDefault: return QStringLiteral("SET DEFAULT");
    default: return QString();
    }
}

TableSpec CatalogDialect::load(engine::Connection &e, const QString &table)
{
    using engine::SchemaKind;
    TableSpec t;
    t.name = table;
    // Restrictions go by position, and an empty Variant leaves its column unrestricted. The table
    // name is third here, fifth for indexes and sixth for foreign keys, where the third place
    // would be the referenced table.
    const std::vector<Variant> byTable{Variant(), Variant(), Variant(table)};
    auto cols = e.schema(SchemaKind::Columns, byTable);
    // Puts the columns in table order, whatever order the rowset came in.
    std::stable_sort(cols.begin(), cols.end(), [](const auto &a, const auto &b) {
        return cell(SchemaKind::Columns, a, "ORDINAL_POSITION").toLong() < cell(SchemaKind::Columns, b, "ORDINAL_POSITION").toLong();
    });
    for (const auto &r : cols) {
        ColumnSpec c;
        c.name = text(cell(SchemaKind::Columns, r, "COLUMN_NAME"));
        c.type = cell(SchemaKind::Columns, r, "DATA_TYPE").toLong();
        const Variant &len = cell(SchemaKind::Columns, r, "CHARACTER_MAXIMUM_LENGTH");
        // A null length falls back on the type's width, so adInteger gets 4. Going through double
        // keeps lengths beyond 32 bits, such as 4294967295, exact.
        c.definedSize = len.isNullish() ? fixedColumnSize(c.type) : int64_t(len.toDouble());
        const Variant &prec = cell(SchemaKind::Columns, r, "NUMERIC_PRECISION");
        // Precision and scale are kept for the two decimal types only; one reported for an integer
        // column is dropped.
        if (!prec.isNullish() && (c.type == adNumeric || c.type == adDecimal)) c.precision = uint8_t(prec.toLong());
        const Variant &scale = cell(SchemaKind::Columns, r, "NUMERIC_SCALE");
        if (!scale.isNullish() && (c.type == adNumeric || c.type == adDecimal)) c.scale = uint8_t(scale.toLong());
        c.nullable = cell(SchemaKind::Columns, r, "IS_NULLABLE").toBool();
        const Variant &flags = cell(SchemaKind::Columns, r, "COLUMN_FLAGS");
        // The bit counts for text types alone, so a number column carrying it is not marked as
        // fixed length.
        c.fixedLength = !flags.isNullish() && (flags.toLong() & 0x10) && engine::isTextType(c.type);
        // Without a default the optional stays unset, which is how the SQL writer knows to omit
        // DEFAULT.
        if (cell(SchemaKind::Columns, r, "COLUMN_HASDEFAULT").toBool()) c.defaultExpr = text(cell(SchemaKind::Columns, r, "COLUMN_DEFAULT"));
        t.columns.push_back(std::move(c));
    }
    // Which columns number themselves: a query tells, on every engine.
    auto rs = e.query(QStringLiteral("SELECT * FROM ") + e.quoteIdentifier(table) + QStringLiteral(" WHERE 1 = 0"));
    // The query returns no rows, only column descriptions. They are matched by name, ignoring
    // case, so the two orders need not agree.
    for (const auto &info : rs->columns()) {
        for (auto &c : t.columns) {
            if (c.name.compare(info.name, Qt::CaseInsensitive) == 0) c.autoIncrement = info.autoIncrement;
        }
    }
    // Releases the rowset now, so that it is not still open on this connection during the next
    // schema readings.
    rs.reset();
    const std::vector<Variant> indexRestr{Variant(), Variant(), Variant(), Variant(), Variant(table)};
    auto idx = e.schema(SchemaKind::Indexes, indexRestr);
    for (const auto &r : idx) {
        const QString name = text(cell(SchemaKind::Indexes, r, "INDEX_NAME"));
        // The rowset has one row per index column, and a change of name starts a new index. Rows
        // (IX, A), (IX, B), (PK, Id) give two indexes, the first over A and B. Rows of one index
        // must therefore be adjacent.
        if (t.indexes.empty() || t.indexes.back().name != name) {
            IndexSpec i;
            i.name = name;
            i.primary = cell(SchemaKind::Indexes, r, "PRIMARY_KEY").toBool();
            // A primary index is unique even if its row does not say so.
            i.unique = cell(SchemaKind::Indexes, r, "UNIQUE").toBool() || i.primary;
            i.nulls = cell(SchemaKind::Indexes, r, "NULLS").toLong() == 1 ? adIndexNullsDisallow : adIndexNullsAllow;
            t.indexes.push_back(std::move(i));
        }
        t.indexes.back().columns << text(cell(SchemaKind::Indexes, r, "COLUMN_NAME"));
        // Grows in step with columns, so entry n of both lists describes the same index column.
        t.indexes.back().descending.push_back(cell(SchemaKind::Indexes, r, "COLLATION").toLong() == 2);
    }
    // Primary keys are taken from the primary indexes. Other unique indexes are not repeated as
    // unique keys.
    for (const auto &i : t.indexes) {
        if (!i.primary) continue;
        KeySpec k;
        k.name = i.name;
        k.type = adKeyPrimary;
        k.columns = i.columns;
        t.keys.push_back(std::move(k));
    }
    const std::vector<Variant> keyRestr{Variant(), Variant(), Variant(), Variant(), Variant(), Variant(table)};
    for (const auto &r : e.schema(SchemaKind::ForeignKeys, keyRestr)) {
        const QString name = text(cell(SchemaKind::ForeignKeys, r, "FK_NAME"));
        // The type is tested as well because the list may end with the primary key added above; a
        // foreign key of the same name must not be merged into it.
        if (t.keys.empty() || t.keys.back().name != name || t.keys.back().type != adKeyForeign) {
            KeySpec k;
            k.name = name;
            k.type = adKeyForeign;
            k.relatedTable = text(cell(SchemaKind::ForeignKeys, r, "PK_TABLE_NAME"));
            k.deleteRule = referentialRuleOf(cell(SchemaKind::ForeignKeys, r, "DELETE_RULE"));
            k.updateRule = referentialRuleOf(cell(SchemaKind::ForeignKeys, r, "UPDATE_RULE"));
            t.keys.push_back(std::move(k));
        }
        // Both lists gain one entry per row, so columns[n] refers to relatedColumns[n].
        t.keys.back().columns << text(cell(SchemaKind::ForeignKeys, r, "FK_COLUMN_NAME"));
        t.keys.back().relatedColumns << text(cell(SchemaKind::ForeignKeys, r, "PK_COLUMN_NAME"));
    }
    return t;
}

// Raises an error unless there is an open connection and a dialect, so callers may use both
// without testing again.
ConnectionCore &CatalogContext::connectionCore() const
{
    if (!connection || !Access::core(*connection).isOpen() || !dialect) raiseCatalog(AdoErrors::kInvalidConnection);
    return Access::core(*connection);
}

void CatalogContext::ddl(const std::function<void(engine::Connection &, CatalogDialect &)> &f)
{
    ConnectionCore &cn = connectionCore();
    cn.run([&](engine::Connection &e) { f(e, *dialect); });
    // Comes after the change, since what the connection knew about keys predates the new
    // definition.
    cn.forgetKeys();
}

// Reads the full table list once; later calls return at once.
void CatalogCore::load()
{
    if (loaded) return;
    if (!context) raiseCatalog(AdoErrors::kInvalidConnection);
    ConnectionCore &cn = context->connectionCore();
    // The rows are fetched before items is touched, so a failed reading leaves the old list in
    // place and loaded still false.
    const auto rows = cn.run([](engine::Connection &e) { return e.schema(engine::SchemaKind::Tables, {}); });
    std::vector<TablePtr> fresh;
    for (const auto &r : rows) {
        const QString name = text(cell(engine::SchemaKind::Tables, r, "TABLE_NAME"));
        TablePtr t;
        // An object already handed out is reused, so a client's reference stays the catalog's own
        // table. Names match without regard to case: a held "Orders" serves the row "ORDERS". Held
        // tables with no row drop out of the list.
        for (const auto &old : items) {
            if (old->Name().compare(name, Qt::CaseInsensitive) == 0) t = old;
        }
        if (!t) {
            t = Table::create();
            t->setName(name);
        }
        // Done for reused tables too, which refreshes their type.
        Access::attach(*t, self.lock(), text(cell(engine::SchemaKind::Tables, r, "TABLE_TYPE")));
        fresh.push_back(t);
    }
    items = std::move(fresh);
    // findOne() consults the marks only before the full load, so they have no further use.
    forgetAll();
    loaded = true;
}

TablePtr CatalogCore::findOne(const QString &name)
{
    // After the full load the list alone decides, and a miss is not checked against the database.
    if (loaded) return findByName(items, name);
    if (!context) raiseCatalog(AdoErrors::kInvalidConnection);
    // A table this catalog holds is the one the database's reading would
    // give while it is known to be there still: a new table's check asked
    // the database for it again at each of its indexes and keys.
    TablePtr held = findByName(items, name);
    if (held && stillThere(*held)) return held;
    // One table sought in a catalog not read yet is read alone: a catalog
    // made to find one table read every table's row for it.
    ConnectionCore &cn = context->connectionCore();
    const Variant restrictions[] = {Variant(), Variant(), Variant(name)};
    const auto rows = cn.run([&](engine::Connection &e) { return e.schema(engine::SchemaKind::Tables, restrictions); });
    if (rows.empty()) return nullptr;
    // The database's spelling may differ from the one asked for, so the held tables are searched
    // again under it.
    const QString found = text(cell(engine::SchemaKind::Tables, rows.front(), "TABLE_NAME"));
    // A table already held (appended, or found before) stays the same object.
    held = findByName(items, found);
    if (!held) {
        held = Table::create();
        held->setName(found);
        Access::attach(*held, self.lock(), text(cell(engine::SchemaKind::Tables, rows.front(), "TABLE_TYPE")));
        // The list is now partial and loaded stays false; a later load() picks this object up
        // again.
        items.push_back(held);
    }
    knownThere(held);
    return held;
}

// Returns 0 when nothing vouches for the held tables: the dialect's transactions do not hold the
// schema, or none is open. Otherwise the connection's everyTable counter is the mark.
uint64_t CatalogCore::markHoldingTables() const
{
    if (!context || !context->dialect || !context->dialect->schemaHeldByTransaction()) return 0;
    ConnectionCore &cn = context->connectionCore();
    if (!cn.run([](engine::Connection &e) { return e.inTransaction(); })) return 0;
    // Relaxed order is enough because the number is only compared and guards no other data.
    return cn.writes.everyTable.load(std::memory_order_relaxed);
}

void CatalogCore::knownThere(const TablePtr &table)
{
    const uint64_t mark = markHoldingTables();
    std::erase_if(m_knownAt, [](const auto &known) { return known.first.expired(); });
    for (auto &[known, at] : m_knownAt) {
        if (known.lock() != table) continue;
        // An existing entry is overwritten even with 0, which cancels an older mark; a table
        // without an entry gets none for 0.
        at = mark;
        return;
    }
    if (mark != 0) m_knownAt.emplace_back(table, mark);
}

void CatalogCore::forget(const TablePtr &table)
{
    std::erase_if(m_knownAt, [&](const auto &known) { return known.first.lock() == table || known.first.expired(); });
}

// A table marked at 7 is still there while the mark is 7. It is not once the counter reads 8, or
// once the transaction ends and the mark becomes 0. The test against 0 keeps two absent marks from
// passing as equal.
bool CatalogCore::stillThere(const Table &table) const
{
    for (const auto &[known, at] : m_knownAt) {
        if (known.lock().get() == &table) return at != 0 && markHoldingTables() == at;
    }
    return false;
}

} // namespace ado::detail
