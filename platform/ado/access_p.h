#pragma once

// Private to platform/ado: the one way the data access objects reach each
// other's internal members. Each public class names
// `friend class detail::Access;` and keeps what only the data layer may call
// private; this class hands it out as static functions that take the object
// first:
//
//     detail::ConnectionCore &core = detail::Access::core(*connection);
//
// The public headers then show only what the library and the program may
// call. A new class of the data layer copies the pattern.

#include "Catalog.h"
#include "Connection.h"
#include "Recordset.h"

namespace ado::detail {

/// Lets the data layer make the objects whose constructors take it.
class AccessKey {
    friend class Access;
    AccessKey() = default;
};

class Access final {
public:
    Access() = delete;

    // ---- the state behind the objects
    static ConnectionCore &core(const Connection &cn) { return *cn.d; }
    static RecordsetCore &core(const Recordset &rs) { return *rs.d; }
    static CatalogCore &core(const Catalog &cat) { return *cat.d; }
    /// Lists the error of the last failed operation of a connection.
    static void add(Errors &errors, const com::ComError &e) { errors.add(e); }

    // ---- fields of a recordset
    static FieldsPtr newFields(RecordsetCore *core) { return std::make_shared<Fields>(AccessKey(), core); }
    static Field makeField(RecordsetCore *core, int index) { return Field(AccessKey(), core, index); }
    /// Makes the Field objects again after the columns changed.
    static void rebuild(Fields &fields) { fields.rebuild(); }
    /// Cuts the fields from a recordset that is going away.
    static void detach(Fields &fields) { fields.detach(); }
    static void detach(Field &field) { field.detach(); }
    /// The core a field reads from; null once detached.
    static const RecordsetCore *coreOf(const Field &field) { return field.m_core; }
    /// A field of a block kept from an earlier opening, made the core's again.
    static void reattach(Field &field, RecordsetCore *core)
    {
        field.m_core = core;
        field.m_props.reset();
    }

    // ---- catalog objects
    static ColumnSpec &spec(const Column &c) { return c.spec(); }
    /// The table a column belongs to (null for an index's or key's column).
    static void bind(Column &c, const std::shared_ptr<Table> &table) { c.bind(table); }
    static std::vector<ColumnPtr> &items(Columns &c) { return c.m_items; }
    static std::vector<IndexPtr> &items(Indexes &i) { return i.m_items; }
    static std::vector<KeyPtr> &items(Keys &k) { return k.m_items; }
    /// Owner: a table, or an index or key (whose columns are only names).
    static std::weak_ptr<Table> &table(Columns &c) { return c.table; }
    static std::weak_ptr<Table> &table(Indexes &i) { return i.table; }
    static std::weak_ptr<Table> &table(Keys &k) { return k.table; }
    static bool &ofTable(Columns &c) { return c.ofTable; }
    static std::weak_ptr<Catalog> &catalog(Tables &t) { return t.catalog; }
    static bool attached(const Table &t) { return t.attached(); }
    static void attach(Table &t, const CatalogPtr &catalog, const QString &type) { t.attach(catalog, type); }
    /// Reads columns, indexes and keys again from the database.
    static void reload(const Table &t) { t.reload(); }
    static void fill(const Table &t, const TableSpec &spec) { t.fill(spec); }
    static CatalogContext &context(const Table &t) { return t.context(); }
    static const std::shared_ptr<CatalogContext> &contextPtr(const Table &t) { return t.contextPtr(); }
};

} // namespace ado::detail
