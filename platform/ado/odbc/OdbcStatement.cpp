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

const SQLWCHAR *wide(const QString &s) { return reinterpret_cast<const SQLWCHAR *>(s.utf16()); }
SQLWCHAR *wideMutable(const QString &s) { return const_cast<SQLWCHAR *>(wide(s)); }

} // namespace

struct Statement::Param {
    QString text;        // wide text, kept alive for the driver
    QByteArray bytes;    // narrow text, binary or a fixed-size value
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
};

Statement::Statement(std::shared_ptr<Session> session)
    : m_session(std::move(session))
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_session->dbc, &stmt), SQL_HANDLE_DBC, m_session->dbc, *m_session);
    m_stmt = stmt;
}

Statement::~Statement()
{
    m_session->forget(m_stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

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
            p->bytes = currencyText(v.rawCurrency());
            cType = SQL_C_CHAR, sqlType = SQL_DECIMAL, columnSize = 19, digits = 4;
            data = p->bytes.data();
            bufferLength = p->indicator = SQLLEN(p->bytes.size());
            break;
        case com::Variant::Kind::Date: {
            const com::DateParts d = com::splitDate(v.rawDate());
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
            sqlType = p->text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            columnSize = SQLULEN(std::max<qsizetype>(p->text.size(), 1));
            data = wideMutable(p->text);
            bufferLength = p->indicator = SQLLEN(p->text.size() * sizeof(SQLWCHAR));
            break;
        case com::Variant::Kind::Array:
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
        m_params.push_back(std::move(p));
    }
}

void Statement::execute(const QString &sql)
{
    runInterruptible(*m_session, m_stmt, sql, [&] { return SQLExecDirectW(m_stmt, wideMutable(sql), SQLINTEGER(sql.size())); });
}

void Statement::prepare(const QString &sql)
{
    runInterruptible(*m_session, m_stmt, sql, [&] { return SQLPrepareW(m_stmt, wideMutable(sql), SQLINTEGER(sql.size())); });
}

void Statement::executePrepared(const QString &sql)
{
    runInterruptible(*m_session, m_stmt, sql, [&] { return SQLExecute(m_stmt); });
}

void Statement::closeCursor() { SQLFreeStmt(m_stmt, SQL_CLOSE); }

// A connection's working set of such texts is a few dozen (a document's
// reads and writes by key); more would hold server memory for texts met once.
constexpr size_t kPreparedKept = 48;

std::unique_ptr<Statement> PreparedStatements::take(const std::shared_ptr<Session> &session, const QString &sql,
                                                    bool *kept)
{
    for (auto it = m_idle.rbegin(); kept && it != m_idle.rend(); ++it) {
        if (it->sql != sql) continue;
        auto stmt = std::move(it->stmt);
        m_idle.erase(std::next(it).base());
        *kept = true;
        return stmt;
    }
    auto stmt = std::make_unique<Statement>(session);
    stmt->prepare(sql);
    return stmt;
}

void PreparedStatements::giveBack(const QString &sql, std::unique_ptr<Statement> stmt)
{
    stmt->closeCursor();
    if (m_idle.size() >= kPreparedKept) m_idle.erase(m_idle.begin());
    m_idle.push_back({sql, std::move(stmt)});
}

int64_t Statement::rowCount()
{
    SQLLEN n = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(m_stmt, &n))) return -1;
    return n;
}

int Statement::columnCount()
{
    SQLSMALLINT n = 0;
    check(SQLNumResultCols(m_stmt, &n), SQL_HANDLE_STMT, m_stmt, *m_session);
    return n;
}
} // namespace ado::engine::odbc
