// The connection object: creation and destruction, its data-layer
// connections and its plain options.

#include "connection/clsConnection.h"

#include "connection/clsConnectionEvents.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/connectionState_p.h"
#include "connection/itfCustomConnection.h"
#include "connection/itfProgress.h"
#include "table/clsTable.h"
#include "util/lib/hearing.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modLibTools.h"

#include "ado/Connection.h"
#include "com/ComError.h"

namespace kestrel::connection {

// Message for a call that meets an earlier data operation still running; it points the reader to
// Querying and names asynchronous mode and custom connections as the places where this arises.
QString busyText()
{
    return QStringLiteral("Una precedente operazione sui dati risulta ancora in esecuzione, verificare lo stato "
                          "(Querying) della connessione per evitare conflitti in modalità asincrona "
                          "(QueryModeAsync oppure CustomConnection)");
}

} // namespace kestrel::connection

// No shared_ptr owns the object yet, so nothing called from here, the trace included, may use
// shared_from_this().
clsConnection::clsConnection() : d(std::make_unique<Impl>())
{
    d->events = std::make_shared<clsConnectionEvents>();
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this);
}

// Each stage has its own try block, so a failure in one does not skip the next. The last
// shared_ptr is already gone: shared_from_this() throws std::bad_weak_ptr in whatever runs from
// here, and the catch blocks absorb it.
clsConnection::~clsConnection()
{
    try {
        Disconnnect(false);
    } catch (...) {
        // A destructor has nobody to report to.
    }
    // The data sources held here go while the connection can still be reached.
    try {
        ReleaseCache();
        for (auto *held : {&d->loginRow, &d->ownLocks, &d->ownCustomLocks, &d->lockLookup, &d->dataChangesSource})
            held->reset();
    } catch (...) {
        // A destructor has nobody to report to: a data source that fails to
        // let go of its rows goes with the connection all the same.
    }
    // Dropped explicitly after the held data sources and before Impl itself is destroyed, so the
    // rest of Impl still exists at this moment.
    d->lifeToken.reset();
    try {
        if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this, {}, true);
    } catch (...) {
        // A trace file that cannot be written loses its last line only.
    }
}

// ------------------------------------------------------------------ data-layer connections

bool clsConnection::Connected() const
{
    // While a main data-layer connection exists, its own state decides and d->state is ignored:
    // krcsReady with a closed adoMain gives false. Any ADO state other than closed counts, so one
    // that is still connecting gives true as well.
    if (d->adoMain) return d->adoMain->State() != ado::adStateClosed;
    return d->state != krcsClosed;
}

ado::ConnectionPtr clsConnection::ADOConnection() const
{
    if (!d->adoMain)
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("Questa connessione non prevede l'accesso diretto (ADO.Connection)"));
    return d->adoMain;
}

ado::ConnectionPtr clsConnection::ADOConnectionSys() const
{
    // On a custom connection without a system connection the answer is adoMain, which may be null.
    // Callers there must test the result, whereas ADOConnection() raises instead of returning
    // null.
    if (!d->adoSys) {
        if (IsCustom()) return d->adoMain;
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("Connessione di sistema chiusa o non inizializzata correttamente"));
    }
    return d->adoSys;
}

// A cross-reference table goes to the main connection even when it is marked as a system table, so
// its rows are written inside the application's transaction. The other system tables go to the
// system connection.
bool clsConnectionLibrary::UseSystemConnection(const clsConnection &, const clsTable &table)
{
    return table.SystemTable() && !table.CrossReferenceTable();
}

bool clsConnectionLibrary::ReadsUncommittedElsewhere(const clsConnection &cn)
{
    // The two pointers must differ: when both name one object there is no second session whose
    // reads could be set apart. The last operand is the dialect's statement, null where the DBMS
    // kind has none.
    return cn.d->adoSys && cn.d->adoSys != cn.d->adoMain && kestrel::sqlDialect(cn.d->providerType).uncommittedReads;
}

ado::ConnectionPtr clsConnection::ADOConnectionEx(const clsTable &p_objForTable) const
{
    return clsConnectionLibrary::UseSystemConnection(*this, p_objForTable) ? ADOConnectionSys() : ADOConnection();
}

ado::ConnectionPtr clsConnectionLibrary::GetADOConnectionInternal(const clsConnection &cn, bool system)
{
    return system ? cn.ADOConnectionSys() : cn.ADOConnection();
}

// ------------------------------------------------------------------ options

int32_t clsConnection::CursorType() const { return d->cursorType; }
void clsConnection::setCursorType(int32_t value) { d->cursorType = value; }
int32_t clsConnection::CursorLocation() const { return d->cursorLocation; }
void clsConnection::setCursorLocation(int32_t value) { d->cursorLocation = value; }
int32_t clsConnection::LockType() const { return d->lockType; }
void clsConnection::setLockType(int32_t value) { d->lockType = value; }
Kestrel_DatabaseType clsConnection::ProviderType() const { return d->providerType; }
void clsConnection::setProviderType(Kestrel_DatabaseType value) { d->providerType = value; }

bool clsConnection::UseTransaction() const
{
    // Only a definite vybFalse from the provider overrides the stored setting. With the setting
    // on, vybDefault (the provider cannot tell) still gives true.
    return d->useTransaction && ProviderTransactionSupported() != vybFalse;
}

void clsConnection::setUseTransaction(bool value)
{
    d->useTransaction = value;
    // Runs even when the value has not changed, so a repeated set also costs the cached data
    // sources.
    ReleaseCache();
}

bool clsConnection::EnableShape() const { return d->enableShape; }
void clsConnection::setEnableShape(bool value) { d->enableShape = value; }
QString clsConnection::ConnectionString() const { return d->connectionString; }
QString clsConnection::DBUserID() const { return d->dbUserID; }
QString clsConnection::UserName() const { return d->userName; }
bool clsConnectionInternal::TemporaryUser(const clsConnection &cn) { return cn.d->temporaryUser; }
Kestrel_AccessType clsConnection::AccessType() const { return d->accessType; }

void clsConnection::setAccessType(Kestrel_AccessType value)
{
    // Replaces whatever setLockType stored before, so a caller that wants another lock type must
    // set it after the access type. kratDefault has the same value as kratSingleUser and takes
    // that branch. The cache is released while d->accessType still holds the old value.
    switch (value) {
    case kratSingleUser:
        d->lockType = ado::adLockOptimistic;
        ReleaseCache();
        break;
    case kratMultiUser: d->lockType = ado::adLockPessimistic; break;
    case kratReadOnly: d->lockType = ado::adLockReadOnly; break;
    }
    d->accessType = value;
    kestrel::noteHearingChanged();
}

Kestrel_ConnectionState clsConnection::State() const { return d->state; }
// Changes the stored state only: no data-layer connection is opened or closed, and with an adoMain
// present Connected() does not follow it.
void clsConnectionLibrary::SetState(clsConnection &cn, Kestrel_ConnectionState value) { cn.d->state = value; }
QString clsConnection::UserSchema() const { return d->userSchema; }
void clsConnection::setUserSchema(const QString &value)
{
    // Setting the same schema again keeps the user logged in. The comparison is case-sensitive, so
    // "Dbo" after "dbo" counts as a change and deletes the login row. If the logout raises, the
    // old schema stays.
    if (value == d->userSchema) return;
    // The login row belongs to the tables of the old schema.
    UserLogout(true);
    d->userSchema = value;
}
bool clsConnection::UseDirectSqlForDDL() const { return d->useDirectSqlForDDL; }
void clsConnection::setUseDirectSqlForDDL(bool value) { d->useDirectSqlForDDL = value; }

QString clsConnection::GetCompleteName(const QString &p_strObjectName) const
{
    return modGlobal::JoinQualifiedName(d->userSchema, p_strObjectName);
}

bool clsConnection::AutoIncFieldSupported() const { return d->autoIncFieldSupported; }
void clsConnection::setAutoIncFieldSupported(bool value) { d->autoIncFieldSupported = value; }

bool clsConnection::AutoIncFieldsNeedResync() const
{
    // Worked out from the DBMS kind at each call, so the answer follows setProviderType at once.
    return !kestrel::sqlDialect(d->providerType).identityKnownAfterInsert;
}

int16_t clsConnection::LockTimeout() const { return d->lockTimeout; }
void clsConnection::setLockTimeout(int16_t value) { d->lockTimeout = value; }
int16_t clsConnection::TableCacheSize() const { return d->tableCacheSize; }
// 0 is stored as 1 and 250 as 100. The explicit int16_t is needed because the literal bounds are
// int, and std::clamp cannot deduce one type from both.
void clsConnection::setTableCacheSize(int16_t value) { d->tableCacheSize = std::clamp<int16_t>(value, 1, 100); }
int32_t clsConnection::CacheReleaseTime() const { return d->cacheReleaseTime; }
void clsConnection::setCacheReleaseTime(int32_t value) { d->cacheReleaseTime = value; }
bool clsConnection::ReduceRelationsIndexing() const { return d->reduceRelationsIndexing; }
void clsConnection::setReduceRelationsIndexing(bool value) { d->reduceRelationsIndexing = value; }
Kestrel_LockMode clsConnection::MultiUserDataLock() const { return d->multiUserDataLock; }
void clsConnection::setMultiUserDataLock(Kestrel_LockMode value)
{
    // The locks go while the old mode is still stored; if the release raises, the mode does not
    // change. Only a move to oloLockNone releases them: going from oloLockEditRow to oloLockManual
    // keeps the locks held.
    if (value == oloLockNone && d->multiUserDataLock != oloLockNone) LockReleaseAll();
    // The data sources hand on a lock mode taken from the connection's.
    kestrel::setPassed(d->multiUserDataLock, value);
}
Kestrel_MultiuserDataLockMethod clsConnection::MultiUserDataLockMethod() const { return d->multiUserDataLockMethod; }
void clsConnection::setMultiUserDataLockMethod(Kestrel_MultiuserDataLockMethod value)
{
    d->multiUserDataLockMethod = value;
}
bool clsConnection::MultiUserPessimisticAccess() const { return d->multiUserPessimisticAccess; }
void clsConnection::setMultiUserPessimisticAccess(bool value) { d->multiUserPessimisticAccess = value; }
float clsConnection::MultiUserPessimisticTime() const { return d->multiUserPessimisticTime; }
void clsConnection::setMultiUserPessimisticTime(float value) { d->multiUserPessimisticTime = value; }
bool clsConnection::MultiUserDataAutoResync() const { return d->multiUserDataAutoResync; }
void clsConnection::setMultiUserDataAutoResync(bool value) { d->multiUserDataAutoResync = value; }
// Held by modGlobal and not in d, so connections used on the same thread read and overwrite one
// shared value.
Kestrel_ErrorCode clsConnection::LastInternalError() const { return modGlobal::GetLastInternalError(); }
void clsConnection::setLastInternalError(Kestrel_ErrorCode value) { modGlobal::SetLastInternalError(value); }

// ------------------------------------------------------------------ custom connections

std::shared_ptr<itfCustomConnection> clsConnection::CustomConnection() const { return d->customConnection; }
// The provider object alone decides; neither the state nor the data-layer connections are
// consulted.
bool clsConnection::IsCustom() const { return d->customConnection != nullptr; }
