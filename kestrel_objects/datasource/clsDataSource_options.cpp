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

bool clsDataSource::DisableAutoReferesh() const { return d->disableAutoRefresh; }
void clsDataSource::setDisableAutoReferesh(bool value) { d->disableAutoRefresh = value; }
bool clsDataSource::DataCacheable() const { return d->dataCacheable; }
void clsDataSource::setDataCacheable(bool value) { d->dataCacheable = value; }
bool clsDataSource::ReleaseRecordsetWithoutClose() const { return d->releaseRecordsetWithoutClose; }
void clsDataSource::setReleaseRecordsetWithoutClose(bool value) { d->releaseRecordsetWithoutClose = value; }

// The answer is worked out at each read from two sources, so setReadOnly(false) does not make an
// application table writable while its connection is read-only. Code that decides whether to write
// must ask this method, not the readOnly field.
bool clsDataSource::ReadOnly() const
{
    // A read-only connection makes every application table read-only.
    // Asked at every value written: the connection is looked at without a share.
    const clsConnection *cn = d->connection.get();
    // System tables are exempt from the connection's rule. They, and a data source with no
    // connection or no table set, depend on the data source's own flag alone.
    if (cn && cn->AccessType() == kratReadOnly && d->table && !d->table->SystemTable()) return true;
    return d->readOnly;
}
void clsDataSource::setReadOnly(bool value) { d->readOnly = value; }

bool clsDataSource::IgnoreMultiUserAccess() const { return d->ignoreMultiUserAccess; }
void clsDataSource::setIgnoreMultiUserAccess(bool value)
{
    d->ignoreMultiUserAccess = value;
    if (value) {
        // The row lock is let go before the mode is overwritten, because this test reads the mode:
        // with oloLockNone already stored it would not match, and the lock held by this data
        // source would stay.
        if ((d->multiUserDataLock == oloLockEditRow || d->multiUserDataLock == oloLockReadRow)
            && DSI::LockedRowByThis(*this))
            DSI::LockRow(*this, false);
        d->multiUserDataLock = oloLockNone;
    } else if (d->multiUserDataLock == oloLockNone && d->connection) {
        // Only a mode of oloLockNone is replaced by the connection's, so a lock mode chosen
        // explicitly survives a call with false. Without a connection the mode stays at
        // oloLockNone.
        d->multiUserDataLock = d->connection->MultiUserDataLock();
    }
}

Kestrel_LockMode clsDataSource::MultiUserDataLock() const { return d->multiUserDataLock; }
void clsDataSource::setMultiUserDataLock(Kestrel_LockMode value)
{
    // The tests below rely on the order of the enum: values above oloLockNone are modes that
    // really lock. A connection at or below it cannot serve such a mode, so the request is
    // reported before anything is stored.
    const Kestrel_LockMode connectionMode = Connection()->MultiUserDataLock();
    if (connectionMode <= oloLockNone && value > oloLockNone) {
        const auto database = Database();
        RaiseException(!database || database->LocaleLanguage() == ollItalian
                           ? QStringLiteral("La gestione del blocco records non è abilitata in questa connessione.")
                           : QStringLiteral("The management of the record locking has not enabled in this connection."),
                       false);
    }
    // oloLockDefault is resolved here, once: a later change of the connection's mode does not
    // reach this data source.
    d->multiUserDataLock = value == oloLockDefault ? connectionMode : value;
    // Keeps the two settings in step, as a locking mode and ignored multi-user access exclude each
    // other. Setting oloLockNone leaves the ignore flag as it was.
    if (d->multiUserDataLock > oloLockNone) d->ignoreMultiUserAccess = false;
}

bool clsDataSource::MultiUserPessimisticAccess() const { return d->multiUserPessimisticAccess; }
void clsDataSource::setMultiUserPessimisticAccess(bool value) { d->multiUserPessimisticAccess = value; }
bool clsDataSource::JoinChildTableSupport() const { return d->joinChildTableSupport; }
void clsDataSource::setJoinChildTableSupport(bool value) { d->joinChildTableSupport = value; }
bool clsDataSource::InvertParentAddPresentation() const { return d->invertParentAddPresentation; }
void clsDataSource::setInvertParentAddPresentation(bool value) { d->invertParentAddPresentation = value; }

QString clsDataSource::RemarkableFieldName() const
{
    // The nearest name wins: the data source's own, else the first one found going up the chain of
    // parents, else an empty string.
    if (!d->remarkableFieldName.isEmpty()) return d->remarkableFieldName;
    return d->parentDS ? d->parentDS->RemarkableFieldName() : QString();
}

void clsDataSource::setRemarkableFieldName(const QString &value)
{
    d->remarkableFieldName = value;
    // Clearing has to climb to the parents, or the getter would go on returning an inherited name.
    // With "Code" set on the parent and nothing on the child, the child reads "Code"; clearing the
    // child clears the parent too, and both read empty. A name that is not empty stays local.
    if (value.isEmpty() && d->parentDS) d->parentDS->setRemarkableFieldName({});
}

bool clsDataSource::UseSystemAccess() const { return d->useSystemAccess; }
void clsDataSource::setUseSystemAccess(bool value) { d->useSystemAccess = value; }
bool clsDataSource::IgnoreEmbeddedFilesCopy() const { return d->ignoreEmbeddedFilesCopy; }
void clsDataSource::setIgnoreEmbeddedFilesCopy(bool value) { d->ignoreEmbeddedFilesCopy = value; }
bool clsDataSource::DisableAutoResync() const { return d->disableAutoResync; }
void clsDataSource::setDisableAutoResync(bool value) { d->disableAutoResync = value; }
bool clsDataSource::UseDirectSqlForUpdate() const { return d->useDirectSqlForUpdate; }
void clsDataSource::setUseDirectSqlForUpdate(bool value) { d->useDirectSqlForUpdate = value; }
bool clsDataSource::QueryModeAsync() const { return d->queryModeAsync; }
void clsDataSource::setQueryModeAsync(bool value) { d->queryModeAsync = value; }

QString clsDataSource::UserSchema() const
{
    if (!d->userSchema.isEmpty()) {
        // Works on a copy, so the field keeps the text as it was set, and only trailing spaces are
        // cut.
        QString schema = d->userSchema;
        while (schema.endsWith(QLatin1Char(' '))) schema.chop(1);
        return schema;
    }
    return d->connection ? d->connection->UserSchema() : QString();
}
void clsDataSource::setUserSchema(const QString &value) { d->userSchema = value; }

bool clsDataSource::ForceServerCursor() const { return d->forceServerCursor; }
void clsDataSource::setForceServerCursor(bool value)
{
    // Open data is closed even when the value does not change, so a caller must expect to open it
    // again after this call.
    if (!DataClosed()) CloseData(true);
    d->forceServerCursor = value;
}

bool clsDataSource::QueryUniqueIndexRelateFields() const { return d->queryUniqueIndexRelateFields; }
void clsDataSource::setQueryUniqueIndexRelateFields(bool value) { d->queryUniqueIndexRelateFields = value; }
float clsDataSource::LastAccessTimer() const { return d->lastAccessTimer; }
void DSI::setLastAccessTimer(DS &ds, float value) { ds.d->lastAccessTimer = value; }
bool clsDataSource::RecordFixed() const { return d->recordFixed; }
void DSI::setRecordFixed(DS &ds, bool value) { ds.d->recordFixed = value; }
com::Variant clsDataSource::TransID() const { return d->transID; }
void DSI::setTransID(DS &ds, const com::Variant &value) { ds.d->transID = value; }

void DSI::CheckRecordFixed(const DS &ds)
{
    // Has to be called before the row is moved, since it can only stop a move that has not
    // happened yet. While the flag is off it does nothing.
    if (ds.d->recordFixed)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                     QStringLiteral("Impossibile effuttuare uno spostamento sui dati (fixed row) usati "
                                                    "per operazioni multiple (cached)"));
}

bool clsDataSource::HierarchyIntegrityDisabled() const { return EvI::HierarchyIntegrityDisabled(*d->events); }
void clsDataSource::setHierarchyIntegrityDisabled(bool value)
{
    // The switch is held by the events object, and the test below reads it back from there instead
    // of relying on the argument.
    EvI::setHierarchyIntegrityDisabled(*d->events, value);
    // Switched off: what a check collected is written and let go.
    if (HierarchyIntegrityDisabled()) DSI::UpdateManagedIntegrityObjects(*this, false, true);
}

// ------------------------------------------------------------------ user rights

bool clsDataSource::CanUserEdit() const { return d->table->CanUserEdit() && !ReadOnly() && !d->shares.clone(); }
// Adding, like editing and deleting, needs the table's right, a false ReadOnly() (which includes
// the connection's rule) and a data source that is not a clone. The table must be set, as it is
// used without a test.
bool clsDataSource::CanUserAdd() const { return d->table->CanUserAdd() && !ReadOnly() && !d->shares.clone(); }
bool clsDataSource::CanUserDelete() const { return d->table->CanUserDelete() && !ReadOnly() && !d->shares.clone(); }
// Viewing changes nothing, so neither ReadOnly() nor being a clone takes this right away.
bool clsDataSource::CanUserView() const { return d->table->CanUserView(); }
// The levels come straight from the table and are not narrowed by ReadOnly(): a level can be
// reported for adding while CanUserAdd() is false.
Kestrel_UserAccessLevel clsDataSource::UALevelForAdd() const { return d->table->UALevelForAdd(); }
Kestrel_UserAccessLevel clsDataSource::UALevelForDelete() const { return d->table->UALevelForDelete(); }
Kestrel_UserAccessLevel clsDataSource::UALevelForEdit() const { return d->table->UALevelForEdit(); }
Kestrel_UserAccessLevel clsDataSource::UALevelForView() const { return d->table->UALevelForView(); }

// ------------------------------------------------------------------ readings of the events object

bool clsDataSource::RowChangeEventInProgress(bool ignoreParent) const
{
    if (d->events->RowChangeEventInProgress()) return true;
    if (ignoreParent) return false;
    const auto parent = DSI::GetLinkedParent(*this);
    // Passing false makes the question climb the whole chain of linked parents, so an event
    // running in a grandparent counts as well.
    return parent && parent->RowChangeEventInProgress(false);
}

int32_t clsDataSource::ChangingColValueEventPending() const { return d->events->ChangingColValueEventPending(); }
bool clsDataSource::LockFunctionStart(const QString &functionID) { return d->events->LockFunctionStart(functionID); }
bool clsDataSource::LockFunctionStarted(const QString &functionID) const
{
    return d->events->LockFunctionStarted(functionID);
}
void clsDataSource::LockFunctionEnd(const QString &functionID) { d->events->LockFunctionEnd(functionID); }
void clsDataSource::LockFunctionResetAll() { d->events->LockFunctionResetAll(); }

// ------------------------------------------------------------------ row transaction and update sections

bool clsDataSource::RowTransStarted() const { return d->rowTransStarted; }

bool clsDataSource::RowTransStart()
{
    const auto cn = Connection();
    // A transaction already open on the connection is joined, not nested. The false result and the
    // untouched flag leave its end to whoever began it.
    if (cn->TransStarted()) return false;
    // A connection that keeps its transactions off keeps them off for its
    // rows too; the numbers taken for a row force one of their own.
    cn->BeginTrans(false);
    // Set only after BeginTrans returns, so a begin that raises does not leave the row marked as
    // owning a transaction.
    d->rowTransStarted = true;
    return true;
}

bool clsDataSource::RowTransEnd(bool rollback)
{
    // Only a transaction begun by RowTransStart is ended here. Inside an outer one even rollback =
    // true does nothing and gives false, so the caller must see to the outer rollback itself.
    if (!d->rowTransStarted) return false;
    const auto cn = Connection();
    if (rollback) cn->RollbackTrans(false);
    else cn->CommitTrans(false);
    // Cleared last: if the commit raises, the flag is still set and RowTransEnd(true) can still
    // roll back.
    d->rowTransStarted = false;
    return true;
}

int16_t clsDataSource::UpdateSectionCount() const { return d->updateSectionCount; }

int16_t clsDataSource::UpdateSectionStart()
{
    // Tested before the increment, so at 32767 the error is raised and the count stays valid.
    if (d->updateSectionCount == INT16_MAX) com::raiseError(com::vbErrOverflow);
    return ++d->updateSectionCount;
}

int16_t clsDataSource::UpdateSectionEnd()
{
    // An end without a start is absorbed: from 0 the count goes to -1 and back to 0, so the next
    // start gives 1 again. Two starts and one end leave 1, meaning that the outer section is still
    // open.
    if (--d->updateSectionCount < 0) d->updateSectionCount = 0;
    return d->updateSectionCount;
}
