// Rows read as they are asked for: the rest of a query kept by a recordset
// that reads on demand (see pendingRead_p.h).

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

void addKeyPart(QByteArray &key, const Variant &v)
{
    if (!key.isEmpty()) key += '\x1f';
    key += v.isNull() ? QByteArray("\x01") : v.toString().toUtf8();
}

QByteArray keyOfValues(const PendingRead &p, const RowValues &values)
{
    QByteArray key;
    for (int f : p.plan.keyFields) addKeyPart(key, values[size_t(f)]);
    return key;
}

/// The key of the result's current row, read before the row is made.
QByteArray keyOfResult(const PendingRead &p, engine::ResultSet &rs)
{
    QByteArray key;
    QByteArrayView text;
    for (int f : p.plan.keyFields) {
        if (rs.utf8Text(f, text)) {
            if (!key.isEmpty()) key += '\x1f';
            key += text;
        } else {
            addKeyPart(key, rs.value(f));
        }
    }
    return key;
}

void keepKeys(PendingRead &p)
{
    if (p.keys) return;
    p.keys = std::make_unique<QHash<QByteArray, int>>();
    p.keys->reserve(qsizetype(p.store.rows.size()) + 1);
    bool repeated = false;
    for (const RowPtr &r : p.store.rows) repeated |= ++(*p.keys)[keyOfValues(p, r->values)] > 1;
    // Rows the key does not tell apart (a join through a table whose key is
    // not shown): no keyset read, the query again from its first row.
    if (repeated) {
        p.plan.order.clear();
        p.counted = -1;
    }
}

/// Opens the statement that reads on: after the last row met where the
/// order is known, else the query again from its first row.
void openRest(PendingRead &p, engine::Connection &e)
{
    keepKeys(p);
    p.pageMet = 0;
    p.suspended = false;
    if (p.plan.keyset() && !p.last.empty()) {
        std::vector<Variant> params = p.params;
        const QString sql = keysetQuery(p.plan, p.last, params, p.pageRows);
        try {
            p.rows = e.query(sql, params);
            p.toMeet.reset();
            return;
        } catch (const ComError &) {
            // A text the engine does not take as a derived table: the query
            // itself, every row (it may be the server's whole result).
            p.plan.order.clear();
            p.counted = -1;
        }
    }
    p.pageRows = 0;
    p.toMeet = std::make_unique<QHash<QByteArray, int>>(*p.keys);
    p.rows = e.query(p.sql, p.params);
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
    const size_t n = store.fields.size();
    RowValues::Builder row{n};
    const auto noteLast = [&](auto &&valueOf) {
        if (!p->plan.keyset()) return;
        p->last.resize(p->plan.order.size());
        for (size_t i = 0; i < p->plan.order.size(); ++i) p->last[i] = valueOf(p->plan.order[i].field);
    };
    try {
        if (p->suspended) p->rows.reset();
        // A page is read whole: no result stays open on the server's connection.
        while (store.rows.size() < upTo || (p->pageRows > 0 && p->rows)) {
            if (!p->rows) {
                openRest(*p, e);
                // A page that fell back to the whole query reads it whole.
                if (p->pageRows == 0 && !p->plan.keyset() && p->connection && !p->connection->isSqlite()) upTo = SIZE_MAX;
            }
            engine::ResultSet &rs = *p->rows;
            if (!rs.next()) {
                const bool more = p->pageRows > 0 && p->pageMet >= p->pageRows;
                p->rows.reset();
                if (more) continue;
                end();
                return;
            }
            ++p->pageMet;
            if (p->keys) {
                // Known before the row is made: a read again from the first
                // row meets every row held.
                QByteArray key = keyOfResult(*p, rs);
                bool held = false;
                if (p->toMeet) {
                    const auto it = p->toMeet->find(key);
                    if ((held = it != p->toMeet->end())) {
                        if (--*it == 0) p->toMeet->erase(it);
                    }
                } else {
                    held = p->keys->contains(key);
                }
                if (held) {
                    noteLast([&](int f) { return rs.value(f); });
                    continue;
                }
                ++(*p->keys)[key];
            }
            RowValues values = takeRow(rs, row, n, store.arena);
            noteLast([&](int f) { return values[size_t(f)]; });
            ++p->consumed;
            store.append(std::move(values));
        }
    } catch (const ComError &) {
        end();
        throw;
    }
}

namespace {

// Statements of a bounded number of markers.
constexpr size_t kRowsAStatement = 200;

// Past this many written rows a count by their keys is not made: the rest
// is read instead.
constexpr size_t kWrittenRowsCounted = 200;

/// Of the rows the recordset wrote, those the database now orders after the
/// last row met: the keyset read meets them there and skips them, as they
/// are held. The database's order, not the recordset's, decides (texts
/// beyond ASCII are ordered by the column's collation).
int64_t writtenAfterLast(const PendingRead &p, engine::Connection &e)
{
    std::vector<const RowValues *> rows;
    int64_t found = 0;
    const auto count = [&] {
        std::vector<Variant> params = p.params;
        auto rs = e.query(keysetCountOf(p.plan, p.last, rows, params), params);
        found += rs->next() ? int64_t(rs->value(0).toDouble()) : 0;
        rows.clear();
    };
    for (const auto &[row, kept] : p.written) {
        if (RowStore::hidden(*row)) continue;
        rows.push_back(&row->values);
        if (rows.size() == kRowsAStatement) count();
    }
    if (!rows.empty()) count();
    return found;
}

} // namespace

int64_t pendingUnread(PendingRead &p, engine::Connection &e)
{
    // Asked again once the connection wrote: a row it added or deleted
    // changes what is left to read.
    const uint64_t now = p.connection ? p.connection->writes.generation.load(std::memory_order_relaxed) : p.countedAt;
    // The statement of the opening, still open and nothing written: the
    // query's count sees what it sees. Else what a keyset read meets.
    const bool afterTheLast = p.plan.keyset() && !p.last.empty() && (p.pageRows > 0 || p.keys || now != p.generation);
    if (p.counted < 0 || p.countedAt != now || p.countedAfterLast != afterTheLast) {
        // Asked after each write, a count by many written rows' keys would
        // grow with them: the rest is then read instead.
        if (afterTheLast && p.written.size() > kWrittenRowsCounted) return -1;
        std::vector<Variant> params = p.params;
        QString sql;
        if (afterTheLast) {
            // What a keyset read meets from here; of it, the rows held.
            sql = keysetCount(p.plan, p.last, params);
        } else {
            // Without its order: the count of an ordered query would read
            // every row with every column.
            const QString inner = p.plan.text.isEmpty() ? withoutFinalOrder(withoutComments(p.sql)) : p.plan.inner;
            sql = QStringLiteral("SELECT COUNT(*) FROM (\n") + inner + QStringLiteral("\n) AS q_count");
        }
        auto count = e.query(sql, params);
        p.counted = count->next() ? int64_t(count->value(0).toDouble()) : 0;
        if (afterTheLast) {
            p.counted -= writtenAfterLast(p, e);
        } else {
            p.counted -= p.added - p.removed;
        }
        p.countedAt = now;
        p.countedAfterLast = afterTheLast;
        p.consumedAtCount = afterTheLast ? p.consumed : 0;
    }
    return std::max<int64_t>(0, p.counted - (p.consumed - p.consumedAtCount));
}

void notePendingWrite(PendingRead &p, const RowPtr &row, int change)
{
    if (change < 0) ++p.removed;
    if (change > 0) ++p.added;
    if (!row) return;
    p.written.emplace(row.get(), row);
    // A read on meets a row added among the query's rows: it is held already.
    if (change > 0 && p.keys && !p.plan.keyFields.empty()) {
        const QByteArray key = keyOfValues(p, row->values);
        ++(*p.keys)[key];
        if (p.toMeet) ++(*p.toMeet)[key];
    }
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
