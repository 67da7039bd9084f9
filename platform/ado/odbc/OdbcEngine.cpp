// The ODBC engine: connections through unixODBC's driver manager, written
// for MySQL-family servers (identity by LAST_INSERT_ID(), the driver's
// found-rows option) and generic ODBC elsewhere.

#include "odbc_p.h"

#include "com/ComError.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

namespace ado::engine {

namespace odbc {

// --- connection string -------------------------------------------------------

std::vector<ConnectionEntry> parseConnectionString(const QString &text)
{
    std::vector<ConnectionEntry> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) break;
        ConnectionEntry e;
        e.key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i] == QLatin1Char(' ')) ++i;
        if (i < n && text[i] == QLatin1Char('{')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                        e.value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                e.value += text[i++];
            }
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            e.value = text.mid(i, (semi < 0 ? n : semi) - i).trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        if (!e.key.isEmpty()) out.push_back(std::move(e));
        while (i < n && (text[i] == QLatin1Char(';') || text[i] == QLatin1Char(' '))) ++i;
    }
    return out;
}

namespace {

QString quoteValue(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!value.contains(special)) return value;
    return QLatin1Char('{') + QString(value).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
}

} // namespace

const ConnectionEntry *findEntry(const std::vector<ConnectionEntry> &entries, const char *key)
{
    for (const auto &e : entries)
        if (e.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

QString composeConnectionString(const std::vector<ConnectionEntry> &entries)
{
    QStringList parts;
    for (const auto &e : entries) parts << e.key + QLatin1Char('=') + quoteValue(e.value);
    return parts.join(QLatin1Char(';'));
}

void setEntry(std::vector<ConnectionEntry> &entries, const char *key, const QString &value)
{
    for (auto &e : entries) {
        if (e.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    entries.push_back({QLatin1String(key), value});
}

// A frozen server (stopped, not gone) answers nothing: without socket
// timeouts of the driver's own a call waits for minutes. Reads may wait past
// the command timeout, so that a live server is stopped by the watchdog's
// cancel first and a frozen one is given up a moment later.
int ioTimeoutFor(int commandTimeout) { return commandTimeout > 0 ? commandTimeout + 2 : 0; }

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

} // namespace odbc

namespace {

using odbc::ConnectionEntry;
using odbc::findEntry;
using odbc::infoText;
using odbc::Session;
using odbc::Statement;

// MariaDB and MySQL report changed rather than matched rows unless the driver
// is told otherwise (OPTION flag 2); an update that writes identical values
// would then look like a concurrent change.
constexpr qlonglong kFoundRowsOption = 2;

QString driverConnectionString(const OpenParams &params)
{
    auto entries = odbc::parseConnectionString(params.odbcConnectionString);
    if (!params.user.isEmpty()) odbc::setEntry(entries, "UID", params.user);
    if (!params.password.isEmpty()) odbc::setEntry(entries, "PWD", params.password);
    qlonglong option = 0;
    if (const ConnectionEntry *e = findEntry(entries, "OPTION")) option = e->value.toLongLong();
    odbc::setEntry(entries, "OPTION", QString::number(option | kFoundRowsOption));
    // Text travels as UTF-8 whatever the server's default character set.
    if (!findEntry(entries, "CHARSET")) odbc::setEntry(entries, "CHARSET", QStringLiteral("utf8mb4"));
    return odbc::composeConnectionString(entries);
}

// Error descriptions name the driver the connection string asked for.
QString driverLabel(const QString &connectionString)
{
    const auto entries = odbc::parseConnectionString(connectionString);
    if (const ConnectionEntry *e = findEntry(entries, "DRIVER"); e && !e->value.isEmpty()) return e->value;
    if (const ConnectionEntry *e = findEntry(entries, "DSN"); e && !e->value.isEmpty()) return e->value;
    return QStringLiteral("ODBC");
}

template <class T>
T infoValue(SQLHDBC dbc, SQLUSMALLINT what, T otherwise)
{
    T value{};
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, what, &value, sizeof value, nullptr))) return otherwise;
    return value;
}

bool isDdl(const QString &sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP|RENAME|TRUNCATE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// --- connection ---------------------------------------------------------------

class OdbcConnection final : public Connection {
public:
    explicit OdbcConnection(std::shared_ptr<Session> session)
        : m_s(std::move(session))
    {
        m_dbms = m_s->dbms;
        m_user = infoText(m_s->dbc, SQL_USER_NAME);
        m_quote = infoText(m_s->dbc, SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
        m_s->patternEscape = infoText(m_s->dbc, SQL_SEARCH_PATTERN_ESCAPE);
        m_s->hasSchemas = infoValue<SQLUINTEGER>(m_s->dbc, SQL_SCHEMA_USAGE, 0) != 0;
        // Only a DBMS that runs DDL inside a transaction (SQL_TC_ALL) keeps
        // it there; MySQL commits at every DDL statement.
        m_transactionDdl = infoValue<SQLUSMALLINT>(m_s->dbc, SQL_TXN_CAPABLE, SQL_TC_NONE) == SQL_TC_ALL;
    }

    ~OdbcConnection() override
    {
        if (inTransaction()) {
            SQLEndTran(SQL_HANDLE_DBC, m_s->dbc, SQL_ROLLBACK);
            SQLSetConnectAttrW(m_s->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        }
    }

    QString engineName() const override { return QStringLiteral("ODBC"); }
    QString dbmsName() const override { return m_dbms; }
    QString userName() const override { return m_user; }
    bool transactionDdl() const override { return m_transactionDdl; }

    int64_t execute(const QString &sql, std::span<const com::Variant> params) override
    {
        applyTimeouts();
        Statement stmt(m_s);
        stmt.bind(params, sql);
        stmt.execute(sql);
        // A changed table may have a changed key.
        if (isDdl(sql)) m_keys.clear();
        return stmt.rowCount();
    }

    std::unique_ptr<ResultSet> query(const QString &sql, std::span<const com::Variant> params) override
    {
        applyTimeouts();
        auto stmt = std::make_unique<Statement>(m_s);
        stmt->bind(params, sql);
        stmt->execute(sql);
        std::vector<QString> catalogs;
        auto columns = odbc::describeColumns(*stmt, &catalogs);
        for (size_t i = 0; i < columns.size(); ++i) {
            ColumnInfo &c = columns[i];
            if (c.baseTable.isEmpty() || c.baseColumn.isEmpty()) continue;
            const auto &key = keyOf(c.baseTable, m_s->hasSchemas ? c.baseSchema : catalogs[i]);
            c.keyColumn = std::any_of(key.begin(), key.end(), [&](const QString &k) {
                return k.compare(c.baseColumn, Qt::CaseInsensitive) == 0;
            });
        }
        return std::make_unique<odbc::OdbcResultSet>(std::move(stmt), std::move(columns), sql);
    }

    com::Variant lastInsertId() override
    {
        // MySQL keeps the last generated identity per connection: the session
        // is not renewed between the insert and this question.
        const QString sql = QStringLiteral("SELECT LAST_INSERT_ID()");
        auto stmt = std::make_unique<Statement>(m_s);
        stmt->execute(sql);
        auto columns = odbc::describeColumns(*stmt);
        odbc::OdbcResultSet rs(std::move(stmt), std::move(columns), sql);
        if (!rs.next()) return com::Variant::null();
        return rs.value(0);
    }

    void beginTransaction() override
    {
        if (m_inTransaction)
            throw com::ComError(EngineErrors::kGeneric, m_s->source,
                                QStringLiteral("[%1] A transaction is already open on this connection").arg(m_s->source));
        applyTimeouts();
        setAutocommit(false);
        m_inTransaction = true;
    }

    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }
    // No transaction outlives its session: a server that went away rolled it back.
    bool inTransaction() const override { return m_inTransaction && !m_s->lost; }

    void interrupt() override { m_s->interrupt(); }

    void setCommandTimeout(int seconds) override { m_s->commandTimeout = std::max(seconds, 0); }

    std::vector<SchemaRow> schema(SchemaKind kind, std::span<const com::Variant> restrictions) override
    {
        return odbc::schemaRowset(m_s, kind, restrictions);
    }

    std::vector<QString> primaryKey(const QString &table, const QString &schema) override
    {
        return keyOf(table, schema);
    }

    QString quoteIdentifier(const QString &name) const override
    {
        if (m_quote.isEmpty()) return name;
        return m_quote + QString(name).replace(m_quote, m_quote + m_quote) + m_quote;
    }

private:
    // Key columns per table, asked once: every query that may be written back
    // needs them. `schema` is the catalog on a DBMS without schemas.
    const std::vector<QString> &keyOf(const QString &table, const QString &schema)
    {
        const QString cacheKey = schema.toLower() + QLatin1Char('\x1f') + table.toLower();
        auto it = m_keys.find(cacheKey);
        if (it == m_keys.end()) {
            QString catalog = m_s->hasSchemas ? QString() : schema;
            it = m_keys.insert(cacheKey, odbc::primaryKeyOf(m_s, catalog, table).columns);
        }
        return *it;
    }

    void setAutocommit(bool on)
    {
        odbc::check(SQLSetConnectAttrW(m_s->dbc, SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
                    SQL_HANDLE_DBC, m_s->dbc, *m_s);
    }

    void endTransaction(SQLSMALLINT how)
    {
        if (!inTransaction())
            throw com::ComError(EngineErrors::kGeneric, m_s->source,
                                QStringLiteral("[%1] No transaction is open on this connection").arg(m_s->source));
        // A failed commit leaves the transaction open for the caller's
        // rollback, unless the session went with it (see inTransaction).
        odbc::check(SQLEndTran(SQL_HANDLE_DBC, m_s->dbc, how), SQL_HANDLE_DBC, m_s->dbc, *m_s,
                    how == SQL_COMMIT ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        m_inTransaction = false;
        setAutocommit(true);
    }

    // The driver's socket timeouts are fixed when it connects: a command
    // timeout changed since then takes a new session, as soon as nothing of
    // the old one is in use (no transaction, no statement, no open rows).
    void applyTimeouts()
    {
        if (m_s->ioTimeout == odbc::ioTimeoutFor(m_s->commandTimeout) || m_inTransaction || m_s.use_count() > 1) return;
        m_s->reconnect(odbc::ioTimeoutFor(m_s->commandTimeout));
    }

    std::shared_ptr<Session> m_s;
    QString m_dbms, m_user, m_quote;
    bool m_transactionDdl = false;
    bool m_inTransaction = false;
    QHash<QString, std::vector<QString>> m_keys;
};

} // namespace

std::unique_ptr<Connection> openOdbc(const OpenParams &params)
{
    auto session = std::make_shared<Session>();
    session->source = driverLabel(params.odbcConnectionString);
    session->commandTimeout = std::max(params.commandTimeout, 0);
    session->connect(driverConnectionString(params), params.connectTimeout, odbc::ioTimeoutFor(session->commandTimeout),
                     params.readOnly);
    return std::make_unique<OdbcConnection>(std::move(session));
}

} // namespace ado::engine
