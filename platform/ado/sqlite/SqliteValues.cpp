// Values of the SQLite engine: what a column holds read back as a Variant
// of its ADO type, and Variants bound to a statement's markers.

#include "sqlite_p.h"

#include "ado/rowvalues_p.h"
#include "com/TextValues.h"

#include <cmath>
#include <type_traits>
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

Variant byStorageClass(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return integerVariant(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
        return Variant(com::SafeArray::fromBytes(QByteArray(p, sqlite3_value_bytes(v))));
    }
    case SQLITE_NULL: return Variant::null();
    default: return Variant(fromUtf8(sqlite3_value_text(v), sqlite3_value_bytes(v)));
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

// The form the engine writes dates in ("yyyy-mm-dd hh:nn:ss", or the date
// alone), read straight from SQLite's bytes; false for anything else, which
// the general reading takes.
static bool readCanonicalDate(const unsigned char *t, int n, com::Date &out)
{
    if (!looksLikeIsoDate(t, n)) return false;
    auto number = [t](int at, int digits) {
        int v = 0;
        for (int k = 0; k < digits; ++k) v = v * 10 + (t[at + k] - '0');
        return v;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    const int h = n == 19 ? number(11, 2) : 0, mi = n == 19 ? number(14, 2) : 0, sec = n == 19 ? number(17, 2) : 0;
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > com::daysInMonth(y, m) || h > 23 || mi > 59 || sec > 59)
        return false;
    out = com::makeDate(y, m, d, h, mi, sec);
    return true;
}

static Variant readDate(sqlite3_value *v, int st)
{
    if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) return Variant(com::Date{sqlite3_value_double(v)});
    const unsigned char *bytes = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    com::Date d;
    if (readCanonicalDate(bytes, n, d)) return Variant(d);
    const QString text = fromUtf8(bytes, n);
    if (com::parseIsoDate(text, d)) return Variant(d);
    return Variant(text);
}

// Currency is written as its ten-thousandths divided by 10000. When the
// nearest whole number of ten-thousandths gives that very double back, and
// has at most fifteen digits, it is what the general decimal rounding of
// Currency::fromDouble gives too; anything else takes that rounding.
static bool readWrittenCurrency(double d, com::Currency &out)
{
    if (!(std::fabs(d) < 1e11)) return false;
    // Any rounding finds the whole number here: the check below refuses
    // whatever is not exactly a written amount.
    const auto scaled = int64_t(d * 10000.0 + (d < 0 ? -0.5 : 0.5));
    if (double(scaled) / 10000.0 != d) return false;
    out = com::Currency::fromScaled(scaled);
    return true;
}

static Variant readNumber(sqlite3_value *v, int adoType, int st)
{
    double d;
    int64_t n;
    if (st == SQLITE_INTEGER) {
        n = sqlite3_value_int64(v);
        d = double(n);
    } else if (st == SQLITE_FLOAT) {
        d = sqlite3_value_double(v);
        n = std::isfinite(d) && std::fabs(d) < 9.2e18 ? int64_t(std::llround(d)) : 0;
    } else {
        // A number kept as text (SQLite types values, not columns).
        const QString text = fromUtf8(sqlite3_value_text(v), sqlite3_value_bytes(v));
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
    case adCurrency: {
        com::Currency c;
        if (readWrittenCurrency(d, c)) return Variant(c);
        if (std::fabs(d) < 9.2e14) return Variant(com::Currency::fromDouble(d));
        return Variant(d);
    }
    default: return Variant(d);  // BigInt, Double, Numeric, Decimal
    }
}

static Variant readBoolean(sqlite3_value *v, int st)
{
    if (st == SQLITE_TEXT) {
        const QString t = fromUtf8(sqlite3_value_text(v), sqlite3_value_bytes(v)).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Variant(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Variant(false);
    }
    return Variant(sqlite3_value_double(v) != 0);
}

// readTyped beyond the usual pairs of type and storage below.
[[gnu::noinline]] static Variant readTypedRest(sqlite3_value *v, int st, int adoType)
{
    if (isTextType(adoType) || adoType == adGUID) {
        if (st == SQLITE_BLOB) return byStorageClass(v);
        return Variant(fromUtf8(sqlite3_value_text(v), sqlite3_value_bytes(v)));
    }
    if (isDateType(adoType)) return readDate(v, st);
    if (adoType == adBoolean) return readBoolean(v, st);
    if (isNumericType(adoType)) return readNumber(v, adoType, st);
    if (isBinaryType(adoType)) {
        const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
        return Variant(com::SafeArray::fromBytes(QByteArray(p, sqlite3_value_bytes(v))));
    }
    return byStorageClass(v);
}

namespace {

/// A value read as SQL NULL.
struct NullValue {};

// readTyped of a value of storage class `st`, handed to `put` as the
// value's own type (NullValue, int16_t, int32_t, double, com::Currency, com::Date,
// bool) or as a Variant: the usual pairs of type and storage first, with
// the results the general reading gives them. Written out where a row is
// read, which reads them column after column.
template <class Put>
[[gnu::always_inline]] inline void readTypedInto(sqlite3_value *v, int st, int adoType, Put &&put)
{
    if (st == SQLITE_NULL) return put(NullValue{});
    if (st == SQLITE_INTEGER) {
        const int64_t n = sqlite3_value_int64(v);
        switch (adoType) {
        case adInteger:
        case adUnsignedSmallInt:
        case adError:
            if (fitsInt32(n)) return put(int32_t(n));
            return put(double(n));
        case adSmallInt:
        case adTinyInt:
            if (n >= INT16_MIN && n <= INT16_MAX) return put(int16_t(n));
            return put(integerVariant(n));
        case adBoolean: return put(n != 0);
        case adDouble:
        case adBigInt: return put(double(n));
        default: break;
        }
    } else if (st == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        com::Currency c;
        if (adoType == adDouble) return put(d);
        if (adoType == adCurrency && readWrittenCurrency(d, c)) return put(c);
    } else if (st == SQLITE_TEXT && isDateType(adoType)) {
        // A date as the engine writes it; any other text as readDate takes it.
        com::Date date;
        if (readCanonicalDate(sqlite3_value_text(v), sqlite3_value_bytes(v), date)) return put(date);
    }
    return put(readTypedRest(v, st, adoType));
}

Variant asVariant(NullValue) { return Variant::null(); }
Variant asVariant(Variant &&v) { return std::move(v); }
template <class T>
Variant asVariant(T v)
{
    return Variant(v);
}

/// A value readTypedInto hands over, given to the writer's put of its kind.
template <class Writer, class T>
void putInto(Writer &out, const T &v)
{
    if constexpr (std::is_same_v<T, NullValue>) out.putNull();
    else if constexpr (std::is_same_v<T, int16_t>) out.putInteger(v);
    else if constexpr (std::is_same_v<T, int32_t>) out.putLong(v);
    else if constexpr (std::is_same_v<T, double>) out.putDouble(v);
    else if constexpr (std::is_same_v<T, com::Currency>) out.putCurrency(v);
    else if constexpr (std::is_same_v<T, bool>) out.putBoolean(v);
    else if constexpr (std::is_same_v<T, com::Date>) out.putDate(v);
    else {
        static_assert(std::is_same_v<T, Variant>, "a kind of value the writer has no put for");
        out.putValue(v);
    }
}

} // namespace

Variant readTyped(sqlite3_value *v, int adoType)
{
    // The storage class is asked once: SQLite finds it anew on each call.
    Variant out;
    readTypedInto(v, sqlite3_value_type(v), adoType, [&out](auto &&read) { out = asVariant(std::forward<decltype(read)>(read)); });
    return out;
}

void SqliteResultSet::readRow(RowWriter &out) const { readRowOf(out); }

// The engine's own road: the builder is known, so its puts are inline.
bool SqliteResultSet::readRowInto(detail::RowBuilder &out) const
{
    readRowOf(out);
    return true;
}

template <class Writer>
void SqliteResultSet::readRowOf(Writer &out) const
{
    // What utf8Text and value() give each column, its value and its storage
    // class taken from SQLite once.
    sqlite3_stmt *s = m_stmt.get();
    const std::vector<ColumnInfo> &columns = *m_columns;
    const std::vector<uint8_t> &textual = *m_textual;
    const std::vector<uint8_t> &byStorage = *m_byStorage;
    const size_t n = columns.size();
    for (size_t i = 0; i < n; ++i) {
        sqlite3_value *v = sqlite3_column_value(s, int(i));
        const int st = sqlite3_value_type(v);
        if (textual[i] && st == SQLITE_TEXT) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            out.putText(QByteArrayView(text, sqlite3_value_bytes(v)));
        } else if (byStorage[i]) {
            out.putValue(byStorageClass(v));
        } else {
            readTypedInto(v, st, columns[i].type, [&out](auto &&read) { putInto(out, read); });
        }
    }
}

// Each value is taken from SQLite once, and read through the value object:
// asking the statement for each property checks it again each time.
Variant byStorageClass(sqlite3_stmt *s, int i) { return byStorageClass(sqlite3_column_value(s, i)); }
Variant readTyped(sqlite3_stmt *s, int i, int adoType) { return readTyped(sqlite3_column_value(s, i), adoType); }

// --------------------------------------------------------------- parameters

// "yyyy-mm-dd hh:nn:ss", as com::formatIsoDate writes it, without passing
// through text objects; the length written.
static int isoDateTextOfParts(com::Date date, char *out)
{
    const com::DateParts p = com::splitDate(date);
    auto put = [&out](int at, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10) out[at + k] = char('0' + value % 10);
    };
    put(0, p.year, 4);
    out[4] = '-';
    put(5, p.month, 2);
    out[7] = '-';
    put(8, p.day, 2);
    out[10] = ' ';
    put(11, p.hour, 2);
    out[13] = ':';
    put(14, p.minute, 2);
    out[16] = ':';
    put(17, p.second, 2);
    return 19;
}

static void twoDigits(char *out, uint32_t v)
{
    out[0] = char('0' + v / 10);
    out[1] = char('0' + v % 10);
}

// The same text for a date of the years 100 to 9999 (every row binds one or
// more), in whole numbers: the seconds as com::splitDate rounds them (the
// day's fraction to the nearest second, halves away from zero), then the
// civil date of the day.
static int isoDateText(com::Date date, char *out)
{
    const double serial = date.serial;
    if (!(serial > -657435.0 && serial < 2958466.0)) return isoDateTextOfParts(date, out);
    const auto whole = int64_t(serial);  // toward zero, as the parts take it
    const double fraction = std::fabs(serial - double(whole)) * 86400.0;
    auto rounded = int64_t(fraction);
    if (fraction - double(rounded) >= 0.5) ++rounded;
    const int64_t seconds = whole * 86400 + rounded;
    const int64_t days = seconds >= 0 ? seconds / 86400 : -((86399 - seconds) / 86400);
    const auto rest = uint32_t(seconds - days * 86400);
    int y = 0, m = 0, d = 0;
    com::civilFromDays(days, y, m, d);
    const auto year = uint32_t(y), month = uint32_t(m), day = uint32_t(d);
    // The last half second of 9999 rounds beyond the years a date holds.
    if (year > 9999) return isoDateTextOfParts(date, out);
    twoDigits(out, year / 100);
    twoDigits(out + 2, year % 100);
    out[4] = '-';
    twoDigits(out + 5, month);
    out[7] = '-';
    twoDigits(out + 8, day);
    out[10] = ' ';
    twoDigits(out + 11, rest / 3600);
    out[13] = ':';
    twoDigits(out + 14, rest / 60 % 60);
    out[16] = ':';
    twoDigits(out + 17, rest % 60);
    return 19;
}

namespace {

/// A text of plain ASCII written as the same bytes at `out`; false (what
/// was written is left) for any other character.
bool narrowAscii(const QString &text, char *out)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    char16_t seen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        seen |= p[i];
        out[i] = char(p[i]);
    }
    return seen < 0x80;
}

} // namespace

void SqliteConnection::bindAll(StatementHolder &holder, std::span<const Variant> params, bool transient,
                               const QString &sql)
{
    sqlite3_stmt *s = holder.stmt;
    if (holder.parameters < 0) holder.parameters = sqlite3_bind_parameter_count(s);
    const int count = holder.parameters;
    if (int(params.size()) != count) {
        throw ComError(EngineErrors::kSyntaxOrColumn, kSource,
                       QStringLiteral("[SQLite] The statement takes %1 parameters, %2 were given")
                           .arg(count)
                           .arg(params.size()))
            .withSql(sql);
    }
    // Texts of plain ASCII (the usual ones) and dates are bound as UTF-8 from
    // the statement's own buffer, which stays until the next binding: SQLite
    // would otherwise make a block of its own for each, row after row,
    // translating UTF-16. Other texts go as UTF-16, SQLite translating them.
    constexpr size_t kDateBytes = 24;
    size_t room = 0;
    for (const Variant &v : params) {
        if (v.kind() == Variant::Kind::String) room += size_t(v.rawString().size());
        else if (v.kind() == Variant::Kind::Date) room += kDateBytes;
    }
    std::string &buffer = holder.boundText;
    if (buffer.size() < room) buffer.resize(room);
    size_t used = 0;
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
        // True is 1, as the library's own statements write it: a row written
        // through the cursor and one written by a statement hold the same
        // True, which a unique index must not tell apart. Rows stored with
        // -1 before still read as True.
        case Variant::Kind::Boolean: rc = sqlite3_bind_int(s, i + 1, v.rawBool() ? 1 : 0); break;
        case Variant::Kind::Single: rc = sqlite3_bind_double(s, i + 1, double(v.rawSingle())); break;
        case Variant::Kind::Double: rc = sqlite3_bind_double(s, i + 1, v.rawDouble()); break;
        // Ten-thousandths make a double that reads back to the same four decimals.
        case Variant::Kind::Currency: rc = sqlite3_bind_double(s, i + 1, v.rawCurrency().toDouble()); break;
        case Variant::Kind::Date: {
            char *text = buffer.data() + used;
            const int n = isoDateText(v.rawDate(), text);
            used += kDateBytes;
            rc = sqlite3_bind_text(s, i + 1, text, n, SQLITE_STATIC);
            break;
        }
        case Variant::Kind::String: {
            const QString &str = v.rawString();
            char *text = buffer.data() + used;
            if (narrowAscii(str, text)) {
                used += size_t(str.size());
                rc = sqlite3_bind_text(s, i + 1, text, int(str.size()), SQLITE_STATIC);
            } else {
                rc = sqlite3_bind_text16(s, i + 1, str.utf16(), int(str.size() * 2), dtor);
            }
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
