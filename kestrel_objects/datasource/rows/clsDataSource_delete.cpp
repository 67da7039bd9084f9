// The deletion engine: the only way rows leave the database through the
// library. A row is checked (referring rows, child rows, owned rows), its
// child rows go first, rows of temporary tables that point at it go with it,
// its owned elements and the links of its multiple references are emptied,
// its embedded files are removed, the row itself is deleted (through the
// recordset, or by statement), and a parent row left without child rows goes
// last. All of it runs in one transaction of the connection: a failure
// anywhere rolls the whole cascade back, and the files wait for its success.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "connection/itfProgress.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/rows/dataSourceDelete_p.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "datasource/datasource_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/lib/sqlDialect.h"
#include "util/SavedErrorScope.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <vector>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using EvI = clsDataSourceEventsInternal;
using DSPtr = std::shared_ptr<clsDataSource>;
using datasource::Access;
using datasource::DeleteOptions;
using datasource::FileRemovalScope;
using datasource::italian;
using datasource::tellProgram;

// ------------------------------------------------------------------ files removed after success

namespace {

/// The file removals of the deletions running on this thread.
struct FileRemovals {
    int depth = 0;
    std::vector<std::function<void()>> pending;
};

FileRemovals &fileRemovals()
{
    thread_local FileRemovals removals;
    return removals;
}

} // namespace

datasource::FileRemovalScope::FileRemovalScope() : m_mark(fileRemovals().pending.size()) { ++fileRemovals().depth; }

datasource::FileRemovalScope::~FileRemovalScope()
{
    auto &removals = fileRemovals();
    if (!m_succeeded) removals.pending.resize(m_mark);
    if (--removals.depth > 0) return;
    auto due = std::move(removals.pending);
    removals.pending.clear();
    // A file that cannot go now stays behind; the rows are gone already.
    for (const auto &removal : due) {
        try {
            removal();
        } catch (const com::ComError &) {
        }
    }
}

bool datasource::deferFileRemoval(std::function<void()> removal)
{
    auto &removals = fileRemovals();
    if (removals.depth == 0) return false;
    removals.pending.push_back(std::move(removal));
    return true;
}

// ------------------------------------------------------------------ helpers

namespace {

/// "La modifica dei dati non è ammessa" for read-only or cloned data.
[[noreturn]] void refuseReadOnly(clsDataSource &ds)
{
    modGlobal::RaiseLibraryError(ds.Table()->ObjectName(), krxrInhibitedOperation,
                                 datasource::inhibitedChangeDetail(ds, ds.ReadOnly()));
}

/// The rows of other tables that point at the row: those of temporary
/// tables go with it; with `deleteContainer` the others let go of it, or go
/// too when their single reference needs an element.
void settleContainers(clsDataSource &ds, const DeleteOptions &o, const com::Variant &oid)
{
    const auto table = ds.Table();
    for (int m = 1; m <= table->ContainerCount(); ++m) {
        const auto reference = table->ContainerReferenced(com::Variant(int32_t(m)));
        // The links of child rows and of cross-reference rows are the
        // library's own: the child rows and the link rows are settled apart.
        if (!reference || reference->SystemReference()) continue;
        const auto containerTable = reference->ContainerTable();
        const bool temporary = containerTable->TemporaryData();
        if (!temporary && (!o.deleteContainer || containerTable->CrossReferenceTable())) continue;
        const auto rows = datasource::containerRowsOf(ds, reference, m, {}, 0, false);
        if (!rows || rows->DataEmpty()) continue;
        if (temporary || (!reference->MultipleElements() && reference->MinRequired() != 0)) {
            rows->DeleteSelectedRows(o.deleteChild, o.progress, false, o.deleteContainer, o.disableEvents, false,
                                     false);
            continue;
        }
        // Every referring row lets go, not only the first one.
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            rows->SetReference(reference->Name(), oid, true, true, true, false, false);
    }
}

/// Nobody hears of a data source of child rows being made on the row: the
/// child table has no class to tell of its selection, and binding to the
/// row (for a table that keeps indirect change notices) reaches no handler.
/// Such a data source without rows may be left out.
bool childRowsUnheard(clsDataSource &ds, const clsTable &child)
{
    if (clsTableLibrary::HasDataNotificationObject(child)) return false;
    if (!child.MantainIndirectChangesNotification()) return true;
    if (Access::d(ds).records.externEvents()) return false;
    const auto events = ds.Events();
    return events->DisableEvents() || events->OnBindChild.count() == 0;
}

/// The child rows go first, each leaving its parent alone; False when one
/// could not go.
bool deleteChildRows(clsDataSource &ds, const DeleteOptions &o)
{
    const auto table = ds.Table();
    for (int i = 1; i <= table->ChildCount(); ++i) {
        const auto child = table->Child(com::Variant(int32_t(i)));
        if (!child || child->CrossReferenceTable()) continue;
        if (childRowsUnheard(ds, *child) && !datasource::mayHaveChildRows(ds, child)) continue;
        std::shared_ptr<clsDataSource> rows;
        {
            const datasource::ComposedQueryKey key(DSI::GetCurrentRowOID(ds));
            rows = DSI::GetChildInternal(ds, com::Variant(int32_t(i)), vybDefault, oqoSimple, vybDefault, {}, {},
                                         false, {}, 0, false);
            // Opened here, the rows are read once for the test and the walk.
            if (rows->DataEmptyEx(true)) continue;
        }
        if (!rows->DeleteSelectedRows(o.deleteChild, nullptr, false, o.deleteContainer, o.disableEvents,
                                      o.skipIfReferenced, true))
            return false;
    }
    return true;
}

/// The multiple references (with real link rows, or owning their elements)
/// are emptied first, then the single references that own their element.
void emptyReferences(clsDataSource &ds, const DeleteOptions &o)
{
    const auto references = ds.Table()->References();
    for (const bool multiple : {true, false}) {
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (reference->SystemReference() || reference->MultipleElements() != multiple) continue;
            const bool empties = multiple
                ? (!reference->CrossReferenceTableIsVirtual() || reference->ReferencedOwner())
                : reference->ReferencedOwner();
            if (empties) DSI::ClearReference(ds, reference->Name(), o.skipIfReferenced, o.deleteContainer);
        }
    }
}

/// The delete by statement; the rows read forget the row without a second one.
void deleteBySql(clsDataSource &ds, const com::Variant &oid)
{
    auto &d = Access::d(ds);
    const auto cn = ds.Connection();
    const QString sql = QStringLiteral("DELETE FROM ") + d.binding.table()->GetSchemaQualifiedName(ds.UserSchema())
                        + QStringLiteral(" WHERE ") + ds.RowOIDQueryString(false, oid);
    clsConnectionLibrary::ExecuteQueryDirectInternal(*cn, sql, d.options.useSystemAccess());
    if (!ds.DataClosed() && !ds.RowInvalid() && modGlobal::IsSameOID(DSI::GetCurrentRowOID(ds), oid)
        && !ds.RowDeleted())
        DSI::RemoveDeletedRow(ds);
}

/// The recordset shows the row deleted although its delete failed: the row
/// is read again by itself and, when the database still has it, deleted
/// through that reading, and the record is read again (a failure there is
/// kept for the next move, which refuses until the data are read again).
/// Without the row the failure stands.
void deleteReread(clsDataSource &ds, const com::Variant &oid, const modGlobal::ErrorInfo &failure)
{
    auto &d = Access::d(ds);
    const auto cn = ds.Connection();
    const auto type = cn->ProviderType();
    const auto column = d.binding.table()->OIDColumn();
    const QString sql = QStringLiteral("SELECT ") + column->DefinitionForQuery(false, {}, false, type)
                        + modGlobal::GetAliasKeyword(type) + column->Name()
                        + QStringLiteral(" FROM ") + d.binding.table()->NameForQuery({}, type, ds.UserSchema())
                        + QStringLiteral(" WHERE ") + ds.RowOIDQueryString(false, oid);
    const auto raiseSaved = [&] { throw com::ComError(failure.Number, failure.Source, failure.Description); };
    const auto again = clsConnectionLibrary::GetRecordsetInternal(*cn, sql, ds.Database(), d.binding.table()->Name(), nullptr,
                                                                  vybFalse, d.options.useSystemAccess(), false);
    if (!again || again->EOF_()) raiseSaved();
    try {
        again->Delete(ado::adAffectCurrent);
    } catch (const com::ComError &) {
        raiseSaved();
    }
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&ds, QStringLiteral("DELETE ROW ") + d.binding.table()->ObjectName());
    try {
        DSI::ResyncRecord(ds, nullptr);
    } catch (const com::ComError &e) {
        d.refresh.requeryFailed(datasource::takeFailure(e).Description);
    }
}

/// The physical delete of the current row: through the recordset, or by
/// statement where the recordset cannot or the provider refused.
void deletePhysically(clsDataSource &ds, const com::Variant &oid)
{
    auto &d = Access::d(ds);
    const auto record = ds.Record();
    const bool useSql =
        d.options.useDirectSqlForUpdate() || !record->Supports(ado::adDelete)
        || (kestrel::sqlDialect(ds.Connection()->ProviderType()).filteredRecordDeletesBySql
            && DSI::HasFilterCriteria(record));
    if (useSql) {
        deleteBySql(ds, oid);
        return;
    }
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&ds, QStringLiteral("DELETE ROW ") + d.binding.table()->ObjectName());
    try {
        datasource::eventFrame([&] { record->Delete(ado::adAffectCurrent); });
    } catch (const com::ComError &e) {
        const auto failure = datasource::takeFailure(e);
        if (failure.Number == ado::AdoErrors::kGeneric || failure.Number == ado::AdoErrors::kRowGone) {
            deleteBySql(ds, oid);
            return;
        }
        if (ds.RowDeleted()) {
            deleteReread(ds, oid, failure);
            return;
        }
        throw com::ComError(failure.Number, failure.Source, failure.Description);
    }
}

} // namespace

// ------------------------------------------------------------------ the engine

bool datasource::deleteRowInternal(clsDataSource &ds, const DeleteOptions &o, bool onDeleteRowRaised)
{
    auto &d = Access::d(ds);
    auto &ev = *d.listeners.events();
    const auto table = d.binding.table();
    if (ds.ReadOnly() || ds.UseClonedData()) refuseReadOnly(ds);
    if (ds.RowDeletingInternal()) return false;

    const auto self = ds.shared_from_this();
    const auto cn = ds.Connection();
    FileRemovalScope files;
    kestrel::DefaultProgressLoan progressLoan;
    com::Variant oid;
    bool transStarted = false, ignoring = false;
    datasource::EventSwitchesScope switches(ev);
    ev.setRowDeleting(true);
    try {
        // The referential checks already remove the links of multiple
        // references to the row: they run inside the delete's transaction,
        // so that a row kept, or a delete that fails, keeps its links.
        if (!d.editor.multipleOperation() && !cn->TransStarted()) {
            clsConnectionLibrary::BeginAllOrNothing(*cn);
            transStarted = cn->TransStarted();
        }
        if (o.skipIfReferenced) {
            tellProgram(ds, krxeDeleteTableRowValidation, table->Description());
            if (!validateDeleteIntegrity(ds, !o.deleteContainer, !o.deleteChild, o.validateIntegrity, true, nullptr,
                                         true)) {
                tellProgram(ds, krxeDeleteTableRow,
                            (italian(ds) ? QStringLiteral("L'elemento [%1] di %2 non viene eliminato perchè risulta "
                                                          "referenziato")
                                         : QStringLiteral("The element [%1] of %2 doesn't come eliminated because it "
                                                          "result referenced"))
                                .arg(DSI::GetCurrentRowOID(ds).toString(), table->PresentationName(false)));
                ev.setRowDeleting(false);
                if (transStarted) cn->RollbackTrans(false);
                files.succeeded();
                return false;
            }
        }
        if (ds.RowDeleted()) {
            ev.setRowDeleting(false);
            if (transStarted) cn->CommitTrans(false);
            files.succeeded();
            return true;
        }
        if (o.progress) progressLoan.lend(*cn, o.progress);
        oid = DSI::GetCurrentRowOID(ds);

        if (!o.disableEvents && !onDeleteRowRaised) {
            const auto container = ds.ContainerDataSource();
            DSI::RaiseOnDeleteRow(ds);
            const auto rebound = ds.ContainerDataSource();
            const auto reference = ds.ContainerReference();
            if (rebound && rebound != container && reference && !ds.ContainerForSelection()
                && reference->ReferencedOwner() && !o.skipIfReferenced) {
                ev.setRowDeleting(false);
                progressLoan.giveBack();
                const bool removed = removeRowFromContainer(ds, o.deleteContainer, true);
                if (removed) {
                    if (transStarted) cn->CommitTrans(false);
                    files.succeeded();
                    return true;
                }
                ev.setRowDeleting(true);
            }
        }
        const bool noTemporary = !d.records.temporary();
        if (noTemporary && !oid.isEmpty()) datasource::raiseTableRowChangeNotify(ds, oid, false);

        if (o.validateIntegrity && !o.skipIfReferenced) {
            tellProgram(ds, krxeDeleteTableRowValidation, table->Description());
            validateDeleteIntegrity(ds, !o.deleteContainer, !o.deleteChild, o.validateIntegrity, false, nullptr, true);
        }
        if (d.options.multiUserDataLock() == oloLockEditRow) {
            const auto container = ds.ContainerDataSource();
            const auto reference = ds.ContainerReference();
            if (!(container && reference && reference->ReferencedOwner() && DSI::LockedRowByConnection(*container)))
                DSI::LockRowIfNeeded(ds);
        }
        if (DSI::IsRecordChanging(ds, false)) {
            ev.setRowDeletingInternal(false);
            ds.UpdateRow(false);
            ev.setRowDeletingInternal(true);
        }
        tellProgram(ds, krxeDeleteTableRow, table->Description());

        DSPtr parent;
        if (!o.leaveParent && testParentRowOrphaned(ds, o.validateIntegrity, self))
            parent = DSI::GetParentEx(ds, true, vybDefault, oqoSimple, {}, false, false);
        if (o.disableEvents) switches.events(true);
        com::Variant key = oid;
        bool off = false;
        clsTableLibrary::RaiseOnDeleteRowIgnoreContainer(*table, self, key, off);
        ignoring = true;

        settleContainers(ds, o, oid);
        const bool childrenGone = !o.deleteChild || deleteChildRows(ds, o);
        bool deleted = false;
        if (childrenGone) {
            emptyReferences(ds, o);
            if (ds.RowAdding()) {
                ev.setRowDeletingInternal(false);
                ds.CancelRow();
            } else {
                if (!ds.DataClosed() && ds.Record() && datasource::editMode(*ds.Record()) != ado::adEditNone)
                    Road::CancelPendingBatch(ds);
                if (!ds.RowInvalid()) {
                    if (cn->IsCustom()) {
                        const auto clone = ds.Clone(false);
                        const auto rs = clone->Recordset();
                        rs->setFilter(com::Variant(ds.GetUniqueIndexesQueryCriteriaEx(false, false, false,
                                                                                      omcMatchEqual, false, true)));
                        const auto index = table->Indexes()->GetFirstUniqueIndex();
                        cn->CustomDelRecordset(rs, index ? index->GetFields() : table->OIDColumnName(),
                                               table->Name());
                    } else if (table->Columns()->HaveEmbeddedFileCols()) {
                        ds.DeleteAllColEmbeddedFilePath();
                    }
                    if (!ds.RowInvalid()) deletePhysically(ds, oid);
                    DSI::setRecordFixed(ds, false);
                }
                DSI::ForgetChangedRow(ds, oid);
                if (!oid.isNullish()) {
                    ds.SetRowAdded(false, oid);
                    ds.SetRowUpdated(false, oid);
                }
                if (d.records.temporary()) DSI::CloseTemporaryRecord(ds, true);
                if (d.records.externRecord()) DSI::UnshareRecord(ds);
                key = oid;
                clsTableLibrary::RaiseOnRowDeleted(*table, self, key);
                deleted = true;
            }
            ds.DeleteSelectedOwnerReference();
            if (!d.options.ignoreMultiUserAccess() && !table->SystemTable())
                clsConnectionLibrary::SetTableDataChanged(*cn, *table);
            if (parent && !parent->DataEmpty() && !parent->RowInvalid())
                parent->DeleteRow(com::Variant::missing(), o.deleteChild, o.progress, false, o.deleteContainer,
                                  o.disableEvents, true, false);
        }
        if (noTemporary && !oid.isEmpty()) datasource::raiseTableRowChangeNotify(ds, oid, true);
        switches.restore();
        ev.setRowDeleting(false);
        if (d.options.multiUserDataLock() != oloLockManual && DSI::LockedRowByThis(ds, oid))
            DSI::LockRow(ds, false, oid);
        if (transStarted) cn->CommitTrans(false);
        transStarted = false;
        if (!d.editor.multipleOperation()) tellProgram(ds, krxeDeleteComplete, table->Description());
        if (childrenGone) {
            key = oid;
            bool on = true;
            clsTableLibrary::RaiseOnDeleteRowIgnoreContainer(*table, self, key, on);
            QString origin = table->ObjectName();
            DSI::RaiseOnStateChange(ds, true, origin);
            clsConnectionLibrary::AddTransUpdate(*cn);
        }
        ignoring = false;
        progressLoan.giveBack();
        if (deleted) {
            key = oid;
            DSI::RaiseOnExAfterDeleteRow(ds, key, false, false);
            d.rowChanges.note(datasource::RowChanges::Change::RowDeleted);
        }
        DSI::ReleaseTableLockIfHeld(ds);
        files.succeeded();
        return childrenGone;
    } catch (...) {
        auto failure = datasource::takeFailure(kestrel::caughtFailure());
        kestrel::SavedErrorScope cleanup;
        if (ignoring && d.links.ignoreContainerRowOID().isNullish() == false
            && modGlobal::IsSameValue(d.links.ignoreContainerRowOID(), oid))
            d.links.stopIgnoringContainerRow();
        progressLoan.giveBack();
        switches.restore();
        ev.setRowDeleting(false);
        if (!ds.DataClosed() && !ds.RowInvalid() && DSI::IsRecordChanging(ds, false)) {
            kestrel::SavedErrorScope cancel;
            if (!cancel.run([&] { ds.CancelRow(); }) && cancel.error())
                failure.Description += QStringLiteral("\r\r")
                                       + (italian(ds) ? QStringLiteral("TENTATIVO DI RIPRISTINO DATI:")
                                                      : QStringLiteral("TRY TO RESTORE DATA:"))
                                       + QLatin1Char('\r') + cancel.error()->description();
        }
        d.refresh.requeryFailureHandled();
        // The rows read may show what the rollback put back: they are read again.
        ds.setSelParamChanged(true);
        if (d.options.multiUserDataLock() != oloLockManual)
            cleanup.run([&] {
                if (DSI::LockedRowByThis(ds, oid)) DSI::LockRow(ds, false, oid);
            });
        if (transStarted) cleanup.run([&] { cn->RollbackTrans(false); });
        modGlobal::RaiseLibraryError(table->PresentationName(false), krxrDeleteDataError, failure.Description,
                                     failure.Number);
        throw;
    }
}

bool datasource::removeRowFromContainer(clsDataSource &ds, bool forceDelete, bool onDeleteRowRaised)
{
    if (ds.RowAdding()) return false;
    const auto container = ds.ContainerDataSource();
    const auto reference = ds.ContainerReference();
    if (!container || !reference || container->DataClosed() || container->RowInvalid()) return false;
    DSI::ReferenceElementOptions options;
    options.remove = true;
    options.forceDeleteRecord = forceDelete;
    options.deleteNotified = onDeleteRowRaised;
    options.handleErrors = true;
    auto level = DSI::EventLevelNotifyData(ds);
    const bool removed = DSI::CancelReferenceInternal(*container, reference->Name(), com::Variant::missing(),
                                                      ds.shared_from_this(), options, level);
    return removed || reference->ReferencedOwner();
}

namespace {

/// Closed data know the row they stand on by its key alone (their first
/// row, found by a probe without reading the rows), and the reference
/// engine turns away a row that is not read. A deletion works on the row
/// read: the rows are read and the data stand on that row among them.
/// False when it is no longer there.
bool readRowKnownByKey(clsDataSource &ds)
{
    if (!ds.DataClosed() || ds.RowInvalid()) return true;
    const com::Variant oid = DSI::GetCurrentRowOID(ds);
    ds.OpenData();
    return !ds.DataClosed() && ds.FindRowOID(oid, false);
}

} // namespace

// ------------------------------------------------------------------ public entries

bool clsDataSource::DeleteRow(const com::Variant &oid, bool deleteChild, const std::shared_ptr<itfProgress> &progress,
                              bool validateIntegrity, bool deleteContainer, bool disableEvents, bool skipIfReferenced,
                              bool leaveParent)
{
    if (RowDeletingInternal()) return false;
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this, QStringLiteral("DeleteRow: ") + ObjectName());
    int phase = 0;
    kestrel::DefaultProgressLoan progressScope;
    try {
        const auto cn = Connection();
        if (progress) progressScope.lend(*cn, progress);
        phase = 1;
        bool found = true;
        if (oid.isMissing()) {
            if (!RowInvalid() && RowDeleted()) return false;
        } else {
            // A miss may leave the cursor where it was: that row is not the one asked for.
            found = FindRowOID(oid, false);
        }
        if (found) found = readRowKnownByKey(*this);
        phase = 2;
        if (!found || RowInvalid()) {
            if (oid.isMissing()) return false;
            const bool it = italian(*this);
            modGlobal::RaiseLibraryError(d->binding.table()->PresentationName(false), krxrDeleteDataError,
                                         (it ? QStringLiteral("Record da eliminare non trovato")
                                             : QStringLiteral("Record to eliminate not found"))
                                             + QStringLiteral(", OID [") + oid.toString() + QLatin1Char(']'));
        }
        phase = 4;
        if (RowAdding()) {
            phase = 5;
            CancelRow();
            return true;
        }
        if (DSI::IsRecordEditing(*this, true)) {
            phase = 6;
            CancelRow();
        }
        phase = 7;
        if (d->links.container() && !d->links.containerForSelection()) {
            if (skipIfReferenced) return false;
            phase = 8;
            if (datasource::removeRowFromContainer(*this, deleteContainer, false)) return true;
        }
        phase = 9;
        DeleteOptions options{deleteChild, progress, validateIntegrity, deleteContainer, disableEvents,
                              skipIfReferenced, leaveParent};
        const bool result = datasource::deleteRowInternal(*this, options, false);
        phase = 10;
        return result;
    } catch (...) {
        auto failure = datasource::takeFailure(kestrel::caughtFailure());
        if (failure.Description.contains(QStringLiteral("With"), Qt::CaseInsensitive))
            failure.Description += QStringLiteral("\r(DeleteRow Phase: ") + QString::number(phase) + QLatin1Char(')');
        progressScope.giveBack();
        throw com::ComError(failure.Number, failure.Source, failure.Description);
    }
}
