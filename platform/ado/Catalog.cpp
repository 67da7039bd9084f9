#include "Catalog.h"

#include "Connection.h"
#include "access_p.h"
#include "catalog_p.h"
#include "connection_p.h"
#include "dispatch_p.h"

#include "com/ComError.h"

#include <QFileInfo>

namespace ado {

using com::ComError;
using com::Variant;
using detail::Access;
using detail::ColumnSpec;
using detail::IndexSpec;
using detail::KeySpec;
using detail::TableSpec;

namespace detail {

namespace {
const QString kSource = QStringLiteral("ADOX.Catalog");

int64_t fixedSizeOf(int type)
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

int ruleOf(const Variant &v)
{
    const QString r = v.isNullish() ? QString() : v.toString().toUpper();
    if (r == QLatin1String("CASCADE")) return adRICascade;
    if (r == QLatin1String("SET NULL")) return adRISetNull;
    if (r == QLatin1String("SET DEFAULT")) return adRISetDefault;
    return adRINone;
}

// The cell of a schema row by column name.
const Variant &cell(engine::SchemaKind kind, const engine::SchemaRow &row, const char *column)
{
    const auto &cols = engine::schemaColumns(kind);
    for (size_t i = 0; i < cols.size(); ++i) {
        if (cols[i] == QLatin1String(column)) return row[i];
    }
    static const Variant none = Variant::null();
    return none;
}

QString text(const Variant &v) { return v.isNullish() ? QString() : v.toString(); }

} // namespace

void raiseCatalog(int32_t number, const QString &detail) { raiseAdo(number, kSource, detail); }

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
    const std::vector<Variant> byTable{Variant(), Variant(), Variant(table)};
    auto cols = e.schema(SchemaKind::Columns, byTable);
    std::stable_sort(cols.begin(), cols.end(), [](const auto &a, const auto &b) {
        return cell(SchemaKind::Columns, a, "ORDINAL_POSITION").toLong() < cell(SchemaKind::Columns, b, "ORDINAL_POSITION").toLong();
    });
    for (const auto &r : cols) {
        ColumnSpec c;
        c.name = text(cell(SchemaKind::Columns, r, "COLUMN_NAME"));
        c.type = cell(SchemaKind::Columns, r, "DATA_TYPE").toLong();
        const Variant &len = cell(SchemaKind::Columns, r, "CHARACTER_MAXIMUM_LENGTH");
        c.definedSize = len.isNullish() ? fixedSizeOf(c.type) : int64_t(len.toDouble());
        const Variant &prec = cell(SchemaKind::Columns, r, "NUMERIC_PRECISION");
        if (!prec.isNullish() && (c.type == adNumeric || c.type == adDecimal)) c.precision = uint8_t(prec.toLong());
        const Variant &scale = cell(SchemaKind::Columns, r, "NUMERIC_SCALE");
        if (!scale.isNullish() && (c.type == adNumeric || c.type == adDecimal)) c.scale = uint8_t(scale.toLong());
        c.nullable = cell(SchemaKind::Columns, r, "IS_NULLABLE").toBool();
        const Variant &flags = cell(SchemaKind::Columns, r, "COLUMN_FLAGS");
        c.fixedLength = !flags.isNullish() && (flags.toLong() & 0x10) && engine::isTextType(c.type);
        if (cell(SchemaKind::Columns, r, "COLUMN_HASDEFAULT").toBool()) c.defaultExpr = text(cell(SchemaKind::Columns, r, "COLUMN_DEFAULT"));
        t.columns.push_back(std::move(c));
    }
    // Which columns number themselves: a query tells, on every engine.
    auto rs = e.query(QStringLiteral("SELECT * FROM ") + e.quoteIdentifier(table) + QStringLiteral(" WHERE 1 = 0"));
    for (const auto &info : rs->columns()) {
        for (auto &c : t.columns) {
            if (c.name.compare(info.name, Qt::CaseInsensitive) == 0) c.autoIncrement = info.autoIncrement;
        }
    }
    rs.reset();
    const std::vector<Variant> indexRestr{Variant(), Variant(), Variant(), Variant(), Variant(table)};
    auto idx = e.schema(SchemaKind::Indexes, indexRestr);
    for (const auto &r : idx) {
        const QString name = text(cell(SchemaKind::Indexes, r, "INDEX_NAME"));
        if (t.indexes.empty() || t.indexes.back().name != name) {
            IndexSpec i;
            i.name = name;
            i.primary = cell(SchemaKind::Indexes, r, "PRIMARY_KEY").toBool();
            i.unique = cell(SchemaKind::Indexes, r, "UNIQUE").toBool() || i.primary;
            i.nulls = cell(SchemaKind::Indexes, r, "NULLS").toLong() == 1 ? adIndexNullsDisallow : adIndexNullsAllow;
            t.indexes.push_back(std::move(i));
        }
        t.indexes.back().columns << text(cell(SchemaKind::Indexes, r, "COLUMN_NAME"));
        t.indexes.back().descending.push_back(cell(SchemaKind::Indexes, r, "COLLATION").toLong() == 2);
    }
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
        if (t.keys.empty() || t.keys.back().name != name || t.keys.back().type != adKeyForeign) {
            KeySpec k;
            k.name = name;
            k.type = adKeyForeign;
            k.relatedTable = text(cell(SchemaKind::ForeignKeys, r, "PK_TABLE_NAME"));
            k.deleteRule = ruleOf(cell(SchemaKind::ForeignKeys, r, "DELETE_RULE"));
            k.updateRule = ruleOf(cell(SchemaKind::ForeignKeys, r, "UPDATE_RULE"));
            t.keys.push_back(std::move(k));
        }
        t.keys.back().columns << text(cell(SchemaKind::ForeignKeys, r, "FK_COLUMN_NAME"));
        t.keys.back().relatedColumns << text(cell(SchemaKind::ForeignKeys, r, "PK_COLUMN_NAME"));
    }
    return t;
}

ConnectionCore &CatalogContext::connectionCore() const
{
    if (!connection || !Access::core(*connection).isOpen() || !dialect) raiseCatalog(AdoErrors::kInvalidConnection);
    return Access::core(*connection);
}

void CatalogContext::ddl(const std::function<void(engine::Connection &, CatalogDialect &)> &f)
{
    ConnectionCore &cn = connectionCore();
    cn.run([&](engine::Connection &e) { f(e, *dialect); });
    cn.forgetKeys();
}

void CatalogCore::load()
{
    if (loaded) return;
    if (!context) raiseCatalog(AdoErrors::kInvalidConnection);
    ConnectionCore &cn = context->connectionCore();
    const auto rows = cn.run([](engine::Connection &e) { return e.schema(engine::SchemaKind::Tables, {}); });
    std::vector<TablePtr> fresh;
    for (const auto &r : rows) {
        const QString name = text(cell(engine::SchemaKind::Tables, r, "TABLE_NAME"));
        TablePtr t;
        for (const auto &old : items) {
            if (old->Name().compare(name, Qt::CaseInsensitive) == 0) t = old;
        }
        if (!t) {
            t = Table::create();
            t->setName(name);
        }
        Access::attach(*t, self.lock(), text(cell(engine::SchemaKind::Tables, r, "TABLE_TYPE")));
        fresh.push_back(t);
    }
    items = std::move(fresh);
    loaded = true;
}

} // namespace detail

using detail::raiseCatalog;

// ------------------------------------------------------------------ Column

Column::Column() : d(std::make_unique<ColumnSpec>())
{
    m_props = std::make_shared<ado::Properties>();
    m_props->add(QStringLiteral("Autoincrement"), [this] { return Variant(d->autoIncrement); },
                 [this](const Variant &v) {
                     const ColumnSpec before = *d;
                     d->autoIncrement = v.toBool();
                     if (d->autoIncrement) d->type = adInteger;
                     changed(before);
                 });
    m_props->add(QStringLiteral("Seed"),
                 [this]() -> Variant {
                     if (!inDatabase() || !d->autoIncrement) return Variant(int32_t(d->seed));
                     const int64_t s = m_context->connectionCore().run(
                         [&](engine::Connection &e) { return m_context->dialect->seed(e, m_tableName, d->name); });
                     return Variant(int32_t(s));
                 },
                 [this](const Variant &v) {
                     d->seed = v.toLong();
                     if (inDatabase())
                         m_context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.setSeed(e, m_tableName, d->name, d->seed); });
                 });
    m_props->add(QStringLiteral("Increment"), [this] { return Variant(int32_t(d->increment)); },
                 [this](const Variant &v) {
                     if (v.toLong() != 1) raiseCatalog(AdoErrors::kFeatureNotAvailable, QStringLiteral("an increment other than 1"));
                     d->increment = 1;
                 });
    m_props->add(QStringLiteral("Nullable"), [this] { return Variant(d->nullable); },
                 [this](const Variant &v) {
                     const ColumnSpec before = *d;
                     d->nullable = v.toBool();
                     changed(before);
                 });
    m_props->add(QStringLiteral("Default"),
                 [this]() -> Variant { return d->defaultExpr ? Variant(*d->defaultExpr) : Variant(); },
                 [this](const Variant &v) {
                     const ColumnSpec before = *d;
                     if (v.isNullish()) d->defaultExpr.reset();
                     else if (v.isString()) d->defaultExpr = QLatin1Char('\'') + QString(v.rawString()).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
                     else if (v.kind() == Variant::Kind::Boolean) d->defaultExpr = v.rawBool() ? QStringLiteral("-1") : QStringLiteral("0");
                     else d->defaultExpr = QString::number(v.toDouble(), 'g', 17);
                     changed(before);
                 });
    m_props->add(QStringLiteral("Description"), Variant(QString()));
    m_props->add(QStringLiteral("Fixed Length"), [this] { return Variant(d->fixedLength); },
                 [this](const Variant &v) {
                     const ColumnSpec before = *d;
                     d->fixedLength = v.toBool();
                     changed(before);
                 });
}

Column::~Column() = default;
ColumnPtr Column::create() { return std::make_shared<Column>(); }

detail::ColumnSpec &Column::spec() const { return *d; }

void Column::bind(const std::shared_ptr<Table> &table)
{
    m_table = table;
    m_context = table && Access::attached(*table) ? Access::contextPtr(*table) : nullptr;
    m_tableName = table ? table->Name() : QString();
}

bool Column::inDatabase() const { return m_context != nullptr; }

void Column::changed(const ColumnSpec &before)
{
    if (!inDatabase()) return;
    try {
        if (before.name != d->name) {
            m_context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.renameColumn(e, m_tableName, before.name, d->name); });
        } else {
            m_context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.alterColumn(e, m_tableName, *d); });
        }
    } catch (...) {
        *d = before;
        throw;
    }
    if (auto t = m_table.lock()) Access::reload(*t);
}

QString Column::Name() const { return d->name; }
void Column::setName(const QString &v)
{
    const ColumnSpec before = *d;
    d->name = v;
    changed(before);
}
int Column::Type() const { return d->type; }
void Column::setType(int v)
{
    const ColumnSpec before = *d;
    d->type = v;
    changed(before);
}
int Column::DefinedSize() const { return int(std::min<int64_t>(d->definedSize, INT32_MAX)); }
void Column::setDefinedSize(int v)
{
    const ColumnSpec before = *d;
    d->definedSize = v;
    changed(before);
}
int Column::Precision() const { return d->precision; }
void Column::setPrecision(int v)
{
    const ColumnSpec before = *d;
    d->precision = uint8_t(v);
    changed(before);
}
int Column::NumericScale() const { return d->scale; }
void Column::setNumericScale(int v)
{
    const ColumnSpec before = *d;
    d->scale = uint8_t(v);
    changed(before);
}
int Column::Attributes() const { return (d->nullable ? adColNullable : 0) | (d->fixedLength ? adColFixed : 0); }
void Column::setAttributes(int v)
{
    const ColumnSpec before = *d;
    d->nullable = v & adColNullable;
    d->fixedLength = v & adColFixed;
    changed(before);
}
int Column::SortOrder() const { return m_sortOrder; }
void Column::setSortOrder(int v) { m_sortOrder = v; }
QString Column::RelatedColumn() const { return m_related; }
void Column::setRelatedColumn(const QString &v) { m_related = v; }
CatalogPtr Column::ParentCatalog() const
{
    if (auto t = m_table.lock()) return t->ParentCatalog();
    return m_catalog.lock();
}
void Column::setParentCatalog(const CatalogPtr &v) { m_catalog = v; }
const PropertiesPtr &Column::Properties() const { return m_props; }

// ------------------------------------------------------------------ Columns

ColumnPtr Columns::find(const QString &name) const { return detail::findByName(m_items, name); }

ColumnPtr Columns::Item(const Variant &index) const { return detail::itemByIndex(m_items, index, detail::kSource); }

void Columns::Append(const Variant &item, int type, int definedSize)
{
    ColumnPtr c;
    if (item.isObject()) {
        c = std::dynamic_pointer_cast<Column>(item.toObject());
        if (!c) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("not a Column"));
    } else {
        c = Column::create();
        Access::spec(*c).name = item.toString();
        Access::spec(*c).type = type;
        Access::spec(*c).definedSize = definedSize;
    }
    if (c->Name().isEmpty()) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a column needs a name"));
    if (find(c->Name())) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a column \"%1\" exists already").arg(c->Name()));
    auto t = table.lock();
    if (ofTable && t && Access::attached(*t)) {
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.addColumn(e, t->Name(), Access::spec(*c)); });
        Access::bind(*c, t);
        m_items.push_back(c);
        Access::reload(*t);
        return;
    }
    if (ofTable) Access::bind(*c, t);
    m_items.push_back(c);
}

void Columns::Delete(const Variant &index)
{
    const ColumnPtr c = Item(index);
    auto t = table.lock();
    if (ofTable && t && Access::attached(*t)) {
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.dropColumn(e, t->Name(), c->Name()); });
        Access::reload(*t);
        return;
    }
    std::erase(m_items, c);
}

void Columns::Refresh()
{
    if (auto t = table.lock(); t && ofTable && Access::attached(*t)) Access::reload(*t);
}

// ------------------------------------------------------------------ Index, Indexes

Index::Index() : m_columns(std::make_shared<ado::Columns>()), m_props(std::make_shared<ado::Properties>()) {}
IndexPtr Index::create() { return std::make_shared<Index>(); }

namespace {

IndexSpec specOf(const Index &i)
{
    IndexSpec s;
    s.name = i.Name();
    s.primary = i.PrimaryKey();
    s.unique = i.Unique() || i.PrimaryKey();
    s.nulls = i.IndexNulls();
    for (const auto &c : Access::items(*i.Columns())) {
        s.columns << c->Name();
        s.descending.push_back(c->SortOrder() == adSortDescending);
    }
    return s;
}

KeySpec specOf(const Key &k)
{
    KeySpec s;
    s.name = k.Name();
    s.type = k.Type();
    s.relatedTable = k.RelatedTable();
    s.deleteRule = k.DeleteRule();
    s.updateRule = k.UpdateRule();
    for (const auto &c : Access::items(*k.Columns())) {
        s.columns << c->Name();
        s.relatedColumns << c->RelatedColumn();
    }
    return s;
}

void addColumnNames(Columns &cols, const Variant &names)
{
    if (names.isNullish()) return;
    const std::vector<Variant> list = names.isArray() ? names.array().values() : std::vector<Variant>{names};
    for (const Variant &n : list) cols.Append(n.toString());
}

} // namespace

IndexPtr Indexes::Item(const Variant &index) const { return detail::itemByIndex(m_items, index, detail::kSource); }

void Indexes::Append(const Variant &item, const Variant &columns)
{
    IndexPtr i;
    if (item.isObject()) {
        i = std::dynamic_pointer_cast<Index>(item.toObject());
        if (!i) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("not an Index"));
    } else {
        i = Index::create();
        i->setName(item.toString());
    }
    addColumnNames(*i->Columns(), columns);
    if (i->Columns()->Count() == 0) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("an index needs columns"));
    auto t = table.lock();
    if (t && Access::attached(*t)) {
        const IndexSpec s = specOf(*i);
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.createIndex(e, t->Name(), s); });
        Access::reload(*t);
        return;
    }
    m_items.push_back(i);
}

void Indexes::Delete(const Variant &index)
{
    const IndexPtr i = Item(index);
    auto t = table.lock();
    if (t && Access::attached(*t)) {
        const IndexSpec s = specOf(*i);
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.dropIndex(e, t->Name(), s); });
        Access::reload(*t);
        return;
    }
    std::erase(m_items, i);
}

void Indexes::Refresh()
{
    if (auto t = table.lock(); t && Access::attached(*t)) Access::reload(*t);
}

// ------------------------------------------------------------------ Key, Keys

Key::Key() : m_columns(std::make_shared<ado::Columns>()) {}
KeyPtr Key::create() { return std::make_shared<Key>(); }

KeyPtr Keys::Item(const Variant &index) const { return detail::itemByIndex(m_items, index, detail::kSource); }

void Keys::Append(const Variant &item, int type, const Variant &column, const QString &relatedTable,
                  const QString &relatedColumn)
{
    KeyPtr k;
    if (item.isObject()) {
        k = std::dynamic_pointer_cast<Key>(item.toObject());
        if (!k) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("not a Key"));
    } else {
        k = Key::create();
        k->setName(item.toString());
        k->setType(type);
        k->setRelatedTable(relatedTable);
        addColumnNames(*k->Columns(), column);
        if (!relatedColumn.isEmpty() && k->Columns()->Count() == 1) k->Columns()->Item(Variant(int32_t(0)))->setRelatedColumn(relatedColumn);
    }
    if (k->Columns()->Count() == 0) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a key needs columns"));
    auto t = table.lock();
    if (t && Access::attached(*t)) {
        const KeySpec s = specOf(*k);
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.createKey(e, t->Name(), s); });
        Access::reload(*t);
        return;
    }
    m_items.push_back(k);
}

void Keys::Delete(const Variant &index)
{
    const KeyPtr k = Item(index);
    auto t = table.lock();
    if (t && Access::attached(*t)) {
        const KeySpec s = specOf(*k);
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.dropKey(e, t->Name(), s); });
        Access::reload(*t);
        return;
    }
    std::erase(m_items, k);
}

void Keys::Refresh()
{
    if (auto t = table.lock(); t && Access::attached(*t)) Access::reload(*t);
}

// ------------------------------------------------------------------ Table

Table::Table()
    : m_columns(std::make_shared<ado::Columns>()), m_indexes(std::make_shared<ado::Indexes>()),
      m_keys(std::make_shared<ado::Keys>())
{
    Access::ofTable(*m_columns) = true;
}

Table::~Table() = default;

TablePtr Table::create()
{
    auto t = std::make_shared<Table>();
    Access::table(*t->m_columns) = t;
    Access::table(*t->m_indexes) = t;
    Access::table(*t->m_keys) = t;
    return t;
}

void Table::setName(const QString &v)
{
    if (m_attached && v != m_name) {
        const QString old = m_name;
        context().ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.renameTable(e, old, v); });
        m_name = v;
        auto self = std::static_pointer_cast<Table>(shared_from_this());
        for (const auto &c : Access::items(*m_columns)) Access::bind(*c, self);
        return;
    }
    m_name = v;
}

detail::CatalogContext &Table::context() const
{
    if (!m_context) raiseCatalog(AdoErrors::kInvalidConnection, QStringLiteral("the table belongs to no catalog"));
    return *m_context;
}

void Table::attach(const CatalogPtr &catalog, const QString &type)
{
    m_attached = true;
    m_catalog = catalog;
    m_context = Access::core(*catalog).context;
    m_type = type;
    m_loaded = false;
}

const ColumnsPtr &Table::Columns() const
{
    if (m_attached && !m_loaded) reload();
    return m_columns;
}

const IndexesPtr &Table::Indexes() const
{
    if (m_attached && !m_loaded) reload();
    return m_indexes;
}

const KeysPtr &Table::Keys() const
{
    if (m_attached && !m_loaded) reload();
    return m_keys;
}

void Table::reload() const
{
    detail::CatalogContext &cat = context();
    const TableSpec spec = cat.connectionCore().run([&](engine::Connection &e) { return cat.dialect->load(e, m_name); });
    auto self = std::static_pointer_cast<Table>(std::const_pointer_cast<com::IDispatchable>(shared_from_this()));
    // Column objects the caller holds stay valid: they are updated in place.
    std::vector<ColumnPtr> columns;
    for (const ColumnSpec &s : spec.columns) {
        ColumnPtr c = m_columns->find(s.name);
        if (!c) c = Column::create();
        Access::spec(*c) = s;
        Access::bind(*c, self);
        columns.push_back(c);
    }
    for (const auto &old : Access::items(*m_columns)) {
        if (std::find(columns.begin(), columns.end(), old) == columns.end()) Access::bind(*old, nullptr);
    }
    Access::items(*m_columns) = std::move(columns);
    Access::items(*m_indexes).clear();
    for (const IndexSpec &s : spec.indexes) {
        auto i = Index::create();
        i->setName(s.name);
        i->setPrimaryKey(s.primary);
        i->setUnique(s.unique);
        i->setIndexNulls(s.nulls);
        for (int k = 0; k < s.columns.size(); ++k) {
            i->Columns()->Append(s.columns[k]);
            if (k < int(s.descending.size()) && s.descending[size_t(k)])
                Access::items(*i->Columns()).back()->setSortOrder(adSortDescending);
        }
        Access::items(*m_indexes).push_back(i);
    }
    Access::items(*m_keys).clear();
    for (const KeySpec &s : spec.keys) {
        auto k = Key::create();
        k->setName(s.name);
        k->setType(s.type);
        k->setRelatedTable(s.relatedTable);
        k->setDeleteRule(s.deleteRule);
        k->setUpdateRule(s.updateRule);
        for (int c = 0; c < s.columns.size(); ++c) {
            k->Columns()->Append(s.columns[c]);
            if (c < s.relatedColumns.size()) Access::items(*k->Columns()).back()->setRelatedColumn(s.relatedColumns[c]);
        }
        Access::items(*m_keys).push_back(k);
    }
    m_loaded = true;
}

// ------------------------------------------------------------------ Tables

namespace {

// The catalog's tables, read from the database on first use.
const std::vector<TablePtr> &loadedTables(const std::weak_ptr<Catalog> &catalog)
{
    auto cat = catalog.lock();
    if (!cat) raiseCatalog(AdoErrors::kInvalidConnection);
    Access::core(*cat).load();
    return Access::core(*cat).items;
}

} // namespace

int Tables::Count() const { return int(loadedTables(catalog).size()); }

TablePtr Tables::find(const QString &name) const { return detail::findByName(loadedTables(catalog), name); }

TablePtr Tables::Item(const Variant &index) const { return detail::itemByIndex(loadedTables(catalog), index, detail::kSource); }

void Tables::Append(const Variant &item)
{
    auto cat = catalog.lock();
    if (!cat) raiseCatalog(AdoErrors::kInvalidConnection);
    TablePtr t;
    if (item.isObject()) {
        t = std::dynamic_pointer_cast<Table>(item.toObject());
        if (!t) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("not a Table"));
    } else {
        t = Table::create();
        t->setName(item.toString());
    }
    if (Access::attached(*t)) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("the table is in the database already"));
    if (find(t->Name())) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a table \"%1\" exists already").arg(t->Name()));
    TableSpec spec;
    spec.name = t->Name();
    for (const auto &c : Access::items(*t->Columns())) spec.columns.push_back(Access::spec(*c));
    for (const auto &i : Access::items(*t->Indexes())) spec.indexes.push_back(specOf(*i));
    for (const auto &k : Access::items(*t->Keys())) spec.keys.push_back(specOf(*k));
    if (spec.columns.empty()) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a table needs columns"));
    if (!Access::core(*cat).context) raiseCatalog(AdoErrors::kInvalidConnection);
    Access::core(*cat).context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.createTable(e, spec); });
    Access::attach(*t, cat, QStringLiteral("TABLE"));
    Access::core(*cat).items.push_back(t);
    Access::reload(*t);
}

void Tables::Delete(const Variant &index)
{
    const TablePtr t = Item(index);
    auto cat = catalog.lock();
    const QString name = t->Name();
    Access::core(*cat).context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.dropTable(e, name); });
    std::erase(Access::core(*cat).items, t);
}

void Tables::Refresh()
{
    if (auto cat = catalog.lock()) Access::core(*cat).loaded = false;
}

// ------------------------------------------------------------------ Catalog

Catalog::Catalog() : d(std::make_unique<detail::CatalogCore>()) { d->tables = std::make_shared<ado::Tables>(); }
Catalog::~Catalog() = default;

CatalogPtr Catalog::create()
{
    auto c = std::make_shared<Catalog>();
    c->d->self = c;
    Access::catalog(*c->d->tables) = c;
    return c;
}

ConnectionPtr Catalog::ActiveConnection() const { return d->context ? d->context->connection : nullptr; }

void Catalog::setActiveConnection(const Variant &v)
{
    ConnectionPtr cn = detail::connectionFrom(v);
    d->items.clear();
    d->loaded = false;
    d->context.reset();
    if (cn) {
        d->context = std::make_shared<detail::CatalogContext>();
        d->context->connection = cn;
        d->context->dialect = Access::core(*cn).isSqlite() ? detail::sqliteCatalogDialect() : detail::mysqlCatalogDialect();
    }
}

const TablesPtr &Catalog::Tables() const { return d->tables; }

ConnectionPtr Catalog::Create(const QString &connectionString)
{
    // Read as Connection::Open reads it, which opens the new file afterwards.
    auto entries = detail::splitConnectionString(connectionString);
    const QString provider = detail::takeEntry(entries, {"Provider"});
    const QString path = detail::takeArchiveFile(entries);
    if (!detail::isSqliteProvider(provider))
        raiseCatalog(AdoErrors::kProviderNotFound, QStringLiteral("a new database can be made for the SQLite provider only"));
    if (path.isEmpty()) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("no Data Source"));
    if (QFileInfo::exists(path))
        throw ComError(AdoErrors::kFileExists, QStringLiteral("ADOX.Catalog"), QStringLiteral("The database \"%1\" already exists.").arg(path));
    engine::OpenParams p;
    p.database = path;
    p.create = true;
    engine::openSqlite(p);
    ConnectionPtr cn = Connection::create();
    cn->Open(connectionString);
    setActiveConnection(Variant(cn));
    return cn;
}

// ------------------------------------------------------------------ late binding

namespace {

using namespace detail;

const com::DispatchTable<Column> &columnTable()
{
    static const auto t = com::DispatchTable<Column>(QStringLiteral("Column"))
                              .property(QStringLiteral("Name"), &Column::Name, &Column::setName)
                              .property(QStringLiteral("Type"), &Column::Type, &Column::setType)
                              .property(QStringLiteral("DefinedSize"), &Column::DefinedSize, &Column::setDefinedSize)
                              .property(QStringLiteral("Precision"), &Column::Precision, &Column::setPrecision)
                              .property(QStringLiteral("NumericScale"), &Column::NumericScale, &Column::setNumericScale)
                              .property(QStringLiteral("Attributes"), &Column::Attributes, &Column::setAttributes)
                              .property(QStringLiteral("SortOrder"), &Column::SortOrder, &Column::setSortOrder)
                              .property(QStringLiteral("RelatedColumn"), &Column::RelatedColumn, &Column::setRelatedColumn)
                              .objectProperty(QStringLiteral("ParentCatalog"), &Column::ParentCatalog, &Column::setParentCatalog)
                              .raw(QStringLiteral("Properties"), kGet | kMethod,
                                   [](Column &c, com::DispKind, std::span<Variant> a) {
                                       if (!a.empty()) return Variant(c.Properties()->Item(a[0]));
                                       return Variant(c.Properties());
                                   })
                              .defaultMember(QStringLiteral("Name"));
    return t;
}

const com::DispatchTable<Columns> &columnsTable()
{
    static const auto t = collectionTable<Columns>(QStringLiteral("Columns"))
                              .raw(QStringLiteral("Append"), kMethod, [](Columns &c, com::DispKind, std::span<Variant> a) {
                                  if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                                  c.Append(a[0], a.size() > 1 && !a[1].isMissing() ? a[1].toLong() : adVarWChar,
                                           a.size() > 2 && !a[2].isMissing() ? a[2].toLong() : 0);
                                  return Variant();
                              });
    return t;
}

const com::DispatchTable<Index> &indexTable()
{
    static const auto t = com::DispatchTable<Index>(QStringLiteral("Index"))
                              .property(QStringLiteral("Name"), &Index::Name, &Index::setName)
                              .property(QStringLiteral("Unique"), &Index::Unique, &Index::setUnique)
                              .property(QStringLiteral("PrimaryKey"), &Index::PrimaryKey, &Index::setPrimaryKey)
                              .property(QStringLiteral("Clustered"), &Index::Clustered, &Index::setClustered)
                              .property(QStringLiteral("IndexNulls"), &Index::IndexNulls, &Index::setIndexNulls)
                              .property(QStringLiteral("Columns"), &Index::Columns)
                              .property(QStringLiteral("Properties"), &Index::Properties)
                              .defaultMember(QStringLiteral("Name"));
    return t;
}

const com::DispatchTable<Indexes> &indexesTable()
{
    static const auto t = collectionTable<Indexes>(QStringLiteral("Indexes"))
                              .raw(QStringLiteral("Append"), kMethod, [](Indexes &c, com::DispKind, std::span<Variant> a) {
                                  if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                                  c.Append(a[0], arg(a, 1));
                                  return Variant();
                              });
    return t;
}

const com::DispatchTable<Key> &keyTable()
{
    static const auto t = com::DispatchTable<Key>(QStringLiteral("Key"))
                              .property(QStringLiteral("Name"), &Key::Name, &Key::setName)
                              .property(QStringLiteral("Type"), &Key::Type, &Key::setType)
                              .property(QStringLiteral("RelatedTable"), &Key::RelatedTable, &Key::setRelatedTable)
                              .property(QStringLiteral("DeleteRule"), &Key::DeleteRule, &Key::setDeleteRule)
                              .property(QStringLiteral("UpdateRule"), &Key::UpdateRule, &Key::setUpdateRule)
                              .property(QStringLiteral("Columns"), &Key::Columns)
                              .defaultMember(QStringLiteral("Name"));
    return t;
}

const com::DispatchTable<Keys> &keysTable()
{
    static const auto t = collectionTable<Keys>(QStringLiteral("Keys"))
                              .raw(QStringLiteral("Append"), kMethod, [](Keys &c, com::DispKind, std::span<Variant> a) {
                                  if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                                  c.Append(a[0], a.size() > 1 && !a[1].isMissing() ? a[1].toLong() : adKeyPrimary, arg(a, 2),
                                           a.size() > 3 && !a[3].isMissing() ? a[3].toString() : QString(),
                                           a.size() > 4 && !a[4].isMissing() ? a[4].toString() : QString());
                                  return Variant();
                              });
    return t;
}

const com::DispatchTable<Table> &tableTable()
{
    static const auto t = com::DispatchTable<Table>(QStringLiteral("Table"))
                              .property(QStringLiteral("Name"), &Table::Name, &Table::setName)
                              .property(QStringLiteral("Type"), &Table::Type)
                              .property(QStringLiteral("Columns"), &Table::Columns)
                              .property(QStringLiteral("Indexes"), &Table::Indexes)
                              .property(QStringLiteral("Keys"), &Table::Keys)
                              .objectProperty(QStringLiteral("ParentCatalog"), &Table::ParentCatalog, &Table::setParentCatalog)
                              .defaultMember(QStringLiteral("Name"));
    return t;
}

const com::DispatchTable<Tables> &tablesTable()
{
    static const auto t = collectionTable<Tables>(QStringLiteral("Tables")).method(QStringLiteral("Append"), &Tables::Append);
    return t;
}

const com::DispatchTable<Catalog> &catalogTable()
{
    static const auto t =
        com::DispatchTable<Catalog>(QStringLiteral("Catalog"))
            .raw(QStringLiteral("ActiveConnection"), kGet | kLet | kSet,
                 [](Catalog &c, com::DispKind k, std::span<Variant> a) {
                     if (k == com::DispKind::Get) return c.ActiveConnection() ? Variant(c.ActiveConnection()) : Variant::nothing();
                     c.setActiveConnection(a.back());
                     return Variant();
                 })
            .property(QStringLiteral("Tables"), &Catalog::Tables)
            .method(QStringLiteral("Create"), &Catalog::Create);
    return t;
}

} // namespace

ADO_LATE_BOUND(Column, columnTable)
ADO_LATE_BOUND(Columns, columnsTable)
ADO_LATE_BOUND(Index, indexTable)
ADO_LATE_BOUND(Indexes, indexesTable)
ADO_LATE_BOUND(Key, keyTable)
ADO_LATE_BOUND(Keys, keysTable)
ADO_LATE_BOUND(Table, tableTable)
ADO_LATE_BOUND(Tables, tablesTable)
ADO_LATE_BOUND(Catalog, catalogTable)

std::unique_ptr<com::IEnumVariant> Columns::newEnum() { return detail::enumOf(m_items); }
std::unique_ptr<com::IEnumVariant> Indexes::newEnum() { return detail::enumOf(m_items); }
std::unique_ptr<com::IEnumVariant> Keys::newEnum() { return detail::enumOf(m_items); }
std::unique_ptr<com::IEnumVariant> Tables::newEnum()
{
    auto cat = catalog.lock();
    if (!cat) return detail::enumOf(std::vector<TablePtr>{});
    Access::core(*cat).load();
    return detail::enumOf(Access::core(*cat).items);
}

} // namespace ado
