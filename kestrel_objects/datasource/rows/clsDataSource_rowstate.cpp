// The editing state of the current row and the records of the rows added
// and updated here since the data were read. The operation flags live on the
// events object, so data sources that share one see the same state.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using DSL = clsDataSourceLibrary;
using datasource::Access;

using datasource::atRow;
using datasource::recordOpen;

bool datasource::recordOpen(const ado::RecordsetPtr &rs) { return rs && (rs->State() & ado::adStateOpen); }

bool datasource::atRow(const ado::RecordsetPtr &rs) { return recordOpen(rs) && !rs->BOF() && !rs->EOF_(); }

namespace {

// Outside the function: every question about the row asks for the record,
// and a local static is guarded at each call.
const ado::RecordsetPtr kNoRecord;

} // namespace

const ado::RecordsetPtr &datasource::currentRecord(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    if (d.records.externRecord() && !d.records.unsharing() && recordOpen(d.records.externRecord())) {
        if (d.records.temporary() && recordOpen(d.records.temporary())
            && datasource::editMode(*d.records.temporary()) == ado::adEditAdd)
            return d.records.temporary();
        return d.records.externRecord();
    }
    if (d.records.temporary() && recordOpen(d.records.temporary())) return d.records.temporary();
    return d.open() ? d.rows.recordset() : kNoRecord;
}

// ------------------------------------------------------------------ what the record is doing

namespace {

/// IsRecordAdding with the record in view given.
bool recordAdding(const clsDataSource &ds, const ado::RecordsetPtr &record)
{
    const auto &d = Access::d(ds);
    if (d.editor.creating() || d.listeners.events()->RowCreating()) return true;
    if (record && record->AtStoredRow()) return false;  // no edit at all
    // At a row the edit mode is the record's own; away from one it is none.
    return recordOpen(record) && datasource::rowEditMode(*record) == ado::adEditAdd;
}

/// IsRecordInvalid; `current` is the record in view when the caller holds it.
bool recordInvalid(const clsDataSource &ds, const ado::RecordsetPtr &rs, const ado::RecordsetPtr *current)
{
    // A stored row in view is counted and not deleted, added or not: what
    // the tests below come to for it, without them.
    if (rs && rs->AtStoredRowInView()) return false;
    if (!recordOpen(rs) || rs->BOF() || rs->EOF_()) return true;
    if (current ? recordAdding(ds, *current) : DSI::IsRecordAdding(ds)) return false;
    return rs->RecordCount() == 0 || datasource::recordDeleted(*rs);
}

} // namespace

bool DSI::IsRecordInvalid(const DS &ds, const ado::RecordsetPtr &rs) { return recordInvalid(ds, rs, nullptr); }

bool DSI::IsCurrentRecordInvalid(const DS &ds, const ado::RecordsetPtr &current)
{
    return recordInvalid(ds, current, &current);
}

bool datasource::DataSourceRows::RowInvalid() const
{
    if (DataClosed()) {
        // Closed data are asked whether they hold a row (a probe, or the
        // reading itself): its first row is the one to come.
        const auto cn = d->binding.connection().lock();
        if (!cn || cn->State() == krcsClosed) return true;
        const bool empty = const_cast<clsDataSource *>(&self())->DataEmpty();
        if (empty || DataClosed()) return empty;
    }
    return DSI::IsCurrentRecordInvalid(self(), datasource::currentRecord(self()));
}

bool DSI::IsRecordAdding(const DS &ds) { return recordAdding(ds, datasource::currentRecord(ds)); }

bool DSI::IsRecordEditing(const DS &ds, bool ignoreParent)
{
    if (!ds.d->open()) return false;
    return IsRecordEditingAt(ds, datasource::currentRecord(ds), ignoreParent);
}

bool DSI::IsRecordEditingAt(const DS &ds, const ado::RecordsetPtr &record, bool ignoreParent)
{
    if (record && record->AtStoredRow() && (ignoreParent || !ds.d->links.parent())) return false;
    if (!atRow(record)) return false;
    const int mode = datasource::rowEditMode(*record);
    if (mode == ado::adEditInProgress) return true;
    // A child row counts as edited while its parent row is added or edited.
    if (mode != ado::adEditNone || ignoreParent || !ds.d->links.parent()) return false;
    return ds.d->links.parent()->RowAdding() || IsRecordEditing(*ds.d->links.parent().lock(), false);
}

bool DSI::IsRecordChanging(const DS &ds, bool ignoreParent)
{
    // IsRecordAdding or IsRecordEditing, with the record and its edit mode
    // read once: every read of a value asks this.
    if (ds.d->editor.creating() || ds.d->listeners.events()->RowCreating()) return true;
    const auto &record = datasource::currentRecord(ds);
    // A stored row has no edit; only a parent's could count then.
    if (record && record->AtStoredRow() && (ignoreParent || !ds.d->links.parent())) return false;
    if (!atRow(record)) return false;
    const int mode = datasource::rowEditMode(*record);
    if (mode == ado::adEditAdd) return true;
    if (!ds.d->open()) return false;
    if (mode == ado::adEditInProgress) return true;
    if (mode != ado::adEditNone || ignoreParent || !ds.d->links.parent()) return false;
    return ds.d->links.parent()->RowAdding() || IsRecordEditing(*ds.d->links.parent().lock(), false);
}

bool datasource::DataSourceRows::RowAdding() const { return !DataClosed() && DSI::IsRecordAdding(self()); }

bool datasource::DataSourceRows::RowEditing(bool ignoreParent, bool seeAllAccess) const
{
    if (seeAllAccess && DataClosed()) const_cast<clsDataSource *>(&self())->OpenData();
    const bool editing = DSI::IsRecordEditing(self(), ignoreParent);
    // Without locks to look at, the tests below come to `editing`: every
    // move asks this.
    if (!seeAllAccess && d->options.multiUserDataLock() != oloLockEditRow) return editing;
    if (DataClosed() || editing || RowInvalid() || !ColExistOID()) return editing;
    if (seeAllAccess) return DSI::LockedRowByThis(self()) || DSI::LockedRowByConnection(self());
    // A row locked for its edit counts as edited before any value changed.
    if (d->options.multiUserDataLock() == oloLockEditRow) {
        const auto record = datasource::currentRecord(self());
        return modGlobal::IsSameValue(clsDataSourceEventsInternal::LockedRowOID(*d->listeners.events()), DSI::GetCurrentRowOID(self())) && record
               && datasource::rowEditMode(*record) != ado::adEditAdd;
    }
    return false;
}

bool datasource::storedRowUnchanged(const clsDataSource &ds, bool ignoreParent)
{
    // What RowAdding and RowEditing come to at a stored row, which has no
    // edit of its own: neither, unless a new row is being made, the parent's
    // change counts, or a lock marks the row as edited.
    const auto &d = Access::d(ds);
    const auto &record = currentRecord(ds);
    if (!record || !record->AtStoredRow()) return false;
    if (d.editor.creating() || d.listeners.events()->RowCreating()) return false;
    return d.options.multiUserDataLock() != oloLockEditRow && (ignoreParent || !d.links.parent());
}

bool datasource::DataSourceRows::RowChanging(bool ignoreParent, bool seeAllAccess) const
{
    // Every move asks this of the row it leaves.
    if (!seeAllAccess && storedRowUnchanged(self(), ignoreParent)) return false;
    return !DataClosed() && (RowAdding() || RowEditing(ignoreParent, seeAllAccess));
}

bool datasource::DataSourceRows::RowChangingDataStarted(bool ignoreParent) const
{
    return DSI::IsRecordChanging(self(), ignoreParent);
}

bool datasource::DataSourceRows::RowDataChanged(bool ignoreParent) const
{
    if (d->open()) {
        const auto &record = datasource::currentRecord(self());
        if (atRow(record) && !record->AtStoredRow() && datasource::rowEditMode(*record) != ado::adEditNone) {
            // The signature is the library's own, written as the edit begins.
            const QString signature = d->binding.table()->SignatureColumnName(false);
            const auto fields = record->Fields();
            for (int i = 0; i < fields->Count(); ++i) {
                const auto &field = fields->Item(i);
                if ((field->Status() & ado::adFieldPendingChange)
                    && field->Name().compare(signature, Qt::CaseInsensitive) != 0)
                    return true;
            }
        }
    }
    return !ignoreParent && d->links.parent() && d->links.parent()->RowDataChanged(false);
}

bool datasource::DataSourceRows::RowCreating() const { return d->listeners.events()->RowCreating(); }
bool datasource::DataSourceRows::RowCreateing() const { return RowCreating(); }
bool datasource::DataSourceRows::RowCopying() const { return d->editor.copying(); }
bool datasource::DataSourceRows::RowValidating() const { return d->editor.validating(); }
bool datasource::DataSourceRows::RowCanceling() const { return d->listeners.events()->RowCanceling(); }
bool datasource::DataSourceRows::RowUpdating() const { return d->listeners.events()->RowUpdating(); }
bool datasource::DataSourceRows::RowDeleting() const { return d->listeners.events()->RowDeleting(); }
bool datasource::DataSourceRows::RowDeletingInternal() const { return d->listeners.events()->RowDeletingInternal(); }
bool datasource::DataSourceRows::ColExceptionCanceling() const { return d->listeners.events()->ColExceptionCanceling(); }
void DSL::SetRowCopying(DS &ds, bool value) { ds.d->editor.setCopying(value); }
bool clsDataSource::MultipleOperation() const { return d->editor.multipleOperation(); }
void DSL::SetMultipleOperation(DS &ds, bool value) { ds.d->editor.setMultipleOperation(value); }
void Road::setRowValidating(DS &ds, bool value) { ds.d->editor.setValidating(value); }

bool datasource::DataSourceRows::RowProcessing(bool ignoreParent) const
{
    if (d->listeners.events()->RowProcessing()) return true;
    return !ignoreParent && d->links.parent() && d->links.parent()->RowProcessing(false);
}

bool datasource::DataSourceRows::RowDeleted() const
{
    if (DataClosed()) return false;
    const auto record = datasource::currentRecord(self());
    // A stored row in view is counted and not deleted (see IsRecordInvalid).
    if (record && record->AtStoredRow() && !record->BOF() && !record->EOF_()) return false;
    if (!record || record->EOF_() || RowAdding()) return false;
    if (record->RecordCount() == 0) return true;
    if (record->BOF()) return false;
    return datasource::recordDeleted(*record);
}

QString datasource::DataSourceRows::UseIndexForCustomConnection() const
{
    if (!d->options.useIndexForCustomConnection().isEmpty()) return d->options.useIndexForCustomConnection();
    const auto index = d->binding.table()->Indexes()->GetFirstUniqueIndex();
    return index ? index->Name() : QString();
}

// ------------------------------------------------------------------ rows added and updated here

namespace {

bool recorded(const clsDataSource &ds, const std::shared_ptr<datasource::OIDList> &list, const com::Variant &oid)
{
    if (!list) return false;
    try {
        const com::Variant key = oid.isMissing() ? DSI::GetCurrentRowOID(ds) : oid;
        if (modGlobal::IsBlankValue(key)) return false;
        return list->contains(datasource::OIDList::keyOf(key));
    } catch (const com::ComError &) {
        return false;
    }
}

void markRow(clsDataSource &ds, bool added, bool set, com::Variant &oid)
{
    auto &changes = datasource::Access::d(ds).rowChanges;
    changes.makeList(added);
    if (oid.isMissing()) oid = DSI::GetCurrentRowOID(ds);
    // A row without an OID has no key: nothing is recorded.
    if (oid.isNullish()) throw com::ComError(com::vbErrInvalidNull, ds.ObjectName(), QStringLiteral("Invalid use of Null"));
    changes.mark(added, set, oid);
}

} // namespace

bool datasource::DataSourceRows::RowAddedByOID(const com::Variant &oid) const { return recorded(self(), d->rowChanges.added(), oid); }
bool datasource::DataSourceRows::RowUpdatedByOID(const com::Variant &oid) const { return recorded(self(), d->rowChanges.updated(), oid); }

bool datasource::DataSourceRows::RowAdded() const
{
    if (!d->rowChanges.added() || DataClosed() || RowInvalid() || RowAdding()) return false;
    return RowAddedByOID();
}

bool datasource::DataSourceRows::RowUpdated(bool ignoreParent) const
{
    // A row that is being edited again is not reported as updated.
    if (DataClosed() || RowInvalid() || DSI::IsRecordEditing(self(), false)) return false;
    if (RowUpdatedByOID()) return true;
    if (ignoreParent || !d->links.parent()) return false;
    return d->links.parent()->RowAdded() || d->links.parent()->RowUpdated(false);
}

bool datasource::DataSourceRows::RowChanged(bool ignoreParent, bool multiUserCheck) const
{
    if (RowAdded() || RowUpdated(ignoreParent)) return true;
    if (!multiUserCheck) return false;
    auto &self = const_cast<clsDataSource &>(this->self());
    if (self.RowSignatureChanged()) return true;
    if (ignoreParent || !d->binding.table()->HaveParent()) return false;
    for (auto parent = DSI::GetLinkedParent(self); parent; parent = DSI::GetLinkedParent(*parent)) {
        if (parent->RowSignatureChanged()) return true;
    }
    return false;
}

void datasource::DataSourceRows::SetRowAdded(bool set, com::Variant oid) { markRow(self(), true, set, oid); }
void datasource::DataSourceRows::SetRowUpdated(bool set, com::Variant oid) { markRow(self(), false, set, oid); }

std::shared_ptr<datasource::OIDList> DSI::AddedRowOIDs(const DS &ds) { return ds.d->rowChanges.added(); }
std::shared_ptr<datasource::OIDList> DSI::UpdatedRowOIDs(const DS &ds) { return ds.d->rowChanges.updated(); }

void datasource::keepRowForBatch(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    const auto &rows = d.rows.recordset();
    if (!d.open() || currentRecord(ds) != rows || !rows->AtRow() || !writeWaitsInBatch(*rows)
        || !(rows->Status() & ado::adRecNew))
        return;
    d.rowChanges.awaitBatch(rows->Bookmark());
}

void datasource::recordRowsSent(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    auto kept = d.rowChanges.takeAwaitingBatch();
    if (!d.open()) return;
    // Looked at through a clone: the program's cursor stays where it is.
    const auto rows = d.rows.recordset()->Clone(ado::adLockUnspecified);
    const QString oidName = d.binding.table()->OIDColumnName();
    std::vector<com::Variant> sent;
    for (const auto &bookmark : kept) {
        try {
            rows->setBookmark(bookmark);
            if (rows->Status() & ado::adRecNew) {
                d.rowChanges.awaitBatch(bookmark);  // not sent yet, or refused
                continue;
            }
            const com::Variant oid = rows->Fields()->Item(oidName)->Value();
            if (!modGlobal::IsBlankValue(oid)) sent.push_back(oid);
        } catch (const com::ComError &) {
            // Gone with a cancelled batch or a deletion: never stored.
        }
    }
    rows->Close();
    for (com::Variant &oid : sent) {
        ds.SetRowAdded(true, oid);
        raiseTableRowAdded(ds, oid);
    }
}

void DSI::ResetChangedRows(DS &ds)
{
    ds.d->rowChanges.clear();
}

void DSI::ForgetChangedRow(DS &ds, const com::Variant &oid)
{
    ds.d->rowChanges.forget(datasource::OIDList::keyOf(oid));
}
