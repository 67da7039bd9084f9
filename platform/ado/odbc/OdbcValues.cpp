// Values of the ODBC engine: currency as exact decimal text both ways, and
// a column of the current row read back as a Variant of its ADO type.

#include "odbc_p.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QByteArray>

#include <sql.h>
#include <sqlext.h>

#include <limits>

namespace ado::engine::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));

QString fromWide(const char16_t *s, qsizetype chars) { return QString::fromUtf16(s, chars); }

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

} // namespace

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
        return com::Variant(fromWide(reinterpret_cast<const char16_t *>(bytes.constData()),
                                     bytes.size() / qsizetype(sizeof(SQLWCHAR))));
    }
    }
}
} // namespace ado::engine::odbc
