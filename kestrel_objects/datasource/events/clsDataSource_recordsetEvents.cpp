// Recordset and editing-record events: every move of the rows and every
// change of a row or a column, whoever makes it, becomes the data source's
// own behaviour (OnMove and the field events, row locks, links tested,
// refusals of read-only data); and the start and end of a row change are
// carried to the linked children and the container.

#include "connection/clsConnection.h"
#include "connection/itfCustomConnection.h"
#include "database/clsDatabase.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/eventsRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/libraryState.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <optional>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceEventsRoad;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;
using datasource::italian;
using datasource::reportSinkFailure;
using datasource::sinkIdle;
using namespace ado;

bool datasource::sinkIdle(const clsDataSource &ds, bool cloneTooIdle)
{
    const auto &d = Access::d(ds);
    if (!d.binding.defined() || d.listeners.events()->ResyncInProgress() || d.refresh.querying() || modGlobal::HasSavedError()) return true;
    return cloneTooIdle && d.shares.clone();
}

void datasource::reportSinkFailure(clsDataSource &ds, const com::ComError &e, EventStatusEnum &status, bool tellProgram)
{
    kestrel::saveFailure(e);
    const auto notify = ds.GlobalNotificationObject();
    if (tellProgram && notify && e.number() != modGlobal::kCancelledErrorNumber
        && e.number() != modGlobal::kMessageErrorNumber) {
        try {
            notify->OnInternalMessage(ds.shared_from_this(), modGlobal::ExtractPlainMessage(e.description()));
        } catch (const com::ComError &) {
        }
    }
    status = adStatusCancel;
}

com::ComError datasource::moveNotCompleted(const clsDataSource &ds, const com::ComError &e)
{
    return modGlobal::ErrorWithDescription(e, (italian(ds) ? QStringLiteral("Operazioni di spostamento non completate, ")
                                                           : QStringLiteral("Move operation fail, "))
                                                  + e.description());
}

namespace {

/// Whether the notice of a row change for the container reaches anyone: the
/// data source's own handler carries it to a container it is bound to and
/// to the containers an integrity check collected, and has nothing to do
/// without them.
bool containerNoticeHeard(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    const auto &notice = d.listeners.events()->OnExChangeRowNotifyContainer;
    if (d.records.externEvents() || d.links.container() || notice.count() != 1 || !notice.connected(&ds)) return true;
    return !d.listeners.events()->DisableContainerEvents() && EvI::DataIntegrityObjectManaged(*d.listeners.events());
}

/// The key of the row NewRow's AddNew just placed, read as GetCurrentRowOID
/// reads it, when nothing else the move handling asks of that row can
/// differ: it is valid and in change, it stands in the own rows (no record
/// of another data source nor of its own), no row or table lock is there to
/// let go, and the key is a declared column the rows hold. Nothing when the
/// whole handling must decide (also when the trace notes every read).
std::optional<com::Variant> placedNewRowKey(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    if (!d.editor.placing() || !d.selection.passThroughQuery().isEmpty() || !datasource::addingInOwnRows(ds)
        || d.locks.tableUntilWrite() || d.locks.holdsRow()
        || (d.options.multiUserDataLock() != oloLockManual && !EvI::LockedRowOID(*d.listeners.events()).isEmpty())
        || kestrel::traceEnabled())
        return std::nullopt;
    // Read as GetCurrentRowOID reads the own rows' key: a declared column
    // the rows hold, else (or on a failure to read it) the whole handling.
    com::Variant value;
    try {
        if (!DSI::ReadStoredKey(ds, value)) return std::nullopt;
    } catch (const com::ComError &) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// ------------------------------------------------------------------ moves

void datasource::RecordsetSink::WillMove(EventReasonEnum reason, EventStatusEnum &status, Recordset &)
{
    const auto ds = m_ds.lock();
    if (!ds) return;
    auto &d = Access::d(*ds);
    const RowWorkScope running;
    try {
        if (m_shared) {
            // A move of the lender's record ends the sharing first.
            if (status == adStatusOK) DSI::UnshareRecord(*ds, false);
            return;
        }
        if (sinkIdle(*ds, false)) return;
        if (d.listeners.events()->RowDeletingInternal() && status == adStatusOK && reason == adRsnMove && ds->RowDeleted()) return;
        if (status != adStatusOK) return;
        switch (reason) {
        case adRsnClose:
        case adRsnDelete:
        case adRsnFirstChange:
        case adRsnUpdate:
        case adRsnUndoUpdate:
        case adRsnResynch:
        case adRsnRequery:
            return;
        default:
            break;
        }
        if (d.records.externRecord()) DSI::UnshareRecord(*ds, true);
        const auto &ev = *d.listeners.events();
        if (!ev.RefreshInProgress()
            && (ds->RowTransitionState(true) || ev.RowDeletingInternal() || ev.RowCanceling()
                || (!ev.RowCreating() && DSI::IsRecordChanging(*ds, true)))) {
            const QString presentation = ds->Table()->PresentationNameByLanguage(
                italian(*ds) ? ollItalian : ollEnglish, false);
            QString key;
            try {
                key = ds->GetUniqueIndexesQueryCriteria(false, vybDefault);
            } catch (const com::ComError &) {
            }
            ds->RaiseConfirmation(oqmtGeneric,
                                  italian(*ds)
                                      ? QStringLiteral("Le operazioni di modifica/aggiunta dati per l'elemento corrente [")
                                            + presentation + QStringLiteral("] non sono state completate, continuare ?")
                                            + QStringLiteral("\r\rDettagli:\r") + key
                                      : QStringLiteral("The operations of data modification/addition for the current "
                                                       "element [")
                                            + presentation + QStringLiteral("] have not yet completed, continue ?")
                                            + QStringLiteral("\r\rDetails:\r") + key,
                                  true, false);
        }
        if (reason != adRsnMoveFirst && reason != adRsnMove) DSI::CheckRecordFixed(*ds);
        if (!ev.RowCreating()) DSI::CloseTemporaryRecord(*ds, false);
    } catch (const com::ComError &e) {
        reportSinkFailure(*ds, e, status);
    }
}

void datasource::RecordsetSink::MoveComplete(EventReasonEnum reason, const com::ComError *, EventStatusEnum &status,
                                             Recordset &)
{
    const auto ds = m_ds.lock();
    if (!ds || m_shared || sinkIdle(*ds, false)) return;
    auto &d = Access::d(*ds);
    const RowWorkScope running;
    if ((d.binding.connection() && d.binding.connection()->Querying()) || d.listeners.events()->Requering() || status != adStatusOK) return;
    switch (reason) {
    case adRsnDelete:
    case adRsnUpdate:
    case adRsnUndoUpdate:
    case adRsnResynch:
    case adRsnClose:
    case adRsnFirstChange:
        return;
    default:
        break;
    }
    try {
        DSI::MoveCompleteInternal(*ds, false);
    } catch (const com::ComError &e) {
        d.currentRow.moveNoticeEnds();
        reportSinkFailure(*ds, e, status);
    }
}

namespace {

/// Whether the data source's recordset is filtered, asked as Recordset() hands it.
bool filtered(clsDataSource &ds)
{
    if (const auto *ready = datasource::readyRecordset(ds)) return DSI::HasFilterCriteria(*ready);
    return DSI::HasFilterCriteria(ds.Recordset());
}

} // namespace

bool datasource::tellCurrentRow(clsDataSource &ds, bool lockRead)
{
    auto &d = Access::d(ds);
    const auto *own = datasource::ownRecord(ds);
    if (!(own ? DSI::IsRecordInvalid(ds, *own) : DSI::IsRecordInvalid(ds, ds.Record()))) {
        const com::Variant current = DSI::GetCurrentRowOID(ds);
        if (modGlobal::IsSameOID(current, d.currentRow.previousOid())) return false;
        d.currentRow.moveToldOf(current);
        if (lockRead && d.options.multiUserDataLock() == oloLockReadRow) DSI::LockRowIfNeeded(ds);
        return true;
    }
    const bool moved = !d.currentRow.previousOid().isEmpty() && !d.currentRow.previousOid().isNull();
    d.currentRow.moveToldOf(com::Variant::null());
    return moved;
}

void DSI::MoveCompleteInternal(DS &ds, bool afterDelete)
{
    auto &d = *ds.d;
    try {
        // A key read after a write names the written row only while the cursor stays there.
        d.currentRow.cursorMoved();
        bool moved = false, keyed = false;
        const auto placedKey = afterDelete ? std::nullopt : placedNewRowKey(ds);
        if (placedKey) {
            // The new row: its key is kept as GetCurrentRowOID keeps it.
            keyed = true;
            d.currentRow.keyKnown(*placedKey);
            const com::Variant current = placedKey->isEmpty() ? com::Variant::null() : *placedKey;
            if (!modGlobal::IsSameOID(current, d.currentRow.previousOid())) {
                moved = true;
                d.currentRow.moveToldOf(current);
                if (d.options.multiUserDataLock() == oloLockReadRow) LockRowIfNeeded(ds);
            }
        } else if (!d.selection.passThroughQuery().isEmpty()) {
        } else if (!ds.ColExistOID()) {
            moved = true;
        } else {
            keyed = true;
            if (d.options.multiUserDataLock() != oloLockManual && !d.listeners.events()->RowDeletingInternal()
                && LockedRowByThis(ds))
                LockRow(ds, false);
            ReleaseTableLockIfHeld(ds);
            moved = datasource::tellCurrentRow(ds, true);
        }
        if (moved) {
            // Another row: the check of the row left is over.
            if (EvI::HierarchyIntegrityStarted(*d.listeners.events()) && !d.records.externRecord())
                EndDataHierarchyIntegrity(ds, false);
            if (!keyed) {
                d.currentRow.moveToldOf(com::Variant::null());
            } else {
                if (d.links.parent() && !StandsUnderLinkedParent(ds)) SetParentDataSource(ds, nullptr);
                if (d.links.container() && !ds.RowInvalid() && !d.links.containerForSelection() && !ds.RowAdding()) {
                    if (!d.links.containerReference()) {
                        ds.SetContainerReference(nullptr, nullptr, false);
                    } else if (!(d.listeners.events()->RefreshInProgress() && d.links.container()->DataClosed())) {
                        if (d.links.container()->RowInvalid()) {
                            ds.SetContainerReference(nullptr, nullptr, false);
                        } else if (ds.GetQueryWhere(false) != d.selection.lastQueryWhere()
                                   && !d.links.container()->TestReferenceSelected(d.links.containerReference()->Name(),
                                                                            GetCurrentRowOID(ds))) {
                            ds.SetContainerReference(nullptr, nullptr, false);
                        }
                    }
                }
                if (d.links.container() && d.links.containerBoundForIntegrity())
                    ds.SetContainerReference(nullptr, nullptr, false);
            }
            d.editor.remarkableFieldForgotten();
            d.currentRow.changeNoticeEnds();
            d.links.cursorMoved();
            if (!d.listeners.events()->RefreshInProgress()) ResetRowState(ds, false);
        }
        (void)afterDelete;
        // The row is shared with a data source already editing it; else, over
        // filtered rows, it may get a temporary record of its own at once
        // (not a clone of another's rows: it is read and sent, not edited).
        // A new row is in change, which nobody shares, and NewRow has looked
        // for its temporary record already.
        if (keyed && !(placedKey && d.records.temporaryChecked()) && !ds.RowInvalid() && !ds.ReadOnly()
            && !d.listeners.events()->RefreshInProgress() && !TryShareCurrentRecord(ds) && !d.records.externEvents()
            && !d.shares.clone() && filtered(ds))
            OpenTemporaryRecordIfNeeded(ds, false, false);
        if (moved) {
            if (d.currentRow.raisingMove()) {
                Road::RaiseOnMove(ds);
            } else {
                d.currentRow.moveNoticeBegins();
                try {
                    Road::RaiseOnMove(ds);
                } catch (...) {
                    d.currentRow.moveNoticeEnds();
                    throw;
                }
                d.currentRow.moveNoticeEnds();
            }
        }
    } catch (const com::ComError &e) {
        d.currentRow.moveNoticeEnds();
        throw datasource::moveNotCompleted(ds, e);
    }
}

// ------------------------------------------------------------------ changes of rows

namespace {

/// A data handler that writes each changed record itself gets the current
/// record as it is written, and must have given a new row its key.
void writeThroughHandler(clsDataSource &ds, clsConnection &cn, std::optional<bool> &resyncWas)
{
    bool autoUpdate = false;
    cn.CustomConnection()->OnGetUpdateMode(autoUpdate);
    if (!autoUpdate) return;
    auto &d = Access::d(ds);
    resyncWas = d.listeners.events()->ResyncInProgress();
    EvI::setResyncInProgress(*d.listeners.events(), true);
    cn.CustomSetRecordset(ds.Recordset(), DSI::GetUpdateKeyFields(ds), d.binding.table()->Name(), true);
    EvI::setResyncInProgress(*d.listeners.events(), *resyncWas);
    resyncWas.reset();
    d.currentRow.keyUnknown();
    if (ds.ColExistOID() && !d.binding.table()->SystemTable() && modGlobal::IsBlankValue(DSI::GetCurrentRowOID(ds)))
        modGlobal::RaiseLibraryError(&ds, krxrCustomError,
                                     QStringLiteral("Il gestore di dati (Custom) non supporta la generazione dei "
                                                    "progressivi per l'OID,")
                                         + QStringLiteral(" verificare le impostazioni o l'eventuale metodo di copia "
                                                          "dei dati (basic, etc..)"));
}

} // namespace

void datasource::RecordsetSink::WillChangeRecord(EventReasonEnum reason, int, EventStatusEnum &status, Recordset &)
{
    // Only a first change, an added row and, for the data handler of a
    // custom connection, the write of a changed record concern the data
    // source here: the recordset stops telling the others (every write asks
    // for one).
    if (reason != adRsnFirstChange && reason != adRsnAddNew && reason != adRsnUpdate) {
        status = adStatusUnwantedEvent;
        return;
    }
    const auto ds = m_ds.lock();
    const auto cn = ds ? ds->Connection() : nullptr;
    if (reason == adRsnUpdate && !(cn && cn->IsCustom())) {
        status = adStatusUnwantedEvent;
        return;
    }
    if (!ds || m_shared || sinkIdle(*ds, true) || status != adStatusOK) return;
    auto &d = Access::d(*ds);
    const RowWorkScope running;
    // A refused integrity question is the user's answer, not a failure to show.
    bool integrityCheck = false;
    // The resync flag as it was before a write through the data handler set it.
    std::optional<bool> resyncWas;
    try {
        if ((reason == adRsnFirstChange || reason == adRsnAddNew) && d.options.multiUserDataLock() == oloLockEditRow
            && DSI::HasOwnerContainer(*ds)
            && !d.links.container()->RowAdding() && !d.links.container()->RowInvalid()
            && !DSI::LockedRowByConnection(*d.links.container()))
            DSI::LockRowIfNeeded(*d.links.container());
        if (reason == adRsnFirstChange) {
            if (ds->ReadOnly())
                modGlobal::RaiseLibraryError(ds->ObjectName(), krxrInhibitedOperation,
                                             datasource::inhibitedChangeDetail(*ds, true));
            bool first = false;
            // Whether the row was free before this change locks it: a row
            // locked now is still compared with what is stored, or a value
            // read before another workstation's write would be written over it.
            bool unlocked = false;
            if (!ds->RowChangeEventInProgress(false)) {
                d.refresh.tested();
                unlocked = ds->Connection()->AccessType() == kratMultiUser && !d.options.ignoreMultiUserAccess()
                           && !DSI::LockedRowByConnection(*ds);
                integrityCheck = true;
                DSI::CheckHierarchyIntegrityOnChange(*ds);
                integrityCheck = false;
                first = true;
            }
            QString origin = ds->ObjectName();
            // Told first, a collected copy of a linked child's row would draw
            // the child away from its parent.
            if (EvI::HierarchyIntegrityStarted(*d.listeners.events())) DSI::LetGoRowsOfLinkedChildren(*ds);
            if (!d.listeners.events()->RowDeletingInternal()) DSI::NotifyRowChange(*ds, false, origin, false);
            if (first && d.options.multiUserDataLock() == oloLockEditRow) DSI::LockRowIfNeeded(*ds);
            DSI::TestRowEditedByOthers(*ds, unlocked);
            if (!ds->RowChangeEventInProgress(false)) DSI::ClearColumnsChanged(*ds);
        } else if (reason == adRsnAddNew) {
            QString origin = ds->ObjectName();
            DSI::NotifyRowChange(*ds, false, origin, true);
        } else {
            writeThroughHandler(*ds, *cn, resyncWas);
        }
    } catch (const com::ComError &e) {
        if (resyncWas) EvI::setResyncInProgress(*d.listeners.events(), *resyncWas);
        const bool tell = e.number() != modGlobal::kErrorBase + krxrDataChangedAfterRead && !d.listeners.events()->RowCanceling()
            && !(integrityCheck && e.number() == modGlobal::kErrorBase + krxrInternalCancelException);
        if (DSI::LockedRowByThis(*ds)) {
            try {
                DSI::LockRow(*ds, false);
            } catch (const com::ComError &) {
            }
        }
        d.listeners.events()->setCancelExecution(false);
        reportSinkFailure(*ds, e, status, tell);
    }
}

void datasource::RecordsetSink::RecordChangeComplete(EventReasonEnum reason, int, const com::ComError *,
                                                     EventStatusEnum &status, Recordset &recordset)
{
    // A change that went well concerns the data source after a write, a
    // delete or a first change only (an added row is heard of as it moves
    // there); a failed one whatever its reason.
    if (status == adStatusOK && reason != adRsnUpdate && reason != adRsnDelete && reason != adRsnFirstChange) return;
    const auto ds = m_ds.lock();
    if (!ds || m_shared || sinkIdle(*ds, false)) return;
    auto &d = Access::d(*ds);
    const RowWorkScope running;
    if (d.shares.clone()) return;
    try {
        if (status == adStatusOK) {
            if (reason == adRsnUpdate) {
                // A row just added has no OID kept yet: asked first, it spares the lookup.
                if (modGlobal::IsBlankValue(d.currentRow.oid()) || !ds->RowAdded()) {
                    d.currentRow.keyUnknown();
                    // The own recordset in view (so open) on a connection not
                    // closed: the data are open, and the row's validity is the record's.
                    const auto &record = datasource::currentRecord(*ds);
                    const clsConnection *cn = d.binding.connection().get();
                    const bool invalid = record.get() == &recordset && record == d.rows.recordset()
                                                 && (!cn || cn->State() != krcsClosed)
                                             ? DSI::IsRecordInvalid(*ds, record)
                                             : ds->RowInvalid();
                    d.currentRow.moveToldOf(invalid ? com::Variant::null() : DSI::GetCurrentRowOID(*ds));
                    d.currentRow.keyReadAfterWrite(!invalid);
                }
            } else if (reason == adRsnDelete) {
                DSI::MoveCompleteInternal(*ds, true);
            } else if (reason == adRsnFirstChange) {
                QString origin = ds->ObjectName();
                DSI::RaiseOnStateChange(*ds, false, origin);
            }
        } else if (status == adStatusErrorsOccurred) {
            const auto record = ds->Record();
            if (datasource::editMode(*record) == adEditNone && d.options.multiUserDataLock() != oloLockManual
                && DSI::LockedRowByThis(*ds))
                DSI::LockRow(*ds, false);
            if (!ds->RowInvalid() && d.currentRow.changeNotified()) {
                QString origin = ds->ObjectName();
                DSI::NotifyRowChange(*ds, true, origin, false);
            }
        }
        // The program sent its batch (also in part): the rows written here get their keys.
        if (reason == adRsnUpdate && d.rowChanges.awaitingBatch() && &recordset == d.rows.recordset().get()
            && !d.listeners.events()->RowUpdating())
            datasource::recordRowsSent(*ds);
    } catch (const com::ComError &e) {
        reportSinkFailure(*ds, e, status, reason != adRsnResynch);
    }
}

// ------------------------------------------------------------------ changes of columns

const datasource::RecordsetSink::FieldColumn *datasource::RecordsetSink::columnOf(const clsDataSource &ds,
                                                                                 const FieldPtr &field,
                                                                                 Recordset &recordset)
{
    const auto &table = Access::d(ds).binding.table();
    if (m_columnsTable != table.get() || m_fieldColumns.size() > 128) {
        m_fieldColumns.clear();
        m_nextField = 0;
        m_columnsTable = table.get();
    }
    // The fields of a row are written in the same order row after row, and
    // both events of a value ask for its field in turn.
    size_t at = m_fieldColumns.size();
    if (m_nextField < m_fieldColumns.size() && m_fieldColumns[m_nextField].field == field)
        at = m_nextField;
    else if (m_nextField > 0 && m_nextField <= m_fieldColumns.size() && m_fieldColumns[m_nextField - 1].field == field)
        at = m_nextField - 1;
    if (at == m_fieldColumns.size()) {
        // The fields of a recordset closed or opened again are let go.
        std::erase_if(m_fieldColumns, [](const FieldColumn &e) { return !e.field->attached(); });
        at = m_fieldColumns.size();
        for (size_t i = 0; i < m_fieldColumns.size(); ++i) {
            if (m_fieldColumns[i].field == field) {
                at = i;
                break;
            }
        }
    }
    // What a field of the statement stands for was found by the data
    // sources of the table that read the same fields before.
    std::optional<datasource::FieldColumnFacts> found;
    if (at == m_fieldColumns.size()) {
        // Most data sources are new and hear a handful of fields.
        if (m_fieldColumns.empty()) m_fieldColumns.reserve(8);
        found = datasource::fieldColumnAt(*recordset.Fields(), *table, field);
        m_fieldColumns.push_back({field, nullptr, -1, found->firstOfName});
    }
    auto &entry = m_fieldColumns[at];
    // Columns are never taken away: one found stays; a name without one is
    // asked again once columns were added.
    if (!entry.column) {
        const int count = table->Columns()->Count();
        if (entry.columnsCount != count) {
            entry.columnsCount = count;
            if (!found) found = datasource::fieldColumnAt(*recordset.Fields(), *table, field);
            entry.column = found->column;
        }
    }
    m_nextField = at + 1;
    return entry.column ? &entry : nullptr;
}

void datasource::RecordsetSink::WillChangeField(int count, const std::vector<FieldPtr> &fields,
                                                EventStatusEnum &status, Recordset &recordset)
{
    const auto ds = m_ds.lock();
    if (!ds || m_shared || sinkIdle(*ds, true)) return;
    auto &d = Access::d(*ds);
    auto &ev = *d.listeners.events();
    EvI::setChangingColValueEventPending(ev, EvI::ChangingColValueEventPendingOwn(ev) + 1);
    QString current;
    try {
        if (status == adStatusOK || status == adStatusErrorsOccurred) {
            bool skip = false;
            for (int i = 0; i < count && i < int(fields.size()); ++i) {
                const FieldColumn *known = columnOf(*ds, fields[size_t(i)], recordset);
                if (!known) continue;
                const auto column = known->column;
                const bool firstOfName = known->firstOfName;
                current = column->Name();
                DSI::SetColStatusOf(*ds, *column, 3, false);
                // The first values given to a new row are no change of a value.
                const FieldPtr &named =
                    firstOfName ? fields[size_t(i)] : recordset.Fields()->Item(fields[size_t(i)]->Name());
                if (modOSWinUtil::IsNullOrEmpty(named->Value()) && datasource::editMode(*ds->Record()) == adEditAdd)
                    skip = true;
                if (!skip) {
                    const bool inProgress = ev.RowChangeEventInProgress();
                    EvI::setRowChangeEventInProgress(ev, true);
                    try {
                        // The column is the one the name finds, unless
                        // the name would read as a data path.
                        DSI::RaiseOnBeforeUpdateField(*ds, current,
                                                      current.contains(QLatin1Char('.')) ? nullptr : column.get());
                    } catch (...) {
                        EvI::setRowChangeEventInProgress(ev, inProgress);
                        throw;
                    }
                    EvI::setRowChangeEventInProgress(ev, inProgress);
                }
            }
        }
    } catch (const com::ComError &e) {
        EvI::setRowChangeEventInProgress(ev, false);
        d.editor.remarkableFieldIs(current);
        if (!current.isEmpty()) DSI::SetColStatus(*ds, current, 3, true);
        EvI::setChangingColValueEventPending(ev, EvI::ChangingColValueEventPendingOwn(ev) - 1);
        reportSinkFailure(*ds, e, status);
        return;
    }
    EvI::setChangingColValueEventPending(ev, EvI::ChangingColValueEventPendingOwn(ev) - 1);
}

void datasource::RecordsetSink::FieldChangeComplete(int count, const std::vector<FieldPtr> &fields,
                                                    const com::ComError *, EventStatusEnum &status,
                                                    Recordset &recordset)
{
    const auto ds = m_ds.lock();
    if (!ds || m_shared || sinkIdle(*ds, true)) return;
    auto &d = Access::d(*ds);
    auto &ev = *d.listeners.events();
    EvI::setChangingColValueEventPending(ev, EvI::ChangingColValueEventPendingOwn(ev) + 1);
    const bool exceptionCanceling = ev.ColExceptionCanceling();
    QString current;
    try {
        if (status == adStatusOK || status == adStatusErrorsOccurred) {
            for (int i = 0; i < count && i < int(fields.size()); ++i) {
                const FieldColumn *known = columnOf(*ds, fields[size_t(i)], recordset);
                if (!known) continue;
                const auto column = known->column;
                current = column->Name();
                DSI::SetColStatusOf(*ds, *column, 3, true);
                if (status == adStatusErrorsOccurred) ev.setColExceptionCanceling(true);
                // Columns set back to Null by a cancel raise nothing.
                if (!(ev.RowCanceling()
                      && modOSWinUtil::IsNullOrEmpty(recordset.Fields()->Item(fields[size_t(i)]->Name())->Value())))
                    DSI::RaiseOnUpdateField(*ds, current, column.get());
                if (status == adStatusErrorsOccurred) ev.setColExceptionCanceling(exceptionCanceling);
            }
        }
    } catch (const com::ComError &e) {
        d.editor.remarkableFieldIs(current);
        if (!current.isEmpty()) DSI::SetColStatus(*ds, current, 3, true);
        ev.setColExceptionCanceling(exceptionCanceling);
        EvI::setChangingColValueEventPending(ev, EvI::ChangingColValueEventPendingOwn(ev) - 1);
        reportSinkFailure(*ds, e, status, !ev.RowCanceling());
        return;
    }
    EvI::setChangingColValueEventPending(ev, EvI::ChangingColValueEventPendingOwn(ev) - 1);
}

void datasource::keepBooksOfQuietFieldWrite(clsDataSource &ds, Recordset &record, const clsDefColumn &column,
                                            bool wasNothing, const FieldPtr &field)
{
    // WillChangeField and FieldChangeComplete above, with nobody to tell:
    // the column's changing bits set and cleared again, each notification
    // only counted (the first value of a new row has no "before" one).
    if (sinkIdle(ds, true)) return;
    DSI::SetColStatusOf(ds, column, 3, true);
    countQuietFieldWrite(ds, record, wasNothing, *field);
}

void datasource::countQuietFieldWrite(clsDataSource &ds, Recordset &record, bool wasNothing, const Field &field)
{
    const int before = wasNothing && record.ChangeEditMode() == adEditAdd ? 0 : 1;
    const int after = Access::d(ds).listeners.events()->RowCanceling() && modOSWinUtil::IsNullOrEmpty(field.Value()) ? 0 : 1;
    DSI::CountUnheardFieldEvents(ds, before + after);
}

void datasource::RecordsetSink::RecordsetChangeComplete(EventReasonEnum reason, const com::ComError *,
                                                        EventStatusEnum &status, Recordset &)
{
    if (!m_shared) return;
    const auto ds = m_ds.lock();
    if (!ds) return;
    try {
        // The lender closed its record: the sharing ends.
        if (reason == adRsnClose) DSI::UnshareRecord(*ds, false);
    } catch (const com::ComError &e) {
        reportSinkFailure(*ds, e, status);
    }
}

// ------------------------------------------------------------------ row change propagation

const std::shared_ptr<clsEventLevelNotifyData> &DSI::EventLevelNotifyData(DS &ds)
{
    return ds.d->listeners.eventLevel();
}

DSI::LevelPtr DSI::ReferenceEventNotifyData(const DS &ds) { return ds.d->listeners.referenceLevel(); }
void Road::setReferenceEventNotifyData(DS &ds, const LevelPtr &level) { ds.d->listeners.setReferenceLevel(level); }

void DSI::NotifyRowChange(DS &ds, bool end, QString &originTable, bool force)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    if (ev.RowChangeEventInProgress()) {
        RaiseOnExChangeRowNotifyChild(ds, end, originTable);
        Road::RaiseOnExChangeRowNotifyContainer(ds, end, originTable);
        return;
    }
    EvI::setRowChangeEventInProgress(ev, true);
    try {
        if (!end) d.currentRow.changeNoticeBegins();
        // The table hears of the start only (when another than this data
        // source listens to it); the row writer, the cancel and the delete
        // engine tell it of the end. The key is read, and so kept for the
        // row, whether anyone hears or not: what GetCurrentRowOID answers
        // later must not depend on who follows the table.
        if (!end && !d.records.externRecord()) {
            const bool heard = datasource::rowNoticeHeard(ds, false);
            if ((heard || (d.currentRow.oid().isEmpty() && !d.locks.holdsRow())) && ds.ColExistOID()) {
                const com::Variant oid = GetCurrentRowOID(ds);
                if (heard && !modGlobal::IsBlankValue(oid)) datasource::raiseTableRowChangeNotify(ds, oid, false);
            }
        }
        if (!IsRecordChanging(ds, true) || force) {
            RaiseOnExChangeRowNotifyChild(ds, end, originTable);
            if (containerNoticeHeard(ds)) Road::RaiseOnExChangeRowNotifyContainer(ds, end, originTable);
        }
        if (end) d.currentRow.changeNoticeEnds();
    } catch (...) {
        EvI::setRowChangeEventInProgress(ev, false);
        throw;
    }
    EvI::setRowChangeEventInProgress(ev, false);
}

void DSI::NotifyContainerRowChange(DS &ds, bool end)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    const bool critical = EvI::DisableCriticalUpdateOwn(ev);
    try {
        bool managedDeleting = false, managedInMemory = false;
        if (end) UpdateManagedContainers(ds, managedDeleting, managedInMemory, false, nullptr);
        const auto container = d.links.container();
        if (d.links.ignoreContainerRowOID().isEmpty() && container && !d.links.containerForSelection()) {
            EvI::setDisableCriticalUpdate(ev, true);
            const auto &reference = d.links.containerReference();
            bool carry = true;
            if (container->RowInvalid()) {
                ds.SetContainerReference(nullptr, nullptr, false);
                carry = false;
            } else if (ev.DisableContainerEvents()) {
                carry = false;
            } else if (container->RowDeleting() || container->RowCanceling() || ds.RowDeleting() || ds.RowCanceling()) {
                carry = container->TestReferenceSelected(reference->Name(), GetCurrentRowOID(ds));
            }
            if (carry) {
                bool write = false;
                DSPtr referenced = ds.shared_from_this();
                QString name = reference->Name();
                bool inMemory = false;
                auto level = EventLevelNotifyData(ds);
                if (!end) {
                    // The container takes the newest copy of its row: another
                    // data source's edit, else a re-read when the row went stale.
                    if (!container->RowTransitionState(false) && !IsRecordChanging(*container, false)
                        && ColExistInternal(*container, container->Table()->OIDColumnName(), nullptr)
                        && !TryShareCurrentRecord(*container))
                        AutoResyncIfNeeded(*container);
                    if (!IsRecordAdding(ds)) {
                        bool deleting = level->blnDeleting;
                        write = RaiseOnBeforeUpdateReference(*container, referenced, name, deleting, inMemory, level,
                                                             false, true);
                    } else if (!IsRecordChanging(*container, false)) {
                        // The coming reference notification of the new row
                        // finds the container's row in edit.
                        container->EditRow();
                        auto &hears = container->Events()->UseExternEvents() ? *container->Events()->UseExternEvents()
                                                                             : *container->Events();
                        EvI::setLastUpdatedReferenceName(hears, name);
                        d.links.containerEditOpened();
                    }
                } else {
                    bool deleting = false;
                    write = RaiseOnUpdateReference(*container, referenced, name, deleting, inMemory, level, false, true);
                }
                if (write) container->UpdateRow(false);
            }
            EvI::setDisableCriticalUpdate(ev, critical);
        }
        if (!end) UpdateManagedContainers(ds, managedDeleting, managedInMemory, true, nullptr);
    } catch (...) {
        EvI::setDisableCriticalUpdate(ev, critical);
        throw;
    }
}
