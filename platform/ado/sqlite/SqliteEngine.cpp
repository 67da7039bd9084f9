// The SQLite engine: one sqlite3 handle per engine connection.

#include "SqliteDdl.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "ado/engine/Engine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <cmath>
#include <sqlite3.h>

namespace ado::engine {

namespace {

using com::ComError;
using com::Variant;
using sqlite::DeclaredType;
using sqlite::mapDeclaredType;

const QString kSource = QStringLiteral("SQLite");

// The byte count is passed on, so text with an embedded NUL keeps its full length instead of
// ending there.
QString fromUtf8(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

// --------------------------------------------------------------- errors

// One place turns SQLite's result codes into the numbers and texts the
// library tests for; the native code and the SQL travel with them.
[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &sql, bool timedOut = false)
{
    // The extended code is read from the handle because rc may be the plain code; without a
    // handle, rc is all there is. The message must be read here too, before another call on the
    // same handle replaces it.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString native = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    int32_t number = EngineErrors::kGeneric;
    QString text;
    // The low byte of an extended code is its primary code. SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff gives 19, SQLITE_CONSTRAINT; the inner switch then looks at the full 2067.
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
        // SQLite ends a statement with the same code whether the progress handler stopped it or
        // interrupt() was called. Only the flag set by the progress handler tells the two apart.
        if (timedOut) {
            number = EngineErrors::kTimeout;
            text = QStringLiteral("Query timeout expired");
        } else {
            number = EngineErrors::kCanceled;
            text = QStringLiteral("Operation canceled (%1)").arg(native);
        }
        break;
    case SQLITE_ERROR:
        // A missing table and a syntax error share the code SQLITE_ERROR, so the start of the
        // message text is the only way to separate them.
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
    // The native code stored is the extended one, so a caller can still tell a unique violation
    // from a foreign key violation after the text has been rewritten.
    e.withNative(ext).withSql(sql);
    throw e;
}

// --------------------------------------------------------------- values

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Integers outside the 32-bit range become Double: 2147483647 stays a Long, 2147483648 becomes
// 2147483648.0. None of the variant kinds that bindAll handles holds a 64-bit integer.
Variant integerVariant(int64_t v)
{
    if (fitsInt32(v)) return Variant(int32_t(v));
    return Variant(double(v));
}

// Types the value by what is stored in this row, not by the column, so two rows of one column may
// give different variant kinds.
Variant byStorageClass(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return integerVariant(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(s, i));
    case SQLITE_BLOB: {
        // A zero-length blob comes back as a null pointer with a count of 0, which QByteArray
        // takes as an empty array.
        const auto *p = static_cast<const char *>(sqlite3_column_blob(s, i));
        return Variant(com::SafeArray::fromBytes(QByteArray(p, sqlite3_column_bytes(s, i))));
    }
    case SQLITE_NULL: return Variant::null();
    default: return Variant(fromUtf8(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i)));
    }
}

// Checks the shape only, not the ranges: "2024-13-45" passes. A value that passes here and then
// fails to parse is returned by readDate as plain text, so nothing is lost.
bool looksLikeIsoDate(const unsigned char *t, int n)
{
    // The length test comes first because the lines below index the buffer up to position 18
    // without further checks.
    if (n != 19 && n != 10) return false;
    auto digit = [&](int i) { return t[i] >= '0' && t[i] <= '9'; };
    if (!(digit(0) && digit(1) && digit(2) && digit(3) && t[4] == '-' && digit(5) && digit(6) && t[7] == '-'
          && digit(8) && digit(9)))
        return false;
    if (n == 10) return true;
    return t[10] == ' ' && digit(11) && digit(12) && t[13] == ':' && digit(14) && digit(15) && t[16] == ':'
        && digit(17) && digit(18);
}

Variant readDate(sqlite3_stmt *s, int i)
{
    const int st = sqlite3_column_type(s, i);
    // A number in a date column is taken directly as the value of com::Date, with no conversion of
    // its scale or starting point.
    if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) return Variant(com::Date{sqlite3_column_double(s, i)});
    const QString text = fromUtf8(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i));
    com::Date d;
    // Text that does not parse as a date is handed back unchanged rather than raised as an error,
    // so callers can receive a String from a date column.
    if (com::parseIsoDate(text, d)) return Variant(d);
    return Variant(text);
}

// Works out the value twice, as a double and as a rounded 64-bit integer, then picks the narrowest
// variant the column type allows. A value that does not fit its integer type is widened instead of
// cut: 40000 in a small integer column comes back as a Long.
Variant readNumber(sqlite3_stmt *s, int i, int adoType)
{
    const int st = sqlite3_column_type(s, i);
    double d;
    int64_t n;
    if (st == SQLITE_INTEGER) {
        n = sqlite3_column_int64(s, i);
        d = double(n);
    } else if (st == SQLITE_FLOAT) {
        d = sqlite3_column_double(s, i);
        // llround has no defined result beyond the 64-bit range, so larger values and infinities
        // give n = 0. For an adInteger column holding 1e19, the comparison of 0 with the rounded
        // double then fails and the Double is returned.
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
        // Currency counts ten-thousandths in 64 bits, which ends near 9.22e14. Larger amounts stay
        // Double so that the scaling cannot overflow.
        if (std::fabs(d) < 9.2e14) return Variant(com::Currency::fromDouble(d));
        return Variant(d);
    default: return Variant(d);  // BigInt, Double, Numeric, Decimal
    }
}

// Accepts the words true and false as well as numbers. Other text goes through SQLite's own
// conversion, so "1" is true, while "0" and "abc" both convert to 0 and are false. Both 1 and the
// -1 that bindAll writes read as true.
Variant readBoolean(sqlite3_stmt *s, int i)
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
    // NULL must be caught before the typed readers: SQLite converts NULL to 0 or to a null
    // pointer, so a missing number would otherwise read as 0.
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return Variant::null();
    // A number stored in a text column is converted to text by SQLite, so 5 reads as "5". A blob
    // is kept as bytes, since its content need not be valid UTF-8.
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

// --------------------------------------------------------------- statements

struct StatementHolder {
    // Owned by the holder. It stays null when preparing fails, and sqlite3_finalize ignores null,
    // so a holder can be created before the prepare call.
    sqlite3_stmt *stmt = nullptr;
    // True while a lease exists. A busy statement must not be handed out again, because a second
    // user would rebind and reset it under the first one's rows.
    bool inUse = false;
    ~StatementHolder() { sqlite3_finalize(stmt); }
};
using StatementPtr = std::shared_ptr<StatementHolder>;

// Statements bound to a recordset's rows are reset and put back when the
// rows have been read; the same text may run again meanwhile on a fresh one.
class StatementLease {
public:
    StatementLease() = default;
    // The pointer must not be null, since the constructor marks the holder busy through it. The
    // flag is cleared again in release().
    explicit StatementLease(StatementPtr p) : m_p(std::move(p)) { m_p->inUse = true; }
    // Moving empties the source, so its destructor finds nothing to release and the statement is
    // not reset while the new lease is using it.
    StatementLease(StatementLease &&o) noexcept : m_p(std::move(o.m_p)) {}
    StatementLease &operator=(StatementLease &&o) noexcept
    {
        // The lease held so far is given back before the new one is taken; otherwise its holder
        // would stay marked busy and never be reused.
        release();
        m_p = std::move(o.m_p);
        return *this;
    }
    ~StatementLease() { release(); }
    sqlite3_stmt *get() const { return m_p ? m_p->stmt : nullptr; }

private:
    // Resets before clearing the flag. The reset also ends the read that an unfinished SELECT
    // holds open, which could otherwise block a writer or a checkpoint. Dropping the pointer last
    // finalizes the statement when the cache no longer holds it.
    void release()
    {
        if (!m_p) return;
        // Every use binds all the markers again, so old bindings never count.
        sqlite3_reset(m_p->stmt);
        m_p->inUse = false;
        m_p.reset();
    }
    StatementPtr m_p;
};

class SqliteConnection;

// --------------------------------------------------------------- result set

class SqliteResultSet final : public ResultSet {
public:
    // Takes over the lease, so the statement stays busy until the result set is destroyed, even
    // after its last row has been read.
    SqliteResultSet(SqliteConnection &cn, StatementLease stmt, QString sql);

    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool next() override;
    Variant value(int column) const override;

private:
    void describe();

    // A reference, not ownership: the connection must outlive the reading of rows, because a
    // failed step raises its error through it.
    SqliteConnection &m_cn;
    StatementLease m_stmt;
    // Kept only so that an error in a later step can carry the statement's text.
    QString m_sql;
    std::vector<ColumnInfo> m_columns;
    std::vector<bool> m_byStorage;   // expression columns: typed per value
    bool m_prefetched = false;       // the first row was stepped to type expressions
    bool m_hasRow = false;
    // Set at the end of the rows or on failure. It keeps next() from stepping again, which would
    // make SQLite restart the query from its first row.
    bool m_done = false;
};

// --------------------------------------------------------------- connection

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) {}
    ~SqliteConnection() override
    {
        // Releasing the cached statements first lets the handle close at once. A statement still
        // leased by a result set does not make sqlite3_close_v2 fail; the handle then lives on
        // until that statement is finalized.
        m_cache.clear();
        m_last.reset();
        sqlite3_close_v2(m_db);
    }

    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString dbmsName() const override { return QStringLiteral("SQLite"); }
    QString userName() const override { return QString(); }
    bool transactionDdl() const override { return true; }

    int64_t execute(const QString &sql, std::span<const Variant> params) override;
    std::unique_ptr<ResultSet> query(const QString &sql, std::span<const Variant> params) override;
    // The rowid of the latest successful insert on this handle, whatever the table, or 0 when
    // there has been none. It must be read before the next insert.
    Variant lastInsertId() override { return integerVariant(sqlite3_last_insert_rowid(m_db)); }

    void beginTransaction() override { runSimple(QStringLiteral("BEGIN")); }
    void commit() override { runSimple(QStringLiteral("COMMIT")); }
    void rollback() override
    {
        // Some errors, a full disk for example, make SQLite roll back by itself. A ROLLBACK sent
        // after that would fail and hide the first error, so the handle is asked whether a
        // transaction is still open.
        if (!sqlite3_get_autocommit(m_db)) runSimple(QStringLiteral("ROLLBACK"));
    }
    bool inTransaction() const override { return !sqlite3_get_autocommit(m_db); }

    // May be called from another thread while a statement runs. The running step ends with
    // SQLITE_INTERRUPT and is reported as canceled, because m_timedOut is still false.
    void interrupt() override { sqlite3_interrupt(m_db); }
    void setCommandTimeout(int seconds) override;

    std::vector<SchemaRow> schema(SchemaKind kind, std::span<const Variant> restrictions) override;
    std::vector<QString> primaryKey(const QString &table, const QString &schema) override;
    QString quoteIdentifier(const QString &name) const override { return sqlite::quoteName(name); }

    // For the result sets.
    sqlite3 *db() const { return m_db; }
    void startStatement();
    // Passes the time-out flag along, so the result is only right if startStatement() ran before
    // the failing step.
    [[noreturn]] void fail(int rc, const QString &sql) { raiseSqlite(m_db, rc, sql, m_timedOut); }
    bool isRowidAlias(const QString &table, const QString &column);

private:
    StatementLease prepare(const QString &sql, bool cacheable);
    // With transient set, SQLite copies text and blobs; otherwise it keeps pointers into params,
    // which must then stay unchanged until stepping has ended.
    void bindAll(sqlite3_stmt *s, std::span<const Variant> params, bool transient, const QString &sql);
    void runSimple(const QString &sql);
    // Prepared statements need no clearing here: those made with the v2 or v3 prepare calls are
    // recompiled by SQLite when the schema changes.
    void forgetSchema() { m_rowidAlias.clear(); }

    static int progress(void *self);

    struct TableInfo {
        QString name;
        QString type;  // "TABLE", "VIEW", "SYSTEM TABLE"
        QString sql;
    };
    std::vector<TableInfo> tables(const QString &onlyName = {});
    std::vector<SchemaRow> columnsRowset(const std::vector<TableInfo> &tabs);
    std::vector<SchemaRow> indexesRowset(const std::vector<TableInfo> &tabs);
    std::vector<SchemaRow> foreignKeysRowset(const std::vector<TableInfo> &tabs);
    std::vector<std::vector<Variant>> rows(const QString &sql, std::span<const Variant> params = {});

    // Owned by the connection and closed in its destructor.
    sqlite3 *m_db;
    // Keyed by the exact SQL text, so a difference in blanks or letter case makes a second entry.
    QHash<QString, StatementPtr> m_cache;
    // Shares its buffer with the caller's string. While this copy exists the buffer is neither
    // freed nor changed in place, so an equal address and size in prepare() prove an equal text.
    QString m_lastSql;
    StatementPtr m_last;
    int m_timeoutSeconds = 0;
    QElapsedTimer m_clock;
    // Set by progress() and cleared by startStatement(); read when an interrupted statement is
    // turned into an error.
    bool m_timedOut = false;
    // Remembers the answers of isRowidAlias, including the negative ones, so describing a result
    // set does not query the table layout again.
    QHash<QString, bool> m_rowidAlias;
};

void SqliteConnection::setCommandTimeout(int seconds)
{
    m_timeoutSeconds = seconds;
    // SQLite calls progress() after about 4000 of its virtual machine steps. A smaller number
    // notices the limit sooner but costs more on every statement; with no time-out the handler is
    // removed and costs nothing.
    if (seconds > 0) sqlite3_progress_handler(m_db, 4000, &SqliteConnection::progress, this);
    else sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int SqliteConnection::progress(void *self)
{
    auto *cn = static_cast<SqliteConnection *>(self);
    // The clock is invalid until a first statement starts with a limit set. The product is taken
    // in 64 bits, as 3000000 seconds already make 3000000000 ms, too many for an int.
    if (cn->m_timeoutSeconds > 0 && cn->m_clock.isValid() && cn->m_clock.elapsed() > cn->m_timeoutSeconds * 1000LL) {
        cn->m_timedOut = true;
        // A nonzero result makes SQLite abandon the running statement with SQLITE_INTERRUPT; the
        // flag has to be set before returning it.
        return 1;
    }
    return 0;
}

// Called before a statement is stepped. It clears the flag left by an earlier time-out, which
// would make a later cancel look like a time-out. The clock is not restarted between rows, so the
// time spent fetching a result set counts towards the limit as well.
void SqliteConnection::startStatement()
{
    m_timedOut = false;
    if (m_timeoutSeconds > 0) m_clock.start();
}

// Looks at the last statement, then in the cache, and compiles a new one if neither is free. When
// the cached statement is busy, the new one is not stored, since its text already has an entry,
// and it is finalized as soon as its lease ends.
StatementLease SqliteConnection::prepare(const QString &sql, bool cacheable)
{
    if (cacheable) {
        // The same text again (an insert per row): compare the buffer first.
        if (m_last && !m_last->inUse && sql.constData() == m_lastSql.constData() && sql.size() == m_lastSql.size())
            return StatementLease(m_last);
        auto it = m_cache.constFind(sql);
        if (it != m_cache.constEnd() && !(*it)->inUse) {
            m_last = *it;
            m_lastSql = sql;
            return StatementLease(*it);
        }
    }
    auto holder = std::make_shared<StatementHolder>();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), cacheable ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &holder->stmt, nullptr);
    // The holder already owns whatever was prepared, so the exception thrown here leaks nothing.
    if (rc != SQLITE_OK) fail(rc, sql);
    if (!holder->stmt) {
        // Only blanks or a comment: nothing to run.
        throw ComError(EngineErrors::kSyntaxOrColumn, kSource, QStringLiteral("[SQLite] Empty statement")).withSql(sql);
    }
    if (cacheable && !m_cache.contains(sql)) {
        // A full cache drops its idle statements in one go instead of tracking their age. Busy
        // ones remain: with 200 entries of which 3 are leased, 3 survive and the new one makes 4.
        // If they are all busy, the cache grows past 200.
        if (m_cache.size() >= 200) {
            for (auto i = m_cache.begin(); i != m_cache.end();) i = (*i)->inUse ? std::next(i) : m_cache.erase(i);
        }
        m_cache.insert(sql, holder);
        m_last = holder;
        m_lastSql = sql;
    }
    return StatementLease(holder);
}

// Binds params by position; SQLite counts markers from 1, hence i + 1 throughout. The statement
// must be freshly reset, as SQLite refuses to bind to one that is being stepped.
void SqliteConnection::bindAll(sqlite3_stmt *s, std::span<const Variant> params, bool transient, const QString &sql)
{
    const int count = sqlite3_bind_parameter_count(s);
    // A difference in either direction is refused before anything is bound. SQLite itself would
    // treat a marker without a value as NULL, or keep the value of the cached statement's previous
    // use.
    if (int(params.size()) != count) {
        throw ComError(EngineErrors::kSyntaxOrColumn, kSource,
                       QStringLiteral("[SQLite] The statement takes %1 parameters, %2 were given")
                           .arg(count)
                           .arg(params.size()))
            .withSql(sql);
    }
    // SQLITE_STATIC spares a copy per value, which pays off in bulk inserts, but leaves SQLite
    // pointing at the caller's data.
    const auto dtor = transient ? SQLITE_TRANSIENT : SQLITE_STATIC;
    for (int i = 0; i < count; ++i) {
        const Variant &v = params[size_t(i)];
        int rc = SQLITE_OK;
        switch (v.kind()) {
        // An unset value and an omitted argument are stored as NULL, just like an explicit Null.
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
            // The text is a local of this block, so SQLite has to copy it whatever the caller
            // asked for with transient.
            rc = sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Variant::Kind::String: {
            const QString &str = v.rawString();
            // The length is in bytes, not characters: "abc" is 6 bytes of UTF-16. SQLite converts
            // the text to the database's encoding.
            rc = sqlite3_bind_text16(s, i + 1, str.utf16(), int(str.size() * 2), dtor);
            break;
        }
        case Variant::Kind::Array: {
            const com::SafeArray &a = *v.rawArray();
            // A byte array becomes a blob; other element types have no column form here and are
            // refused instead of being written as raw memory.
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

// For statements without parameters, such as BEGIN and COMMIT. One step is enough for these; a
// returned row also counts as success and is discarded when the lease resets the statement.
void SqliteConnection::runSimple(const QString &sql)
{
    StatementLease st = prepare(sql, true);
    startStatement();
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc, sql);
}

bool isSchemaChange(const QString &sql)
{
    // Called for every statement: no copies of the text.
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    if (i == sql.size()) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so 'C' (0x43) becomes 'c'
    // (0x63). SELECT, INSERT and UPDATE leave at the next line after one comparison; DELETE passes
    // it and is turned away by the full words below.
    const char16_t first = sql[i].unicode() | 0x20;
    if (first != u'c' && first != u'a' && first != u'd') return false;
    const QStringView head = QStringView(sql).mid(i);
    return head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive);
}

// Returns the number of rows changed, summed over a script's statements. Rows that a statement
// returns are stepped over and dropped.
int64_t SqliteConnection::execute(const QString &sql, std::span<const Variant> params)
{
    // One text may hold several statements (the catalog's scripts); only a
    // single statement takes parameters and is kept prepared.
    if (params.empty() && sql.contains(QLatin1Char(';'))) {
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = utf8.constData();
        const char *end = tail + utf8.size();
        int64_t changes = 0;
        while (tail < end) {
            sqlite3_stmt *raw = nullptr;
            const char *next = nullptr;
            const int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &next);
            // A failure stops the script, and nothing is undone here. Statements that already ran
            // keep their effect unless the caller opened a transaction around the call.
            if (rc != SQLITE_OK) fail(rc, sql);
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(raw, sqlite3_finalize);
            // SQLite reports where the statement it compiled ended, and the next round starts
            // there.
            tail = next;
            // Blanks, a comment or a lone semicolon compile to no statement; the loop just moves
            // on past them.
            if (!raw) continue;
            const int64_t before = sqlite3_total_changes64(m_db);
            // The clock restarts for each statement, so the time-out limits the single statements
            // and not the script as a whole.
            startStatement();
            int step;
            while ((step = sqlite3_step(raw)) == SQLITE_ROW) {}
            if (step != SQLITE_DONE) fail(step, sql);
            // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE. After an
            // insert of 3 rows, a CREATE TABLE would still read 3; the unchanged total shows that
            // it must add 0.
            if (sqlite3_total_changes64(m_db) != before) changes += sqlite3_changes64(m_db);
        }
        // A script can create tables after its first statement, so the word is searched for
        // anywhere in the text. A needless match only costs a new lookup of the cached answers.
        if (isSchemaChange(sql) || sql.contains(QLatin1String("CREATE"), Qt::CaseInsensitive)) forgetSchema();
        return changes;
    }
    StatementLease st = prepare(sql, true);
    // No copies are needed: params lives until this call returns, and the statement is stepped to
    // its end before that. The query() path is different.
    bindAll(st.get(), params, false, sql);
    const int64_t before = sqlite3_total_changes64(m_db);
    startStatement();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(rc, sql);
    if (isSchemaChange(sql)) forgetSchema();
    return sqlite3_total_changes64(m_db) != before ? sqlite3_changes64(m_db) : 0;
}

// The values are copied, because the rows are read after this call returns, when the caller's
// params may be gone. The first row is stepped while the result set is built, so many errors
// appear here and not at the first next().
std::unique_ptr<ResultSet> SqliteConnection::query(const QString &sql, std::span<const Variant> params)
{
    StatementLease st = prepare(sql, true);
    bindAll(st.get(), params, true, sql);
    startStatement();
    return std::make_unique<SqliteResultSet>(*this, std::move(st), sql);
}

// Tells whether the column is SQLite's rowid under another name, which SQLite numbers itself when
// an insert leaves it out. That takes a single-column primary key declared exactly INTEGER; INT
// PRIMARY KEY is an ordinary column.
bool SqliteConnection::isRowidAlias(const QString &table, const QString &column)
{
    // The control character keeps the two names apart: without it, table "ab" with column "c" and
    // table "a" with column "bc" would share one key.
    const QString key = table.toLower() + QLatin1Char('\x1f') + column.toLower();
    auto it = m_rowidAlias.constFind(key);
    if (it != m_rowidAlias.constEnd()) return *it;
    bool alias = false;
    const auto info = rows(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), std::vector<Variant>{table});
    int pkCount = 0;
    for (const auto &r : info) {
        // pk is 0 for ordinary columns and otherwise the 1-based position in the key, so this
        // counts the key's columns. A key of two columns is never the rowid.
        if (r[2].toLong() > 0) ++pkCount;
    }
    if (pkCount == 1) {
        for (const auto &r : info) {
            if (r[2].toLong() > 0 && r[0].toString().compare(column, Qt::CaseInsensitive) == 0
                && r[1].toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                alias = true;
        }
    }
    m_rowidAlias.insert(key, alias);
    return alias;
}

// Reads the whole result into memory and gives the statement back on return. Callers can therefore
// run further queries, even with the same text, while looping over the rows.
std::vector<std::vector<Variant>> SqliteConnection::rows(const QString &sql, std::span<const Variant> params)
{
    std::vector<std::vector<Variant>> out;
    StatementLease st = prepare(sql, true);
    bindAll(st.get(), params, true, sql);
    sqlite3_stmt *s = st.get();
    const int n = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<Variant> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i) row.push_back(byStorageClass(s, i));
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail(rc, sql);
    return out;
}

// --------------------------------------------------------------- result set

SqliteResultSet::SqliteResultSet(SqliteConnection &cn, StatementLease stmt, QString sql)
    : m_cn(cn), m_stmt(std::move(stmt)), m_sql(std::move(sql))
{
    // Expressions have no declared type: the first row tells what they hold.
    const int rc = sqlite3_step(m_stmt.get());
    // If the first step fails, fail() throws from the constructor. The lease is already a complete
    // member by then, so it is still destroyed and the statement goes back.
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
    } else if (rc == SQLITE_DONE) {
        m_done = true;
    } else {
        m_cn.fail(rc, m_sql);
    }
    m_prefetched = true;
    // Has to follow the first step, since describe() looks at that row's values to type the
    // expressions.
    describe();
}

// Fills in the column details in two parts: origin and key facts for columns that come straight
// from a table, then the type, from the declaration when there is one and otherwise from the first
// row.
void SqliteResultSet::describe()
{
    sqlite3_stmt *s = m_stmt.get();
    const int n = sqlite3_column_count(s);
    m_columns.resize(size_t(n));
    m_byStorage.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        ColumnInfo &c = m_columns[size_t(i)];
        c.name = QString::fromUtf8(sqlite3_column_name(s, i));
        const char *table = sqlite3_column_table_name(s, i);
        const char *origin = sqlite3_column_origin_name(s, i);
        const char *decl = sqlite3_column_decltype(s, i);
        // Both names are null for an expression, a literal or an aggregate. Such a column has
        // nothing to write back to and is marked as not writable.
        if (table && origin) {
            c.baseTable = QString::fromUtf8(table);
            c.baseColumn = QString::fromUtf8(origin);
            const char *dbName = sqlite3_column_database_name(s, i);
            const char *declType = nullptr;
            const char *collation = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(m_cn.db(), dbName, table, origin, &declType, &collation, &notNull, &pk,
                                              &autoinc)
                == SQLITE_OK) {
                // A primary key column is reported as not nullable even when its declaration lacks
                // NOT NULL.
                c.nullable = !notNull && !pk;
                c.keyColumn = pk != 0;
                // The metadata call reports only the AUTOINCREMENT keyword. A plain INTEGER
                // PRIMARY KEY is numbered by SQLite as well, so the alias test is needed to catch
                // it.
                c.autoIncrement = autoinc != 0 || (pk && m_cn.isRowidAlias(c.baseTable, c.baseColumn));
            }
            // Columns that the database numbers are kept out of updates, and so is their key
            // value.
            c.writable = !c.autoIncrement;
        } else {
            c.writable = false;
        }
        if (decl) {
            const DeclaredType t = mapDeclaredType(QString::fromUtf8(decl));
            c.type = t.adoType;
            c.definedSize = t.definedSize;
            c.precision = t.precision;
            c.numericScale = t.scale;
            // With no usable declared type the column still reports adVariant, while its values
            // are typed one by one.
            if (t.adoType == adVariant) m_byStorage[size_t(i)] = true;
        } else {
            m_byStorage[size_t(i)] = true;
            // Applies when the result is empty or the first value is NULL, as nothing then shows
            // what the expression yields.
            c.type = adVarWChar;
            c.definedSize = 255;
            if (m_hasRow) {
                switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    // Only the reported type comes from the first row. Values are still read by
                    // their own storage, so a later row holding a larger number is not cut down to
                    // 32 bits.
                    c.type = fitsInt32(sqlite3_column_int64(s, i)) ? adInteger : adBigInt;
                    c.definedSize = c.type == adInteger ? 4 : 8;
                    break;
                case SQLITE_FLOAT:
                    c.type = adDouble;
                    c.definedSize = 8;
                    break;
                case SQLITE_BLOB:
                    c.type = adLongVarBinary;
                    c.definedSize = sqlite::kLongBinarySize;
                    break;
                case SQLITE_TEXT:
                    // Dates are stored as ISO text; an expression over a date
                    // column (MAX, MIN, COALESCE) keeps that form.
                    if (looksLikeIsoDate(sqlite3_column_text(s, i), sqlite3_column_bytes(s, i))) {
                        c.type = adDate;
                        c.definedSize = 8;
                        // Sends the values through readDate instead of byStorageClass, which would
                        // return them as text. A later row that is no date still comes back as
                        // text.
                        m_byStorage[size_t(i)] = false;
                    }
                    break;
                default: break;
                }
            }
        }
    }
}

bool SqliteResultSet::next()
{
    // The first row was already stepped in the constructor, so the first call only reports it;
    // stepping here would skip that row.
    if (m_prefetched) {
        m_prefetched = false;
        return m_hasRow;
    }
    if (m_done) return false;
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    // Both flags are set before fail() can throw, so a caller that catches the error and calls
    // next() again gets false instead of a restarted query.
    m_hasRow = false;
    m_done = true;
    if (rc != SQLITE_DONE) m_cn.fail(rc, m_sql);
    return false;
}

// Valid only after next() has returned true. The index counts from 0 and is not checked here.
Variant SqliteResultSet::value(int column) const
{
    sqlite3_stmt *s = m_stmt.get();
    if (m_byStorage[size_t(column)]) return byStorageClass(s, column);
    return readTyped(s, column, m_columns[size_t(column)].type);
}

// --------------------------------------------------------------- schema

std::vector<SqliteConnection::TableInfo> SqliteConnection::tables(const QString &onlyName)
{
    std::vector<TableInfo> out;
    const auto list = rows(QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table','view') "
                                          "ORDER BY name COLLATE NOCASE"));
    for (const auto &r : list) {
        TableInfo t;
        t.name = r[0].toString();
        // The filter runs here and not in the SQL so that names are compared by Qt's case rules.
        // An empty name means no filter.
        if (!onlyName.isEmpty() && t.name.compare(onlyName, Qt::CaseInsensitive) != 0) continue;
        t.type = r[1].toString() == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        // SQLite reserves this prefix for its own tables, sqlite_sequence for example. The test
        // comes after the view/table choice because it overrides it.
        if (t.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) t.type = QStringLiteral("SYSTEM TABLE");
        t.sql = r[2].isNull() ? QString() : r[2].toString();
        out.push_back(std::move(t));
    }
    return out;
}

// Returns an empty text for a restriction that is absent or null, which tables() takes as a
// request for all tables.
QString restrictionText(std::span<const Variant> restrictions, size_t index)
{
    if (index >= restrictions.size() || restrictions[index].isNullish()) return {};
    return restrictions[index].toString();
}

// Cells start as Null, so a column that a rowset has no value for needs no code of its own.
SchemaRow blankRow(SchemaKind kind) { return SchemaRow(schemaColumns(kind).size(), Variant::null()); }

// Finds the cell by column name. A name that the schema kind does not have is ignored without an
// error, so a misspelled name leaves the cell Null.
void setCell(SchemaRow &row, SchemaKind kind, const char *column, Variant v)
{
    const auto &cols = schemaColumns(kind);
    for (size_t i = 0; i < cols.size(); ++i) {
        if (cols[i] == QLatin1String(column)) {
            row[i] = std::move(v);
            return;
        }
    }
}

std::vector<SchemaRow> SqliteConnection::columnsRowset(const std::vector<TableInfo> &tabs)
{
    std::vector<SchemaRow> out;
    for (const TableInfo &t : tabs) {
        const auto info = rows(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                               std::vector<Variant>{t.name});
        const auto def = sqlite::parseCreateTable(t.sql);
        for (const auto &r : info) {
            const DeclaredType dt = mapDeclaredType(r[2].toString());
            const bool pk = r[5].toLong() > 0;
            const bool nullable = r[3].toLong() == 0 && !pk;
            SchemaRow row = blankRow(SchemaKind::Columns);
            setCell(row, SchemaKind::Columns, "TABLE_NAME", t.name);
            setCell(row, SchemaKind::Columns, "COLUMN_NAME", r[1].toString());
            // cid counts from 0 and ordinal positions from 1.
            setCell(row, SchemaKind::Columns, "ORDINAL_POSITION", int32_t(r[0].toLong() + 1));
            setCell(row, SchemaKind::Columns, "COLUMN_HASDEFAULT", !r[4].isNull());
            if (!r[4].isNull()) setCell(row, SchemaKind::Columns, "COLUMN_DEFAULT", r[4].toString());
            // The bits add up: a nullable memo column gives 0x8 | 0x20 | 0x40 | 0x80 = 0xE8, and a
            // fixed-length key column gives 0x8 | 0x10 = 0x18.
            int32_t flags = 0x8;  // DBCOLUMNFLAGS_WRITEUNKNOWN
            if (dt.fixedLength) flags |= 0x10;
            if (nullable) flags |= 0x20 | 0x40;
            if (dt.isLong) flags |= 0x80;
            setCell(row, SchemaKind::Columns, "COLUMN_FLAGS", flags);
            setCell(row, SchemaKind::Columns, "IS_NULLABLE", nullable);
            // A column without a declared type is presented as text, to match the length of 255
            // given to it below.
            setCell(row, SchemaKind::Columns, "DATA_TYPE", int32_t(dt.adoType == adVariant ? adVarWChar : dt.adoType));
            switch (dt.adoType) {
            case adVarWChar:
            case adWChar:
            case adLongVarWChar:
            case adVariant: {
                // Long text reports no maximum, as memo columns did.
                const int64_t len = dt.isLong ? 0 : (dt.adoType == adVariant ? 255 : dt.definedSize);
                setCell(row, SchemaKind::Columns, "CHARACTER_MAXIMUM_LENGTH", int32_t(len));
                // Counts two bytes per character, so VARCHAR(50) reports 50 characters and 100
                // octets. Binary columns below report the same number for both.
                setCell(row, SchemaKind::Columns, "CHARACTER_OCTET_LENGTH", int32_t(len * 2));
                break;
            }
            case adVarBinary:
            case adBinary:
            case adLongVarBinary: {
                const int64_t len = dt.isLong ? 0 : dt.definedSize;
                setCell(row, SchemaKind::Columns, "CHARACTER_MAXIMUM_LENGTH", int32_t(len));
                setCell(row, SchemaKind::Columns, "CHARACTER_OCTET_LENGTH", int32_t(len));
                break;
            }
            case adNumeric:
                setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(dt.precision));
                setCell(row, SchemaKind::Columns, "NUMERIC_SCALE", int16_t(dt.scale));
                break;
            // Precision is the number of decimal digits of the largest value: 2147483647 has 10.
            // The other integer types follow the same rule, 32767 giving 5 and 255 giving 3.
            case adInteger: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(10)); break;
            case adSmallInt: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(5)); break;
            case adTinyInt:
            case adUnsignedTinyInt: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(3)); break;
            case adBigInt: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(19)); break;
            case adSingle: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(7)); break;
            case adDouble: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(15)); break;
            case adCurrency: setCell(row, SchemaKind::Columns, "NUMERIC_PRECISION", int16_t(19)); break;
            case adDate:
            case adDBDate:
            case adDBTime:
            case adDBTimeStamp: setCell(row, SchemaKind::Columns, "DATETIME_PRECISION", int32_t(0)); break;
            default: break;
            }
            if (def) {
                const int ci = def->columnIndex(r[1].toString());
                if (ci >= 0 && !def->columns[size_t(ci)].collation.isEmpty())
                    setCell(row, SchemaKind::Columns, "COLLATION_NAME", def->columns[size_t(ci)].collation.toUpper());
            }
            out.push_back(std::move(row));
        }
    }
    return out;
}

std::vector<SchemaRow> SqliteConnection::indexesRowset(const std::vector<TableInfo> &tabs)
{
    std::vector<SchemaRow> out;
    // Writes one row per index column, numbered from 1, with the facts about the index repeated in
    // each row.
    auto add = [&](const QString &table, const QString &index, bool primary, bool unique, bool nullsAllowed,
                   const QStringList &cols, const std::vector<bool> &desc) {
        for (int i = 0; i < cols.size(); ++i) {
            SchemaRow row = blankRow(SchemaKind::Indexes);
            setCell(row, SchemaKind::Indexes, "TABLE_NAME", table);
            setCell(row, SchemaKind::Indexes, "INDEX_NAME", index);
            setCell(row, SchemaKind::Indexes, "PRIMARY_KEY", primary);
            setCell(row, SchemaKind::Indexes, "UNIQUE", unique);
            setCell(row, SchemaKind::Indexes, "CLUSTERED", false);
            setCell(row, SchemaKind::Indexes, "TYPE", int16_t(1));  // B-tree
            setCell(row, SchemaKind::Indexes, "FILL_FACTOR", int32_t(100));
            setCell(row, SchemaKind::Indexes, "NULLS", int32_t(nullsAllowed ? 0 : 1));
            setCell(row, SchemaKind::Indexes, "SORT_BOOKMARKS", false);
            setCell(row, SchemaKind::Indexes, "AUTO_UPDATE", true);
            setCell(row, SchemaKind::Indexes, "NULL_COLLATION", int32_t(4));
            setCell(row, SchemaKind::Indexes, "ORDINAL_POSITION", int32_t(i + 1));
            setCell(row, SchemaKind::Indexes, "COLUMN_NAME", cols[i]);
            // desc may be shorter than cols, and missing entries count as ascending. The rowid key
            // further down relies on this by passing an empty list.
            setCell(row, SchemaKind::Indexes, "COLLATION", int16_t(i < int(desc.size()) && desc[size_t(i)] ? 2 : 1));
            setCell(row, SchemaKind::Indexes, "INTEGRATED", false);
            out.push_back(std::move(row));
        }
    };
    for (const TableInfo &t : tabs) {
        if (t.type == QLatin1String("VIEW")) continue;
        const auto def = sqlite::parseCreateTable(t.sql);
        const auto list = rows(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name"),
                               std::vector<Variant>{t.name});
        bool pkListed = false;
        for (const auto &il : list) {
            const QString name = il[0].toString();
            const QString origin = il[2].toString();
            // SQLite marks an index's origin as pk for a primary key, u for a UNIQUE constraint
            // and c for CREATE INDEX.
            const bool primary = origin == QLatin1String("pk");
            pkListed |= primary;
            QStringList cols;
            std::vector<bool> desc;
            // The filter on key leaves out the extra columns, such as the rowid, that SQLite
            // appends to an index to reach the table row.
            const auto info = rows(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                                   std::vector<Variant>{name});
            for (const auto &c : info) {
                cols << c[0].toString();
                desc.push_back(c[1].toLong() != 0);
            }
            // The indexes behind constraints carry generated names such as
            // sqlite_autoindex_Orders_1. The constraint's own name is reported when the table text
            // has one; an unnamed primary key is called PrimaryKey, and an unnamed UNIQUE keeps
            // the generated name.
            QString reported = name;
            if (primary) {
                reported = def && !def->primaryKeyName().isEmpty() ? def->primaryKeyName() : QStringLiteral("PrimaryKey");
            } else if (origin == QLatin1String("u") && def) {
                for (const auto &c : def->constraints) {
                    if (c.kind == sqlite::TableConstraint::Unique && !c.name.isEmpty()
                        && QStringList(c.columns).join(QLatin1Char(',')).compare(cols.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0)
                        reported = c.name;
                }
            }
            add(t.name, reported, primary, il[1].toLong() != 0, !primary, cols, desc);
        }
        // An INTEGER PRIMARY KEY is the rowid itself and has no index of its own.
        if (!pkListed && def) {
            const QStringList pk = def->primaryKey();
            if (!pk.isEmpty()) {
                const QString name = def->primaryKeyName().isEmpty() ? QStringLiteral("PrimaryKey") : def->primaryKeyName();
                // Without this row the key would be missing from the rowset, and a caller looking
                // for the table's primary key index would find none.
                add(t.name, name, true, true, false, pk, {});
            }
        }
    }
    return out;
}

// Gives one row per column of each foreign key. Keys are grouped first, because the constraint
// name has to be found from the complete list of columns before the rows can be written.
std::vector<SchemaRow> SqliteConnection::foreignKeysRowset(const std::vector<TableInfo> &tabs)
{
    std::vector<SchemaRow> out;
    for (const TableInfo &t : tabs) {
        if (t.type == QLatin1String("VIEW")) continue;
        const auto def = sqlite::parseCreateTable(t.sql);
        // Descending ids restore the order of declaration, which the numbers in the generated
        // names depend on; seq keeps the columns of a key in order.
        const auto list = rows(QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                              "FROM pragma_foreign_key_list(?) ORDER BY id DESC, seq"),
                               std::vector<Variant>{t.name});
        // Keys come in reverse order of declaration; group them by id first.
        std::vector<std::vector<const std::vector<Variant> *>> keys;
        int64_t lastId = -1;
        for (const auto &r : list) {
            // Ids start at 0, so -1 matches no real key, and the first row opens the first group.
            if (keys.empty() || r[0].toLong() != lastId) keys.emplace_back();
            lastId = r[0].toLong();
            keys.back().push_back(&r);
        }
        int ordinalKey = 0;
        for (const auto &key : keys) {
            ++ordinalKey;
            const QString parent = (*key.front())[2].toString();
            QStringList from;
            for (const auto *r : key) from << (*r)[3].toString();
            QString name;
            QStringList parentKey;
            if (def) {
                for (const auto &c : def->constraints) {
                    if (c.kind == sqlite::TableConstraint::ForeignKey && c.refTable.compare(parent, Qt::CaseInsensitive) == 0
                        && c.columns.join(QLatin1Char(',')).compare(from.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0)
                        name = c.name;
                }
                // A single-column key may be written as a clause of its column instead of a table
                // constraint, so the column's clauses are searched when no table constraint gave a
                // name.
                if (name.isEmpty() && from.size() == 1) {
                    const int ci = def->columnIndex(from.front());
                    if (ci >= 0) {
                        for (const QString &clause : def->columns[size_t(ci)].otherClauses) {
                            if (!clause.startsWith(QLatin1String("CONSTRAINT "), Qt::CaseInsensitive)) continue;
                            // Reuses the parser to read the name, quotes included. From
                            // "CONSTRAINT fk_a REFERENCES A(id)" the first two words are taken,
                            // giving "CREATE TABLE x (c, CONSTRAINT fk_a CHECK (1))", whose one
                            // constraint is named fk_a.
                            const auto inner = sqlite::parseCreateTable(QStringLiteral("CREATE TABLE x (c, ") + clause.section(QLatin1Char(' '), 0, 1)
                                                                        + QStringLiteral(" CHECK (1))"));
                            if (inner && !inner->constraints.empty()) name = inner->constraints.front().name;
                        }
                    }
                }
            }
            // The number counts the named keys too: if the second key of Orders is its only
            // unnamed one, it becomes FK_Orders_2.
            if (name.isEmpty()) name = QStringLiteral("FK_%1_%2").arg(t.name).arg(ordinalKey);
            QString pkName;
            // The loop body does not run when the parent table does not exist, which SQLite
            // permits. PK_NAME then stays Null.
            for (const TableInfo &p : tables(parent)) {
                const auto pdef = sqlite::parseCreateTable(p.sql);
                if (pdef) {
                    parentKey = pdef->primaryKey();
                    pkName = pdef->primaryKeyName().isEmpty() && !parentKey.isEmpty() ? QStringLiteral("PrimaryKey")
                                                                                       : pdef->primaryKeyName();
                }
            }
            int ordinal = 0;
            for (const auto *r : key) {
                SchemaRow row = blankRow(SchemaKind::ForeignKeys);
                QString to = (*r)[4].isNull() ? QString() : (*r)[4].toString();
                if (to.isEmpty() && ordinal < parentKey.size()) to = parentKey[ordinal];
                setCell(row, SchemaKind::ForeignKeys, "PK_TABLE_NAME", parent);
                setCell(row, SchemaKind::ForeignKeys, "PK_COLUMN_NAME", to);
                setCell(row, SchemaKind::ForeignKeys, "FK_TABLE_NAME", t.name);
                setCell(row, SchemaKind::ForeignKeys, "FK_COLUMN_NAME", (*r)[3].toString());
                // ordinal was a 0-based index into parentKey a few lines above and becomes the
                // 1-based position here, so this line has to stay after that lookup.
                setCell(row, SchemaKind::ForeignKeys, "ORDINAL", int32_t(++ordinal));
                setCell(row, SchemaKind::ForeignKeys, "UPDATE_RULE", (*r)[5].toString());
                setCell(row, SchemaKind::ForeignKeys, "DELETE_RULE", (*r)[6].toString());
                if (!pkName.isEmpty()) setCell(row, SchemaKind::ForeignKeys, "PK_NAME", pkName);
                setCell(row, SchemaKind::ForeignKeys, "FK_NAME", name);
                setCell(row, SchemaKind::ForeignKeys, "DEFERRABILITY", int16_t(3));  // not deferrable
                out.push_back(std::move(row));
            }
        }
    }
    return out;
}

// The table name among the restrictions, at a different index for each kind, is used early so that
// only matching tables are examined. applyRestrictions then applies the full set to the finished
// rows.
std::vector<SchemaRow> SqliteConnection::schema(SchemaKind kind, std::span<const Variant> restrictions)
{
    std::vector<SchemaRow> out;
    switch (kind) {
    case SchemaKind::Tables:
        for (const TableInfo &t : tables(restrictionText(restrictions, 2))) {
            SchemaRow row = blankRow(kind);
            setCell(row, kind, "TABLE_NAME", t.name);
            setCell(row, kind, "TABLE_TYPE", t.type);
            out.push_back(std::move(row));
        }
        break;
    case SchemaKind::Columns: out = columnsRowset(tables(restrictionText(restrictions, 2))); break;
    case SchemaKind::Indexes: out = indexesRowset(tables(restrictionText(restrictions, 4))); break;
    // This restriction is matched against the table that holds the key, since the rowset walks the
    // child tables and not their parents.
    case SchemaKind::ForeignKeys: out = foreignKeysRowset(tables(restrictionText(restrictions, 5))); break;
    }
    return applyRestrictions(kind, std::move(out), restrictions);
}

// Sorting by pk gives the order within the key, not within the table: PRIMARY KEY (b, a) returns
// b, then a. The result is empty for a table without a key, and the schema argument is not used.
std::vector<QString> SqliteConnection::primaryKey(const QString &table, const QString &)
{
    std::vector<QString> out;
    const auto info = rows(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"),
                           std::vector<Variant>{table});
    for (const auto &r : info) out.push_back(r[0].toString());
    return out;
}

// --------------------------------------------------------------- functions

// Text compares without regard to case beyond ASCII (accented capitals of
// Italian names), replacing SQLite's ASCII-only NOCASE on this handle.
int compareNoCase(void *, int n1, const void *a, int n2, const void *b)
{
    // SQLite passes lengths in bytes, and the text need not end in a NUL.
    const QString x = QString::fromUtf8(static_cast<const char *>(a), n1);
    const QString y = QString::fromUtf8(static_cast<const char *>(b), n2);
    // Indexes on NOCASE columns are stored in the order this comparison gives. A change to it
    // makes existing indexes disagree with it until they are rebuilt with REINDEX.
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Shared body of upper() and lower(). It reads argv[0] without checking the count, because both
// are registered for exactly one argument. NULL gives NULL, as with the built-in functions, and
// numbers are converted to text first.
void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = fromUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    // The converted bytes are freed when this function returns, so SQLite must take a copy.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, true); }
void lowerFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, false); }

} // namespace

// Opens the handle, sets it up and wraps it in a connection. The collation and functions are
// registered before the first statement runs, so no statement is compiled against the built-in
// versions.
std::unique_ptr<Connection> openSqlite(const OpenParams &params)
{
    const QString path = params.database;
    if (path.isEmpty()) {
        throw ComError(EngineErrors::kGeneric, kSource, QStringLiteral("[SQLite] No database file was named"));
    }
    // NOMUTEX turns off SQLite's own locking of the handle, so a connection must not be used by
    // two threads at the same time. With URI, a path that begins with "file:" is read as a URI and
    // may carry options.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    // readOnly wins over create. Without create, a missing file is an error and is not silently
    // replaced by a new, empty database.
    if (params.readOnly) flags |= SQLITE_OPEN_READONLY;
    else flags |= SQLITE_OPEN_READWRITE | (params.create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        ComError e(EngineErrors::kGeneric, kSource,
                   QStringLiteral("[SQLite] Could not open the database file '%1' (%2)")
                       .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
        e.withNative(rc);
        // SQLite usually returns a handle even when opening fails, and it still has to be closed.
        // This comes after the message has been copied into the exception, because the text
        // belongs to the handle.
        sqlite3_close_v2(db);
        throw e;
    }
    sqlite3_extended_result_codes(db, 1);
    // A locked database is retried for this many milliseconds before SQLITE_BUSY is returned and
    // raiseSqlite reports the lock error.
    sqlite3_busy_timeout(db, params.busyTimeoutMs);
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
    // SQLITE_DETERMINISTIC promises the same result for the same input, which SQLite requires
    // before it lets a function appear in an index expression.
    sqlite3_create_function_v2(db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lowerFunction, nullptr,
                               nullptr, nullptr);
    // From here on the connection owns the handle, so an exception from one of the statements
    // below still closes it.
    auto cn = std::make_unique<SqliteConnection>(db);
    // WAL lets several processes read while one writes; NORMAL sync is safe
    // with WAL against crashes of the program.
    if (!params.readOnly && path != QLatin1String(":memory:")) {
        cn->execute(QStringLiteral("PRAGMA journal_mode=WAL"), {});
        cn->execute(QStringLiteral("PRAGMA synchronous=NORMAL"), {});
    }
    // SQLite leaves foreign keys unenforced by default in its usual builds, and the setting
    // belongs to the connection and not to the file, so it is repeated at every open. It has no
    // effect inside a transaction.
    cn->execute(QStringLiteral("PRAGMA foreign_keys=ON"), {});
    // A file that is no database fails here rather than at the first query.
    cn->query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    return cn;
}

} // namespace ado::engine
