// The cancel engine: throws away the pending add or edit of the current row.
// The table class and the listeners hear of it first (OnCancelRow), the
// record gets its values as read back, the linked parent row is cancelled
// too, the lock and row transaction the edit took are released, and the
// children and containers follow (OnExAfterCancelRow). A cancelled new row
// returns to the row that was current before it.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QScopeGuard>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using datasource::recordOpen;

namespace {

/// The value a field held before the edit: the one it was read with, or the
/// one `before` (the row outside the edit) holds.
com::Variant heldValue(const ado::FieldPtr &field, const ado::RecordsetPtr &before)
{
    const auto kept = before ? before->Fields()->find(field->Name()) : nullptr;
    return kept ? kept->Value() : field->OriginalValue();
}

/// Puts a field back to the value it held before the edit.
void restoreField(const ado::RecordsetPtr &record, const QString &name, const ado::RecordsetPtr &before)
{
    const auto field = record->Fields()->find(name);
    if (!field) return;
    const com::Variant held = heldValue(field, before);
    if (!modGlobal::IsSameValue(field->Value(), held)) field->setValue(held);
}

/// A single reference the edit changed goes back through the reference
/// engine, in its removal road for the element the row held before, so
/// that the table class and the listeners hear of it and an owned element
/// is recorded with the others of the edit: the batch cancel brings the
/// column back, and what the row then no longer names goes with them. A
/// reference that held nothing takes out the element the edit put there.
/// The column itself goes straight back to the value held: emptied on the
/// way, a required link (no Null in its column) would refuse the cancel.
void putBackReference(clsDataSource &ds, const ado::RecordsetPtr &record, const clsDefReference &reference,
                      const ado::RecordsetPtr &before)
{
    const QString column = reference.UniqueContainerRefOIDColName(false);
    const auto field = record->Fields()->find(column);
    if (!field) return;
    const com::Variant held = heldValue(field, before);
    if (modGlobal::IsSameValue(field->Value(), held)) return;
    // A custom key names its row by that key, not by the row's OID.
    const com::Variant element = !modGlobal::IsBlankValue(held) && !reference.CustomReferencedOIDName().isEmpty()
                                     ? com::Variant(QStringLiteral("REFOID:") + held.toString())
                                     : held;
    DSI::ReferenceElementOptions options;
    options.remove = true;
    options.skipDeleteOwnedIfReferenced = true;
    options.linkRestored = true;
    DSI::SetReferenceData(ds, reference.Name(), {element}, options);
    restoreField(record, column, before);
}

/// An edit of a row whose earlier write waits in the program's batch: only
/// the edit goes, the write stays for the program to send.
bool editOfBatchedWrite(ado::Recordset &record)
{
    return datasource::rowEditMode(record) == ado::adEditInProgress && datasource::writeWaitsInBatch(record);
}

} // namespace

namespace {
// Set while a cancel is implied by another step (a new row, a refresh, a
// move): that step goes on with the data as it stands.
thread_local int t_impliedCancels = 0;
} // namespace

bool datasource::DataSourceRows::CancelRow()
{
    const bool canceled = DSI::CancelRowInternal(self(), false, true, true, false);
    // A new row given up on rows left unread leaves the data on none of
    // them: read now, it stands on the last one, as had they been read
    // before. A row still current keeps its rows until the next walk.
    if (d->refresh.containerRowsUnread() && RowInvalid()) {
        datasource::readRowsLeftUnread(self());
    } else if (t_impliedCancels == 0 && d->refresh.openedForNewRow() && !DataClosed() && !RowChanging(false, false)
               && RowCount(false) == 0) {
        // Opened for that row alone, the data holds nothing else: it reads
        // its selection, which a caller that had tested it counts on.
        d->refresh.selectionToReadAgain();
        Refresh(false, false, false);
    }
    return canceled;
}

bool datasource::DataSourceRows::CancelRowIfNeeded(bool ignoreParent)
{
    return datasource::cancelRowIfNeededInternal(self(), ignoreParent, false);
}

bool datasource::cancelRowIfNeededInternal(clsDataSource &ds, bool ignoreParent, bool leaveData)
{
    auto &d = Access::d(ds);
    bool canceled = false;
    const auto &ev = *d.listeners.events();
    // A walk leaves a stored row at every move, which the first test tells
    // cannot come to a cancel.
    if (!datasource::storedRowUnchanged(ds, ignoreParent) && !d.records.externRecord() && !ev.RowCanceling()
        && !ev.RowDeletingInternal() && !ev.RowUpdating() && !ds.DataClosed() && !ds.RowTransitionState(ignoreParent)
        && ds.RowChanging(ignoreParent, false)) {
        ++t_impliedCancels;
        const auto implied = qScopeGuard([] { --t_impliedCancels; });
        canceled = ds.CancelRow();
    }
    DSI::CloseTemporaryRecord(ds, leaveData);
    return canceled;
}

bool DSI::CancelRowInternal(DS &ds, bool ignoreParent, bool notifyContainer, bool notifyChild, bool parentCanceled)
{
    const datasource::RowWorkScope running;
    // Handlers report through the saved error: the cancel reads its own,
    // and a failure the caller kept is back in place when it ends.
    kestrel::SavedErrorScope scope;
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    if (ev.RowCanceling() || ev.RowUpdating() || ev.RowTransitionState() || !d.rows.recordset()) return false;
    const auto record = ds.Record();
    if (!recordOpen(record)) return false;
    const auto parent = GetLinkedParent(ds);
    if (parent && parent->RowTransitionState(false) && IsRecordChanging(*parent, false)) return false;
    if (record->EOF_() || record->BOF()) return false;

    const auto table = d.binding.table();
    bool changed = false;
    bool wasAdding = false;
    bool inAfterCancelOfEdit = false;
    try {
        ev.setRowCanceling(true);
        if (!ev.DisableEvents()) RaiseOnCancelRow(ds);
        const bool pending = datasource::rowEditMode(*record) != ado::adEditNone && !datasource::recordDeleted(*record);
        if (pending) wasAdding = ds.RowAdding();
        // References: the elements a new row held go, the link rows an
        // edit wrote or deleted are put back.
        if (pending && wasAdding) {
            const auto references = table->References();
            for (int i = 1; i <= references->Count(); ++i) {
                const auto reference = references->Item(i);
                if (reference->MultipleElements() && !reference->SystemReference())
                    CancelCachedElements(ds, reference);
            }
        } else if (pending) {
            UndoLinkChanges(ds);
        }
        // A new row has nothing to put back: its record is dropped whole.
        if (pending && !wasAdding) {
            // Single references and columns are put back one by one, so
            // that their field events tell the old values. A row whose write
            // waits in the batch goes back to that write, not to the values
            // read: a read-only clone at the row, with no edit of its own,
            // holds them.
            ado::RecordsetPtr before;
            if (editOfBatchedWrite(*record)) {
                before = record->Clone(ado::adLockReadOnly);
                before->setBookmark(record->Bookmark());
            }
            const auto references = table->References();
            for (int i = 1; i <= references->Count(); ++i) {
                const auto reference = references->Item(i);
                if (reference->MultipleElements() || reference->SystemReference()) continue;
                putBackReference(ds, record, *reference, before);
            }
            const auto columns = table->Columns();
            for (int i = 1; i <= columns->Count(); ++i) {
                const auto column = columns->Item(i);
                if (!column->CustomField()) restoreField(record, column->Name(), before);
            }
            if (before) before->Close();
        }
        if (!ignoreParent && table->HaveParent() && parent
            && CancelRowInternal(*parent, false, notifyContainer, true, false))
            parentCanceled = true;
        // The files the row names again stay; the ones the edit brought go.
        // The row's own files are never moved by an edit (a new file is a
        // copy), so its values are all a cancel puts back.
        DeletePendingFiles(ds);
        if (pending) {
            if (editOfBatchedWrite(*record))
                datasource::eventFrame([&] { record->CancelUpdate(); });
            else
                datasource::eventFrame([&] { record->CancelBatch(ado::adAffectCurrent); });
            if (ds.RowEditing(false, false)) datasource::eventFrame([&] { record->CancelUpdate(); });
            changed = true;
            d.currentRow.changeNoticeEnds();
            d.currentRow.moveNoticeEnds();
            d.question.rowDone();
        } else if (d.currentRow.changeNotified()) {
            // A first change refused before it reached the record has told
            // the container that the row began to change, and nothing told
            // it the change ended: the cancel does, so that what the
            // container took out of its totals for the row comes back.
            changed = true;
            d.currentRow.changeNoticeEnds();
        }
        d.currentRow.keyUnknown();
        d.editor.resetUpdateSections();
        // Owned elements recorded during the edit that the row no longer
        // names go, while the cancel still runs: their deletions are part of it.
        ds.DeleteSelectedOwnerReference();
        if (!ev.RowDeletingInternal() && d.options.multiUserDataLock() != oloLockManual && LockedRowByThis(ds)) {
            LockRow(ds, false);
            changed = true;
        }
        if (d.editor.rowTransStarted()) ds.RowTransEnd(false);
        datasource::letGoNumbersOfRow(ds);
        ev.setRowCanceling(false);

        const bool canceled = changed || parentCanceled;
        if (wasAdding) {
            RaiseOnExAfterCancelRow(ds, canceled, notifyContainer && canceled, false);
        } else {
            inAfterCancelOfEdit = true;
            RaiseOnExAfterCancelRow(ds, canceled, notifyContainer && canceled && !ev.RowDeletingInternal(),
                                    notifyChild);
            inAfterCancelOfEdit = false;
            // The rows an integrity check collected for the edit follow it.
            UpdateManagedIntegrityObjects(ds, true, false);
        }
        if (canceled) {
            QString origin = ds.ObjectName();
            RaiseOnStateChange(ds, true, origin);
        }
        if (changed && wasAdding && !d.editor.newRowPreviousOid().isEmpty()
            && !d.editor.newRowPreviousOid().isMissing()) {
            kestrel::runIgnoringFailure([&] { ds.FindRowOID(d.editor.newRowPreviousOid(), false); });
            d.editor.setNewRowPreviousOid(com::Variant());
        }
        if (recordOpen(d.rows.recordset()) && d.rows.recordset()->EOF_() && !d.rows.recordset()->BOF()) d.rows.recordset()->MovePrevious();
        // A table lock taken until the next write is let go last, as a write
        // lets it go: the rows that follow the cancel still find it held.
        ReleaseTableLockIfHeld(ds);
        // Back at the row before the new one: a move away from the new row,
        // which the recordset does not tell when its cancel put it there.
        if (changed && wasAdding && !IsRecordInvalid(ds, ds.Record())
            && !modGlobal::IsSameOID(GetCurrentRowOID(ds), d.currentRow.previousOid()))
            MoveCompleteInternal(ds, false);
        return canceled;
    } catch (const com::ComError &e) {
        const auto failure = datasource::takeFailure(e);
        if (d.options.multiUserDataLock() != oloLockManual && LockedRowByThis(ds)) {
            try {
                LockRow(ds, false);
            } catch (const com::ComError &) {
            }
        }
        ev.setRowCanceling(false);
        if (!IsRecordChanging(ds, false) && inAfterCancelOfEdit) {
            bool ignore = false;
            if (failure.Number != modGlobal::kCancelledErrorNumber)
                ignore = ds.RaiseConfirmation(
                    oqmtGeneric,
                    QStringLiteral("L'operazione di annullamento non è stata completata in modo corretto, ignorare "
                                   "?\r\rN.B.: Confermando potrebbero verificarsi incongruenze sui dati."),
                    true, true);
            if (ignore) return false;
            kestrel::runIgnoringFailure([&] { ds.EditRow(); });
        }
        modGlobal::RaiseErrorInfo(failure);
    }
}

void Road::CancelPendingBatch(DS &ds)
{
    const auto parent = GetLinkedParent(ds);
    if (ds.d->binding.table()->HaveParent() && parent) CancelPendingBatch(*parent);
    if (ds.DataClosed()) return;
    const auto record = ds.Record();
    datasource::eventFrame([&] { record->CancelBatch(ado::adAffectCurrent); });
    UnshareRecord(ds);
    ds.ReleaseCache(false);
}
