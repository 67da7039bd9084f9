// The switches of a data source, the user's rights on its table, the
// read-only rule, lock modes, the row transaction, update sections, the
// fixed-row guard and the function locks of its events object.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;

bool datasource::DataSourceCore::DisableAutoReferesh() const { return d->refresh.autoRefreshDisabled(); }
void datasource::DataSourceCore::setDisableAutoReferesh(bool value) { d->refresh.setAutoRefreshDisabled(value); }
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

bool datasource::DataSourceCore::ReadOnly() const
{
    // A read-only connection makes every application table read-only.
    // Asked at every value written: the connection is looked at without a share.
    const clsConnection *cn = d->binding.connection().get();
    if (cn && cn->AccessType() == kratReadOnly && d->binding.table() && !d->binding.table()->SystemTable()) return true;
    return d->binding.readOnly();
}
void datasource::DataSourceCore::setReadOnly(bool value) { d->binding.setReadOnly(value); }

bool datasource::DataSourceCore::IgnoreMultiUserAccess() const { return d->options.ignoreMultiUserAccess(); }
void datasource::DataSourceCore::setIgnoreMultiUserAccess(bool value)
{
    d->options.setIgnoreMultiUserAccess(value);
    if (value) {
        if ((d->options.multiUserDataLock() == oloLockEditRow || d->options.multiUserDataLock() == oloLockReadRow)
            && DSI::LockedRowByThis(self()))
            DSI::LockRow(self(), false);
        d->options.setMultiUserDataLock(oloLockNone);
    } else if (d->options.multiUserDataLock() == oloLockNone && d->binding.connection()) {
        d->options.setMultiUserDataLock(d->binding.connection()->MultiUserDataLock());
    }
}

Kestrel_LockMode datasource::DataSourceCore::MultiUserDataLock() const { return d->options.multiUserDataLock(); }
void datasource::DataSourceCore::setMultiUserDataLock(Kestrel_LockMode value)
{
    const Kestrel_LockMode connectionMode = Connection()->MultiUserDataLock();
    if (connectionMode <= oloLockNone && value > oloLockNone) {
        const auto database = Database();
        RaiseException(!database || database->LocaleLanguage() == ollItalian
                           ? QStringLiteral("La gestione del blocco records non è abilitata in questa connessione.")
                           : QStringLiteral("The management of the record locking has not enabled in this connection."),
                       false);
    }
    d->options.setMultiUserDataLock(value == oloLockDefault ? connectionMode : value);
    if (d->options.multiUserDataLock() > oloLockNone) d->options.setIgnoreMultiUserAccess(false);
}

bool datasource::DataSourceCore::MultiUserPessimisticAccess() const { return d->options.multiUserPessimisticAccess(); }
void datasource::DataSourceCore::setMultiUserPessimisticAccess(bool value)
{
    d->options.setMultiUserPessimisticAccess(value);
}
bool datasource::DataSourceCore::JoinChildTableSupport() const { return d->selection.joinChildTables(); }
void datasource::DataSourceCore::setJoinChildTableSupport(bool value) { d->selection.setJoinChildTables(value); }
bool datasource::DataSourceCore::InvertParentAddPresentation() const
{
    return d->options.invertParentAddPresentation();
}
void datasource::DataSourceCore::setInvertParentAddPresentation(bool value)
{
    d->options.setInvertParentAddPresentation(value);
}

QString datasource::DataSourceCore::RemarkableFieldName() const
{
    if (!d->editor.remarkableField().isEmpty()) return d->editor.remarkableField();
    return d->links.parent() ? d->links.parent()->RemarkableFieldName() : QString();
}

void datasource::DataSourceCore::setRemarkableFieldName(const QString &value)
{
    d->editor.setRemarkableField(value);
    if (value.isEmpty() && d->links.parent()) d->links.parent()->setRemarkableFieldName({});
}

bool datasource::DataSourceCore::UseSystemAccess() const { return d->options.useSystemAccess(); }
void datasource::DataSourceCore::setUseSystemAccess(bool value) { d->options.setUseSystemAccess(value); }
bool datasource::DataSourceCore::IgnoreEmbeddedFilesCopy() const { return d->options.ignoreEmbeddedFilesCopy(); }
void datasource::DataSourceCore::setIgnoreEmbeddedFilesCopy(bool value)
{
    d->options.setIgnoreEmbeddedFilesCopy(value);
}
bool datasource::DataSourceCore::DisableAutoResync() const { return d->refresh.autoResyncDisabled(); }
void datasource::DataSourceCore::setDisableAutoResync(bool value) { d->refresh.setAutoResyncDisabled(value); }
bool datasource::DataSourceCore::UseDirectSqlForUpdate() const { return d->options.useDirectSqlForUpdate(); }
void datasource::DataSourceCore::setUseDirectSqlForUpdate(bool value) { d->options.setUseDirectSqlForUpdate(value); }
bool datasource::DataSourceCore::QueryModeAsync() const { return d->options.queryModeAsync(); }
void datasource::DataSourceCore::setQueryModeAsync(bool value) { d->options.setQueryModeAsync(value); }
int datasource::DataSourceCore::ReadOnDemand() const { return d->options.readOnDemand(); }
void datasource::DataSourceCore::setReadOnDemand(int firstRows) { d->options.setReadOnDemand(firstRows); }

QString datasource::DataSourceCore::UserSchema() const
{
    if (!d->selection.userSchema().isEmpty()) {
        QString schema = d->selection.userSchema();
        while (schema.endsWith(QLatin1Char(' '))) schema.chop(1);
        return schema;
    }
    return d->binding.connection() ? d->binding.connection()->UserSchema() : QString();
}
void datasource::DataSourceCore::setUserSchema(const QString &value) { d->selection.setUserSchema(value); }

bool datasource::DataSourceCore::ForceServerCursor() const { return d->options.forceServerCursor(); }
void datasource::DataSourceCore::setForceServerCursor(bool value)
{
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
void DSI::setLastAccessTimer(DS &ds, float value) { ds.d->refresh.setLastAccess(value); }
bool datasource::DataSourceCore::RecordFixed() const { return d->rows.fixed(); }
void DSI::setRecordFixed(DS &ds, bool value) { ds.d->rows.setFixed(value); }
com::Variant datasource::DataSourceCore::TransID() const { return d->refresh.transID(); }
void DSI::setTransID(DS &ds, const com::Variant &value) { ds.d->refresh.setTransID(value); }

void DSI::CheckRecordFixed(const DS &ds)
{
    if (ds.d->rows.fixed())
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Impossibile effuttuare uno spostamento sui dati (fixed row) usati "
                                                    "per operazioni multiple (cached)"));
}

bool datasource::DataSourceCore::HierarchyIntegrityDisabled() const { return EvI::HierarchyIntegrityDisabled(*d->listeners.events()); }
void datasource::DataSourceCore::setHierarchyIntegrityDisabled(bool value)
{
    EvI::setHierarchyIntegrityDisabled(*d->listeners.events(), value);
    // Switched off: what a check collected is written and let go.
    if (HierarchyIntegrityDisabled()) DSI::UpdateManagedIntegrityObjects(self(), false, true);
}

// ------------------------------------------------------------------ user rights

bool datasource::DataSourceCore::CanUserEdit() const { return d->binding.table()->CanUserEdit() && !ReadOnly() && !d->shares.clone(); }
bool datasource::DataSourceCore::CanUserAdd() const { return d->binding.table()->CanUserAdd() && !ReadOnly() && !d->shares.clone(); }
bool datasource::DataSourceCore::CanUserDelete() const { return d->binding.table()->CanUserDelete() && !ReadOnly() && !d->shares.clone(); }
bool datasource::DataSourceCore::CanUserView() const { return d->binding.table()->CanUserView(); }
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForAdd() const { return d->binding.table()->UALevelForAdd(); }
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForDelete() const { return d->binding.table()->UALevelForDelete(); }
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForEdit() const { return d->binding.table()->UALevelForEdit(); }
Kestrel_UserAccessLevel datasource::DataSourceCore::UALevelForView() const { return d->binding.table()->UALevelForView(); }

// ------------------------------------------------------------------ readings of the events object

bool datasource::DataSourceCore::RowChangeEventInProgress(bool ignoreParent) const
{
    if (d->listeners.events()->RowChangeEventInProgress()) return true;
    if (ignoreParent) return false;
    const auto parent = DSI::GetLinkedParent(self());
    return parent && parent->RowChangeEventInProgress(false);
}

int32_t datasource::DataSourceCore::ChangingColValueEventPending() const { return d->listeners.events()->ChangingColValueEventPending(); }
bool datasource::DataSourceCore::LockFunctionStart(const QString &functionID) { return d->listeners.events()->LockFunctionStart(functionID); }
bool datasource::DataSourceCore::LockFunctionStarted(const QString &functionID) const
{
    return d->listeners.events()->LockFunctionStarted(functionID);
}
void datasource::DataSourceCore::LockFunctionEnd(const QString &functionID) { d->listeners.events()->LockFunctionEnd(functionID); }
void datasource::DataSourceCore::LockFunctionResetAll() { d->listeners.events()->LockFunctionResetAll(); }

// ------------------------------------------------------------------ row transaction and update sections

bool datasource::DataSourceCore::RowTransStarted() const { return d->editor.rowTransStarted(); }

bool datasource::DataSourceCore::RowTransStart()
{
    const auto cn = Connection();
    if (cn->TransStarted()) return false;
    // A connection that keeps its transactions off keeps them off for its
    // rows too; the numbers taken for a row force one of their own.
    cn->BeginTrans(false);
    d->editor.setRowTransStarted(true);
    return true;
}

bool datasource::DataSourceCore::RowTransEnd(bool rollback)
{
    if (!d->editor.rowTransStarted()) return false;
    const auto cn = Connection();
    if (rollback) cn->RollbackTrans(false);
    else cn->CommitTrans(false);
    d->editor.setRowTransStarted(false);
    return true;
}

int16_t datasource::DataSourceCore::UpdateSectionCount() const { return d->editor.updateSections(); }

int16_t datasource::DataSourceCore::UpdateSectionStart()
{
    if (d->editor.updateSections() == INT16_MAX) com::raiseError(com::vbErrOverflow);
    return d->editor.openUpdateSection();
}

int16_t datasource::DataSourceCore::UpdateSectionEnd()
{
    return d->editor.closeUpdateSection();
}
