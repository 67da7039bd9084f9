// Following linked data sources: what a data source does when its
// connection, its container, its linked parent, its own events object or the
// lender of a shared record tells it something.

#include "connection/clsConnection.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

using DSPtr = std::shared_ptr<clsDataSource>;

/// The handlers stay idle while a failure waits to be raised again.
bool idle() { return modGlobal::HasSavedError(); }

/// A handler bound to a data source. The signal holds the data source
/// weakly as the handler's owner, calls the handler only while it lives and
/// keeps it alive meanwhile: the handler names it by its address, which
/// keeps the handler small enough to need no block of its own (a data
/// source follows a dozen signals, and most data sources live briefly).
template <class Signal, class Handler>
void follow(Signal &signal, const DSPtr &self, Handler handler)
{
    clsDataSource *const me = self.get();
    signal.connect(self, [me, handler](auto &&...args) { handler(*me, args...); });
}

bool containerGuard(const clsDataSource &ds) { return ds.ContainerForSelection() || !ds.ContainerDataSource(); }

void unbindContainer(clsDataSource &ds) { ds.SetContainerReference(nullptr, nullptr, false); }
void unlinkParent(clsDataSource &ds) { DSI::SetParentDataSource(ds, nullptr); }

/// A parent's notice is not followed while an error is pending, nor by a data
/// source whose row is gone (that one lets go of the parent instead).
bool parentNoticeIgnored(clsDataSource &ds)
{
    if (idle()) return true;
    if (!ds.RowInvalid()) return false;
    unlinkParent(ds);
    return true;
}

/// The container's row lock held by its own edit is released once the edit ended.
void unlockContainerRow(clsDataSource &container)
{
    if (!DSI::IsRecordChanging(container, false) && container.MultiUserDataLock() != oloLockManual
        && DSI::LockedRowByThis(container))
        DSI::LockRow(container, false);
}

// ---- the container

void containerAfterUpdateRow(clsDataSource &ds, clsDataSource &container)
{
    if (containerGuard(ds)) return;
    Access::d(ds).links.setContainerRowOID(container.RowInvalid() ? com::Variant::null()
                                                                  : DSI::GetCurrentRowOID(container));
}

void containerCancelRow(clsDataSource &ds, clsDataSource &container)
{
    if (idle() || containerGuard(ds)) return;
    if (container.RowInvalid()) {
        ds.CloseData(false);
        return;
    }
    if (!container.RowChanging(false, false) && ds.DataClosed()) return;
    if (modGlobal::IsSameValue(DSI::GetCurrentRowOID(container), Access::d(ds).links.containerRowOID())
        && ds.RowChanging(false, false))
        ds.CancelRow();
}

void containerClose(clsDataSource &ds)
{
    if (!ds.RowProcessing(false)) unbindContainer(ds);
}

void containerMove(clsDataSource &ds, clsDataSource &container)
{
    if (idle() || containerGuard(ds)) return;
    auto &d = Access::d(ds);
    if (container.RowInvalid() || !container.ColExistOID()) return;
    if (ds.DataClosed()) {
        d.links.setContainerRowOID(DSI::GetCurrentRowOID(container));
        return;
    }
    if (d.listeners.events()->RowCreating() || ds.RowInvalid()) return;
    const bool adding = DSI::IsRecordAdding(ds);
    const com::Variant current = DSI::GetCurrentRowOID(container);
    // The container's first row, made while this data source adds a row, is
    // taken over without closing anything.
    if (!modGlobal::IsBlankValue(current) && modGlobal::IsBlankValue(d.links.containerRowOID())
        && container.RowCount(false) == 1 && adding) {
        d.links.setContainerRowOID(current);
        return;
    }
    if (modGlobal::IsSameValue(current, d.links.containerRowOID())) return;
    if (DSI::IsRecordChanging(ds, false)
        && !(container.RefreshInProgress() && modGlobal::IsBlankValue(d.links.containerRowOID()))) {
        if (d.records.externRecord()) {
            unbindContainer(ds);
            return;
        }
        const auto &reference = d.links.containerReference();
        ds.RaiseException(
            QStringLiteral("Spostamento di [") + reference->ContainerTable()->ObjectName()
            + QStringLiteral("] non permesso se i dati referenziati [") + reference->Name()
            + QStringLiteral("] sono ancora in modifica, verificare se è necessario confermare le modifiche ai dati "
                             "referenziati prima di spostarsi oppure se il collegamento Master/Detail non è necessario "
                             "all'origine (GetReference/GetContainer) o da annullare in elaborazione (UnbindAll) "
                             "sempre prima dello spostamento."),
            false);
        return;
    }
    if (ds.ColExistOID()
        && !container.TestReferenceSelected(d.links.containerReference()->Name(), DSI::GetCurrentRowOID(ds)))
        ds.CloseData(false);
    d.links.setContainerRowOID(DSI::GetCurrentRowOID(container));
}

void containerUpdateField(clsDataSource &ds, clsDataSource &container, const QString &column)
{
    if (idle() || containerGuard(ds) || !Access::d(ds).links.containerEvents()) return;
    auto &d = Access::d(ds);
    const auto &reference = d.links.containerReference();
    if (column.compare(container.Table()->OIDColumnName(), Qt::CaseInsensitive) == 0) {
        if (container.RowInvalid()
            || !modGlobal::IsSameOID(DSI::GetCurrentRowOID(container), d.links.containerRowOID()))
            ds.CloseData(false);
        return;
    }
    if (reference->MultipleElements()) return;
    if (column.compare(reference->UniqueContainerRefOIDColName(false), Qt::CaseInsensitive) != 0 || ds.DataClosed())
        return;
    if (ds.RowInvalid()) {
        ds.CloseData(false);
        return;
    }
    const QString linkColumn = reference->LinkedContainerOID()->Name();
    if (modGlobal::IsSameOID(ds.ColValue(reference->LinkedReferenceOID()->Name()), container.ColValue(linkColumn)))
        return;
    // A link column set to Null leaves the data open.
    if (!container.ColValueIsNull(linkColumn)) ds.CloseData(false);
}

// ---- the own events object

} // namespace

void datasource::checkKeptRowOID(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    // The cached OID is kept only while it still names the row.
    if (modGlobal::IsBlankValue(d.currentRow.oid())) return;
    if (!ds.ColExistOID()) {
        d.currentRow.keyUnknown();
        return;
    }
    const com::Variant original = ds.ColValueOriginal(d.binding.table()->OIDColumnName());
    if (!modGlobal::IsBlankValue(original)
        && (!original.isNumericType()
            || (original.toDouble() != 0 && !modGlobal::IsSameOID(original, d.currentRow.oid()))))
        d.currentRow.keyUnknown();
}

namespace {

std::shared_ptr<clsEventLevelNotifyData> ownLevel(clsDataSource &ds) { return DSI::EventLevelNotifyData(ds); }

/// The integrity-collected container rows hear that the raiser's row ended its change.
void followManagedContainers(clsDataSource &ds, clsDataSource &raiser)
{
    bool deleting = false, inMemory = false;
    DSI::UpdateManagedContainers(ds, deleting, inMemory, false, raiser.shared_from_this());
}

void ownAfterCancelRow(clsDataSource &ds, clsDataSource &raiser, bool notifyContainer)
{
    auto &d = Access::d(ds);
    // Only the edit this row opened goes with it: an edit opened before, or
    // by a row written since, holds the container's other changes.
    const bool openedByThisRow = d.links.openedContainerEdit();
    d.links.setOpenedContainerEdit(false);
    if (idle() || !notifyContainer) return;
    const DSPtr container = d.links.containerForSelection() ? nullptr : d.links.container();
    if (ds.RowInvalid()) {
        if (container && !container->DataClosed() && !container->RowInvalid()) {
            if (!d.listeners.events()->DisableContainerEvents() && DSI::IsRecordChanging(*container, true)) {
                auto &containerEvents = container->Events()->UseExternEvents() ? *container->Events()->UseExternEvents()
                                                                               : *container->Events();
                const QString opened = EvI::LastUpdatedReferenceName(containerEvents);
                EvI::setLastUpdatedReferenceName(containerEvents, {});
                if (openedByThisRow && opened == d.links.containerReference()->Name()) container->CancelRow();
            }
            unlockContainerRow(*container);
        }
        return;
    }
    if (!d.records.externRecord() && ds.ColExistOID())
        datasource::raiseTableRowChangeNotify(ds, DSI::GetCurrentRowOID(ds), true);
    followManagedContainers(ds, raiser);
    if (container) {
        if (!d.listeners.events()->DisableContainerEvents()
            && container->TestReferenceSelected(d.links.containerReference()->Name(), DSI::GetCurrentRowOID(ds))) {
            DSPtr referenced = ds.shared_from_this();
            QString name = d.links.containerReference()->Name();
            bool deleting = false, inMemory = false;
            auto level = ownLevel(ds);
            if (DSI::RaiseOnUpdateReference(*container, referenced, name, deleting, inMemory, level, false, true))
                container->UpdateRow(false);
        }
        unlockContainerRow(*container);
    }
}

void ownAfterUpdateRow(clsDataSource &ds, clsDataSource &raiser, bool notifyContainer)
{
    auto &d = Access::d(ds);
    d.links.setOpenedContainerEdit(false);
    if (idle()) return;
    datasource::checkKeptRowOID(ds);
    if (!notifyContainer || raiser.Events()->RowDelByContainer()) return;
    followManagedContainers(ds, raiser);
    const DSPtr container = d.links.containerForSelection() ? nullptr : d.links.container();
    if (!container || container->RowInvalid()) return;
    const auto &reference = d.links.containerReference();
    QString name = reference->Name();
    bool deleting = false, inMemory = false;
    auto level = ownLevel(ds);
    // The container's element is renewed to this row (a new row becomes
    // its element); the binding made while the row changed ends with the write.
    bool renewed = false;
    if (!(reference->MultipleReferences() && !d.links.boundWhileChanging() && !container->RowDeleting()
          && !container->RowCanceling() && ds.RowChanged(false, false) && !ds.RowAdded())) {
        DSI::ReferenceElementOptions options;
        options.skipBeforeUpdateNotify = true;
        options.elementCreated = Access::d(raiser).editor.writtenAsNew();
        options.elementNumbered = Access::d(raiser).editor.numberedNow();
        renewed = DSI::CancelReferenceInternal(*container, name, com::Variant::missing(), ds.shared_from_this(),
                                               options, level);
        d.links.setBoundWhileChanging(false);
    }
    if (!renewed && !d.listeners.events()->DisableContainerEvents()) {
        DSPtr referenced = ds.shared_from_this();
        if (DSI::RaiseOnUpdateReference(*container, referenced, name, deleting, inMemory, level, false, true))
            container->UpdateRow(false);
    }
    if (DSI::IsRecordChanging(*container, false)) return;
    unlockContainerRow(*container);
    if (container->RowChanged(true, false)) return;
    container->SetRowUpdated(true);
    datasource::raiseTableRowUpdated(*container, DSI::GetCurrentRowOID(*container));
}

// ---- the linked parent

void parentAfterCancelRow(clsDataSource &ds, bool parentCanceled, bool notifyChild)
{
    if (idle() || !notifyChild) return;
    if (Access::d(ds).listeners.events()->RowCanceling()) return;
    if (ds.RowEditing(false, false) || (!ds.RowAdding() && parentCanceled)) DSI::CancelRowInternal(ds, false, true, true, parentCanceled);
}

void parentAfterUpdateRow(clsDataSource &ds, clsDataSource &parent, bool parentUpdated, bool notifyChild)
{
    if (idle() || !notifyChild) return;
    if (ds.RowInvalid() || parent.RowInvalid()) {
        unlinkParent(ds);
        return;
    }
    if (ds.ParentRowOID().isNull() && !parent.RowAdding()) {
        datasource::setParentOIDValue(ds, DSI::GetCurrentRowOID(parent));
    } else if (!parent.RowAdding()) {
        // A stored row moved under a parent row that was being added kept its
        // old parent's key until now: it takes the key the parent's write gave.
        const com::Variant parentOID = DSI::GetCurrentRowOID(parent);
        if (!modGlobal::IsBlankValue(parentOID) && !modGlobal::IsSameValue(DSI::GetParentOIDValue(ds), parentOID))
            Road::SetParentOIDValue(ds, parentOID, false);
    }
    auto &d = Access::d(ds);
    if (!ds.RowUpdating() && !d.listeners.events()->RowCreating() && !ds.RowAdding())
        DSI::UpdateRowInternal(ds, false, true, true, parentUpdated, false);
}

void parentMove(clsDataSource &ds, clsDataSource &parent)
{
    if (ds.RowAdding()) {
        if (parent.RowCreating() || parent.RefreshInProgress() || !parent.RowInvalid()) return;
    } else if (!ds.RowInvalid() && !parent.RowInvalid()) {
        if (modGlobal::IsSameValue(DSI::GetCurrentRowOID(parent), ds.ParentRowOID())) return;
    }
    unlinkParent(ds);
}

void parentBindChild(clsDataSource &ds, const DSPtr &child)
{
    if (child.get() == &ds || ds.DataClosed() || ds.RowTransitionState(false) || DSI::IsRecordChanging(ds, false))
        return;
    if (!ds.Table()->MantainIndirectChangesNotification()) unlinkParent(ds);
}

void parentTestChild(clsDataSource &ds, QString &childTable, com::Variant &rowOID, DSPtr &returnDS,
                     const DSPtr &ignoreDS, bool editing)
{
    if (returnDS || ignoreDS.get() == &ds) return;
    if (!childTable.isEmpty() && childTable.compare(ds.ObjectName(), Qt::CaseInsensitive) != 0) return;
    if (editing) {
        if (!DSI::IsEditingRow(ds, rowOID, ignoreDS.get(), true, true)) return;
    } else {
        if (ds.RowInvalid()) return;
        if (!rowOID.isEmpty() && !rowOID.isMissing() && !modGlobal::IsSameValue(rowOID, DSI::GetCurrentRowOID(ds)))
            return;
    }
    returnDS = ds.shared_from_this();
}

/// The level data a parent's reference notification hands to this data
/// source's repeat of it.
std::shared_ptr<clsEventLevelNotifyData> parentLevel(const DSPtr &referenced, int16_t base)
{
    if (referenced) {
        if (auto level = DSI::ReferenceEventNotifyData(*referenced)) return level;
    }
    auto level = std::make_shared<clsEventLevelNotifyData>();
    level->intBaseLevel = base;
    return level;
}

void parentBeforeUpdateReference(clsDataSource &ds, DSPtr &referenced, QString &name, bool &deleting, bool &inMemory)
{
    if (parentNoticeIgnored(ds)) return;
    auto level = parentLevel(referenced, 0);
    auto &L = *level;
    const int16_t base0 = L.intBaseLevel;
    const int16_t count = int16_t(L.lngCount + 1);
    kestrel::runSavingFailure([&] {
        if (count >= L.lngBeforeUpdateCount) {
            int16_t base = 0;
            if (count == L.lngUpdateCount) base = L.intUpdateLevel;
            else if (count == L.lngBeforeUpdateCount) base = L.intBeforeUpdateLevel;
            else L.lngBeforeUpdateCount = count;
            L.intBaseLevel = base;
            if (DSI::RaiseOnBeforeUpdateReference(ds, referenced, name, deleting, inMemory, level, true, false))
                ds.UpdateRow(false);
        }
    });
    L.intUpdateLevel = L.intBaseLevel;
    L.intBaseLevel = base0;
    L.lngCount = count;
    if (count == L.lngUpdateCount) L.intUpdateLevel = L.intBaseLevel;
}

void parentUpdateReference(clsDataSource &ds, DSPtr &referenced, QString &name, bool &deleting, bool &inMemory)
{
    if (parentNoticeIgnored(ds)) return;
    auto level = parentLevel(referenced, 15);
    auto &L = *level;
    const int16_t base0 = L.intBaseLevel;
    const int16_t count = int16_t(L.lngCount + 1);
    bool told = false;
    kestrel::runSavingFailure([&] {
        if (count >= L.lngUpdateCount && (L.lngBeforeUpdateCount >= count || (base0 & 8))) {
            told = true;
            int16_t base;
            if (count == L.lngBeforeUpdateCount) base = L.intBeforeUpdateLevel;
            else if (count == L.lngUpdateCount) base = L.intUpdateLevel;
            else {
                base = (base0 & 8) ? 15 : 7;
                L.lngUpdateCount = count;
            }
            L.intBaseLevel = base;
            if (DSI::RaiseOnUpdateReference(ds, referenced, name, deleting, inMemory, level, true, false))
                ds.UpdateRow(false);
        }
    });
    L.intUpdateLevel = L.intBaseLevel;
    if (told && !(L.intUpdateLevel & 2)) Access::d(ds).listeners.noteParentReferenceHeard(name);
    L.intBaseLevel = base0;
    L.lngCount = count;
    if (count == L.lngBeforeUpdateCount) L.intBeforeUpdateLevel = L.intBaseLevel;
}

void parentReferenceComplete(clsDataSource &ds, DSPtr &referenced, QString &name, bool &deleting, bool &inMemory,
                             bool before)
{
    if (parentNoticeIgnored(ds)) return;
    auto level = std::make_shared<clsEventLevelNotifyData>();
    level->intBaseLevel = before ? 11 : 4;
    // The heir's table class hears of the change of a parent's reference
    // once: here, unless it heard while the parent told its listeners.
    auto &d = Access::d(ds);
    if (!before && !d.listeners.takeParentReferenceHeard(name)) level->intBaseLevel |= 2;
    // A reference the parent puts back after a refusal is put back here too:
    // the heir's rules see the row cancelling, as the parent's do.
    const auto own = d.listeners.events();
    const auto &parentEvents = d.links.parentEvents();
    const bool putBack = parentEvents && parentEvents->RowCanceling() && own && !own->RowCanceling();
    if (putBack) own->setRowCanceling(true);
    bool write = false;
    try {
        write = before ? DSI::RaiseOnBeforeUpdateReference(ds, referenced, name, deleting, inMemory, level, false, false)
                       : DSI::RaiseOnUpdateReference(ds, referenced, name, deleting, inMemory, level, false, false);
    } catch (...) {
        if (putBack) own->setRowCanceling(false);
        throw;
    }
    if (putBack) own->setRowCanceling(false);
    if (write) ds.UpdateRow(false);
}

} // namespace

// ------------------------------------------------------------------ the connection

void datasource::ConnectionSink::OnDisconnect()
{
    if (const auto ds = m_ds.lock()) ds->CloseData(false);
}

void datasource::ConnectionSink::OnQuerying(bool &p_blnCancel)
{
    const auto ds = m_ds.lock();
    if (ds && ds->CancelExecution() && !ds->DataClosed() && ds->DataQuerying()) p_blnCancel = true;
}

// ------------------------------------------------------------------ wiring

bool DSI::SetContainerReferenceInternal(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                        const DSPtr &container, bool forSelection)
{
    auto &d = Access::d(ds);
    if (d.links.container() == container && d.links.containerForSelection() == forSelection
        && d.links.containerReference() == reference)
        return false;
    if (d.links.containerEvents()) {
        auto &ev = *d.links.containerEvents();
        ev.OnMove.disconnect(&ds);
        ev.OnExAfterUpdateRow.disconnect(&ds);
        ev.OnCancelRow.disconnect(&ds);
        ev.OnClose.disconnect(&ds);
        ev.OnUnbindRequest.disconnect(&ds);
        ev.OnUpdateField.disconnect(&ds);
    }
    d.links.bindingContainer(reference);
    if (!reference || !container) {
        // Unbound: the for-selection switch keeps its value.
        d.links.forgetContainer();
    } else {
        if (!container->DataClosed() && !container->RowInvalid() && container->ColExistOID())
            d.links.setContainerRowOID(DSI::GetCurrentRowOID(*container));
        const auto self = ds.shared_from_this();
        d.links.containerBound(container, forSelection);
        auto &ev = *d.links.containerEvents();
        follow(ev.OnExAfterUpdateRow, self, [](clsDataSource &me, clsDataSource &c, bool, bool, bool) {
            containerAfterUpdateRow(me, c);
        });
        follow(ev.OnCancelRow, self, [](clsDataSource &me, clsDataSource &c) { containerCancelRow(me, c); });
        follow(ev.OnClose, self, [](clsDataSource &me, clsDataSource &) { containerClose(me); });
        follow(ev.OnMove, self, [](clsDataSource &me, clsDataSource &c) { containerMove(me, c); });
        follow(ev.OnUnbindRequest, self, [](clsDataSource &me, clsDataSource &) { Road::UnbindContainerAndChild(me); });
        follow(ev.OnUpdateField, self,
               [](clsDataSource &me, clsDataSource &c, QString &column) { containerUpdateField(me, c, column); });
    }
    d.links.setContainerBoundForIntegrity(false);
    d.links.setBoundWhileChanging(d.links.container() && !ds.DataClosed() && !ds.RowInvalid()
                                  && DSI::IsRecordChanging(ds, true));
    d.listeners.resetReferenceLevel();
    return true;
}

void datasource::bindParent(clsDataSource &ds, const std::shared_ptr<clsDataSource> &parent)
{
    auto &d = Access::d(ds);
    if (d.links.parentEvents()) {
        auto &ev = *d.links.parentEvents();
        for (auto *signal : {&ev.OnNewRow, &ev.OnDeleteRow, &ev.OnUnbindRequest, &ev.OnMove})
            signal->disconnect(&ds);
        ev.OnBindChild.disconnect(&ds);
        ev.OnExAfterCancelRow.disconnect(&ds);
        ev.OnExAfterUpdateRow.disconnect(&ds);
        ev.OnExChangeRowNotifyChild.disconnect(&ds);
        ev.OnStateChange.disconnect(&ds);
        ev.OnBeforeUpdateField.disconnect(&ds);
        ev.OnUpdateField.disconnect(&ds);
        ev.OnSelectParent.disconnect(&ds);
        ev.OnSelectReference.disconnect(&ds);
        ev.OnNewReference.disconnect(&ds);
        ev.OnSetParent.disconnect(&ds);
        ev.OnBeforeUpdateReference.disconnect(&ds);
        ev.OnUpdateReference.disconnect(&ds);
        ev.OnBeforeUpdateReferenceComplete.disconnect(&ds);
        ev.OnUpdateReferenceComplete.disconnect(&ds);
        ev.OnGetHierarchyObjects.disconnect(&ds);
        ev.OnTestChildConnected.disconnect(&ds);
        ev.OnTestChildEditing.disconnect(&ds);
    }
    d.links.setParent(parent);
    if (!parent) return;
    const auto self = ds.shared_from_this();
    auto &ev = *d.links.parentEvents();
    follow(ev.OnNewRow, self, [](clsDataSource &me, clsDataSource &) {
        if (!idle() && me.RowInvalid()) unlinkParent(me);
    });
    follow(ev.OnDeleteRow, self, [](clsDataSource &me, clsDataSource &) { unlinkParent(me); });
    follow(ev.OnUnbindRequest, self, [](clsDataSource &me, clsDataSource &) {
        if (!idle()) unlinkParent(me);
    });
    follow(ev.OnMove, self, [](clsDataSource &me, clsDataSource &p) { parentMove(me, p); });
    follow(ev.OnBindChild, self, [](clsDataSource &me, clsDataSource &, DSPtr &child) { parentBindChild(me, child); });
    follow(ev.OnExAfterCancelRow, self, [](clsDataSource &me, clsDataSource &, bool canceled, bool, bool child) {
        parentAfterCancelRow(me, canceled, child);
    });
    follow(ev.OnExAfterUpdateRow, self, [](clsDataSource &me, clsDataSource &p, bool updated, bool, bool child) {
        parentAfterUpdateRow(me, p, updated, child);
    });
    follow(ev.OnExChangeRowNotifyChild, self, [](clsDataSource &me, clsDataSource &, bool end, const QString &origin) {
        if (parentNoticeIgnored(me)) return;
        QString originTable = origin;
        if (DSI::IsRecordChanging(me, true) == end) DSI::NotifyRowChange(me, end, originTable, false);
    });
    follow(ev.OnStateChange, self, [](clsDataSource &me, clsDataSource &, bool &end, QString &origin) {
        if (!idle() && !DSI::IsRecordChanging(me, true)) DSI::RaiseOnStateChange(me, end, origin);
    });
    follow(ev.OnBeforeUpdateField, self, [](clsDataSource &me, clsDataSource &, QString &column) {
        if (!idle()) DSI::RaiseOnBeforeUpdateField(me, column);
    });
    follow(ev.OnUpdateField, self, [](clsDataSource &me, clsDataSource &, QString &column) {
        if (!idle()) DSI::RaiseOnUpdateField(me, column);
    });
    follow(ev.OnSelectParent, self, [](clsDataSource &me, clsDataSource &, DSPtr &p) {
        if (!idle()) DSI::RaiseOnSelectParent(me, p);
    });
    follow(ev.OnSelectReference, self, [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name) {
        if (!idle()) DSI::RaiseOnSelectReference(me, r, name);
    });
    follow(ev.OnNewReference, self, [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name) {
        if (!idle()) DSI::RaiseOnNewReference(me, r, name);
    });
    follow(ev.OnSetParent, self, [](clsDataSource &me, clsDataSource &, QString &table) {
        if (!idle()) DSI::RaiseOnSetParent(me, table);
    });
    follow(ev.OnBeforeUpdateReference, self,
           [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name, bool &del, bool &mem) {
               parentBeforeUpdateReference(me, r, name, del, mem);
           });
    follow(ev.OnUpdateReference, self, [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name, bool &del, bool &mem) {
        parentUpdateReference(me, r, name, del, mem);
    });
    follow(ev.OnBeforeUpdateReferenceComplete, self,
           [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name, bool &del, bool &mem) {
               parentReferenceComplete(me, r, name, del, mem, true);
           });
    follow(ev.OnUpdateReferenceComplete, self,
           [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name, bool &del, bool &mem) {
               parentReferenceComplete(me, r, name, del, mem, false);
           });
    follow(ev.OnTestChildConnected, self, [](clsDataSource &me, QString &child, com::Variant &oid, DSPtr &ret, DSPtr &ignore) {
        parentTestChild(me, child, oid, ret, ignore, false);
    });
    follow(ev.OnGetHierarchyObjects, self,
           [](clsDataSource &me, clsDataSource &, QString &oids, bool start, std::shared_ptr<clsIntegrityInfo> &counts) {
               DSI::ParentAsksHierarchyObjects(me, oids, start, counts);
           });
    follow(ev.OnTestChildEditing, self, [](clsDataSource &me, QString &child, com::Variant &oid, DSPtr &ret, DSPtr &ignore) {
        parentTestChild(me, child, oid, ret, ignore, true);
    });
}

void datasource::bindExtern(clsDataSource &ds, const std::shared_ptr<clsDataSourceEvents> &events,
                            const ado::RecordsetPtr &record)
{
    auto &d = Access::d(ds);
    if (d.records.externEvents()) {
        auto &ev = *d.records.externEvents();
        ev.OnBeforeUpdateField.disconnect(&ds);
        ev.OnUpdateField.disconnect(&ds);
        ev.OnBeforeUpdateReferenceComplete.disconnect(&ds);
        ev.OnUpdateReferenceComplete.disconnect(&ds);
        ev.OnUnbindRequest.disconnect(&ds);
    }
    if (d.records.externRecord()) d.listeners.stopListeningToExternRecord(*d.records.externRecord());
    d.records.takeExtern(events, record);
    kestrel::noteHearingChanged();
    d.listeners.externRecordSinkDropped();
    EvI::setUseExternEvents(*d.listeners.events(), events);
    if (!events) return;
    const auto self = ds.shared_from_this();
    auto &ev = *events;
    // The lender's field and completed reference changes reach the own
    // listeners, without a second table-class call.
    follow(ev.OnBeforeUpdateField, self, [](clsDataSource &me, clsDataSource &, QString &column) {
        if (!me.ReadOnly()) EvI::NotifyOnBeforeUpdateField(*me.Events(), me, column, true);
    });
    follow(ev.OnUpdateField, self, [](clsDataSource &me, clsDataSource &, QString &column) {
        if (!me.ReadOnly() && !me.DataClosed() && !me.RowInvalid()) EvI::NotifyOnUpdateField(*me.Events(), me, column, true);
    });
    follow(ev.OnBeforeUpdateReferenceComplete, self,
           [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name, bool &del, bool &mem) {
               if (me.ReadOnly() || me.DataClosed() || me.RowInvalid()) return;
               std::shared_ptr<clsEventLevelNotifyData> level;
               EvI::NotifyOnBeforeUpdateReference(*me.Events(), me, r, name, del, mem, level, false, false, true);
           });
    follow(ev.OnUpdateReferenceComplete, self,
           [](clsDataSource &me, clsDataSource &, DSPtr &r, QString &name, bool &del, bool &mem) {
               if (me.ReadOnly() || me.DataClosed() || me.RowInvalid()) return;
               std::shared_ptr<clsEventLevelNotifyData> level;
               EvI::NotifyOnUpdateReference(*me.Events(), me, r, name, del, mem, level, false, false, true);
           });
    follow(ev.OnUnbindRequest, self, [](clsDataSource &me, clsDataSource &) { Road::UnbindContainerAndChild(me); });
    if (record) d.listeners.listenToExternRecord(*record, self);
}

void datasource::connectSinks(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    const auto self = ds.shared_from_this();
    d.listeners.listenToConnectionAndTables(*d.binding.connectionEvents(), *d.binding.table(), d.binding.parentTable().get(), self);
    auto &ev = *d.listeners.events();
    follow(ev.OnExAfterCancelRow, self, [](clsDataSource &me, clsDataSource &raiser, bool, bool container, bool) {
        ownAfterCancelRow(me, raiser, container);
    });
    follow(ev.OnExAfterUpdateRow, self, [](clsDataSource &me, clsDataSource &raiser, bool, bool container, bool) {
        ownAfterUpdateRow(me, raiser, container);
    });
    follow(ev.OnExChangeRowNotifyContainer, self, [](clsDataSource &me, clsDataSource &, bool end, const QString &) {
        if (!idle()) DSI::NotifyContainerRowChange(me, end);
    });
    follow(ev.OnUnbindRequest, self, [](clsDataSource &me, clsDataSource &) { Road::UnbindContainerAndChild(me); });
}

void datasource::disconnectSinks(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    d.listeners.stopListeningToConnectionAndTables(d.binding.connectionEvents().get());
    detachRecordset(ds);
}
