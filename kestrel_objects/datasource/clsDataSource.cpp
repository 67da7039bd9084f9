// The data source as an object: creation and binding, its identity, clones,
// closing the data, the per-row state reset and its end.

#include "datasource/clsDataSource.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionEvents.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsItemCount.h"
#include "database/clsTables.h"
#include "datasource/dataSource_p.h"
#include "datasource/datasource_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/hearing.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <algorithm>
#include <array>
#include <cmath>

using DSI = clsDataSourceInternal;
using DSL = clsDataSourceLibrary;
using EvI = clsDataSourceEventsInternal;

// ------------------------------------------------------------------ small helpers

bool datasource::recordDeleted(const ado::Recordset &rs)
{
    return (rs.Status() & (ado::adRecDeleted | ado::adRecDBDeleted)) != 0;
}

int datasource::rowEditMode(const ado::Recordset &rs)
{
    const int mode = rs.CurrentEditMode();
    if (mode == ado::adEditNone || mode == ado::adEditDelete || rs.LockType() != ado::adLockBatchOptimistic) return mode;
    // A batch keeps the mode of its first change until it is sent; a row
    // whose write went into it has no edit left here.
    return rs.RowEditMode();
}

bool datasource::addingInOwnRows(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    const auto &rows = d.rows.recordset();
    return d.binding.connection() && !d.records.externRecord() && !d.records.temporary() && rows && rows->AtRow()
           && editMode(*rows) == ado::adEditAdd;
}

bool datasource::writeWaitsInBatch(const ado::Recordset &rs)
{
    return rs.LockType() == ado::adLockBatchOptimistic && (rs.Status() & (ado::adRecNew | ado::adRecModified)) != 0;
}

int datasource::editMode(const ado::Recordset &rs) { return rs.ChangeEditMode(); }

void datasource::raiseClosedObject(const clsDataSource &ds)
{
    const auto &table = Access::d(ds).binding.table();
    modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                 table ? QStringLiteral("L'oggetto [") + table->ObjectName()
                                             + QStringLiteral("] risulta chiuso o non ancora inizializzato")
                                       : QStringLiteral("L'oggetto risulta chiuso o non ancora inizializzato"));
}

// ------------------------------------------------------------------ creation

namespace {

/// The blocks of data source states let go on this thread, kept for the
/// next states; given back when the thread ends.
struct FreedStates {
    static constexpr int kKept = 16;
    std::array<void *, kKept> blocks{};
    int count = 0;
    ~FreedStates();
};

/// Whether the thread's freed states may be used: not once they were given
/// back (a state let go later, as the thread ends, goes straight back).
thread_local bool t_keepingStates = true;
thread_local FreedStates t_freedStates;

FreedStates::~FreedStates()
{
    t_keepingStates = false;
    while (count > 0) ::operator delete(blocks[size_t(--count)]);
}

} // namespace

void *datasource::DataSourceCore::Impl::operator new(std::size_t size)
{
    if (size == sizeof(Impl) && t_keepingStates) {
        FreedStates &freed = t_freedStates;
        if (freed.count > 0) return freed.blocks[size_t(--freed.count)];
    }
    return ::operator new(size);
}

void datasource::DataSourceCore::Impl::operator delete(void *block, std::size_t size) noexcept
{
    if (block && size == sizeof(Impl) && t_keepingStates) {
        FreedStates &freed = t_freedStates;
        if (freed.count < FreedStates::kKept) {
            freed.blocks[size_t(freed.count++)] = block;
            return;
        }
    }
    ::operator delete(block);
}

datasource::DataSourceCore::State::State(DataSourceCore &owner) : m_impl(std::make_unique<Impl>()), m_owner(owner) {}

datasource::DataSourceCore::State::~State() = default;

datasource::DataSourceCore::DataSourceCore() : d(*this) {}

datasource::DataSourceCore::~DataSourceCore() = default;

clsDataSource::clsDataSource()
{
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this, {});
}

std::shared_ptr<clsDataSource> DSL::New() { return std::shared_ptr<clsDataSource>(new clsDataSource()); }

void DSL::Define(DS &ds, const std::shared_ptr<clsTable> &table, const std::shared_ptr<clsConnection> &connection,
                 Kestrel_QueryOptions completeInfo, bool excludeAllSysField, bool shapeHierarchy,
                 const QString &shapeTableList, bool excludeMultipleReferenceCountFields,
                 bool includeCurrencyConversionFields, const QString &includeContainerTableFields, bool readOnly)
{
    if (!connection)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument, QStringLiteral("Connessione non specificata"));
    if (!table) modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument, QStringLiteral("Tabella non specificata"));
    const bool tracing = modLibTools::IsTraceEnabled();
    const float started = tracing ? modOSWinUtil::GetTimer() : 0;
    auto &d = *ds.d;
    if (completeInfo == oqoMissingParam)
        completeInfo = connection->UseSimpleInfoDataSource() ? oqoSimple : oqoComplete;

    d.binding.setTable(table);
    d.binding.setParentTable(table->ParentTable());
    d.binding.setConnection(connection, clsConnectionLibrary::LifeToken(*connection));
    d.binding.setConnectionEvents(connection->Events());
    d.query.define(completeInfo, excludeMultipleReferenceCountFields, shapeHierarchy, shapeTableList,
                   includeCurrencyConversionFields, includeContainerTableFields);
    d.binding.setReadOnly(readOnly);
    d.query.requestExcludeAllSysField(excludeAllSysField);

    DSI::DefineOptionsAndEvents(ds, connection, table);
    d.columns.resetStatus(size_t(std::max<int16_t>(table->Columns()->ProgressiveCount(), 0)));
    d.binding.setDefined(true);
    datasource::connectSinks(ds);

    if (tracing)
        modLibTools::TraceClass(&ds, QStringLiteral("DEFINE: ") + table->ObjectName() + QStringLiteral(" [")
                                         + QString::number(modOSWinUtil::GetTimer() - started) + QLatin1Char(']'));
}

std::shared_ptr<clsTable> DSL::RebindTable(DS &ds, const std::shared_ptr<clsDatabase> &database)
{
    if (!database || !database->Tables()->Exist(ds.ObjectName())) return nullptr;
    ds.d->binding.setTable(database->Tables()->Item(ds.ObjectName()));
    kestrel::noteHearingChanged();
    // Whether the table is a system table decides the locking handed on.
    kestrel::notePassedSettingsChanged();
    return ds.d->binding.table();
}

// ------------------------------------------------------------------ identity

std::shared_ptr<clsTable> datasource::DataSourceCore::Table(const QString &objectName) const
{
    if (objectName.isEmpty()) return d->binding.table();
    return d->binding.table()->Tables()->Item(objectName);
}

QString datasource::DataSourceCore::ObjectName() const { return d->binding.table() ? d->binding.table()->ObjectName() : QString(); }

void DSL::SetHeldByConnection(DS &ds, bool held) { ds.d->binding.noteHeldByConnection(held); }

std::shared_ptr<clsConnection> datasource::DataSourceCore::Connection() const
{
    if (!d->binding.connection())
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("La connessione del data source non esiste più"));
    return d->binding.connection();
}

std::shared_ptr<clsDatabase> datasource::DataSourceCore::Database() const { return d->binding.table() ? d->binding.table()->Database() : nullptr; }

com::Variant datasource::DataSourceCore::DatabaseAppName() const
{
    const auto database = Database();
    return database ? database->AppName() : com::Variant();
}

com::Variant datasource::DataSourceCore::MemoryObjectID() const { return com::Variant(int32_t(reinterpret_cast<quintptr>(this))); }

std::shared_ptr<clsDataSourceEvents> datasource::DataSourceCore::Events() const { return d->listeners.events(); }
std::shared_ptr<clsDataSourceEvents> datasource::DataSourceCore::DataSourceEvents() const { return d->listeners.events(); }

// ------------------------------------------------------------------ clones

void DSL::CopyDefinitionFrom(DS &ds, DS &source, bool definition, bool integrity, bool eventSwitches, bool multiUser,
                             bool embeddedFiles)
{
    auto &s = *source.d;
    if (definition) {
        DSI::Define(ds, s.binding.table(), s.binding.connection(), s.query.completeInfo(), s.query.excludeAllSysField(),
                    s.query.shapeHierarchy(), s.query.shapeTableList(), s.query.excludeMultipleReferenceCountFields(),
                    s.query.includeCurrencyConversionFields(), s.query.includeContainerTableFields(), false);
        DSI::SetContainerReferenceInternal(ds, s.links.containerReference(), s.links.container(),
                                           s.links.containerForSelection());
        ds.setSelWhereFixed(s.selection.whereFixed());
        ds.setSelWhere(s.selection.where());
        ds.setSelOrderBy(s.selection.orderBy());
        ds.setSelGroupBy(s.selection.groupBy());
        ds.setSelMaxRows(s.selection.maxRows());
        ds.setSelFields(s.selection.fields());
        ds.setSelHaving(s.selection.having());
        ds.setSelPassThroughQuery(s.selection.passThroughQuery());
        ds.d->selection.takeFilterAndSortOf(s.selection);
        ds.setDisableAutoReferesh(s.refresh.autoRefreshDisabled());
        ds.d->query.takeContainerTableFieldsOf(s.query);
        ds.d->options.takeInvertParentAddPresentationOf(s.options);
    }
    if (integrity) {
        ds.setHierarchyIntegrityDisabled(source.HierarchyIntegrityDisabled());
        ds.setConfirmAllHierarchyModify(source.ConfirmAllHierarchyModify());
        ds.setConfirmAllRequestMessage(source.ConfirmAllRequestMessage());
        ds.setConfirmAllInformationMessage(source.ConfirmAllInformationMessage());
    }
    if (multiUser) {
        ds.setMultiUserPessimisticAccess(s.options.multiUserPessimisticAccess());
        if (!s.binding.table()->SystemTable()) {
            ds.d->options.takeMultiUserDataLockOf(s.options);
            ds.setIgnoreMultiUserAccess(s.options.ignoreMultiUserAccess());
        }
    }
    if (eventSwitches) DSI::CopyEventSwitches(source, ds);
    if (embeddedFiles) ds.setIgnoreEmbeddedFilesCopy(s.options.ignoreEmbeddedFilesCopy());
}

namespace {

/// What a clone takes over besides the definition: the answers given for
/// the whole operation and the refresh and multi-user switches.
void copyCloneSwitches(clsDataSource &clone, clsDataSource &source)
{
    clone.setDisableAutoReferesh(source.DisableAutoReferesh());
    if (source.HierarchyIntegrityDisabled()) clone.setHierarchyIntegrityDisabled(true);
    const auto &ev = *source.Events();
    if (EvI::ConfirmAllHierarchyModify(ev)) clone.setConfirmAllHierarchyModify(true);
    if (EvI::ConfirmAllRequestMessage(ev)) clone.setConfirmAllRequestMessage(true);
    if (EvI::ConfirmAllInformationMessage(ev)) clone.setConfirmAllInformationMessage(true);
    clone.setMultiUserPessimisticAccess(source.MultiUserPessimisticAccess());
    if (!source.Table()->SystemTable()) {
        clone.setMultiUserDataLock(source.MultiUserDataLock());
        clone.setIgnoreMultiUserAccess(source.IgnoreMultiUserAccess());
    }
}

} // namespace

std::shared_ptr<clsDataSource> datasource::DataSourceCore::Clone(bool requery)
{
    auto clone = DSI::New();
    DSI::CopyDefinitionFrom(*clone, self(), true, true, true, false, false);
    // Asked to query again, the clone reads its own rows: this data source's
    // stay as they are, unread when they were.
    if (!requery) {
        const auto rows = self().Recordset();
        requery = !rows || !rows->Supports(ado::adBookmark);
    }
    if (!requery) {
        datasource::EventSwitchesScope quiet(*clone->Events());
        quiet.events(true);
        DSI::ShareDataByClone(*clone, DSI::SharedDataOf(self()));
    }
    copyCloneSwitches(*clone, self());
    // The clone's rows are this selection's: nothing is to be read again.
    clone->d->selection.paramsRead();
    return clone;
}

std::shared_ptr<clsDataSource> datasource::DataSourceCore::CloneCurrent(const com::Variant &substFieldSelection)
{
    auto clone = DSI::New();
    DSI::Define(*clone, d->binding.table(), d->binding.connection(), d->query.completeInfo(), d->query.excludeAllSysField(),
                d->query.shapeHierarchy(), d->query.shapeTableList(), d->query.excludeMultipleReferenceCountFields(),
                d->query.includeCurrencyConversionFields(), d->query.includeContainerTableFields(), ReadOnly());
    clone->SetContainerReference(d->links.containerReference(), d->links.container(), d->links.containerForSelection());
    if (d->links.childFilterTable())
        clone->SetChildFilter(d->links.childFilterTable(), d->links.childFilterWhere(), d->links.childFilterHaving());
    clone->SetSelection(self().RowOIDQueryString(true), {}, {}, 0,
                        substFieldSelection.isMissing() ? d->selection.fields() : substFieldSelection.toString(), {},
                        d->selection.joinChildTables(), {});
    DSI::CopyEventSwitches(self(), *clone);
    copyCloneSwitches(*clone, self());
    return clone;
}

// ------------------------------------------------------------------ closing

void datasource::DataSourceCore::CloseData(bool forceCloseRecordset) { DSI::CloseDataInternal(self(), forceCloseRecordset, false); }

namespace {

/// "chiusura ..." warnings are composed only when someone can read them.
/// A data source closed by its destruction is no longer owned by anyone:
/// what would name its row through it (the key's criteria) is left out.
void closingWarning(clsDataSource &ds, bool fromDestruction, const QString &title, const QString &middle,
                    const QString &tail)
{
    const bool tracing = modLibTools::IsTraceEnabled();
    const bool debugging = modOSWinUtil::IsDebugMode();
    if (!tracing && !debugging) return;
    QString key;
    if (!fromDestruction && !ds.RowInvalid()) {
        try {
            key = ds.GetUniqueIndexesQueryCriteria(true, vybDefault);
        } catch (const com::ComError &) {
        }
    }
    const QString text = title + QStringLiteral("\r\rI dati identificati da [") + key + middle + ds.ObjectName() + tail;
    if (tracing) modLibTools::TraceClass(&ds, QStringLiteral("ERROR: ") + text);
    if (debugging) ds.RaiseMessage(QStringLiteral("DEBUG: ") + text);
}

} // namespace

void DSI::CloseDataInternal(DS &ds, bool force, bool fromDestruction)
{
    auto &d = *ds.d;
    const datasource::RowWorkScope running;
    d.refresh.containerRowsForgotten();
    // What an integrity check collected goes with the data: after the row's
    // pending change is cancelled, which takes the collected rows' changes
    // back with it.
    const auto releaseCollected = [&] {
        if (!fromDestruction && d.listeners.events()
            && (EvI::HierarchyIntegrityStarted(*d.listeners.events()) || EvI::DataIntegrityObjectManaged(*d.listeners.events())
                || d.links.containerBoundForIntegrity()))
            UpdateManagedIntegrityObjects(ds, true, true);
    };
    if (ds.DataClosed()) releaseCollected();
    bool wasClone = false, wasReferenceHolder = false;
    if (d.rows.recordset()) LeaveRecordsetCounters(ds, wasClone, wasReferenceHolder);
    d.refresh.dataClosed();

    if (!ds.DataClosed()) {
        bool closeIt = false;
        const int32_t shared = ds.SharedData();
        if (!d.records.externRecord()) {
            // Once the last reference is gone no cache can hold it.
            const bool cached =
                !fromDestruction && d.binding.connection() && d.binding.connection()->TestCachedRecordset(ds.shared_from_this());
            if (force || wasClone || (shared == 0 && wasReferenceHolder)
                || (shared == 1 && wasReferenceHolder && cached)) {
                if (IsRecordChanging(ds, true))
                    closingWarning(ds, fromDestruction, QStringLiteral("chiusura automatica DataSource"),
                                   QStringLiteral("] della tabella ["),
                                   QStringLiteral("] sono stati modificati (o aggiunti) senza una conferma, le "
                                                  "modifiche saranno annullate!"));
                datasource::cancelRowIfNeededInternal(ds, true, fromDestruction);
            }
        }
        if (d.editor.rowTransStarted() && (modLibTools::IsTraceEnabled() || modOSWinUtil::IsDebugMode())) {
            closingWarning(ds, fromDestruction, QStringLiteral("chiusura transazione su elemento DataSource"),
                           QStringLiteral("] o altri dati della tabella ["),
                           QStringLiteral("] sono stati modificati attivando una transazione che non è stata "
                                          "completata, le modifiche saranno confermate automaticamente (Commit)!"));
            ds.RowTransEnd(false);
        }
        // A client-side recordset that another holder or the cache still
        // uses stays open for them.
        if (((shared == 0 && wasReferenceHolder) || force || wasClone) && !d.options.releaseRecordsetWithoutClose())
            closeIt = true;
        else closeIt = d.rows.recordset() && d.rows.recordset()->CursorLocation() != ado::adUseClient;
        CloseTemporaryRecord(ds, fromDestruction);
        UnshareRecord(ds, closeIt, com::Variant::missing(), fromDestruction);
        releaseCollected();
        if (d.options.multiUserDataLock() != oloLockManual && ds.ColExistOID() && LockedRowByThis(ds))
            LockRow(ds, false);
        ReleaseTableLockIfHeld(ds);
        if (!d.rows.fixed() && closeIt && d.open()) modGlobal::CloseRecordset(d.rows.recordset());
        RaiseOnClose(ds);
    }
    if (d.rows.recordset()) {
        datasource::detachRecordset(ds);
        d.rows.released();
        SetParentDataSource(ds, nullptr);
        ResetChangedRows(ds);
        ResetRowState(ds, true);
    }
    d.currentRow.keyUnknown();
}

void DSI::ResetRowState(DS &ds, bool keepEventLevels)
{
    auto &d = *ds.d;
    if (d.listeners.events() && EvI::ChangingColValueEventPendingOwn(*d.listeners.events()) != 0 && modOSWinUtil::IsDebugMode())
        modLibTools::MsgBox(QStringLiteral("STOP \rChangingColValueEventPending=")
                                + QString::number(EvI::ChangingColValueEventPendingOwn(*d.listeners.events())),
                            modLibTools::vbOKOnly, {});
    if (d.listeners.events()) EvI::setChangingColValueEventPending(*d.listeners.events(), 0);
    d.editor.resetUpdateSections();
    d.references.linkChangesSettled();
    if (!keepEventLevels) EventLevelNotifyData(ds)->Reset();
    ds.RaiseConfirmationReset();
    ClearColumnsChanged(ds);
    d.editor.remarkableFieldForgotten();
}

clsDataSource::~clsDataSource()
{
    // The end tells nobody of a failure: a failure to close is kept for the
    // next raiser of a saved error, and the members go with the object.
    // A row still waiting was never placed: it goes as the row in add the
    // close below gives up would, unwritten.
    d.dropWaiting();
    const bool tracing = modLibTools::IsTraceEnabled();
    const float started = tracing ? modOSWinUtil::GetTimer() : 0;
    d->rows.unfixed();
    if (d->binding.defined()) {
        // Closing the data runs no table's rules: a row left in edit is
        // given up, and its rules would reach this object, whose owners are
        // gone, to put right a row that goes with it.
        const auto events = d->listeners.events();
        const bool silenced = events && events->DisableDataTableEvents();
        if (events) EvI::setDisableDataTableEvents(*events, true);
        kestrel::runSavingAnyFailure([&] { DSI::CloseDataInternal(*this, true, true); });
        if (events) EvI::setDisableDataTableEvents(*events, silenced);
        kestrel::runSavingAnyFailure([&] { datasource::disconnectSinks(*this); });
    }
    // The rows a check collected are held by this data source alone (they
    // do not own it back): they go with it, whoever still follows its events.
    // Their failures are nobody's: nothing is left saved of them.
    if (d->listeners.events()) {
        const kestrel::SavedErrorScope quiet;
        kestrel::runSavingAnyFailure([&] { d->listeners.events()->ReleaseLinkedResources(); });
    }
    if (tracing)
        modLibTools::TraceClass(this, QLatin1Char('[') + QString::number(modOSWinUtil::GetTimer() - started)
                                          + QLatin1Char(']'),
                                true);
}

// The read-only switch of the binding.

bool datasource::DataSourceCore::ReadOnly() const
{
    // A read-only connection makes every application table read-only.
    // Asked at every value written: the connection is looked at without a share.
    const clsConnection *cn = d->binding.connection().get();
    if (cn && cn->AccessType() == kratReadOnly && d->binding.table() && !d->binding.table()->SystemTable()) return true;
    return d->binding.readOnly();
}

void datasource::DataSourceCore::setReadOnly(bool value) { d->binding.setReadOnly(value); }
