// The connections of the ODBC engine through unixODBC's driver manager,
// written for MySQL-family servers (identity by LAST_INSERT_ID(), the
// driver's found-rows option) and generic ODBC elsewhere.

#include "odbc_p.h"

#include "ado/engine/Reach.h"
#include "com/ComError.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

namespace ado::engine {

namespace odbc {

// A frozen server (stopped, not gone) answers nothing: without socket
// timeouts of the driver's own a call waits for minutes. Reads may wait past
// the command timeout, so that a live server is stopped by the watchdog's
// cancel first and a frozen one is given up a moment later.
int ioTimeoutFor(int commandTimeout) { return commandTimeout > 0 ? commandTimeout + 2 : 0; }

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
        live();
        applyTimeouts();
        if (!params.empty() && !isDdl(sql)) {
            // A text with markers runs again and again with other values
            // (a write by key): the server parses it once.
            auto stmt = runPrepared(*m_prepared, sql, params, sql, true);
            const int64_t n = stmt->rowCount();
            m_prepared->giveBack(sql, std::move(stmt));
            return n;
        }
        Statement stmt(m_s);
        stmt.execute(sql);
        // A changed table may have a changed key, and the texts prepared on
        // it other columns.
        if (isDdl(sql)) {
            m_keys.clear();
            m_prepared->clear();
            forgetReads();
        }
        return stmt.rowCount();
    }

    std::unique_ptr<ResultSet> query(const QString &sql, std::span<const com::Variant> params) override
    {
        live();
        applyTimeouts();
        std::unique_ptr<Statement> stmt;
        std::weak_ptr<odbc::PreparedStatements> home;
        QString marked;
        com::Variant key;
        // The driver describes a prepared text's columns as they were when
        // it was prepared, even once the server, the table changed by
        // another connection, gives them otherwise; a table read in a
        // transaction is changed by no other connection until it ends. A
        // read is kept prepared inside a transaction only, till its end, and
        // so are the columns described of a text.
        const bool keep = inTransaction();
        if (!params.empty()) {
            stmt = runPrepared(*m_reads, sql, params, sql, keep);
            if (keep) home = m_reads;
        } else if (keep && odbc::keyAsMarker(sql, marked, key) && m_reads->metBefore(marked)) {
            // A row read by its key again: every key runs one prepared
            // statement (a text read once runs as written: preparing it
            // would cost the server a round of its own).
            stmt = runPrepared(*m_reads, marked, std::span<const com::Variant>(&key, 1), sql, true);
            home = m_reads;
        } else {
            stmt = std::make_unique<Statement>(m_s);
            stmt->execute(sql);
        }
        // The driver converts every attribute's text anew, column by column:
        // a text's columns are described at its first run in the
        // transaction, those of a row read by its key once for every key.
        const QString shape = marked.isEmpty() ? sql : marked;
        if (keep) {
            if (const auto *known = m_reads->columnsOf(shape); known && int(known->size()) == stmt->columnCount())
                return std::make_unique<odbc::OdbcResultSet>(std::move(stmt), *known, sql, std::move(home),
                                                             std::move(marked));
        }
        auto columns = describe(*stmt);
        if (keep) m_reads->keepColumns(shape, columns);
        return std::make_unique<odbc::OdbcResultSet>(std::move(stmt), std::move(columns), sql, std::move(home),
                                                     std::move(marked));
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
        if (inTransaction())
            throw com::ComError(EngineErrors::kGeneric, m_s->source,
                                QStringLiteral("[%1] A transaction is already open on this connection").arg(m_s->source));
        // One the server ended is over for the caller too: it began another.
        m_inTransaction = false;
        live();
        applyTimeouts();
        setAutocommit(false);
        m_inTransaction = true;
        forgetReads();
    }

    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }
    // No transaction outlives its session: a server that went away rolled it back.
    bool inTransaction() const override { return m_inTransaction && !m_s->lost; }
    void forgetEndedTransaction() override
    {
        if (!m_inTransaction || !m_s->lost) return;
        m_inTransaction = false;
        forgetReads();
    }

    void interrupt() override { m_s->interrupt(); }

    void setCommandTimeout(int seconds) override { m_s->commandTimeout = std::max(seconds, 0); }

    std::vector<SchemaRow> schema(SchemaKind kind, std::span<const com::Variant> restrictions) override
    {
        live();
        return odbc::schemaRowset(m_s, kind, restrictions);
    }

    std::vector<QString> primaryKey(const QString &table, const QString &schema) override
    {
        live();
        return keyOf(table, schema);
    }

    std::vector<std::vector<QString>> uniqueColumnSets(const QString &table, const QString &schema) override
    {
        // A MySQL-family index compares by its column's own collation, and
        // the server orders the column by it too. `schema` is the catalog.
        if (!m_s->mysqlFamily) return {};
        try {
            return odbc::mysqlUniqueNotNull(m_s, schema, table);
        } catch (const com::ComError &) {
            // A catalog the server will not show: the key follows the order.
            return {};
        }
    }

    QString quoteIdentifier(const QString &name) const override
    {
        if (m_quote.isEmpty()) return name;
        return m_quote + QString(name).replace(m_quote, m_quote + m_quote) + m_quote;
    }

private:
    // The driver refuses a kept statement whose columns another connection
    // changed since it was prepared (Connector/C's CR_NEW_STMT_METADATA): it
    // ran nothing, and runs once more prepared anew.
    static constexpr int kColumnsChangedSincePrepared = 2057;

    /// `shown`: the text as the caller wrote it, which failures name;
    /// `reuse`: a statement kept idle for the text may run it.
    std::unique_ptr<Statement> runPrepared(odbc::PreparedStatements &prepared, const QString &sql,
                                           std::span<const com::Variant> params, const QString &shown, bool reuse)
    {
        bool kept = false;
        auto stmt = prepared.take(m_s, sql, shown, reuse ? &kept : nullptr);
        try {
            stmt->bind(params, shown);
            stmt->executePrepared(shown);
        } catch (const com::ComError &e) {
            if (!kept || e.nativeError() != kColumnsChangedSincePrepared) throw;
            // Its refused rows go with it before the text is prepared again.
            stmt.reset();
            stmt = prepared.take(m_s, sql, shown, nullptr);
            stmt->bind(params, shown);
            stmt->executePrepared(shown);
        }
        return stmt;
    }

    std::vector<ColumnInfo> describe(Statement &stmt)
    {
        std::vector<QString> catalogs;
        auto columns = odbc::describeColumns(stmt, &catalogs);
        for (size_t i = 0; i < columns.size(); ++i) {
            ColumnInfo &c = columns[i];
            if (c.baseTable.isEmpty() || c.baseColumn.isEmpty()) continue;
            const auto &key = keyOf(c.baseTable, m_s->hasSchemas ? c.baseSchema : catalogs[i]);
            c.keyColumn = std::any_of(key.begin(), key.end(), [&](const QString &k) {
                return k.compare(c.baseColumn, Qt::CaseInsensitive) == 0;
            });
        }
        return columns;
    }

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
        if (m_inTransaction && m_s->lost) {
            // The server rolled it back when the session went.
            m_inTransaction = false;
            forgetReads();
            if (how == SQL_COMMIT) throw odbc::lostTransactionError(*m_s, QStringLiteral("COMMIT"));
            return;
        }
        if (!inTransaction())
            throw com::ComError(EngineErrors::kGeneric, m_s->source,
                                QStringLiteral("[%1] No transaction is open on this connection").arg(m_s->source));
        // A failed commit leaves the transaction open for the caller's
        // rollback, unless the session went with it (see inTransaction).
        odbc::check(SQLEndTran(SQL_HANDLE_DBC, m_s->dbc, how), SQL_HANDLE_DBC, m_s->dbc, *m_s,
                    how == SQL_COMMIT ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        m_inTransaction = false;
        forgetReads();
        setAutocommit(true);
    }

    // A session the server dropped (stopped, restarted, cut off) is made
    // again before the connection's next statement, set up as the first one
    // was (attach), and the statements prepared on the old one go with it.
    // Inside a transaction none is made: the server rolled the transaction
    // back, and every statement says so until its owner ends it. A session
    // idle a while is asked first whether the server still holds it, so
    // that the first statement after a restart runs rather than fails.
    void live()
    {
        const auto now = std::chrono::steady_clock::now();
        if (!m_s->lost && !m_inTransaction && now - m_s->lastUsed > kIdleCheck) m_s->dead();
        if (m_s->lost) {
            if (m_inTransaction) throw odbc::lostTransactionError(*m_s, {});
            // A server that did not answer is not asked again for a moment
            // (longer when it kept the attempt waiting: frozen, or a host
            // gone): the statements of a window's work meanwhile fail at
            // once instead of each waiting on it. Another connection that
            // reached the database since ends the pause.
            if (m_failedRenewal && now < m_nextRenewal && reachMark() == m_failedMark) throw *m_failedRenewal;
            try {
                m_s = m_s->renewed();
            } catch (const com::ComError &e) {
                m_failedRenewal = e;
                m_failedMark = reachMark();
                m_nextRenewal = now + (std::chrono::steady_clock::now() - now > kSlowRenewal ? kSlowPause : kPause);
                throw;
            }
            m_failedRenewal.reset();
            m_prepared = std::make_shared<odbc::PreparedStatements>();
            forgetReads();
        }
        m_s->lastUsed = now;
    }

    /// The reads kept prepared go, and so do those whose rows are still
    /// being read once these end (their home is gone).
    void forgetReads() { m_reads = std::make_shared<odbc::PreparedStatements>(); }

    // The driver's socket timeouts are fixed when it connects: a command
    // timeout changed since then takes a new session, as soon as nothing of
    // the old one is in use (no transaction, no statement, no open rows).
    void applyTimeouts()
    {
        if (m_s->ioTimeout == odbc::ioTimeoutFor(m_s->commandTimeout) || m_inTransaction) return;
        // The statements kept prepared belong to the session that goes.
        m_prepared->clear();
        forgetReads();
        if (m_s.use_count() > 1) return;
        m_s->reconnect(odbc::ioTimeoutFor(m_s->commandTimeout));
    }

    static constexpr std::chrono::seconds kIdleCheck{1};
    static constexpr std::chrono::milliseconds kSlowRenewal{500};
    static constexpr std::chrono::seconds kPause{1};
    static constexpr std::chrono::seconds kSlowPause{3};

    std::shared_ptr<Session> m_s;
    std::optional<com::ComError> m_failedRenewal;
    std::chrono::steady_clock::time_point m_nextRenewal;
    uint64_t m_failedMark = 0;
    QString m_dbms, m_user, m_quote;
    bool m_transactionDdl = false;
    bool m_inTransaction = false;
    QHash<QString, std::vector<QString>> m_keys;
    std::shared_ptr<odbc::PreparedStatements> m_prepared = std::make_shared<odbc::PreparedStatements>();
    /// The reads kept prepared in the open transaction.
    std::shared_ptr<odbc::PreparedStatements> m_reads = std::make_shared<odbc::PreparedStatements>();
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
