// The collation and the functions the SQLite engine registers on every
// handle, so that text compares and changes case beyond ASCII.

#include "sqlite_p.h"


#include <sqlite3.h>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

// Text compares without regard to case beyond ASCII (accented capitals of
// Italian names), replacing SQLite's ASCII-only NOCASE on this handle.
static int compareNoCase(void *, int n1, const void *a, int n2, const void *b)
{
    const QString x = QString::fromUtf8(static_cast<const char *>(a), n1);
    const QString y = QString::fromUtf8(static_cast<const char *>(b), n2);
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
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

void registerFunctions(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lowerFunction, nullptr,
                               nullptr, nullptr);
}

} // namespace ado::engine::sqlite
