#pragma once

// Private to the SQLite engine: one sqlite3 handle per engine connection.
// The handles are only forward-declared here, so that sqlite3.h stays inside
// the engine's .cpp files.

#include "SqliteDdl.h"
#include "ado/engine/Engine.h"
#include "com/ComError.h"

#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace ado::engine::sqlite {

/// Names the engine in the errors it raises.
extern const QString kSource;

// --- errors (SqliteErrors.cpp) --------------------------------------------------

/// Throws the ComError for a failed call: SQLite's result codes turned into
/// the numbers and texts the library tests for, with the native code and
/// the SQL attached.
[[noreturn]] void raiseSqlite(sqlite3 *db, int rc, const QString &sql, bool timedOut = false);

// --- values (SqliteValues.cpp) ----------------------------------------------------

QString fromUtf8(const unsigned char *text, int bytes);
bool fitsInt32(int64_t v);
/// Long when the value fits, else Double: a Variant has no 64-bit integer.
com::Variant integerVariant(int64_t v);
/// A column's value typed by what SQLite holds (expressions, no declared type).
com::Variant byStorageClass(sqlite3_stmt *s, int i);
com::Variant byStorageClass(sqlite3_value *v);
/// A column's value typed as its declared ADO type says.
com::Variant readTyped(sqlite3_stmt *s, int i, int adoType);
com::Variant readTyped(sqlite3_value *v, int adoType);
/// Whether a text is an ISO date as the engine stores dates.
bool looksLikeIsoDate(const unsigned char *t, int n);

// --- functions (SqliteFunctions.cpp) ---------------------------------------------

/// The collation and the functions every handle of the engine needs.
void registerFunctions(sqlite3 *db);

// --- statements (SqliteStatement.cpp) ----------------------------------------------

/// What the columns of a prepared statement are, as far as their
/// declarations tell: read once and kept with the statement until it is
/// prepared again or the schema changes.
struct Description {
    std::vector<ColumnInfo> columns;
    // Flags a column, a byte each: every value read asks them, and a byte
    // is read without the bit arithmetic of a std::vector<bool>.
    std::vector<uint8_t> byStorage;  // typed per value: no declared type
    std::vector<uint8_t> textual;    // read with QString::fromUtf8 when the value is text
    std::vector<int> typedByFirstRow; // expressions: the first row tells their type
    int reprepares = -1;             // SQLite's count when it was read
    uint64_t schemaGeneration = 0;   // the connection's, when it was read
    /// The columns' names and order (ResultSet::columnNamesSerial).
    const uint64_t namesSerial = engine::layoutSerial();
    /// What the reader above made of these columns (ResultSet::columnsMemo).
    mutable std::shared_ptr<const void> readerMemo;
};

struct StatementHolder {
    sqlite3_stmt *stmt = nullptr;
    bool inUse = false;
    std::shared_ptr<const Description> description;
    /// The UTF-8 texts bound to the statement's markers, kept until it is
    /// bound again (finalized before they go).
    std::string boundText;
    /// What running the text does to the schema (a SchemaChange): -1 until
    /// first asked.
    int8_t schemaChange = -1;
    /// The number of its markers: -1 until first asked.
    int parameters = -1;
    ~StatementHolder();
};
using StatementPtr = std::shared_ptr<StatementHolder>;

/// Statements bound to a recordset's rows are reset and put back when the
/// rows have been read; the same text may run again meanwhile on a fresh one.
class StatementLease {
public:
    StatementLease() = default;
    explicit StatementLease(StatementPtr p) : m_p(std::move(p)) { m_p->inUse = true; }
    StatementLease(StatementLease &&o) noexcept : m_p(std::move(o.m_p)) {}
    StatementLease &operator=(StatementLease &&o) noexcept
    {
        release();
        m_p = std::move(o.m_p);
        return *this;
    }
    ~StatementLease() { release(); }
    sqlite3_stmt *get() const { return m_p ? m_p->stmt : nullptr; }
    StatementHolder &holder() const { return *m_p; }

private:
    void release() noexcept;
    StatementPtr m_p;
};

/// Whether a statement changes the schema (CREATE, ALTER, DROP).
bool isSchemaChange(const QString &sql);

/// What a statement's text does to the schema, as far as the schema's kept
/// readings care: a table or an index made leaves what was read of the
/// others as it was; a rollback may take back changes of this connection.
enum SchemaChange : int8_t { NoSchemaChange = 0, OtherSchemaChange = 1, TableCreation = 2, IndexCreation = 3 };
SchemaChange schemaChangeOf(const QString &sql);

/// Where the taking apart of a text stood at the bracket of its first key:
/// any text that begins alike up to there stands the same.
struct KeyScanStart {
    qsizetype at = -1;
    int depth = 0;
    bool inCondition = false;
};

/// A SELECT whose condition compares bracketed columns with whole numbers
/// ("WHERE (T.[OID]=12)", "T.[OID] IN (3,5,8)"), as the same text with a
/// marker for each of those numbers and their values, so that one prepared
/// statement serves every key (a list takes markers up to the next power of
/// two, its last key repeated). False, and nothing written, for a text that is no SELECT, has
/// markers of its own, or has no such number. `from` takes up a text that
/// begins as the one it was found in; `first` receives where this one's
/// first key stands.
bool keysAsMarkers(const QString &sql, QString &text, std::vector<com::Variant> &values,
                   const KeyScanStart *from = nullptr, KeyScanStart *first = nullptr);

// --- connection (SqliteConnection.cpp) ---------------------------------------------

class SqliteConnection final : public Connection {
public:
    SqliteConnection(sqlite3 *db, QString path);
    ~SqliteConnection() override;

    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString dbmsName() const override { return QStringLiteral("SQLite"); }
    QString userName() const override { return QString(); }
    bool transactionDdl() const override { return true; }

    int64_t execute(const QString &sql, std::span<const com::Variant> params) override;
    std::unique_ptr<ResultSet> query(const QString &sql, std::span<const com::Variant> params) override;
    com::Variant lastInsertId() override;
    const std::vector<QString> *tablesChangedByLastExecute() const override
    {
        return m_changesNamed ? &m_changedTables : nullptr;
    }

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void takeWriteLock() override;
    std::optional<uint64_t> othersCommitMark() override;

    void interrupt() override;
    void setCommandTimeout(int seconds) override;

    std::vector<SchemaRow> schema(SchemaKind kind, std::span<const com::Variant> restrictions) override;
    std::vector<QString> primaryKey(const QString &table, const QString &schema) override;
    /// None: every index of a table with a rowid ends in it, so an order
    /// by an index's columns and the rowid already reads in the index's
    /// order; and an index may compare by another collation than its column.
    std::vector<std::vector<QString>> uniqueColumnSets(const QString &, const QString &) override { return {}; }
    QString quoteIdentifier(const QString &name) const override;

    /// Switches the file to WAL while it is open (several processes read
    /// while one writes); closing switches it back when no other connection
    /// has it open, so that the file stays readable where it cannot be
    /// written (a read-only folder or medium). Waits up to `waitMs` for
    /// other connections switching or reading the file at once.
    void useWal(int waitMs);
    /// Notes which file the path names now; writes are refused once it
    /// names another one or none.
    void rememberFile();

    // For the result sets.
    sqlite3 *db() const { return m_db; }
    /// The description of a leased statement's columns, read again when the
    /// statement was prepared again (a schema change, here or by another
    /// connection) or this connection changed the schema.
    std::shared_ptr<const Description> describe(StatementHolder &holder);
    void startStatement();
    /// A statement steps on the handle (each one does before it runs, and
    /// each row a result set reads): a version of the schema read before is
    /// read again.
    void statementSteps() { ++m_statementsStepped; }
    [[noreturn]] void fail(int rc, const QString &sql);
    bool isRowidAlias(const QString &table, const QString &column);

private:
    StatementLease prepare(const QString &sql, bool cacheable);
    void bindAll(StatementHolder &holder, std::span<const com::Variant> params, bool transient, const QString &sql);
    void runSimple(const QString &sql);
    void forgetSchema()
    {
        m_rowidAlias.clear();
        m_reportScan = {};
        m_namedTables = {};
        ++m_schemaGeneration;
    }
    /// Readings followed to this connection's own changes hold while its
    /// transaction does: once it has ended, however it ended (a commit, a
    /// rollback, one the engine made itself after a failing statement), they
    /// are read again.
    void forgetFollowedOnceEnded();
    /// A change of the schema this connection made: what it had read is
    /// forgotten, and what it reads till its transaction ends is too then.
    void ownSchemaChange();
    /// The schema is read at `version`, other than the one kept: while the
    /// transaction writes, what is read at a version not seen committed is
    /// read again once it has ended.
    void readingAnew(int64_t version);
    /// The schema's version as this connection sees it.
    int64_t schemaVersion();
    /// Whether the schema's kept readings may follow a change this
    /// connection is about to make instead of being read again.
    bool mayFollow(int8_t change) const;
    /// The schema's kept readings, read under version `before`, made to hold
    /// the table or index this connection has just made inside a transaction.
    void followOwnCreation(SchemaChange change, int64_t before, const QString &sql);
    /// The rows of sqlite_master the statement `sql` just added, worked out
    /// from its text and kept as if read; false, and nothing kept, where
    /// only a reading can tell them.
    bool keepOwnCreation(SchemaChange change, const QString &sql);
    bool fileReplaced() const;

    static int progress(void *self);
    static int beforeCommit(void *self);
    static void rowChanged(void *self, int operation, const char *database, const char *table, long long rowid);
    /// Starts hearing what the next statement changes.
    void startNamingChanges();

    struct TableInfo {
        QString name;
        QString type;  // "TABLE", "VIEW", "SYSTEM TABLE"
        QString sql;
    };
    std::vector<TableInfo> tables(const QString &onlyName = {});
    /// The tables whose index rowset may report an index named `index`.
    std::vector<TableInfo> tablesReporting(const QString &index);
    static TableInfo tableInfo(QString name, const QString &type, QString sql);
    /// tables(name) as the tables' texts tablesReporting keeps give it;
    /// nothing when only SQLite can tell.
    std::optional<std::vector<TableInfo>> scannedTable(const QString &name) const;
    /// The table `sql` describes, parsed (null when it does not parse).
    std::shared_ptr<const ado::sqlite::TableDef> parsedTable(const QString &sql);
    std::vector<SchemaRow> columnsRowset(const std::vector<TableInfo> &tabs);
    std::vector<SchemaRow> indexesRowset(const std::vector<TableInfo> &tabs);
    std::vector<SchemaRow> foreignKeysRowset(const std::vector<TableInfo> &tabs);
    std::vector<std::vector<com::Variant>> rows(const QString &sql, std::span<const com::Variant> params = {});

    sqlite3 *m_db;
    QString m_path;
    /// othersCommitMark's statement, prepared at its first use.
    sqlite3_stmt *m_dataVersion = nullptr;
    QHash<QString, StatementPtr> m_cache;
    /// What tables() gave for names asked, under the schema's version they
    /// were read at (or followed to, see followOwnCreation).
    struct NamedTables {
        int64_t version = -1;
        QHash<QString, std::vector<TableInfo>> byName;
    } m_namedTables;
    /// parsedTable's texts and what they gave.
    QHash<QString, std::shared_ptr<const ado::sqlite::TableDef>> m_parsedTables;
    /// tablesReporting's table texts with ASCII letters in lower case, by
    /// table name: a text changes only with its table, and each new index
    /// searches them all.
    struct FoldedText {
        std::string text;
        std::string folded;
        bool foldsIntoAscii = false; // holds U+017F or U+212A (see holdsAsciiNoCase)
        /// The words of `folded` (runs of letters, digits, "_" and bytes
        /// beyond ASCII), each once.
        std::unordered_set<std::string> words;
        static FoldedText of(std::string_view text);
    };
    /// Found by the bytes SQLite hands over, without a copy of them.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, FoldedText, TextHash, std::equal_to<>> m_foldedTexts;
    /// The tables and views tablesReporting last read, in the order read
    /// (then those this connection made), and the indexes, under the
    /// schema's version read before them or followed to (-1: none).
    struct ReportScan {
        struct Row {
            const std::pair<const std::string, FoldedText> *kept; // its name and text in m_foldedTexts
            bool view = false;
            bool hasText = false;
        };
        int64_t version = -1;
        std::vector<Row> rows;
        /// Every index's table by the index's name: ASCII names with their
        /// letters in lower case, the others as they are.
        std::unordered_multimap<std::string, std::string> asciiIndexes;
        std::vector<std::pair<std::string, std::string>> otherIndexes;
        int64_t lastRow = 0; // the greatest row number in sqlite_master of those read
        /// This connection has made tables or indexes under this version
        /// that are not read yet (see catchUpOwnCreations).
        bool behind = false;
        /// Rows are kept that were worked out from the texts that made
        /// them, not read: lastRow does not count them.
        bool workedOut = false;
    } m_reportScan;
    /// Reads what this connection made since the rows kept were read, and
    /// puts the tables made among those asked by name.
    void catchUpOwnCreations();
    /// Puts the tables of the rows kept from `known` on among those asked by name.
    void nameNewTables(size_t known);
    /// Keeps the row of sqlite_master a statement stands on (its name, type,
    /// sql, tbl_name and rowid), and those a statement gives.
    void keepSchemaRow(sqlite3_stmt *s);
    /// The same from its cells; a table's text folded already is taken from `made`.
    void keepSchemaRow(std::string_view name, std::string_view type, bool hasText, std::string_view sql,
                       std::string_view table, FoldedText *made = nullptr);
    void keepSchemaRows(const QString &sql, std::span<const com::Variant> params = {});
    /// What keysAsMarkers made of the texts queried lately: the same text
    /// comes again and again (a row read by its key), and taking it apart
    /// walks every character of it.
    struct MarkedText {
        bool marked = false;
        QString text;
        std::vector<com::Variant> keys;
    };
    QHash<QString, MarkedText> m_marked;
    /// Texts that were marked, by their first characters, with where their
    /// first key stood: a text of the same shape with other keys begins
    /// alike up to there, and only its condition needs looking at.
    struct KeyedText {
        QString text;
        KeyScanStart start;
        /// A text of one key written as a whole number: its marked form, and
        /// where the key's digits stand in `text` (keyAt is -1 for any other
        /// shape). A text alike but for those digits marks the same.
        QString marked;
        qsizetype keyAt = -1;
        qsizetype keyEnd = 0;
    };
    QHash<size_t, std::vector<KeyedText>> m_keyedTexts;
    size_t m_keyedCount = 0;
    bool markKeys(const QString &sql, MarkedText &made);
    /// The marked form of a text that is a kept one of a single key with
    /// other digits in its place, into m_keyedRead; false for any other.
    /// A row read by its key, row after row, takes this road: its text is
    /// neither hashed whole, nor taken apart, nor kept.
    bool markLikeKept(const QString &sql);
    MarkedText m_keyedRead;
    /// The kept statements run last, the latest first, with the texts they
    /// were asked by. A program adding rows switches among a few (an insert
    /// that leaves out a column whose value is nothing, row after row): each
    /// is found again by where its text lies, without hashing the text.
    struct RecentStatement {
        QString sql;
        StatementPtr statement;
    };
    std::array<RecentStatement, 4> m_recent;
    /// `statement`, asked by `sql`, first among the recent ones.
    void noteRecent(const QString &sql, const StatementPtr &statement);
    int m_timeoutSeconds = 0;
    int64_t m_startedMs = -1;  // the statement's start on the coarse clock, -1 before any
    bool m_timedOut = false;
    QHash<QString, bool> m_rowidAlias;
    int64_t m_rowidAliasVersion = -1;   // the schema's version m_rowidAlias was read at
    /// What the declared type texts of the columns described stand for: a
    /// few texts serve every column.
    QHash<QByteArray, ado::sqlite::DeclaredType> m_declaredTypes;
    uint64_t m_schemaGeneration = 0;
    // What this connection read of the schema after its own change inside
    // the open transaction, or at a new version while it wrote: a rollback
    // puts the schema's version back, which another connection's changes
    // can then reach again over another schema.
    bool m_followedOwnChanges = false;
    // The schema's version last read outside a writing transaction.
    int64_t m_versionCommitted = -1;
    // The statements stepped on the handle (statementSteps), and the schema's
    // version last read inside a writing transaction with the count it was
    // read at (-1: none). A plain count: the worker thread steps only while
    // it holds the handle, which the other thread waits for.
    uint64_t m_statementsStepped = 0;
    int64_t m_versionWriting = -1;
    uint64_t m_versionWritingAt = 0;
    bool m_walWhileOpen = false;
    // The file the path named when it was opened.
    bool m_fileKnown = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_fileGone = false;  // the last commit was refused for it
    bool m_unreachable = false;  // the last failure found the file out of reach
    bool m_nameGone = false;     // ... because no file had its name
    /// The tables whose rows the update hook named since the last execute()
    /// began, and how many rows it named: when the engine's count of the
    /// statement's changes is the same, the hook heard of every one.
    std::vector<QString> m_changedTables;
    std::vector<QByteArray> m_changedNames;  // the same, as the hook gives them
    struct KnownName {
        QByteArray raw;
        QString lowered;
    };
    std::vector<KnownName> m_knownNames;  // every table name written, with its lowered form
    int64_t m_rowsNamed = 0;
    bool m_changesNamed = false;
};

class SqliteResultSet final : public ResultSet {
public:
    SqliteResultSet(SqliteConnection &cn, StatementLease stmt, QString sql);

    const std::vector<ColumnInfo> &columns() const override { return *m_columns; }
    bool next() override;
    com::Variant value(int column) const override;
    bool utf8Text(int column, QByteArrayView &out) const override;
    void readRow(RowWriter &out) const override;
    bool readRowInto(detail::RowBuilder &out) const override;
    /// Kept with the statement's description, unless expressions took their
    /// types from this result's first row.
    std::shared_ptr<const void> *columnsMemo() const override
    {
        return m_columns == &m_description->columns ? &m_description->readerMemo : nullptr;
    }
    uint64_t columnNamesSerial() const override { return m_description->namesSerial; }

private:
    void typeByFirstRow();
    /// readRow into any writer (SqliteValues.cpp).
    template <class Writer>
    void readRowOf(Writer &out) const;

    SqliteConnection &m_cn;
    StatementLease m_stmt;
    QString m_sql;
    std::shared_ptr<const Description> m_description;
    // The columns and their reading: the description's, or a copy of it
    // where expressions took their types from the first row.
    const std::vector<ColumnInfo> *m_columns = nullptr;
    const std::vector<uint8_t> *m_byStorage = nullptr;
    const std::vector<uint8_t> *m_textual = nullptr;
    std::vector<ColumnInfo> m_ownColumns;
    std::vector<uint8_t> m_ownByStorage;
    std::vector<uint8_t> m_ownTextual;
    bool m_prefetched = false;       // the first row was stepped to type expressions
    bool m_hasRow = false;
    bool m_done = false;
};

} // namespace ado::engine::sqlite
