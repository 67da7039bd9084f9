// Container binding: the data source of the container rows of the current
// row, and binding a data source to a data source of its container table
// through the reference that links the two.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

using DSPtr = std::shared_ptr<clsDataSource>;
using RefPtr = std::shared_ptr<clsDefReference>;

/// The container reference the item names, on the table or up its parents.
RefPtr findContainerReference(const clsTable &table, const com::Variant &item)
{
    // The table's own references come first and then those of its parents, nearest first. The one
    // found may therefore point to an ancestor table, a case GetContainerEx handles apart. Null
    // means that no level knows the item.
    if (auto found = table.ContainerReferenced(item, false)) return found;
    for (auto at = table.ParentTable(); at; at = at->ParentTable())
        if (auto found = at->ContainerReferenced(item, false)) return found;
    return nullptr;
}

/// The event switches a container data source takes over from the data
/// source it was asked by: the container events of the one are the events of the other.
void passContainerSwitches(const clsDataSource &from, clsDataSource &to)
{
    const bool containerEventsOff = from.Events()->DisableContainerEvents();
    DSI::CopyEventSwitches(from, to, containerEventsOff, containerEventsOff);
}

/// The bound container answers the request as well as a new data source would.
bool boundContainerServes(clsDataSource &ds, const clsDefReference &found, const QString &where,
                          Kestrel_QueryOptions completeInfo, Kestrel_OptionBoolean useCache,
                          Kestrel_OptionDataLink link, bool readOnly)
{
    // A container bound only for selection does not serve, nor does one without container events,
    // which ContainerDataSource answers as null.
    const auto container = ds.ContainerDataSource();
    if (!container || ds.ContainerForSelection()) return false;
    const auto bound = ds.ContainerReference();
    // An owner that is still being added has no stored row a selection could find, so the name of
    // the reference alone decides.
    if (bound->ReferencedOwner() && container->RowAdding()) return bound->CompleteName() == found.CompleteName();
    // The selection is compared as text, so it must be composed in the same way each time to
    // match. A container read as oqoComplete also serves a request for less, while one read as
    // oqoSimple does not serve a request for oqoComplete. Refusing the cache or asking for
    // vylUnlink rules the bound container out.
    return container->SelWhere() == where && container->SelWhereFixed().isEmpty()
        && (completeInfo == oqoMissingParam || completeInfo == container->CompleteInfo()
            || container->CompleteInfo() == oqoComplete)
        && !(container->ReadOnly() && readOnly) && useCache != vybFalse && link != vylUnlink
        && bound->CompleteName() == found.CompleteName() && !container->RowInvalid() && bound->ReferencedOwner()
        && container->Events()->DisableEvents() == ds.Events()->DisableEvents();
}

} // namespace

std::shared_ptr<clsDefReference> datasource::DataSourceReferences::ContainerReference() const
{
    return d->links.containerReference();
}

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::ContainerDataSource() const
{
    // A container held without its events is answered as null here. Code that needs it regardless,
    // as GetContainerEx does for a new row, reads it from the links directly.
    return d->links.containerEvents() ? d->links.container() : nullptr;
}

bool datasource::DataSourceReferences::ContainerForSelection() const { return d->links.containerForSelection(); }

// Looks at the references of this table only and does not climb to its parents, unlike the search
// GetContainerEx makes.
std::shared_ptr<clsDefReference> datasource::DataSourceReferences::ContainerReferenced(const com::Variant &item) const
{
    return d->binding.table()->ContainerReferenced(item, false);
}

bool Road::ContainerBoundForIntegrity(const DS &ds) { return ds.d->links.containerBoundForIntegrity(); }
void DSI::setContainerBoundForIntegrity(DS &ds, bool value) { ds.d->links.setContainerBoundForIntegrity(value); }

// Binds this data source to a container through the reference. When the new container stands on
// another row than the one the open elements belong to, the elements are closed so that they are
// read again for it.
void datasource::DataSourceReferences::SetContainerReference(const std::shared_ptr<clsDefReference> &reference,
                                                             const std::shared_ptr<clsDataSource> &containerDS, bool containerForSelection)
{
    // The reference must point to this very table; one to an ancestor is refused. A null reference
    // passes the test and goes on to the internal call.
    if (reference && reference->ReferencedTable()->ObjectName() != d->binding.table()->ObjectName())
        modGlobal::RaiseLibraryError(QStringLiteral("ContainerReference"), krxrInvalidArgument,
                                     QStringLiteral("La Reference [") + reference->Name()
                                         + QStringLiteral("] della tabella [") + reference->ContainerObjectName()
                                         + QStringLiteral("] non referenzia la tabella [") + d->binding.table()->ObjectName()
                                         + QStringLiteral("] e non puo' essere impostata per il collegamento"));
    // The binding is made by the first operand, so it happens whatever the other tests say. They
    // only decide whether the open rows are compared with the new container, which needs a valid
    // row on both sides and a reference without multiple elements.
    if (DSI::SetContainerReferenceInternal(self(), reference, containerDS, containerForSelection) && reference
        && containerDS && !containerForSelection && !DataClosed() && !RowInvalid() && !reference->MultipleElements()
        && !containerDS->RowInvalid()) {
        // Another container row: the elements read are those of the old one.
        const com::Variant containerLink = containerDS->ColValue(reference->LinkedContainerOID()->Name());
        const com::Variant ownLink = ColValue(reference->LinkedReferenceOID()->Name());
        // If the container's linked value is 7 and the open elements carry 5, they belong to
        // another container and are closed. With equal values the data stay open and keep their
        // position.
        if (!modGlobal::IsSameValue(containerLink, ownLink)) {
            CloseData(false);
            // The last query read the old container's elements: it is composed again.
            setSelParamChanged(true);
        }
    }
    // The mark goes from the container to this data source, and it is set even when the call above
    // reported no new binding.
    if (containerDS && !HierarchyIntegrityDisabled() && !containerForSelection
        && EvI::HierarchyIntegrityStarted(*containerDS->Events()))
        DSI::setHierarchyIntegrityInfoNotifyed(self(), true);
}

std::shared_ptr<clsDataSource> datasource::DataSourceReferences::GetContainer(const com::Variant &item, Kestrel_OptionBoolean useCache,
                                                                              Kestrel_QueryOptions completeInfo,
                                                                              Kestrel_OptionDataLink link, int32_t maxRows, bool readOnly,
                                                                              const QString &where)
{
    return DSI::GetContainerEx(self(), item, useCache, completeInfo, link, maxRows, readOnly, where, false);
}

// Finds the container rows of the current row, trying the cheapest source first: the container a
// new row already holds, then the bound one if it fits the request, then a new data source, which
// an already open one may replace. The result is null when the reference belongs to an ancestor
// and that ancestor has no data source to give.
DSI::DSPtr DSI::GetContainerEx(DS &ds, const com::Variant &item, Kestrel_OptionBoolean useCache,
                               Kestrel_QueryOptions completeInfo, Kestrel_OptionDataLink link, int32_t maxRows,
                               bool readOnly, const QString &where, bool disableOnSelect, RefPtr *found)
{
    auto &d = *ds.d;
    const auto cn = ds.Connection();
    if (completeInfo == oqoMissingParam && cn->UseSimpleInfoDataSource()) completeInfo = oqoSimple;
    const RefPtr reference = findContainerReference(*d.binding.table(), item);
    // Written before the failure test and before the ancestor is opened, so the caller knows the
    // reference even when null is returned.
    if (found) *found = reference;
    if (!reference)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                     QStringLiteral("Container/Reference [") + item.toString()
                                         + QStringLiteral("] non trovato nelle associazioni della tabella [")
                                         + d.binding.table()->ObjectName() + QStringLiteral("] o nelle Parent"));

    // A reference to an ancestor table: the container of the ancestor's row.
    if (reference->ReferencedTable()->ObjectName() != d.binding.table()->ObjectName()) {
        // Settled here from this data source, because the call on the ancestor would otherwise
        // take the ancestor's own setting, and the ancestor is opened with oqoSimple.
        if (completeInfo == oqoMissingParam) completeInfo = d.query.completeInfo();
        const auto ancestor = GetParentEx(ds, true, vybDefault, oqoSimple, reference->ReferencedObjectName(),
                                          ds.ReadOnly(), disableOnSelect);
        if (!ancestor) return nullptr;
        // The link option is passed along, so any binding is made on the ancestor's data source
        // and not on this one.
        return GetContainerEx(*ancestor, item, useCache, completeInfo, link, maxRows, readOnly, where,
                              disableOnSelect, found);
    }

    // The current row is the one the data hold: closed data are read first.
    const bool wasClosed = ds.DataClosed();
    // The earlier state is kept in wasClosed because the refresh opens the data, and the default
    // for the link below depends on how they were found.
    if (wasClosed) ds.RefreshIfNeeded();
    const auto containerTable = reference->ContainerTable();
    const Kestrel_DatabaseType dbType = cn->ProviderType();
    // A row not yet written has no containers in the database.
    const bool noneStored = ds.RowInvalid()
                            || (ds.RowAdding() && reference->CustomCrossRefTableName().isEmpty()
                                && !reference->DisableDBReferentialIntegrity());
    // Stays empty for a row without stored containers. The selection of none is composed later,
    // and only if no container is at hand.
    QString criteria;
    if (!noneStored)
        criteria = reference->GetContainerQuerySelectionEx(ds.ColValue(reference->LinkedReferenceOID()->Name()), true,
                                                           dbType, {}, {});

    DSPtr result;
    // The container a new row already holds is taken on the name of the reference alone. The
    // caller's condition, cache and read-only options are not compared.
    if (ds.RowAdding() && d.links.container() && d.links.containerReference()
        && d.links.containerReference()->Name() == reference->Name())
        result = d.links.container();
    // A new row's own container serves without the selection of none, which
    // each rule of the row asking for the document would compose again.
    if (noneStored && !result)
        criteria = containerTable->GetOIDQueryCriteriaEx(com::Variant::null(), true, omcMatchEqual, false, dbType);
    if (!result) {
        // Both halves are put in parentheses, so an OR in either stays inside it: "K = 5" with "A
        // OR B" gives "(K = 5) AND (A OR B)". This full text is also what the bound container is
        // compared by.
        if (!where.isEmpty()) criteria = QLatin1Char('(') + criteria + QStringLiteral(") AND (") + where + QLatin1Char(')');
        if (boundContainerServes(ds, *reference, criteria, completeInfo, useCache, link, readOnly))
            result = ds.ContainerDataSource();
    }
    if (result) {
        // A reused container skips the building, linking and event steps of the other branch and
        // only has its row checked for a pessimistic refresh.
        CheckPessimisticRowRefresh(*result);
    } else {
        // By default a link is made only if no container is held yet, the data were closed when
        // the call came in, and the reference is an owner or keeps indirect notifications. A
        // request made on open data therefore gets an unlinked container.
        if (link == vylDefault)
            link = !d.links.container() && wasClosed
                    && (reference->ReferencedOwner() || reference->MantainIndirectChangesNotification())
                ? vylLink
                : vylUnlink;
        if (completeInfo == oqoMissingParam) completeInfo = d.query.completeInfo();
        const DSPtr built = ds.GetDataSource(
            reference->ContainerObjectName(), completeInfo, d.query.shapeHierarchy(), criteria, {}, {}, maxRows, {},
            useCache, ds.ExcludeAllSysField() ? vybTrue : vybFalse, d.query.shapeTableList(), d.binding.table()->SystemTable(),
            d.query.includeCurrencyConversionFields(), {}, {}, readOnly, false, disableOnSelect);
        if (link == vylLink) SetContainerReferenceInternal(ds, reference, built, false);
        passContainerSwitches(ds, *built);
        result = built;
        // For an owner, other holders of the container table may offer a data source they already
        // have open. It is taken only if it is another object with exactly one row, and it is then
        // tested at its next use. Without such an offer the one just built stays.
        if (reference->ReferencedOwner() && useCache != vybFalse) {
            DSPtr returned;
            clsTableLibrary::RaiseOnQueryShareDataSource(*containerTable, built, returned, false, true);
            if (returned && returned != built && returned->RowCount(false) == 1) {
                returned->d->refresh.testAtNextUse();
                setRecordFixed(*returned, true);
                if (link == vylLink) passContainerSwitches(ds, *returned);
                result = returned;
            }
        }
        result->setDisableAutoReferesh(d.refresh.autoRefreshDisabled());
        // With vylLinkOnlyAvailableData the link waits until the rows are known. An empty
        // container stays unlinked, while one with rows is bound here and the option becomes
        // vylLink, so that the steps below run for it too.
        if (link == vylLinkOnlyAvailableData && !result->DataEmpty()) {
            SetContainerReferenceInternal(ds, reference, result, false);
            link = vylLink;
        }
        if (link == vylLink) {
            // Here the mark goes the other way than in SetContainerReference: the container takes
            // it from this data source, whose integrity work has already started.
            if (!result->HierarchyIntegrityDisabled() && EvI::HierarchyIntegrityStarted(*d.listeners.events()))
                setHierarchyIntegrityInfoNotifyed(*result, true);
            auto self = ds.shared_from_this();
            // Raised on the container with this data source as the argument, after the binding has
            // been made.
            RaiseOnBindReference(*result, self);
        }
    }
    // From here on the steps apply to reused containers as well as new ones. The integrity setting
    // is only switched on, never off.
    if (ds.HierarchyIntegrityDisabled()) result->setHierarchyIntegrityDisabled(true);
    Road::PassConfirmationsAndAccess(ds, *result);
    result->setIgnoreEmbeddedFilesCopy(ds.IgnoreEmbeddedFilesCopy());
    return result;
}
