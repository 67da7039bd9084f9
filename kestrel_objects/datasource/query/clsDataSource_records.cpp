// Where the current row lives while it is edited, when not in place: a
// one-row temporary record selected again by the row's key (or an empty one
// for a new row) when the data source's own rows are not fit for editing,
// and the record of another data source already editing the same row, shared
// so that both show the same pending values and raise the same events.

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/sinks_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <algorithm>

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;

namespace {

using datasource::atRow;
using datasource::recordOpen;

/// The selection leaves columns out that a write needs.
bool partialFields(const QString &selFields)
{
    const QStringView fields = QStringView(selFields).trimmed();
    return !fields.isEmpty() && !fields.startsWith(u"*,");
}

/// The temporary record's changes are heard as those of the own rows are.
void listenToTemporaryRecord(clsDataSource &ds, bool listen)
{
    auto &d = datasource::Access::d(ds);
    if (!d.records.temporary()) return;
    if (!listen) {
        d.listeners.stopListeningTo(*d.records.temporary());
        return;
    }
    d.listeners.listenTo(*d.records.temporary(), ds.weak_from_this());
}

} // namespace

// ------------------------------------------------------------------ the temporary record

bool DSI::OpenTemporaryRecordIfNeeded(DS &ds, bool newRow, bool filtered, bool atRest)
{
    auto &d = *ds.d;
    if (d.binding.table()->SystemTable() || d.records.externRecord()) return false;
    if (d.records.temporary()) return true;
    if (d.records.temporaryChecked() && !newRow) return false;
    d.records.setTemporaryChecked(true);
    if (!atRest && (ds.RowTransitionState(true) || ds.RowCanceling() || IsRecordChanging(ds, true))) return false;
    if (!newRow && ds.RowInvalid()) return false;
    const bool needed = d.query.excludeAllSysField() || !d.selection.passThroughQuery().isEmpty()
                        || partialFields(d.selection.fields())
                        || (!d.options.useDirectSqlForUpdate() && ds.ClonedData() > 0);
    if (!needed) {
        if (!HasFilterCriteria(ds.Recordset())) return false;
        if (!filtered) {
            // Asked again with the filter allowed, the row may still get one.
            d.records.setTemporaryChecked(false);
            return false;
        }
    }
    OpenTemporaryRecord(ds, newRow);
    return true;
}

ado::RecordsetPtr DSI::OpenTemporaryRecord(DS &ds, bool newRow)
{
    auto &d = *ds.d;
    if (!newRow && d.records.temporary()) return d.records.temporary();
    CloseTemporaryRecord(ds, false);
    // The row is being looked at: reads made while it opens take the own rows.
    d.records.setTemporaryChecked(true);
    if (!ds.ColExistOID()) return d.records.temporary();
    const bool italian = datasource::italian(ds);
    if (IsRecordChanging(ds, true))
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     italian ? QStringLiteral("Impossibile acquisire dati della riga durante la modifica")
                                             : QStringLiteral("Impossible acquire data of the line during the modification"));
    const bool emptyRecord = newRow || ds.RowInvalid();
    const QString criteria =
        emptyRecord ? ds.RowOIDQueryString(true, com::Variant::null(), omcMatchEqual) : ds.RowOIDQueryString(true);
    com::Variant fields = com::Variant::missing();
    if (d.selection.passThroughQuery().isEmpty() && !d.selection.fields().isEmpty()) {
        // The row's own columns all come along, a new row's too: a write needs them.
        fields = com::Variant(d.selection.fields().trimmed().startsWith(QLatin1Char('*'))
                                  ? d.selection.fields()
                                  : QStringLiteral("*,") + d.selection.fields());
    }
    // The system columns come along whatever the selection left out: the
    // row's signature is written with the row.
    const QString query = ds.GetQueryString(fields, 0, true, true, true, 0, false, true, com::Variant(criteria), nullptr,
                                            false, vybFalse);
    d.records.setTemporary(OpenQueryRecordset(ds, query, nullptr, d.options.queryModeAsync()));
    listenToTemporaryRecord(ds, true);
    if (!newRow && (d.records.temporary()->BOF() || d.records.temporary()->EOF_())) {
        const QString oid = GetCurrentRowOID(ds).toString();
        CloseTemporaryRecord(ds, true);
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Attivazione del record temporaneo fallita, OID = [") + oid
                                         + QLatin1Char(']'));
    }
    SetResyncCommand(ds, d.records.temporary(), com::Variant(QString()), true);
    return d.records.temporary();
}

void DSI::CloseTemporaryRecord(DS &ds, bool noSync)
{
    auto &d = *ds.d;
    if (d.records.temporary()) {
        const auto record = d.records.temporary();
        if (atRow(record) && datasource::editMode(*record) != ado::adEditNone)
            modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                         QStringLiteral("Impossibile chiudere il record temporaneo durante "
                                                        "un'operazione di aggiunta/modifica dati"));
        listenToTemporaryRecord(ds, false);
        d.records.setTemporary(nullptr);
        if (recordOpen(record)) {
            if (d.selection.passThroughQuery().isEmpty() && !noSync && atRow(record)) {
                // What was done to the row there reaches the data source's own rows.
                if (datasource::recordDeleted(*record)) RemoveDeletedRow(ds);
                else if (ds.RowChanged(false, false)) SyncRowAfterUnshare(ds, record, com::Variant::missing());
            }
            modGlobal::CloseRecordset(record);
        }
    }
    d.records.setTemporaryChecked(false);
}

// ------------------------------------------------------------------ the shared record

bool DSI::TryShareCurrentRecord(DS &ds)
{
    auto &d = *ds.d;
    if (d.records.externRecord()) {
        if (ds.RowTransitionState(false) || ds.RowChanging(false, false)) return true;
        UnshareRecord(ds, false, com::Variant::missing(), false);
    }
    // Only this data source listening to the table (or data sources of
    // other connections, which answer for none of its rows): none other
    // edits the row. Asked first: every move comes here.
    if (!datasource::rowNoticeHeard(ds, false)) return false;
    const auto &ev = *d.listeners.events();
    if (ds.RowTransitionState(true) || ev.RowCanceling() || ev.RowDeletingInternal() || IsRecordChanging(ds, true)
        || ds.RowInvalid())
        return false;
    // Without its key the row cannot be told from the one another edits.
    CheckOIDInSelection(ds);
    std::shared_ptr<clsDataSource> editor;
    // A data source that is being destroyed (its pending row cancelled on
    // the way out) shares nothing any more.
    const auto self = ds.weak_from_this().lock();
    if (!self) return false;
    const com::Variant oid = GetCurrentRowOID(ds);
    if (!d.binding.table()->QueryEditingDataSource(self, oid, editor, self, false) || !editor) return false;
    if (editor->RowDeleting()) return false;
    ShareRecordWith(ds, *editor);
    return true;
}

void DSI::ShareRecordWith(DS &ds, DS &other)
{
    auto &d = *ds.d;
    const auto record = other.Record();
    if (d.records.externRecord() == record) return;
    if (atRow(d.records.externRecord()) && datasource::editMode(*d.records.externRecord()) != ado::adEditNone) {
        const com::Variant otherOID = other.RowOID();
        other.RaiseMessage(
            QLatin1Char('[') + ds.ObjectName()
            + QStringLiteral("] RECORD CONDIVISO GIA' IN MODIFICA DURANTE IL TENTATIVO DI UNA NUOVA CONDIVISIONE [OID=")
            + (modGlobal::IsBlankValue(otherOID) ? QStringLiteral("{NULL}") : otherOID.toString())
            + QStringLiteral("], RICHIEDERE VERIFICHE AL SUPPORTO TECNICO\r\rN.B.: questa situazione potrebbe essere "
                             "causata da operazioni di modifica dati non correttamente completate, verificare le "
                             "ultime aggiunte/modifice effettuate senza un aggiornamento (Update)"));
    }
    SetParentDataSource(ds, nullptr);
    datasource::bindExtern(ds, other.Events(), record);
    if (d.options.releaseRecordsetWithoutClose()) other.setReleaseRecordsetWithoutClose(true);
}

void DSI::UnshareRecord(DS &ds, bool markUpdated, const com::Variant &oid, bool noSync)
{
    UnshareRecordEx(ds, markUpdated, oid, true, noSync);
}

void DSI::UnshareRecordEx(DS &ds, bool markUpdated, const com::Variant &oid, bool permanent, bool noSync)
{
    auto &d = *ds.d;
    if (d.records.unsharing() || !d.records.externRecord()) return;
    d.records.setUnsharing(true);
    const auto record = d.records.externRecord();
    const auto lenderEvents = d.records.externEvents();
    auto &own = *d.listeners.events();
    const bool resyncing = own.ResyncInProgress();
    bool lenderResyncing = false;
    try {
        SetParentDataSource(ds, nullptr);
        CloseTemporaryRecord(ds, false);
        if (lenderEvents && lenderEvents->RowDeletingInternal()) d.rowChanges.note(datasource::RowChanges::Change::RowUpdated);
        EvI::setResyncInProgress(own, true);
        if (!permanent && lenderEvents) {
            EvI::setResyncInProgress(*lenderEvents, true);
            lenderResyncing = true;
        }
        datasource::bindExtern(ds, nullptr, nullptr);
        if (markUpdated) d.rowChanges.note(datasource::RowChanges::Change::RowUpdated);
        else if (!noSync) SyncRowAfterUnshare(ds, record, oid);
        if (!permanent) {
            datasource::bindExtern(ds, lenderEvents, record);
            if (lenderEvents) EvI::setResyncInProgress(*lenderEvents, false);
            lenderResyncing = false;
        }
    } catch (...) {
        EvI::setResyncInProgress(own, resyncing);
        if (lenderResyncing) EvI::setResyncInProgress(*lenderEvents, false);
        d.records.setUnsharing(false);
        throw;
    }
    EvI::setResyncInProgress(own, resyncing);
    d.records.setUnsharing(false);
}

bool DSI::SyncRowAfterUnshare(DS &ds, const ado::RecordsetPtr &record, const com::Variant &oid)
{
    if (ds.DataClosed() || !atRow(record) || record->RecordCount() <= 0 || ds.RowInvalid()) return false;
    if (datasource::recordDeleted(*record)) {
        RemoveDeletedRow(ds);
        try {
            return record->RecordCount() == 0;
        } catch (const com::ComError &) {
            return true;
        }
    }
    return ResyncUpdatedRow(ds, oid);
}
