#pragma once

// Private to the ODBC engine. ODBC handles are kept as void* and return codes
// as short here, so that sql.h stays inside the engine's .cpp files.

#include "ado/engine/ConnectionString.h"
#include "ado/engine/Engine.h"
#include "com/ComError.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <span>
#include <vector>

namespace ado::engine::odbc {

using Handle = void *; // SQLHANDLE
using Return = short;  // SQLRETURN

using engine::ConnectionEntry;
using engine::composeConnectionString;
using engine::findEntry;
using engine::parseConnectionString;
using engine::setEntry;

/// The handles of one ODBC connection and the state its statements share.
/// Statements and result sets hold it by shared_ptr, so a result set that
/// outlives its Connection object still has live handles under it.
class Session {
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /// Connects with `connectionString` (credentials included), asking the
    /// driver to give up on the server after the given seconds (0: never).
    void connect(const QString &connectionString, int connectTimeout, int ioTimeout, bool readOnly);
    /// Drops the connection and connects again with other socket timeouts.
    void reconnect(int ioTimeout);
    /// A new session with this one's connection string, timeouts and mode,
    /// set up as connect() sets one up; throws when the server does not
    /// answer. For a session the server dropped.
    std::shared_ptr<Session> renewed() const;
    /// Asks the driver whether the server still holds the connection (a
    /// round trip to it); a dead one is marked lost.
    bool dead();

    Handle env = nullptr;
    Handle dbc = nullptr;
    bool connected = false;
    /// Set by check() when a call found the connection gone (server down,
    /// connection cut or timed out): nothing of the session survives.
    mutable std::atomic<bool> lost = false;
    /// When the connection last gave the server work (see OdbcConnection::live).
    std::chrono::steady_clock::time_point lastUsed = std::chrono::steady_clock::now();
    /// Names the driver in error descriptions ("[source] text").
    QString source = QStringLiteral("ODBC");
    /// The DBMS product ("MariaDB", "MySQL", ...).
    QString dbms;
    /// MariaDB or MySQL, whatever the driver.
    bool mysqlFamily = false;
    /// Seconds a statement may run; 0 for no limit.
    int commandTimeout = 0;
    /// The driver's read and write timeout the session was connected with.
    int ioTimeout = 0;
    /// What escapes "_" and "%" in catalog search patterns (empty: none).
    QString patternEscape;
    /// Whether the DBMS has schemas; MySQL has catalogs (databases) only.
    bool hasSchemas = false;

    /// Text columns are read as UTF-8 bytes: the MySQL drivers cut wide
    /// text at the first NUL, and the connection's character set is utf8mb4.
    bool textAsUtf8 = false;

    /// How a statement registered with beginRun() ended.
    enum class Stop { Finished, Interrupted, TimedOut };
    /// Registers the statement that is about to run, so that interrupt() and
    /// the command timeout can cancel it.
    void beginRun(Handle stmt);
    Stop endRun();
    /// Cancels the registered statement, if any; from any thread.
    void interrupt();
    /// Forgets `stmt` if it is registered: it is about to be freed.
    void forget(Handle stmt);

private:
    void watch();
    void cancel(std::unique_lock<std::mutex> &lock);
    void killOnServer(int64_t thread);
    void attach();

    // Kept for reconnecting and for the second connection that stops a
    // statement of a MySQL-family server; never shown or logged.
    QString m_connectionString;
    int m_connectTimeout = 0;
    bool m_readOnly = false;
    // The server's number for this connection (MySQL family), for KILL QUERY.
    int64_t m_serverThread = 0;

    // Guards the fields below.
    std::mutex m_runMutex;
    std::condition_variable m_runChanged;
    Handle m_running = nullptr;
    Handle m_cancelling = nullptr;  // a statement SQLCancel is working on
    uint64_t m_runId = 0;
    bool m_hasDeadline = false;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_interrupted = false;
    bool m_timedOut = false;
    bool m_stopping = false;
    // Started with the first statement that has a time limit.
    std::thread m_watchdog;
};

/// A text of SQLGetInfo.
QString infoText(Handle dbc, unsigned short what);

/// Seconds a read or write on the socket may wait for a statement with this
/// command timeout (0: no limit).
int ioTimeoutFor(int commandTimeout);

/// Throws the ComError for a failed call, built from the handle's first
/// diagnostic record (SQLSTATE, native code and message); SQL_SUCCESS,
/// SQL_SUCCESS_WITH_INFO and SQL_NO_DATA pass.
void check(Return rc, short handleType, Handle handle, const Session &session, const QString &sql = {});
/// The error of a statement on a session whose server went away inside a
/// transaction: the server rolled it back.
com::ComError lostTransactionError(const Session &session, const QString &sql);
/// The error of an interrupted statement.
com::ComError canceledError(const Session &session, const QString &sql);
/// The error of a statement stopped by the command timeout.
com::ComError timeoutError(const Session &session, const QString &sql);

/// Runs `call` (a statement function on `stmt`) so that interrupt() and the
/// command timeout can cancel it; throws canceledError or timeoutError when
/// they did, else checks its result.
template <class Call>
Return runInterruptible(Session &session, Handle stmt, const QString &sql, Call &&call);

/// A statement handle with the buffers of its bound parameters.
class Statement {
public:
    explicit Statement(std::shared_ptr<Session> session);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Handle handle() const { return m_stmt; }
    Session &session() const { return *m_session; }

    /// Binds the values to the "?" markers in order, typed from the Variants.
    void bind(std::span<const com::Variant> params, const QString &sql);
    /// Runs the text with the bound values; interruptible.
    void execute(const QString &sql);
    /// Prepares the text once, for runs with new values (executePrepared);
    /// a failure names `shown`, the text as its caller wrote it.
    void prepare(const QString &sql, const QString &shown);
    void executePrepared(const QString &shown);
    /// Ends the rows of the last run, keeping the statement prepared.
    void closeCursor();
    /// Runs a catalog function; interruptible.
    template <class Call>
    void catalog(const QString &what, Call &&call);
    int64_t rowCount();
    int columnCount();

private:
    struct Param;
    std::shared_ptr<Session> m_session;
    Handle m_stmt = nullptr;
    std::vector<std::unique_ptr<Param>> m_params;
};

/// The statements of texts with markers on one connection, prepared once and
/// run again with new values, so that the server parses such a text once.
/// Only idle ones are kept here: one whose rows are being read belongs to its
/// result set, which gives it back when it ends.
class PreparedStatements {
public:
    /// An idle statement prepared for the text (`kept` set), else one
    /// prepared now; with no `kept`, always one prepared now. Failures name
    /// `shown`.
    std::unique_ptr<Statement> take(const std::shared_ptr<Session> &session, const QString &sql, const QString &shown,
                                    bool *kept);
    /// Keeps a statement that ran well for its text again, its rows ended;
    /// the one idle longest goes when too many are kept.
    void giveBack(const QString &sql, std::unique_ptr<Statement> stmt);
    /// Frees every idle statement (the schema changed, the session is renewed).
    void clear() { m_idle.clear(); }
    /// Whether the text was met here before; it is from now on.
    bool metBefore(const QString &sql);
    /// The result columns described of a text here; null when none were.
    const std::vector<ColumnInfo> *columnsOf(const QString &sql) const;
    void keepColumns(const QString &sql, std::vector<ColumnInfo> columns);

private:
    struct Idle {
        QString sql;
        std::unique_ptr<Statement> stmt;
    };
    std::vector<Idle> m_idle; // the one given back last at the end
    QSet<QString> m_met;
    QHash<QString, std::vector<ColumnInfo>> m_columns;
};

/// A SELECT whose outer condition is one key column compared with a whole
/// number, last but for its order ("... WHERE (Clienti.OID=12)",
/// "... WHERE OID_ContainerTable=5 ORDER BY Nome"), as the same text with a
/// marker for the number, and the number: every key then runs the one
/// statement prepared for the text. False for any other text.
bool keyAsMarker(const QString &sql, QString &text, com::Variant &key);

// --- values (OdbcValues.cpp) ------------------------------------------------------

/// Currency as exact decimal text, the form in which it reaches a DECIMAL
/// column without passing through a binary fraction.
QByteArray currencyText(com::Currency c);
/// Reads a DECIMAL's text into Currency exactly; digits past the fourth
/// decimal round half to even. False when the text is no number or too large.
bool currencyFromText(const QByteArray &text, com::Currency &out);
/// The current row's value of a column, typed as the ADO type says.
com::Variant readValue(Statement &stmt, unsigned short column, int adoType, const QString &sql);
/// Wide text of the driver (UTF-16 on unixODBC).
QString fromWide(const char16_t *s, qsizetype chars);

// --- result sets (OdbcResultSet.cpp) -------------------------------------------------

/// Reads the result columns of an executed statement (base table and column,
/// type, size, nullability, auto-increment); keyColumn is left for the caller.
/// `catalogs`, when given, receives each column's base catalog (database).
std::vector<ColumnInfo> describeColumns(Statement &stmt, std::vector<QString> *catalogs = nullptr);

/// The ADO type that a column of this ODBC SQL type is reported as.
int adoTypeOf(int sqlType, bool isUnsigned, int64_t columnSize, int decimalDigits);

/// Forward reader of a statement's rows; the current row's values are read
/// when the row is reached, since drivers give columns in order only.
class OdbcResultSet final : public ResultSet {
public:
    /// `keptAs`: the text a statement of `home` was prepared for (`sql`, the
    /// text as its caller wrote it, when empty).
    OdbcResultSet(std::unique_ptr<Statement> stmt, std::vector<ColumnInfo> columns, QString sql,
                  std::weak_ptr<PreparedStatements> home = {}, QString keptAs = {});
    /// A prepared statement goes back to its connection's kept ones.
    ~OdbcResultSet() override;
    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool next() override;
    com::Variant value(int column) const override;

private:
    bool fetch();

    std::unique_ptr<Statement> m_stmt;
    std::vector<ColumnInfo> m_columns;
    std::vector<com::Variant> m_row;
    QString m_sql;
    std::weak_ptr<PreparedStatements> m_home;
    QString m_keptAs;
    bool m_done = false;
};

/// The four schema rowsets from the catalog functions.
std::vector<SchemaRow> schemaRowset(const std::shared_ptr<Session> &session, SchemaKind kind,
                                    std::span<const com::Variant> restrictions);
/// Key columns of a table, in key order, with the primary key's name.
struct PrimaryKey {
    QString name;
    std::vector<QString> columns;
};
PrimaryKey primaryKeyOf(const std::shared_ptr<Session> &session, const QString &catalog, const QString &table);
/// The unique indexes of a MySQL-family table whose columns are all NOT
/// NULL, each as its columns in index order; `catalog` empty: the
/// connection's database.
std::vector<std::vector<QString>> mysqlUniqueNotNull(const std::shared_ptr<Session> &session, const QString &catalog,
                                                     const QString &table);

// --- template definitions -----------------------------------------------------

template <class Call>
Return runInterruptible(Session &session, Handle stmt, const QString &sql, Call &&call)
{
    session.beginRun(stmt);
    const Return rc = call();
    switch (session.endRun()) {
    case Session::Stop::Interrupted: throw canceledError(session, sql);
    case Session::Stop::TimedOut: throw timeoutError(session, sql);
    case Session::Stop::Finished: break;
    }
    check(rc, 3 /* SQL_HANDLE_STMT */, stmt, session, sql);
    return rc;
}

template <class Call>
void Statement::catalog(const QString &what, Call &&call)
{
    runInterruptible(*m_session, m_stmt, what, [&] { return call(m_stmt); });
}

} // namespace ado::engine::odbc
