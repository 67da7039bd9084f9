// The session of an ODBC connection: its handles, its connection to the
// server (again when its timeouts change), what a MySQL-family session
// needs first, and the watchdog that stops a statement past its timeout.

#include "odbc_p.h"

#include "ado/engine/Reach.h"
#include "com/ComError.h"

#include <sql.h>
#include <sqlext.h>

namespace ado::engine::odbc {

// --- session -------------------------------------------------------------------

Session::Session()
{
    SQLHENV e = SQL_NULL_HENV;
    SQLHDBC d = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e)))
        throw com::ComError(EngineErrors::kProviderNotFound, source, QStringLiteral("[ODBC] No ODBC environment"));
    env = e;
    SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    check(SQLAllocHandle(SQL_HANDLE_DBC, e, &d), SQL_HANDLE_ENV, e, *this);
    dbc = d;
}

Session::~Session()
{
    if (m_watchdog.joinable()) {
        {
            std::lock_guard lock(m_runMutex);
            m_stopping = true;
        }
        m_runChanged.notify_all();
        m_watchdog.join();
    }
    // Disconnecting rolls back a transaction left open.
    if (connected) SQLDisconnect(dbc);
    if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
}

QString infoText(Handle dbc, unsigned short what)
{
    SQLWCHAR buf[256];
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, what, buf, sizeof buf, &bytes))) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buf),
                              std::min<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buf)) - 1));
}

namespace {

// Runs a statement of the engine's own on the session; the first column of
// its first row as a number, 0 when it has none.
int64_t runOwn(Session &session, const QString &sql)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, session.dbc, &stmt), SQL_HANDLE_DBC, session.dbc, session);
    std::unique_ptr<void, void (*)(void *)> owner(stmt, [](void *h) { SQLFreeHandle(SQL_HANDLE_STMT, h); });
    check(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                         SQLINTEGER(sql.size())),
          SQL_HANDLE_STMT, stmt, session, sql);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    if (columns == 0 || SQLFetch(stmt) != SQL_SUCCESS) return 0;
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    check(SQLGetData(stmt, 1, SQL_C_SBIGINT, &value, sizeof value, &indicator), SQL_HANDLE_STMT, stmt, session, sql);
    return indicator == SQL_NULL_DATA ? 0 : value;
}

} // namespace

void Session::connect(const QString &connectionString, int connectTimeout, int io, bool readOnly)
{
    m_connectionString = connectionString;
    m_connectTimeout = std::max(connectTimeout, 0);
    m_readOnly = readOnly;
    ioTimeout = io;
    auto entries = parseConnectionString(connectionString);
    setEntry(entries, "CONN_TIMEOUT", QString::number(m_connectTimeout));
    setEntry(entries, "READ_TIMEOUT", QString::number(io));
    setEntry(entries, "WRITE_TIMEOUT", QString::number(io));
    const QString text = composeConnectionString(entries);
    if (m_connectTimeout > 0)
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_connectTimeout)), 0);
    SQLSetConnectAttrW(dbc, SQL_ATTR_ACCESS_MODE,
                       reinterpret_cast<SQLPOINTER>(readOnly ? SQL_MODE_READ_ONLY : SQL_MODE_READ_WRITE), 0);
    // The text holds the password: it is never attached to an error.
    check(SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(text.utf16())),
                            SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, dbc, *this);
    connected = true;
    lost = false;
    attach();
    lastUsed = std::chrono::steady_clock::now();
    // The server answers: whatever connection lost it may make a new session.
    noteReachable();
}

std::shared_ptr<Session> Session::renewed() const
{
    auto fresh = std::make_shared<Session>();
    fresh->source = source;
    fresh->commandTimeout = commandTimeout;
    fresh->patternEscape = patternEscape;
    fresh->hasSchemas = hasSchemas;
    fresh->connect(m_connectionString, m_connectTimeout, ioTimeout, m_readOnly);
    return fresh;
}

bool Session::dead()
{
    // The MySQL-family drivers ping the server to answer this.
    SQLUINTEGER state = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttrW(dbc, SQL_ATTR_CONNECTION_DEAD, &state, 0, nullptr);
    if (SQL_SUCCEEDED(rc) && state == SQL_CD_TRUE) lost = true;
    return lost;
}

void Session::reconnect(int io)
{
    if (connected) SQLDisconnect(dbc);
    connected = false;
    connect(m_connectionString, m_connectTimeout, io, m_readOnly);
}

// What every session of this DBMS needs before the library's first statement.
void Session::attach()
{
    dbms = infoText(dbc, SQL_DBMS_NAME);
    mysqlFamily = dbms.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive) ||
                  dbms.contains(QLatin1String("MySQL"), Qt::CaseInsensitive);
    const ConnectionEntry *charset = findEntry(parseConnectionString(m_connectionString), "CHARSET");
    textAsUtf8 = mysqlFamily && charset && charset->value.startsWith(QLatin1String("utf8"), Qt::CaseInsensitive);
    if (!mysqlFamily) return;
    m_serverThread = runOwn(*this, QStringLiteral("SELECT CONNECTION_ID()"));
    // These servers read "||" as OR; the library joins texts with it.
    runOwn(*this, QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT')"));
    // A connection reads what other sessions committed, inside a transaction
    // too (the cursor stability a connection asks for unless told otherwise):
    // these servers would keep a transaction on what it saw first, and a row
    // read again after another workstation let go of it would come back stale.
    runOwn(*this, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    // The driver takes the read-only access mode as a hint only.
    if (m_readOnly) runOwn(*this, QStringLiteral("SET SESSION TRANSACTION READ ONLY"));
}

// --- running statements ---------------------------------------------------------

void Session::beginRun(Handle stmt)
{
    std::lock_guard lock(m_runMutex);
    m_running = stmt;
    ++m_runId;
    m_interrupted = m_timedOut = false;
    m_hasDeadline = commandTimeout > 0;
    if (m_hasDeadline) {
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(commandTimeout);
        if (!m_watchdog.joinable()) m_watchdog = std::thread([this] { watch(); });
        m_runChanged.notify_all();
    }
}

Session::Stop Session::endRun()
{
    std::lock_guard lock(m_runMutex);
    m_running = nullptr;
    if (m_hasDeadline) {
        m_hasDeadline = false;
        m_runChanged.notify_all();
    }
    const Stop stop = m_timedOut ? Stop::TimedOut : m_interrupted ? Stop::Interrupted : Stop::Finished;
    m_interrupted = m_timedOut = false;
    return stop;
}

void Session::interrupt()
{
    std::unique_lock lock(m_runMutex);
    if (!m_running) return;
    m_interrupted = true;
    cancel(lock);
}

void Session::forget(Handle stmt)
{
    std::unique_lock lock(m_runMutex);
    if (m_running == stmt) m_running = nullptr;
    // The handle is about to be freed: a cancel still using it finishes first.
    m_runChanged.wait(lock, [&] { return m_cancelling != stmt; });
}

// The lock is not held while the cancel goes to the server, so that the
// cancelled call returns as soon as it ends (or its socket timeout ends it
// when the server is frozen).
void Session::cancel(std::unique_lock<std::mutex> &lock)
{
    Handle stmt = m_running;
    if (m_serverThread > 0) {
        // The MySQL drivers send their cancel over a second connection that
        // has no timeout at all; this one has the session's.
        const int64_t thread = m_serverThread;
        lock.unlock();
        killOnServer(thread);
        lock.lock();
        return;
    }
    if (m_cancelling == stmt) return;
    m_cancelling = stmt;
    lock.unlock();
    SQLCancel(stmt);
    lock.lock();
    m_cancelling = nullptr;
    m_runChanged.notify_all();
}

void Session::killOnServer(int64_t thread)
{
    try {
        Session killer;
        killer.source = source;
        // A live server answers at once; a frozen one is not waited for long.
        const int patience = m_connectTimeout > 0 ? std::min(m_connectTimeout, 5) : 5;
        killer.connect(m_connectionString, patience, patience, false);
        runOwn(killer, QStringLiteral("KILL QUERY %1").arg(thread));
    } catch (const com::ComError &) {
        // The server cannot be reached: the statement's own socket timeout
        // ends it, and the session is given up.
    }
}

// The command timeout is enforced here rather than by the driver: MariaDB's
// driver lets a statement run on past SQL_ATTR_QUERY_TIMEOUT.
void Session::watch()
{
    std::unique_lock lock(m_runMutex);
    while (!m_stopping) {
        if (!m_running || !m_hasDeadline) {
            m_runChanged.wait(lock);
            continue;
        }
        const uint64_t id = m_runId;
        const bool ended = m_runChanged.wait_until(lock, m_deadline, [&] {
            return m_stopping || m_runId != id || !m_running || !m_hasDeadline;
        });
        if (ended) continue;
        m_timedOut = true;
        m_hasDeadline = false;
        cancel(lock);
    }
}


} // namespace ado::engine::odbc
