// Statements of the SQLite engine: prepared once per text and kept, run
// with their parameters bound, several in one text for the catalog's scripts.

#include "sqlite_p.h"


#include <sqlite3.h>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

StatementHolder::~StatementHolder() { sqlite3_finalize(stmt); }

void StatementLease::release() noexcept
{
    if (!m_p) return;
    // Every use binds all the markers again, so old bindings never count.
    sqlite3_reset(m_p->stmt);
    m_p->inUse = false;
    m_p.reset();
}

StatementLease SqliteConnection::prepare(const QString &sql, bool cacheable)
{
    if (cacheable) {
        // The same text again (an insert per row): compare the buffer first.
        if (m_last && !m_last->inUse && sql.constData() == m_lastSql.constData() && sql.size() == m_lastSql.size())
            return StatementLease(m_last);
        auto it = m_cache.constFind(sql);
        if (it != m_cache.constEnd() && !(*it)->inUse) {
            m_last = *it;
            m_lastSql = sql;
            return StatementLease(*it);
        }
    }
    auto holder = std::make_shared<StatementHolder>();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), cacheable ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &holder->stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    if (!holder->stmt) {
        // Only blanks or a comment: nothing to run.
        throw ComError(EngineErrors::kSyntaxOrColumn, kSource, QStringLiteral("[SQLite] Empty statement")).withSql(sql);
    }
    if (cacheable && !m_cache.contains(sql)) {
        if (m_cache.size() >= 200) {
            for (auto i = m_cache.begin(); i != m_cache.end();) i = (*i)->inUse ? std::next(i) : m_cache.erase(i);
        }
        m_cache.insert(sql, holder);
        m_last = holder;
        m_lastSql = sql;
    }
    return StatementLease(holder);
}

void SqliteConnection::runSimple(const QString &sql)
{
    StatementLease st = prepare(sql, true);
    startStatement();
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc, sql);
}

bool isSchemaChange(const QString &sql)
{
    // Called for every statement: no copies of the text.
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    if (i == sql.size()) return false;
    const char16_t first = sql[i].unicode() | 0x20;
    if (first != u'c' && first != u'a' && first != u'd') return false;
    const QStringView head = QStringView(sql).mid(i);
    return head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive);
}

int64_t SqliteConnection::execute(const QString &sql, std::span<const Variant> params)
{
    // One text may hold several statements (the catalog's scripts); only a
    // single statement takes parameters and is kept prepared.
    if (params.empty() && sql.contains(QLatin1Char(';'))) {
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = utf8.constData();
        const char *end = tail + utf8.size();
        int64_t changes = 0;
        while (tail < end) {
            sqlite3_stmt *raw = nullptr;
            const char *next = nullptr;
            const int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &next);
            if (rc != SQLITE_OK) fail(rc, sql);
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(raw, sqlite3_finalize);
            tail = next;
            if (!raw) continue;
            const int64_t before = sqlite3_total_changes64(m_db);
            startStatement();
            int step;
            while ((step = sqlite3_step(raw)) == SQLITE_ROW) {}
            if (step != SQLITE_DONE) fail(step, sql);
            if (sqlite3_total_changes64(m_db) != before) changes += sqlite3_changes64(m_db);
        }
        if (isSchemaChange(sql) || sql.contains(QLatin1String("CREATE"), Qt::CaseInsensitive)) forgetSchema();
        return changes;
    }
    StatementLease st = prepare(sql, true);
    bindAll(st.holder(), params, false, sql);
    const int64_t before = sqlite3_total_changes64(m_db);
    startStatement();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(rc, sql);
    // The text of a kept statement is looked at once (an insert runs per row).
    auto &holder = st.holder();
    if (holder.schemaChange < 0) holder.schemaChange = isSchemaChange(sql) ? 1 : 0;
    if (holder.schemaChange) forgetSchema();
    return sqlite3_total_changes64(m_db) != before ? sqlite3_changes64(m_db) : 0;
}

std::unique_ptr<ResultSet> SqliteConnection::query(const QString &sql, std::span<const Variant> params)
{
    StatementLease st = prepare(sql, true);
    bindAll(st.holder(), params, true, sql);
    startStatement();
    return std::make_unique<SqliteResultSet>(*this, std::move(st), sql);
}

std::vector<std::vector<Variant>> SqliteConnection::rows(const QString &sql, std::span<const Variant> params)
{
    std::vector<std::vector<Variant>> out;
    StatementLease st = prepare(sql, true);
    bindAll(st.holder(), params, true, sql);
    sqlite3_stmt *s = st.get();
    const int n = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<Variant> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i) row.push_back(byStorageClass(s, i));
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail(rc, sql);
    return out;
}

} // namespace ado::engine::sqlite
