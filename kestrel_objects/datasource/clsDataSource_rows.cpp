// Row operations the navigation and the events rely on: re-reading a row,
// row locks, the sharing of the record of a row another data source edits,
// putting a row into edit, and deleting rows.

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

bool recordOpen(const ado::RecordsetPtr &rs) { return rs && (rs->State() & ado::adStateOpen); }
using datasource::currentRecord;

} // namespace

void datasource::testRowEditedByOthers(clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    const bool testNeeded = ds.Connection()->AccessType() == kratMultiUser && !d.ignoreMultiUserAccess
                            && !DSI::LockedRowByConnection(ds);
    DSI::TestRowEditedByOthers(ds, testNeeded);
}

// ------------------------------------------------------------------ temporary and shared records

void DSI::CloseTemporaryRecord(DS &ds, bool)
{
    auto &d = *ds.d;
    if (!d.temporaryRecord) return;
    if (recordOpen(d.temporaryRecord) && datasource::editMode(*d.temporaryRecord) != ado::adEditNone)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Impossibile chiudere il record temporaneo durante un'operazione "
                                                    "di aggiunta/modifica dati"));
    const auto record = std::move(d.temporaryRecord);
    d.temporaryRecord.reset();
    modGlobal::CloseRecordset(record);
}

void DSI::UnshareRecord(DS &ds, bool markUpdated, const com::Variant &oid, bool)
{
    UnshareRecordEx(ds, markUpdated, oid, true, false);
}

void DSI::UnshareRecordEx(DS &ds, bool markUpdated, const com::Variant &oid, bool release, bool skipSync)
{
    auto &d = *ds.d;
    if (!d.externEditingRecord || d.unsharingRecord) return;
    d.unsharingRecord = true;
    const auto record = d.externEditingRecord;
    const auto lenderEvents = d.externEditingEvents;
    auto &own = *d.events;
    const bool resyncing = own.ResyncInProgress();
    try {
        SetParentDataSource(ds, nullptr);
        CloseTemporaryRecord(ds, false);
        if (lenderEvents && lenderEvents->RowDeletingInternal()) d.rowUpdatedFlag = true;
        EvI::setResyncInProgress(own, true);
        if (!release && lenderEvents) EvI::setResyncInProgress(*lenderEvents, true);
        datasource::bindExtern(ds, nullptr, nullptr);
        if (markUpdated) d.rowUpdatedFlag = true;
        else if (!skipSync) SyncRowAfterUnshare(ds, record, oid);
        if (!release) datasource::bindExtern(ds, lenderEvents, record);
    } catch (...) {
        EvI::setResyncInProgress(own, resyncing);
        if (!release && lenderEvents) EvI::setResyncInProgress(*lenderEvents, false);
        d.unsharingRecord = false;
        throw;
    }
    EvI::setResyncInProgress(own, resyncing);
    if (!release && lenderEvents) EvI::setResyncInProgress(*lenderEvents, false);
    d.unsharingRecord = false;
}

void DSI::ShareRecordWith(DS &ds, DS &other)
{
    auto &d = *ds.d;
    const auto record = other.Record();
    if (d.externEditingRecord == record) return;
    SetParentDataSource(ds, nullptr);
    if (d.externEditingRecord && datasource::editMode(*d.externEditingRecord) != ado::adEditNone)
        ds.RaiseMessage(QLatin1Char('[') + ds.ObjectName()
                        + QStringLiteral("] RECORD CONDIVISO GIA' IN MODIFICA DURANTE IL TENTATIVO DI UNA NUOVA "
                                         "CONDIVISIONE [OID=")
                        + GetCurrentRowOID(ds).toString() + QLatin1Char(']'));
    datasource::bindExtern(ds, other.Events(), record);
    if (d.releaseRecordsetWithoutClose) other.setReleaseRecordsetWithoutClose(true);
}

bool DSI::TryShareCurrentRecord(DS &ds)
{
    auto &d = *ds.d;
    if (d.externEditingRecord) {
        if (ds.RowTransitionState(false) || IsRecordChanging(ds, false)) return true;
        UnshareRecord(ds);
    }
    const auto &ev = *d.events;
    if (ev.RowUpdating() || ev.RowCanceling() || ev.RowDeletingInternal() || ev.RowCreating()
        || IsRecordChanging(ds, false) || ds.RowInvalid())
        return false;
    std::shared_ptr<clsDataSource> editor;
    const auto self = ds.shared_from_this();
    if (!d.table->QueryEditingDataSource(self, GetCurrentRowOID(ds), editor, self, false)) return false;
    if (editor->RowDeleting()) return false;
    ShareRecordWith(ds, *editor);
    return true;
}

bool DSI::SyncRowAfterUnshare(DS &ds, const ado::RecordsetPtr &record, const com::Variant &oid)
{
    if (ds.DataClosed() || !recordOpen(record) || record->BOF() || record->EOF_() || ds.RowInvalid()) return false;
    if (datasource::recordDeleted(*record)) {
        RemoveDeletedRow(ds);
        return record->RecordCount() == 0;
    }
    ResyncUpdatedRow(ds, oid);
    return false;
}

// ------------------------------------------------------------------ writing

void clsDataSource::EditRow()
{
    const auto record = Record();
    if (!record || RowInvalid()) return;
    // A row enters its edit with a new signature, which its write stores;
    // a row already in add or edit is only signed again.
    if (datasource::editMode(*record) == ado::adEditNone && (d->table->Columns()->DisableSignatureColumn()
                                                  || !DSI::ColExistInternal(*this, d->table->SignatureColumnName(false),
                                                                            record))) {
        const auto fields = record->Fields();
        const QString oidName = d->table->OIDColumnName();
        for (int i = 0; i < fields->Count(); ++i) {
            const auto field = fields->Item(i);
            if (field->Name().compare(oidName, Qt::CaseInsensitive) == 0) continue;
            field->setValue(field->Value());
            break;
        }
    }
    RefreshRowSignature(false);
}

bool clsDataSource::DeleteSelectedRows()
{
    if (DataEmpty()) return false;
    CancelRowIfNeeded(false);
    const auto rs = Recordset();
    auto &ev = *d->events;
    ev.setRowDeleting(true);
    try {
        datasource::eventFrame([&] { rs->Delete(ado::adAffectGroup); });
    } catch (...) {
        ev.setRowDeleting(false);
        throw;
    }
    ev.setRowDeleting(false);
    if (!d->table->SystemTable()) clsConnectionInternal::SetTableDataChanged(*Connection(), *d->table);
    d->rowDeletedFlag = true;
    return true;
}

bool clsDataSource::DeleteRow(const com::Variant &oid)
{
    if (!oid.isMissing() && !FindRowOID(oid, false)) return false;
    if (RowInvalid()) return false;
    const com::Variant key = DSI::GetCurrentRowOID(*this);
    const auto self = shared_from_this();
    auto &ev = *d->events;
    DSI::RaiseOnDeleteRow(*this);
    com::Variant rowOID = key;
    clsTableInternal::RaiseOnDeleteRowIgnoreContainer(*d->table, self, rowOID, false);
    ev.setRowDeleting(true);
    try {
        const auto rs = Recordset();
        datasource::eventFrame([&] { rs->Delete(ado::adAffectCurrent); });
    } catch (...) {
        ev.setRowDeleting(false);
        throw;
    }
    ev.setRowDeleting(false);
    if (!d->table->SystemTable()) clsConnectionInternal::SetTableDataChanged(*Connection(), *d->table);
    SetRowAdded(false, key);
    SetRowUpdated(false, key);
    rowOID = key;
    clsTableInternal::RaiseOnRowDeleted(*d->table, self, rowOID);
    datasource::raiseTableRowChangeNotify(*this, key, true);
    rowOID = key;
    clsTableInternal::RaiseOnDeleteRowIgnoreContainer(*d->table, self, rowOID, true);
    return true;
}
