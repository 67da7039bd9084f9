// Table notifications between the data sources of one table: rows added,
// updated and deleted elsewhere mark the data stale; the questions of who
// edits a row and who can lend its rows; sharing the record of a row another
// data source starts to change; keyed values of a row passed along.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "datasource/dataSource_p.h"
#include "datasource/datasource_p.h"
#include "datasource/events/sinks_p.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <algorithm>
#include <cmath>

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace datasource {

/// The raiser as the table events carry it (null while it is ending).
std::shared_ptr<clsDataSource> selfOf(clsDataSource &ds) { return ds.weak_from_this().lock(); }

bool rowNoticeHeard(const clsDataSource &ds, bool added)
{
    const auto &d = Access::d(ds);
    const auto &own = d.listeners.tableSink();
    const clsConnection *connection = d.binding.connection().get();
    for (const auto &weak : clsTableLibrary::Listeners(*d.binding.table())) {
        if (!weak.owner_before(own) && !own.owner_before(weak)) continue;
        const auto listener = weak.lock();
        if (!listener) continue;
        const auto *sink = dynamic_cast<const TableSink *>(listener.get());
        if (!sink || sink->hears(connection, added)) return true;
    }
    return false;
}

void raiseTableRowChangeNotify(clsDataSource &ds, const com::Variant &oid, bool end)
{
    // The own listener lets its own notices pass; a copy's rows written into
    // another archive are of no concern to the source's data sources.
    if (!rowNoticeHeard(ds, false)) return;
    com::Variant key = oid;
    clsTableLibrary::RaiseOnRowChangeNotify(*ds.Table(), selfOf(ds), key, end);
}

void raiseTableRowAdded(clsDataSource &ds, const com::Variant &oid)
{
    // The own listener lets its own rows pass: with no other, nobody hears.
    if (!rowNoticeHeard(ds, true)) return;
    com::Variant key = oid;
    clsTableLibrary::RaiseOnRowAdded(*ds.Table(), selfOf(ds), key);
}

void raiseTableRowUpdated(clsDataSource &ds, const com::Variant &oid)
{
    com::Variant key = oid;
    clsTableLibrary::RaiseOnRowUpdated(*ds.Table(), selfOf(ds), key);
}

} // namespace datasource

namespace {

using DSPtr = std::shared_ptr<clsDataSource>;

bool sameConnection(const DSPtr &raiser, const clsDataSource &ds)
{
    return raiser && Access::d(*raiser).binding.connection().get() == Access::d(ds).binding.connection().get();
}

/// The raiser's events object is this data source's own or its lender's.
bool sharesEventsWith(const clsDataSource &ds, const clsDataSource &other)
{
    // Compared where they are held: every listener of a table asks this.
    const auto &own = Access::d(ds).listeners.events();
    const auto &theirs = Access::d(other).listeners.events();
    return theirs == own || (own && theirs == EvI::ExternEvents(*own));
}

/// Every handler keeps its failure for the raiser, which raises it after
/// every data source of the table heard the event.
/// A change through the table's parent table concerns an open data source
/// unless it made it itself or its linked parent did (that row is its own).
bool changedByParentTable(clsDataSource &ds, const DSPtr &raiser)
{
    if (ds.DataClosed() || raiser.get() == &ds) return false;
    const auto parent = DSI::GetLinkedParent(ds);
    return !parent || raiser != parent;
}

} // namespace

bool DSI::IsEditingRow(DS &ds, const com::Variant &oid, DS *exclude, bool ignoreParent, bool testChildren)
{
    auto &d = *ds.d;
    if (d.records.externRecord() || ds.DataClosed()) return false;
    if (exclude && sharesEventsWith(ds, *exclude)) return false;
    // Every data source of the table answers this at each move of another,
    // mostly idle: the record in view is found once for the row's validity
    // and its edit (open data: RowInvalid comes to the record's own test).
    const auto &record = datasource::currentRecord(ds);
    if (IsCurrentRecordInvalid(ds, record)) return false;
    const auto &events = d.listeners.events();
    bool editing;
    if (ds.RowTransitionState(ignoreParent)) editing = !d.refresh.querying();
    else if (events->RowDeletingInternal() || events->RowCanceling()) editing = true;
    else editing = IsRecordEditingAt(ds, record, ignoreParent);
    if (!editing && testChildren) {
        // Without a child following this data source nobody would answer.
        if (!events->OnTestChildEditing.empty()) {
            QString child;
            com::Variant noRow;
            DSPtr returned, ignored;
            editing = EvI::NotifyOnTestChildEditing(*events, child, noRow, returned, ignored);
        }
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    }
    if (!editing) return false;
    if (modOSWinUtil::IsNullOrEmpty(oid) || oid.isMissing()) return true;
    return modGlobal::IsSameValue(ds.RowOID(false), oid);
}

void datasource::TableSink::OnDataChanged(const std::shared_ptr<clsDataSource> &raiser)
{
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        auto &d = Access::d(*ds);
        if (m_parentTable) {
            if (changedByParentTable(*ds, raiser)) d.rowChanges.note(datasource::RowChanges::Change::DataChanged);
            return;
        }
        if (!raiser || (sameConnection(raiser, *ds) && raiser != ds)) d.rowChanges.note(datasource::RowChanges::Change::DataChanged);
    });
}

bool datasource::TableSink::hears(const clsConnection *connection, bool added) const
{
    // What OnRowAdded, OnRowChangeNotify and OnQueryEditingDataSource below
    // act on, before anything else they test.
    if (m_parentTable) return added;
    const auto ds = m_ds.lock();
    return ds && Access::d(*ds).binding.connection().get() == connection;
}

void datasource::TableSink::OnRowAdded(const std::shared_ptr<clsDataSource> &raiser, com::Variant &)
{
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        auto &d = Access::d(*ds);
        if (m_parentTable) {
            if (changedByParentTable(*ds, raiser)) d.rowChanges.note(datasource::RowChanges::Change::RowAdded);
            return;
        }
        if (sameConnection(raiser, *ds) && !ds->DataClosed() && raiser != ds) d.rowChanges.note(datasource::RowChanges::Change::RowAdded);
    });
}

void datasource::TableSink::OnRowUpdated(const std::shared_ptr<clsDataSource> &raiser, com::Variant &oid)
{
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        auto &d = Access::d(*ds);
        if (m_parentTable) {
            if (changedByParentTable(*ds, raiser)) d.rowChanges.note(datasource::RowChanges::Change::RowUpdated);
            return;
        }
        if (!sameConnection(raiser, *ds) || ds->DataClosed()) return;
        // Asked of every data source of the table at each row written: one
        // known to stand on another row notes the change, as the tests below
        // come to for it, without them.
        if (!d.records.externRecord() && raiser != ds) {
            if (const auto *known = DSI::KnownCurrentRowOID(*ds); known && !modGlobal::IsSameOID(oid, *known)) {
                d.rowChanges.note(datasource::RowChanges::Change::RowUpdated);
                return;
            }
        }
        if (ds->ColExistOID()) {
            if (d.records.externRecord()) {
                if (sharesEventsWith(*ds, *raiser)) {
                    ds->SetRowUpdated(true);
                    return;
                }
            } else {
                if (raiser == ds) return;
                if (!ds->RowInvalid() && modGlobal::IsSameOID(oid, DSI::GetCurrentRowOID(*ds))) {
                    ds->SetRowUpdated(true);
                    return;
                }
            }
        }
        d.rowChanges.note(datasource::RowChanges::Change::RowUpdated);
    });
}

void datasource::TableSink::OnRowDeleted(const std::shared_ptr<clsDataSource> &raiser, com::Variant &oid)
{
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        auto &d = Access::d(*ds);
        if (m_parentTable) {
            // A data source of at most one row is not marked.
            if (changedByParentTable(*ds, raiser) && !d.listeners.events()->RowDeletingInternal() && ds->RowCount(false) > 1)
                d.rowChanges.note(datasource::RowChanges::Change::RowDeleted);
            return;
        }
        if (!sameConnection(raiser, *ds) || ds->DataClosed()) return;
        if (d.records.externRecord()) {
            if (raiser->Events() == d.listeners.events()) return;
            if (raiser->Events() == d.listeners.events()->UseExternEvents()
                && modGlobal::IsSameOID(DSI::GetCurrentRowOID(*ds), oid)) {
                if (!DSI::RemoveDeletedRow(*ds)) d.rowChanges.note(datasource::RowChanges::Change::RowDeleted);
                return;
            }
        } else if (raiser == ds) {
            return;
        }
        d.rowChanges.note(datasource::RowChanges::Change::RowDeleted);
    });
}

void datasource::TableSink::OnQueryShareDataSource(const std::shared_ptr<clsDataSource> &newDS,
                                                   std::shared_ptr<clsDataSource> &returnDS, bool &cachedOnly,
                                                   bool &includeChanging)
{
    // A sink on the parent table notes only changes of its rows.
    if (m_parentTable) return;
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        if (newDS == ds || !sameConnection(newDS, *ds) || returnDS) return;
        const auto cn = ds->Connection();
        if (cachedOnly && !cn->TestCachedDataSource(ds)) return;
        if (DSI::CanShareDataWith(*ds, *newDS, includeChanging)) {
            returnDS = ds;
            return;
        }
        // One that can lend nothing leaves the cache once idle long enough.
        if (std::fabs(modOSWinUtil::GetTimer() - ds->LastAccessTimer()) >= float(cn->CacheReleaseTime()))
            clsConnectionLibrary::UncacheDataSource(*cn, ds);
    });
}

void datasource::TableSink::OnQueryEditingDataSource(const std::shared_ptr<clsDataSource> &raiser, com::Variant &oid,
                                                     std::shared_ptr<clsDataSource> &returnDS,
                                                     const std::shared_ptr<clsDataSource> &exclude,
                                                     bool &ignoreParent)
{
    // A sink on the parent table notes only changes of its rows.
    if (m_parentTable) return;
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        if (returnDS || !sameConnection(raiser, *ds)) return;
        if (DSI::IsEditingRow(*ds, oid, exclude.get(), ignoreParent, true)) returnDS = ds;
    });
}

void datasource::TableSink::OnRowChangeNotify(const std::shared_ptr<clsDataSource> &raiser, com::Variant &oid,
                                              bool &end)
{
    // A sink on the parent table notes only changes of its rows.
    if (m_parentTable) return;
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        auto &d = Access::d(*ds);
        if (!sameConnection(raiser, *ds) || raiser == ds || ds->DataClosed()) return;
        // Asked of every data source of the table at each start and end of a
        // row's change: without a record of another, one with no row named or
        // known to stand on another row has nothing to share or bring in step
        // (what the tests below come to for it, without them).
        if (!d.records.externRecord()) {
            if (modGlobal::IsBlankValue(oid)) return;
            if (const auto *known = DSI::KnownCurrentRowOID(*ds); known && !modGlobal::IsSameValue(*known, oid)) return;
        }
        if (!ds->ColExistOID() || raiser->RowAdding()) return;
        if (!end) {
            if (raiser->Events() == d.listeners.events()) return;
            if (!modGlobal::IsBlankValue(oid) && !ds->RowInvalid()
                && modGlobal::IsSameValue(DSI::GetCurrentRowOID(*ds), oid))
                DSI::ShareRecordWith(*ds, *raiser);
            return;
        }
        if (d.records.externRecord() && d.records.externRecord() == raiser->Record()) {
            if (!DSI::LockedRowByConnection(*raiser)) DSI::UnshareRecordEx(*ds, false, oid, false, false);
        } else if (!modGlobal::IsBlankValue(oid) && !ds->RowInvalid()
                   && modGlobal::IsSameValue(DSI::GetCurrentRowOID(*ds), oid)) {
            DSI::SyncRowAfterUnshare(*ds, raiser->Record(), com::Variant::missing());
        }
    });
}

void datasource::TableSink::OnDeleteRowIgnoreContainer(const std::shared_ptr<clsDataSource> &raiser,
                                                       com::Variant &oid, bool &disable)
{
    // A sink on the parent table notes only changes of its rows.
    if (m_parentTable) return;
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        auto &d = Access::d(*ds);
        if (!sameConnection(raiser, *ds)) return;
        if (!disable) {
            if (!ds->DataClosed() && ds->ColExistOID() && !ds->RowInvalid()
                && modGlobal::IsSameValue(oid, DSI::GetCurrentRowOID(*ds)))
                d.links.ignoreContainerRow(oid);
        } else if (modGlobal::IsSameValue(oid, d.links.ignoreContainerRowOID())) {
            d.links.stopIgnoringContainerRow();
        }
    });
}

void datasource::TableSink::OnNotifyEventChangeValue(const std::shared_ptr<clsDataSource> &raiser,
                                                     Kestrel_ChangeEventType type, com::Variant &oid, QString &key,
                                                     com::Variant &value)
{
    // A sink on the parent table notes only changes of its rows.
    if (m_parentTable) return;
    const auto ds = m_ds.lock();
    if (!ds) return;
    kestrel::runSavingFailure([&] {
        if (modOSWinUtil::IsNullOrEmpty(oid) || key.isEmpty() || raiser == ds) return;
        if (!sameConnection(raiser, *ds) || ds->DataClosed() || ds->RowInvalid() || !ds->ColExistOID()) return;
        if (!modGlobal::IsSameValue(oid, ds->RowOID(false))) return;
        if (type == cetMemoVar) {
            DSI::MemoSetItem(*ds, com::Variant(key), value);
        } else if (type == cetLockFunction) {
            if (modOSWinUtil::TextToBoolean(value.isNullish() ? QString() : value.toString()))
                ds->LockFunctionStart(key);
            else ds->LockFunctionEnd(key);
        }
    });
}

// ------------------------------------------------------------------ bringing a row in step

bool DSI::RemoveDeletedRow(DS &ds)
{
    auto &d = *ds.d;
    const auto &rs = d.rows.recordset();
    if (IsRecordInvalid(ds, rs)) return true;
    com::Variant oid;
    const bool hasOID = ColExistInternal(ds, d.binding.table()->OIDColumnName(), rs) != nullptr;
    if (hasOID) oid = rs->Fields()->Item(d.binding.table()->OIDColumnName())->Value();
    bool removed = false;
    {
        datasource::EventSwitchesScope quiet(*d.listeners.events());
        quiet.events(true);
        // On the detached rows only: the database is not touched. What fails
        // here is dropped; an error saved before (by another data source
        // hearing the same event) is kept for the raiser.
        kestrel::SavedErrorScope scope;
        ado::ConnectionPtr connection;
        removed = scope.run([&] {
            connection = rs->ActiveConnection();
            rs->setActiveConnection(com::Variant::nothing());
            rs->Delete(ado::adAffectCurrent);
        });
        scope.run([&] {
            if (connection) rs->setActiveConnection(com::Variant(connection));
            SetResyncCommand(ds, rs);
            modGlobal::SetRecordsetCursorOptions(rs, *ds.Connection(), d.binding.table()->Name(), false);
        });
    }
    if (hasOID && ds.RowDeleted()) {
        ds.SetRowAdded(false, oid);
        ds.SetRowUpdated(false, oid);
    }
    return removed;
}

bool DSI::ResyncUpdatedRow(DS &ds, const com::Variant &)
{
    auto &d = *ds.d;
    const auto record = ds.Record();
    datasource::EventSwitchesScope quiet(*d.listeners.events());
    quiet.events(true);
    bool resynced = false;
    if (!ds.Connection()->CustomConnection()) {
        resynced = record->Supports(ado::adResync) && ResyncRecordKept(ds, record);
        if (!resynced) {
            ds.SetRowUpdated(true);
            d.rowChanges.note(datasource::RowChanges::Change::RowUpdated);
        }
    } else {
        record->Delete(ado::adAffectCurrent);
    }
    return resynced;
}
