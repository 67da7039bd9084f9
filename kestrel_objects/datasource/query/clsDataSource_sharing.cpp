// Sharing open data: data sources with equal selections on one connection
// take another's recordset by reference or as a clone, counted so that the
// last holder closes it; the connection's cache keeps data sources to lend.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/query/queryRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "connection/modGlobal_recordset.h"

#include "ado/Recordset.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;

std::shared_ptr<clsItemCount> clsDataSourceLibrary::RecordsetRefCounter(DS &ds)
{
    return ds.d->shares.byReference(ds.ObjectName());
}

std::shared_ptr<clsItemCount> clsDataSourceLibrary::ClonedDataCounter(DS &ds)
{
    return ds.d->shares.clones(ds.ObjectName());
}

void clsDataSourceLibrary::setUseRecordsetRef(DS &ds, bool value) { ds.d->shares.setHoldsByReference(value); }
void clsDataSourceLibrary::setUseClonedData(DS &ds, bool value) { ds.d->shares.setClone(value); }
void DSI::UpdateShareCounter(DS &ds, bool release) { clsTableLibrary::UpdateShareCounter(*ds.d->binding.table(), ds, release); }
void DSI::UpdateCloneCounter(DS &ds, bool release) { clsTableLibrary::UpdateCloneCounter(*ds.d->binding.table(), ds, release); }

int32_t datasource::DataSourceCore::SharedData() const { return d->shares.byReferenceCount(); }
bool datasource::DataSourceCore::UseRecordsetRef() const { return d->shares.holdsByReference(); }
int32_t datasource::DataSourceCore::ClonedData() const { return d->shares.cloneCount(); }
bool datasource::DataSourceCore::UseClonedData() const { return d->shares.clone(); }

DSI::SharedDataArgs DSI::SharedDataOf(DS &ds)
{
    auto &d = *ds.d;
    SharedDataArgs a;
    a.recordset = ds.Recordset();
    a.refCounter = RecordsetRefCounter(ds);
    a.cloneCounter = ClonedDataCounter(ds);
    a.changes = d.rowChanges.shared();
    a.lastQueryWhere = d.selection.lastQueryWhere();
    a.lastQuery = d.selection.lastQuery();
    a.passThroughQuery = d.selection.passThroughQuery();
    a.releaseRecordsetWithoutClose = d.options.releaseRecordsetWithoutClose();
    return a;
}

namespace {

void takeChangeRecords(clsDataSource &ds, const DSI::SharedDataArgs &a)
{
    auto &d = datasource::Access::d(ds);
    d.rowChanges.take(a.changes);
    d.selection.takeLastQuery(a.lastQueryWhere, a.lastQuery);
    d.selection.setPassThroughQuery(a.passThroughQuery);
    d.options.recordsetLent(a.releaseRecordsetWithoutClose);
}

} // namespace

void DSI::ShareDataByReference(DS &ds, const SharedDataArgs &a)
{
    Road::SetRecordset(ds, a.recordset);
    ds.d->shares.takeByReference(a.refCounter);
    ds.d->shares.setHoldsByReference(false);
    UpdateShareCounter(ds, false);
    ds.d->shares.takeClones(a.cloneCounter);
    takeChangeRecords(ds, a);
}

void DSI::ShareDataByClone(DS &ds, const SharedDataArgs &a)
{
    ds.d->shares.takeClones(a.cloneCounter);
    UpdateCloneCounter(ds, false);
    ds.d->shares.takeByReference(a.refCounter);
    takeChangeRecords(ds, a);
    const auto clone = a.recordset->Clone(ado::adLockUnspecified);
    Road::SetRecordset(ds, clone);
    clone->setFilter(a.recordset->Filter());
    clone->setSort(a.recordset->Sort());
}

namespace {

/// The recordset now installed is the data source's own: no other holder's.
void ownRecordset(clsDataSource &ds)
{
    auto &d = datasource::Access::d(ds);
    d.shares.dropByReference();
    DSI::UpdateShareCounter(ds, false);
    d.shares.dropClones();
    d.options.recordsetOwned();
}

} // namespace

void Road::AttachOwnRecordset(DS &ds, const ado::RecordsetPtr &rs)
{
    SetRecordset(ds, rs);
    ownRecordset(ds);
}

void DSI::LeaveRecordsetCounters(DS &ds, bool &wasClone, bool &wasHolder)
{
    auto &d = *ds.d;
    if (d.shares.cloneCount() >= 1) {
        wasClone = d.shares.clone();
        UpdateCloneCounter(ds, true);
    }
    if (d.shares.byReferenceCount() >= 1) {
        wasHolder = d.shares.holdsByReference();
        UpdateShareCounter(ds, true);
    }
}

void DSI::ExchangeOwnRecordset(DS &ds, const ado::RecordsetPtr &rs)
{
    auto &d = *ds.d;
    const auto former = d.rows.recordset();
    datasource::detachRecordset(ds);
    // The former rows are let go as closing the data lets them go: closed
    // unless another holder or the connection's cache still reads them.
    bool wasClone = false, wasHolder = false;
    LeaveRecordsetCounters(ds, wasClone, wasHolder);
    const bool closeIt =
        (((ds.SharedData() == 0 && wasHolder) || wasClone) && !d.options.releaseRecordsetWithoutClose())
        || former->CursorLocation() != ado::adUseClient;
    if (!d.rows.fixed() && closeIt) modGlobal::CloseRecordset(former);
    d.rows.setRecordset(rs);
    datasource::attachRecordset(ds);
    ownRecordset(ds);
    d.currentRow.forgetOid();
}

bool DSI::CanShareDataWith(DS &ds, DS &other, bool includeChanging)
{
    auto &d = *ds.d;
    auto &n = *other.d;
    if (&other == &ds) return false;
    if (ds.ObjectName() != other.ObjectName() || d.selection.paramChanged()) return false;
    // Rows written here may no longer meet a selection.
    if ((!d.selection.where().isEmpty() || !d.selection.whereFixed().isEmpty())
        && (d.rowChanges.noted(datasource::RowChanges::Change::RowUpdated) || (d.rowChanges.updated() && !d.rowChanges.updated()->isEmpty())))
        return false;
    if (ds.DataClosed() || !d.options.dataCacheable() || !n.options.dataCacheable()) return false;
    if ((IsRecordChanging(ds, false) && !includeChanging) || d.listeners.events()->RowCanceling()) return false;
    if (d.refresh.querying() || d.editor.copying() || d.rowChanges.copied() > 0) return false;
    if (d.binding.connection().get() != n.binding.connection().get()) return false;
    if (d.selection.onlyForAdding() && !n.selection.onlyForAdding()) return false;
    if (ds.ReadOnly() && !other.ReadOnly()) return false;
    if (n.query.completeInfo() != d.query.completeInfo() && d.query.completeInfo() != oqoComplete) return false;
    if (!n.query.readsAlike(d.query) || !n.selection.readsAlike(d.selection)
        || n.links.childFilterTable() != d.links.childFilterTable()
        || n.links.childFilterWhere() != d.links.childFilterWhere()
        || n.links.containerReference() != d.links.containerReference()
        || n.links.containerForSelection() != d.links.containerForSelection())
        return false;
    if (IsRecordChanging(ds, false) && n.links.container() != d.links.container()) return false;
    if (other.GetQueryWhere(false) != d.selection.lastQueryWhere()) return false;
    return n.selection.passThroughQuery() == d.selection.passThroughQuery();
}

void datasource::DataSourceCore::ReleaseCache(bool includeRelateTable)
{
    const auto connection = d->binding.connection().lock();
    if (!connection) return;
    auto &cn = *connection;
    clsConnectionLibrary::UncacheDataSource(cn, shared_from_this());
    if (d->links.parent()) d->links.parent()->ReleaseCache(false);
    if (includeRelateTable) {
        const auto references = d->binding.table()->References();
        for (int i = 1; references && i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            clsConnectionLibrary::CacheDataSource(cn, reference->ContainerObjectName(), nullptr);
            clsConnectionLibrary::CacheDataSource(cn, reference->ReferencedObjectName(), nullptr);
        }
    }
}

void datasource::takeSharedData(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    const auto cn = ds.Connection();
    const auto self = ds.shared_from_this();
    for (;;) {
        // A data source that may write takes only what the cache holds.
        std::shared_ptr<clsDataSource> candidate;
        clsTableLibrary::RaiseOnQueryShareDataSource(*d.binding.table(), self, candidate, !ds.ReadOnly(), false);
        if (!candidate) {
            if (ds.ClonedData() > 0) ds.CloseData(false);
            return;
        }
        const auto shared = DSI::SharedDataOf(*candidate);
        const float timer = candidate->LastAccessTimer();
        const bool uncached = clsConnectionLibrary::UncacheDataSource(*cn, candidate);
        // The count stays one higher while the candidate is let go, so that
        // a candidate ending now leaves the rows open.
        shared.refCounter->AddCount(1);
        const std::weak_ptr<clsDataSource> released = candidate;
        candidate.reset();
        shared.refCounter->AddCount(-1);
        if (shared.refCounter->Count() != 0 && ds.ReadOnly()) {
            DSI::ShareDataByClone(ds, shared);
            d.refresh.setLastAccess(timer);
            return;
        }
        // Rows nobody holds any longer are not taken over: they may predate
        // statements sent around the data sources. The query reads them again.
        if (released.expired() && shared.refCounter->Count() == 0) modGlobal::CloseRecordset(shared.recordset);
        // Taken out of the cache, it may have stood before another that can serve.
        if (!uncached) return;
    }
}
