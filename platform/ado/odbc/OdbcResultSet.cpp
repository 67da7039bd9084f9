// Result sets of the ODBC engine: the columns of an executed statement
// described in ADO terms, and its rows read forward.

#include "odbc_p.h"

#include "com/ComError.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace ado::engine::odbc {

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
    return fromWide(reinterpret_cast<const char16_t *>(buf), std::min<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buf)) - 1));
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
        col.name = fromWide(reinterpret_cast<const char16_t *>(name), std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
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

OdbcResultSet::OdbcResultSet(std::unique_ptr<Statement> stmt, std::vector<ColumnInfo> columns, QString sql,
                             std::weak_ptr<PreparedStatements> home, QString keptAs)
    : m_stmt(std::move(stmt)), m_columns(std::move(columns)), m_sql(std::move(sql)), m_home(std::move(home)),
      m_keptAs(std::move(keptAs))
{
    m_done = m_columns.empty();
}

OdbcResultSet::~OdbcResultSet()
{
    // A session lost meanwhile keeps nothing; a statement whose rows failed
    // is freed rather than trusted again.
    if (const auto home = m_home.lock(); home && !m_stmt->session().lost) home->giveBack(m_keptAs.isEmpty() ? m_sql : m_keptAs, std::move(m_stmt));
}

bool OdbcResultSet::next()
{
    if (m_done) return false;
    try {
        return fetch();
    } catch (...) {
        m_home.reset();
        throw;
    }
}

bool OdbcResultSet::fetch()
{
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
