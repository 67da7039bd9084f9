// Statements of the ODBC engine: parameters bound from Variants, result
// columns described, and values read back as Variants of their ADO type.

#include "odbc_p.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QByteArray>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace ado::engine::odbc {

namespace {

const SQLWCHAR *wide(const QString &s) { return reinterpret_cast<const SQLWCHAR *>(s.utf16()); }
SQLWCHAR *wideMutable(const QString &s) { return const_cast<SQLWCHAR *>(wide(s)); }
QString fromWide(const SQLWCHAR *s, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s), chars);
}

// Currency as exact decimal text, the form in which it reaches a DECIMAL
// column without passing through a binary fraction.
QByteArray currencyText(com::Currency c)
{
    const bool negative = c.scaled < 0;
    // Magnitude as unsigned, so that the most negative value has one too.
    const uint64_t mag = negative ? uint64_t(0) - uint64_t(c.scaled) : uint64_t(c.scaled);
    QByteArray out = negative ? "-" : "";
    out += QByteArray::number(qulonglong(mag / 10000));
    out += '.';
    out += QByteArray::number(qulonglong(mag % 10000)).rightJustified(4, '0');
    return out;
}

// Reads a DECIMAL's text into Currency exactly; digits past the fourth
// decimal round half to even. False when the text is no number or too large.
bool currencyFromText(const QByteArray &text, com::Currency &out)
{
    int i = 0;
    const int n = int(text.size());
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    __int128 scaled = 0;
    int decimals = 0;
    bool seenDigit = false, seenPoint = false;
    int roundDigit = -1;
    bool stickyTail = false;
    for (; i < n; ++i) {
        const char ch = text[i];
        if (ch == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (ch < '0' || ch > '9') return false;
        seenDigit = true;
        if (seenPoint && decimals >= 4) {
            if (roundDigit < 0) roundDigit = ch - '0';
            else if (ch != '0') stickyTail = true;
            continue;
        }
        scaled = scaled * 10 + (ch - '0');
        if (seenPoint) ++decimals;
        if (scaled > (__int128(1) << 70)) return false;
    }
    if (!seenDigit) return false;
    for (; decimals < 4; ++decimals) scaled *= 10;
    if (roundDigit > 5 || (roundDigit == 5 && (stickyTail || (scaled & 1)))) ++scaled;
    if (negative) scaled = -scaled;
    if (scaled > std::numeric_limits<int64_t>::max() || scaled < std::numeric_limits<int64_t>::min()) return false;
    out = com::Currency::fromScaled(int64_t(scaled));
    return true;
}

com::Variant dateFromParts(int year, int month, int day, int hour, int minute, int second)
{
    // MySQL's zero dates ("0000-00-00") stand for no date; years before 100
    // cannot be held by a Date either.
    if (year < 100 || month < 1 || day < 1) return com::Variant::null();
    return com::Variant(com::makeDate(year, month, day, hour, minute, second));
}

} // namespace

// --- parameters ---------------------------------------------------------------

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

// --- result columns -----------------------------------------------------------

int adoTypeOf(int sqlType, bool isUnsigned, int64_t columnSize, int decimalDigits)
{
    switch (sqlType) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_BIT: return adBoolean;
    case SQL_TINYINT: return isUnsigned ? adUnsignedTinyInt : adTinyInt;
    // Unsigned types take the next larger signed type: a Variant has no
    // unsigned integers beyond Byte.
    case SQL_SMALLINT: return isUnsigned ? adInteger : adSmallInt;
    case SQL_INTEGER: return isUnsigned ? adBigInt : adInteger;
    case SQL_BIGINT: return adBigInt;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return adDouble;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // Exact decimals that Currency holds without loss (four decimals,
        // fifteen integer digits) are read as Currency; wider ones, such as
        // the DECIMAL(16,5) of the library's currency columns, as numeric
        // values in a Double, as the library's type mapping expects.
        return decimalDigits <= 4 && columnSize - decimalDigits <= 15 ? adCurrency : adNumeric;
    case SQL_TYPE_DATE:
    case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_GUID: return adGUID;
    default: return adVarWChar;
    }
}

namespace {

// DefinedSize as ADO gives it: characters or bytes for text and binary, the
// storage size for the fixed types.
int64_t definedSizeOf(int adoType, int64_t columnSize)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    switch (adoType) {
    case adTinyInt:
    case adUnsignedTinyInt: return 1;
    case adSmallInt:
    case adBoolean: return 2;
    case adInteger:
    case adSingle: return 4;
    case adBigInt:
    case adDouble:
    case adCurrency:
    case adDate: return 8;
    case adNumeric: return 19;
    case adDBDate:
    case adDBTime: return 6;
    case adDBTimeStamp:
    case adGUID: return 16;
    default: return std::clamp<int64_t>(columnSize, 0, kMax);
    }
}

QString stringAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field)
{
    SQLWCHAR buf[512];
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, field, buf, sizeof buf, &bytes, nullptr))) return {};
    return fromWide(buf, std::min<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buf)) - 1));
}

SQLLEN numericAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field)
{
    SQLLEN value = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, field, nullptr, 0, nullptr, &value))) return 0;
    return value;
}

} // namespace

std::vector<ColumnInfo> describeColumns(Statement &stmt, std::vector<QString> *catalogs)
{
    std::vector<ColumnInfo> out;
    const int count = stmt.columnCount();
    SQLHSTMT h = stmt.handle();
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        SQLWCHAR name[512];
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        check(SQLDescribeColW(h, c, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType, &size, &digits, &nullable),
              SQL_HANDLE_STMT, h, stmt.session());
        ColumnInfo col;
        col.name = fromWide(name, std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
        const bool isUnsigned = numericAttribute(h, c, SQL_DESC_UNSIGNED) == SQL_TRUE;
        col.type = adoTypeOf(sqlType, isUnsigned, int64_t(size), digits);
        col.definedSize = definedSizeOf(col.type, int64_t(size));
        const bool numeric = col.type == adCurrency || col.type == adNumeric || col.type == adDouble ||
                             col.type == adSingle || col.type == adInteger || col.type == adSmallInt ||
                             col.type == adTinyInt || col.type == adUnsignedTinyInt || col.type == adBigInt;
        col.precision = numeric ? uint8_t(std::min<SQLULEN>(size, 255)) : 255;
        col.numericScale = numeric ? uint8_t(std::clamp<int>(digits, 0, 255)) : 255;
        col.nullable = nullable != SQL_NO_NULLS;
        col.autoIncrement = numericAttribute(h, c, SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
        col.baseTable = stringAttribute(h, c, SQL_DESC_BASE_TABLE_NAME);
        col.baseColumn = stringAttribute(h, c, SQL_DESC_BASE_COLUMN_NAME);
        // MySQL has catalogs (databases) and no schemas; a driver that has
        // schemas names them here.
        col.baseSchema = stringAttribute(h, c, SQL_DESC_SCHEMA_NAME);
        col.writable = !col.baseColumn.isEmpty() && numericAttribute(h, c, SQL_DESC_UPDATABLE) != SQL_ATTR_READONLY;
        if (catalogs) catalogs->push_back(stringAttribute(h, c, SQL_DESC_CATALOG_NAME));
        out.push_back(std::move(col));
    }
    return out;
}

// --- values -------------------------------------------------------------------

namespace {

template <class T>
bool getFixed(Statement &stmt, SQLUSMALLINT column, SQLSMALLINT cType, T &value, const QString &sql)
{
    SQLLEN indicator = 0;
    check(SQLGetData(stmt.handle(), column, cType, &value, sizeof value, &indicator), SQL_HANDLE_STMT, stmt.handle(),
          stmt.session(), sql);
    return indicator != SQL_NULL_DATA;
}

// Text and binary arrive in pieces when longer than the buffer.
bool getLong(Statement &stmt, SQLUSMALLINT column, bool wideText, QByteArray &out, const QString &sql)
{
    char buf[16384];
    const qsizetype terminator = wideText ? qsizetype(sizeof(SQLWCHAR)) : 0;
    out.clear();
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt.handle(), column, wideText ? SQL_C_WCHAR : SQL_C_BINARY, buf, sizeof buf,
                                        &indicator);
        if (rc == SQL_NO_DATA) return true;
        check(rc, SQL_HANDLE_STMT, stmt.handle(), stmt.session(), sql);
        if (indicator == SQL_NULL_DATA) return false;
        const qsizetype room = qsizetype(sizeof buf) - terminator;
        if (indicator == SQL_NO_TOTAL || indicator > room) {
            out.append(buf, room);
            continue; // truncated: the rest follows
        }
        out.append(buf, indicator);
        return true;
    }
}

com::Variant readValue(Statement &stmt, SQLUSMALLINT column, int adoType, const QString &sql)
{
    switch (adoType) {
    case adBoolean: {
        SQLCHAR x = 0;
        return getFixed(stmt, column, SQL_C_BIT, x, sql) ? com::Variant(x != 0) : com::Variant::null();
    }
    case adUnsignedTinyInt: {
        SQLCHAR x = 0;
        return getFixed(stmt, column, SQL_C_UTINYINT, x, sql) ? com::Variant(uint8_t(x)) : com::Variant::null();
    }
    case adTinyInt:
    case adSmallInt: {
        SQLSMALLINT x = 0;
        return getFixed(stmt, column, SQL_C_SSHORT, x, sql) ? com::Variant(int16_t(x)) : com::Variant::null();
    }
    case adInteger: {
        SQLINTEGER x = 0;
        return getFixed(stmt, column, SQL_C_SLONG, x, sql) ? com::Variant(int32_t(x)) : com::Variant::null();
    }
    case adBigInt: {
        // A Variant has no 64-bit integer: Long when the value fits, else Double.
        SQLBIGINT x = 0;
        if (!getFixed(stmt, column, SQL_C_SBIGINT, x, sql)) return com::Variant::null();
        if (x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max())
            return com::Variant(int32_t(x));
        return com::Variant(double(x));
    }
    case adSingle: {
        SQLREAL x = 0;
        return getFixed(stmt, column, SQL_C_FLOAT, x, sql) ? com::Variant(float(x)) : com::Variant::null();
    }
    case adDouble: {
        SQLDOUBLE x = 0;
        return getFixed(stmt, column, SQL_C_DOUBLE, x, sql) ? com::Variant(double(x)) : com::Variant::null();
    }
    case adCurrency:
    case adNumeric: {
        char buf[128] = {};
        SQLLEN indicator = 0;
        check(SQLGetData(stmt.handle(), column, SQL_C_CHAR, buf, sizeof buf, &indicator), SQL_HANDLE_STMT,
              stmt.handle(), stmt.session(), sql);
        if (indicator == SQL_NULL_DATA) return com::Variant::null();
        const QByteArray text(buf);
        if (adoType == adCurrency) {
            com::Currency c;
            if (currencyFromText(text, c)) return com::Variant(c);
        }
        return com::Variant(text.toDouble());
    }
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
    case adDate: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!getFixed(stmt, column, SQL_C_TYPE_TIMESTAMP, ts, sql)) return com::Variant::null();
        if (adoType == adDBTime) return dateFromParts(1899, 12, 30, ts.hour, ts.minute, ts.second);
        return dateFromParts(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
    }
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: {
        QByteArray bytes;
        if (!getLong(stmt, column, false, bytes, sql)) return com::Variant::null();
        return com::Variant(com::SafeArray::fromBytes(bytes));
    }
    default: {
        QByteArray bytes;
        if (stmt.session().textAsUtf8) {
            if (!getLong(stmt, column, false, bytes, sql)) return com::Variant::null();
            return com::Variant(QString::fromUtf8(bytes));
        }
        if (!getLong(stmt, column, true, bytes, sql)) return com::Variant::null();
        return com::Variant(fromWide(reinterpret_cast<const SQLWCHAR *>(bytes.constData()),
                                     bytes.size() / qsizetype(sizeof(SQLWCHAR))));
    }
    }
}

} // namespace

OdbcResultSet::OdbcResultSet(std::unique_ptr<Statement> stmt, std::vector<ColumnInfo> columns, QString sql)
    : m_stmt(std::move(stmt)), m_columns(std::move(columns)), m_sql(std::move(sql))
{
    m_done = m_columns.empty();
}

bool OdbcResultSet::next()
{
    if (m_done) return false;
    const SQLRETURN rc =
        runInterruptible(m_stmt->session(), m_stmt->handle(), m_sql, [&] { return SQLFetch(m_stmt->handle()); });
    if (rc == SQL_NO_DATA) {
        m_done = true;
        m_row.clear();
        SQLCloseCursor(m_stmt->handle());
        return false;
    }
    m_row.clear();
    m_row.reserve(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_row.push_back(readValue(*m_stmt, SQLUSMALLINT(i + 1), m_columns[i].type, m_sql));
    return true;
}

com::Variant OdbcResultSet::value(int column) const
{
    if (column < 0 || size_t(column) >= m_row.size())
        throw com::ComError(com::vbErrSubscript, m_stmt->session().source,
                            QStringLiteral("[%1] No current row or no column %2").arg(m_stmt->session().source).arg(column));
    return m_row[size_t(column)];
}

} // namespace ado::engine::odbc
