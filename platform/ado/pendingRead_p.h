#pragma once

// Private to platform/ado: the rows of a query that a recordset reads as
// they are asked for.
//
// A recordset opened to read on demand (Recordset::setReadOnDemand) takes
// the first rows of its query and keeps the statement open, its place in
// the rows kept by the engine; further rows are read when a move or a
// position reaches past the ones held, and every operation that needs all
// rows (filter, sort, find, the last row, adding a row, saving, operations
// on every row) reads the rest first. The count is asked of the database
// once, by a COUNT over the same query, so that nothing needs the rows to
// tell how many there are.
//
// A statement left open keeps, on SQLite, the read transaction it began:
// a write of the connection after another connection's would fail (the
// snapshot is stale), and dropping a table or vacuuming is refused. So
// before anything that may write, the connection puts its pending queries
// aside (their statements reset); the next read runs the query again and
// skips the rows whose key the store holds. Rows the connection wrote
// meanwhile may also come again further on in the order (an update that
// moves a row ahead): once the connection has written, a row whose key the
// store holds is skipped. A row another connection added before the place
// reached comes after the rows held, as it would in a requery's order
// only after them.

#include "rowstore_p.h"

#include "engine/Engine.h"

#include <QSet>

#include <cstdint>
#include <memory>

namespace ado::detail {

class ConnectionCore;

struct PendingRead {
    PendingRead(ConnectionCore &cn, RowStore &rows);
    ~PendingRead();
    PendingRead(const PendingRead &) = delete;
    PendingRead &operator=(const PendingRead &) = delete;

    /// Null once the connection closed (the store then holds what it read).
    ConnectionCore *connection;
    RowStore &store;
    std::unique_ptr<engine::ResultSet> rows;
    QString sql;
    std::vector<com::Variant> params;
    /// The connection's write generation when the query was opened.
    uint64_t generation = 0;
    /// The field that tells rows apart (the table's key).
    int keyField = -1;
    /// Rows of the query the store took so far (a row met again is not one).
    int64_t consumed = 0;
    /// What the COUNT found; -1 until first asked.
    int64_t counted = -1;
    /// The keys of the rows held, made once the connection wrote meanwhile.
    std::unique_ptr<QSet<QString>> keys;
    /// Put aside before a write: the query runs again at the next read.
    bool suspended = false;
};

/// The current row of a result, its texts taken from the engine's bytes
/// at once; for the opening's reading and the reading on demand alike.
inline RowValues takeRow(engine::ResultSet &rs, RowValues::Builder &row, size_t n)
{
    QByteArrayView text;
    for (size_t i = 0; i < n; ++i) {
        if (rs.utf8Text(int(i), text)) row.addUtf8(text);
        else row.add(rs.value(int(i)));
    }
    return row.take();
}

/// Reads rows of the store's pending query until the store holds `upTo`
/// rows or the query ends (then the pending read goes). The caller holds
/// the connection's handle. A failing read ends the pending read and
/// raises its error.
void readPending(RowStore &store, size_t upTo, engine::Connection &e);
/// A query's text without the ORDER BY of the whole statement (none
/// where a LIMIT or OFFSET follows it).
QString withoutFinalOrder(const QString &sql);
/// Rows the count expects beyond those read, at least 0; asks the count
/// the first time (the caller holds the handle).
int64_t pendingUnread(PendingRead &p, engine::Connection &e);

} // namespace ado::detail
