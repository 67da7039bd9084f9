// Errors of the SQLite engine: one place turns SQLite's result codes into
// the numbers and texts the library tests for.

#include "sqlite_p.h"


#include <sqlite3.h>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

const QString kSource = QStringLiteral("SQLite");

// One place turns SQLite's result codes into the numbers and texts the
// library tests for; the native code and the SQL travel with them.
[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &sql, bool timedOut)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString native = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    int32_t number = EngineErrors::kGeneric;
    QString text;
    switch (ext & 0xff) {
    case SQLITE_CONSTRAINT:
        switch (ext) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            number = EngineErrors::kGeneric;
            text = QStringLiteral("The change would create duplicate values in a unique index or primary key (%1)")
                       .arg(native);
            break;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            number = EngineErrors::kIntegrity;
            text = QStringLiteral("The change would break referential integrity with a related table (%1)").arg(native);
            break;
        case SQLITE_CONSTRAINT_NOTNULL:
            number = EngineErrors::kIntegrity;
            text = QStringLiteral("A required column has no value (%1)").arg(native);
            break;
        default:
            number = EngineErrors::kIntegrity;
            text = QStringLiteral("The change violates a constraint of the table (%1)").arg(native);
            break;
        }
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // Another connection holds the lock past the busy time-out: the
        // library treats this as a deadlock it may retry.
        number = EngineErrors::kGeneric;
        text = QStringLiteral("Lock wait ended as a DEADLOCK victim, try again (%1)").arg(native);
        break;
    case SQLITE_INTERRUPT:
        if (timedOut) {
            number = EngineErrors::kTimeout;
            text = QStringLiteral("Query timeout expired");
        } else {
            number = EngineErrors::kCanceled;
            text = QStringLiteral("Operation canceled (%1)").arg(native);
        }
        break;
    case SQLITE_ERROR:
        if (native.startsWith(QLatin1String("no such table"))) {
            number = EngineErrors::kNoTable;
        } else {
            number = EngineErrors::kSyntaxOrColumn;
        }
        text = native;
        break;
    default:
        number = EngineErrors::kGeneric;
        text = native;
        break;
    }
    ComError e(number, kSource, QStringLiteral("[SQLite] ") + text);
    e.withNative(ext).withSql(sql);
    throw e;
}

} // namespace ado::engine::sqlite
