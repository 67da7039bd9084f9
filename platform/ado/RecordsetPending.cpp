// Rows read as they are asked for: the rest of a query kept open by a
// recordset that reads on demand (see pendingRead_p.h).

#include "connection_p.h"
#include "pendingRead_p.h"
#include "recordset_p.h"

#include <algorithm>

namespace ado::detail {

using com::ComError;
using com::Variant;

PendingRead::PendingRead(ConnectionCore &cn, RowStore &rows) : connection(&cn), store(rows)
{
    cn.addPending(&rows);
}

PendingRead::~PendingRead()
{
    if (connection) connection->removePending(&store);
}

namespace {

void keepKeys(PendingRead &p)
{
    if (p.keys) return;
    p.keys = std::make_unique<QSet<QString>>();
    p.keys->reserve(qsizetype(p.store.rows.size()) + 1);
    for (const RowPtr &r : p.store.rows) p.keys->insert(r->values[size_t(p.keyField)].toString());
}

} // namespace

void readPending(RowStore &store, size_t upTo, engine::Connection &e)
{
    // Held while reading: the last row read may end it.
    const std::shared_ptr<PendingRead> p = store.pending;
    if (!p) return;
    const auto end = [&] {
        if (store.pending == p) store.pending.reset();
    };
    if (!p->connection || !p->connection->isOpen()) {
        end();
        return;
    }
    if (p->suspended) {
        // Again from the start: the rows held are known by their keys.
        keepKeys(*p);
        p->rows = e.query(p->sql, p->params);
        p->suspended = false;
    }
    engine::ResultSet &rs = *p->rows;
    const size_t n = store.fields.size();
    RowValues::Builder row{n};
    try {
        while (store.rows.size() < upTo) {
            if (!rs.next()) {
                end();
                return;
            }
            RowValues values = takeRow(rs, row, n);
            // A row this connection wrote after the query began may come a
            // second time, further on in the order.
            if (!p->keys && p->connection->writes.generation.load(std::memory_order_relaxed) != p->generation)
                keepKeys(*p);
            if (p->keys) {
                const QString key = values[size_t(p->keyField)].toString();
                if (p->keys->contains(key)) continue;
                p->keys->insert(key);
            }
            ++p->consumed;
            store.append(std::move(values));
        }
    } catch (const ComError &) {
        end();
        throw;
    }
}

namespace {

bool wordAt(const QString &sql, qsizetype i, QLatin1String word)
{
    const auto boundary = [&](qsizetype at) { return at < 0 || at >= sql.size() || !(sql[at].isLetterOrNumber() || sql[at] == QLatin1Char('_')); };
    return boundary(i - 1) && QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
        && boundary(i + word.size());
}

} // namespace

QString withoutFinalOrder(const QString &sql)
{
    // The order of the whole statement is the last ORDER BY outside
    // parentheses, texts, quoted names and comments; a LIMIT or OFFSET
    // after it keeps it, as the rows then depend on it.
    qsizetype depth = 0, order = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        const auto skipTo = [&](QChar close) {
            for (++i; i < sql.size() && sql[i] != close; ++i) {}
        };
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) skipTo(c);
        else if (c == QLatin1Char('[')) skipTo(QLatin1Char(']'));
        else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) skipTo(QLatin1Char('\n'));
        else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && c.isLetter()) {
            if (wordAt(sql, i, QLatin1String("ORDER"))) {
                qsizetype j = i + 5;
                while (j < sql.size() && sql[j].isSpace()) ++j;
                if (wordAt(sql, j, QLatin1String("BY"))) order = i;
            } else if (order >= 0 && (wordAt(sql, i, QLatin1String("LIMIT")) || wordAt(sql, i, QLatin1String("OFFSET")))) {
                return sql;
            }
            while (i + 1 < sql.size() && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == QLatin1Char('_'))) ++i;
        }
    }
    return order < 0 ? sql : sql.left(order);
}

int64_t pendingUnread(PendingRead &p, engine::Connection &e)
{
    if (p.counted < 0) {
        // Without its order: the count of an ordered query would read
        // every row with every column.
        QString inner = withoutFinalOrder(p.sql.trimmed());
        while (inner.endsWith(QLatin1Char(';'))) inner.chop(1);
        // On its own line: a comment ending the query ends there.
        auto count = e.query(QStringLiteral("SELECT COUNT(*) FROM (") + inner + QStringLiteral("\n) AS q_count"), p.params);
        p.counted = count->next() ? int64_t(count->value(0).toDouble()) : 0;
    }
    return std::max<int64_t>(0, p.counted - p.consumed);
}

// ------------------------------------------------------------------ the recordset's side

void RecordsetCore::readRows(size_t upTo)
{
    if (!store || !store->pending) return;
    ConnectionCore *cn = store->pending->connection;
    if (!cn || !cn->isOpen()) {
        store->pending.reset();
        return;
    }
    const std::shared_ptr<RowStore> keep = store;
    cn->run([&](engine::Connection &e) { readPending(*keep, upTo, e); });
}

bool RecordsetCore::holds(int64_t i)
{
    if (i < 0) return false;
    if (size_t(i) < heldSize()) return true;
    if (!store->pending) return false;
    // A few rows ahead: a grid asks for one row after another.
    constexpr size_t kAhead = 64;
    readRows(std::max(size_t(i) + 1, store->rows.size() + kAhead));
    return size_t(i) < heldSize();
}

} // namespace ado::detail
