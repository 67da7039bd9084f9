// Data sources on other tables of the database, with the working options of
// the data source they come from, and the data sources a hierarchy-integrity
// check collects: kept, counted, then updated, cancelled or released together
// with the row whose change started the check; the container rows among them
// hear of that row's change.

#include "database/clsItemCount.h"
#include "database/clsTables.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using DSL = clsDataSourceLibrary;
using EvI = clsDataSourceEventsInternal;

std::shared_ptr<clsDataSource>
datasource::DataSourceRows::GetDataSource(const QString &objectName, Kestrel_QueryOptions completeInfo, bool shapeHierarchy,
                                          const QString &where, const QString &orderBy, const QString &groupBy, int32_t maxRows,
                                          const QString &selFields, Kestrel_OptionBoolean useCache,
                                          Kestrel_OptionBoolean excludeAllSysFields, const QString &shapeTableList,
                                          bool excludeMultipleReferenceCountFields, bool includeCurrencyConversionFields,
                                          const QString &having, const QString &includeContainerTableFields, bool readOnly,
                                          bool joinChildTableSupport, bool disableOnSelectEvent)
{
    const auto table = d->binding.table()->Tables()->Item(objectName.isEmpty() ? d->binding.table()->ObjectName() : objectName);
    // What a virtual table leads to is only read.
    if (d->binding.table()->VirtualTable()) readOnly = true;
    auto ds = table->GetDataSource(Connection(), completeInfo, shapeHierarchy, where, orderBy, groupBy, maxRows,
                                   selFields, useCache, excludeAllSysFields, shapeTableList,
                                   excludeMultipleReferenceCountFields, includeCurrencyConversionFields, having,
                                   includeContainerTableFields, readOnly, joinChildTableSupport, disableOnSelectEvent);
    ds->setDisableAutoReferesh(DisableAutoReferesh());
    ds->setIgnoreEmbeddedFilesCopy(IgnoreEmbeddedFilesCopy());
    Road::PassConfirmationsAndAccess(self(), *ds);
    DSI::SetRowCopying(*ds, RowCopying());
    return ds;
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::GetDataSource(const QString &objectName, const DataSourceQuery &query)
{
    auto ds = GetDataSource(objectName, oqoSimple, false, query.where, query.orderBy, query.groupBy, query.maxRows,
                            query.fields, vybDefault, vybDefault, {}, true, false, query.having, {}, query.readOnly);
    ds->OpenData();
    return ds;
}

void Road::PassConfirmationsAndAccess(DS &from, DS &to)
{
    // A confirmation is only ever switched on, never back off.
    if (from.ConfirmAllHierarchyModify()) to.setConfirmAllHierarchyModify(true);
    if (from.ConfirmAllRequestMessage()) to.setConfirmAllRequestMessage(true);
    if (from.ConfirmAllInformationMessage()) to.setConfirmAllInformationMessage(true);
    to.setMultiUserPessimisticAccess(from.MultiUserPessimisticAccess());
    // A system table keeps its own locking.
    if (!to.Table()->SystemTable()) {
        to.setMultiUserDataLock(from.MultiUserDataLock());
        to.setIgnoreMultiUserAccess(from.IgnoreMultiUserAccess());
    }
}

// ------------------------------------------------------------------ integrity-collected data sources

namespace {

clsDataSourceEvents &eventsOf(clsDataSource &ds) { return *ds.Events(); }

} // namespace

DSI::DSPtr DSI::GetManagedIntegrityObject(DS &ds, const QString &key)
{
    const auto collected = EvI::DataIntegrityObjectManaged(eventsOf(ds));
    return collected ? collected->Find(key) : nullptr;
}

void DSI::SetManagedIntegrityObject(DS &ds, const QString &key, const DSPtr &collected)
{
    auto &events = eventsOf(ds);
    auto objects = EvI::DataIntegrityObjectManaged(events);
    if (!objects) {
        objects = std::make_shared<clsIntegrityObjects>();
        EvI::setDataIntegrityObjectManaged(events, objects);
    }
    if (objects->Exists(key)) objects->Remove(key);
    if (collected) objects->Add(key, collected);
}

void DSI::AddIntegrityInfoCount(clsIntegrityInfo &counts, const QString &tableName, int32_t count)
{
    if (const auto item = counts.Find(tableName)) {
        item->AddCount(count);
        return;
    }
    const auto item = std::make_shared<clsItemCount>();
    item->StartCount(tableName, count);
    counts.Add(tableName, item);
}

void DSI::SubIntegrityInfoCount(clsIntegrityInfo &counts, const QString &tableName, int32_t count)
{
    const auto item = counts.Find(tableName);
    if (!item) return;
    // A count taken down to nothing (or past it) leaves no entry behind: no
    // table is shown with zero or fewer elements found.
    if (item->Count() < 2 || item->Count() <= count)
        counts.Remove(tableName);
    else
        item->AddCount(-count);
}

void DSI::UpdateManagedIntegrityObjects(DS &ds, bool cancel, bool release)
{
    auto &d = *ds.d;
    // Asked after every row written: with no check collecting data sources
    // and nothing to release, there is nothing to do.
    if (!release && !EvI::HoldsIntegrityObjects(*d.listeners.events())) return;
    if (const auto collected = EvI::DataIntegrityObjectManaged(eventsOf(ds))) {
        // A snapshot: updating a row may change the collection.
        std::vector<DSPtr> items;
        collected->forEach([&items](const DSPtr &item) { items.push_back(item); });
        for (const auto &item : items) {
            const bool linked = GetLinkedParent(*item).get() == &ds;
            // A row with nothing pending has nothing to write or put back.
            if (!item->DataClosed() && !item->RowInvalid() && IsRecordChanging(*item, true)) {
                if (!cancel)
                    UpdateRowInternal(*item, linked, true, true, false, false);
                else if (!release)
                    CancelRowInternal(*item, linked, true, true, false);
            }
            if (!release) continue;
            if (item->ContainerDataSource().get() == &ds) item->SetContainerReference(nullptr, nullptr, false);
            if (linked) SetParentDataSource(*item, nullptr);
        }
    }
    if (!release) return;
    if (d.links.container() && d.links.containerBoundForIntegrity()) ds.SetContainerReference(nullptr, nullptr, false);
    d.links.setContainerBoundForIntegrity(false);
    eventsOf(ds).ReleaseLinkedResources();
}

void DSI::UpdateManagedContainers(DS &ds, bool &deleting, bool &inMemory, bool before, DSPtr referenced)
{
    auto &events = eventsOf(ds);
    if (!EvI::HoldsIntegrityObjects(events) || events.DisableContainerEvents()) return;
    auto collected = EvI::DataIntegrityObjectManaged(events);
    if (!collected) return;
    if (!referenced) referenced = ds.shared_from_this();
    if (collected->Count() > 1)
        datasource::tellProgram(ds, deleting ? krxeDeleteReferenceRow : krxeSetReferenceRow,
                                QString::number(collected->Count()) + QStringLiteral(" Containers"));
    const auto table = ds.d->binding.table();
    for (int i = 1; i <= table->ContainerCount(); ++i) {
        // A container row written below may end the check and its collection.
        collected = EvI::DataIntegrityObjectManaged(events);
        if (!collected) break;
        const auto reference = table->ContainerReferenced(com::Variant(int32_t(i)));
        if (!reference || !reference->MantainIndirectChangesNotification()) continue;
        const QString containerTable = reference->ContainerObjectName();
        std::vector<DSPtr> items;
        collected->forEach([&](const DSPtr &item) {
            if (item && item->Table()->ObjectName() == containerTable) items.push_back(item);
        });
        for (const auto &item : items) {
            if (item->RowInvalid()) continue;
            QString name = reference->Name();
            bool write = false;
            if (before) {
                // The container row takes the newest copy of its row first.
                if (!item->RowTransitionState(false) && !item->RowChanging(false, false)
                    && item->ColExistRecord(item->Table()->OIDColumnName()))
                    TryShareCurrentRecord(*item);
                write = NotifyBeforeUpdateReference(*item, referenced, name, deleting, inMemory);
            } else {
                write = NotifyUpdateReference(*item, referenced, name, deleting, inMemory);
            }
            if (write) item->UpdateRow(false);
        }
    }
}
