// The collation and the functions the SQLite engine registers on every
// handle, so that text compares and changes case beyond ASCII.

#include "sqlite_p.h"


#include <algorithm>
#include <bit>
#include <cstring>
#include <sqlite3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

// Text compares without regard to case beyond ASCII (accented capitals of
// Italian names), replacing SQLite's ASCII-only NOCASE on this handle.
// Eight ASCII bytes with A to Z made lower case (bit 5 set on each).
static uint64_t lowerAscii(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    const uint64_t aboveZ = w + (0x7f - 'Z') * ones;   // high bit where the byte is past 'Z'
    const uint64_t fromA = w + (0x80 - 'A') * ones;    // high bit where the byte is 'A' or past it
    const uint64_t upper = fromA & ~aboveZ & (0x80 * ones);
    return w | (upper >> 2);
}

// From byte `i` on (the start of a character: what precedes is ASCII) the
// rest of each text is compared by QString, as the whole of it was before.
[[gnu::noinline]] static int compareRestByQString(const unsigned char *x, int n1, const unsigned char *y, int n2, int i)
{
    const QString restX = QString::fromUtf8(reinterpret_cast<const char *>(x + i), n1 - i);
    const QString restY = QString::fromUtf8(reinterpret_cast<const char *>(y + i), n2 - i);
    const int c = restX.compare(restY, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

static unsigned foldAscii(unsigned c) { return c - 'A' < 26u ? c + ('a' - 'A') : c; }

// The order of two ASCII bytes folded to lower case: 0 when one letter.
static int foldedOrder(unsigned cx, unsigned cy)
{
    const unsigned fx = foldAscii(cx), fy = foldAscii(cy);
    return fx == fy ? 0 : (fx < fy ? -1 : 1);
}

// The comparison from byte `i` on, what precedes folding alike: eight bytes
// folded at a time while both are ASCII, then byte by byte.
[[gnu::noinline]] static int compareNoCaseFrom(const unsigned char *x, int n1, const unsigned char *y, int n2, int i)
{
    const int n = std::min(n1, n2);
    for (; i + 8 <= n; i += 8) {
        uint64_t wx, wy;
        std::memcpy(&wx, x + i, 8);
        std::memcpy(&wy, y + i, 8);
        if ((wx | wy) & 0x8080808080808080ull) break;
        if (wx == wy) continue;
        const uint64_t lx = lowerAscii(wx), ly = lowerAscii(wy);
        if (lx == ly) continue;
        // The first byte that differs decides, as it would byte by byte.
        const uint64_t bx = __builtin_bswap64(lx), by = __builtin_bswap64(ly);
        return bx < by ? -1 : 1;
    }
    for (; i < n; ++i) {
        const unsigned cx = x[i], cy = y[i];
        if ((cx | cy) & 0x80) return compareRestByQString(x, n1, y, n2, i);
        if (const int c = foldedOrder(cx, cy)) return c;
    }
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

static int compareNoCase(void *, int n1, const void *a, int n2, const void *b)
{
    // ASCII letters fold to lower case byte by byte, with the same order as
    // the folding of QString::compare; from the first byte beyond ASCII on
    // QString compares the rest. A sort calls this for every pair it weighs,
    // and the pairs of ASCII texts are told apart by their first byte apart
    // here; whatever else goes on in compareNoCaseFrom, so that this saves
    // few registers of its own.
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    const int n = std::min(n1, n2);
    int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, the same way.
    for (; i + 16 <= n; i += 16) {
        const __m128i vx = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i));
        const __m128i vy = _mm_loadu_si128(reinterpret_cast<const __m128i *>(y + i));
        if (_mm_movemask_epi8(_mm_or_si128(vx, vy))) break;
        const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(vx, vy))) & 0xffffu;
        if (!differ) continue;
        const int at = i + __builtin_ctz(differ);
        if (const int c = foldedOrder(x[at], y[at])) return c;
        break;
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t wx, wy;
        std::memcpy(&wx, x + i, 8);
        std::memcpy(&wy, y + i, 8);
        const uint64_t differ = wx ^ wy;
        if ((wx | wy) & 0x8080808080808080ull) break;
        if (!differ) continue;
        // The bytes before the first that differs are the same: that byte
        // decides, folded, unless the two are one letter in either case.
        static_assert(std::endian::native == std::endian::little);
        const int shift = __builtin_ctzll(differ) & ~7;
        if (const int c = foldedOrder(unsigned(wx >> shift) & 0xffu, unsigned(wy >> shift) & 0xffu)) return c;
        break;
    }
    return compareNoCaseFrom(x, n1, y, n2, i);
}

static void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = fromUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

static void upperFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, true); }
static void lowerFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, false); }

// DAY() and MONTH() of a date as the archive stores it (ISO text
// "yyyy-mm-dd hh:nn:ss"); Null for Null or a text that is no date.
static void datePartFunction(sqlite3_context *ctx, sqlite3_value **argv, int from)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = fromUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    bool ok = false;
    const int part = s.size() >= from + 2 && s[4] == u'-' ? s.mid(from, 2).toInt(&ok) : 0;
    if (ok) sqlite3_result_int(ctx, part);
    else sqlite3_result_null(ctx);
}

static void dayFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { datePartFunction(ctx, argv, 8); }
static void monthFunction(sqlite3_context *ctx, int, sqlite3_value **argv) { datePartFunction(ctx, argv, 5); }

void registerFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "day", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, dayFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "month", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, monthFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lowerFunction, nullptr,
                               nullptr, nullptr);
}

} // namespace ado::engine::sqlite
