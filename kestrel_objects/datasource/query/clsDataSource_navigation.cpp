// Reaching the rows: the recordset and the record of the current row, the
// moves with their repair of rows changed elsewhere, counting, and the tests
// for closed, empty and changed data.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/query/queryRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <cmath>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;
using DSL = clsDataSourceLibrary;
using datasource::Access;

namespace {

// Only these two errors lead to a repair or a second try; the moves pass every other one on to
// their caller.
bool changedElsewhere(const com::ComError &e) { return e.number() == modGlobal::kProviderConcurrencyViolation || e.number() == ado::AdoErrors::kRowDeleted; }

/// Re-positions a recordset on its own row, which makes the provider read it again.
void rereadCurrent(const ado::RecordsetPtr &rs) { rs->setBookmark(rs->Bookmark()); }

/// A move that a row changed or deleted elsewhere refuses is made once more.
template <class Move>
void movingOnce(Move &&move)
{
    // The scope keeps an error instead of letting it fly, so the outcome can be examined before
    // anything is raised.
    kestrel::SavedErrorScope scope;
    scope.run(move);
    if (scope.failed() && changedElsewhere(*scope.error())) {
        // The first error has to be dropped before the retry, or it could still be raised after a
        // second try that succeeded.
        scope.forget();
        scope.run(move);
    }
    // There is no third try: if the repeated move fails too, its error reaches the caller,
    // whatever its number.
    scope.raiseIfFailed();
}

} // namespace

// ------------------------------------------------------------------ record and recordset

const ado::RecordsetPtr *datasource::ownRecord(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    // The own recordset serves as the record only with a connection, open rows, no temporary
    // record and no outside record, unless that one is just being unshared. Null sends the caller
    // to the longer road in Record.
    if (!d.binding.connection() || (d.records.externRecord() && !d.records.unsharing()) || d.records.temporary()
        || !d.open())
        return nullptr;
    // This is the address of the stored pointer, not a share of the recordset. A caller that must
    // survive a close has to copy it, as Record does by returning a value.
    return &d.rows.recordset();
}

const ado::RecordsetPtr *datasource::readyRecordset(const clsDataSource &ds)
{
    // Null here means that Recordset has work to do first: raise, open, or run the pending refresh
    // test.
    const auto &d = Access::d(ds);
    // A requery's error left standing takes Recordset's whole road.
    if (!d.binding.defined() || ds.DataClosed() || !d.refresh.requeryError().isEmpty() || d.refresh.testPending())
        return nullptr;
    return &d.rows.recordset();
}

datasource::RecordsetSink *datasource::ownRowsSink(const clsDataSource &ds, const ado::RecordsetPtr &record)
{
    const auto &d = Access::d(ds);
    // The null test comes first because a null record would otherwise equal rows that were never
    // opened.
    if (!record || record != d.rows.recordset() || d.records.externRecord()) return nullptr;
    return d.listeners.recordSink().get();
}

ado::RecordsetPtr datasource::DataSourceReading::Record()
{
    // The road a move reads in place, one definition for both.
    if (const auto *own = datasource::ownRecord(self())) return *own;
    // Each pass decides again from the current state, since closing a temporary record or
    // unsharing an outside one changes which branch applies.
    for (;;) {
        if (!d->binding.connection()) datasource::raiseClosedObject(self());
        if (!d->records.externRecord() || d->records.unsharing()) {
            // A temporary record takes precedence over the own rows, even when these are open.
            if (d->records.temporary()) return d->records.temporary();
            if (d->open()) return d->rows.recordset();
            return Recordset();
        }
        if (d->records.temporary()) {
            // Beside an outside record, an open temporary one counts only while it is adding a
            // row; in any other edit mode the outside record is the answer. A closed temporary
            // record is discarded and the choice starts over.
            if (d->records.temporary()->State() & ado::adStateOpen)
                return datasource::editMode(*d->records.temporary()) == ado::adEditAdd ? d->records.temporary()
                                                                                       : d->records.externRecord();
            DSI::CloseTemporaryRecord(self(), false);
            continue;
        }
        if (d->records.externRecord()->State() & ado::adStateOpen) return d->records.externRecord();
        // The outside record is no longer open, so it is unshared and the next pass looks for
        // another answer.
        DSI::UnshareRecord(self(), true, com::Variant::missing(), false);
    }
}

namespace {
// Counted twice at every move: a plain thread slot, without the dynamic
// TLS lookup of a shared library.
__attribute__((tls_model("initial-exec"))) thread_local int t_rowWorkRunning = 0;
} // namespace

// A counter rather than a flag, so scopes can nest: 0, 1, 2, then back to 1 and 0. Deferred rows
// stay unread until the outermost scope on this thread has ended.
datasource::RowWorkScope::RowWorkScope() { ++t_rowWorkRunning; }
datasource::RowWorkScope::~RowWorkScope() { --t_rowWorkRunning; }

void datasource::readRowsLeftUnread(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    // This runs at the start of most moves and counts, so the test for the usual case, nothing
    // left unread, stands first.
    if (!d.refresh.containerRowsUnread() || t_rowWorkRunning != 0 || !d.open() || d.refresh.querying()) return;
    // During a row event, a refresh or a record change a new read would pull the row from under
    // the running work. The flag stays set, so a later call makes up for it.
    const auto &ev = *d.listeners.events();
    if (ev.RowCreating() || ev.RowUpdating() || ev.RowCanceling() || ev.RowDeletingInternal()
        || ev.RowTransitionState() || ev.RefreshInProgress() || ev.ChangingColValueEventPending() != 0
        || d.currentRow.raisingMove() || DSI::IsRecordChanging(ds, false))
        return;
    const auto &rs = d.rows.recordset();
    // Noted before the refresh, which changes the position and would hide that the data stood on
    // no row.
    const bool onNoRow = !rs || rs->BOF() || rs->EOF_();
    // Cleared before reading because DataEmpty and RowLast below come back into this function;
    // with the flag still set they would start the read again.
    d.refresh.setContainerRowsUnread(false);
    DSI::RefreshInternal(ds, false, true, d.selection.onlyForAdding(), vybTrue, false);
    // A new row given up left the data on none of its rows: as had they
    // been read before it, the data stands on the last one.
    if (onNoRow && !ds.DataEmpty()) ds.RowLast();
}

ado::RecordsetPtr datasource::DataSourceReading::Recordset()
{
    // The quick road: rows that are open, free of a requery error and without a pending test are
    // returned with no further work.
    if (const auto *ready = datasource::readyRecordset(self())) return *ready;
    if (!d->binding.defined()) datasource::raiseClosedObject(self());
    // A requery error forces a new opening, except while a row update runs, when the rows must
    // stay as they are.
    const bool needOpening = DataClosed() || (!d->refresh.requeryError().isEmpty() && !d->listeners.events()->RowUpdating());
    if (needOpening) {
        // If the connection is closed but rows were already read, no refresh is tried and those
        // rows are returned.
        if ((d->binding.connection() && d->binding.connection()->State() != krcsClosed) || !d->rows.recordset())
            Refresh(false, false, d->selection.onlyForAdding());
    } else if (d->refresh.testPending()) {
        RefreshIfNeeded();
    }
    return d->rows.recordset();
}

// Gives the stored pointer without opening or testing anything, so it may be null or hold rows
// that await a refresh.
ado::RecordsetPtr DSL::GetRecordsetNoRefresh(const DS &ds) { return ds.d->rows.recordset(); }

void Road::SetRecordset(DS &ds, const ado::RecordsetPtr &rs)
{
    // Setting the same recordset again must do nothing, or the next line would close the very rows
    // being set.
    if (rs == ds.d->rows.recordset()) return;
    if (ds.d->rows.recordset()) ds.CloseData(false);
    // The order matters: the old rows are closed first, then the new ones are stored, and only
    // then attached, since attachRecordset receives just the data source and must find them there.
    ds.d->rows.setRecordset(rs);
    datasource::attachRecordset(ds);
}

int16_t datasource::DataSourceReading::RecordsetFieldCount()
{
    const int count = Recordset()->Fields()->Count();
    // The result has 16 bits: 32767 passes, 32768 raises an overflow error instead of turning
    // negative.
    if (count > INT16_MAX) com::raiseError(com::vbErrOverflow);
    return int16_t(count);
}

int16_t datasource::DataSourceReading::RecordsetRecordCount()
{
    // Rows left unread are fetched first, otherwise the count would describe the data before them.
    datasource::readRowsLeftUnread(self());
    const int count = Recordset()->RecordCount();
    if (count > INT16_MAX) com::raiseError(com::vbErrOverflow);
    return int16_t(count);
}

ado::FieldPtr datasource::DataSourceReading::RecordsetField(const com::Variant &index) { return Recordset()->Fields()->Item(index); }
int32_t datasource::DataSourceReading::AbsolutePosition()
{
    datasource::readRowsLeftUnread(self());
    return Recordset()->AbsolutePosition();
}
com::Variant datasource::DataSourceReading::Bookmark() { return Recordset()->Bookmark(); }
void datasource::DataSourceReading::setBookmark(const com::Variant &value)
{
    // The recordset is obtained, and opened if necessary, before the event frame begins; only the
    // move itself runs inside it.
    const auto rs = Recordset();
    datasource::eventFrame([&] { rs->setBookmark(value); });
}

// ------------------------------------------------------------------ moves

bool datasource::DataSourceReading::RowFirst()
{
    datasource::readRowsLeftUnread(self());
    // A pending row is given up before the refresh and the emptiness test, so that both see the
    // stored rows alone.
    self().CancelRowIfNeeded(false);
    RefreshIfNeeded();
    if (DataEmptyEx(true)) return false;
    const auto rs = Recordset();
    // Positions count from 1. Already on the first row there is no move and hence no move events,
    // but a deleted row still has to be left.
    if (!self().RowDeleted() && rs->AbsolutePosition() == 1) return true;
    movingOnce([&] { rs->MoveFirst(); });
    // A handler of the move may have closed the rows: closed data answer.
    if (!d->open()) return !EOF_();
    return !rs->EOF_();
}

int32_t datasource::DataSourceReading::RowLast()
{
    datasource::readRowsLeftUnread(self());
    // Unlike RowFirst, which tells whether a row was reached, this returns the number of rows,
    // with 0 for empty data.
    if (DataEmptyEx(true)) return 0;
    self().CancelRowIfNeeded(false);
    const auto rs = Recordset();
    movingOnce([&] { rs->MoveLast(); });
    return RowCount(false);
}

void Road::RaisePositioningError(DS &ds)
{
    // The stored requery error closes the message, so the user sees the cause. Both callers test
    // first that such an error stands and that no row cancel is running.
    ds.RaiseException(QStringLiteral("Impossibile completare l'operazione di posizionamento perchè è necessario prima "
                                     "aggiornare i dati, ")
                      + QStringLiteral(" questa situazione può essere causata dai controlli associati ai dati che non "
                                       "riescono a completare alcune fasi rimanendo in uno stato transitorio ")
                      + QStringLiteral("(verificare per esempio la proprietà [DataChanged] dei controlli come "
                                       "[TextBox], [CheckBox], etc.)")
                      + QStringLiteral("\r\rL'errore che ha causato il problema è il seguente:\r")
                      + ds.d->refresh.requeryError());
    // While a row cancel runs nothing is raised and the move goes on.
}

bool datasource::DataSourceReading::RowNext()
{
    datasource::readRowsLeftUnread(self());
    if (!d->refresh.requeryError().isEmpty() && !d->listeners.events()->RowCanceling())
        Road::RaisePositioningError(self());
    self().CancelRowIfNeeded(false);
    const auto rs = Recordset();
    kestrel::SavedErrorScope scope;
    scope.run([&] {
        // moveNextUnheard gets the first chance; the ordinary MoveNext is made only when it
        // declines by returning false.
        if (!datasource::moveNextUnheard(self(), *rs)) rs->MoveNext();
    });
    if (scope.failed() && changedElsewhere(*scope.error())) {
        scope.forget();
        // Data opened only for adding skip this repair and go straight to rereading the current
        // row.
        if (self().RowDeleted() && !d->selection.onlyForAdding()) {
            // The row was deleted by another workstation: move over the
            // local rows alone, then read the rows again from there.
            const auto connection = rs->ActiveConnection();
            // With the connection detached, MoveNext works on the rows held locally and cannot be
            // refused again by the provider. The refresh follows only if a row was reached, as
            // past the end there is no position to read from.
            scope.run([&] {
                rs->setActiveConnection(com::Variant::nothing());
                rs->MoveNext();
                if (!rs->EOF_()) DSI::RefreshInternal(self(), false, true, false, vybTrue, false);
            });
            // The connection is given back in a step of its own, so a failure in the move or the
            // refresh, kept by the scope, does not leave the recordset detached.
            if (connection) scope.run([&] { rs->setActiveConnection(com::Variant(connection)); });
        }
        // The moves above may have closed the data (a handler, a failed read).
        scope.run([&] {
            // The recordset is fetched anew instead of using rs, because the refresh above may
            // have replaced it.
            if (d->open()) rereadCurrent(d->rows.recordset());
        });
    }
    scope.raiseIfFailed();
    // A handler of the move may have closed the rows: then, as EOF_ tells,
    // closed data with rows have their first row to come. (A closed
    // connection alone leaves the rows read, and the walk on them.)
    if (!d->open()) return !EOF_();
    return !d->rows.recordset()->EOF_();
}

bool datasource::DataSourceReading::RowPrevious()
{
    datasource::readRowsLeftUnread(self());
    if (!d->refresh.requeryError().isEmpty() && !d->listeners.events()->RowCanceling())
        Road::RaisePositioningError(self());
    self().CancelRowIfNeeded(false);
    const auto rs = Recordset();
    kestrel::SavedErrorScope scope;
    scope.run([&] { rs->MovePrevious(); });
    // The repair only rereads the current row; MovePrevious is not repeated. The result then tells
    // whether the data stand on a row, not that the position has changed.
    if (scope.failed() && changedElsewhere(*scope.error())) {
        scope.forget();
        scope.run([&] {
            if (d->open()) rereadCurrent(rs);
        });
    }
    scope.raiseIfFailed();
    // A handler of the move may have closed the rows: closed data answer.
    if (!d->open()) return !BOF();
    return !rs->BOF();
}

bool datasource::DataSourceReading::EOF_()
{
    // Closed data are at their end only if they have no rows: with rows, the first is still to
    // come. A loop that tests EOF_ before its first move thus starts correctly.
    if (DataClosed()) return RowCount(false) == 0;
    // A row being added counts as a current row, whatever position the recordset reports.
    if (self().RowAdding()) return false;
    return Recordset()->EOF_();
}

bool datasource::DataSourceReading::BOF()
{
    // Asking for the recordset first means that BOF opens closed data, whereas EOF_ can answer
    // them from a count.
    const auto rs = Recordset();
    if (self().RowAdding()) return false;
    return rs->BOF();
}

// ------------------------------------------------------------------ counting and state

int32_t datasource::DataSourceReading::RowCount(bool testLastRow)
{
    datasource::readRowsLeftUnread(self());
    const QString complete = FilterComplete();
    // The count query is used only where it must agree with the opened rows: no filter, no field
    // list of its own, no pass-through query, no row limit and nothing opened yet. With a limit of
    // 10 on 500 rows, for example, it would give 500 where opening gives at most 10.
    if (complete.isEmpty() && (d->selection.fields().isEmpty() || d->selection.fields().startsWith(QLatin1Char('*')))
        && d->selection.passThroughQuery().isEmpty() && d->selection.maxRows() == 0 && !d->rows.recordset()) {
        const auto counted = DSI::OpenQueryRecordset(self(), GetRowCountQuery(), nullptr, false);
        int32_t n = 0;
        if (counted->RecordCount() > 0) {
            const com::Variant v = counted->Fields()->Item(0)->Value();
            // A null or empty result counts as 0 rows.
            n = modOSWinUtil::IsNullOrEmpty(v) ? 0 : v.toLong();
        }
        counted->Close();
        return n;
    }
    if (complete.isEmpty() && testLastRow) {
        const auto rs = Recordset();
        const int32_t count = rs->RecordCount();
        // During an add, or with nothing counted, fetching to the end is skipped and the count
        // stands as reported.
        if (self().RowAdding() || count <= 0) return count;
        // Every row is fetched on a clone: the own position and events stay.
        const auto clone = rs->Clone(ado::adLockUnspecified);
        // A failed MoveLast is not passed on: the answer is then the number of rows the clone
        // knows of so far.
        try {
            clone->MoveLast();
        } catch (const com::ComError &) {
        }
        return clone->RecordCount();
    }
    const int32_t count = Recordset()->RecordCount();
    // A count of 0 is not final. A temporary or outside record standing on an open row is one row,
    // which the own recordset does not include.
    if (count != 0) return count;
    const auto record = Record();
    return record && (record->State() & ado::adStateOpen) && !record->BOF() && !record->EOF_() ? 1 : 0;
}

bool datasource::DataSourceReading::DataEmpty() { return DataEmptyEx(false); }

bool datasource::DataSourceReading::DataEmptyEx(bool openAlways)
{
    datasource::readRowsLeftUnread(self());
    // Closed data can be tested without opening them, by asking for a single OID. That holds only
    // for plain selections, so grouping, having, filters, system tables, copying and excluded
    // system fields take the road through Recordset, as does openAlways.
    if (!openAlways && !d->editor.copying() && !d->binding.table()->SystemTable() && d->selection.having().isEmpty()
        && d->selection.groupBy().isEmpty() && !d->query.excludeAllSysField() && d->selection.filter().isEmpty()
        && d->selection.filterFixed().isEmpty() && DataClosed()) {
        // Changed parameters make the remembered OID worthless; once forgotten, the query below
        // has to run.
        if (d->selection.paramChanged()) {
            d->currentRow.forgetOid();
        } else if (!d->currentRow.oid().isEmpty()) {
            // The remembered OID has three states: Empty means not asked yet, Null means asked and
            // no row found, a value means a row exists. If the first call finds nothing it stores
            // Null, and the second returns true here without a query.
            return d->currentRow.oid().isNull();
        } else if (d->links.containerReference() && !d->links.containerForSelection()
                   && !d->links.containerReference()->MultipleElements() && d->links.container()
                   && !d->links.container()->DataClosed() && !d->links.container()->RowInvalid()) {
            // A blank key in the container's current row refers to nothing, so the data are empty
            // and no query is needed. The container must be open and on a valid row for its key to
            // count.
            const com::Variant key = d->links.container()->ColReferenceOID(d->links.containerReference()->Name());
            if (modGlobal::IsBlankValue(key)) return true;
        }
        const com::Variant first = DSI::QueryColValue(self(), d->binding.table()->OIDColumnName());
        d->currentRow.setOid(modOSWinUtil::IsNullOrEmpty(first) ? com::Variant::null() : first);
        // Cleared after the new OID is stored, so that the next call can rely on it.
        d->selection.setParamChanged(false);
        return modOSWinUtil::IsNullOrEmpty(first);
    }
    const auto rs = Recordset();
    if (self().RowAdding()) return false;
    // Rows that are present but none of them visible count as empty too.
    return (rs->BOF() && rs->EOF_()) || !modGlobal::HasVisibleRows(*rs);
}

bool datasource::DataSourceReading::DataClosed() const { return DataClosedEx(false); }

bool datasource::DataSourceReading::DataClosedEx(bool ignoreConnectionState) const
{
    if (!d->open()) return true;
    // Reading the state takes no share of the connection: asked at every step.
    const clsConnection *cn = d->binding.connection().get();
    // Rows without any connection count as open. With a closed connection they count as closed,
    // unless the caller ignores its state or a record change is still under way.
    if (!cn || ignoreConnectionState || cn->State() != krcsClosed) return false;
    return !DSI::IsRecordChanging(self(), true);
}

bool datasource::DataSourceReading::DataChanged(bool useMultiUserVerification)
{
    // Changes already noted here answer at once and for both modes; the database is asked only at
    // the end.
    if (DataUpdated() > 0 || DataAdded() > 0 || d->rowChanges.rowsNoted()) return true;
    if (d->options.ignoreMultiUserAccess() && !useMultiUserVerification) return false;
    if (d->rowChanges.noted(datasource::RowChanges::Change::DataChanged)) return true;
    if (!useMultiUserVerification) return false;
    const auto cn = Connection();
    if (d->query.excludeAllSysField()) return false;
    if (cn->AccessType() == kratMultiUser) {
        // A row locked through the connection or the container is taken as unchanged, which saves
        // the check of the table.
        if (DSI::LockedRowByConnection(self()) || DSI::LockedRowByContainer(self())) return false;
    } else if (std::fabs(modOSWinUtil::GetTimer() - d->refresh.lastAccess()) < cn->MultiUserPessimisticTime()) {
        return false;
    }
    std::shared_ptr<clsDataSource> changeUser;
    double signature = 0;
    com::Variant changeDate;
    // When a change is found the access time is not renewed, so the next call checks again at
    // once.
    if (clsConnectionLibrary::CheckTableDataChanges(*cn, *d->binding.table(), changeUser, false,
                                                    d->query.completeInfo() != oqoSimple && d->binding.table()->HaveParent(),
                                                    signature, changeDate))
        return true;
    // Renewed only after a check that found nothing, which starts the waiting time anew.
    d->refresh.setLastAccess(modOSWinUtil::GetTimer());
    return false;
}

int32_t datasource::DataSourceReading::DataUpdated() const
{
    // The parent's count is a starting value that the own list replaces rather than adds to:
    // parent 3 and own list 2 give 2.
    int32_t n = d->links.parent() ? d->links.parent()->DataUpdated() : 0;
    const auto &changes = d->rowChanges;
    if (changes.updated()) n = changes.updated()->Count();
    // The notes carry no number, so an update or deletion known only from them counts as 1.
    if (n == 0 && (changes.noted(datasource::RowChanges::Change::RowUpdated) || changes.noted(datasource::RowChanges::Change::RowDeleted))) n = 1;
    return n;
}

int32_t datasource::DataSourceReading::DataAdded() const
{
    int32_t n = d->links.parent() ? d->links.parent()->DataAdded() : 0;
    // Follows the rule of DataUpdated: the own list replaces the parent's count, and a bare note
    // of an added row gives at least 1.
    if (d->rowChanges.added()) n = d->rowChanges.added()->Count();
    if (n == 0 && d->rowChanges.noted(datasource::RowChanges::Change::RowAdded)) n = 1;
    return n;
}

int32_t datasource::DataSourceReading::DataCopied() const { return d->rowChanges.copied(); }
int32_t DSL::AddDataCopied(DS &ds, int32_t count) { return ds.d->rowChanges.addCopied(count); }
// This and the three tests after it read notes already taken and do not ask the database.
bool DSI::RowsAddedElsewhere(const DS &ds) { return ds.d->rowChanges.noted(datasource::RowChanges::Change::RowAdded); }
bool Road::RowsUpdatedElsewhere(const DS &ds)
{
    return ds.d->rowChanges.noted(datasource::RowChanges::Change::RowUpdated);
}
bool Road::RowsDeletedElsewhere(const DS &ds)
{
    return ds.d->rowChanges.noted(datasource::RowChanges::Change::RowDeleted);
}
bool Road::DataChangedElsewhere(const DS &ds)
{
    return ds.d->rowChanges.noted(datasource::RowChanges::Change::DataChanged);
}
// Tells that a refresh test is waiting; the test itself runs later, when Recordset is asked for
// the rows.
bool datasource::DataSourceReading::TestForRefreshNeeded() const { return d->refresh.testPending(); }
