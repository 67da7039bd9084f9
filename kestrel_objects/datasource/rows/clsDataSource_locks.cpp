// Row and table locks of a data source: the row its user edits (or, on
// request, its whole table) registered with the connection so that other
// workstations cannot change it meanwhile; on a DBMS that locks rows itself
// the row is also read again for update inside a row transaction and
// compared with what the data source read.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"
#include "util/modGlobal_sql.h"
#include "util/lib/sqlDialect.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using EvI = clsDataSourceEventsInternal;

namespace {

const QString kCR = QStringLiteral("\r");

/// The OID the record of the current row holds (not the locked one that
/// GetCurrentRowOID answers while a lock lives); Null without a valid row.
com::Variant recordOID(const clsDataSource &ds)
{
    if (ds.DataClosed() || ds.RowInvalid()) return com::Variant::null();
    const com::Variant oid = const_cast<clsDataSource &>(ds).RowOID(false);
    return oid.isEmpty() ? com::Variant::null() : oid;
}

/// The OID a call without one works on; False when there is none to work on.
bool currentOrGiven(const clsDataSource &ds, const com::Variant &oid, com::Variant &key)
{
    if (!oid.isMissing()) {
        key = oid;
        return true;
    }
    if (ds.DataClosed() || ds.RowInvalid()) return false;
    key = DSI::GetCurrentRowOID(ds);
    return true;
}

/// The row transaction was started here: end it, rolling back when asked.
void endOwnRowTransaction(clsDataSource &ds, bool rollback)
{
    if (ds.RowTransStarted()) ds.RowTransEnd(rollback);
}

/// "Blocco dati fallito per l'OID [..], " and its English form.
QString lockFailurePrefix(const clsDataSource &ds, bool lock, const com::Variant &oid)
{
    QString text;
    if (!oid.isMissing() && !modGlobal::IsBlankValue(oid)) text = oid.toString();
    else if (!ds.DataClosed() && !ds.RowInvalid()) text = DSI::GetCurrentRowOID(ds).toString();
    if (datasource::italian(ds))
        return (lock ? QStringLiteral("Blocco") : QStringLiteral("Sblocco")) + QStringLiteral(" dati fallito per l'OID [")
            + text + QStringLiteral("], ");
    return QStringLiteral("Data ") + (lock ? QStringLiteral("lock") : QStringLiteral("unlock"))
        + QStringLiteral(" failed for OID [") + text + QStringLiteral("], ");
}

[[noreturn]] void raiseSystemTableLock(const clsDataSource &ds)
{
    modGlobal::RaiseLibraryError(ds.Table()->Name(), krxrInhibitedOperation,
                                 QStringLiteral("Blocco dei dati non supportato nelle tabelle di sistema"));
}

} // namespace

bool datasource::italian(const clsDataSource &ds)
{
    const auto database = ds.Database();
    return !database || database->LocaleLanguage() == ollItalian;
}

QString datasource::inhibitedChangeDetail(const clsDataSource &ds, bool readOnly)
{
    return italian(ds) ? QStringLiteral("La modifica dei dati non è ammessa")
                             + (readOnly ? QStringLiteral(" (dati di sola lettura)") : QStringLiteral(" (dati clonati)"))
                       : QStringLiteral("The modification of the data has not admitted")
                             + (readOnly ? QStringLiteral(" (read only data)") : QStringLiteral(" (cloned data)"));
}

// ------------------------------------------------------------------ lock tests

bool DSI::LockedRowByThis(const DS &ds, const com::Variant &oid)
{
    const auto &d = *ds.d;
    if (d.binding.table()->SystemTable()) return false;
    // Every move asks this: with no row locked, the row's key is not needed.
    const com::Variant locked = EvI::LockedRowOID(*d.listeners.events());
    if (locked.isEmpty()) return false;
    com::Variant key;
    if (!currentOrGiven(ds, oid, key)) return false;
    return modGlobal::IsSameValue(locked, key);
}

bool DSI::LockedRowByConnection(const DS &ds, const com::Variant &oid)
{
    const auto &d = *ds.d;
    if (d.binding.table()->SystemTable() || !d.binding.connection()) return false;
    // Asked after every write: a connection that holds no lock needs no key.
    if (!clsConnectionLibrary::HoldsRowLocks(*d.binding.connection().get())) return false;
    com::Variant key;
    if (!currentOrGiven(ds, oid, key)) return false;
    auto table = d.binding.table();
    QString computer, user;
    com::Date when;
    return d.binding.connection()->LockedOID(table, key, computer, user, when, false);
}

bool DSI::LockedRow(const DS &ds, const com::Variant &oid, bool includeCurrent)
{
    const auto &d = *ds.d;
    if (d.binding.table()->SystemTable() || d.query.excludeAllSysField()) return false;
    com::Variant key;
    if (!currentOrGiven(ds, oid, key)) return false;
    if (includeCurrent) {
        if (LockedRowByConnection(ds, key)) return true;
    } else if (!oid.isMissing() && modGlobal::IsSameValue(EvI::LockedRowOID(*d.listeners.events()), key)) {
        return false;
    }
    auto table = d.binding.table();
    QString computer, user;
    com::Date when;
    return ds.Connection()->LockedOID(table, key, computer, user, when, true, false, 0);
}

bool DSI::LockedRowByContainer(const DS &ds)
{
    if (!HasOwnerContainer(ds)) return false;
    const auto &container = ds.d->links.container();
    if (container->DataClosed() || container->RowInvalid()) return false;
    return LockedRowByThis(*container) || LockedRowByContainer(*container) || LockedRowByConnection(*container);
}

bool DSI::HasOwnerContainer(const DS &ds)
{
    const auto &d = *ds.d;
    return d.links.container() && d.links.containerReference() && d.links.containerReference()->ReferencedOwner();
}

bool datasource::DataSourceCore::LockedRowByThis(const com::Variant &oid) const { return DSI::LockedRowByThis(self(), oid); }
bool datasource::DataSourceCore::LockedRowByConnection(const com::Variant &oid) const
{
    return DSI::LockedRowByConnection(self(), oid);
}
bool datasource::DataSourceCore::LockedRowByOther(const com::Variant &oid) const
{
    if (DSI::LockedRowByConnection(self(), oid)) return false;
    return DSI::LockedRow(self(), oid, false);
}
bool datasource::DataSourceCore::LockedRowByContainer() const { return DSI::LockedRowByContainer(self()); }
bool datasource::DataSourceCore::LockedRow(const com::Variant &oid, bool includeCurrent) const
{
    return DSI::LockedRow(self(), oid, includeCurrent);
}
bool datasource::DataSourceCore::IsLockedOID(const com::Variant &oid, bool includeCurrent) const
{
    return DSI::LockedRow(self(), oid, includeCurrent);
}

bool datasource::DataSourceCore::LockRowValidate(const com::Variant &oid, bool withoutTryExceptionOnFail)
{
    if (d->binding.table()->SystemTable()) return true;
    com::Variant key;
    if (!currentOrGiven(self(), oid, key)) return true;
    auto table = d->binding.table();
    return Connection()->LockOIDValidate(table, key, withoutTryExceptionOnFail);
}

QString datasource::DataSourceCore::LockRowInfo(const com::Variant &oid)
{
    const auto cn = Connection();
    auto table = d->binding.table();
    if (!oid.isMissing()) return clsConnectionLibrary::GetLockInfoText(*cn, table, oid);
    QString text;
    if (!self().RowInvalid()) {
        // A row in edit is locked under the key it was read with.
        const com::Variant key = DSI::IsRecordChanging(self(), true) && self().ColExistOID()
                                     ? self().ColValueOriginal(d->binding.table()->OIDColumnName())
                                     : DSI::GetCurrentRowOID(self());
        text = clsConnectionLibrary::GetLockInfoText(*cn, table, key);
    }
    if (DSI::HasOwnerContainer(self())) {
        const QString container = d->links.container()->LockRowInfo();
        if (!text.isEmpty() && !container.isEmpty()) text += QStringLiteral("\r\n");
        text += container;
    }
    return text;
}

// ------------------------------------------------------------------ locking and releasing a row

void DSI::LockRow(DS &ds, bool lock, const com::Variant &oid)
{
    try {
        if (lock) Road::LockRowTake(ds, oid);
        else Road::LockRowRelease(ds, oid);
    } catch (const com::ComError &e) {
        throw modGlobal::ErrorWithDescription(e, lockFailurePrefix(ds, lock, oid) + e.description());
    }
}

void Road::LockRowTake(DS &ds, const com::Variant &oid)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    if (d.binding.table()->SystemTable()) raiseSystemTableLock(ds);
    auto table = d.binding.table();
    const auto cn = ds.Connection();
    if (oid.isMissing()) {
        const com::Variant current = recordOID(ds);
        const com::Variant held = EvI::LockedRowOID(ev);
        if (!held.isEmpty()) {
            if (modGlobal::IsSameValue(held, current)) return;
            if (d.options.multiUserDataLock() != oloLockManual) LockRowRelease(ds, held);
        }
        cn->LockOID(table, current, true, false, -1);
        if (!current.isNullish()) {
            d.locks.rowLocked(current);
            EvI::setLockedRowOID(ev, current);
        }
    } else {
        cn->LockOID(table, oid, true, false, -1);
    }
    LockRowNative(ds);
}

void Road::LockRowNative(DS &ds)
{
    auto &d = *ds.d;
    const auto cn = ds.Connection();
    const char *suffix = kestrel::sqlDialect(cn->ProviderType()).rowLockSuffix;
    if (cn->MultiUserDataLockMethod() == mlmInfrastructure || !suffix || ds.DataClosed() || ds.RowInvalid()) return;
    // A row with changes of its own was locked in the transaction they run in.
    if (ds.RowChanged(false, false) && cn->TransStarted()) return;
    if (!cn->TransStarted()) ds.RowTransStart();
    const QString criteria = ds.GetUniqueIndexesQueryCriteria(true, vybDefault);
    const QString query = ds.GetQueryString(com::Variant::missing(), 0, true, true, true, 0, false, true,
                                            com::Variant(criteria))
        + QString::fromLatin1(suffix);
    const auto locked = clsConnectionLibrary::ExecuteQueryDirectInternal(*cn, query, d.options.useSystemAccess());
    const bool english = !datasource::italian(ds);
    const QString source = d.binding.table()->PresentationName();
    if (!locked || locked->EOF_()) {
        endOwnRowTransaction(ds, true);
        const QString pending = com::Err().description;
        modGlobal::RaiseLibraryError(
            source, krxrInvalidOperation,
            (english ? QStringLiteral("Data unavailable in this context or deleted, cancel and repeat entire operation")
                     : QStringLiteral("I dati non sono più disponibili oppure sono stati eliminati, annullare e "
                                      "ripetere l'intera operazione"))
                + (pending.isEmpty() ? QString() : QStringLiteral(" (") + pending + QLatin1Char(')'))
                + (english ? QStringLiteral(", KEY [") : QStringLiteral(", CHIAVE [")) + criteria + QLatin1Char(']'));
    }
    QString report;
    ado::RecordsetPtr record = ds.Record();
    ado::RecordsetPtr database = locked;
    if (CompareOriginalValues(ds, record, database, report)) return;
    endOwnRowTransaction(ds, true);
    clsTableLibrary::RaiseOnDataChanged(*d.binding.table(), nullptr);
    modGlobal::RaiseLibraryError(source, krxrDataChangedAfterRead,
                                 (english ? QStringLiteral("Cancel and repeat entire operation...") + kCR + kCR
                                                + QStringLiteral("DETAILS:")
                                          : QStringLiteral("Annullare e ripetere l'intera operazione...") + kCR + kCR
                                                + QStringLiteral("DETTAGLI:"))
                                     + kCR + report);
}

void Road::LockRowRelease(DS &ds, const com::Variant &oid)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    if (d.binding.table()->SystemTable()) raiseSystemTableLock(ds);
    const com::Variant key = oid.isMissing() ? EvI::LockedRowOID(ev) : oid;
    const auto cn = ds.Connection();
    auto table = d.binding.table();
    if (!d.options.ignoreMultiUserAccess() && !modOSWinUtil::IsNullOrEmpty(key) && LockedRowByConnection(ds, key))
        clsConnectionLibrary::SetTableDataChanged(*cn, *table);
    bool release = true;
    if (kestrel::sqlDialect(cn->ProviderType()).rowLockSuffix && cn->TransStarted()) {
        // The DBMS holds the row until the transaction ends: only the row
        // transaction of this data source may end it here.
        release = false;
        if (ds.RowTransStarted()) {
            const com::Variant current = ds.RowInvalid() ? EvI::LockedRowOID(ev) : recordOID(ds);
            if (modGlobal::IsSameOID(key, current)) {
                ds.RowTransEnd(ev.RowCanceling());
                release = true;
            }
        }
    }
    if (release) {
        try {
            cn->LockOID(table, key, false, false, -1);
        } catch (const com::ComError &e) {
            const QString question = lockFailurePrefix(ds, false, oid) + e.description() + kCR + kCR
                + (datasource::italian(ds) ? QStringLiteral("Continuare ?") : QStringLiteral("Continue ?"));
            ds.RaiseConfirmation(oqmtDataLocked, question);
        }
    }
    if (!key.isEmpty() && modGlobal::IsSameOID(key, EvI::LockedRowOID(ev))) {
        EvI::setLockedRowOID(ev, com::Variant());
        d.locks.rowReleased();
        d.currentRow.keyUnknown();
    } else if (!key.isEmpty() && modGlobal::IsSameOID(key, d.locks.row())) {
        d.locks.rowReleased();
        d.currentRow.keyUnknown();
    }
}

void DSI::LockRowIfNeeded(DS &ds)
{
    const auto &d = *ds.d;
    if (d.options.multiUserDataLock() <= oloLockManual || d.options.ignoreMultiUserAccess() || ds.RowInvalid()) return;
    Road::LockRowIfNeededEx(ds, com::Variant::missing());
}

void Road::LockRowIfNeededEx(DS &ds, const com::Variant &oid)
{
    if (LockedRowByThis(ds, oid) || LockedRowByConnection(ds, oid)) return;
    const bool current = oid.isMissing()
                         || (!ds.DataClosed() && !ds.RowInvalid() && modGlobal::IsSameOID(oid, recordOID(ds)));
    if (current && LockedRowByContainer(ds)) return;
    LockRow(ds, true, oid);
}

void datasource::DataSourceCore::LockRow(bool lock, const com::Variant &oid) { DSI::LockRow(self(), lock, oid); }
void datasource::DataSourceCore::LockRowIfNeeded(const com::Variant &oid) { Road::LockRowIfNeededEx(self(), oid); }

// ------------------------------------------------------------------ table locks

bool datasource::DataSourceCore::LockTable(bool lock, bool unlockOnUpdateOrCancel, bool transactional,
                                           int16_t maxUnlockWaitSeconds)
{
    auto table = d->binding.table();
    const auto cn = Connection();
    if (!lock) {
        cn->LockTable(table, false, false, 5);
        d->locks.setTableUntilWrite(false);
        return true;
    }
    if (unlockOnUpdateOrCancel && d->locks.tableUntilWrite()) return true;
    QString computer, user;
    com::Date when;
    bool byThis = false;
    if (LockedTable(5, computer, user, when, byThis)) return true;
    cn->LockTable(table, true, transactional, maxUnlockWaitSeconds);
    d->locks.setTableUntilWrite(unlockOnUpdateOrCancel);
    return false;
}

bool datasource::DataSourceCore::LockedTable(int16_t maxUnlockWaitSeconds, QString &lockComputer, QString &lockUser,
                                             com::Date &lockDate, bool &lockedByThisRow)
{
    lockedByThisRow = d->locks.tableUntilWrite();
    auto table = d->binding.table();
    return Connection()->LockedTable(table, lockComputer, lockUser, lockDate, true, false, maxUnlockWaitSeconds);
}

void DSI::ReleaseTableLockIfHeld(DS &ds)
{
    if (ds.d->locks.tableUntilWrite()) ds.LockTable(false, true, false, 5);
}
