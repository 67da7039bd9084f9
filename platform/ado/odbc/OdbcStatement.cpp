// Statements of the ODBC engine: a statement handle with the buffers of its
// parameters, bound from Variants, and run so that it can be cancelled.

#include "odbc_p.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QByteArray>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace ado::engine::odbc {

namespace {

// The pointer leads into the string's own buffer, so it holds only while that string lives and
// stays unchanged. The cast relies on SQLWCHAR being as wide as a UTF-16 unit.
const SQLWCHAR *wide(const QString &s) { return reinterpret_cast<const SQLWCHAR *>(s.utf16()); }
// ODBC declares its input texts without const; the calls made with this only read them.
SQLWCHAR *wideMutable(const QString &s) { return const_cast<SQLWCHAR *>(wide(s)); }

} // namespace

// What one bound parameter needs until the statement has run. SQLBindParameter stores addresses
// and the driver reads through them at execution, so a Param lives on the heap and keeps its
// address while m_params grows.
struct Statement::Param {
    QString text;        // wide text, kept alive for the driver
    QByteArray bytes;    // narrow text, binary or a fixed-size value
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
};

// The shared session keeps the connection open for as long as the statement exists, since the
// handle allocated here belongs to it.
Statement::Statement(std::shared_ptr<Session> session)
    : m_session(std::move(session))
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_session->dbc, &stmt), SQL_HANDLE_DBC, m_session->dbc, *m_session);
    m_stmt = stmt;
}

Statement::~Statement()
{
    // The session must let go of the handle before it is freed: forget() clears it as the running
    // statement and waits out an SQLCancel still using it. In the other order a cancel could reach
    // a freed handle.
    m_session->forget(m_stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

// Binds the values to the markers by position, counted from 1. The buffers stay in m_params until
// the next bind, because execution reads them later. sql serves only the error reports.
void Statement::bind(std::span<const com::Variant> params, const QString &sql)
{
    m_params.clear();
    SQLUSMALLINT number = 0;
    for (const com::Variant &v : params) {
        ++number;
        auto p = std::make_unique<Param>();
        SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR, digits = 0;
        SQLULEN columnSize = 1;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        // Copies the value into the Param: the caller's x is a local of its case and is gone long
        // before the driver reads it.
        auto fixed = [&](const void *value, size_t size) {
            p->bytes = QByteArray(static_cast<const char *>(value), qsizetype(size));
            data = p->bytes.data();
            bufferLength = SQLLEN(size);
            p->indicator = SQLLEN(size);
        };
        switch (v.kind()) {
        case com::Variant::Kind::Empty:
        case com::Variant::Kind::Null:
        case com::Variant::Kind::Missing:
            // All three kinds go as NULL. The indicator alone says so; data stays null, and the
            // types keep their VARCHAR defaults because the value offers none.
            p->indicator = SQL_NULL_DATA;
            break;
        case com::Variant::Kind::Integer: {
            const SQLSMALLINT x = v.rawInteger();
            cType = SQL_C_SSHORT, sqlType = SQL_SMALLINT, columnSize = 5;
            fixed(&x, sizeof x);
            break;
        }
        case com::Variant::Kind::Long: {
            const SQLINTEGER x = v.rawLong();
            cType = SQL_C_SLONG, sqlType = SQL_INTEGER, columnSize = 10;
            fixed(&x, sizeof x);
            break;
        }
        case com::Variant::Kind::Byte: {
            const SQLCHAR x = v.rawByte();
            cType = SQL_C_UTINYINT, sqlType = SQL_TINYINT, columnSize = 3;
            fixed(&x, sizeof x);
            break;
        }
        case com::Variant::Kind::Boolean: {
            const SQLCHAR x = v.rawBool() ? 1 : 0;
            cType = SQL_C_BIT, sqlType = SQL_BIT, columnSize = 1;
            fixed(&x, sizeof x);
            break;
        }
        case com::Variant::Kind::Single: {
            const SQLREAL x = v.rawSingle();
            cType = SQL_C_FLOAT, sqlType = SQL_REAL, columnSize = 7;
            fixed(&x, sizeof x);
            break;
        }
        case com::Variant::Kind::Double: {
            const SQLDOUBLE x = v.rawDouble();
            cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, columnSize = 15;
            fixed(&x, sizeof x);
            break;
        }
        case com::Variant::Kind::Currency:
            // Sent as decimal text, which keeps the four decimals exact where a double might round
            // them. Precision 19 and scale 4 cover the largest Currency, 922337203685477.5807: 15
            // digits before the point and 4 after it.
            p->bytes = currencyText(v.rawCurrency());
            cType = SQL_C_CHAR, sqlType = SQL_DECIMAL, columnSize = 19, digits = 4;
            data = p->bytes.data();
            bufferLength = p->indicator = SQLLEN(p->bytes.size());
            break;
        case com::Variant::Kind::Date: {
            const com::DateParts d = com::splitDate(v.rawDate());
            // The last member, the fraction, is 0, so a date goes in whole seconds; the 19 below
            // is the length of "yyyy-mm-dd hh:mm:ss".
            p->timestamp = SQL_TIMESTAMP_STRUCT{SQLSMALLINT(d.year), SQLUSMALLINT(d.month), SQLUSMALLINT(d.day),
                                                SQLUSMALLINT(d.hour), SQLUSMALLINT(d.minute), SQLUSMALLINT(d.second), 0};
            cType = SQL_C_TYPE_TIMESTAMP, sqlType = SQL_TYPE_TIMESTAMP, columnSize = 19;
            data = &p->timestamp;
            bufferLength = p->indicator = sizeof p->timestamp;
            break;
        }
        case com::Variant::Kind::String:
            // Length in bytes, so that NULs inside the text are kept.
            p->text = v.rawString();
            cType = SQL_C_WCHAR;
            // The limit counts UTF-16 units: 4000 still go as WVARCHAR, 4001 as WLONGVARCHAR.
            // "abc" gets column size 3 and, with two-byte units, indicator 6. An empty text gets
            // column size 1 but indicator 0, so it arrives as an empty text and not as NULL.
            sqlType = p->text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            columnSize = SQLULEN(std::max<qsizetype>(p->text.size(), 1));
            data = wideMutable(p->text);
            bufferLength = p->indicator = SQLLEN(p->text.size() * sizeof(SQLWCHAR));
            break;
        case com::Variant::Kind::Array:
            // Only a byte array has a binary form; a null array or one of other elements falls
            // through to the type mismatch.
            if (v.rawArray() && v.rawArray()->elementType() == com::vbByte) {
                p->bytes = v.rawArray()->bytes();
                cType = SQL_C_BINARY;
                sqlType = p->bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
                columnSize = SQLULEN(std::max<qsizetype>(p->bytes.size(), 1));
                data = p->bytes.data();
                bufferLength = p->indicator = SQLLEN(p->bytes.size());
                break;
            }
            [[fallthrough]];
        case com::Variant::Kind::Object:
            throw com::ComError(com::vbErrTypeMismatch, m_session->source,
                                QStringLiteral("[%1] Parameter %2 cannot be sent to the database (%3)")
                                    .arg(m_session->source)
                                    .arg(number)
                                    .arg(v.typeName()))
                .withSql(sql);
        }
        check(SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits, data, bufferLength,
                               &p->indicator),
              SQL_HANDLE_STMT, m_stmt, *m_session, sql);
        // Moving the pointer leaves the Param where it is, so the addresses just bound stay valid.
        m_params.push_back(std::move(p));
    }
}

void Statement::execute(const QString &sql)
{
    runInterruptible(*m_session, m_stmt, sql, [&] { return SQLExecDirectW(m_stmt, wideMutable(sql), SQLINTEGER(sql.size())); });
}

// The driver gets sql, while shown is the text handed on with the run.
void Statement::prepare(const QString &sql, const QString &shown)
{
    runInterruptible(*m_session, m_stmt, shown, [&] { return SQLPrepareW(m_stmt, wideMutable(sql), SQLINTEGER(sql.size())); });
}

void Statement::executePrepared(const QString &shown)
{
    runInterruptible(*m_session, m_stmt, shown, [&] { return SQLExecute(m_stmt); });
}

// Drops the rows still pending but keeps the prepared text and the bindings, so the statement can
// run again. Unlike SQLCloseCursor, this is no error when no cursor is open.
void Statement::closeCursor() { SQLFreeStmt(m_stmt, SQL_CLOSE); }

// A connection's working set of such texts is a few dozen (a document's
// reads and writes by key); more would hold server memory for texts met once.
constexpr size_t kPreparedKept = 48;
// A transaction reads many more texts once than it reads again: what is
// remembered of them (met, their columns) is bounded like the prepared ones.
constexpr qsizetype kTextsKept = 8 * qsizetype(kPreparedKept);

// Hands over ownership of an idle statement with exactly this text, or prepares a new one. *kept
// is written only when an idle one is found, so the caller sets it to false first. With a null
// kept the idle ones are not searched. session serves new statements only; an idle one stays on
// the session it was prepared on.
std::unique_ptr<Statement> PreparedStatements::take(const std::shared_ptr<Session> &session, const QString &sql,
                                                    const QString &shown, bool *kept)
{
    for (auto it = m_idle.rbegin(); kept && it != m_idle.rend(); ++it) {
        if (it->sql != sql) continue;
        auto stmt = std::move(it->stmt);
        // A reverse iterator's base() is one element further on, hence the step before it: this
        // erases the very entry whose statement was moved out.
        m_idle.erase(std::next(it).base());
        *kept = true;
        return stmt;
    }
    auto stmt = std::make_unique<Statement>(session);
    stmt->prepare(sql, shown);
    return stmt;
}

bool PreparedStatements::metBefore(const QString &sql)
{
    // At 8 * 48 = 384 texts everything is forgotten, the text asked about included, so a known
    // text can count as new once more.
    if (m_met.size() >= kTextsKept) m_met.clear();
    if (m_met.contains(sql)) return true;
    m_met.insert(sql);
    return false;
}

// The result points into m_columns, or is null for an unknown text. Don't hold it across
// keepColumns(), which may clear the map.
const std::vector<ColumnInfo> *PreparedStatements::columnsOf(const QString &sql) const
{
    const auto found = m_columns.constFind(sql);
    return found == m_columns.constEnd() ? nullptr : &found.value();
}

void PreparedStatements::keepColumns(const QString &sql, std::vector<ColumnInfo> columns)
{
    if (m_columns.size() >= kTextsKept) m_columns.clear();
    m_columns.insert(sql, std::move(columns));
}

void PreparedStatements::giveBack(const QString &sql, std::unique_ptr<Statement> stmt)
{
    // Rows left open would keep the next taker from executing it.
    stmt->closeCursor();
    // New entries go to the back, so the front one was given back longest ago; erasing it frees
    // its handle.
    if (m_idle.size() >= kPreparedKept) m_idle.erase(m_idle.begin());
    m_idle.push_back({sql, std::move(stmt)});
}

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

// Turns a read by one literal key into a text shared by all keys: "SELECT * FROM T WHERE OID=42
// ORDER BY Name" gives "SELECT * FROM T WHERE OID=? ORDER BY Name" and key 42. Anything not
// plainly of this form is refused, and text and key are then left untouched.
bool keyAsMarker(const QString &sql, QString &text, com::Variant &key)
{
    if (!sql.startsWith(QLatin1StringView("SELECT "), Qt::CaseInsensitive)) return false;
    // A comment could hold the last condition: where the text has one, only
    // the server tells what it says.
    if (sql.contains(QLatin1StringView("--")) || sql.contains(QLatin1StringView("/*")) || sql.contains(u'#'))
        return false;
    // The last WHERE counts; the checks on the tail below make sure that its condition ends the
    // statement. The 7 added next is the length of " WHERE ".
    const qsizetype where = sql.lastIndexOf(QLatin1StringView(" WHERE "));
    if (where < 0) return false;
    qsizetype i = where + 7;
    const qsizetype n = sql.size();
    const bool enclosed = i < n && sql[i] == u'(';
    if (enclosed) ++i;
    // The column, its table's name or alias before it.
    const qsizetype name = i;
    while (i < n && (isNameChar(sql[i]) || sql[i] == u'.')) ++i;
    const QStringView column = QStringView(sql).mid(name, i - name);
    const qsizetype dot = column.lastIndexOf(u'.');
    // Without a dot lastIndexOf gives -1 and the whole name is kept; "t.OID_X" gives "OID_X".
    const QStringView bare = column.mid(dot + 1);
    if (bare != u"OID" && !bare.startsWith(u"OID_")) return false;
    if (i >= n || sql[i] != u'=') return false;
    const qsizetype digits = ++i;
    while (i < n && sql[i].unicode() >= u'0' && sql[i].unicode() <= u'9') ++i;
    // A row key: a whole number above 0 that a Long holds.
    if (i - digits < 1 || i - digits > 9 || sql[digits] == u'0') return false;
    const qsizetype end = i;
    // "(OID=5)" passes and i moves beyond the parenthesis; "(OID=5 AND A=1)" fails here, at the
    // space after the 5.
    if (enclosed && (i >= n || sql[i++] != u')')) return false;
    // Nothing after the condition but the order of the rows: a closing
    // parenthesis, a literal or a marker would say the condition was
    // another's, or went on.
    const QStringView tail = QStringView(sql).mid(i);
    // This also refuses a number that goes on, such as "OID=1.5", whose tail is ".5".
    if (!tail.isEmpty() && !tail.startsWith(u" ORDER BY ")) return false;
    for (const QChar c : tail)
        if (c == u'(' || c == u')' || c == u'\'' || c == u'"' || c == u'`' || c == u'?') return false;
    // At most nine digits were let through, so the value is at most 999999999 and toInt cannot
    // overflow.
    key = com::Variant(int32_t(QStringView(sql).mid(digits, end - digits).toInt()));
    text = sql.left(digits) + u'?' + sql.mid(end);
    return true;
}

// -1 means that the count is unknown, whether the call failed or the driver itself reports it so.
int64_t Statement::rowCount()
{
    SQLLEN n = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(m_stmt, &n))) return -1;
    return n;
}

// 0 means that the statement yields no result set.
int Statement::columnCount()
{
    SQLSMALLINT n = 0;
    check(SQLNumResultCols(m_stmt, &n), SQL_HANDLE_STMT, m_stmt, *m_session);
    return n;
}
} // namespace ado::engine::odbc
