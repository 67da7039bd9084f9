// Child data sources: the child rows of the current row or of the whole
// selection, the linked children standing on a row, and the child filter
// that keeps only the rows that have child rows.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefRelations.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

using DSPtr = std::shared_ptr<clsDataSource>;

/// Added fields come with all the others.
QString withAllFields(const QString &fields)
{
    // An empty selection stays empty and one that already starts with "*," is left alone, so a
    // second pass adds nothing. For example "Total" becomes "*,Total", and "*,Total" comes back as
    // it is.
    return fields.isEmpty() || fields.startsWith(QStringLiteral("*,")) ? fields : QStringLiteral("*,") + fields;
}

/// The setting a child data source takes from its parent's beyond those
/// every data source made by GetDataSource takes.
void passToChild(clsDataSource &from, clsDataSource &to)
{
    // The setting is only ever switched on here. A child handed back with it already set keeps it,
    // even where the parent has it off.
    if (from.HierarchyIntegrityDisabled()) to.setHierarchyIntegrityDisabled(true);
}

/// The child table an item names: a position among the direct children or
/// an object name at any depth (105 when it is no descendant).
std::shared_ptr<clsTable> childTableOf(const clsDataSource &ds, const com::Variant &item, bool &direct)
{
    const auto table = ds.Table();
    direct = true;
    // Only a true number counts as a position. A string of digits such as "2" is looked up as an
    // object name.
    if (modOSWinUtil::IsNumericValue(item) && !item.isString()) return table->Child(item);
    const QString name = item.toString();
    // Direct children are tried first, so a direct child wins over a deeper descendant of the same
    // name.
    if (table->HaveChild(name, false)) return table->SearchChild(name, false);
    const auto found = table->SearchChild(name, true);
    if (!found)
        modGlobal::RaiseLibraryError(table->ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("La tabella Child [") + name
                                         + QStringLiteral("] non è stata identificata tra quelle che ereditano da [")
                                         + table->ObjectName() + QLatin1Char(']'));
    // Tells GetChildInternal that the table lies more than one level down and has to be reached
    // step by step.
    direct = false;
    return found;
}

/// The direct child of `table` on the way down to `target`.
std::shared_ptr<clsTable> stepTowards(const clsTable &table, const std::shared_ptr<clsTable> &target)
{
    // Climbs from the target until it meets a table whose parent is `table`. With A over B over C,
    // a call for A and C starts at C, sees that its parent is B, moves to B, whose parent is A,
    // and returns B. If the chain ends without meeting `table`, the result is null.
    auto step = target;
    while (step && step->ParentObjectName().compare(table.ObjectName(), Qt::CaseSensitive) != 0)
        step = step->ParentTable();
    return step;
}

} // namespace

// Builds the data source of the child rows of the current row, then binds it to this one if asked
// to or if the child table wants it. It calls itself in two cases: to probe the child tables when
// no item is given, and to go down one level at a time when the item is a deeper descendant.
DSI::DSPtr DSI::GetChildInternal(DS &ds, const com::Variant &item, Kestrel_OptionBoolean useCache,
                                 Kestrel_QueryOptions completeInfo, Kestrel_OptionBoolean bindParent,
                                 const QString &where, const QString &addFieldSelection, bool readOnly,
                                 const QString &orderBy, int32_t maxRows, bool disableOnSelect)
{
    auto &d = *ds.d;
    const auto cn = ds.Connection();
    // The connection's preference fills in only a missing value, so an explicit choice of the
    // caller stands. What is still missing after this takes the data source's own setting further
    // down.
    if (completeInfo == oqoMissingParam && cn->UseSimpleInfoDataSource()) completeInfo = oqoSimple;
    const auto &table = d.binding.table();

    com::Variant childItem = item;
    if (item.isMissing()) {
        if (table->ChildCount() == 1) {
            childItem = com::Variant(int32_t(1));
        } else {
            // The only child table that has rows for the current row.
            DSPtr probe, holding;
            // Positions count from 1. Each probe is read-only, unbound, limited to one row and
            // narrowed by the caller's condition: it only tells whether the table has rows. The
            // real data source is built afterwards with the caller's own options.
            for (int i = 1; i <= table->ChildCount(); ++i) {
                probe = GetChildInternal(ds, com::Variant(int32_t(i)), useCache, oqoSimple, vybFalse, where, {}, true,
                                         {}, 1, disableOnSelect);
                if (probe->DataEmpty()) continue;
                // A second table with rows makes the request ambiguous. With rows in tables 1 and
                // 3 of three, probe 1 is held, probe 2 is skipped as empty and probe 3 raises the
                // error.
                if (holding)
                    modGlobal::RaiseLibraryError(
                        &ds, krxrInvalidArgument,
                        QStringLiteral("Impossibile ottenere i dati Child senza specificarne il tipo, gli elementi "
                                       "presenti nelle tabelle Child di [")
                            + table->ObjectName() + QStringLiteral("] sono multipli e di tipo differente."));
                holding = probe;
            }
            // With no rows anywhere the last empty probe is the answer, carrying the probe's
            // options. Where the table has no child tables the loop never runs and the result is
            // null.
            if (!holding) return probe;
            childItem = com::Variant(holding->Table()->ObjectName());
        }
    }
    bool direct = true;
    const auto child = childTableOf(ds, childItem, direct);
    if (!direct) {
        // Each level down is built, bound and set up by its own call.
        DSPtr at = ds.shared_from_this();
        // Every pass asks for a direct child by name, so the inner call does not come back into
        // this loop. Each level takes its rows from the current row of the data source built just
        // before it, and the loop ends when the step is the wanted table itself.
        for (;;) {
            const auto next = stepTowards(*at->Table(), child);
            at = GetChildInternal(*at, com::Variant(next->ObjectName()), useCache, completeInfo, bindParent, where,
                                  addFieldSelection, readOnly, orderBy, maxRows, disableOnSelect);
            if (next == child) return at;
        }
    }
    // Done only after the way down, so a value still missing is passed on as missing and each
    // level settles it from the data source it starts from.
    if (completeInfo == oqoMissingParam) completeInfo = d.query.completeInfo();
    // The key of the current row is read next, so closed data must be opened before it.
    if (ds.DataClosed()) ds.RefreshIfNeeded();
    // An invalid row and a blank key both reach the link's selection as one null, whatever form
    // the blank had.
    const com::Variant rowOID = ds.RowInvalid() || modGlobal::IsBlankValue(GetCurrentRowOID(ds))
        ? com::Variant::null()
        : GetCurrentRowOID(ds);
    QString criteria = child->ParentReference()->UniqueContainerRefRelation()->GetQuerySelection(
        true, cn->ProviderType(), {}, {}, rowOID);
    // The parentheses keep an OR in the caller's condition from reaching past the link: "A = 1 OR
    // B = 2" must narrow the rows of this parent, not add rows of others.
    if (!where.isEmpty()) criteria += QStringLiteral(" AND (") + where + QLatin1Char(')');
    auto result = ds.GetDataSource(child->ObjectName(), completeInfo, d.query.shapeHierarchy(), criteria, orderBy, {},
                                   maxRows, withAllFields(addFieldSelection), useCache,
                                   d.query.excludeAllSysField() ? vybTrue : vybFalse, d.query.shapeTableList(), true,
                                   d.query.includeCurrencyConversionFields(), {}, {}, readOnly, false, disableOnSelect);

    // A pending column change event counts as a change too, although the row itself may not be
    // marked as changing yet.
    const bool inChange = IsRecordChanging(ds, false) || ds.ChangingColValueEventPending() != 0;
    // While the row is in change an undecided request stays vybDefault, which the test for vybTrue
    // below treats as not bound. Otherwise the child table decides, by whether it keeps indirect
    // change notifications. An explicit vybTrue during a change is refused instead of being
    // quietly dropped.
    if (bindParent == vybDefault) {
        bindParent = inChange ? vybDefault : (child->MantainIndirectChangesNotification() ? vybTrue : vybFalse);
    } else if (bindParent == vybTrue && inChange) {
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Non puoi attivare la connessione (Parent/Child) con [")
                                         + child->PresentationName(false) + QStringLiteral("] mentre [")
                                         + table->PresentationName(false) + QStringLiteral("] è in modifica."));
    }
    // Copied for unbound children as well, and before the bind event, so that its handlers receive
    // a child with the switches already in place.
    CopyEventSwitches(ds, *result);
    if (bindParent == vybTrue) {
        // A child that joins after the integrity work of this data source has started is marked as
        // already notified.
        if (!ds.HierarchyIntegrityDisabled() && EvI::HierarchyIntegrityStarted(*d.listeners.events()))
            setHierarchyIntegrityInfoNotifyed(*result, true);
        auto self = ds.shared_from_this();
        // A data source that comes back already linked to this one is not linked again, but the
        // bind event below is raised in either case.
        if (GetLinkedParent(*result) != self) SetParentDataSource(*result, self, true);
        RaiseOnBindChild(ds, result);
    }
    passToChild(ds, *result);
    return result;
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::GetChild(const com::Variant &item, Kestrel_OptionBoolean useCache,
                                                                    Kestrel_QueryOptions completeInfo,
                                                                    Kestrel_OptionBoolean bindParent, const QString &where,
                                                                    const QString &addFieldSelection, bool readOnly,
                                                                    const QString &orderBy, int32_t maxRows)
{
    return DSI::GetChildInternal(self(), item, useCache, completeInfo, bindParent, where, addFieldSelection, readOnly,
                                 orderBy, maxRows, false);
}

// Selects the child rows of the whole selection by a subquery on this table's key column, so the
// database matches them and no key is listed one by one. The result is not tied to the current
// row: nothing is bound, no bind event is raised and the event switches are not copied.
std::shared_ptr<clsDataSource> datasource::DataSourceRows::GetChildSelectedRows(const com::Variant &item,
                                                                                Kestrel_OptionBoolean useCache,
                                                                                Kestrel_QueryOptions completeInfo,
                                                                                const QString &where,
                                                                                const QString &addFieldSelection, int32_t maxRows,
                                                                                bool readOnly, bool joinChildTableSupport)
{
    // The test comes first so that the text is not composed when tracing is off.
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(this, QStringLiteral("GetChildSelectedRows: ") + ObjectName() + QLatin1Char('>')
                                          + item.toString());
    // A missing value ends as oqoComplete here, where GetChildInternal would fall back on the data
    // source's own setting.
    if (completeInfo == oqoMissingParam)
        completeInfo = Connection()->UseSimpleInfoDataSource() ? oqoSimple : oqoComplete;
    bool direct = true;
    const auto child = childTableOf(self(), item, direct);
    QString criteria = child->ParentOIDColumnName() + QStringLiteral(" IN (")
        + GetQueryString(com::Variant(d->binding.table()->OIDColumnName(true)), 0, true, true, true, 0, false, false,
                         com::Variant::missing(), nullptr, false, vybTrue)
        + QLatin1Char(')');
    if (!where.isEmpty()) criteria += QStringLiteral(" AND (") + where + QLatin1Char(')');
    auto result =
        GetDataSource(child->ObjectName(), completeInfo, d->query.shapeHierarchy(), criteria, {}, {}, maxRows,
                      withAllFields(addFieldSelection), useCache, d->query.excludeAllSysField() ? vybTrue : vybFalse,
                      d->query.shapeTableList(), d->query.excludeAllSysField(),
                      d->query.includeCurrencyConversionFields(), {}, {}, readOnly, joinChildTableSupport, false);
    passToChild(self(), *result);
    return result;
}

// Opens nothing itself: the listeners are asked through RaiseOnTestChild, and the answer is
// whether childDS holds a data source afterwards.
bool datasource::DataSourceRows::GetChildConnected(const com::Variant &item, const com::Variant &oid,
                                                   std::shared_ptr<clsDataSource> &childDS,
                                                   const std::shared_ptr<clsDataSource> &ignoreDS)
{
    QString childName = item.toString();
    // Listeners are given a table name, so a position is turned into the name of the child table
    // at that place.
    if (modOSWinUtil::IsNumericValue(item) && !item.isString()) childName = d->binding.table()->Child(item)->ObjectName();
    // The event works on local copies, which leaves the caller's key and ignored data source as
    // they were.
    com::Variant rowOID = oid;
    DSPtr ignore = ignoreDS;
    DSI::RaiseOnTestChild(self(), childName, rowOID, childDS, ignore, false);
    return childDS != nullptr;
}

// Sets or clears the filter that keeps only rows with child rows. A null table clears it together
// with both conditions.
void datasource::DataSourceRows::SetChildFilter(const std::shared_ptr<clsTable> &childTable, const QString &where,
                                                const QString &having)
{
    d->links.setChildFilterTable(childTable);
    if (!childTable) {
        d->links.setChildFilterCriteria({}, {});
    } else {
        // The search does not go below the first level, so a deeper descendant is refused like an
        // unrelated table.
        if (!d->binding.table()->HaveChild(childTable->ObjectName(), false))
            modGlobal::RaiseLibraryError(QStringLiteral("SetChildFilter"), krxrInvalidArgument,
                                         QStringLiteral("La tabella [") + childTable->ObjectName()
                                             + QStringLiteral("] non e' impostata come figlia della tabella [")
                                             + d->binding.table()->ObjectName()
                                             + QStringLiteral("] e non puo' essere impostata per il filtro dei dati"));
        d->links.setChildFilterCriteria(where, having);
    }
    // Marks the selection as changed, also when the filter is cleared, so that the query is
    // composed again with the filter as it now is.
    setSelParamChanged(true);
}

std::shared_ptr<clsTable> datasource::DataSourceRows::ChildFilterTable() const { return d->links.childFilterTable(); }
QString datasource::DataSourceRows::ChildFilterWhere() const { return d->links.childFilterWhere(); }
QString datasource::DataSourceRows::ChildFilterHaving() const { return d->links.childFilterHaving(); }
