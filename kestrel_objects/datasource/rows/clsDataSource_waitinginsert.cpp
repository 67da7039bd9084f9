// The write of a new row that waited unplaced (clsDataSource_waitingrow.cpp)
// where nobody hears of its write either: the row is signed, inserted by the
// recordset's statement of its shape and appended to the own rows, current,
// and the data source keeps the books that placing the row, writing its
// values and the whole write would have kept, without their steps. Where
// anything could hear, or the table asks for more than a plain insert (a
// key of its own, a read-back, a linked row, a lock), the row is placed and
// the whole write runs instead. A failed insert places the row and hands
// its failure to the whole write, which meets it where its own insert
// would have failed and goes on from there as ever.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "datasource/values/writeByFacts_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/libraryState.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QScopeGuard>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

constexpr int kUpdatesRows = 0x1008000;

bool noInitial(const com::Variant &v) { return modOSWinUtil::IsNullOrEmpty(v) || v.isMissing(); }

std::atomic<uint64_t> g_storedUnplaced{0};

/// Whether the whole write of the waiting row, placed, would do nothing but
/// what this road keeps the books of: asked of the state as it stands.
bool writtenPlainly(clsDataSource &ds, const ado::RecordsetPtr &record)
{
    auto &d = Access::d(ds);
    const auto &ev = *d.listeners.events();
    clsConnection *cn = d.binding.connection().get();
    const auto &table = d.binding.table();
    if (!cn || !table || !record || record != d.rows.recordset() || ds.DataClosed() || ds.ReadOnly()
        || d.shares.clone() || kestrel::traceEnabled() || modGlobal::HasSavedError())
        return false;
    // Nothing under way, nobody to hear the row placed, written or moved to.
    if (ev.RowUpdating() || ev.RowTransitionState() || ev.RowDeletingInternal() || ev.RowCanceling()
        || ev.ResyncInProgress() || !EvI::RowAddUnheard(ev) || !EvI::RowWriteUnheard(ev)
        || !ev.OnExAfterUpdateRow.onlyConnected(&ds) || EvI::HoldsIntegrityObjects(ev) || EvI::HoldsSharedCaches(ev)
        || EvI::HierarchyIntegrityStarted(ev) || d.records.externEvents() || d.records.externRecord()
        || d.records.temporary() || d.links.parent() || d.links.container() || d.listeners.globalNotification()
        || datasource::rowNoticeHeard(ds, false) || datasource::rowNoticeHeard(ds, true))
        return false;
    if (d.editor.rowTransStarted() || d.editor.pendingValues() || d.editor.copying() || d.references.anyLinkChange()
        || d.pendingFiles.any() || d.rowChanges.awaitingBatch())
        return false;
    if (d.options.multiUserDataLock() == oloLockEditRow || d.options.multiUserDataLock() == oloLockReadRow
        || d.locks.tableUntilWrite() || d.locks.holdsRow()
        || (d.options.multiUserDataLock() != oloLockManual && !EvI::LockedRowOID(ev).isEmpty()))
        return false;
    // The row goes in by the recordset's insert, its key left to the
    // server's counter and nothing read back (a server that tells only the
    // key it counted has nothing else to tell: the key is the one counter).
    if (cn->IsCustom() || !cn->AutoIncFieldSupported() || cn->Querying()
        || d.options.useDirectSqlForUpdate() || kestrel::sqlDialect(cn->ProviderType()).autoincKeyBySequence)
        return false;
    const ado::ConnectionPtr adoConnection = clsConnectionLibrary::GetADOConnectionInternal(*cn, d.options.useSystemAccess());
    if (!adoConnection || adoConnection->ConnectionString().isEmpty() || !record->Supports(kUpdatesRows)
        || record->LockType() == ado::adLockBatchOptimistic)
        return false;
    const auto key = table->OIDColumn();
    if (!key || key->CustomField() || !key->Autoincrement() || table->Columns()->AutoIncFieldCount() != 1
        || ((!table->SystemTable() || table->VirtualTable())
            && (!noInitial(table->InitialTextFieldsValue()) || !noInitial(table->InitialNumericFieldsValue()))))
        return false;
    // The rows' query reads the table's own columns: what was inserted is
    // what a read-back would bring, and no temporary record is needed.
    if (!d.selection.fields().isEmpty() || !d.selection.passThroughQuery().isEmpty()
        || d.query.completeInfo() != oqoSimple || d.query.excludeAllSysField() || ds.ClonedData() > 0
        || DSI::HasFilterCriteria(record))
        return false;
    const auto *sink = datasource::ownRowsSink(ds, record);
    return sink && record->HeardOnlyBy(*sink) && record->CurrentEditMode() == ado::adEditNone;
}

/// What NewRow, the placed row's move, the values' quiet writes, the
/// signature's and the whole write leave in the data source's books for
/// the row just stored, in their order; the row's key in `key`.
void keepBooksOfInsert(clsDataSource &ds, const com::Variant &previous, const datasource::WaitingSignature &signature,
                       bool standing, bool own, com::Variant &key)
{
    auto &state = Access::state(ds);
    state.dropWaiting();
    auto &d = Access::d(ds);
    auto &ev = *d.listeners.events();
    clsConnection *cn = d.binding.connection().get();
    const auto table = d.binding.table();
    bool committed = false;
    const auto endOwnWrite = qScopeGuard([&] {
        if (own && !committed) kestrel::runSavingAnyFailure([&] { clsConnectionLibrary::EndOwnWrite(*cn, false); });
    });

    // NewRow: the row stood on, the temporary record looked for. None is
    // needed, the rows reading the table's own columns unfiltered, and a
    // system table's is never looked for.
    d.editor.setNewRowPreviousOid(previous);
    d.records.temporaryLookedFor(!table->SystemTable());
    datasource::noteRowCreationBegun();
    // The placed row's move: its key not there yet, another row than the one told of.
    d.currentRow.cursorMoved();
    d.currentRow.keyKnown(com::Variant());
    d.currentRow.moveToldOf(com::Variant::null());
    d.editor.remarkableFieldForgotten();
    d.currentRow.changeNoticeEnds();
    d.links.cursorMoved();
    DSI::ResetRowState(ds, false);
    EvI::setLastUpdatedReferenceName(ev, QString());
    // Each value's quiet write: no notice before the first value of a new
    // row, one after it; a Null over the Null placed is no write. The
    // notices are only counted, and counted at once with the signature's;
    // of the names noted written in turn, the last one is what stays.
    int unheard = 0;
    const auto &written = d.editor.insertedRow().written;
    for (const auto &[entry, made] : written) {
        unheard += made ? 1 : 0;
        d.columns.noteQuietWrite(entry->number, made);
    }
    if (!written.empty()) d.written.noteWritten(*written.back().first);
    // UpdateRow: the row signed quietly, then written.
    d.currentRow.keyReadAfterWrite(false);
    d.written.setSignatureReplaced(com::Variant());
    d.rowChanges.forgetReadBack();
    if (signature.field) {
        ++unheard;
        d.columns.noteQuietWrite(signature.column->Progressive(), true);
    }
    if (unheard != 0) DSI::CountUnheardFieldEvents(ds, unheard);
    // The sink's books of the row stored: its key read from it.
    d.currentRow.keyUnknown();
    d.currentRow.moveToldOf(DSI::GetCurrentRowOID(ds));
    d.currentRow.keyReadAfterWrite(true);
    const com::Variant stored = d.currentRow.oid();
    clsConnectionLibrary::NoteWrittenRow(*cn, *table, stored, true, standing);
    ev.setRowCreating(false);
    d.editor.setCreating(false);
    clsConnectionLibrary::AddTransUpdate(*cn);
    d.currentRow.keyReadAfterWrite(false);
    d.written.setSignatureReplaced(com::Variant());
    d.currentRow.changeNoticeEnds();
    d.editor.resetUpdateSections();
    // The key read from the stored row above, still known.
    key = stored.isEmpty() ? com::Variant::null() : stored;
    if (!key.isNullish() && ds.ColExistOID()) ds.SetRowAdded(true, key);
    if (!d.options.ignoreMultiUserAccess() && !table->SystemTable() && !DSI::LockedRowByConnection(ds))
        clsConnectionLibrary::SetTableDataChanged(*cn, *table);
    auto &level = *DSI::EventLevelNotifyData(ds);
    if (level.intBaseLevel == 0) level.intBaseLevel = 15;
    EvI::setLastUpdatedReferenceName(ev, QString());
    DSI::UpdateManagedIntegrityObjects(ds, false, false);
    const bool readBack = DSI::ReadBackHolds(ds, com::Variant::missing());
    if (own) clsConnectionLibrary::EndOwnWrite(*cn, true);
    committed = true;
    if (readBack) d.rowChanges.readBackCommitted(DSI::ConnectionGeneration(ds));
    else d.rowChanges.forgetReadBack();
}

} // namespace

bool datasource::insertWaitingRow(clsDataSource &ds, com::Variant &key)
{
    auto &state = Access::state(ds);
    if (!state.waiting()) return false;
    const datasource::RowWorkScope running;
    bool stored = false, own = false, standing = false;
    std::optional<com::ComError> failure;
    com::Variant previous;
    datasource::WaitingSignature signature;
    {
        state.pause(true);
        const auto resume = qScopeGuard([&state] { state.pause(false); });
        auto &d = Access::d(ds);
        const ado::RecordsetPtr record = d.rows.recordset();
        if (!writtenPlainly(ds, record) || !datasource::waitingRowSignature(ds, signature)) return false;
        const auto &table = *d.binding.table();
        const size_t n = size_t(record->Fields()->Count());
        // Each value as the field took it when it was given; a column
        // written twice takes the whole road.
        auto &row = d.editor.insertedRow();
        if (!row.plain() || !row.fit(n)) return false;
        if (signature.field) {
            const size_t index = size_t(signature.field->index());
            if (index >= n || row.given[index]) return false;
            datasource::FirstAddedValue into{table};
            static const com::Variant held = com::Variant::null();
            const com::Variant value(d.binding.connection()->GetCurrentSignature());
            try {
                if (!datasource::writeByFacts(signature.facts, signature.field, held, value, into) || !into.made)
                    return false;
            } catch (const com::ComError &) {
                return false;
            }
            row.values[index] = std::move(into.taken);
            row.given[index] = 1;
        }
        // The row current before, gone back to should the new row be
        // cancelled: NewRow keeps it before placing.
        previous = DSI::GetCurrentRowOID(ds);
        const auto *sink = datasource::ownRowsSink(ds, record);
        // The write's own transaction, as the whole write opens it around
        // its insert; rolled back with a failed insert, which the whole
        // write then meets in its own.
        clsConnection *cn = d.binding.connection().get();
        own = clsConnectionLibrary::BeginOwnWrite(*cn);
        standing = clsConnectionLibrary::WrittenRowsStanding(*cn, table);
        try {
            stored = record->AppendStoredUntold(*sink, row.values, row.given);
        } catch (const com::ComError &e) {
            failure = e;
        }
        if (!stored && own) kestrel::runSavingAnyFailure([&] { clsConnectionLibrary::EndOwnWrite(*cn, false); });
    }
    if (!stored) {
        // Placed with its values, the row goes the whole road, which meets
        // the failure where its own insert would have.
        Access::state(ds).placeWaiting();
        if (failure) Access::d(ds).editor.insertFailedUnplaced(*failure);
        return false;
    }
    g_storedUnplaced.fetch_add(1, std::memory_order_relaxed);
    keepBooksOfInsert(ds, previous, signature, standing, own, key);
    return true;
}

uint64_t datasource::rowsStoredUnplaced() { return g_storedUnplaced.load(std::memory_order_relaxed); }
