// The columns of a table.

#include "Catalog.h"

#include "access_p.h"
#include "catalog_p.h"
#include "connection_p.h"

namespace ado {

using com::Variant;
using detail::Access;
using detail::ColumnSpec;
using detail::raiseCatalog;

// ------------------------------------------------------------------ Column

Column::Column() : d(std::make_unique<ColumnSpec>()) {}

// Made when first asked for: a structure check makes thousands of columns
// and reads the properties of a few.
void Column::makeProperties()
{
    m_props = std::make_shared<ado::Properties>();
    // The setters that alter the definition share one pattern: copy the spec, change it, then call
    // changed with the copy, which applies the change or puts the copy back.
    m_props->add(QStringLiteral("Autoincrement"), [this] { return Variant(d->autoIncrement); },
                 [this](const Variant &v) {
                     const ColumnSpec before = *d;
                     d->autoIncrement = v.toBool();
                     // Turning it on forces the type to adInteger, so an adVarWChar column becomes
                     // an integer one. Turning it off does not bring the old type back.
                     if (d->autoIncrement) d->type = adInteger;
                     changed(before);
                 });
    m_props->add(QStringLiteral("Seed"),
                 [this]() -> Variant {
                     // The live value is asked for only when the column is in the database and
                     // autoincrements; otherwise the stored seed is returned.
                     if (!inDatabase() || !d->autoIncrement) return Variant(int32_t(d->seed));
                     const int64_t s = m_context->connectionCore().run(
                         [&](engine::Connection &e) { return m_context->dialect->seed(e, m_tableName, d->name); });
                     return Variant(int32_t(s));
                 },
                 [this](const Variant &v) {
                     // Goes straight to setSeed and not through changed, so the column is not
                     // altered and the table is not reloaded.
                     d->seed = v.toLong();
                     if (inDatabase())
                         m_context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.setSeed(e, m_tableName, d->name, d->seed); });
                 });
    m_props->add(QStringLiteral("Increment"), [this] { return Variant(int32_t(d->increment)); },
                 [this](const Variant &v) {
                     // Only 1 is accepted; any other value raises and leaves the spec alone.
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
                     // The default is kept as SQL expression text. A nullish value removes it, the
                     // string dell'anno becomes 'dell''anno' with its quote doubled, and true and
                     // false become -1 and 0. Numbers are written with 17 significant digits,
                     // enough for a double to read back unchanged.
                     if (v.isNullish()) d->defaultExpr.reset();
                     else if (v.isString()) d->defaultExpr = QLatin1Char('\'') + QString(v.rawString()).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
                     else if (v.kind() == Variant::Kind::Boolean) d->defaultExpr = v.rawBool() ? QStringLiteral("-1") : QStringLiteral("0");
                     else d->defaultExpr = QString::number(v.toDouble(), 'g', 17);
                     changed(before);
                 });
    // A plain stored value with no link to the spec, so setting it runs no DDL.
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

// Three states result: an attached table gives a context, so changes reach the database; an
// unattached one gives only the link and name; null clears everything. The name is copied so that
// DDL can still run once the table object is gone, and must be refreshed by binding again after a
// table rename.
void Column::bind(const std::shared_ptr<Table> &table)
{
    m_table = table;
    m_context = table && Access::attached(*table) ? Access::contextPtr(*table) : nullptr;
    m_tableName = table ? table->Name() : QString();
}

bool Column::inDatabase() const { return m_context != nullptr; }

// Called after the spec already holds the new values; before is what to return to on failure. A
// column outside the database needs nothing more.
void Column::changed(const ColumnSpec &before)
{
    if (!inDatabase()) return;
    try {
        // The names are compared exactly, so a change of case alone also counts as a rename. Only
        // the rename is sent in that branch, which is enough because setName changes nothing else.
        if (before.name != d->name) {
            m_context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.renameColumn(e, m_tableName, before.name, d->name); });
        } else {
            m_context->ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.alterColumn(e, m_tableName, *d); });
        }
    } catch (...) {
        *d = before;
        // The spec is restored by now, so the object shows its former values while the caller
        // still gets the error.
        throw;
    }
    // Kept outside the try: the database has already changed, so a failing reload must not put the
    // old spec back. If the table object is gone, the change stands and there is nothing to
    // reload.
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
// The stored size is 64-bit and is capped for the int result: 4294967295 reads as 2147483647.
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
// With the flag values 2 and 1, a nullable column of fixed length gives 3.
int Column::Attributes() const { return (d->nullable ? adColNullable : 0) | (d->fixedLength ? adColFixed : 0); }
void Column::setAttributes(int v)
{
    // Both flags are replaced in one change: 2 makes the column nullable and clears fixed length,
    // 0 clears both. Other bits are ignored.
    const ColumnSpec before = *d;
    d->nullable = v & adColNullable;
    d->fixedLength = v & adColFixed;
    changed(before);
}
int Column::SortOrder() const { return m_sortOrder; }
// Used by the columns of an index and held only in the object; it is outside the spec, so setting
// it runs no DDL.
void Column::setSortOrder(int v) { m_sortOrder = v; }
QString Column::RelatedColumn() const { return m_related; }
void Column::setRelatedColumn(const QString &v) { m_related = v; }
CatalogPtr Column::ParentCatalog() const
{
    // A living table decides the answer, even when it has no catalog itself; the catalog set on
    // the column counts only without one.
    if (auto t = m_table.lock()) return t->ParentCatalog();
    return m_catalog.lock();
}
void Column::setParentCatalog(const CatalogPtr &v) { m_catalog = v; }
const PropertiesPtr &Column::Properties() const
{
    if (!m_props) const_cast<Column *>(this)->makeProperties();
    return m_props;
}

// ------------------------------------------------------------------ Columns

ColumnPtr Columns::find(const QString &name) const { return detail::findByName(m_items, name); }

ColumnPtr Columns::Item(const Variant &index) const { return detail::itemByIndex(m_items, index, detail::kCatalogSource); }

void Columns::Append(const Variant &item, int type, int definedSize)
{
    ColumnPtr c;
    if (item.isObject()) {
        c = std::dynamic_pointer_cast<Column>(item.toObject());
        if (!c) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("not a Column"));
    } else {
        c = Column::create();
        // Written straight into the spec; the column is bound to nothing yet, so there is no
        // change to report.
        Access::spec(*c).name = item.toString();
        Access::spec(*c).type = type;
        Access::spec(*c).definedSize = definedSize;
    }
    if (c->Name().isEmpty()) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a column needs a name"));
    if (find(c->Name())) raiseCatalog(AdoErrors::kInvalidArgument, QStringLiteral("a column \"%1\" exists already").arg(c->Name()));
    auto t = table.lock();
    if (ofTable && t && Access::attached(*t)) {
        // Runs before the list is touched, so a failed statement leaves the collection as it was.
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.addColumn(e, t->Name(), Access::spec(*c)); });
        Access::bind(*c, t);
        // Must precede the reload: fill looks columns up by name in this list, so the caller's own
        // object is updated in place and not replaced by a new one.
        m_items.push_back(c);
        Access::reload(*t);
        return;
    }
    // Gives the column its table but no context, so it stays editable in memory until the table is
    // created.
    if (ofTable) Access::bind(*c, t);
    m_items.push_back(c);
}

void Columns::Delete(const Variant &index)
{
    const ColumnPtr c = Item(index);
    auto t = table.lock();
    if (ofTable && t && Access::attached(*t)) {
        Access::context(*t).ddl([&](engine::Connection &e, detail::CatalogDialect &dl) { dl.dropColumn(e, t->Name(), c->Name()); });
        // No erase is needed here: fill leaves the dropped column out of the new list and unbinds
        // its object.
        Access::reload(*t);
        return;
    }
    std::erase(m_items, c);
}

void Columns::Refresh()
{
    // Lists of an index or key, and tables not yet in the database, have nothing to read and are
    // left alone.
    if (auto t = table.lock(); t && ofTable && Access::attached(*t)) Access::reload(*t);
}

} // namespace ado
