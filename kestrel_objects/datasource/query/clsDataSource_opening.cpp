// Opening and refreshing the data: the one query runner every opening goes
// through, and the gate (RefreshIfNeeded) that decides when it must run.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsItemCount.h"
#include "database/clsTables.h"
#include "datasource/dataSource_p.h"
#include "datasource/query/queryRoad_p.h"
#include "datasource/datasource_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QElapsedTimer>

#include <algorithm>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceQueryRoad;
using EvI = clsDataSourceEventsInternal;

namespace {

// raiseRunFailure takes these two codes as signs that the query may name a column the database
// lacks. They are written as unsigned hex and cast, because they lie above the positive int32
// range and are compared as signed numbers.
constexpr int32_t kParamNotOptional = int32_t(0x80040E10);
constexpr int32_t kErrorsInCommand = int32_t(0x80040E14);

// The judgement rests on the description text, not on the error number: the word must stand
// between two blanks, in either letter case.
bool isDeadlock(const com::ComError &e)
{
    return e.description().contains(QStringLiteral(" DEADLOCK "), Qt::CaseInsensitive);
}

/// Runs a step that may lose a deadlock; the user may have it run again.
template <class Step>
void retryingDeadlock(clsDataSource &ds, Step &&step)
{
    // There is no limit on the attempts. The loop ends when the step succeeds, when another kind
    // of error passes through, or when the question is answered No and raises. The step may
    // therefore run several times and must be repeatable from its start; the callers' lambdas hand
    // their results out through captured references.
    for (;;) {
        try {
            step();
            return;
        } catch (const com::ComError &e) {
            // The bare rethrow keeps the original error, whose number and description
            // raiseRunFailure needs later.
            if (!isDeadlock(e)) throw;
            // Yes returns and the step runs again; No raises the question as error 127.
            modGlobal::RaiseLibraryError(ds.ObjectName(), krxrReadDataError,
                                         QStringLiteral("Accesso ai dati fallito, RITENTARE ?\r\rDettagli:\r")
                                             + e.description(),
                                         0, true);
        }
    }
}

/// Before the rows are read: the connection notes the table's data-change
/// signatures (its parents' too when the query reads them), so that a
/// change another workstation makes from now on is told apart, and so is
/// the day and user of the last one in a concurrent-change report.
void noteTableDataChanges(clsDataSource &ds)
{
    // The user, signature and date that come back are dropped here; the call is made for what the
    // connection remembers. It has to come before the query: taken afterwards, a change made while
    // the rows were being read would pass as already seen.
    const auto table = ds.Table();
    std::shared_ptr<clsDataSource> changeUser;
    double signature = 0;
    com::Variant changeDate;
    clsConnectionLibrary::CheckTableDataChanges(*ds.Connection(), *table, changeUser, false,
                                                ds.CompleteInfo() != oqoSimple && table->HaveParent(), signature,
                                                changeDate);
}

/// The columns the database lacks, of the table and its parents, as
/// "name, name, "; the search gives up after two seconds.
QString missingColumns(clsDataSource &ds)
{
    // A non-empty list keeps its trailing comma and blank, and raiseRunFailure shows it as it is.
    // A virtual table gives an empty list.
    QString list;
    const auto table = ds.Table();
    if (table->VirtualTable()) return list;
    const auto cn = ds.Connection();
    QElapsedTimer clock;
    clock.start();
    // Climbs from the table through its parents until ParentTable gives null, since the query may
    // read inherited columns too.
    for (auto t = table; t; t = t->ParentTable()) {
        const auto columns = t->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            // The clock is looked at before each column, so what was found so far is returned when
            // time runs out. An empty or short list is therefore no proof that the other columns
            // exist, and one slow lookup can exceed the two seconds.
            if (clock.elapsed() > 2000) return list;
            const auto column = columns->Item(i);
            if (column->CustomField()) continue;
            if (!modGlobal::ExistSchemaColumn(*cn, t->Name(), column->Name(), t->UserSchema()))
                list += column->Name() + QStringLiteral(", ");
        }
    }
    return list;
}

/// A failed run: the query's error as the library's read-data error (127).
[[noreturn]] void raiseRunFailure(clsDataSource &ds, const com::ComError &e, bool refreshing)
{
    // Both event flags are put back first, because every path below leaves by raising. The value
    // restored is the one RefreshInternal saved at its start, so a run nested in another leaves
    // the outer run's flag raised.
    auto &d = datasource::Access::d(ds);
    d.listeners.events()->setRefreshInProgress(refreshing);
    d.listeners.events()->setRequering(false);
    const QString description = e.description();
    // A syntax complaint, in English or Italian, points to the query's text rather than to the
    // database structure, so it skips the hint and the column search and falls through to the
    // plain report.
    if ((e.number() == kParamNotOptional || e.number() == kErrorsInCommand)
        && !description.contains(QStringLiteral("SYNTAX "), Qt::CaseInsensitive)
        && !description.contains(QStringLiteral(" sintassi"), Qt::CaseInsensitive)) {
        const QString missing = missingColumns(ds);
        modGlobal::RaiseLibraryError(
            ds.ObjectName(), krxrReadDataError,
            description + QStringLiteral("\r\rNOTA: \rLa selezione dei dati potrebbe essere non propriamente "
                                         "formulata oppure la struttura del database non è stata aggiornata "
                                         "correttamente.\rSe necessario usare le apposite funzioni di Ripristino del "
                                         "database oppure contattare il supporto.")
                + (missing.isEmpty() ? QString() : QStringLiteral("\r\rCAMPI MANCANTI IDENTIFICATI: ") + missing),
            e.number());
    }
    // The query text is added to help diagnosis, except when the description already carries it,
    // when the error is a cancellation or a message meant for the user, or when no query was
    // composed yet.
    QString detail = description;
    if (!detail.contains(QStringLiteral("QUERY ERROR")) && e.number() != modGlobal::kCancelledErrorNumber
        && e.number() != modGlobal::kMessageErrorNumber && !d.selection.lastQuery().isEmpty())
        detail += QStringLiteral("\r\rQUERY [ ") + d.selection.lastQuery() + QStringLiteral(" ]");
    modGlobal::RaiseLibraryError(ds.ObjectName(), krxrReadDataError, detail, e.number());
}

// BOF and EOF together mean an empty recordset. A cursor resting on just one of them still counts
// as having rows, provided HasVisibleRows finds some.
bool recordsetHasRows(const ado::Recordset &rs) { return !(rs.BOF() && rs.EOF_()) && modGlobal::HasVisibleRows(rs); }

/// The rows recorded as added or updated here are read again one by one;
/// True when the visit ran.
bool patchChangedRows(clsDataSource &ds, const com::Variant &remembered, bool rememberedRead, bool &requery,
                      bool &newData, bool &currentRow, bool &rebuilt)
{
    // Updated rows are visited first, then added ones, each OID once: updated 5 and 7 with added 7
    // and 9 gives the visit 5, 7, 9. With neither list the result is False, and the caller's flags
    // stay untouched.
    auto &d = datasource::Access::d(ds);
    if (!d.rowChanges.updated() && !d.rowChanges.added()) return false;
    std::vector<com::Variant> visit;
    QStringList keys;
    for (const auto *list : {d.rowChanges.updated().get(), d.rowChanges.added().get()}) {
        if (!list) continue;
        for (const auto &oid : list->items()) {
            const QString key = datasource::OIDList::keyOf(oid);
            if (keys.contains(key)) continue;
            keys << key;
            visit.push_back(oid);
        }
    }
    const auto &rs = d.rows.recordset();
    for (const auto &oid : visit) {
        const bool atRemembered = modGlobal::IsSameOID(oid, remembered);
        // The row stood at was read again just before.
        if (atRemembered && rememberedRead) continue;
        if (!atRemembered) {
            const QString byOID = ds.RowOIDQueryString(false, oid, omcMatchEqual);
            // How the row is searched depends on where the cursor stands: off the rows, on a
            // deleted row, or on a live row. On a live row the search is skipped when that row is
            // already the wanted one.
            if (rs->BOF() || rs->EOF_()) {
                rs->Find(byOID, 0, ado::adSearchForward);
            } else if (datasource::recordDeleted(*rs)) {
                try {
                    rs->Find(byOID, 0, ado::adSearchForward);
                } catch (const com::ComError &e) {
                    // This one provider error is tolerated while leaving a deleted row. The cursor
                    // is set again on its own bookmark and the visit goes on; other errors reach
                    // the caller.
                    if (e.number() != modGlobal::kProviderConcurrencyViolation) throw;
                    rs->setBookmark(rs->Bookmark());
                }
            } else if (!modGlobal::IsSameOID(ds.RowOID(false), oid)) {
                rs->Find(ds.ColQueryStringEx(ds.Table()->OIDColumnName(), false, oid, omcMatchEqual,
                                             com::Variant::missing(), QStringLiteral("%"), true,
                                             ds.Connection()->ProviderType()),
                         0, ado::adSearchForward);
            }
            // A forward search misses the rows before the cursor, and a filter may hide the wanted
            // one. So the filter is lifted and the search repeated from the first visible row.
            // Setting rebuilt makes RefreshInternal put filter and sort back afterwards.
            if (rs->EOF_()) {
                if (DSI::HasFilterCriteria(rs)) {
                    rs->setFilter(com::Variant(int32_t(ado::adFilterNone)));
                    rebuilt = true;
                }
                if (modGlobal::HasVisibleRows(*rs)) rs->MoveFirst();
                rs->Find(byOID, 0, ado::adSearchForward);
            }
        }
        // When the row cannot be read again in place, the remaining visits are pointless: requery
        // makes the caller read the whole set. The function still returns True, as the visit did
        // begin.
        if (!DSI::ResyncRecordKept(ds, rs)) {
            requery = true;
            break;
        }
        newData = true;
        currentRow = false;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------ public entries

std::shared_ptr<clsDataSource> datasource::DataSourceReading::Refresh(bool currentRowOnly, bool forceNewQuery,
                                                                      bool onlyForAddingRecords)
{
    // With vybDefault the current row is looked for again only if the selection parameters have
    // not changed, and the False at the end lets a parent link that no longer fits be dropped.
    return DSI::RefreshInternal(self(), currentRowOnly, forceNewQuery, onlyForAddingRecords, vybDefault, false);
}

std::shared_ptr<clsDataSource> datasource::DataSourceReading::OpenData()
{
    // Data already open is returned as it stands, with no test for changes; that test belongs to
    // RefreshIfNeeded.
    if (DataClosed()) Refresh(false, false, false);
    return shared_from_this();
}

std::shared_ptr<clsDataSource> Road::RefreshKeepPosition(DS &ds, bool currentRow, bool forceNewQuery)
{
    // Passing the present only-for-adding mode avoids a mode switch, which would count as a
    // changed parameter and force a new query. vybTrue keeps the row even when parameters did
    // change.
    return RefreshInternal(ds, currentRow, forceNewQuery, ds.d->selection.onlyForAdding(), vybTrue, false);
}

com::Currency datasource::DataSourceReading::RoundCurrencyValue(com::Currency value, bool convertedValue, int32_t roundPosition) const
{
    return d->binding.table()->Tables()->Database()->RoundCurrencyValue(value, convertedValue, float(roundPosition));
}

bool datasource::DataSourceReading::DataQuerying() const { return d->refresh.querying(); }
bool datasource::DataSourceReading::RefreshInProgress() const { return d->listeners.events() && d->listeners.events()->RefreshInProgress(); }

// ------------------------------------------------------------------ the runner

std::shared_ptr<clsDataSource> DSI::RefreshInternal(DS &ds, bool currentRow, bool forceNewQuery,
                                                    bool onlyForAddingRecords, Kestrel_OptionBoolean keepRowPosition,
                                                    bool keepParentLink)
{
    auto &d = *ds.d;
    if (!d.binding.defined()) datasource::raiseClosedObject(ds);
    // Holds the object alive for the whole run, whose events may reach code that lets go of it.
    // The same pointer is returned and handed to the cache.
    const auto self = ds.shared_from_this();
    // A forced query would discard the rows that pending column-change events still work on, so it
    // is refused before any state is altered.
    if (d.listeners.events()->ChangingColValueEventPending() != 0 && forceNewQuery)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Impossibile aggiornare i dati prima che tutte le operazioni di "
                                                    "modifica dati siano completate."));
    const auto cn = ds.Connection();
    // The marks of the previous run are cleared before anything is read. The pending test is
    // dropped as well, because this run replaces what RefreshIfNeeded would have done for it.
    d.refresh.setTransID(cn->TransID());
    d.refresh.setTestPending(false);
    d.refresh.forgetRequeryError();

    // Stays empty when there is no row to go back to; the later steps then choose a position
    // themselves.
    com::Variant remembered;
    bool rowDeleted = false, rowsRemain = false;
    if (d.rows.recordset()) {
        ds.CancelRowIfNeeded(false);
        const bool keep = keepRowPosition == vybTrue || (keepRowPosition == vybDefault && !d.selection.paramChanged());
        if (d.open() && keep) {
            const auto record = ds.Record();
            if (!record->EOF_() && !record->BOF() && ds.ColExistOID()) {
                // A deleted row has no OID worth returning to. Whether other rows remain decides
                // below if the open data can be kept or must be closed and read anew.
                if (datasource::recordDeleted(*record)) {
                    rowDeleted = true;
                    rowsRemain = ds.RowCount(false) > 0;
                } else {
                    remembered = GetCurrentRowOID(ds);
                    if (modGlobal::IsBlankValue(remembered)) remembered = com::Variant();
                }
            } else if ((record->EOF_() || record->BOF()) && ds.RowInvalid()) {
                // An invalid position off the rows is treated as a deletion with rowsRemain left
                // False, so mayKeep fails further down and the data is closed and queried again.
                rowDeleted = true;
                if (d.links.container()) d.selection.forgetLastQueryWhere();
            }
        }
    }
    // Sharing of the current record is given up for the run; near the end TryShareCurrentRecord
    // takes it up again if the rows have an OID column.
    CloseTemporaryRecord(ds, false);
    UnshareRecord(ds);
    // A run started from the handlers of another run's events leaves the
    // flag as it found it, so that those events are not raised again inside.
    const bool refreshing = EvI::RefreshInProgressOwn(*d.listeners.events());
    d.listeners.events()->setRefreshInProgress(true);

    bool newData = false, rebuilt = false;
    try {
        // Rows opened for adding and rows opened for reading come from different queries, so a
        // switch of mode is recorded as a changed parameter. A refresh of the current row alone
        // leaves the mode as it is.
        if (!currentRow && d.selection.onlyForAdding() != onlyForAddingRecords) {
            d.selection.setOnlyForAdding(onlyForAddingRecords);
            ds.setSelParamChanged(true);
        }
        // Decides whether open or shared rows may serve. Copied rows or changed parameters rule
        // that out for a full refresh but not for a current-row one: with one copied row, a full
        // refresh closes the data, while a current-row refresh keeps it. A forced query rules it
        // out for both.
        const bool mayKeep = (d.options.dataCacheable() || currentRow) && !forceNewQuery && (!rowDeleted || rowsRemain)
            && (!d.selection.paramChanged() || currentRow) && (d.rowChanges.copied() <= 0 || currentRow);
        if (!mayKeep) {
            if (d.options.dataCacheable()) ds.ReleaseCache(true);
            if (!ds.DataClosed()) ds.CloseData(false);
        } else if (ds.DataClosed()) {
            // May supply rows from data already shared, which is why DataClosed is asked again
            // below before a query is run.
            datasource::takeSharedData(ds);
        }

        // A new query means that the stored text is thrown away and composed again. Otherwise
        // closed data is reopened with the last text, if there is one.
        bool newQuery = false;
        if (d.selection.onlyForAdding()) {
            newQuery = ds.DataClosed() || !currentRow;
        } else if (d.selection.paramChanged() || d.rowChanges.copied() > 0 || forceNewQuery) {
            // For a full refresh the block above has already closed the data in these cases. A
            // current-row refresh may still have it open, and then keeps its query.
            newQuery = ds.DataClosed();
        } else if (d.links.container() && d.links.container()->RowAdding() && d.links.containerReference()
                   && d.links.containerReference()->MultipleElements()
                   && ds.GetQueryWhere(false) != d.selection.lastQueryWhere()) {
            // While the container is adding a row, its children may be selected by a condition
            // that has since changed. Comparing the condition with the one last run finds this,
            // and the rows of the old condition are closed.
            newQuery = true;
            if (!ds.DataClosed()) ds.CloseData(false);
        }
        if (newQuery) Road::ClearLastQuery(ds);
        // These marks fed the decisions above, so they can be reset no earlier than here.
        d.selection.setParamChanged(false);
        d.rowChanges.resetCopied();

        if (ds.DataClosed()) {
            Kestrel_OptionBoolean passThrough = vybDefault;
            // Both the condition and passThrough are filled in while the text is composed; when
            // the stored text is reused, passThrough stays at vybDefault. A resync command belongs
            // to its query text and is dropped along with it.
            if (d.selection.lastQuery().isEmpty()) {
                d.selection.composeLastQuery([&](QString &where) {
                    return ds.GetQueryStringCurrent(onlyForAddingRecords, where, passThrough);
                });
                d.selection.forgetResyncCommand();
            }
            noteTableDataChanges(ds);
            ado::RecordsetPtr opened;
            retryingDeadlock(ds, [&] {
                opened = OpenQueryRecordset(ds, d.selection.lastQuery(), Road::RowsRecordset(ds),
                                            d.options.queryModeAsync());
            });
            // Attached once the opening has succeeded, so a deadlock that is retried leaves no
            // half-opened recordset in place.
            Road::AttachOwnRecordset(ds, opened);
            d.refresh.setContainerRowsUnread(false);
            if (passThrough == vybTrue)
                d.query.setExcludeAllSysField(ds.ColExistOID() ? d.query.requestedExcludeAllSysField() : false);
            // The two flags drive different steps: rebuilt restores the recordset's settings,
            // filter and sort, while newData governs the starting position, the reference caches
            // and the refresh event.
            newData = rebuilt = true;
            ResetChangedRows(ds);
            d.refresh.setLastAccess(modOSWinUtil::GetTimer());
        } else if (d.selection.onlyForAdding() || currentRow) {
            // One row is read again and one noted change forgotten. Changes noted for other rows
            // stay on record for a later full refresh.
            retryingDeadlock(ds, [&] { ResyncRecord(ds, ds.Record()); });
            ForgetChangedRow(ds, GetCurrentRowOID(ds));
        } else if (d.rowChanges.anyNoted()) {
            // The only-for-adding request counts here only when the selection has no condition of
            // its own; with a condition the query is composed for reading.
            const bool forAdding = ds.GetQueryWhere(false).isEmpty() ? onlyForAddingRecords : false;
            retryingDeadlock(ds, [&] { Road::RequeryData(ds, newData, rebuilt, forAdding); });
            ResetChangedRows(ds);
            d.refresh.setLastAccess(modOSWinUtil::GetTimer());
        } else {
            // A deleted row cannot be read again, so the cursor steps off it before the changes
            // are examined.
            if (ds.RowDeleted()) ds.RowPrevious();
            // When nothing changed, the open rows stay as they are and nothing is read from the
            // database.
            if (ds.DataChanged(!d.options.ignoreMultiUserAccess() && d.options.multiUserPessimisticAccess())) {
                bool requery = false, patched = false, rememberedRead = false;
                const bool forAdding = ds.GetQueryWhere(false).isEmpty() ? onlyForAddingRecords : false;
                const auto &rs = d.rows.recordset();
                const auto oid = d.binding.table()->OIDColumn();
                // Reading single rows again needs a provider that can resync and a real OID column
                // to find them by. Without either, the whole set is queried again.
                if (rs->Supports(ado::adResync) && oid && !oid->CustomField()) {
                    if (ds.DataEmpty()) {
                        requery = true;
                        currentRow = false;
                    } else if (d.rowChanges.noted(datasource::RowChanges::Change::DataChanged)) {
                        requery = true;
                    } else if (!remembered.isEmpty() && !rs->BOF() && !rs->EOF_() && !datasource::recordDeleted(*rs)) {
                        // The value 3 is what a failed resync stores a few lines below. Later
                        // refreshes then go straight to the requery instead of failing at the
                        // resync again.
                        if (d.refresh.resyncMethod() == 3) {
                            requery = true;
                        } else if (ReadBackHolds(ds, remembered)) {
                            // Its own write read it back, and nothing may have changed it since.
                            // Once only: another workstation's later change is read by the next refresh.
                            rememberedRead = modGlobal::IsSameOID(GetCurrentRowOID(ds), remembered);
                            d.rowChanges.readBackTaken();
                        } else if (!ResyncRecordKept(ds, rs)) {
                            requery = true;
                            d.refresh.setResyncMethod(3);
                        } else {
                            // True only if the cursor still stands on the remembered row, which
                            // lets patchChangedRows skip a second reading of it.
                            rememberedRead = modGlobal::IsSameOID(GetCurrentRowOID(ds), remembered);
                        }
                    }
                    if (!requery && !currentRow) {
                        const int32_t changed = ds.DataAdded() + ds.DataUpdated();
                        // Row by row pays off for few changes. With 1000 rows and 60 changes, 100
                        // exceeds 60 and the rows are visited; with 500 rows, 50 does not and the
                        // set is queried again. Ten changes or fewer are visited whatever the
                        // size.
                        if (ds.RowCount(false) / 10 > changed || changed <= 10)
                            patched = patchChangedRows(ds, remembered, rememberedRead, requery, newData, currentRow,
                                                       rebuilt);
                        else {
                            requery = true;
                            currentRow = false;
                        }
                    }
                    // Tested after the visit because patchChangedRows can itself ask for the
                    // requery.
                    if (requery) {
                        retryingDeadlock(ds, [&] { Road::RequeryData(ds, newData, rebuilt, forAdding); });
                        newData = true;
                    }
                } else {
                    retryingDeadlock(ds, [&] { Road::RequeryData(ds, newData, rebuilt, forAdding); });
                    currentRow = false;
                }
                if (!currentRow || patched) ResetChangedRows(ds);
                d.refresh.setLastAccess(modOSWinUtil::GetTimer());
            }
        }

        const auto &rs = d.rows.recordset();
        if (rebuilt) {
            // A recordset opened or requeried needs its resync command, filter and sort again;
            // rows merely patched keep theirs unless the search lifted the filter.
            SetResyncCommand(ds, rs);
            if (rs->CursorLocation() == ado::adUseClient) {
                // Tells the client cursor which table of a joined query its updates and resyncs
                // are aimed at.
                rs->setUniqueTable(d.binding.table()->Name());
                if (const QString schema = ds.UserSchema(); !schema.isEmpty()) rs->setUniqueSchema(schema);
                // A row is written only where its changed columns still hold
                // what was read (the data layer's criteria), so that the
                // cursor covers no change made elsewhere since; the library's
                // own tables, whose rows every workstation writes over on
                // purpose, by their key.
                rs->setUpdateCriteria(d.binding.table()->SystemTable() ? ado::adCriteriaKey : ado::adCriteriaUpdCols);
            }
            ApplyFilter(ds, rs);
            Road::ApplyRecordsetSort(ds, rs, d.selection.sortOrder());
        }

        // Rows read without their OID column cannot be searched by OID.
        if (!modGlobal::IsBlankValue(remembered) && !remembered.isMissing() && ds.ColExistOID()) {
            // A search is due when the cursor is off one end of the rows or on a row other than
            // the remembered one. BOF and EOF both set means no rows, hence nothing to find.
            const bool mustFind = (rs->BOF() != rs->EOF_())
                || (!rs->BOF() && !rs->EOF_() && !modGlobal::IsSameValue(GetCurrentRowOID(ds), remembered));
            if (mustFind) {
                if (modGlobal::HasVisibleRows(*rs)) {
                    datasource::EventSwitchesScope heard(*d.listeners.events());
                    heard.events(false);
                    // The search for the OID should cover all rows, so it begins at the first one;
                    // the move is spared when the cursor is already there.
                    if (rs->AbsolutePosition() != 1) datasource::eventFrame([&] { rs->MoveFirst(); });
                }
                if (!modGlobal::IsSameValue(GetCurrentRowOID(ds), remembered)) {
                    ds.FindRowOID(remembered, false);
                    // The remembered row is gone, so even a current-row refresh must now raise the
                    // refresh event.
                    if (rs->EOF_()) currentRow = false;
                }
            }
        } else if (newData && !currentRow && recordsetHasRows(*rs) && !IsRecordChanging(ds, false)) {
            if (d.selection.onlyForAdding()) {
                datasource::EventSwitchesScope quiet(*d.listeners.events());
                quiet.events(true);
                datasource::eventFrame([&] {
                    // Last row and one step further leaves the cursor past the end, so that no
                    // existing row is current when the data is open for adding.
                    rs->MoveLast();
                    rs->MoveNext();
                });
            } else if (rs->AbsolutePosition() != 1) {
                datasource::eventFrame([&] { rs->MoveFirst(); });
            }
        }
        // The rows read may belong to another parent row: the link goes unless
        // the row now current is still a child of the linked parent's row (a
        // child bound before its first reading keeps following its parent).
        if (!keepParentLink && d.links.parent() && !StandsUnderLinkedParent(ds)) SetParentDataSource(ds, nullptr);
    } catch (const com::ComError &e) {
        // This does not return, and it restores the refresh flag itself, as the line after the
        // block is not reached.
        raiseRunFailure(ds, e, refreshing);
    }

    // Put back before the refresh event is raised, so that its handlers no longer find this run in
    // progress.
    d.listeners.events()->setRefreshInProgress(refreshing);
    if (newData) {
        DropReferenceEmptyCache(ds);
        if (d.open() && recordsetHasRows(*d.rows.recordset())) RecordReferenceNotEmpty(ds);
    }
    // A full refresh raises the event even if no row changed; a current-row refresh does so only
    // if new data came in or its row was lost.
    if (newData || !currentRow) RaiseOnRefreshRecordset(ds);
    if (ds.ColExistOID()) TryShareCurrentRecord(ds);
    if (!d.shares.clone() && d.options.dataCacheable() && d.open()
        && !(d.links.container() && !d.links.container()->DataClosed() && d.links.container()->RowAdding())) {
        const int32_t limit = cn->MaxRecordsForCachedRecordset();
        // Only compared with the limit: rows held beyond it need no count of
        // the rows still to read.
        const ado::Recordset &read = *d.rows.recordset();
        const int32_t held = read.HeldRecordCount();
        // With a limit of 100, 150 held rows already settle the matter and RecordCount is not
        // asked; with 80 held it is. A limit of 0 is compared as 1, since the test below needs to
        // know whether there is more than one row.
        const int32_t count = held > std::max(limit, 1) ? held : read.RecordCount();
        // A limit of 0 still allows a set of at most one row to be cached, and passes null for a
        // larger one. Beyond a positive limit the cache is not called at all.
        if (limit == 0) {
            clsConnectionLibrary::CacheDataSource(*cn, d.binding.table()->ObjectName(), count <= 1 ? self : nullptr);
        } else if (count <= limit) {
            clsConnectionLibrary::CacheDataSource(*cn, d.binding.table()->ObjectName(), self);
        }
    }
    return self;
}

ado::RecordsetPtr Road::RowsRecordset(DS &ds)
{
    // An existing recordset is reused. With none, a new one is created only to carry the
    // read-on-demand setting; otherwise null is returned and passed on to the opening.
    auto &d = *ds.d;
    ado::RecordsetPtr rs = d.rows.recordset();
    const int onDemand = d.options.readOnDemand();
    if (!rs && onDemand > 0) rs = modGlobal::NewADORecordset();
    // Taken by the next opening (an open recordset is closed by it first).
    if (rs && rs->ReadOnDemand() != onDemand) rs->setReadOnDemand(onDemand);
    return rs;
}

ado::RecordsetPtr DSI::OpenQueryRecordset(DS &ds, const QString &query, const ado::RecordsetPtr &rs, bool async)
{
    auto &d = *ds.d;
    // Queries can nest, so the earlier value is saved and restored rather than set to False: an
    // inner query must not end the outer one's querying state.
    const bool wasQuerying = d.refresh.querying();
    d.refresh.setQuerying(true);
    try {
        if (modLibTools::IsTraceEnabled()) {
            // Empty clauses are left out and an empty field list shows as ALL, for instance:
            // OBJECT: [Orders], FIELDS: [ALL], ORDER: [Code].
            QString line = QStringLiteral("OBJECT: [") + d.binding.table()->Name() + QStringLiteral("], FIELDS: [")
                + (d.selection.fields().isEmpty() ? QStringLiteral("ALL") : d.selection.fields()) + QLatin1Char(']');
            if (!d.selection.where().isEmpty())
                line += QStringLiteral(", WHERE: [") + d.selection.where() + QLatin1Char(']');
            if (!d.selection.groupBy().isEmpty())
                line += QStringLiteral(", GROUP: [") + d.selection.groupBy() + QLatin1Char(']');
            if (!d.selection.having().isEmpty())
                line += QStringLiteral(", HAVING: [") + d.selection.having() + QLatin1Char(']');
            if (!d.selection.orderBy().isEmpty())
                line += QStringLiteral(", ORDER: [") + d.selection.orderBy() + QLatin1Char(']');
            modLibTools::TraceClass(&ds, line);
        }
        const auto opened = clsConnectionLibrary::GetRecordsetInternal(
            *ds.Connection(), query, ds.Database(), d.binding.table()->Name(), rs, async ? vybTrue : vybFalse,
            d.options.useSystemAccess(), d.options.forceServerCursor());
        d.refresh.setQuerying(wasQuerying);
        return opened;
    } catch (const com::ComError &) {
        d.refresh.setQuerying(wasQuerying);
        // The outermost query leaves no stop request behind.
        if (!wasQuerying && d.listeners.events()) d.listeners.events()->setCancelExecution(false);
        // Rethrown unchanged, so that retryingDeadlock can still recognise a deadlock by its
        // description.
        throw;
    }
}

void Road::RequeryData(DS &ds, bool &newData, bool &rebuilt, bool onlyForAdding)
{
    auto &d = *ds.d;
    noteTableDataChanges(ds);
    // Closed data has nothing to requery, and data open for adding has its query composed anew
    // each time.
    bool newQuery = ds.DataClosed() || d.selection.onlyForAdding();
    if (!newQuery) {
        // The rows read again are no longer those an integrity check looked at.
        if (!onlyForAdding && EvI::HierarchyIntegrityStarted(*d.listeners.events()) && !d.records.externRecord())
            EndDataHierarchyIntegrity(ds, false);
        if (d.links.containerBoundForIntegrity()) UpdateManagedIntegrityObjects(ds, true, true);
        // Requery repeats the recordset's active command; without one the query has to be composed
        // and opened again.
        newQuery = !d.rows.recordset()->ActiveCommand();
    }
    if (newQuery) {
        newData = rebuilt = true;
        Kestrel_OptionBoolean passThrough = vybDefault;
        d.selection.composeLastQuery(
            [&](QString &where) { return ds.GetQueryStringCurrent(onlyForAdding, where, passThrough); });
        const auto opened = OpenQueryRecordset(ds, d.selection.lastQuery(), RowsRecordset(ds), d.options.queryModeAsync());
        AttachOwnRecordset(ds, opened);
        // The rows read again stand on their first row, not on the one the
        // key was known for (nor does a requery tell of its move): the key
        // is read again from the row now current.
        d.currentRow.forgetOid();
        d.refresh.setLastAccess(modOSWinUtil::GetTimer());
        return;
    }
    // Raised just around the Requery, so that events fired meanwhile can be told from ordinary
    // moves. It is lowered on every kind of exception, or later moves would still pass for part of
    // a requery.
    d.listeners.events()->setRequering(true);
    try {
        d.rows.recordset()->Requery(ado::adOptionUnspecified);
    } catch (...) {
        d.listeners.events()->setRequering(false);
        throw;
    }
    d.listeners.events()->setRequering(false);
    d.currentRow.forgetOid();
    // After a plain Requery only rebuilt is set; newData stays as the caller passed it.
    rebuilt = true;
}

// ------------------------------------------------------------------ the need to refresh

bool datasource::DataSourceReading::NeedRefresh()
{
    // When startNeedTest refuses, the answer is False and endNeedTest is not called, as the guard
    // below does not exist yet.
    if (!d->binding.defined() || !d->refresh.startNeedTest()) return false;
    // Ends the test on every return path below, and also when one of the questions raises an
    // error.
    struct Release {
        datasource::RefreshState &refresh;
        ~Release() { refresh.endNeedTest(); }
    } release{d->refresh};

    const auto &ev = *d->listeners.events();
    // These busy states come before all else: even changed parameters or closed data wait until
    // the reading or the move under way is over.
    if (ev.RefreshInProgress() || ev.RowTransitionState() || (d->binding.connection() && d->binding.connection()->Querying())
        || RowTransitionState(false) || d->currentRow.raisingMove())
        return false;
    if (d->selection.paramChanged() || DataClosed()) return true;
    // An open pass-through query is run again only for the reasons tested just above; changes to
    // rows do not count for it.
    if (!d->selection.passThroughQuery().isEmpty()) return false;
    if (d->selection.onlyForAdding() && d->selection.fields().isEmpty() && d->query.completeInfo() == oqoSimple)
        return false;
    if (d->rowChanges.copied() > 0 && !d->editor.copying()) return true;
    // A changed container row can mean different child rows. It is tested before the editing
    // states below, so it calls for a refresh even while a row here is being changed.
    if (d->links.container() && !d->links.container()->RowInvalid() && d->links.container()->DataChanged(false))
        return true;
    if (ev.RowCanceling() || ev.RowDeletingInternal() || ev.RowUpdating() || DSI::IsRecordChanging(self(), false))
        return false;
    // Without an OID column DataChanged is not asked, and only the changes noted here count.
    if (self().ColExistOID())
        return DataChanged(!d->options.ignoreMultiUserAccess() && d->options.multiUserPessimisticAccess());
    return d->rowChanges.rowsNoted();
}

bool datasource::DataSourceReading::RowTransitionState(bool ignoreParent) const
{
    // A query under way counts as a transition only while there are no open rows to use. State is
    // a set of bits, hence the mask.
    if (d->refresh.querying() && (DataClosed() || !(d->rows.recordset() && (d->rows.recordset()->State() & ado::adStateOpen))))
        return true;
    if (d->listeners.events() && d->listeners.events()->RowTransitionState()) return true;
    // Each parent is asked with False in turn, so a transition anywhere up the chain is found.
    if (!ignoreParent && d->links.parent()) return d->links.parent()->RowTransitionState(false);
    return false;
}

std::shared_ptr<clsDataSource> datasource::DataSourceReading::RefreshIfNeeded()
{
    if (NeedRefresh()) return Road::RefreshKeepPosition(self(), false, false);
    if (d->refresh.testPending()) {
        // Cleared before the conditions are tested, so the pending move to the first row is
        // considered once and not retried if they fail.
        d->refresh.setTestPending(false);
        const auto &ev = *d->listeners.events();
        if (!d->records.externRecord() && !d->currentRow.raisingMove() && !RowTransitionState(false)
            && !ev.RowCanceling() && !ev.RowDeletingInternal() && !DataEmpty()
            && !DSI::IsRecordChanging(self(), false)) {
            const auto &rs = d->rows.recordset();
            // A valid first row is left alone, which spares the events of a needless move.
            if (rs && (self().RowInvalid() || !modGlobal::IsSameValue(com::Variant(rs->AbsolutePosition()), com::Variant(1))))
                datasource::eventFrame([&] { rs->MoveFirst(); });
        }
    }
    if (!DataClosed() && self().RowDeleted()) {
        // A step back that fails (a row deleted on the way) goes forward instead.
        try {
            RowPrevious();
        } catch (const com::ComError &) {
            RowNext();
        }
    }
    return shared_from_this();
}

// The switches of the automatic refresh and resync, and the marks of the last
// access and the transaction, which the query road keeps.

bool datasource::DataSourceCore::DisableAutoReferesh() const { return d->refresh.autoRefreshDisabled(); }

void datasource::DataSourceCore::setDisableAutoReferesh(bool value) { d->refresh.setAutoRefreshDisabled(value); }

bool datasource::DataSourceCore::DisableAutoResync() const { return d->refresh.autoResyncDisabled(); }

void datasource::DataSourceCore::setDisableAutoResync(bool value) { d->refresh.setAutoResyncDisabled(value); }

// Overwrites the mark that RefreshInternal and RequeryData set from the system timer after reading
// rows.
void Road::setLastAccessTimer(DS &ds, float value) { ds.d->refresh.setLastAccess(value); }

// The next refresh replaces this value with the connection's own transaction mark at its start.
void DSI::setTransID(DS &ds, const com::Variant &value) { ds.d->refresh.setTransID(value); }
