// The connection of the SQLite engine: its file, transactions, timeouts and
// the guard against writing to a file that is no longer the archive.

#include "sqlite_p.h"

#include "SqliteDdl.h"

#include "ado/engine/Reach.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <iterator>

#include <sqlite3.h>
#include <sys/stat.h>
#include <time.h>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

SqliteConnection::SqliteConnection(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path))
{
    sqlite3_commit_hook(m_db, &SqliteConnection::beforeCommit, this);
    sqlite3_update_hook(m_db, &SqliteConnection::rowChanged, this);
}

void SqliteConnection::rowChanged(void *self, int, const char *, const char *table, long long)
{
    // Called for every row a statement writes: the table of the row before
    // is the usual one, and a statement writes few tables.
    auto &cn = *static_cast<SqliteConnection *>(self);
    ++cn.m_rowsNamed;
    auto &names = cn.m_changedNames;
    if (!names.empty() && std::strcmp(names.back().constData(), table) == 0) return;
    for (const QByteArray &known : names) {
        if (std::strcmp(known.constData(), table) == 0) return;
    }
    // The names a connection meets are few: each is lowered once.
    auto &known = cn.m_knownNames;
    auto it = std::find_if(known.begin(), known.end(),
                           [table](const KnownName &k) { return std::strcmp(k.raw.constData(), table) == 0; });
    if (it == known.end()) it = known.insert(known.end(), {QByteArray(table), QString::fromUtf8(table).toLower()});
    names.push_back(it->raw);
    cn.m_changedTables.push_back(it->lowered);
}

void SqliteConnection::startNamingChanges()
{
    m_changedTables.clear();
    m_changedNames.clear();
    m_rowsNamed = 0;
    m_changesNamed = false;
}

SqliteConnection::~SqliteConnection()
{
    m_cache.clear();
    m_recent = {};
    sqlite3_finalize(m_dataVersion);
    if (m_walWhileOpen) {
        // Back to a rollback journal, which needs no shared memory file: a
        // copy on a read-only folder or medium then opens anywhere. Another
        // connection still on the file keeps it in WAL (the change needs the
        // file to itself) and switches it back when it closes; no waiting.
        sqlite3_busy_timeout(m_db, 0);
        sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(m_db);
}

Variant SqliteConnection::lastInsertId() { return integerVariant(sqlite3_last_insert_rowid(m_db)); }

void SqliteConnection::beginTransaction()
{
    // A transaction takes the write lock as it begins, waiting for it up to
    // the busy time-out: two deferred ones that both come to write deadlock
    // (the second is refused at once, its reads being older than the
    // first's write), so that two tills with transactions on could not sell
    // together. A read-only file has no lock to give.
    if (sqlite3_db_readonly(m_db, "main") > 0) runSimple(QStringLiteral("BEGIN"));
    else runSimple(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteConnection::commit()
{
    // A commit the engine refused may have rolled the transaction back (a
    // full disk): its changes of the schema with it.
    const auto ended = qScopeGuard([this] { forgetFollowedOnceEnded(); });
    runSimple(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollback()
{
    // Without a transaction the engine rolled back by itself (a statement
    // interrupted or failing on a full disk).
    if (!sqlite3_get_autocommit(m_db)) runSimple(QStringLiteral("ROLLBACK"));
    forgetFollowedOnceEnded();
}

bool SqliteConnection::inTransaction() const { return !sqlite3_get_autocommit(m_db); }

std::optional<uint64_t> SqliteConnection::othersCommitMark()
{
    // The file's data version: it moves with every commit of another
    // connection, this process's others included, and never with our own.
    // Asked at every step a form takes: the statement is prepared once.
    if (!m_dataVersion && sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &m_dataVersion, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_dataVersion);
        m_dataVersion = nullptr;
        return std::nullopt;
    }
    std::optional<uint64_t> mark;
    statementSteps();
    if (sqlite3_step(m_dataVersion) == SQLITE_ROW) mark = uint64_t(sqlite3_column_int64(m_dataVersion, 0));
    sqlite3_reset(m_dataVersion);
    return mark;
}

void SqliteConnection::takeWriteLock()
{
    if (sqlite3_get_autocommit(m_db)) return;
    switch (sqlite3_txn_state(m_db, nullptr)) {
    case SQLITE_TXN_WRITE:
        return;
    case SQLITE_TXN_NONE:
        // Nothing read or written yet: the same transaction begun again,
        // taking the lock at once (waiting up to the busy time-out).
        runSimple(QStringLiteral("COMMIT"));
        try {
            runSimple(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const ComError &) {
            // The caller's transaction stays open, without the lock.
            runSimple(QStringLiteral("BEGIN"));
            throw;
        }
        return;
    default: {
        // Rows already read: the lock comes with a first write, one that
        // changes nothing. It fails rather than waits when another
        // connection wrote since those rows were read.
        auto version = query(QStringLiteral("PRAGMA main.user_version"), {});
        const int32_t value = version->next() ? version->value(0).toLong() : 0;
        version.reset();
        runSimple(QStringLiteral("PRAGMA main.user_version = ") + QString::number(value));
    }
    }
}

void SqliteConnection::interrupt() { sqlite3_interrupt(m_db); }

QString SqliteConnection::quoteIdentifier(const QString &name) const { return ado::sqlite::quoteName(name); }

void SqliteConnection::fail(int rc, const QString &sql)
{
    forgetFollowedOnceEnded();
    // A statement the engine refused may leave the transaction open in name
    // only, its writes rolled back with their changes of the schema (a
    // RELEASE of the savepoint that began it, on a full disk).
    if (m_followedOwnChanges && sqlite3_txn_state(m_db, "main") != SQLITE_TXN_WRITE) forgetSchema();
    if (m_fileGone) {
        m_fileGone = false;
        // No file under its name is one out of reach (its folder moved or
        // gone); another file there is a restore, which is no outage.
        const bool missing = !QFileInfo::exists(m_path);
        QString text = QStringLiteral("[SQLite] The database file '%1' was deleted or replaced after it was opened: "
                                      "the change was not written")
                           .arg(m_path);
        if (missing) {
            text += QLatin1String(kUnreachableNote);
            m_unreachable = m_nameGone = true;
            noteUnreachable(text + QStringLiteral(" [") + sql + QLatin1Char(']'));
        }
        ComError e(EngineErrors::kGeneric, kSource, text);
        e.withNative(rc).withSql(sql);
        throw e;
    }
    try {
        raiseSqlite(m_db, rc, sql, m_timedOut);
    } catch (const ComError &e) {
        if (isUnreachableFailure(e.description())) m_unreachable = true;
        throw;
    }
}

void SqliteConnection::setCommandTimeout(int seconds)
{
    m_timeoutSeconds = seconds;
    if (seconds > 0) sqlite3_progress_handler(m_db, 4000, &SqliteConnection::progress, this);
    else sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

namespace {

// A timeout counts whole seconds: the coarse clock (a few milliseconds
// apart) is precise enough and costs a fraction of the precise one, read
// at every statement.
int64_t coarseMilliseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

int SqliteConnection::progress(void *self)
{
    auto *cn = static_cast<SqliteConnection *>(self);
    if (cn->m_timeoutSeconds > 0 && cn->m_startedMs >= 0
        && coarseMilliseconds() - cn->m_startedMs > cn->m_timeoutSeconds * 1000LL) {
        cn->m_timedOut = true;
        return 1;
    }
    return 0;
}

void SqliteConnection::startStatement()
{
    // A file whose name was gone is back once the name is its own again
    // (one the system failed to read or write is back at its next commit).
    if (m_nameGone && !fileReplaced()) {
        m_nameGone = m_unreachable = false;
        noteReachable();
    }
    statementSteps();
    m_timedOut = false;
    // The clock starts with the statement, so that a wait for another
    // connection's lock counts towards its timeout as the work does.
    if (m_timeoutSeconds > 0) m_startedMs = coarseMilliseconds();
}

// --------------------------------------------------------------- the file

void SqliteConnection::rememberFile()
{
    struct stat st {};
    m_fileKnown = ::stat(QFile::encodeName(m_path).constData(), &st) == 0;
    m_device = st.st_dev;
    m_inode = st.st_ino;
}

bool SqliteConnection::fileReplaced() const
{
    if (!m_fileKnown) return false;
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0) return true;
    return st.st_dev != m_device || st.st_ino != m_inode;
}

// Every commit, of a transaction or of a single statement, first makes sure
// that the path still names the file the changes go to: a file deleted or
// replaced (a restore) under an open connection would take them with it.
// Refusing turns the commit into a rollback.
int SqliteConnection::beforeCommit(void *self)
{
    auto *cn = static_cast<SqliteConnection *>(self);
    cn->m_fileGone = cn->fileReplaced();
    if (!cn->m_fileGone && cn->m_unreachable) {
        // The file that was out of reach takes changes again.
        cn->m_unreachable = cn->m_nameGone = false;
        noteReachable();
    }
    return cn->m_fileGone ? 1 : 0;
}

void SqliteConnection::useWal(int waitMs)
{
    // WAL lets several processes read while one writes; NORMAL sync is safe
    // with WAL against crashes of the program.
    // The switch asks for the file to itself while already reading it, and
    // there SQLite never waits for the busy time-out: a second program
    // switching or reading at the same moment makes it fail at once. It
    // waits here as long as any statement would, with the same steps.
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    for (int waited = 0, step = 0;; ++step) {
        try {
            execute(QStringLiteral("PRAGMA journal_mode=WAL"), {});
            break;
        } catch (const ComError &e) {
            if ((e.nativeError() & 0xff) != SQLITE_BUSY || waited >= waitMs) throw;
            const int pause = std::min(kSteps[std::min<size_t>(step, std::size(kSteps) - 1)], waitMs - waited);
            sqlite3_sleep(pause);
            waited += pause;
        }
    }
    execute(QStringLiteral("PRAGMA synchronous=NORMAL"), {});
    m_walWhileOpen = true;
}

bool SqliteConnection::isRowidAlias(const QString &table, const QString &column)
{
    // Kept while the schema stands: another connection may make the table
    // again with another key between two descriptions.
    const int64_t version = schemaVersion();
    if (version != m_rowidAliasVersion) {
        m_rowidAlias.clear();
        m_rowidAliasVersion = version;
    }
    const QString key = table.toLower() + QLatin1Char('\x1f') + column.toLower();
    auto it = m_rowidAlias.constFind(key);
    if (it != m_rowidAlias.constEnd()) return *it;
    bool alias = false;
    const auto info = rows(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), std::vector<Variant>{table});
    int pkCount = 0;
    for (const auto &r : info) {
        if (r[2].toLong() > 0) ++pkCount;
    }
    if (pkCount == 1) {
        for (const auto &r : info) {
            if (r[2].toLong() > 0 && r[0].toString().compare(column, Qt::CaseInsensitive) == 0
                && r[1].toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                alias = true;
        }
    }
    m_rowidAlias.insert(key, alias);
    return alias;
}

namespace {

[[noreturn]] void cannotOpen(const QString &path, sqlite3 *db, int rc)
{
    ComError e(EngineErrors::kGeneric, kSource,
               QStringLiteral("[SQLite] Could not open the database file '%1' (%2)")
                   .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
    e.withNative(rc);
    throw e;
}

std::unique_ptr<SqliteConnection> openHandle(const QString &path, const QByteArray &name, int flags,
                                             const OpenParams &params)
{
    // SQLite counts the memory it uses under a mutex that each of its
    // allocations takes; nothing here reads the count. Set before SQLite
    // starts (it refuses the change afterwards, harmlessly).
    static const bool uncounted = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)uncounted;
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closer(db, sqlite3_close_v2);
        cannotOpen(path, db, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, params.busyTimeoutMs);
    // A file opened is a file in reach.
    noteReachable();
    registerFunctions(db);
    return std::make_unique<SqliteConnection>(db, path);
}

// A file left in WAL mode (a copy taken while it was open, a program that
// crashed) needs a shared memory file beside it even to be read; on a folder
// or medium that cannot be written, and with no log of changes left beside
// it, it is read as a file that nothing else can change.
bool readableOnlyAsUnchanging(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = f.read(20);
    const bool walMode = header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
    return walMode && QFileInfo(path + QStringLiteral("-wal")).size() == 0;
}

} // namespace

} // namespace ado::engine::sqlite

namespace ado::engine {

void copySqliteDatabase(const QString &source, const QString &target, int busyTimeoutMs)
{
    OpenParams params;
    params.busyTimeoutMs = busyTimeoutMs;
    const QString from = QFileInfo(source).absoluteFilePath(), to = QFileInfo(target).absoluteFilePath();
    const auto reader = sqlite::openHandle(from, QFile::encodeName(from), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                           params);
    const auto writer = sqlite::openHandle(
        to, QFile::encodeName(to), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, params);
    // The target is a new file that the caller puts in place only once
    // complete: it needs neither a journal nor waits for the disk.
    writer->execute(QStringLiteral("PRAGMA journal_mode=OFF"), {});
    writer->execute(QStringLiteral("PRAGMA synchronous=OFF"), {});
    sqlite3_backup *copy = sqlite3_backup_init(writer->db(), "main", reader->db(), "main");
    if (!copy) sqlite::raiseSqlite(writer->db(), sqlite3_errcode(writer->db()), QStringLiteral("BACKUP"));
    // All pages in one step: one read of the source, so one moment of it.
    int rc = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (rc == SQLITE_DONE) rc = finished;
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        try {
            sqlite::raiseSqlite(writer->db(), rc, QStringLiteral("BACKUP"));
        } catch (...) {
            QFile::remove(to);
            throw;
        }
    }
}

void compactSqliteDatabase(const QString &source, const QString &target, int busyTimeoutMs)
{
    OpenParams params;
    params.busyTimeoutMs = busyTimeoutMs;
    const QString from = QFileInfo(source).absoluteFilePath();
    const auto cn = sqlite::openHandle(from, QFile::encodeName(from), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                       params);
    // The target as a bound value: a path is never part of the statement.
    const com::Variant into(QFileInfo(target).absoluteFilePath());
    cn->execute(QStringLiteral("VACUUM INTO ?"), std::span<const com::Variant>(&into, 1));
}

int32_t sqliteApplicationId(const QString &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    const auto cn = sqlite::openHandle(path, QFile::encodeName(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, {});
    auto id = cn->query(QStringLiteral("PRAGMA application_id"), {});
    return id->next() ? int32_t(id->value(0).toLong()) : 0;
}

void setSqliteApplicationId(const QString &file, int32_t id)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    const auto cn = sqlite::openHandle(path, QFile::encodeName(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, {});
    // Written to the file itself, its whole content synchronised with it.
    cn->execute(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
    cn->execute(QStringLiteral("PRAGMA synchronous=FULL"), {});
    cn->execute(QStringLiteral("PRAGMA application_id = ") + QString::number(id), {});
}

std::unique_ptr<Connection> openSqlite(const OpenParams &params)
{
    using com::ComError;
    using sqlite::kSource;
    if (params.database.isEmpty()) {
        throw ComError(EngineErrors::kGeneric, kSource, QStringLiteral("[SQLite] No database file was named"));
    }
    // A plain file path, never a URI ("file:...?mode=memory" would open an
    // empty archive in memory, "immutable=1" would turn off locking): as an
    // absolute path it never begins with "file:".
    const QString path = QFileInfo(params.database).absoluteFilePath();
    int flags = SQLITE_OPEN_NOMUTEX;
    if (params.readOnly) flags |= SQLITE_OPEN_READONLY;
    else flags |= SQLITE_OPEN_READWRITE | (params.create ? SQLITE_OPEN_CREATE : 0);
    auto open = [&](const QByteArray &name, int how) {
        auto cn = sqlite::openHandle(path, name, how, params);
        // A file that is no database fails here rather than at the first query.
        cn->query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
        // A file the process cannot write is opened for reading only.
        if (!params.readOnly && !sqlite3_db_readonly(cn->db(), "main")) cn->useWal(params.busyTimeoutMs);
        cn->execute(QStringLiteral("PRAGMA foreign_keys=ON"), {});
        return cn;
    };
    std::unique_ptr<sqlite::SqliteConnection> cn;
    try {
        cn = open(QFile::encodeName(path), flags);
    } catch (const ComError &) {
        if (!params.readOnly || !sqlite::readableOnlyAsUnchanging(path)) throw;
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
        cn = open(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
    }
    cn->rememberFile();
    return cn;
}

} // namespace ado::engine
