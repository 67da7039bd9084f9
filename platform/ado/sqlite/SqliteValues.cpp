// Values of the SQLite engine: what a column holds read back as a Variant
// of its ADO type, and Variants bound to a statement's markers.

#include "sqlite_p.h"

#include "com/TextValues.h"

#include <cmath>
#include <sqlite3.h>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

QString fromUtf8(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

Variant integerVariant(int64_t v)
{
    if (fitsInt32(v)) return Variant(int32_t(v));
    return Variant(double(v));
}

Variant byStorageClass(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return integerVariant(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(s, i));
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(s, i));
        return Variant(com::SafeArray::fromBytes(QByteArray(p, sqlite3_column_bytes(s, i))));
    }
    case SQLITE_NULL: return Variant::null();
    default: return Variant(fromUtf8(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i)));
    }
}

bool looksLikeIsoDate(const unsigned char *t, int n)
{
    if (n != 19 && n != 10) return false;
    auto digit = [&](int i) { return t[i] >= '0' && t[i] <= '9'; };
    if (!(digit(0) && digit(1) && digit(2) && digit(3) && t[4] == '-' && digit(5) && digit(6) && t[7] == '-'
          && digit(8) && digit(9)))
        return false;
    if (n == 10) return true;
    return t[10] == ' ' && digit(11) && digit(12) && t[13] == ':' && digit(14) && digit(15) && t[16] == ':'
        && digit(17) && digit(18);
}

static Variant readDate(sqlite3_stmt *s, int i)
{
    const int st = sqlite3_column_type(s, i);
    if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) return Variant(com::Date{sqlite3_column_double(s, i)});
    const QString text = fromUtf8(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i));
    com::Date d;
    if (com::parseIsoDate(text, d)) return Variant(d);
    return Variant(text);
}

static Variant readNumber(sqlite3_stmt *s, int i, int adoType)
{
    const int st = sqlite3_column_type(s, i);
    double d;
    int64_t n;
    if (st == SQLITE_INTEGER) {
        n = sqlite3_column_int64(s, i);
        d = double(n);
    } else if (st == SQLITE_FLOAT) {
        d = sqlite3_column_double(s, i);
        n = std::isfinite(d) && std::fabs(d) < 9.2e18 ? int64_t(std::llround(d)) : 0;
    } else {
        // A number kept as text (SQLite types values, not columns).
        const QString text = fromUtf8(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i));
        if (!com::parseNumberTextInvariant(text, d)) return Variant(text);
        n = std::isfinite(d) && std::fabs(d) < 9.2e18 ? int64_t(std::llround(d)) : 0;
    }
    switch (adoType) {
    case adInteger:
    case adUnsignedSmallInt:
    case adError:
        return fitsInt32(n) && double(n) == std::nearbyint(d) ? Variant(int32_t(n)) : Variant(d);
    case adSmallInt:
    case adTinyInt:
        return n >= INT16_MIN && n <= INT16_MAX ? Variant(int16_t(n)) : integerVariant(n);
    case adUnsignedTinyInt:
        return n >= 0 && n <= 255 ? Variant(uint8_t(n)) : integerVariant(n);
    case adBoolean: return Variant(d != 0);
    case adSingle: return Variant(float(d));
    case adCurrency:
        if (std::fabs(d) < 9.2e14) return Variant(com::Currency::fromDouble(d));
        return Variant(d);
    default: return Variant(d);  // BigInt, Double, Numeric, Decimal
    }
}

static Variant readBoolean(sqlite3_stmt *s, int i)
{
    if (sqlite3_column_type(s, i) == SQLITE_TEXT) {
        const QString t = fromUtf8(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i)).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Variant(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Variant(false);
    }
    return Variant(sqlite3_column_double(s, i) != 0);
}

Variant readTyped(sqlite3_stmt *s, int i, int adoType)
{
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return Variant::null();
    if (isTextType(adoType) || adoType == adGUID) {
        if (sqlite3_column_type(s, i) == SQLITE_BLOB) return byStorageClass(s, i);
        return Variant(fromUtf8(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i)));
    }
    if (isDateType(adoType)) return readDate(s, i);
    if (adoType == adBoolean) return readBoolean(s, i);
    if (isNumericType(adoType)) return readNumber(s, i, adoType);
    if (isBinaryType(adoType)) {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(s, i));
        return Variant(com::SafeArray::fromBytes(QByteArray(p, sqlite3_column_bytes(s, i))));
    }
    return byStorageClass(s, i);
}

// --------------------------------------------------------------- parameters

void SqliteConnection::bindAll(sqlite3_stmt *s, std::span<const Variant> params, bool transient, const QString &sql)
{
    const int count = sqlite3_bind_parameter_count(s);
    if (int(params.size()) != count) {
        throw ComError(EngineErrors::kSyntaxOrColumn, kSource,
                       QStringLiteral("[SQLite] The statement takes %1 parameters, %2 were given")
                           .arg(count)
                           .arg(params.size()))
            .withSql(sql);
    }
    const auto dtor = transient ? SQLITE_TRANSIENT : SQLITE_STATIC;
    for (int i = 0; i < count; ++i) {
        const Variant &v = params[size_t(i)];
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null:
        case Variant::Kind::Missing: rc = sqlite3_bind_null(s, i + 1); break;
        case Variant::Kind::Integer: rc = sqlite3_bind_int(s, i + 1, v.rawInteger()); break;
        case Variant::Kind::Long: rc = sqlite3_bind_int(s, i + 1, v.rawLong()); break;
        case Variant::Kind::Byte: rc = sqlite3_bind_int(s, i + 1, v.rawByte()); break;
        // True is -1 in the database, as the original stored it.
        case Variant::Kind::Boolean: rc = sqlite3_bind_int(s, i + 1, v.rawBool() ? -1 : 0); break;
        case Variant::Kind::Single: rc = sqlite3_bind_double(s, i + 1, double(v.rawSingle())); break;
        case Variant::Kind::Double: rc = sqlite3_bind_double(s, i + 1, v.rawDouble()); break;
        // Ten-thousandths make a double that reads back to the same four decimals.
        case Variant::Kind::Currency: rc = sqlite3_bind_double(s, i + 1, v.rawCurrency().toDouble()); break;
        case Variant::Kind::Date: {
            const QByteArray text = com::formatIsoDate(v.rawDate()).toLatin1();
            rc = sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Kind::String: {
            const QString &str = v.rawString();
            rc = sqlite3_bind_text16(s, i + 1, str.utf16(), int(str.size() * 2), dtor);
            break;
        }
        case Variant::Kind::Array: {
            const com::SafeArray &a = *v.rawArray();
            if (a.elementType() == com::vbByte) {
                rc = sqlite3_bind_blob(s, i + 1, a.bytes().constData(), int(a.bytes().size()), dtor);
            } else {
                throw ComError(com::vbErrTypeMismatch, kSource,
                               QStringLiteral("[SQLite] An array other than bytes cannot be stored"))
                    .withSql(sql);
            }
            break;
        }
        case Variant::Kind::Object:
            throw ComError(com::vbErrTypeMismatch, kSource, QStringLiteral("[SQLite] An object cannot be stored"))
                .withSql(sql);
        }
        if (rc != SQLITE_OK) fail(rc, sql);
    }
}

} // namespace ado::engine::sqlite
