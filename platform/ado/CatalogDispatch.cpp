// The catalog objects' late binding and enumeration.

#include "Catalog.h"

#include "access_p.h"
#include "catalog_p.h"
#include "dispatch_p.h"

namespace ado {

using com::Variant;
using detail::Access;

namespace {

using namespace detail;

// Gives script clients access to the catalog objects by member name. For each catalog class a
// function builds one dispatch table, and the ADO_LATE_BOUND lines tie that table to its class.
// Plain members are bound straight to the C++ accessors, while raw entries receive the argument
// span and sort out optional arguments themselves. The tables are function-local statics shared by
// all objects of a class, so a handler must take its state from the object passed in. Enumeration
// works apart from the tables: columns, indexes and keys walk their own lists, while Tables goes
// through the catalog and may read the database first.
const com::DispatchTable<Column> &columnTable()
{
    // Built on the first call, once even if several threads arrive together; later calls return
    // the same table.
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
                                       // An argument goes straight on to the item, so
                                       // Properties(x) answers in one step, and without one the
                                       // collection itself is returned. The empty test must come
                                       // first because a[0] does not exist on an empty span.
                                       if (!a.empty()) return Variant(c.Properties()->Item(a[0]));
                                       return Variant(c.Properties());
                                   })
                              .defaultMember(QStringLiteral("Name"));
    return t;
}

// The common collection members come from collectionTable; Append is added by hand because its
// optional arguments need defaults.
const com::DispatchTable<Columns> &columnsTable()
{
    static const auto t = collectionTable<Columns>(QStringLiteral("Columns"))
                              .raw(QStringLiteral("Append"), kMethod, [](Columns &c, com::DispKind, std::span<Variant> a) {
                                  // The name or column object is the one argument without a
                                  // default, and a[0] below relies on it being there.
                                  if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                                  // An argument counts as left out when the span is too short or
                                  // when its place was skipped, and the size test must precede
                                  // isMissing to keep the index in range. Append("Code") gives
                                  // adVarWChar and size 0; Append("Code", , 50) keeps adVarWChar
                                  // but takes size 50.
                                  c.Append(a[0], a.size() > 1 && !a[1].isMissing() ? a[1].toLong() : adVarWChar,
                                           a.size() > 2 && !a[2].isMissing() ? a[2].toLong() : 0);
                                  return Variant();
                              });
    return t;
}

// Columns and Properties are bound with a getter alone, so the table offers no way to assign
// another collection to an index.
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
                                  // The second argument is passed on without toLong or toString,
                                  // leaving Indexes::Append to interpret it.
                                  c.Append(a[0], arg(a, 1));
                                  return Variant();
                              });
    return t;
}

// Columns has a getter only; the other five properties can be assigned.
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
                                  // With Append("PK", , "Id") the skipped type becomes
                                  // adKeyPrimary, "Id" is handed on as the column, and the last
                                  // two arguments, lying beyond the span, become empty strings.
                                  c.Append(a[0], a.size() > 1 && !a[1].isMissing() ? a[1].toLong() : adKeyPrimary, arg(a, 2),
                                           a.size() > 3 && !a[3].isMissing() ? a[3].toString() : QString(),
                                           a.size() > 4 && !a[4].isMissing() ? a[4].toString() : QString());
                                  return Variant();
                              });
    return t;
}

// Type has no setter here: for tables read from the database it comes from the schema row, through
// Access::attach.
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
    // Append is bound directly, as no default has to be filled in on the way.
    static const auto t = collectionTable<Tables>(QStringLiteral("Tables")).method(QStringLiteral("Append"), &Tables::Append);
    return t;
}

const com::DispatchTable<Catalog> &catalogTable()
{
    static const auto t =
        com::DispatchTable<Catalog>(QStringLiteral("Catalog"))
            .raw(QStringLiteral("ActiveConnection"), kGet | kLet | kSet,
                 [](Catalog &c, com::DispKind k, std::span<Variant> a) {
                     // Without a connection the answer is an explicit Nothing, which a script can
                     // test for, instead of a Variant made from an empty pointer.
                     if (k == com::DispKind::Get) return c.ActiveConnection() ? Variant(c.ActiveConnection()) : Variant::nothing();
                     // Let and Set both end here, with the new value as the last argument. The
                     // kind of call is not passed on, so setActiveConnection has to judge by the
                     // Variant alone.
                     c.setActiveConnection(a.back());
                     return Variant();
                 })
            .property(QStringLiteral("Tables"), &Catalog::Tables)
            .method(QStringLiteral("Create"), &Catalog::Create);
    return t;
}

} // namespace

// The table functions are local to this file, so these lines must stay in it and below them.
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
// Walks the list as it stands; no catalog is consulted and nothing is loaded.
std::unique_ptr<com::IEnumVariant> Indexes::newEnum() { return detail::enumOf(m_items); }
std::unique_ptr<com::IEnumVariant> Keys::newEnum() { return detail::enumOf(m_items); }
// The table list belongs to the catalog's core, and this collection refers to the catalog only
// weakly.
std::unique_ptr<com::IEnumVariant> Tables::newEnum()
{
    // The locked pointer keeps the catalog alive until the enumerator has been made.
    auto cat = catalog.lock();
    // Once the catalog is gone, a loop over the tables runs zero times instead of raising an
    // error.
    if (!cat) return detail::enumOf(std::vector<TablePtr>{});
    // Must come before items is read: until the full load, the list may hold just the tables that
    // were appended or looked up singly. It raises an error when there is no usable connection.
    Access::core(*cat).load();
    return detail::enumOf(Access::core(*cat).items);
}

} // namespace ado
