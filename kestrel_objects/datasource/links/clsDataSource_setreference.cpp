// Setting references: whatever names the elements of a reference of the
// current row (an OID, a list of them, a data source, a recordset, rows
// picked in a grid, Null, or a text command naming rows by OID, reference
// OID, code or description) becomes a sequence of single elements, each
// handed to the reference element engine, which writes and restores.

#include "connection/clsConnection.h"
#include "datasource/links/dataSourceRefs_p.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"
#include "util/lib/blankTrim.h"
#include "util/lib/nameList.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QHash>

#include <algorithm>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using Options = DSI::ReferenceElementOptions;
using datasource::italian;

namespace {

/// One element to the engine: restored on failure, raised as the library's error.
void toEngine(clsDataSource &ds, const QString &name, const com::Variant &value, const DSI::DSPtr &element,
              Options o, bool remove)
{
    o.remove = remove;
    o.handleErrors = true;
    DSI::LevelPtr level;
    DSI::CancelReferenceInternal(ds, name, value, element, o, level);
}

/// The items of a list: the text between commas, blanks trimmed on the right.
QStringList itemsOf(const QString &list)
{
    QStringList items = list.split(QLatin1Char(','));
    for (auto &item : items) {
        while (!item.isEmpty() && item.back().isSpace()) item.chop(1);
    }
    return items;
}

/// The criterion of the rows whose `column` equals `value`.
QString equalTo(clsDataSource &ds, const clsDefColumn &column, const com::Variant &value)
{
    return column.QueryStringEx(value, true, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false,
                                ds.Connection()->ProviderType());
}

/// A data source on the referenced rows whose column equals the value
/// (opened: empty when none does).
DSI::DSPtr referencedWhere(clsDataSource &ds, const clsDefReference &reference, const clsDefColumn &column,
                           const com::Variant &value)
{
    return ds.GetDataSource(reference.ReferencedObjectName(), oqoSimple, false, equalTo(ds, column, value));
}

std::shared_ptr<clsDefColumn> codeColumnOf(const clsDefReference &reference)
{
    return reference.CodeColumnName().isEmpty() ? nullptr : reference.CodeColumn();
}

/// The rows an element can be chosen among, as the OnSelectReference
/// handlers leave them, opened at the first search of a command: a "CODE:"
/// that finds nothing and goes on to the code or description search asks
/// the handlers once. Each search below replaces the selection's WHERE, so
/// a restriction a handler put there moves into the fixed part first and
/// holds under every search.
class ChoosableRows {
public:
    ChoosableRows(clsDataSource &ds, const clsDefReference &reference) : m_ds(ds), m_reference(reference) {}

    const DSI::DSPtr &rows()
    {
        if (m_rows) return m_rows;
        m_rows = m_ds.GetReferenceSelection(m_reference.Name(), {}, vybDefault, {}, 0, oqoSimple, false);
        if (const QString where = m_rows->SelWhere(); !where.isEmpty()) {
            m_rows->SelWhereFixedAnd(where);
            m_rows->setSelWhere({});
        }
        return m_rows;
    }

private:
    clsDataSource &m_ds;
    const clsDefReference &m_reference;
    DSI::DSPtr m_rows;
};

/// Each item found by its code among the choosable rows goes to `found`,
/// the rows standing on it; whether any was.
template <class Found>
bool eachByCode(const clsDefReference &reference, ChoosableRows &choosable, const QStringList &items, Found &&found)
{
    if (!codeColumnOf(reference)) return false;
    const auto &rows = choosable.rows();
    bool any = false;
    for (const QString &item : items) {
        if (!rows->RefFindRowCode(com::Variant(item), true)) continue;
        found(rows);
        any = true;
    }
    return any;
}

/// The first choosable row whose code or description is the text; null
/// when none is, or the reference shows neither column.
DSI::DSPtr findByCodeOrDescription(const clsDefReference &reference, ChoosableRows &choosable, const QString &text)
{
    if (!codeColumnOf(reference) && reference.DescriptionColumnName().isEmpty()) return nullptr;
    const auto &rows = choosable.rows();
    return rows->RefFindRow(com::Variant(text), true) ? rows : nullptr;
}

/// The elements the reference of the current row holds now, in order.
std::vector<com::Variant> currentElements(clsDataSource &ds, const clsDefReference &reference)
{
    std::vector<com::Variant> elements;
    const QString name = reference.Name();
    if (!reference.MultipleElements()) {
        if (!ds.ReferenceEmpty(com::Variant(name))) elements.push_back(ds.ColReferenceOID(name));
        return elements;
    }
    if (ds.RowAdding()) {
        if (const auto cache = DSI::GetSharedCache(ds, name, false))
            for (int i = 1; i <= cache->Count(); ++i) elements.push_back(*cache->Item(i));
        return elements;
    }
    if (reference.CrossReferenceTableIsVirtual()) {
        // The referenced rows carry the container's value themselves.
        const com::Variant value = ds.ColValue(com::Variant(reference.LinkedContainerOID()->Name(false)));
        if (modOSWinUtil::IsNullOrEmpty(value)) return elements;
        const auto rows = referencedWhere(ds, reference, *reference.LinkedReferenceOID(), value);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            elements.push_back(DSI::GetCurrentRowOID(*rows));
        return elements;
    }
    const auto links = ds.GetCrossReference(com::Variant(name), com::Variant::missing(), 0);
    const QString column = reference.CrossReferencedReference()->UniqueContainerRefOIDColName(false);
    for (bool more = !links->DataEmpty() && links->RowFirst(); more; more = links->RowNext())
        elements.push_back(links->ColValue(com::Variant(column)));
    return elements;
}

/// Every element of a list must name a row before any is set: a list is
/// set whole or not at all where the database guards the link.
void checkListNamesRows(clsDataSource &ds, const clsDefReference &reference, const QStringList &items)
{
    if (reference.DisableDBReferentialIntegrity() || !reference.CustomReferencedOIDName().isEmpty()) return;
    const auto key = reference.ReferencedTable()->OIDColumn();
    for (const QString &item : items) {
        if (item.trimmed().isEmpty()) continue;
        bool found = false;
        bool number = true;
        const qlonglong asNumber = item.trimmed().toLongLong(&number);
        if (!key->NumericFieldType() || number) {
            const com::Variant value = key->NumericFieldType() ? com::Variant(double(asNumber)) : com::Variant(item);
            found = !referencedWhere(ds, reference, *key, value)->DataEmpty();
        }
        if (found) continue;
        modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + reference.Name(), krxrSetDataError,
                                     (italian(ds) ? QStringLiteral("Elemento [%1] non trovato nella tabella [%2]")
                                                  : QStringLiteral("Element [%1] not found in the table [%2]"))
                                         .arg(item, reference.ReferencedObjectName()));
    }
}

/// The rows of a data source, each handed to the engine; the data source
/// is moved as it is walked and left where the walk ends.
void setFromRows(clsDataSource &ds, const clsDefReference &reference, const DSI::DSPtr &rows, const Options &o,
                 bool remove)
{
    if (rows->DataEmpty()) return;
    const bool multiple = reference.MultipleElements();
    if ((multiple || rows->RowInvalid()) && !rows->RecordFixed()) {
        if (rows->RowInvalid() || rows->RowCount(false) > 1) rows->RowFirst();
    }
    bool restarted = false;
    // A walk that restarts after each element would never end: it restarts
    // at most once per row it started with.
    int restartsLeft = rows->RowCount(false);
    while (!rows->EOF_()) {
        toEngine(ds, reference.Name(), com::Variant(), rows, o, remove);
        if (rows->RowDeleted() || rows->EOF_()) {
            if (rows->DataEmpty() || restartsLeft-- <= 0) break;
            rows->RowFirst();
            restarted = true;
        } else {
            if (!multiple || rows->RecordFixed() || rows->RowCount(false) == 1) break;
            rows->RowNext();
        }
    }
    if (restarted) rows->Refresh(false, false, false);
    else if (multiple && !rows->DataEmpty() && rows->RowCount(false) > 1) rows->RowFirst();
}

/// Null: clears a single reference, or with `remove` takes every element away.
void clearOrRemoveAll(clsDataSource &ds, const clsDefReference &reference, const Options &o, bool remove)
{
    const QString name = reference.Name();
    if (!remove) {
        toEngine(ds, name, com::Variant::null(), nullptr, o, false);
        return;
    }
    // Rows that carry the container's value themselves belong to every row
    // holding that value: only a reference that owns them empties them.
    if (reference.MultipleElements() && !ds.RowAdding() && reference.CrossReferenceTableIsVirtual()
        && !reference.ReferencedOwner())
        return;
    // A single link that keeps the referenced row's own key (a code) names
    // the element by that key, not by its OID.
    const bool byKey = !reference.MultipleElements() && !reference.CustomReferencedOIDName().isEmpty();
    for (const auto &element : currentElements(ds, reference))
        toEngine(ds, name, byKey ? com::Variant(QStringLiteral("REFOID:") + element.toString()) : element, nullptr, o,
                 true);
}

/// "REMOVEALLANDADD...": of the current elements, those not in the list
/// go. `keyOf` gives what the list names an element by.
template <class KeyOf>
void keepOnly(clsDataSource &ds, const clsDefReference &reference, const std::vector<com::Variant> &elements,
              const QString &list, const Options &o, KeyOf &&keyOf)
{
    const kestrel::NameList kept(list);
    for (const auto &element : elements) {
        if (!kept.names(keyOf(element))) toEngine(ds, reference.Name(), element, nullptr, o, true);
    }
}

/// An element's key as text, the way keys are compared: blanks on the right
/// of a text key do not count.
QString keyText(const com::Variant &key) { return kestrel::trimRightBlanks(key.toString()); }

/// The codes of the referenced rows of `elements`, by their keys, read a
/// share of the elements per query; a row that is gone has none.
QHash<QString, QString> codesOf(clsDataSource &ds, const clsDefReference &reference, const clsDefColumn &code,
                                const std::vector<com::Variant> &elements)
{
    QHash<QString, QString> codes;
    const auto key = reference.ReferencedTable()->OIDColumn();
    // A chain of ORs is as deep as it is long, and SQLite refuses an
    // expression deeper than a thousand.
    constexpr size_t kPerQuery = 200;
    for (size_t first = 0; first < elements.size(); first += kPerQuery) {
        QStringList each;
        for (size_t i = first; i < std::min(elements.size(), first + kPerQuery); ++i)
            each << QLatin1Char('(') + equalTo(ds, *key, elements[i]) + QLatin1Char(')');
        const auto rows = ds.GetDataSource(reference.ReferencedObjectName(), oqoSimple, false,
                                           each.join(QStringLiteral(" OR ")));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            codes.insert(keyText(DSI::GetCurrentRowOID(*rows)), rows->ColValueStr(com::Variant(code.Name())));
    }
    return codes;
}

void runCommand(clsDataSource &ds, const std::shared_ptr<clsDefReference> &self, const QString &text,
                const Options &o, bool remove)
{
    const clsDefReference &reference = *self;
    const QString name = reference.Name();
    const QString upper = text.toUpper();
    const auto startsWith = [&](const char *prefix) { return upper.startsWith(QLatin1String(prefix)); };

    if (startsWith("REMOVEOID:")) {
        for (const QString &item : itemsOf(text.mid(10)))
            if (!item.trimmed().isEmpty()) toEngine(ds, name, com::Variant(item), nullptr, o, true);
        return;
    }
    const auto toEngineFrom = [&](bool removing) {
        return [&ds, &name, &o, removing](const DSI::DSPtr &rows) { toEngine(ds, name, com::Variant(), rows, o, removing); };
    };
    ChoosableRows choosable(ds, reference);
    if (startsWith("REMOVECODE:")) {
        eachByCode(reference, choosable, itemsOf(text.mid(11)), toEngineFrom(true));
        return;
    }
    if (startsWith("REMOVEALLANDADDOID:")) {
        const QString list = text.mid(19);
        const QStringList items = itemsOf(list);
        checkListNamesRows(ds, reference, items);
        keepOnly(ds, reference, currentElements(ds, reference), list, o,
                 [](const com::Variant &element) { return element.toString(); });
        for (const QString &item : items)
            if (!item.trimmed().isEmpty()) toEngine(ds, name, com::Variant(item), nullptr, o, false);
        return;
    }
    if (startsWith("REMOVEALLANDADDCODE:")) {
        const auto code = codeColumnOf(reference);
        if (!code) return;
        const QString list = text.mid(20);
        const auto elements = currentElements(ds, reference);
        const auto codes = codesOf(ds, reference, *code, elements);
        keepOnly(ds, reference, elements, list, o,
                 [&](const com::Variant &element) { return codes.value(keyText(element)); });
        if (!list.isEmpty()) eachByCode(reference, choosable, itemsOf(list), toEngineFrom(false));
        return;
    }
    const auto element = datasource::splitElementText(text);
    const bool byRefOID = element.prefix == datasource::ElementPrefix::RefOID;
    if (element.prefix != datasource::ElementPrefix::None || !reference.CustomContainerOIDName().isEmpty()
        || !reference.CustomReferencedOIDName().isEmpty()) {
        QStringList items = itemsOf(element.rest);
        // A blank element in a list names nothing: it would clear or unlink.
        if (items.size() > 1 || reference.MultipleElements())
            items.erase(std::remove_if(items.begin(), items.end(),
                                       [](const QString &item) { return item.trimmed().isEmpty(); }),
                        items.end());
        if (!remove && !byRefOID) checkListNamesRows(ds, reference, items);
        for (const QString &item : items) {
            if (byRefOID && !reference.CustomReferencedOIDName().isEmpty()) {
                auto rows = ds.GetDataSource(reference.ReferencedObjectName(), oqoSimple);
                if (rows->FindRowOIDByReference(self, com::Variant(item), true))
                    toEngine(ds, name, com::Variant(), rows, o, remove);
                continue;
            }
            toEngine(ds, name, com::Variant(item), nullptr, o, remove);
        }
        return;
    }
    if (startsWith("CODE:") && eachByCode(reference, choosable, itemsOf(text.mid(5)), toEngineFrom(remove))) return;
    if (const auto row = findByCodeOrDescription(reference, choosable, text))
        toEngine(ds, name, com::Variant(), row, o, remove);
}

bool isNumberKind(com::Variant::Kind kind)
{
    using K = com::Variant::Kind;
    return kind == K::Integer || kind == K::Long || kind == K::Single || kind == K::Double;
}

} // namespace

// ------------------------------------------------------------------ the entry

void DSI::SetReferenceData(DS &ds, const QString &referenceName, const ReferenceData &data,
                           const ReferenceElementOptions &options)
{
    const auto table = ds.d->binding.table();
    const auto reference = table->References()->SearchInTableChain(referenceName);
    if (!reference)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                     QStringLiteral("Reference [") + referenceName + QStringLiteral("] non trovata nella ")
                                         + QStringLiteral("tabella [") + table->ObjectName()
                                         + QStringLiteral("] o nelle tabelle Parent"));
    if (reference->ContainerObjectName() != table->ObjectName()) {
        const auto parent = ds.GetParent(true, vybDefault, oqoSimple, {}, false);
        if (parent->DataClosed()) parent->OpenData();
        SetReferenceData(*parent, referenceName, data, options);
        return;
    }
    const bool remove = options.remove;
    ReferenceData given = data;
    // A value NewRow was given for the reference wins over one its
    // handlers set while the reference is still empty.
    if (ds.d->editor.pendingValues() && !reference->MultipleElements()
        && modGlobal::IsBlankValue(ds.ColReferenceOID(reference->Name()))) {
        for (const auto &[listed, value] : *ds.d->editor.pendingValues()) {
            if (listed != reference->Name()) continue;
            // A data source there is applied with the other pairs, after the handlers.
            if (!value.isEmpty() && !value.isMissing() && !datasource::pairDataSource(value))
                given = ReferenceData{value};
            break;
        }
    }

    if (given.rows) {
        setFromRows(ds, *reference, given.rows, options, remove);
        return;
    }
    if (given.selectionRows) {
        // Rows picked in a grid: each bookmark names a row of its recordset.
        const QString key = table->OIDColumnName();
        for (const auto &bookmark : given.selectedBookmarks) {
            given.selectionRows->setBookmark(bookmark);
            toEngine(ds, reference->Name(), given.selectionRows->Fields()->Item(com::Variant(key))->Value(), nullptr,
                     options, remove);
        }
        return;
    }
    const com::Variant &value = given.value;
    using K = com::Variant::Kind;
    switch (value.kind()) {
    case K::Empty:
    case K::Null:
    case K::Missing:
        clearOrRemoveAll(ds, *reference, options, remove);
        return;
    case K::Array:
        for (const auto &element : value.rawArray()->values())
            toEngine(ds, reference->Name(), element, nullptr, options, remove);
        return;
    case K::Object: {
        if (!value.rawObject()) {
            clearOrRemoveAll(ds, *reference, options, remove);
            return;
        }
        if (const auto rs = std::dynamic_pointer_cast<ado::Recordset>(value.rawObject())) {
            toEngine(ds, reference->Name(), rs->Fields()->Item(com::Variant(table->OIDColumnName()))->Value(),
                     nullptr, options, remove);
            return;
        }
        break;
    }
    default:
        if (isNumberKind(value.kind())) {
            toEngine(ds, reference->Name(), value, nullptr, options, remove);
            return;
        }
        break;
    }
    runCommand(ds, reference, value.toString(), options, remove);
}

clsDataSource::FieldValues Road::PendingNewRowFields(const DS &ds)
{
    return ds.d->editor.pendingValues() ? *ds.d->editor.pendingValues() : DS::FieldValues{};
}

// ------------------------------------------------------------------ public forms

namespace {

Options optionsOf(bool remove, bool disableOwner, bool sameValueIgnore, bool forceDeleteRecord,
                  bool skipDeleteOwnedIfReferenced)
{
    Options o;
    o.remove = remove;
    o.disableOwner = disableOwner;
    o.sameValueIgnore = sameValueIgnore;
    o.forceDeleteRecord = forceDeleteRecord;
    o.skipDeleteOwnedIfReferenced = skipDeleteOwnedIfReferenced;
    return o;
}

/// Blank values pass unchanged; any other gets the prefix.
com::Variant prefixed(const char *prefix, const com::Variant &value)
{
    if (modGlobal::IsBlankValue(value)) return value;
    return com::Variant(QLatin1String(prefix) + value.toString());
}

} // namespace

void datasource::DataSourceReferences::SetReference(const QString &referenceName, const com::Variant &data, bool remove,
                                                    bool disableOwner, bool sameValueIgnore, bool forceDeleteRecord,
                                                    bool skipDeleteOwnedIfReferenced)
{
    DSI::SetReferenceData(self(), referenceName, {data},
                          optionsOf(remove, disableOwner, sameValueIgnore, forceDeleteRecord,
                                    skipDeleteOwnedIfReferenced));
}

void datasource::DataSourceReferences::SetReference(const QString &referenceName, const std::shared_ptr<clsDataSource> &rows,
                                                    bool remove, bool disableOwner, bool sameValueIgnore, bool forceDeleteRecord,
                                                    bool skipDeleteOwnedIfReferenced)
{
    DSI::ReferenceData data;
    data.rows = rows;
    if (!rows) data.value = com::Variant::null();
    DSI::SetReferenceData(self(), referenceName, data,
                          optionsOf(remove, disableOwner, sameValueIgnore, forceDeleteRecord,
                                    skipDeleteOwnedIfReferenced));
}

void datasource::DataSourceReferences::SetReferenceFromSelection(const QString &referenceName, const ado::RecordsetPtr &rows,
                                                                 const std::vector<com::Variant> &selectedBookmarks, bool remove,
                                                                 bool disableOwner, bool sameValueIgnore, bool forceDeleteRecord,
                                                                 bool skipDeleteOwnedIfReferenced)
{
    DSI::ReferenceData data;
    data.selectionRows = rows;
    data.selectedBookmarks = selectedBookmarks;
    DSI::SetReferenceData(self(), referenceName, data,
                          optionsOf(remove, disableOwner, sameValueIgnore, forceDeleteRecord,
                                    skipDeleteOwnedIfReferenced));
}

void datasource::DataSourceReferences::SetReferenceByRowOID(const QString &referenceName, const com::Variant &oid, bool remove,
                                                            bool disableOwner, bool sameValueIgnore, bool forceDeleteRecord,
                                                            bool skipDeleteOwnedIfReferenced)
{
    SetReference(referenceName, prefixed("OID:", oid), remove, disableOwner, sameValueIgnore, forceDeleteRecord,
                 skipDeleteOwnedIfReferenced);
}

void datasource::DataSourceReferences::SetReferenceByRefOID(const QString &referenceName, const com::Variant &refOID, bool remove,
                                                            bool disableOwner, bool sameValueIgnore, bool forceDeleteRecord,
                                                            bool skipDeleteOwnedIfReferenced)
{
    SetReference(referenceName, prefixed("RefOID:", refOID), remove, disableOwner, sameValueIgnore,
                 forceDeleteRecord, skipDeleteOwnedIfReferenced);
}

void datasource::DataSourceReferences::RefAdd(const QString &referenceName, const com::Variant &data)
{
    SetReference(referenceName, data);
}

void datasource::DataSourceReferences::RefDelete(const QString &referenceName, const com::Variant &data,
                                                 bool skipDeleteOwnedIfReferenced)
{
    Road::RefDeleteEx(self(), referenceName, data, skipDeleteOwnedIfReferenced, false);
}

void datasource::DataSourceReferences::RefDeleteAll(const QString &referenceName, bool skipDeleteOwnedIfReferenced)
{
    DSI::ClearReference(self(), referenceName, skipDeleteOwnedIfReferenced, false);
}

void Road::RefDeleteEx(DS &ds, const QString &referenceName, const com::Variant &data,
                      bool skipDeleteOwnedIfReferenced, bool forceDelete)
{
    ds.SetReference(referenceName, data, true, false, false, forceDelete, skipDeleteOwnedIfReferenced);
}

void DSI::ClearReference(DS &ds, const QString &referenceName, bool skipDeleteOwnedIfReferenced, bool forceDelete)
{
    ds.SetReference(referenceName, com::Variant::null(), true, false, false, forceDelete,
                    skipDeleteOwnedIfReferenced);
}
