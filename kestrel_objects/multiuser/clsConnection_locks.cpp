// Row and table locks between workstations: a lock is a row of a lock table
// that a unique index keeps exclusive. A refused lock waits for its holder,
// then asks the user whether to try again.

#include "connection/clsConnection.h"

#include "connection/connectionState_p.h"
#include "connection/connection_p.h"
#include "connection/itfProgress.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_runtime.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Runtime.h"

#include <optional>

namespace {

const QString kCR = QStringLiteral("\r");

/// How many times a lock is validated (each time finding it free or its
/// holder gone, as the user retried) before a refusal of its insert that
/// keeps changing is raised as it stands.
constexpr int kMaxValidationsFoundFree = 10;

/// A table whose key column is a custom field is locked in the table whose
/// row key is text.
bool customKey(const clsTable &table) { return table.OIDColumn()->CustomField(); }

// The choice follows the same customKey test as ownLockSource. LockedOID looks for locks in the
// table named here while LockOID inserts through that source, so a change to one choice has to be
// made in the other.
QString lockTableName(const clsTable &table)
{
    return customKey(table) ? clsDatabase::GetSysTableName_LockedCustomRows()
                            : clsDatabase::GetSysTableName_LockedRows();
}

/// The rows of a lock source that are the lock of a table's row, as a
/// filter of the rows read.
QString lockFilter(const clsDataSource &locks, const com::Variant &tableOID, const com::Variant &rowOID)
{
    // The filter is written in Jet syntax whatever the connection's provider, because it goes to
    // setFilter and is not sent as a query. LockedOID, which does query the lock table, builds the
    // same two conditions with the provider's own type.
    return locks.ColQueryStringEx(QStringLiteral("DataTable"), false, tableOID, omcMatchEqual, com::Variant::missing(),
                                  QStringLiteral("%"), true, krxtMSJet)
        + QStringLiteral(" AND ")
        + locks.ColQueryStringEx(QStringLiteral("RowOID"), false, rowOID, omcMatchEqual, com::Variant::missing(),
                                 QStringLiteral("%"), true, krxtMSJet);
}

} // namespace

// The result can be null. LockOID tests for that and then keeps the lock in heldLocks alone,
// without a lock row.
std::shared_ptr<clsDataSource> clsConnectionLibrary::ownLockSource(const clsConnection &cn, const clsTable &table)
{
    return customKey(table) ? cn.d->ownCustomLocks : cn.d->ownLocks;
}

// Table 12 and row 345 give "12*345", and the lock of the whole table 12 gives "12*0". The
// separator keeps table 1, row 23 apart from table 12, row 3. GetTableOID can raise an error, so a
// caller that must not fail has to catch it, as LockedOID does.
QString clsConnectionLibrary::lockKey(clsConnection &cn, clsTable &table, const com::Variant &oid)
{
    return cn.GetTableOID(table).toString() + QLatin1Char('*') + oid.toString();
}

// Table locks count too, since they sit in the same map under row 0. The map does not exist until
// LockOID first takes a lock.
bool clsConnectionLibrary::HoldsRowLocks(const clsConnection &cn)
{
    return cn.d->heldLocks && cn.d->heldLocks->size() > 0;
}

using Library = clsConnectionLibrary;

// ------------------------------------------------------------------ taking and releasing

void clsConnection::LockTable(std::shared_ptr<clsTable> &p_objTable, bool p_blnLock, bool p_blnTransactional,
                              int16_t p_nMaxUnlockWaitSeconds)
{
    // Row OID 0 stands for the whole table, so a table lock goes through the same insert, wait and
    // release as a row lock. LockOID and LockedOID recognise it by that value.
    LockOID(p_objTable, com::Variant(int16_t(0)), p_blnLock, p_blnTransactional, p_nMaxUnlockWaitSeconds);
}

// Taking a lock inserts a row through the connection's own lock source and, when that is refused,
// tries again until the wait runs out; then a validation finds the holder and asks the user. The
// call returns normally only with the lock recorded in heldLocks, or at once for an empty OID, and
// otherwise raises an error. Releasing deletes the row and the heldLocks entry. The table is
// passed by reference because the handler that answers the question may put another in its place.
void clsConnection::LockOID(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID, bool p_blnLock,
                            bool p_blnTransactional, int16_t p_nMaxUnlockWaitSeconds)
{
    // Idle calls are made only in multi-user access and for a dialect that frees its read locks
    // when idle; elsewhere the calls below are skipped.
    const bool jetIdle = d->accessType == kratMultiUser && kestrel::sqlDialect(d->providerType).idleReleasesReadLocks;
    if (!p_blnLock) {
        if (modOSWinUtil::IsNullOrEmpty(p_vntOID) || !d->heldLocks) return;
        const QString key = Library::lockKey(*this, *p_objTable, p_vntOID);
        if (TransStarted() && UseTransaction()) {
            // A lock taken inside the transaction protects its rows until it ends.
            const com::Variant *taken = d->heldLocks->find(key);
            // Only a lock dated strictly before the transaction's start is released here. With a
            // start of 100.5, a lock of 100.2 goes now, while those of 100.5 and 100.7 stay until
            // ReleaseTransactionLocks, which draws the line at the same place.
            if (taken && !(taken->toDate().serial < d->transStartedDate.serial)) return;
        }
        const auto locks = Library::ownLockSource(*this, *p_objTable);
        // Under the native method no lock row was written, so only the heldLocks entry has to go.
        if (d->multiUserDataLockMethod != mlmDBMSNative && locks) {
            locks->setFilter(lockFilter(*locks, GetTableOID(*p_objTable), p_vntOID));
            if (!locks->DataEmpty()) clsDataSourceLibrary::DeleteRecordsetRows(*locks);
            // The source is shared by the connection's other locks, so the filter must not stay on
            // it: the rows of those locks would remain hidden.
            locks->setFilter({});
        }
        // The entry goes after the row. If the deletion raises an error, the lock is still
        // recorded as held.
        d->heldLocks->remove(key);
        if (jetIdle) Library::JetEngineIdle(*this);
        return;
    }

    if (modOSWinUtil::IsNullOrEmpty(p_vntOID)) return;
    // A wait of -1 means the connection's lockTimeout. A wait of 0 means no retries before
    // validation: the first refusal goes straight to it.
    const int16_t maxWait = p_nMaxUnlockWaitSeconds == -1 ? d->lockTimeout : p_nMaxUnlockWaitSeconds;
    if (!d->heldLocks) d->heldLocks.emplace();
    const auto locks = Library::ownLockSource(*this, *p_objTable);
    if (d->multiUserDataLockMethod != mlmDBMSNative && locks) {
        const com::Variant tableOID = GetTableOID(*p_objTable);
        float start = modOSWinUtil::GetTimer();
        // The refusal that a validation found nothing behind: the same
        // failure again is no lock conflict, and is raised as it is.
        std::optional<com::ComError> afterValidation;
        // Validations 1 to 10 are carried out; when the wait runs out an eleventh time, the
        // refusal is thrown instead.
        int validations = 0;
        for (;;) {
            // The connection's own rows are looked at first. A lock it already holds counts as
            // success, whereas a second insert would be refused because of its own row and would
            // look like a conflict with another workstation.
            locks->setFilter(lockFilter(*locks, tableOID, p_vntOID));
            const bool heldHere = !locks->DataEmpty();
            locks->setFilter({});
            if (heldHere) break;
            std::optional<com::ComError> refused;
            {
                // As a rule the unique index refusing a second lock row. The
                // scope keeps the refusal apart from the events that the
                // steps below raise.
                kestrel::SavedErrorScope insert;
                // A successful run leaves the retry loop, and the lock is then recorded in
                // heldLocks below.
                if (insert.run([&] {
                        locks->AddRow({{QStringLiteral("LoggedUser"),
                                        clsDataSourceLibrary::GetCurrentRowOID(*d->loginRow)},
                                       {QStringLiteral("DataTable"), tableOID},
                                       {QStringLiteral("RowOID"), p_vntOID}});
                    }))
                    break;
                refused = *insert.error();
            }
            // The refused insert is what matters here, not how its row goes.
            kestrel::SavedErrorScope().run([&] {
                // The refused row is dropped before the next AddRow, and the rows are read again
                // so that the next attempt starts from what is stored. An error in either step is
                // ignored by this scope and does not replace the refusal.
                locks->CancelRow();
                locks->Refresh(false, true);
            });
            // Suppose the wait ends with error A and the validation then finds the lock free. If
            // the next insert fails with A again, it is thrown at once, without another wait. If
            // it fails with a different error B, the loop waits up to maxWait again and validates
            // once more.
            if (afterValidation && afterValidation->number() == refused->number()) throw *afterValidation;
            // The program's stop is heard while another workstation is waited for.
            modGlobal::ProcessPendingMessages();
            if (d->progressStop || (d->defaultProgress && d->defaultProgress->OnStopped()))
                modGlobal::RaiseLibraryError(this, krxrInternalCancelException);
            const float elapsed = modOSWinUtil::GetTimer() - start;
            // With a maxWait of 5, inserts are repeated until 5 seconds have passed since start,
            // and only then is the holder looked up and the user asked.
            if (elapsed >= float(maxWait) || maxWait == 0) {
                // A refusal that changes every time still ends.
                if (++validations > kMaxValidationsFoundFree) throw *refused;
                afterValidation = refused;
                QString computer, user;
                com::Date date;
                // Both calls return only when no lock is found and otherwise raise an error,
                // because the flag that would make them return false is not set. A table lock is
                // watched for up to 5 seconds before each question, a row lock is looked at once.
                // With no notification object, the row validation raises an error while the table
                // validation keeps waiting.
                if (modGlobal::IsSameOID(p_vntOID, com::Variant(int16_t(0))))
                    LockTableValidate(p_objTable, false, computer, user, date, false, 5);
                else
                    LockOIDValidateEx1(p_objTable, p_vntOID, false, computer, user, date, false, 0);
                // The wait starts afresh, so the time the user took to answer does not count
                // against the next attempts.
                start = modOSWinUtil::GetTimer();
            }
            // The engine gives up its read locks before the next attempt.
            if (jetIdle) Library::JetEngineIdle(*this);
        }
    }
    // A lock taken again keeps the date it was first taken.
    d->heldLocks->add(Library::lockKey(*this, *p_objTable, p_vntOID), vb::Now());
    if (jetIdle) Library::JetEngineIdle(*this);
}

// ------------------------------------------------------------------ testing

bool clsConnection::LockedTable(std::shared_ptr<clsTable> &p_objTable, QString &p_strRetLockComputer,
                                QString &p_strRetLockUser, com::Date &p_dtRetLockDate, bool p_blnTestMultiUser,
                                bool p_blnTransactional, int16_t p_nMaxUnlockWaitSeconds)
{
    return LockedOID(p_objTable, com::Variant(int16_t(0)), p_strRetLockComputer, p_strRetLockUser, p_dtRetLockDate,
                     p_blnTestMultiUser, p_blnTransactional, p_nMaxUnlockWaitSeconds);
}

// True means that the row is locked, including by this very connection, in which case the local
// computer and user are returned. Other workstations are consulted only when p_blnTestMultiUser is
// set, by reading the lock table until the lock goes or the wait runs out. The output values mean
// something only when the result is true.
bool clsConnection::LockedOID(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID,
                              QString &p_strRetLockComputer, QString &p_strRetLockUser, com::Date &p_dtRetLockDate,
                              bool p_blnTestMultiUser, bool, int16_t p_nMaxUnlockWaitSeconds)
{
    if (d->heldLocks) {
        // Making the key needs the table's OID, and GetTableOID raises an error for a table it
        // cannot identify.
        try {
            if (const com::Variant *taken = d->heldLocks->find(Library::lockKey(*this, *p_objTable, p_vntOID))) {
                p_strRetLockComputer = modOSWinUtil::GetLocalComputerName();
                p_strRetLockUser = d->userName;
                p_dtRetLockDate = taken->toDate();
                return true;
            }
        } catch (const com::ComError &) {
            // A key that cannot be made is no lock held here.
        }
    }
    if (!p_blnTestMultiUser) return false;
    const bool tableLock = modGlobal::IsSameOID(p_vntOID, com::Variant(int16_t(0)));
    // With row locking switched off, a row is reported free without reading the lock table. Table
    // locks are still looked up.
    if (!tableLock && d->multiUserDataLock <= oloLockNone) return false;
    if (!d->ownLocks) return false;

    const QString lockTable = lockTableName(*p_objTable);
    // One lookup is kept, for one lock table at a time. It is opened again when the test moves
    // between tables with a custom key and others, or when its data were closed in the meantime.
    if (d->lockLookup && (d->lockLookup->ObjectName() != lockTable || d->lockLookup->DataClosed()))
        d->lockLookup.reset();
    const auto table = p_objTable->Tables()->Item(lockTable);
    if (!d->lockLookup) d->lockLookup = table->GetDataSource(shared_from_this());

    const QString where =
        table->References()->Item(QStringLiteral("DataTable"))->UniqueContainerRefOIDColumn()->QueryStringEx(
            GetTableOID(*p_objTable), false, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false,
            d->providerType)
        + QStringLiteral(" AND ")
        + table->Columns()->Item(QStringLiteral("RowOID"))->QueryStringEx(
            p_vntOID, false, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false, d->providerType);
    // The lookup is kept between calls: another workstation may have taken
    // or released the lock since, so the rows are read again even for the
    // selection of the last call.
    d->lockLookup->setSelParamChanged(true);
    d->lockLookup->FindQuery(where);

    const float start = modOSWinUtil::GetTimer();
    while (!d->lockLookup->DataEmpty()) {
        // With a wait of 5, the rows are read again until the lock disappears, which gives false,
        // or until 5 seconds have passed, which gives true with the holder's details. With 0, a
        // lock found at the first look is reported immediately.
        if (modOSWinUtil::GetTimer() - start >= float(p_nMaxUnlockWaitSeconds) || p_nMaxUnlockWaitSeconds == 0) {
            p_dtRetLockDate = d->lockLookup->ColValueDateTime(QStringLiteral("DateTime")).toDate();
            const auto holder = d->lockLookup->GetReference(QStringLiteral("LoggedUser"));
            // When the holder's login row cannot be found, the lock still counts. The computer and
            // user then keep whatever the caller passed in, and only the date is set.
            if (!holder->DataEmpty()) {
                p_strRetLockComputer = holder->ColValue(QStringLiteral("ComputerName")).toString();
                p_strRetLockUser = holder->ColValue(QStringLiteral("UserName")).toString();
            }
            // Only the holder's source is closed. The lookup stays open for the next call.
            holder->CloseData(true);
            return true;
        }
        d->lockLookup->Refresh(false, true);
    }
    return false;
}

// ------------------------------------------------------------------ validating

QString clsConnectionLibrary::lockMessage(const clsTable &table, const QString &title, const QString &user,
                                           const QString &computer, const com::Date &date, bool english)
{
    // The date is formatted by the table's database; without one the message is still made, with
    // an empty date.
    const auto database = table.Database();
    const QString when = database ? database->FormatValue(com::Variant(date), krxdDateTime, false) : QString();
    // The title comes from the caller and has to be in the language chosen here. LockTableValidate
    // passes false, so its message is in Italian whatever the database's language.
    if (english) {
        return title + kCR + kCR + QStringLiteral("The data are already in use by the user [") + user
            + QLatin1Char(']') + kCR + QStringLiteral("Context: ") + table.Description() + kCR
            + QStringLiteral("Computer: ") + computer + kCR + QStringLiteral("Date/Time: ") + when;
    }
    return title + kCR + kCR + QStringLiteral("I dati risultano già in uso dall'utente [") + user + QLatin1Char(']')
        + kCR + QStringLiteral("Contesto: ") + table.Description() + kCR + QStringLiteral("Computer: ") + computer + kCR
        + QStringLiteral("Data/Ora: ") + when;
}

// For callers that do not need to know who holds the lock. The result and the errors are those of
// LockOIDValidateEx1, with no wait.
bool clsConnection::LockOIDValidate(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID,
                                    bool p_blnWithoutTryExceptionOnFail)
{
    QString computer, user;
    com::Date date;
    return LockOIDValidateEx(p_objTable, p_vntOID, p_blnWithoutTryExceptionOnFail, computer, user, date);
}

bool clsConnection::LockOIDValidateEx(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID,
                                      bool p_blnWithoutTryExceptionOnFail, QString &p_strRetLockComputer,
                                      QString &p_strRetLockUser, com::Date &p_dtRetLockDate)
{
    return LockOIDValidateEx1(p_objTable, p_vntOID, p_blnWithoutTryExceptionOnFail, p_strRetLockComputer,
                              p_strRetLockUser, p_dtRetLockDate, false, 0);
}

// Returns true once the row is free. While it is locked, the flag p_blnWithoutTryExceptionOnFail
// gives false at once; otherwise the user is asked, and giving up raises
// krxrInternalCancelException with the message that names the holder. Each retry goes back to
// LockedOID, so the message shows the current holder.
bool clsConnection::LockOIDValidateEx1(std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntOID,
                                       bool p_blnWithoutTryExceptionOnFail, QString &p_strRetLockComputer,
                                       QString &p_strRetLockUser, com::Date &p_dtRetLockDate, bool p_blnTransactional,
                                       int16_t p_nMaxUnlockWaitSeconds)
{
    int attempts = 0;
    while (LockedOID(p_objTable, p_vntOID, p_strRetLockComputer, p_strRetLockUser, p_dtRetLockDate, true,
                     p_blnTransactional, p_nMaxUnlockWaitSeconds)) {
        if (p_blnWithoutTryExceptionOnFail) return false;
        const auto database = p_objTable->Database();
        const bool english = database && database->LocaleLanguage() != ollItalian;
        QString message = Library::lockMessage(
            *p_objTable, english ? QStringLiteral("< LOCKED DATA >") : QStringLiteral("< DATI BLOCCATI >"),
            p_strRetLockUser, p_strRetLockComputer, p_dtRetLockDate, english);
        // The count appears from the second question on: after one retry attempts is 1 and the
        // line reads "Retry: 2".
        if (attempts > 0)
            message += kCR + (english ? QStringLiteral("Retry: ") : QStringLiteral("Tentativi: "))
                + QString::number(attempts + 1);
        // Starting from true means that with no notification object to ask, the lock raises the
        // error straight away instead of looping.
        bool cancel = true;
        if (const auto notify = database ? database->EventNotificationObject() : nullptr) {
            // The system connection is reopened only when it is separate. If it were the main one,
            // closing it would cut off the work in progress there.
            if (d->adoSys && d->adoSys != d->adoMain) {
                // A fresh session of the system connection sees the lock
                // rows as they are now.
                const QString string = d->adoSys->ConnectionString();
                d->adoSys->Close();
                kestrel::connection::openWithLogin(d->adoSys, string, d->dbUserID, d->password);
            }
            // From the fourth question on, the answer offered is to give up.
            cancel = attempts >= 3;
            KestrelObject source = p_objTable;
            notify->OnQueryMessage(source, oqmtDataLocked, message + kCR + kCR + QStringLiteral("Riprovare ?"), cancel);
            // The handler may have put another table in source. It is taken over for the next test
            // and for the caller, but only if it is a table and not null.
            if (const auto *table = std::get_if<std::shared_ptr<clsTable>>(&source); table && *table)
                p_objTable = *table;
            ++attempts;
        }
        if (cancel) modGlobal::RaiseLibraryError(this, krxrInternalCancelException, message);
    }
    return true;
}

// Unlike the row validation, this one keeps no count of the questions and does not raise an error
// merely because there is nobody to ask. It leaves the loop when the table is free, when the
// caller wanted no questions, or when the user or the program stops it.
bool clsConnection::LockTableValidate(std::shared_ptr<clsTable> &p_objTable, bool p_blnWithoutTryExceptionOnFail,
                                      QString &p_strRetLockComputer, QString &p_strRetLockUser,
                                      com::Date &p_dtRetLockDate, bool p_blnTransactional,
                                      int16_t p_nMaxUnlockWaitSeconds)
{
    while (LockedOID(p_objTable, com::Variant(int16_t(0)), p_strRetLockComputer, p_strRetLockUser, p_dtRetLockDate,
                     true, p_blnTransactional, p_nMaxUnlockWaitSeconds)) {
        if (p_blnWithoutTryExceptionOnFail) return false;
        const QString message = Library::lockMessage(*p_objTable, QStringLiteral("< TABELLA BLOCCATA >"),
                                                      p_strRetLockUser, p_strRetLockComputer, p_dtRetLockDate, false);
        const auto database = p_objTable->Database();
        if (const auto notify = database ? database->EventNotificationObject() : nullptr) {
            // The answer offered is to retry, however often the question has come up, whereas the
            // row validation changes its offer after three.
            bool cancel = false;
            KestrelObject source = p_objTable;
            notify->OnQueryMessage(source, oqmtDataLocked, message + kCR + kCR + QStringLiteral("Riprovare ?"), cancel);
            if (const auto *table = std::get_if<std::shared_ptr<clsTable>>(&source); table && *table)
                p_objTable = *table;
            if (cancel) modGlobal::RaiseLibraryError(this, krxrInternalCancelException, message);
        } else {
            // Nobody to ask: the wait goes on while the table stays locked,
            // and ends when the program stops the connection's operation.
            modGlobal::ProcessPendingMessages();
            if (d->progressStop) modGlobal::RaiseLibraryError(this, krxrInternalCancelException, message);
        }
    }
    return true;
}

// Looks once, without waiting or asking. A lock held by this connection is described like any
// other, with the local computer and user.
QString clsConnectionLibrary::GetLockInfoText(clsConnection &cn, std::shared_ptr<clsTable> &p_objTable,
                                              const com::Variant &p_vntOID)
{
    QString computer, user;
    com::Date date;
    if (!cn.LockedOID(p_objTable, p_vntOID, computer, user, date, true, false, 0))
        return QStringLiteral("I dati non risultano bloccati.");
    const auto database = p_objTable->Database();
    return QStringLiteral("Dati bloccati dall'utente [") + user + QLatin1Char(']') + QStringLiteral(", Oggetto: ")
        + p_objTable->ObjectName() + QStringLiteral(" [") + p_vntOID.toString() + QLatin1Char(']')
        + QStringLiteral(", Computer: ") + computer + QStringLiteral(", Data/Ora: ")
        + (database ? database->FormatValue(com::Variant(date), krxdDateTime, false) : QString());
}

// ------------------------------------------------------------------ releasing many

void clsConnection::LockReleaseAll() { Library::ReleaseUserLocks(*this, nullptr); }

// Ends the locks taken since the transaction began, both as rows in the two lock sources and as
// entries in heldLocks; older ones remain. A lock held before the transaction and taken again
// inside it keeps its first date and so survives. It relies on transStartedDate still being that
// of the transaction now ending.
void clsConnectionLibrary::ReleaseTransactionLocks(clsConnection &cn, bool recordDataChanges)
{
    auto &d = cn.d;
    if (!d->heldLocks) return;
    for (const auto &locks : {d->ownLocks, d->ownCustomLocks}) {
        if (!locks || locks->RowCount() == 0) continue;
        // LockOID gives no DateTime when it adds a row, and the filter below compares that column,
        // so the rows are first read again as stored.
        locks->Refresh(false, true);
        locks->setFilter(locks->ColQueryString(QStringLiteral("DateTime"), false, com::Variant(d->transStartedDate),
                                               omcMatchGreaterOrEqual, com::Variant::missing(), QStringLiteral("%"),
                                               true));
        // This has to come before the deletion, because it walks the filtered lock rows to learn
        // which tables the transaction touched.
        if (recordDataChanges) ResetTransactionDataChanges(cn, *locks);
        clsDataSourceLibrary::DeleteRecordsetRows(*locks);
        // The locks from before the transaction become visible again; LockOID needs to see them to
        // know that it already holds them.
        locks->setFilter({});
    }
    auto &items = d->heldLocks->items();
    // The index moves on only past an entry that stays, since erasing brings the next one into its
    // place. With a start of 100.5 and dates 100.2, 100.7 and 100.5, the first is kept and the
    // other two are erased at index 1.
    for (size_t i = 0; i < items.size();) {
        if (items[i].second.toDate().serial < d->transStartedDate.serial) ++i;
        else items.erase(items.begin() + std::ptrdiff_t(i));
    }
}

// The engine object is created on the first call and kept in the connection's state for the later
// ones. When no version can be created the call does nothing, and the next call tries again.
void clsConnectionLibrary::JetEngineIdle(clsConnection &cn)
{
    auto &d = cn.d;
    // The Jet engine is an outside component; where it is not installed
    // there is nothing to tell.
    static const char *const kEngines[] = {"DAO.DBEngine.36", "DAO.DBEngine.35"};
    // The engines are tried in the order listed, and the first that can be created is used. The
    // scope covers only the creation, so an error from the Idle call itself reaches the caller.
    for (const char *progId : kEngines) {
        if (d->daoEngine) break;
        kestrel::SavedErrorScope().run([&] { d->daoEngine = com::CreateObject(QString::fromLatin1(progId)); });
    }
    // 1: the engine's option that frees its read locks.
    if (d->daoEngine) com::callMethod(d->daoEngine, QStringLiteral("Idle"), {com::Variant(int16_t(1))});
}
