#pragma once

// Private to platform/ado: the rows of a query that a recordset reads as
// they are asked for.
//
// A recordset opened to read on demand (Recordset::setReadOnDemand) takes
// the first rows of its query and reads further rows when a move or a
// position reaches past the ones held; every operation that needs all rows
// (filter, sort, find, the last row, adding a row, saving, operations on
// every row) reads the rest first. The count is asked of the database by a
// COUNT over the same query, again once the connection wrote, so that
// nothing needs the rows to tell how many there are.
//
// The rows are told apart by a key: every key column of each base table
// whose whole primary key is among the fields. Where the query's order can
// be read (plain columns of the fields, no LIMIT of its own), the key is
// added to it so that the order is total, unless the order is total
// already (it holds a unique index's NOT NULL columns, the engine tells
// which, and every row is one of that table's). Where the query's FROM also shows
// that no two of its rows share a key (each table's key is shown, or the
// table is looked up by its whole key), the rest is read after the last row
// met by a query on that order ("keyset": the query as a derived table, the
// rows after the last one's order values); else from the first row again,
// the rows held skipped. On SQLite the statement stays open between reads;
// on the server, whose driver fetches every row of a result at once, each
// read is a keyset query with a LIMIT.
//
// A statement left open keeps, on SQLite, the read transaction it began: a
// write of the connection after another connection's would fail (the
// snapshot is stale), and dropping a table or vacuuming is refused. So
// before anything that may write, the connection puts its pending queries
// aside (their statements reset); the next read goes on after the last row
// met, or, where the order cannot be read, runs the query again from its
// first row. Either may meet a row held already (an update that moved it
// ahead, the rows before the place): a row whose key the store holds is
// skipped before it is made. A row another connection added before the
// place reached comes after the rows held, or not at all on a keyset read.

#include "rowstore_p.h"

#include "engine/Engine.h"

#include "com/ComError.h"

#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace ado::detail {

class ConnectionCore;

/// How the rest of a query is read after its first rows (see above).
struct PendingPlan {
    /// The query's text without comments and a final ';'.
    QString text;
    /// `text` without the order of the whole statement (kept where a LIMIT
    /// or OFFSET follows it): what the count and the keyset read wrap.
    QString inner;
    /// The fields that tell rows apart.
    std::vector<int> keyFields;
    struct Term {
        int field;
        bool descending;
    };
    /// The query's order, then the key (unless the order is total without
    /// it): empty where the order cannot be read.
    std::vector<Term> order;
    /// The first statement: `text` ordered by `order`.
    QString ordered;
    /// The quoted names of the fields for the keyset read, by field.
    std::vector<QString> quoted;
    /// Whether the key tells apart every row of the query, not only those
    /// read so far (its FROM shows it); else a read after the last row met
    /// could skip a row repeating its key.
    bool unique = false;

    /// Whether the rest is read after the last row met.
    bool keyset() const { return !order.empty() && unique; }
};

/// What an opening hands on for the rest of its query.
struct PendingStart {
    /// The statement left open; null where each read is a page of its own.
    std::unique_ptr<engine::ResultSet> rows;
    /// The statement's text, run again where the order cannot be read.
    QString sql;
    PendingPlan plan;
    int pageRows = 0;
};

/// Rows of a page read from the server at once (at least a page of the opening).
inline constexpr int kServerPageRows = 200;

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
    PendingPlan plan;
    /// Rows a keyset read asks for at once; 0 where the statement stays open.
    int pageRows = 0;
    /// Rows met by the current page's statement.
    int pageMet = 0;
    /// The connection's write generation when the query was opened.
    uint64_t generation = 0;
    /// Rows of the query the store took so far (a row met again is not one).
    int64_t consumed = 0;
    /// Rows the recordset itself inserted and deleted meanwhile.
    int64_t added = 0, removed = 0;
    /// What the COUNT found (of a keyset read: the rows after the last met,
    /// less the rows held among them), the write generation it was asked
    /// at and the rows taken then; -1 until first asked.
    int64_t counted = -1;
    uint64_t countedAt = 0;
    int64_t consumedAtCount = 0;
    bool countedAfterLast = false;
    /// Rows the recordset wrote while pending: held, they may now come
    /// after the last row met (a keyset read skips them there).
    std::unordered_map<const Row *, RowPtr> written;
    /// The order values of the last row met (the keyset read goes on after it).
    std::vector<com::Variant> last;
    /// The keys of the rows held, each with its count of rows, made once a
    /// read may meet a row held.
    std::unique_ptr<QHash<QByteArray, int>> keys;
    /// Of a read from the first row again: the rows held still to meet.
    std::unique_ptr<QHash<QByteArray, int>> toMeet;
    /// Put aside before a write: the next read opens a statement again.
    bool suspended = false;
};

/// The current row of a result as a row of `n` values, its texts taken
/// from the engine's bytes at once; for the opening's reading and the
/// reading on demand alike. A later page's result may not have the width
/// the rows were opened with (its table altered meanwhile): a wider one
/// gives its first `n` columns, a narrower one is refused. The block comes
/// from `arena` when one is given (the store's the row goes to).
inline RowValues takeRow(engine::ResultSet &rs, RowValues::Builder &row, size_t n, RowArena *arena = nullptr)
{
    const size_t width = rs.columns().size();
    if (width == n) {
        row.addRow(rs);
    } else {
        if (width < n)
            throw com::ComError(com::vbErrSubscript, QStringLiteral("ADODB.Recordset"),
                                QStringLiteral("No column %1 in the rows read").arg(width));
        row.addColumns(rs, n);
    }
    return row.take(arena);
}

/// Reads rows of the store's pending query until the store holds `upTo`
/// rows or the query ends (then the pending read goes). The caller holds
/// the connection's handle. A failing read ends the pending read and
/// raises its error.
void readPending(RowStore &store, size_t upTo, engine::Connection &e);
/// Rows the count expects beyond those read, at least 0; asks the count
/// the first time and after writes of the connection (the caller holds the
/// handle); -1 where the rest is better read than counted (many rows
/// written).
int64_t pendingUnread(PendingRead &p, engine::Connection &e);
/// A row the recordset inserted (+1), updated (0) or deleted (-1) in the
/// database while its query is pending: counted, and its key known as held.
void notePendingWrite(PendingRead &p, const RowPtr &row, int change);

// The query's text (PendingQuery.cpp).

/// The text without comments and a final ';'.
QString withoutComments(const QString &sql);
/// A text without comments without the ORDER BY of the whole statement
/// (none where a LIMIT or OFFSET follows it).
QString withoutFinalOrder(const QString &sql);
/// Whether the statement as a whole ends in a clause no text may follow
/// (LIMIT, OFFSET, FOR UPDATE, ...): nothing can be added to it.
bool endsInOwnLimit(const QString &text);
/// What the plan asks of the catalog about a table (by name and schema).
struct PendingCatalog {
    /// Its primary key columns.
    std::function<std::vector<QString>(const QString &table, const QString &schema)> keys;
    /// Its unique sets of NOT NULL columns that the engine orders as their
    /// index compares them (none: the key always follows the order).
    std::function<std::vector<std::vector<QString>>(const QString &table, const QString &schema)> uniqueSets;
};
/// How the rest of the query `text` (without comments) with these fields is read.
PendingPlan planPending(const QString &text, const FieldList &fields, engine::Connection &e, const PendingCatalog &catalog);
/// The keyset read after the order values `last`, its parameters appended
/// to `params`; `limit` rows (0: all).
QString keysetQuery(const PendingPlan &plan, const std::vector<com::Variant> &last, std::vector<com::Variant> &params,
                    int limit);
/// The count of the rows of that read.
QString keysetCount(const PendingPlan &plan, const std::vector<com::Variant> &last, std::vector<com::Variant> &params);
/// The count of the rows of that read whose key is one of those of `rows`
/// (their values by field).
QString keysetCountOf(const PendingPlan &plan, const std::vector<com::Variant> &last, const std::vector<const RowValues *> &rows,
                      std::vector<com::Variant> &params);

} // namespace ado::detail
