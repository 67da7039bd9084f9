// The catalog and its tables, with their indexes and keys.

#include "Catalog.h"

#include "Connection.h"
#include "access_p.h"
#include "catalog_p.h"
#include "connection_p.h"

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
using detail::raiseCatalog;

// ------------------------------------------------------------------ Index, Indexes

Index::Index() : m_columns(std::make_shared<ado::Columns>()), m_props(std::make_shared<ado::Properties>()) {}
IndexPtr Index::create() { return std::make_shared<Index>(); }

namespace {

// Flattens an Index object into the plain description the dialect works from, for creating as well
// as dropping. The columns and descending lists grow together, so the entries at one position
// describe the same column. Table::fill reads that pairing back.
IndexSpec specOf(const Index &i)
{
    IndexSpec s;
    s.name = i.Name();
    s.primary = i.PrimaryKey();
    // A primary key counts as unique even when Unique was left false: PrimaryKey true with Unique
    // false gives unique true.
    s.unique = i.Unique() || i.PrimaryKey();
    s.nulls = i.IndexNulls();
    for (const auto &c : Access::items(*i.Columns())) {
        s.columns << c->Name();
        s.descending.push_back(c->SortOrder() == adSortDescending);
    }
    return s;
}

// One relatedColumns entry is added per key column, empty where none was set, so both lists keep
// the same length and order.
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

// Takes one name or an array of names; a nullish value adds nothing. The names go through
// Columns::Append, so an empty or repeated name raises there.
void addColumnNames(Columns &cols, const Variant &names)
{
    if (names.isNullish()) return;
    const std::vector<Variant> list = names.isArray() ? names.array().values() : std::vector<Variant>{names};
    for (const Variant &n : list) cols.Append(n.toString());
}

// The object an Append was handed, or null when it was handed a name to build one from.
template <class T> std::shared_ptr<T> appendedObject(const Variant &item, const char *notA)
{
    if (!item.isObject()) return nullptr;
    // An object of another class, such as a Key handed to Indexes::Append, makes the cast null and
    // raises here instead of being read as a name.
    auto o = std::dynamic_pointer_cast<T>(item.toObject());
    if (!o) raiseCatalog(AdoErrors::kInvalidArgument, QString::fromLatin1(notA));
    return o;
}

// Runs a change on the database of an attached table and reloads the table from it; false when the
// table is not attached yet, so the caller edits its own list instead.
template <class Change> bool alterAttached(const std::weak_ptr<Table> &table, Change change)
{
    auto t = table.lock();
    if (!t || !Access::attached(*t)) return false;
    // If the change throws, the reload below is skipped and the object lists stay as they were.
    Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { change(e, dl, t->Name()); });
    // The reload fills the lists from the database, so a caller that gets true must not add or
    // erase its own object as well.
    Access::reload(*t);
    return true;
}

// Does nothing when the table object is gone or not attached, since there is no database state to
// read.
void reloadAttached(const std::weak_ptr<Table> &table)
{
    if (auto t = table.lock(); t && Access::attached(*t)) Access::reload(*t);
}

} // namespace

IndexPtr Indexes::Item(const Variant &index) const { return detail::itemByIndex(m_items, index, detail::kCatalogSource); }

void Indexes::Append(const Variant &item, const Variant &columns)
{
    IndexPtr i = appendedObject<Index>(item, "not an Index");
    if (!i) {
        i = Index::create();
        i->setName(item.toString());
    }
    // These names are added to the columns an Index object already has; they don't replace them.
    addColumnNames(*i->Columns(), columns);
    if (i->Columns()->Count() == 0) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("an index needs columns"));
    // Taken before the change runs, because the lambda needs the finished description, with all
    // columns in place.
    const IndexSpec s = specOf(*i);
    if (!alterAttached(table, [&](engine::Connection &e, detail::CatalogDialect &dl, const QString &t) { dl.createIndex(e, t, s); }))
        m_items.push_back(i);
}

void Indexes::Delete(const Variant &index)
{
    // Item raises when nothing matches, so no statement runs for an unknown index. The pointer
    // held here also keeps the object alive while the reload clears the list.
    const IndexPtr i = Item(index);
    const IndexSpec s = specOf(*i);
    if (!alterAttached(table, [&](engine::Connection &e, detail::CatalogDialect &dl, const QString &t) { dl.dropIndex(e, t, s); }))
        std::erase(m_items, i);
}

void Indexes::Refresh() { reloadAttached(table); }

// ------------------------------------------------------------------ Key, Keys

Key::Key() : m_columns(std::make_shared<ado::Columns>()) {}
KeyPtr Key::create() { return std::make_shared<Key>(); }

KeyPtr Keys::Item(const Variant &index) const { return detail::itemByIndex(m_items, index, detail::kCatalogSource); }

void Keys::Append(const Variant &item, int type, const Variant &column, const QString &relatedTable,
                  const QString &relatedColumn)
{
    // When a Key object is passed, the type, column and related arguments are not used; the object
    // has to carry them itself.
    KeyPtr k = appendedObject<Key>(item, "not a Key");
    if (!k) {
        k = Key::create();
        k->setName(item.toString());
        k->setType(type);
        k->setRelatedTable(relatedTable);
        addColumnNames(*k->Columns(), column);
        // One related name can pair with one column only. For a key over two columns, pass a Key
        // object with RelatedColumn set on each of its columns.
        if (!relatedColumn.isEmpty() && k->Columns()->Count() == 1) k->Columns()->Item(Variant(int32_t(0)))->setRelatedColumn(relatedColumn);
    }
    if (k->Columns()->Count() == 0) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a key needs columns"));
    const KeySpec s = specOf(*k);
    if (!alterAttached(table, [&](engine::Connection &e, detail::CatalogDialect &dl, const QString &t) { dl.createKey(e, t, s); }))
        m_items.push_back(k);
}

void Keys::Delete(const Variant &index)
{
    const KeyPtr k = Item(index);
    const KeySpec s = specOf(*k);
    if (!alterAttached(table, [&](engine::Connection &e, detail::CatalogDialect &dl, const QString &t) { dl.dropKey(e, t, s); }))
        std::erase(m_items, k);
}

void Keys::Refresh() { reloadAttached(table); }

// ------------------------------------------------------------------ Table

Table::Table()
    : m_columns(std::make_shared<ado::Columns>()), m_indexes(std::make_shared<ado::Indexes>()),
      m_keys(std::make_shared<ado::Keys>())
{
    // Marks this list as real table columns. The lists of an Index or Key leave the flag false, so
    // appending to them only records names and runs no DDL.
    Access::ofTable(*m_columns) = true;
}

Table::~Table() = default;

// The collections need a shared pointer to their table, which does not exist yet inside the
// constructor, so the links are made here. A Table built without this step has collections that
// find no owner and only edit their own lists.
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
    // A table not yet in the database, or one given the name it already has, needs no statement
    // and only stores the name.
    if (m_attached && v != m_name) {
        const QString old = m_name;
        context().ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.renameTable(e, old, v); });
        // Stored only after the rename succeeded; if ddl throws, the object keeps the old name.
        m_name = v;
        auto self = std::static_pointer_cast<Table>(shared_from_this());
        // Each column holds its own copy of the table name for its DDL. Without binding them
        // again, a later column change would address the old table name.
        for (const auto &c : Access::items(*m_columns)) Access::bind(*c, self);
        return;
    }
    m_name = v;
}

// Raises for a table that was never attached, so callers can use the reference without a null
// check.
detail::CatalogContext &Table::context() const
{
    if (!m_context) raiseCatalog(AdoErrors::kInvalidConnection, QStringLiteral("the table belongs to no catalog"));
    return *m_context;
}

// Turns a free table into one backed by the database. The context is shared with the catalog, so
// it stays alive for this table even after the catalog is pointed at another connection. Clearing
// m_loaded makes the next Columns, Indexes or Keys call read the definition.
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
    // The definition is read on first access, so listing tables does not by itself load their
    // columns through here. Indexes and Keys do the same, and one reload serves all three.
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

// Const because the lazy accessors call it; it changes the collections behind the pointers and the
// mutable m_loaded flag.
void Table::reload() const
{
    detail::CatalogContext &cat = context();
    fill(cat.connectionCore().run([&](engine::Connection &e) { return cat.dialect->load(e, m_name); }));
}

void Table::fill(const TableSpec &spec) const
{
    // Needs a table owned by a shared_ptr. The const is cast away because columns keep a non-const
    // link to their table.
    auto self = std::static_pointer_cast<Table>(std::const_pointer_cast<com::IDispatchable>(shared_from_this()));
    // Column objects the caller holds stay valid: they are updated in place.
    std::vector<ColumnPtr> columns;
    for (const ColumnSpec &s : spec.columns) {
        // Matched by name against the current list. After renaming column A to B, the object
        // already says B when the reload comes, so the same object is found and kept.
        ColumnPtr c = m_columns->find(s.name);
        if (!c) c = Column::create();
        Access::spec(*c) = s;
        Access::bind(*c, self);
        columns.push_back(c);
    }
    for (const auto &old : Access::items(*m_columns)) {
        // A column the database no longer has loses its table and context, so later changes to an
        // object someone still holds stay in memory.
        if (std::find(columns.begin(), columns.end(), old) == columns.end()) Access::bind(*old, nullptr);
    }
    Access::items(*m_columns) = std::move(columns);
    // Unlike columns, indexes and keys are built anew on each fill; an Index or Key held from
    // before is no longer in the list.
    Access::items(*m_indexes).clear();
    for (const IndexSpec &s : spec.indexes) {
        auto i = Index::create();
        i->setName(s.name);
        i->setPrimaryKey(s.primary);
        i->setUnique(s.unique);
        i->setIndexNulls(s.nulls);
        for (int k = 0; k < s.columns.size(); ++k) {
            i->Columns()->Append(s.columns[k]);
            // descending may be shorter than columns; missing entries mean ascending. With columns
            // A, B and descending holding just true, A is descending and B keeps the default.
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
            // Related names may be fewer than the columns; the rest keep an empty RelatedColumn.
            if (c < s.relatedColumns.size()) Access::items(*k->Columns()).back()->setRelatedColumn(s.relatedColumns[c]);
        }
        Access::items(*m_keys).push_back(k);
    }
    // Set last, so a failure above during a first load leaves the flag false and the next access
    // tries again. Until then the code above has to use the members directly, since Columns()
    // would call reload again.
    m_loaded = true;
}

// ------------------------------------------------------------------ Tables

namespace {

// The catalog's tables, read from the database on first use.
const std::vector<TablePtr> &loadedTables(const std::weak_ptr<Catalog> &catalog)
{
    // The reference returned points into the catalog's core, so use it only while the catalog
    // lives and its list is unchanged.
    auto cat = catalog.lock();
    if (!cat) raiseCatalog(AdoErrors::kInvalidConnection);
    Access::core(*cat).load();
    return Access::core(*cat).items;
}

} // namespace

int Tables::Count() const { return int(loadedTables(catalog).size()); }

TablePtr Tables::find(const QString &name) const
{
    auto cat = catalog.lock();
    if (!cat) raiseCatalog(AdoErrors::kInvalidConnection);
    return Access::core(*cat).findOne(name);
}

TablePtr Tables::Item(const Variant &index) const { return detail::itemByIndex(loadedTables(catalog), index, detail::kCatalogSource); }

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
    // All checks come before the DDL, so a refused table leaves both the database and the
    // catalog's list untouched.
    if (Access::attached(*t)) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("the table is in the database already"));
    if (find(t->Name())) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a table \"%1\" exists already").arg(t->Name()));
    TableSpec spec;
    spec.name = t->Name();
    // The table is not attached, so these accessors return the lists built in memory and read
    // nothing.
    for (const auto &c : Access::items(*t->Columns())) spec.columns.push_back(Access::spec(*c));
    for (const auto &i : Access::items(*t->Indexes())) spec.indexes.push_back(specOf(*i));
    for (const auto &k : Access::items(*t->Keys())) spec.keys.push_back(specOf(*k));
    if (spec.columns.empty()) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a table needs columns"));
    if (!Access::core(*cat).context) raiseCatalog(AdoErrors::kInvalidConnection);
    std::optional<TableSpec> made;
    Access::core(*cat).context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { made = dl.createTable(e, spec); });
    // Must come before fill or reload: reload needs the context, and fill binds columns to the
    // database only when the table is attached.
    Access::attach(*t, cat, QStringLiteral("TABLE"));
    Access::core(*cat).items.push_back(t);
    Access::core(*cat).knownThere(t);
    // What the dialect just applied is what the database reports: reading
    // each new table back cost a new archive a third of its making.
    if (made) Access::fill(*t, *made);
    else Access::reload(*t);
}

void Tables::Delete(const Variant &index)
{
    // Item raises when the catalog is gone or the table is missing, so the lock below succeeds as
    // long as the caller keeps the catalog.
    const TablePtr t = Item(index);
    auto cat = catalog.lock();
    const QString name = t->Name();
    Access::core(*cat).context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.dropTable(e, name); });
    // Dropped from the list only after the statement succeeded; a failed drop leaves the table
    // listed.
    std::erase(Access::core(*cat).items, t);
    Access::core(*cat).forget(t);
}

void Tables::Refresh()
{
    // Only marks the list as stale; the next Count or Item reads it again.
    if (auto cat = catalog.lock()) Access::core(*cat).loaded = false;
}

// ------------------------------------------------------------------ Catalog

Catalog::Catalog() : d(std::make_unique<detail::CatalogCore>()) { d->tables = std::make_shared<ado::Tables>(); }
Catalog::~Catalog() = default;

// The back links need the shared pointer, so they are set after construction. Tables holds its
// catalog weakly, which avoids an ownership cycle.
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
    // Resolved before anything is cleared, so if this throws the catalog keeps its present
    // connection and tables.
    ConnectionPtr cn = detail::connectionFrom(v);
    d->items.clear();
    d->forgetAll();
    d->loaded = false;
    d->context.reset();
    // With no connection the context stays null: ActiveConnection returns null and Tables::Append
    // raises.
    if (cn) {
        d->context = std::make_shared<detail::CatalogContext>();
        d->context->connection = cn;
        // Any connection that is not SQLite gets the MySQL dialect.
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
    // Tested before anything opens the path, since opening with create set is meant for a new
    // file.
    if (QFileInfo::exists(path))
        throw ComError(AdoErrors::kFileExists, QStringLiteral("ADOX.Catalog"), QStringLiteral("The database \"%1\" already exists.").arg(path));
    engine::OpenParams p;
    p.database = path;
    p.create = true;
    // Called for its effect of making the file; the result is not kept, and the Connection below
    // opens the file by itself.
    engine::openSqlite(p);
    ConnectionPtr cn = Connection::create();
    cn->Open(connectionString);
    // Bound last, so a failure while creating or opening leaves the catalog on its former
    // connection.
    setActiveConnection(Variant(cn));
    return cn;
}

} // namespace ado
