// Logged users: the connection's row of vy_LoggedUsers, the login that takes
// it over (refusing a second login of the same user on the same computer
// unless it is a restart after a crash), the logout, and the queries over
// the users of the database.

#include "connection/clsConnection.h"

#include "connection/connectionState_p.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/blankTrim.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QStringList>

namespace {

const QString kCR = QStringLiteral("\r");

std::shared_ptr<clsTable> loggedUsersTable(const std::shared_ptr<clsDatabase> &database)
{
    if (!database) com::raiseError(com::vbErrObjectNotSet);
    return database->Tables()->Item(clsDatabase::GetSysTableName_LoggedUsers());
}

} // namespace

QString clsConnectionLibrary::loggedUserCriterion(const clsConnection &cn, const clsTable &table,
                                                   const QString &column, const QString &value)
{
    // The connection's own dialect, so that a name holding quotes or
    // backslashes is a literal on every engine.
    return table.Columns()->Item(column)->QueryStringEx(com::Variant(value), true, omcMatchEqual,
                                                        com::Variant::missing(), QStringLiteral("%"), false,
                                                        cn.d->providerType);
}

QString clsConnectionLibrary::loggedUsersWhere(const clsConnection &cn, const clsTable &table, QStringList criteria,
                                                const QString &user, const QString &computer)
{
    if (!user.isEmpty()) criteria.append(loggedUserCriterion(cn, table, QStringLiteral("UserName"), user));
    if (!computer.isEmpty()) criteria.append(loggedUserCriterion(cn, table, QStringLiteral("ComputerName"), computer));
    return criteria.join(QStringLiteral(" AND "));
}

std::shared_ptr<clsDataSource> clsConnectionLibrary::loggedUsersSource(clsConnection &cn,
                                                                        const std::shared_ptr<clsDatabase> &database,
                                                                        const QString &where)
{
    return loggedUsersTable(database)->GetDataSource(cn.shared_from_this(), where);
}

std::shared_ptr<clsDataSource> clsConnectionLibrary::LoginRow(const clsConnection &cn) { return cn.d->loginRow; }

void clsConnectionLibrary::forgetLoginRow(clsConnection &cn)
{
    cn.d->loginRow.reset();
    cn.d->lockLookup.reset();
}

using Library = clsConnectionLibrary;

// ------------------------------------------------------------------ public members

void clsConnection::UserLogin(const QString &p_sUserName, std::shared_ptr<clsDatabase> &p_objDatabase)
{
    // A login begins a workstation's work afresh: an error an earlier
    // operation left saved (a row given up as its data source went, whose
    // lock could not be released on a full disk) is not the login's, and
    // the locks it left are cleared by the login itself.
    kestrel::SavedErrorScope afresh(kestrel::SavedErrorScope::Earlier::Dropped);
    afresh.run([&] { ChangeUser(p_sUserName, p_objDatabase, false); });
    afresh.raiseIfFailed();
}

void clsConnection::ChangeUser(const QString &p_sUserName, std::shared_ptr<clsDatabase> &p_objDatabase,
                               bool p_blnTemporaryUser)
{
    if (d->connectionString.isEmpty())
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                     QStringLiteral("Nessuna connessione precedente o dati di connessione non completi."));
    if (!p_objDatabase) {
        if (!d->loginRow)
            modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                         QStringLiteral("Nessun accesso precedente o informazioni sul database mancanti."));
        p_objDatabase = d->loginRow->Database();
    }
    Library::ReleaseUserResources(*this, p_objDatabase);
    d->userName = p_sUserName;
    d->temporaryUser = p_blnTemporaryUser;
    if (d->userName.isEmpty()) d->userName = modOSWinUtil::GetLocalUserName();
    Library::RegisterUserLogin(*this, p_objDatabase);
}

void clsConnection::UserLogout(bool p_bDeleteData)
{
    if (p_bDeleteData) d->temporaryUser = true;
    ReleaseResources();
}

void clsConnection::ReleaseResources()
{
    Library::ReleaseUserResources(*this, nullptr);
    Library::ResetConnectionCaches(*this);
}

void clsConnection::UserLogoutOther(const std::shared_ptr<clsDatabase> &p_objDatabase, const QString &p_sUserName,
                                    const QString &p_sComputerName, bool p_bDeleteData)
{
    const auto table = loggedUsersTable(p_objDatabase);
    const auto ds =
        table->GetDataSource(shared_from_this(), Library::loggedUsersWhere(*this, *table, {}, p_sUserName, p_sComputerName));
    for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
        ds->setColValue(QStringLiteral("EndLoggedLast"), vb::Now());
        ds->setColValue(QStringLiteral("Logged"), com::Variant(false));
        ds->UpdateRow(false);
        Library::DeleteUserLockRows(*ds);
    }
    if (p_bDeleteData) clsDataSourceLibrary::DeleteRecordsetRows(*ds);
    ds->CloseData(true);
}

bool clsConnection::UserLogged(const std::shared_ptr<clsDatabase> &p_objDatabase, const QString &p_sUserName,
                               const QString &p_sComputerName)
{
    const auto table = loggedUsersTable(p_objDatabase);
    const auto ds = table->GetDataSource(
        shared_from_this(), Library::loggedUsersWhere(*this, *table, {QStringLiteral("Logged")}, p_sUserName, p_sComputerName));
    const bool logged = !ds->DataEmpty();
    ds->CloseData(true);
    return logged;
}

std::shared_ptr<clsDataSource> clsConnection::GetUsersDS(const std::shared_ptr<clsDatabase> &p_objDatabase,
                                                         bool p_blnAll)
{
    return Library::loggedUsersSource(*this, p_objDatabase, p_blnAll ? QString() : QStringLiteral("Logged"));
}

int32_t clsConnection::GetLoggedUsersCount(const std::shared_ptr<clsDatabase> &p_objDatabase, bool p_blnIgnoreCurrent)
{
    const auto table = loggedUsersTable(p_objDatabase);
    QString where = QStringLiteral("Logged");
    if (p_blnIgnoreCurrent && d->loginRow)
        where += QStringLiteral(" AND ") + table->OIDColumnName(true) + QStringLiteral("<>")
            + clsDataSourceLibrary::GetCurrentRowOID(*d->loginRow).toString();
    const auto ds = table->GetDataSource(shared_from_this(), where);
    return ds->RowCount(true);
}

// ------------------------------------------------------------------ login and logout

void clsConnectionLibrary::RegisterUserLogin(clsConnection &cn, std::shared_ptr<clsDatabase> &p_objDatabase)
{
    auto &d = cn.d;
    if (d->userName.isEmpty()) return;
    const QString computer = modOSWinUtil::GetLocalComputerName();
    const auto table = loggedUsersTable(p_objDatabase);
    const auto row = table->GetDataSource(
        cn.shared_from_this(), loggedUserCriterion(cn, *table, QStringLiteral("ComputerName"), computer)
                                   + QStringLiteral(" AND ")
                                   + loggedUserCriterion(cn, *table, QStringLiteral("UserName"), d->userName));
    d->loginRow = row;

    if (row->DataEmpty()) {
        row->NewRow({{QStringLiteral("ComputerName"), com::Variant(computer)},
                     {QStringLiteral("UserName"), com::Variant(d->userName)}});
    } else if (row->ColValueBool(QStringLiteral("Logged")) && !row->ColValueBool(QStringLiteral("TemporaryAccess"))) {
        // The same user is logged in on this computer already, or an
        // earlier run ended without logging out.
        const QString start =
            p_objDatabase->FormatValue(row->ColValue(QStringLiteral("StartLogged")), krxdDateTime);
        const QString message = p_objDatabase->LocaleLanguage() == ollItalian
            ? QStringLiteral("< UTENTE GIA' CONNESSO >") + kCR + kCR + QStringLiteral("L'utente [") + kestrel::trimRightBlanks(d->userName)
                + QStringLiteral("] del computer [") + kestrel::trimRightBlanks(computer) + QStringLiteral("] ")
                + QStringLiteral("risulta già connesso, data/ora di connessione [") + start + QLatin1Char(']')
            : QStringLiteral("< CONSUMER ALREADY CONNECTED >") + kCR + kCR + QStringLiteral("User [")
                + kestrel::trimRightBlanks(d->userName) + QStringLiteral("] from computer [") + kestrel::trimRightBlanks(computer) + QStringLiteral("] ")
                + QStringLiteral("already result connected, date/time of connection [") + start + QLatin1Char(']');
        bool cancel = true;
        if (const auto notify = p_objDatabase->EventNotificationObject()) {
            KestrelObject source = p_objDatabase;
            notify->OnQueryMessage(source, oqmtDataLocked,
                                   message + kCR + kCR + QStringLiteral("Si tratta di riavvio dopo un'interruzione anomala ?"),
                                   cancel);
            if (const auto *database = std::get_if<std::shared_ptr<clsDatabase>>(&source); database && *database)
                p_objDatabase = *database;
        }
        if (cancel) {
            forgetLoginRow(cn);
            modGlobal::RaiseLibraryError(&cn, krxrInternalCancelException, message);
        }
    }

    const com::Variant now = vb::Now();
    row->setColValue(QStringLiteral("TemporaryAccess"), com::Variant(d->temporaryUser));
    row->setColValue(QStringLiteral("StartLogged"), now);
    row->setColValue(QStringLiteral("Logged"), com::Variant(true));
    if (row->ColValueIsNull(QStringLiteral("EndLoggedLast"))) row->setColValue(QStringLiteral("EndLoggedLast"), now);
    row->UpdateRow(false);

    // Locks that an earlier login of this row left behind (a workstation that
    // stopped without logging out) are not locks of anyone any more.
    d->ownLocks = row->GetContainer(clsDatabase::GetSysTableName_LockedRows() + QStringLiteral(".LoggedUser"));
    if (!d->ownLocks->DataEmpty()) clsDataSourceLibrary::DeleteRecordsetRows(*d->ownLocks);
    const auto customLocks = table->Tables()->Item(clsDatabase::GetSysTableName_LockedCustomRows());
    if (customLocks->DB_Exist(*row->Connection())) {
        d->ownCustomLocks =
            row->GetContainer(clsDatabase::GetSysTableName_LockedCustomRows() + QStringLiteral(".LoggedUser"));
        if (!d->ownCustomLocks->DataEmpty()) clsDataSourceLibrary::DeleteRecordsetRows(*d->ownCustomLocks);
    }
}

void clsConnectionLibrary::ReleaseUserResources(clsConnection &cn, const std::shared_ptr<clsDatabase> &p_objDatabase)
{
    auto &d = cn.d;
    cn.ReleaseCache();
    ReleaseUserLocks(cn, p_objDatabase);
    if (const auto row = d->loginRow) {
        if (!cn.Connected()) {
            forgetLoginRow(cn);
            if (modLibTools::IsTraceEnabled())
                modLibTools::TraceClass(&cn, QStringLiteral("Disconnect: ReleaseUserResources: stato utente non "
                                                             "aggiornato nel db per connessione inattiva"));
        } else {
            if (p_objDatabase && p_objDatabase != row->Database())
                clsDataSourceLibrary::RebindTable(*row, p_objDatabase);
            row->Refresh(false, true);
            if (!row->DataEmpty()) {
                if (d->temporaryUser) {
                    DeleteUserLockRows(*row);
                    // A row that cannot go is told about, not raised.
                    kestrel::SavedErrorScope deleting;
                    if (!deleting.run([&] { clsDataSourceLibrary::DeleteRecordsetRows(*row); }))
                        row->RaiseMessage(deleting.error()->description());
                } else {
                    row->setColValue(QStringLiteral("Logged"), com::Variant(false));
                    row->setColValue(QStringLiteral("TemporaryAccess"), com::Variant(false));
                    row->setColValue(QStringLiteral("EndLoggedLast"), vb::Now());
                    row->UpdateRow(false);
                }
            }
            forgetLoginRow(cn);
        }
    }
    d->dataChanges.reset();
}

void clsConnectionLibrary::ReleaseUserLocks(clsConnection &cn, const std::shared_ptr<clsDatabase> &p_objDatabase)
{
    auto &d = cn.d;
    for (auto *source : {&d->ownLocks, &d->ownCustomLocks}) {
        if (!*source) continue;
        if (cn.Connected()) {
            if (p_objDatabase) clsDataSourceLibrary::RebindTable(**source, p_objDatabase);
            // Read again: another workstation may have logged this user out
            // and deleted these rows meanwhile.
            (*source)->Refresh(false, true);
            clsDataSourceLibrary::DeleteRecordsetRows(**source);
        }
        source->reset();
    }
    d->heldLocks.reset();
}

void clsConnectionLibrary::DeleteUserLockRows(clsDataSource &loginRow)
{
    clsDataSourceLibrary::DeleteRecordsetRows(
        *loginRow.GetContainer(clsDatabase::GetSysTableName_LockedRows() + QStringLiteral(".LoggedUser")));
    const auto customLocks = loginRow.Table(clsDatabase::GetSysTableName_LockedCustomRows());
    if (customLocks->DB_Exist(*loginRow.Connection()))
        clsDataSourceLibrary::DeleteRecordsetRows(
            *loginRow.GetContainer(clsDatabase::GetSysTableName_LockedCustomRows() + QStringLiteral(".LoggedUser")));
}

// A user named on the connection is logged in at the first query of one of
// the database's own tables.
void clsConnectionLibrary::LoginAtFirstQuery(clsConnection &cn, const std::shared_ptr<clsDatabase> &database,
                                             const QString &tableName)
{
    const auto &d = cn.d;
    // A reader writes nothing: signing in would be its first write, and on
    // an archive opened for reading the first query would fail with it.
    if (d->accessType == kratReadOnly) return;
    if (!d->customConnection && !d->userName.isEmpty() && !d->loginRow && database && !tableName.isEmpty()
        && database->Tables()->Exist(tableName) && !database->Tables()->Item(tableName)->SystemTable()) {
        std::shared_ptr<clsDatabase> loginDatabase = database;
        Library::RegisterUserLogin(cn, loginDatabase);
    }
}
