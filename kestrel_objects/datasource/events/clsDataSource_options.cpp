// The switches of a data source, the user's rights on its table, lock modes,
// update sections and the function locks of its events object.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/eventsRoad_p.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using DSL = clsDataSourceLibrary;
using Road = clsDataSourceEventsRoad;
using EvI = clsDataSourceEventsInternal;

// Passes a data source's switches to its options, its user rights to its table, its function locks
// and change notices to its events object, and its update sections to its editor.
// DefineOptionsAndEvents gives the options their values from the connection and the table, and
// installs the events object that the calls here dereference. Some setters do more than store: the
// lock mode and the switch that ignores multi-user access adjust each other, forcing a server
// cursor closes open data, and disabling the hierarchy integrity flushes what was collected.
bool datasource::DataSourceCore::DataCacheable() const { return d->options.dataCacheable(); }
void datasource::DataSourceCore::setDataCacheable(bool value) { d->options.setDataCacheable(value); }
bool datasource::DataSourceCore::ReleaseRecordsetWithoutClose() const
{
    return d->options.releaseRecordsetWithoutClose();
}
void datasource::DataSourceCore::setReleaseRecordsetWithoutClose(bool value)
{
    d->options.setReleaseRecordsetWithoutClose(value);
}

bool datasource::DataSourceCore::IgnoreMultiUserAccess() const { return d->options.ignoreMultiUserAccess(); }
// Keeps the lock mode in step with the switch: on forces oloLockNone, off takes the connection's
// mode again. A mode other than oloLockNone survives switching off, and without a connection the
// mode stays as it was.
void datasource::DataSourceCore::setIgnoreMultiUserAccess(bool value)
{
    d->options.setIgnoreMultiUserAccess(value);
    if (value) {
        // The row lock is let go while the mode still tells that this data source locks rows by
        // itself; once the mode is oloLockNone this test could no longer find it. Under
        // oloLockManual no lock is released here.
        if ((d->options.multiUserDataLock() == oloLockEditRow || d->options.multiUserDataLock() == oloLockReadRow)
            && DSI::LockedRowByThis(self()))
            DSI::LockRow(self(), false);
        d->options.setMultiUserDataLock(oloLockNone);
    } else if (d->options.multiUserDataLock() == oloLockNone && d->binding.connection()) {
        d->options.setMultiUserDataLock(d->binding.connection()->MultiUserDataLock());
    }
}

Kestrel_LockMode datasource::DataSourceCore::MultiUserDataLock() const { return d->options.multiUserDataLock(); }
// Needs a connection, as its mode is read first. That mode limits what may be asked: when it is
// oloLockNone or below, a value above oloLockNone is answered with an exception message.
void datasource::DataSourceCore::setMultiUserDataLock(Kestrel_LockMode value)
{
    const Kestrel_LockMode connectionMode = Connection()->MultiUserDataLock();
    if (connectionMode <= oloLockNone && value > oloLockNone) {
        // Without a database there is no language to ask, so the message is the Italian one.
        const auto database = Database();
        RaiseException(!database || database->LocaleLanguage() == ollItalian
                           ? QStringLiteral("La gestione del blocco records non è abilitata in questa connessione.")
                           : QStringLiteral("The management of the record locking has not enabled in this connection."),
                       false);
    }
    // oloLockDefault is resolved now and not kept as such: with a connection at oloLockEditRow,
    // asking for the default stores oloLockEditRow. A later change of the connection's mode does
    // not reach this data source by itself.
    d->options.setMultiUserDataLock(value == oloLockDefault ? connectionMode : value);
    // A real lock mode and ignored multi-user access exclude each other. The option is written
    // directly, because setIgnoreMultiUserAccess would also work on the lock mode just stored.
    if (d->options.multiUserDataLock() > oloLockNone) d->options.setIgnoreMultiUserAccess(false);
}

bool datasource::DataSourceCore::MultiUserPessimisticAccess() const { return d->options.multiUserPessimisticAccess(); }
void datasource::DataSourceCore::setMultiUserPessimisticAccess(bool value)
{
    d->options.setMultiUserPessimisticAccess(value);
}
bool datasource::DataSourceCore::InvertParentAddPresentation() const
{
    return d->options.invertParentAddPresentation();
}
void datasource::DataSourceCore::setInvertParentAddPresentation(bool value)
{
    d->options.setInvertParentAddPresentation(value);
}

bool datasource::DataSourceCore::UseSystemAccess() const { return d->options.useSystemAccess(); }
void datasource::DataSourceCore::setUseSystemAccess(bool value) { d->options.setUseSystemAccess(value); }
bool datasource::DataSourceCore::IgnoreEmbeddedFilesCopy() const { return d->options.ignoreEmbeddedFilesCopy(); }
void datasource::DataSourceCore::setIgnoreEmbeddedFilesCopy(bool value)
{
    d->options.setIgnoreEmbeddedFilesCopy(value);
}
bool datasource::DataSourceCore::UseDirectSqlForUpdate() const { return d->options.useDirectSqlForUpdate(); }
void datasource::DataSourceCore::setUseDirectSqlForUpdate(bool value) { d->options.setUseDirectSqlForUpdate(value); }
bool datasource::DataSourceCore::QueryModeAsync() const { return d->options.queryModeAsync(); }
void datasource::DataSourceCore::setQueryModeAsync(bool value) { d->options.setQueryModeAsync(value); }
int datasource::DataSourceCore::ReadOnDemand() const { return d->options.readOnDemand(); }
void datasource::DataSourceCore::setReadOnDemand(int firstRows) { d->options.setReadOnDemand(firstRows); }

bool datasource::DataSourceCore::ForceServerCursor() const { return d->options.forceServerCursor(); }
void datasource::DataSourceCore::setForceServerCursor(bool value)
{
    // Open data are closed before the switch changes, even when the value is the one already set.
    // Nothing is opened again here, so the caller must do it.
    if (!self().DataClosed()) CloseData(true);
    d->options.setForceServerCursor(value);
}

bool datasource::DataSourceCore::QueryUniqueIndexRelateFields() const
{
    return d->options.queryUniqueIndexRelateFields();
}
void datasource::DataSourceCore::setQueryUniqueIndexRelateFields(bool value)
{
    d->options.setQueryUniqueIndexRelateFields(value);
}
float datasource::DataSourceCore::LastAccessTimer() const { return d->refresh.lastAccess(); }
bool datasource::DataSourceCore::RecordFixed() const { return d->rows.fixed(); }
com::Variant datasource::DataSourceCore::TransID() const { return d->refresh.transID(); }

void DSI::CheckRecordFixed(const DS &ds)
{
    // WillMove asks this for moves other than adRsnMove and adRsnMoveFirst; the error raised here
    // is caught there and cancels the move.
    if (ds.d->rows.fixed())
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Impossibile effuttuare uno spostamento sui dati (fixed row) usati "
                                                    "per operazioni multiple (cached)"));
}

bool datasource::DataSourceCore::HierarchyIntegrityDisabled() const { return EvI::HierarchyIntegrityDisabled(*d->listeners.events()); }
void datasource::DataSourceCore::setHierarchyIntegrityDisabled(bool value)
{
    // The state is read back from the events object instead of trusting the value, so the flush
    // below follows what is really in force.
    EvI::setHierarchyIntegrityDisabled(*d->listeners.events(), value);
    // Switched off: what a check collected is written and let go.
    if (HierarchyIntegrityDisabled()) DSI::UpdateManagedIntegrityObjects(self(), false, true);
}

// ------------------------------------------------------------------ user rights

bool datasource::DataSourceCore::CanUserEdit() const { return d->binding.table()->CanUserEdit() && !ReadOnly() && !d->shares.clone(); }
// The table's right is not enough: a read-only data source refuses, and so does a clone, whose
// rows are read and sent but not edited.
bool datasource::DataSourceCore::CanUserAdd() const { return d->binding.table()->CanUserAdd() && !ReadOnly() && !d->shares.clone(); }
bool datasource::DataSourceCore::CanUserDelete() const { return d->binding.table()->CanUserDelete() && !ReadOnly() && !d->shares.clone(); }
// Viewing depends on the table alone, so clones and read-only data sources can still be shown.
bool datasource::DataSourceCore::CanUserView() const { return d->binding.table()->CanUserView(); }
// The levels come from the table as they are. One may allow an operation that CanUserAdd,
// CanUserEdit or CanUserDelete refuses for a clone.
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForAdd() const { return d->binding.table()->UALevelForAdd(); }
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForDelete() const { return d->binding.table()->UALevelForDelete(); }
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForEdit() const { return d->binding.table()->UALevelForEdit(); }
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForView() const { return d->binding.table()->UALevelForView(); }

// ------------------------------------------------------------------ readings of the events object

bool datasource::DataSourceCore::RowChangeEventInProgress(bool ignoreParent) const
{
    if (d->listeners.events()->RowChangeEventInProgress()) return true;
    if (ignoreParent) return false;
    // The question climbs the whole chain of linked parents. With C under B under A and only A in
    // change, C answers true, while C asked with ignoreParent answers false.
    const auto parent = DSI::GetLinkedParent(self());
    return parent && parent->RowChangeEventInProgress(false);
}

// WillChangeField and FieldChangeComplete raise the events object's own count while they work, and
// lower it again on success and on a ComError.
int32_t datasource::DataSourceCore::ChangingColValueEventPending() const { return d->listeners.events()->ChangingColValueEventPending(); }
bool datasource::DataSourceCore::LockFunctionStart(const QString &functionID) { return d->listeners.events()->LockFunctionStart(functionID); }
bool datasource::DataSourceCore::LockFunctionStarted(const QString &functionID) const
{
    return d->listeners.events()->LockFunctionStarted(functionID);
}
void datasource::DataSourceCore::LockFunctionEnd(const QString &functionID) { d->listeners.events()->LockFunctionEnd(functionID); }
void datasource::DataSourceCore::LockFunctionResetAll() { d->listeners.events()->LockFunctionResetAll(); }

// ------------------------------------------------------------------ row transaction and update sections

int16_t datasource::DataSourceCore::UpdateSectionCount() const { return d->editor.updateSections(); }

int16_t datasource::DataSourceCore::UpdateSectionStart()
{
    // The count is 16 bits wide: with 32767 sections open the next start raises the overflow error
    // before the editor is touched, so the count does not wrap to a negative number.
    if (d->editor.updateSections() == INT16_MAX) com::raiseError(com::vbErrOverflow);
    return d->editor.openUpdateSection();
}

int16_t datasource::DataSourceCore::UpdateSectionEnd()
{
    return d->editor.closeUpdateSection();
}

// The names of the file columns a resync copies, and the index a custom
// connection writes rows by, among the options.

QString datasource::DataSourceReading::ForceCopyFileFieldNames() const { return d->options.forceCopyFileFieldNames(); }

void datasource::DataSourceReading::setForceCopyFileFieldNames(const QString &value)
{
    d->options.setForceCopyFileFieldNames(value);
}

void DSL::setUseIndexForCustomConnection(DS &ds, const QString &value)
{
    ds.d->options.setUseIndexForCustomConnection(value);
}

// The events road's part of a data source's definition: the options its
// connection and its table give, the database's notification object, and an
// events object of its own.
void DSI::DefineOptionsAndEvents(DS &ds, const std::shared_ptr<clsConnection> &connection,
                                 const std::shared_ptr<clsTable> &table)
{
    // The connection and the table are dereferenced without a test, so both must be given. Options
    // are written directly, not through the setters above, so no lock is released and no mode
    // refused here.
    auto &d = *ds.d;
    d.options.setMultiUserPessimisticAccess(connection->MultiUserPessimisticAccess());
    d.options.setUseSystemAccess(clsConnectionLibrary::UseSystemConnection(*connection, *table));
    d.options.setIgnoreEmbeddedFilesCopy(connection->IgnoreEmbeddedFilesCopy());
    // Only ever switched on here; for other dialects the option keeps the value it had.
    if (kestrel::sqlDialect(connection->ProviderType()).writesRowsBySql) d.options.setUseDirectSqlForUpdate(true);
    // A system table takes no part in multi-user control, caching or asynchronous queries,
    // whatever the connection says, and gets no notification object here.
    if (table->SystemTable()) {
        d.options.setIgnoreMultiUserAccess(true);
        d.options.setDataCacheable(false);
        d.options.setMultiUserDataLock(oloLockNone);
        d.options.setQueryModeAsync(false);
    } else {
        // oloLockDefault on the connection has nothing further to resolve to, so it becomes
        // oloLockNone.
        d.options.setMultiUserDataLock(connection->MultiUserDataLock() == oloLockDefault ? oloLockNone
                                                                                : connection->MultiUserDataLock());
        if (const auto database = table->Database())
            d.listeners.setGlobalNotification(database->EventNotificationObject());
        d.options.setDataCacheable(true);
        d.options.setQueryModeAsync(connection->QueryModeAsync());
    }

    // The events object must be in place before SetTable, which works on it by reference.
    d.listeners.setEvents(EvI::Create());
    EvI::SetTable(*d.listeners.events(), table);
    // Told after both the notification object and the events object are set, so the notice covers
    // the two changes.
    kestrel::noteHearingChanged();

    const auto indexes = table->Indexes();
    // Other connections, and tables without a unique index, leave the option untouched.
    if (connection->CustomConnection() && indexes && indexes->UniqueIndexCount() > 0) {
        // The first unique index alone decides, even when a later one has a reference.
        if (const auto first = indexes->GetFirstUniqueIndex())
            d.options.setQueryUniqueIndexRelateFields(first->HaveReference());
    }
}
