// Translation of ODBC diagnostics into the errors the data access objects
// report: one table from native code or SQLSTATE to number and wording.

#include "odbc_p.h"

#include "ado/engine/Reach.h"
#include "com/ComError.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

namespace ado::engine::odbc {

static_assert(std::is_same_v<Handle, SQLHANDLE>);
static_assert(std::is_same_v<Return, SQLRETURN>);
static_assert(SQL_HANDLE_STMT == 3);

namespace {

struct ErrorRule {
    int native;            // server error code, or 0 to match by SQLSTATE
    const char *sqlState;  // SQLSTATE prefix when native is 0
    int32_t number;
    // Added to the driver's text where the library looks for a word in it.
    const char *note;
};

// MySQL/MariaDB codes first: their SQLSTATEs are too coarse (23000 covers both
// duplicates and foreign keys). The library recognises duplicates by
// "duplicat", constraint failures by " integrit" and lock conflicts, which it
// offers to retry, by " DEADLOCK ".
constexpr ErrorRule kRules[] = {
    {1062, nullptr, EngineErrors::kGeneric, " (duplicate key)"},
    {1586, nullptr, EngineErrors::kGeneric, " (duplicate key)"},
    {1022, nullptr, EngineErrors::kGeneric, " (duplicate key)"},
    {1451, nullptr, EngineErrors::kIntegrity, " (violates referential integrity)"},
    {1452, nullptr, EngineErrors::kIntegrity, " (violates referential integrity)"},
    {1216, nullptr, EngineErrors::kIntegrity, " (violates referential integrity)"},
    {1217, nullptr, EngineErrors::kIntegrity, " (violates referential integrity)"},
    {1048, nullptr, EngineErrors::kIntegrity, " (violates an integrity constraint)"},
    {4025, nullptr, EngineErrors::kIntegrity, " (violates an integrity constraint)"},
    {1213, nullptr, EngineErrors::kGeneric, " (lock conflict: DEADLOCK or lock wait, the operation can be retried)"},
    {1205, nullptr, EngineErrors::kGeneric, " (lock conflict: DEADLOCK or lock wait, the operation can be retried)"},
    {1054, nullptr, EngineErrors::kSyntaxOrColumn, ""},
    {1064, nullptr, EngineErrors::kSyntaxOrColumn, ""},
    {1146, nullptr, EngineErrors::kNoTable, ""},
    {1051, nullptr, EngineErrors::kNoTable, ""},
    {1317, nullptr, EngineErrors::kCanceled, ""},
    {1969, nullptr, EngineErrors::kTimeout, ""},
    {3024, nullptr, EngineErrors::kTimeout, ""},
    {1045, nullptr, EngineErrors::kLoginFailed, ""},
    // Other drivers and the driver manager: by SQLSTATE class.
    {0, "28", EngineErrors::kLoginFailed, ""},
    {0, "42S02", EngineErrors::kNoTable, ""},
    {0, "42S22", EngineErrors::kSyntaxOrColumn, ""},
    {0, "42", EngineErrors::kSyntaxOrColumn, ""},
    {0, "HY008", EngineErrors::kCanceled, ""},
    {0, "HY018", EngineErrors::kCanceled, ""},
    {0, "HYT00", EngineErrors::kTimeout, ""},
    {0, "IM002", EngineErrors::kProviderNotFound, ""},
    {0, "23", EngineErrors::kIntegrity, " (violates an integrity constraint)"},
};

const ErrorRule *ruleFor(int native, const QString &sqlState)
{
    for (const auto &r : kRules)
        if (r.native != 0 && r.native == native) return &r;
    for (const auto &r : kRules)
        if (r.native == 0 && sqlState.startsWith(QLatin1String(r.sqlState))) return &r;
    return nullptr;
}

struct Diagnostic {
    QString sqlState;
    int native = 0;
    QString message;
};

// The first record that is an error rather than a warning ("01...").
Diagnostic firstError(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostic first;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[2048];
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, text, SQLSMALLINT(std::size(text)), &len);
        if (!SQL_SUCCEEDED(rc)) break;
        Diagnostic d;
        d.sqlState = QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
        d.native = int(native);
        d.message = QString::fromUtf16(reinterpret_cast<const char16_t *>(text),
                                       std::min<qsizetype>(len, qsizetype(std::size(text)) - 1));
        if (i == 1) first = d;
        if (!d.sqlState.startsWith(QLatin1String("01"))) return d;
    }
    return first;
}

// The server cannot be reached, or the session with it is gone: the
// connection class of SQLSTATEs, and the MySQL client's codes for a server
// that refuses, is not found, went away or dropped the connection.
bool serverAway(const Diagnostic &d)
{
    if (d.sqlState.startsWith(QLatin1String("08"))) return true;
    for (const int code : {2002, 2003, 2005, 2006, 2013, 2055})
        if (d.native == code) return true;
    return false;
}

// Drivers prefix their texts with bracketed component names
// ("[ma-3.1.15][10.11.19-MariaDB]Duplicate entry ..."); the description names
// the driver once, in front, as every error of the engine does.
QString withoutPrefix(const QString &message)
{
    static const QRegularExpression prefix(QStringLiteral("^(?:\\[[^\\]]*\\])+\\s*"));
    return QString(message).remove(prefix);
}

} // namespace

void check(Return rc, short handleType, Handle handle, const Session &session, const QString &sql)
{
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) return;
    QString text;
    int native = 0;
    int32_t number = EngineErrors::kGeneric;
    if (rc == SQL_INVALID_HANDLE) {
        text = QStringLiteral("Invalid ODBC handle");
    } else {
        const Diagnostic d = firstError(handleType, handle);
        text = withoutPrefix(d.message);
        if (text.isEmpty()) text = QStringLiteral("ODBC call failed (SQLSTATE %1)").arg(d.sqlState);
        native = d.native;
        if (const ErrorRule *r = ruleFor(d.native, d.sqlState)) {
            number = r->number;
            text += QLatin1String(r->note);
        }
        // The session is gone (server down, connection cut or timed out), or
        // none could be made: no transaction survives on it, and no rollback
        // can be sent.
        if (serverAway(d)) {
            session.lost = true;
            text += QLatin1String(kUnreachableNote);
            noteUnreachable(QLatin1Char('[') + session.source + QLatin1String("] ") + text
                            + (sql.isEmpty() ? QString() : QLatin1String(" [") + sql + QLatin1Char(']')));
        }
    }
    com::ComError e(number, session.source, QLatin1Char('[') + session.source + QLatin1String("] ") + text);
    e.withNative(native);
    if (!sql.isEmpty()) e.withSql(sql);
    throw e;
}

namespace {
com::ComError ownError(const Session &session, int32_t number, const char *text, const QString &sql)
{
    com::ComError e(number, session.source, QLatin1Char('[') + session.source + QLatin1String("] ") + QLatin1String(text));
    if (!sql.isEmpty()) e.withSql(sql);
    return e;
}
} // namespace

com::ComError lostTransactionError(const Session &session, const QString &sql)
{
    return ownError(session, EngineErrors::kGeneric,
                    "The connection to the server was lost: the transaction was rolled back (database unreachable)", sql);
}

com::ComError canceledError(const Session &session, const QString &sql)
{
    return ownError(session, EngineErrors::kCanceled, "Operation canceled", sql);
}

com::ComError timeoutError(const Session &session, const QString &sql)
{
    return ownError(session, EngineErrors::kTimeout, "Query timeout expired", sql);
}

} // namespace ado::engine::odbc
