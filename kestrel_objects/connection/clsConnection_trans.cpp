// Transactions of a connection: nested begins and ends are counted here and
// become at most one transaction of the main data-layer connection.

#include "connection/clsConnection.h"

#include "connection/clsConnectionInternal_p.h"
#include "connection/connectionState_p.h"
#include "util/SavedErrorScope.h"
#include "util/modLibTools.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"
#include "table/clsTable.h"
#include "util/lib/sqlDialect.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

void trace(const clsConnection *cn, const QString &text)
{
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(cn, text);
}

QString counted(const char *word, int16_t count)
{
    return QString::fromLatin1(word) + QLatin1Char('(') + QString::number(count) + QStringLiteral("): ");
}

/// A named-lock statement of the dialect for the lock of `name` in
/// `schema`, waiting at most `seconds`.
QString namedLockStatement(const char *pattern, const QString &schema, const QString &name,
                           Kestrel_DatabaseType dbType, int seconds = 0)
{
    return QString::fromLatin1(pattern)
        .replace(QLatin1String("{seconds}"), QString::number(seconds))
        .replace(QLatin1String("{key}"), clsConnectionLibrary::NumberLockKey(dbType, schema, name));
}

// A transaction of the program's inside a row write's own. The statements
// are those of standard SQL, which both engines that run here speak.
constexpr const char *kSavepoint = "SAVEPOINT kestrel_transaction";
constexpr const char *kReleaseSavepoint = "RELEASE SAVEPOINT kestrel_transaction";
constexpr const char *kRollbackToSavepoint = "ROLLBACK TO SAVEPOINT kestrel_transaction";

} // namespace

Kestrel_OptionBoolean clsConnection::ProviderTransactionSupported() const
{
    if (!d->adoMain || d->adoMain->State() == ado::adStateClosed) return vybDefault;
    if (!kestrel::sqlDialect(d->providerType).transactions) return vybFalse;
    const ado::PropertyPtr p = d->adoMain->Properties()->find(QStringLiteral("Transaction DDL"));
    if (!p) return vybDefault;
    const com::Variant v = p->Value();
    return !v.isNullish() && v.toLong() != 0 ? vybTrue : vybFalse;
}

void clsConnection::BeginTrans(bool p_blnForceStart)
{
    const bool bySetting = d->transCount == 0 && UseTransaction();
    const bool starts = d->transCount == 0 && (bySetting || p_blnForceStart);
    if (starts) {
        d->transStartedDate = com::Date{std::floor(modOSWinUtil::GetLibraryNow().serial)};
        d->transUpdates = 0;
    }
    if (starts || p_blnForceStart) {
        if (d->transCount == INT16_MAX) com::raiseError(com::vbErrOverflow);
        ++d->transCount;
    }
    if (!d->adoMain) {
        trace(this, counted("BEGIN", d->transCount) + QStringLiteral("Transazione custom non supportata dal provider"));
        return;
    }
    if (p_blnForceStart && !bySetting) {
        trace(this, counted("BEGIN", d->transCount)
                        + (ProviderTransactionSupported() != vybFalse
                               ? QStringLiteral("Inizio transazione forzata")
                               : QStringLiteral("Transazione non supportata dal provider")));
    }
    if (!starts) return;
    if (d->ownWrite) {
        d->adoMain->Execute(QString::fromLatin1(kSavepoint));
        d->transactionIsSavepoint = true;
    } else {
        clsConnectionLibrary::MultipleOperationUnwritten(*this, [&] { d->adoMain->BeginTrans(); });
    }
}

void clsConnectionLibrary::BeginAllOrNothing(clsConnection &cn)
{
    // A connection that keeps its transactions off (by default a local
    // archive shared by several programs, whose system tables live on the
    // same handle) still gives such an operation one of its own: a program
    // stopped halfway leaves nothing half done. A provider without
    // transactions has none to give.
    const bool force = !cn.TransStarted() && !cn.UseTransaction() && cn.d->adoMain
                       && cn.ProviderTransactionSupported() != vybFalse;
    cn.BeginTrans(force);
}

bool clsConnectionLibrary::BeginOwnWrite(clsConnection &cn)
{
    auto &d = cn.d;
    if (d->ownWrite || cn.TransStarted() || !d->adoMain || d->adoMain->State() == ado::adStateClosed
        || cn.ProviderTransactionSupported() == vybFalse || d->adoMain->InTransaction())
        return false;
    trace(&cn, counted("BEGIN", d->transCount) + QStringLiteral("Scrittura tutto o niente"));
    d->adoMain->BeginTrans();
    try {
        // The rules of the write then read what other workstations wrote
        // last, and the write never meets a refusal for an older read.
        d->adoMain->TakeWriteLock();
    } catch (const com::ComError &) {
        kestrel::SavedErrorScope().run([&] { d->adoMain->RollbackTrans(); });
        throw;
    }
    d->ownWrite = true;
    return true;
}

void clsConnectionLibrary::EndOwnWrite(clsConnection &cn, bool commit)
{
    auto &d = cn.d;
    if (!d->ownWrite) return;
    d->ownWrite = false;
    const bool handedOver = d->transactionIsSavepoint && d->transCount > 0;
    d->transactionIsSavepoint = false;
    if (commit && handedOver) {
        // A transaction of the program's begun inside the write goes on:
        // the write is now part of it and ends with it.
        trace(&cn, counted("COMMIT", d->transCount) + QStringLiteral("Scrittura unita alla transazione"));
        return;
    }
    trace(&cn, counted(commit ? "COMMIT" : "ROLLBACK", d->transCount) + QStringLiteral("Scrittura tutto o niente"));
    kestrel::SavedErrorScope ending;
    if (!ending.run([&] {
            if (commit) d->adoMain->CommitTrans();
            else d->adoMain->RollbackTrans();
        }) && d->adoMain->InTransaction()) {
        ending.run([&] { d->adoMain->RollbackTrans(); });
    }
    if (d->transCount > 0) {
        // The program's transaction begun inside ended with the write.
        d->transCount = 0;
        ending.run([&] { clsConnectionInternal::afterTransaction(cn, false); });
    } else {
        clsConnectionInternal::releaseNumberLocks(cn);
    }
    ending.raiseIfFailed();
}

void clsConnection::CommitTrans(bool p_blnCommitAll)
{
    clsConnectionInternal::endTransaction(*this, true, p_blnCommitAll);
}

void clsConnection::RollbackTrans(bool p_blnRollbackAll)
{
    clsConnectionInternal::endTransaction(*this, false, p_blnRollbackAll);
}

void clsConnectionInternal::endTransaction(clsConnection &cn, bool commit, bool all)
{
    auto &d = cn.d;
    const char *word = commit ? "COMMIT" : "ROLLBACK";
    if (!d->adoMain) {
        trace(&cn, counted(word, d->transCount) + QStringLiteral("Transazione custom non supportata dal provider"));
    } else {
        const bool outermost = d->transCount == 1 || (d->transCount > 1 && all);
        if (!cn.UseTransaction() && (d->transCount == 1 || all) && cn.ProviderTransactionSupported() != vybFalse)
            trace(&cn, counted(word, d->transCount) + QStringLiteral("Transazione non supportata dal provider"));
        // An inner level never reaches the provider: its changes stay in the
        // outer transaction until that one ends.
        if (outermost) {
            try {
                endProviderTransaction(cn, commit);
            } catch (const com::ComError &) {
                // A failed end may have ended the provider's transaction all
                // the same (a full disk, a server that went away): the count
                // follows the provider, so that the next transaction is a
                // real one. One still open waits for the caller's rollback.
                if (!d->adoMain->InTransaction()) {
                    trace(&cn, counted(word, d->transCount) + QStringLiteral("Transazione terminata dal provider"));
                    d->transCount = 0;
                    // Ended as by a rollback; the failure raised is the first one.
                    kestrel::SavedErrorScope ending;
                    if (!ending.run([&] { afterTransaction(cn, false); }))
                        trace(&cn, counted(word, 0) + ending.error()->description());
                }
                throw;
            }
        }
    }

    if (all) {
        trace(&cn, counted(word, d->transCount) + QStringLiteral("Operazione di fine tranzazione globale"));
        d->transCount = 0;
    } else if (d->transCount > 0) {
        if (d->transCount > 1)
            trace(&cn, counted(word, d->transCount)
                           + QStringLiteral("Operazione non supportata su transazioni nidificate"));
        --d->transCount;
    } else {
        trace(&cn, commit ? QStringLiteral("COMMIT: Operazione non supportata se trnsazione non attivata")
                           : QStringLiteral("ROLLBACK: Operazione non supportata se transazione non attivata"));
    }

    if (d->transCount <= 0) afterTransaction(cn, commit);
}

QString clsConnectionLibrary::NumberLockKey(Kestrel_DatabaseType dbType, const QString &schema, const QString &name)
{
    const char *key = kestrel::sqlDialect(dbType).namedLockKey;
    if (!key) return {};
    // Both in one pass: a schema's or name's text is never read for
    // place-holders.
    return QString::fromLatin1(key)
        .replace(QLatin1String("{schema}"), QLatin1String("%1"))
        .replace(QLatin1String("{name}"), QLatin1String("%2"))
        .arg(modGlobal::QuoteSQLText(schema, dbType), modGlobal::QuoteSQLText(name, dbType));
}

void clsConnectionLibrary::TakeNumberLock(clsConnection &cn, const QString &schema, const QString &name,
                                          NumberHold hold)
{
    const bool forRow = hold != NumberHold::ToTransactionEnd;
    auto &d = cn.d;
    if (!d->adoMain || !d->adoMain->InTransaction()) return;
    d->adoMain->TakeWriteLock();
    const auto &dialect = kestrel::sqlDialect(d->providerType);
    if (!dialect.namedLock) return;
    for (auto &held : d->numberLocks) {
        if (held.schema.compare(schema, Qt::CaseInsensitive) == 0
            && held.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (hold == NumberHold::NewRow) ++held.rows;
            else if (hold == NumberHold::ToTransactionEnd) held.toTransactionEnd = true;
            return;
        }
    }
    const int seconds = cn.CommandTimeout() > 0 ? cn.CommandTimeout() : 30;
    const QString statement = namedLockStatement(dialect.namedLock, schema, name, d->providerType, seconds);
    // The statement may run a second past the lock's own wait: under the
    // same deadline the data layer's statement timeout ended the wait
    // first, and the user was told of a query timeout, not of the numbers.
    const int timeout = d->adoMain->CommandTimeout();
    if (timeout > 0) d->adoMain->setCommandTimeout(std::max(timeout, seconds + 1));
    const auto restore = qScopeGuard([&] {
        if (timeout > 0) d->adoMain->setCommandTimeout(timeout);
    });
    const auto rs = d->adoMain->Execute(statement);
    const com::Variant taken = rs && !rs->EOF_() ? rs->Fields()->Item(0)->Value() : com::Variant::null();
    if (rs) rs->Close();
    if (taken.isNullish() || taken.toLong() != 1)
        modGlobal::RaiseLibraryError(&cn, krxrInvalidOperation,
                                     QStringLiteral("Un'altra postazione sta assegnando i progressivi di [")
                                         + (schema.isEmpty() ? name : schema + QLatin1Char('.') + name)
                                         + QStringLiteral("]: riprovare"));
    d->numberLocks.push_back({schema, name, forRow ? 1 : 0, !forRow});
}

void clsConnectionLibrary::LetGoNumberLockOfRow(clsConnection &cn, const QString &schema, const QString &name)
{
    auto &d = cn.d;
    for (qsizetype i = 0; i < d->numberLocks.size(); ++i) {
        auto &held = d->numberLocks[i];
        if (held.schema.compare(schema, Qt::CaseInsensitive) != 0 || held.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (held.rows > 0) --held.rows;
        if (held.rows > 0 || held.toTransactionEnd) return;
        d->numberLocks.removeAt(i);
        const char *unlock = kestrel::sqlDialect(d->providerType).namedUnlock;
        if (!d->adoMain || !unlock) return;
        kestrel::SavedErrorScope releasing;
        if (!releasing.run([&] { d->adoMain->Execute(namedLockStatement(unlock, schema, name, d->providerType)); }))
            trace(&cn, QStringLiteral("Rilascio progressivi: ") + releasing.error()->description());
        return;
    }
}

void clsConnectionInternal::endProviderTransaction(clsConnection &cn, bool commit)
{
    auto &d = cn.d;
    if (!d->transactionIsSavepoint) {
        if (commit && kestrel::sqlDialect(d->providerType).locksReleasedInCommit)
            ReleaseTransactionLocks(cn, false);
        if (commit) clsConnectionLibrary::MultipleOperationUnwritten(cn, [&] { d->adoMain->CommitTrans(); });
        else d->adoMain->RollbackTrans();
        return;
    }
    // Inside a row write: what this transaction wrote stays in the write,
    // or goes leaving the write's own steps as they were.
    if (!commit) d->adoMain->Execute(QString::fromLatin1(kRollbackToSavepoint));
    d->adoMain->Execute(QString::fromLatin1(kReleaseSavepoint));
    d->transactionIsSavepoint = false;
}

void clsConnectionInternal::releaseNumberLocks(clsConnection &cn)
{
    auto &d = cn.d;
    const auto numberLocks = std::exchange(d->numberLocks, {});
    const char *unlock = kestrel::sqlDialect(d->providerType).namedUnlock;
    for (const auto &held : numberLocks) {
        if (!d->adoMain || !unlock) break;
        kestrel::SavedErrorScope releasing;
        if (!releasing.run([&] {
                d->adoMain->Execute(namedLockStatement(unlock, held.schema, held.name, d->providerType));
            }))
            trace(&cn, QStringLiteral("Rilascio progressivi: ") + releasing.error()->description());
    }
}

void clsConnectionInternal::afterTransaction(clsConnection &cn, bool committed)
{
    auto &d = cn.d;
    // The numbers taken in the transaction are written or given back now;
    // inside a row write, once the write has reached the database.
    if (!d->ownWrite) releaseNumberLocks(cn);
    // The locks taken inside the transaction protected its rows until now.
    // The transaction has ended whatever fails here (releasing the locks
    // writes, and a full disk refuses it): every step runs, and the first
    // failure is raised once the connection stands after the transaction.
    kestrel::SavedErrorScope ending;
    ending.run([&] { ReleaseTransactionLocks(cn, committed ? false : cn.UseTransaction()); });
    if (!committed) ending.run([&] { SetMultipleOperationCache(cn, true, nullptr); });
    NewTransID(cn);
    ending.raiseIfFailed();
}

int16_t clsConnection::TransStartedCount() const { return d->transCount; }
bool clsConnection::TransStarted() const { return d->transCount > 0; }
com::Date clsConnection::TransStartedDate() const { return d->transStartedDate; }
com::Variant clsConnection::TransID() const { return com::Variant(d->transID); }
int32_t clsConnection::TransUpdates() const { return d->transUpdates; }

uint64_t clsConnection::WriteGeneration() const
{
    if (!d->adoMain) return 0;
    // Generations only grow, across connections too: the greater of the two
    // moves whenever either does.
    const uint64_t main = d->adoMain->WriteGeneration();
    return d->adoSys && d->adoSys != d->adoMain ? std::max(main, d->adoSys->WriteGeneration()) : main;
}

std::optional<uint64_t> clsConnection::OthersCommitMark() const
{
    return d->adoMain ? d->adoMain->OthersCommitMark() : std::nullopt;
}

bool clsConnection::UnchangedSince(uint64_t generation) const
{
    // A transaction begun or ended since moved the generation, so being in
    // one now means being in the one the read was made in.
    return d->adoMain && kestrel::sqlDialect(d->providerType).snapshotTransactions && WriteGeneration() == generation
           && d->adoMain->InTransaction();
}

bool clsConnection::UnchangedSince(uint64_t generation, const clsTable &table) const
{
    // Every table's mark moves with each begin and end of a transaction:
    // being in one now means being in the one the read was made in.
    return d->adoMain && kestrel::sqlDialect(d->providerType).snapshotTransactions && d->adoMain->InTransaction()
           && clsConnectionLibrary::TablesUnchangedSince(*this, generation, table);
}

bool clsConnectionLibrary::TableUnchangedSince(const clsConnection &cn, uint64_t generation, const QString &name)
{
    const auto &main = cn.d->adoMain;
    const auto &sys = cn.d->adoSys;
    // Generations only grow, across connections too: one taken as the
    // greater of the two stands for both.
    return main && main->TableUnchangedSince(name, generation)
           && (!sys || sys == main || sys->TableUnchangedSince(name, generation));
}

bool clsConnectionLibrary::RegistryUnchangedSince(const clsConnection &cn, uint64_t generation, const QString &name)
{
    // Every table's mark moves with each begin and end of a transaction.
    const auto &main = cn.d->adoMain;
    const auto &sys = cn.d->adoSys;
    return main && kestrel::sqlDialect(cn.d->providerType).snapshotTransactions && main->InTransaction()
           && (!sys || sys == main || sys->InTransaction()) && TableUnchangedSince(cn, generation, name);
}

bool clsConnectionLibrary::TablesUnchangedSince(const clsConnection &cn, uint64_t generation, const clsTable &table)
{
    if (!cn.d->adoMain) return false;
    // An ancestor's columns are read from its own table.
    std::shared_ptr<clsTable> held;
    const clsTable *level = &table;
    for (int depth = 0; level; ++depth) {
        if (depth == 16 || !TableUnchangedSince(cn, generation, level->Name())) return false;
        held = level->ParentTable();
        level = held.get();
    }
    return true;
}

namespace {

/// The data-layer connection a table's rows are written on, when it keeps a
/// transaction open now.
ado::ConnectionPtr transactionOf(const clsConnection &cn, const clsTable &table)
{
    if (cn.IsCustom()) return nullptr;
    auto ado = cn.ADOConnectionEx(table);
    return ado && ado->InTransaction() ? ado : nullptr;
}

/// One long operation's worth: past it, the rows noted start again.
constexpr qsizetype kWrittenKeysKept = 20000;
/// Tables a transaction adds rows to, noted at once.
constexpr size_t kWrittenTablesKept = 32;

using kestrel::connection::WrittenKeys;

/// The place of `key` among the rising keys, or where it would go.
auto risingPlace(auto &rising, qint64 key)
{
    return std::lower_bound(rising.begin(), rising.end(), key, [](const auto &r, qint64 k) { return r.first < k; });
}

} // namespace

WrittenKeys::Row &WrittenKeys::Rows::operator[](qint64 key)
{
    if (m_rising.empty() || key > m_rising.back().first) return m_rising.emplace_back(key, Row()).second;
    const auto at = risingPlace(m_rising, key);
    if (at != m_rising.end() && at->first == key) return at->second;
    return m_other[key];
}

const WrittenKeys::Row *WrittenKeys::Rows::find(qint64 key) const
{
    const auto at = risingPlace(m_rising, key);
    if (at != m_rising.end() && at->first == key) return &at->second;
    const auto other = m_other.constFind(key);
    return other == m_other.cend() ? nullptr : &*other;
}

void WrittenKeys::Rows::clear()
{
    m_rising.clear();
    m_other.clear();
}

namespace {

/// The keys noted for the table; null when none are.
const WrittenKeys *writtenKeysOf(const std::vector<WrittenKeys> &all, const clsTable &table)
{
    for (const WrittenKeys &written : all)
        if (written.table == &table && written.name == table.Name()) return &written;
    return nullptr;
}

/// Whether the keys noted stand: nothing but the noted additions changed
/// the table since (a begin or end of a transaction moved every mark).
bool standing(const clsConnection &cn, const clsTable &table, const WrittenKeys &written)
{
    const auto ado = transactionOf(cn, table);
    return ado && ado->TableUnchangedSince(written.name, written.mark);
}

} // namespace

bool clsConnectionLibrary::WrittenRowsStanding(const clsConnection &cn, const clsTable &table)
{
    const WrittenKeys *written = writtenKeysOf(cn.d->writtenKeys, table);
    return written && standing(cn, table, *written);
}

void clsConnectionLibrary::NoteWrittenRow(clsConnection &cn, const clsTable &table, const com::Variant &key,
                                          bool added, bool stood)
{
    auto &all = cn.d->writtenKeys;
    auto *written = const_cast<WrittenKeys *>(writtenKeysOf(all, table));
    const auto ado = transactionOf(cn, table);
    const auto whole = clsConnectionLibrary::WholeKey(key);
    if (!ado || !whole) {
        ForgetWrittenRows(cn, table);
        return;
    }
    const uint64_t now = ado->WriteGeneration();
    if (!written) {
        if (all.size() >= kWrittenTablesKept) all.clear();
        written = &all.emplace_back();
        written->table = &table;
        written->name = table.Name();
        stood = false;
    }
    if (!stood || written->written.size() >= kWrittenKeysKept) {
        written->written.clear();
        written->since = now;
    }
    auto &row = written->written[*whole];
    row.generation = now;
    row.added = row.added || added;
    written->mark = now;
}

void clsConnectionLibrary::ForgetWrittenRows(clsConnection &cn, const clsTable &table)
{
    auto &all = cn.d->writtenKeys;
    if (const WrittenKeys *written = writtenKeysOf(all, table)) all.erase(all.begin() + (written - all.data()));
}

std::optional<qint64> clsConnectionLibrary::WholeKey(const com::Variant &key)
{
    if (key.kind() != com::Variant::Kind::Long && key.kind() != com::Variant::Kind::Integer) return std::nullopt;
    return qint64(key.toLong());
}

bool clsConnectionLibrary::RowStandsSince(const clsConnection &cn, const clsTable &table, const com::Variant &key,
                                          uint64_t generation)
{
    return generation != 0 && (cn.UnchangedSince(generation, table) || RowUnwrittenSince(cn, table, key, generation));
}

bool clsConnectionLibrary::RowWrittenHere(const clsConnection &cn, const clsTable &table, const com::Variant &key)
{
    const auto whole = clsConnectionLibrary::WholeKey(key);
    if (!whole) return false;
    const WrittenKeys *written = writtenKeysOf(cn.d->writtenKeys, table);
    if (!written) return false;
    const WrittenKeys::Row *row = written->written.find(*whole);
    return row && row->added && standing(cn, table, *written);
}

bool clsConnectionLibrary::RowUnwrittenSince(const clsConnection &cn, const clsTable &table, const com::Variant &key,
                                             uint64_t generation)
{
    const auto whole = clsConnectionLibrary::WholeKey(key);
    if (!whole || generation == 0 || !kestrel::sqlDialect(cn.d->providerType).snapshotTransactions) return false;
    const WrittenKeys *written = writtenKeysOf(cn.d->writtenKeys, table);
    if (!written || written->since > generation) return false;
    const WrittenKeys::Row *row = written->written.find(*whole);
    return (!row || row->generation <= generation) && standing(cn, table, *written);
}

int32_t clsConnectionLibrary::AddTransUpdate(clsConnection &cn)
{
    auto &d = cn.d;
    if (d->transUpdates == INT32_MAX) com::raiseError(com::vbErrOverflow);
    return ++d->transUpdates;
}

void clsConnectionInternal::NewTransID(clsConnection &cn)
{
    auto &d = cn.d;
    // Data sources compare the identifier they noted with this one to learn
    // that a transaction ended since they read their rows. The clock counts
    // whole seconds (and stands still in test mode), so two ends within one
    // second still get different identifiers, a millisecond apart.
    constexpr double kMillisecond = 1.0 / 86400000.0;
    const double now = modOSWinUtil::GetLibraryNow().serial;
    d->transID = now > d->transID ? now : d->transID + kMillisecond;
    d->writtenKeys.clear();
}
