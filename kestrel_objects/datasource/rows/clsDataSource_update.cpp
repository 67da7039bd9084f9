// The update engine: carries the row being added or edited to the database.
// The table class and the listeners see it first and may refuse it
// (OnUpdateRow), the linked parent row is written before its child, the row
// is stamped and written, recorded as added or updated, the other data
// sources and workstations hear of it, its lock and row transaction end, and
// the children and containers follow (OnExAfterUpdateRow). A failure undoes
// what the write left and is reported as a cancel (124), a duplicate key
// (129) or an update error (119).

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "datasource/rows/writtenNames_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QScopeGuard>

#include <optional>
#include <utility>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using EvI = clsDataSourceEventsInternal;

namespace {

/// Autoincrement columns of a new row on a connection that does not number
/// them: the highest value of the column plus 1.
void numberAutoincrementColumns(clsDataSource &ds)
{
    const auto table = ds.Table();
    const auto columns = table->Columns();
    const auto cn = ds.Connection();
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto column = columns->Item(i);
        if (!column->Autoincrement()) continue;
        const auto rs = clsConnectionLibrary::ExecuteQueryDirectInternal(
            *cn, QStringLiteral("SELECT MAX(") + column->Name() + QStringLiteral(") FROM ") + table->Name(),
            ds.UseSystemAccess());
        const com::Variant highest = rs->BOF() || rs->EOF_() ? com::Variant() : rs->Fields()->Item(0)->Value();
        rs->Close();
        ds.setColValue(column->Name(), com::Variant(highest.isNullish() ? 1.0 : highest.toDouble() + 1.0));
    }
}

/// The new row leaves its key to the table's counter: no value of its own
/// in the key's field.
bool keyBlank(clsDataSource &ds)
{
    const auto key = ds.Table()->OIDColumn();
    if (!key || key->CustomField() || !key->Autoincrement()) return false;
    const auto record = ds.Record();
    if (!record) return false;
    // The own recordset's key field is remembered: asked for every row written.
    const auto *known = record == datasource::Access::d(ds).rows.recordset() ? datasource::recordsetKey(ds) : nullptr;
    const auto field = known && known->field ? known->field : record->Fields()->find(key->Name());
    if (!field) return false;
    const com::Variant value = field->Value();
    return modGlobal::IsBlankValue(value) || (modOSWinUtil::IsNumericValue(value) && value.toDouble() == 0.0);
}

/// The write's own transaction where none is open: the row, its parent's
/// columns, its elements and what its table's rules write with it reach the
/// database together or not at all, also where the connection keeps its
/// transactions off. Rolled back unless committed.
class OwnWrite {
public:
    explicit OwnWrite(clsConnection &cn) : m_cn(cn), m_open(clsConnectionLibrary::BeginOwnWrite(cn)) {}
    ~OwnWrite()
    {
        if (m_open) kestrel::runSavingAnyFailure([&] { clsConnectionLibrary::EndOwnWrite(m_cn, false); });
    }
    OwnWrite(const OwnWrite &) = delete;
    OwnWrite &operator=(const OwnWrite &) = delete;
    void commit()
    {
        if (!std::exchange(m_open, false)) return;
        m_committing = true;
        clsConnectionLibrary::EndOwnWrite(m_cn, true);
        m_committing = false;
    }
    /// Whether the write's own transaction failed to commit, and so was
    /// rolled back whole: nothing the write did is stored.
    bool failedAtCommit() const { return m_committing; }

private:
    clsConnection &m_cn;
    bool m_open;
    bool m_committing = false;
};

/// A transaction whose writes never stay: what runs inside it acts on the
/// data sources alone.
class DiscardedWrites {
public:
    explicit DiscardedWrites(clsConnection &cn) : m_cn(cn)
    {
        kestrel::SavedErrorScope begin;
        m_open = begin.run([&] { m_cn.BeginTrans(true); }) && m_cn.TransStarted();
    }
    ~DiscardedWrites()
    {
        if (m_open) kestrel::runSavingAnyFailure([&] { m_cn.RollbackTrans(false); });
    }
    DiscardedWrites(const DiscardedWrites &) = delete;
    DiscardedWrites &operator=(const DiscardedWrites &) = delete;

private:
    clsConnection &m_cn;
    bool m_open = false;
};

} // namespace

QString datasource::duplicateKeyCriteria(clsDataSource &ds)
{
    try {
        const auto table = ds.Table();
        const auto index = table->Indexes()->GetFirstUniqueIndex();
        if (!index) return {};
        return table->GetIndexQueryCriteria(index->Name(), false, ds.shared_from_this(), false, omcMatchEqual, false,
                                            com::Variant::missing());
    } catch (const com::ComError &) {
        return {};
    }
}

com::Variant datasource::DataSourceRows::UpdateRow(bool ignoreClassUpdateNotify)
{
    if (d.waiting()) {
        if (com::Variant key; datasource::insertWaitingRow(self(), key)) return key;
        // A failed insert handed to the whole write is met by it or forgotten.
        const auto handed = qScopeGuard([this] { (void)d->editor.takeInsertFailure(); });
        return DSI::UpdateRowInternal(self(), false, true, true, false, ignoreClassUpdateNotify);
    }
    return DSI::UpdateRowInternal(self(), false, true, true, false, ignoreClassUpdateNotify);
}

com::Variant datasource::DataSourceRows::AddRow(const FieldValues &values)
{
    NewRow(values);
    return UpdateRow(false);
}

com::Variant datasource::DataSourceRows::AddRowEx(bool unbindAll, const FieldValues &values)
{
    if (unbindAll) UnbindAll();
    return AddRow(values);
}

com::Variant DSI::UpdateRowInternal(DS &ds, bool ignoreParent, bool notifyContainer, bool notifyChild,
                                    bool parentUpdated, bool ignoreClassNotification)
{
    // Every road of a write (the own, a parent's, the reference engine's):
    // what hears of it inside must not read rows left unread.
    const datasource::RowWorkScope running;
    auto &d = *ds.d;
    if (ds.DataClosed()) return com::Variant();
    auto &ev = *d.listeners.events();
    const auto parent = GetLinkedParent(ds);

    // Re-entry through the events, or a child whose new parent has no OID yet.
    bool skip = ev.RowUpdating() || ev.RowTransitionState();
    if (!skip && parent) {
        const auto parentEvents = parent->Events();
        if ((parentEvents->ChangingColValueEventPending() || parentEvents->DisableCriticalUpdate())
            && IsRecordChanging(*parent, false))
            skip = true;
        else if (parent->RowUpdating() && modGlobal::IsBlankValue(ds.ParentRowOID()))
            skip = true;
    }
    if (skip) return GetCurrentRowOID(ds);

    const auto writer = ds.Connection();
    OwnWrite own(*writer);
    ev.setRowUpdating(true);
    // RowAdding: the data are open (asked above, and nothing ran since).
    const bool adding = IsRecordAdding(ds);
    const bool changingWithParent = adding || ds.RowEditing(false, false);
    const bool changingOwn = adding || ds.RowEditing(true, false);
    // No parent row written first, no other events object of a shared
    // record, and nobody (listener or table class) to hear OnUpdateRow or
    // the signature's field write: nothing but this engine runs before the
    // write, so the row's state found above holds until then. Asked for
    // every row, so that a listener connected meanwhile counts at once.
    const bool untouched = !parent && !d.records.externEvents() && EvI::RowWriteUnheard(ev);
    bool afterUpdateRunning = false;
    // An error of the duplicate resolution's question or deletions reaches
    // the caller as it was raised.
    bool passUnchanged = false;

    const auto fail = [&](const com::ComError &e) {
        auto failure = datasource::takeFailure(e);
        ev.setRowUpdating(false);
        {
            // A new row is taken back by deleting it, through the rules that
            // take back what it moved (an article's stock). A write whose
            // commit failed left nothing stored: the taking back then only
            // brings the data sources back in step, its writes undone, or it
            // would move the stock by a row never stored. A failure before
            // the commit is inside the write's own transaction, which undoes
            // the taking back with the rest.
            std::optional<DiscardedWrites> undone;
            if (own.failedAtCommit()) undone.emplace(*writer);
            Road::RecoverFailedUpdate(ds, failure.Description, adding, afterUpdateRunning);
        }
        d.question.rowDone();
        if (passUnchanged) throw com::ComError(failure.Number, failure.Source, failure.Description);
        const QString source = d.binding.table()->PresentationName(false);
        if (datasource::cancelLikeNumber(failure.Number))
            modGlobal::RaiseLibraryError(source, krxrInternalCancelException, failure.Description, failure.Number);
        if (datasource::duplicateKeyFailure(failure))
            modGlobal::RaiseLibraryError(source, krxrUpdateDuplicateError,
                                         failure.Description + QStringLiteral("\rCHIAVE: [")
                                             + datasource::duplicateKeyCriteria(ds) + QLatin1Char(']'),
                                         failure.Number);
        modGlobal::RaiseLibraryError(source, krxrUpdateDataError, failure.Description, failure.Number);
    };

    try {
        // Untouched, the row's notice reaches nobody.
        if (changingOwn && !ignoreClassNotification && !untouched) RaiseOnUpdateRow(ds);
    } catch (...) {
        fail(kestrel::caughtFailure());
    }

    // The linked parent row is written before its child.
    if (!ignoreParent && changingWithParent && parent) {
        if (!IsRecordChanging(*parent, false) || parent->RowTransitionState(false)) {
            if (LockedRowByThis(*parent)) LockRow(*parent, false);
        } else {
            if (changingOwn && !adding && Road::SharesRowWith(ds, *parent)) {
                try {
                    Road::RefuseSharedRowReadApart(ds, *parent);
                } catch (const com::ComError &e) {
                    fail(e);
                }
            }
            try {
                UpdateRowInternal(*parent, false, notifyContainer, true, false, false);
            } catch (...) {
                ev.setRowUpdating(false);
                throw;
            }
            parentUpdated = true;
        }
    }

    // Inside a delete or a cancel a row missing a required element is not written.
    if (ev.RowDeletingInternal() || ev.RowCanceling()) {
        const auto references = d.binding.table()->References();
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (!reference->MultipleElements() && ds.ReferenceEmpty(reference->Name())) {
                ev.setRowUpdating(false);
                own.commit();
                return GetCurrentRowOID(ds);
            }
        }
    }

    // A child that extends its parent: the parent's part of the one
    // physical row may have been written just now, with its own signature.
    const com::Variant storedByParent = parent ? Road::SignatureStoredByParent(ds, *parent, adding) : com::Variant();

    com::Variant result;
    try {
        const auto cn = ds.Connection();
        // The key the row was written with, read from it once the cursor
        // stored it; it stays fresh while nothing but this engine's books
        // runs. Every step that may run a program, a listener, another row
        // or a lock goes through `othersRun`, the one place it goes stale.
        bool keyFresh = false;
        // The row went in under the key the server's counter gave it now.
        bool numberedNow = false;
        const auto othersRun = [&keyFresh](auto &&step) {
            keyFresh = false;
            step();
        };
        if (changingOwn && ((untouched && adding) || IsRecordChanging(ds, true))) {
            ds.EditRow();
            // The parent's part already numbered the row it shares.
            const bool numbered = adding && storedByParent.isEmpty() && !cn->AutoIncFieldSupported();
            if (numbered) numberAutoincrementColumns(ds);
            if (!storedByParent.isEmpty()) Road::SignApartFrom(ds, storedByParent);
            bool stateKnown = untouched && !numbered;
            // The key the server's counter gives at this insert is one no
            // link row names yet: the elements held for the row need not be
            // looked for among them, nor the row among the links of the
            // container it joins.
            const bool keyLeftToServer = adding && storedByParent.isEmpty() && !cn->IsCustom()
                                         && cn->AutoIncFieldSupported() && keyBlank(ds);
            bool inserted = false;
            // A duplicate key may be resolved, and the write tried again.
            for (;;) {
                try {
                    inserted = stateKnown ? adding : ds.RowAdding();
                    keyFresh = Road::WriteRowInternal(ds, inserted, storedByParent);
                    break;
                } catch (const com::ComError &e) {
                    auto failure = datasource::takeFailure(e);
                    bool retry = false;
                    if (datasource::duplicateKeyFailure(failure)) {
                        passUnchanged = true;
                        retry = ResolveDuplicateKey(ds, failure);
                        passUnchanged = false;
                    }
                    if (!retry) throw com::ComError(failure.Number, failure.Source, failure.Description);
                    stateKnown = false;
                }
            }
            numberedNow = inserted && keyLeftToServer;
            d.editor.resetUpdateSections();
            Road::SettleSharedParents(ds);
            result = GetCurrentRowOID(ds);
            keyFresh = keyFresh && !d.locks.holdsRow();
            if (EvI::HoldsSharedCaches(ev)) {
                othersRun([&] {
                    // The elements a new row held in memory become its link rows.
                    WritePendingElements(ds, numberedNow);
                    ForgetLinkChanges(ds);
                    // Owned elements the edit made and the written row no longer names go.
                    ds.DeleteSelectedOwnerReference();
                });
            } else if (d.references.anyLinkChange()) {
                ForgetLinkChanges(ds);
            }
            // Files the written row no longer names go now; a row not written
            // still names them.
            if (d.pendingFiles.any()) DeletePendingFiles(ds, true);
            // A fresh key was read at the row the cursor stored, which is still the current one.
            if (!keyFresh && !ds.FindRowOID(result, false) && HasFilterCriteria(d.rows.recordset())) {
                d.rows.recordset()->setFilter(com::Variant(int32_t(ado::adFilterNone)));
                ds.FindRowOID(result, false);
            }
            if (d.listeners.globalNotification()) {
                const auto done = adding ? krxeAddComplete : krxeUpdateComplete;
                othersRun([&] { datasource::tellProgram(ds, done, *d.binding.table()); });
            }
        } else {
            Road::SettleSharedRow(ds);
            result = GetCurrentRowOID(ds);
        }

        if (!result.isNullish() && ds.ColExistOID()) {
            com::Variant key = result;
            if (adding) {
                ds.SetRowAdded(true, result);
                if (datasource::rowNoticeHeard(ds, true)) othersRun([&] { datasource::raiseTableRowAdded(ds, key); });
            } else if (changingOwn || changingWithParent) {
                const bool nothingBetween = d.rowChanges.unchangedSinceReadBack();
                ds.SetRowUpdated(true, result);
                d.rowChanges.writeNoted(result, nothingBetween);
                clsTableLibrary::RaiseOnRowUpdated(*d.binding.table(), ds.shared_from_this(), key);
            }
        } else if (adding) {
            datasource::keepRowForBatch(ds);
        }
        // Other workstations learn of the change through the table's data-change signature.
        if (!d.options.ignoreMultiUserAccess() && !d.binding.table()->SystemTable() && !LockedRowByConnection(ds))
            clsConnectionLibrary::SetTableDataChanged(*cn, *d.binding.table());
        if (!ev.RowDeletingInternal() && d.options.multiUserDataLock() == oloLockEditRow && LockedRowByThis(ds))
            othersRun([&] { LockRow(ds, false); });
        // The row's transaction ends with the write's last step.
        const bool endRowTransaction = d.editor.rowTransStarted();
        ev.setRowUpdating(false);

        if (adding) {
            auto &level = *EventLevelNotifyData(ds);
            if (level.intBaseLevel == 0) level.intBaseLevel = 15;
        }
        afterUpdateRunning = true;
        const bool changed = changingOwn || parentUpdated;
        {
            // The container hears whether the row it takes was made by this write.
            const bool outer = d.editor.writtenAsNew(), outerNumbered = d.editor.numberedNow();
            const auto restore = qScopeGuard([&d, outer, outerNumbered] {
                d.editor.setWrittenAsNew(outer);
                d.editor.setNumberedNow(outerNumbered);
            });
            d.editor.setWrittenAsNew(adding);
            d.editor.setNumberedNow(numberedNow);
            RaiseOnExAfterUpdateRow(ds, changed, changed && notifyContainer && !ev.RowDeletingInternal(), notifyChild,
                                    keyFresh);
        }
        afterUpdateRunning = false;
        if (changed) {
            // The rows an integrity check collected follow the row written
            // (those the end of its change wrote already have nothing
            // pending), before the listeners hear that the edit ended.
            UpdateManagedIntegrityObjects(ds, false, false);
            // The name of the origin is made only for a listener.
            if (d.records.externEvents() || !ev.OnStateChange.empty()) {
                QString origin = ds.ObjectName();
                RaiseOnStateChange(ds, true, origin);
            }
        }
        // A table lock taken until the next write is let go last.
        if (d.locks.tableUntilWrite()) ReleaseTableLockIfHeld(ds);
        // A row its write read back holds what is stored if nothing ran on
        // the connections since, up to the end of the write's transaction.
        const bool readBack = DSI::ReadBackHolds(ds, com::Variant::missing());
        if (endRowTransaction && d.editor.rowTransStarted()) ds.RowTransEnd(false);
        own.commit();
        datasource::letGoNumbersOfRow(ds);
        if (readBack) d.rowChanges.readBackCommitted(ConnectionGeneration(ds));
        else d.rowChanges.forgetReadBack();
    } catch (...) {
        fail(kestrel::caughtFailure());
    }
    return result;
}
