// Errors of the SQLite engine: one place turns SQLite's result codes into
// the numbers and texts the library tests for.

#include "sqlite_p.h"

#include "ado/engine/Reach.h"

#include <cerrno>

#include <sqlite3.h>

namespace ado::engine::sqlite {

using com::ComError;
using com::Variant;

const QString kSource = QStringLiteral("SQLite");

namespace {

// The file cannot be reached any more (a network share or a medium gone, a
// folder moved away), as the system told SQLite: not a full disk, nor a
// file refused to this user.
bool fileOutOfReach(sqlite3 *db, int ext)
{
    if (ext == SQLITE_READONLY_DBMOVED) return true;
    if ((ext & 0xff) != SQLITE_IOERR && (ext & 0xff) != SQLITE_CANTOPEN) return false;
    if (!db) return false;
    switch (sqlite3_system_errno(db)) {
    case EIO:
    case ENOENT:
    case ESTALE:
    case ENOTCONN:
    case ENXIO:
    case ENODEV:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ETIMEDOUT:
        return true;
    default:
        return false;
    }
}

} // namespace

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
    if (fileOutOfReach(db, ext)) {
        text += QLatin1String(kUnreachableNote);
        noteUnreachable(QStringLiteral("[SQLite] ") + text + QStringLiteral(" [") + sql + QLatin1Char(']'));
    }
    ComError e(number, kSource, QStringLiteral("[SQLite] ") + text);
    e.withNative(ext).withSql(sql);
    throw e;
}

} // namespace ado::engine::sqlite
