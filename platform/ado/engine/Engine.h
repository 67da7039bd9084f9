#pragma once

// The seam between the data access objects (recordsets, connections,
// commands, catalog) and the database engines beneath them. Each engine
// (SQLite, ODBC) implements these classes once; everything above is written
// against them only, so that a behaviour holds on both engines or on none.
//
// Values cross the seam as com::Variant with the ADO type of their column.
// Failures are thrown as com::ComError with the numbers the data access
// objects report (see EngineErrors below) and the engine's native code and
// failing SQL attached.

#include "com/Variant.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ado::engine {

/// ADO data type numbers the engines report and accept.
enum AdoType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adError = 10,
    adBoolean = 11,
    adVariant = 12,
    adIUnknown = 13,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adFileTime = 64,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adUserDefined = 132,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarNumeric = 139,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

/// Groups of ADO types, as the engines and the objects above them treat them.
bool isTextType(int adoType);     // character types, fixed, variable and long
// adDate, adDBDate, adDBTime, adDBTimeStamp; asked for every value written,
// so inline.
inline bool isDateType(int adoType)
{
    return adoType == adDate || adoType == adDBDate || adoType == adDBTime || adoType == adDBTimeStamp;
}
bool isNumericType(int adoType);  // integers, reals, currency, decimal, Boolean
bool isBinaryType(int adoType);
bool isLongType(int adoType);     // memo and long binary
bool isFixedLengthType(int adoType);

/// Error numbers the engines raise (HRESULTs as signed 32-bit values).
namespace EngineErrors {
constexpr int32_t kGeneric = int32_t(0x80004005);        // duplicates ("duplicat" in the text), integrity
constexpr int32_t kSyntaxOrColumn = int32_t(0x80040E14); // statement error, unknown column
constexpr int32_t kNoTable = int32_t(0x80040E37);
constexpr int32_t kRowGone = int32_t(0x80040E38);        // row changed or deleted by someone else
constexpr int32_t kCanceled = int32_t(0x80040E4E);       // operation canceled or interrupted
constexpr int32_t kIntegrity = int32_t(0x80040E2F);      // constraint violation (text says " integrit")
constexpr int32_t kTimeout = int32_t(0x80040E31);        // command time-out expired
constexpr int32_t kProviderNotFound = int32_t(0x800A0E7A);
constexpr int32_t kLoginFailed = int32_t(0x80040E4D);
} // namespace EngineErrors

/// What a result column is, as far as the engine can tell.
struct ColumnInfo {
    QString name;             // name in the result
    int type = adVarWChar;    // AdoType
    int64_t definedSize = 0;  // characters for text, bytes for binary, else the type's size
    uint8_t precision = 0;
    uint8_t numericScale = 0;
    bool nullable = true;
    bool autoIncrement = false;
    bool keyColumn = false;   // part of the base table's primary key
    bool writable = true;     // false for expressions and read-only columns
    QString baseTable;        // empty for expressions
    QString baseColumn;
    QString baseSchema;
};

} // namespace ado::engine

namespace ado::detail {
class RowBuilder;
}

namespace ado::engine {

/// Takes the values of one row as an engine reads them, column after
/// column: a text as the UTF-8 bytes the engine holds (see
/// ResultSet::utf8Text; valid until the next call on the result set), or
/// the value itself.
class RowWriter {
public:
    virtual void putText(QByteArrayView utf8) = 0;
    virtual void putValue(const com::Variant &value) = 0;
    /// The same as putValue of a Variant of that kind, without making one
    /// (an engine's usual values).
    virtual void putNull() = 0;
    virtual void putInteger(int16_t value) = 0;
    virtual void putLong(int32_t value) = 0;
    virtual void putDouble(double value) = 0;
    virtual void putCurrency(com::Currency value) = 0;
    virtual void putBoolean(bool value) = 0;
    virtual void putDate(com::Date value) = 0;

protected:
    ~RowWriter() = default;
};

/// Rows of one query, read forward once.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual const std::vector<ColumnInfo> &columns() const = 0;
    /// Advances to the next row; false after the last.
    virtual bool next() = 0;
    /// The current row's value of a column, typed as its ColumnInfo says
    /// (Null for NULL; dates as com::Date; currency as com::Currency).
    virtual com::Variant value(int column) const = 0;
    /// The current row's text in a column as the UTF-8 bytes the engine
    /// holds, valid until the next call on the result set; false where the
    /// value is no text, or the engine holds it otherwise (value() gives it
    /// then). Lets a reader copy a text once instead of twice.
    virtual bool utf8Text(int column, QByteArrayView &out) const
    {
        (void)column;
        (void)out;
        return false;
    }
    /// The current row, column after column, given to `out`: each column's
    /// utf8Text where it gives one, else its value(). An engine may take
    /// them all at once.
    virtual void readRow(RowWriter &out) const { readColumns(columns().size(), out); }
    /// The same into the client cursor's row builder, for an engine that
    /// writes it straight, without a call per value; false, having read
    /// nothing, for one that has no such road (readRow then).
    virtual bool readRowInto(detail::RowBuilder &out) const
    {
        (void)out;
        return false;
    }
    /// The first `n` columns of the current row (the result holds at least
    /// as many), one by one, as readRow takes them.
    void readColumns(size_t n, RowWriter &out) const
    {
        QByteArrayView text;
        for (size_t i = 0; i < n; ++i) {
            if (utf8Text(int(i), text)) out.putText(text);
            else out.putValue(value(int(i)));
        }
    }
    /// A place that lasts as long as results of the statement have these
    /// columns, where a reader keeps what it made of them (read and written
    /// with the connection held); null when the engine keeps nothing of the
    /// kind.
    virtual std::shared_ptr<const void> *columnsMemo() const { return nullptr; }
    /// A number shared by the results of one statement while their columns
    /// keep their names and order (whatever types a first row gives them),
    /// taken from layoutSerial(); 0 when the engine tells none.
    virtual uint64_t columnNamesSerial() const { return 0; }
};

/// Numbers for layouts of columns, never given twice in a process.
uint64_t layoutSerial();

/// Every row left in a result, each with its values in column order.
std::vector<std::vector<com::Variant>> readRows(ResultSet &rs);

/// A row of a schema rowset, in the column order the rowset declares.
using SchemaRow = std::vector<com::Variant>;

/// The four schema rowsets the library reads, with ADO's column names.
enum class SchemaKind { Tables = 20, Columns = 4, Indexes = 12, ForeignKeys = 27 };

/// Column names of a schema rowset, in order (TABLE_CATALOG, TABLE_SCHEMA,
/// TABLE_NAME, ... as ADO gives them).
const std::vector<QString> &schemaColumns(SchemaKind kind);
/// The place of the column named `column` in a schema rowset's rows; the
/// number of its columns when it has none of that name.
size_t schemaColumn(SchemaKind kind, const char *column);
/// The cell of `row` in the column named `column`; Null where the rowset
/// has none of that name.
const com::Variant &schemaCell(SchemaKind kind, const SchemaRow &row, const char *column);
/// The columns that restrictions apply to, in the order ADO takes them
/// (INDEXES: TABLE_CATALOG, TABLE_SCHEMA, INDEX_NAME, TYPE, TABLE_NAME).
const std::vector<QString> &schemaRestrictionColumns(SchemaKind kind);
/// Keeps the rows whose restricted columns equal the given values (empty or
/// Null restrictions match everything; names compare without regard to case).
std::vector<SchemaRow> applyRestrictions(SchemaKind kind, std::vector<SchemaRow> rows,
                                         std::span<const com::Variant> restrictions);

/// One open connection of an engine. Not thread-safe: one thread at a time,
/// except interrupt(), which may be called from any thread.
class Connection {
public:
    virtual ~Connection() = default;

    /// Which engine: "SQLite" or "ODBC".
    virtual QString engineName() const = 0;
    /// The DBMS product behind it ("SQLite", "MariaDB", "MySQL", ...).
    virtual QString dbmsName() const = 0;
    virtual QString userName() const = 0;
    /// Whether DDL may run inside a transaction.
    virtual bool transactionDdl() const = 0;

    /// Runs a statement without rows; `params` bind to its "?" markers in order.
    /// Returns the rows it affected (matched, for UPDATE), or -1 when unknown.
    virtual int64_t execute(const QString &sql, std::span<const com::Variant> params = {}) = 0;
    /// Runs a query and returns its rows.
    virtual std::unique_ptr<ResultSet> query(const QString &sql, std::span<const com::Variant> params = {}) = 0;
    /// The identity value the last INSERT on this connection generated.
    virtual com::Variant lastInsertId() = 0;
    /// The tables whose rows the last execute() changed, each named once in
    /// lower case, when the engine heard of every row that call changed,
    /// those changed by triggers and key actions too; null when it cannot
    /// tell (a text of several statements, a failure, rows it is not told of).
    virtual const std::vector<QString> *tablesChangedByLastExecute() const { return nullptr; }
    /// A mark that moves whenever another connection commits a change to
    /// the database; none where the engine is not told of them (a server's
    /// other sessions).
    virtual std::optional<uint64_t> othersCommitMark() { return std::nullopt; }

    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    /// The caller heard from inTransaction() that the transaction it began
    /// is over (its server went away and rolled it back): the engine may
    /// work outside one again.
    virtual void forgetEndedTransaction() {}
    /// Makes the open transaction hold the database's write lock from now
    /// to its end, so that what it reads next cannot be changed by another
    /// connection before it ends. Engines that lock row by row (the server
    /// locks what a locking read reads) take nothing here.
    virtual void takeWriteLock() {}

    /// Stops the statement running on this connection from another thread;
    /// the running call then throws kCanceled.
    virtual void interrupt() = 0;
    /// Seconds a statement may run before it fails (0 = no limit).
    virtual void setCommandTimeout(int seconds) = 0;

    /// A schema rowset; `restrictions` in schemaRestrictionColumns order, an
    /// empty Variant matching everything.
    virtual std::vector<SchemaRow> schema(SchemaKind kind, std::span<const com::Variant> restrictions = {}) = 0;
    /// The base table's primary-key columns, in key order.
    virtual std::vector<QString> primaryKey(const QString &table, const QString &schema = {}) = 0;
    /// The table's unique indexes whose columns are all NOT NULL, each as
    /// its columns, where this engine orders those columns as the index
    /// compares them: an order by all the columns of one leaves no two rows
    /// tied. Empty where the engine cannot tell.
    virtual std::vector<std::vector<QString>> uniqueColumnSets(const QString &table, const QString &schema = {}) = 0;

    /// The identifier quoted for this engine's SQL.
    virtual QString quoteIdentifier(const QString &name) const = 0;
};

/// Opening parameters common to the engines.
struct OpenParams {
    QString database;          // SQLite: file path; ODBC: unused (in `odbcConnectionString`)
    QString odbcConnectionString;
    QString user;
    QString password;
    bool readOnly = false;
    bool create = false;       // SQLite: create the file when missing
    int connectTimeout = 15;   // seconds
    int commandTimeout = 0;    // seconds a statement may run (0 = no limit)
    int busyTimeoutMs = 5000;  // SQLite: wait for other processes' locks
};

std::unique_ptr<Connection> openSqlite(const OpenParams &params);
/// Copies the SQLite database `source` page by page into `target` (which
/// must not exist) as one consistent snapshot: the other programs that
/// write meanwhile wait for the copy's read, as they wait for any reader.
/// Raises the engine's error (and removes what was written) on failure.
void copySqliteDatabase(const QString &source, const QString &target, int busyTimeoutMs = 5000);
/// Writes the SQLite database `source` compacted (its pages rebuilt, free
/// space dropped) into the new file `target`; `source` is only read.
/// Raises the engine's error on failure (a file that is no database).
void compactSqliteDatabase(const QString &source, const QString &target, int busyTimeoutMs = 5000);
/// The application id in the SQLite file's header (what the program that
/// wrote the file marked it with; 0 when none), read without changing the file.
int32_t sqliteApplicationId(const QString &file);
/// Marks the SQLite file with `id`, durably: once it returns, the file and
/// everything written into it before are on the disk.
void setSqliteApplicationId(const QString &file, int32_t id);
std::unique_ptr<Connection> openOdbc(const OpenParams &params);

} // namespace ado::engine
