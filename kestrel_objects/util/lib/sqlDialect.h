#pragma once

// What differs between the DBMS kinds, one record per kind: every dialect
// routine reads its engine's values here instead of comparing kinds.

#include "util/KestrelTypes.h"

#include <QString>

#include <span>

namespace kestrel {

struct TextEscape {
    const char *from;
    const char *to;
};

/// How the DBMS writes one of the neutral function tokens of a query.
struct FunctionForm {
    enum class Kind {
        Keep,            ///< the token stands as it is
        Replace,         ///< `text` in place of the token
        LeftAsSubstr,    ///< LEFT(a,n) written SUBSTR(a,1,n)
        DatePartToChar,  ///< YEAR(d) written TO_CHAR(d,'text')
        DatePartStrftime ///< YEAR(d) written CAST(strftime('text',d) AS INTEGER)
    };
    Kind kind = Kind::Keep;
    const char *text = nullptr;
};

/// The neutral functions and operators a query may hold, as the DBMS writes
/// them. The tokens are tried in the order of these fields at each position
/// (MID( before SUBSTR(, LENGTH( before LEN(, & before ||). FIRST( and
/// LAST( are the first and last value of a group, Jet's own aggregates.
/// `now` is Jet's NOW, the local date and time, matched as a whole word with
/// or without its empty parentheses.
struct FunctionForms {
    FunctionForm mid, left, substr, substring, length, len, format, toChar, toDate, upper, ucase, year, month, day,
        ampersand, doublePipe, first, last, now;
};

struct SqlDialect {
    Kestrel_DatabaseType kind;

    // --- data access types ---------------------------------------------------
    /// Largest LargeText size reported as a variable text rather than a long
    /// one; -1 when LargeText is always long.
    int largeTextVarLimit;
    /// The engine has no 64-bit integer: BigInt is reported as Integer.
    bool bigIntAsInteger;
    /// How the engine reports a created text column (types 0 to 9 but LargeText).
    enum class CreatedText { General, AsUnicodeText, AlwaysVariable } createdText;
    /// The type a created Date, Time or DateTime column reports; 0: the general mapping.
    int createdDateType;
    /// The type a created Boolean column reports.
    int createdBooleanType;
    /// The type a created SmallInt column reports.
    int createdSmallIntType;
    /// The type a created LargeText column reports; 0: the general mapping.
    int createdLargeTextType;

    // --- column DDL ----------------------------------------------------------
    /// False for kinds without SQL DDL.
    bool hasDdl;
    /// Column type texts by Kestrel_DataType; "%n" stands for the size, 255 when 0.
    const char *typeTexts[kKestrelDataTypeCount];
    /// Largest LargeText size written with typeTexts' sized form below, or 0.
    int largeTextSizedLimit;
    const char *largeTextSized;
    /// DEFAULT clauses that fill the rows of a table when a NOT NULL column is
    /// added to it; nullptr where the type gets none.
    const char *defaultText;
    const char *defaultNumber;
    const char *defaultDate;
    const char *defaultBlob;
    const char *defaultGuid;
    const char *defaultUserDefined;
    /// Oracle: no NULL and no DEFAULT clause, NOT NULL only on new non-text columns.
    bool notNullOnNewNonTextOnly;
    /// How ALTER TABLE adds a column; {table} stands for the table's name,
    /// {column} for the column's name and type.
    const char *addColumn;
    /// The column text of an auto-increment integer key.
    const char *autoincKey;
    /// A table keeps one long column: the other long texts and Blobs get the
    /// largest sized text (largeTextSizedLimit).
    bool oneLongColumnPerTable;
    /// A Boolean column cannot hold Null: one declared optional is made
    /// required before the table is created or the column added.
    bool booleansRequired;
    /// An auto-increment key may keep a seed below its highest value; a
    /// complete check through the catalog moves the seed past it.
    bool repairsAutoincSeeds;

    // --- foreign keys ----------------------------------------------------------
    /// The engine takes a foreign key only when a table is created: the
    /// catalog layer adds one by rebuilding the table.
    bool foreignKeysByRebuild;
    /// REFERENCES needs the related columns even for the related table's key.
    bool foreignKeyNamesRelatedColumns;
    /// How ALTER TABLE drops a foreign key by name.
    const char *dropForeignKey;
    /// A DELETE cannot read its own table in a subquery unless the subquery is
    /// wrapped in a derived table.
    bool deleteSubqueryNeedsDerivedTable;

    // --- literals and tokens -------------------------------------------------
    /// Replacements made in every text literal, in order.
    std::span<const TextEscape> textEscapes;
    /// Replacements made in a text literal that carries a wildcard, in order.
    std::span<const TextEscape> wildcardEscapes;
    /// What a LIKE needs after its pattern for the escapes above to hold.
    const char *likeEscapeClause;
    /// The empty text is NULL.
    bool emptyTextIsNull;
    /// Date literals for a date, a time of day and both, with the fields
    /// {Y} {M} {D} {h} {n} {s} (four-digit year, two digits for the others).
    const char *dateLiteral;
    const char *timeLiteral;
    const char *dateTimeLiteral;
    const char *trueLiteral;
    const char *falseLiteral;
    /// A Time column's expression {expr} made comparable with the time literal.
    const char *timeFieldForQuery;
    /// A Boolean column's expression {expr} made comparable with the literals
    /// above; null where the column compares as it is.
    const char *booleanFieldForQuery;
    const char *aliasKeyword;
    const char *concatOperator;
    /// Name delimiters; empty when the dialect has none.
    const char *nameOpen;
    const char *nameClose;
    /// The function that takes a piece of a text: {name}(text,start,length).
    const char *substringFunction;
    /// An integer expression {expr} written as text of {n} digits, zeros in
    /// front; {zeros} stands for the {n} zeros.
    const char *zeroPadded;
    /// The functions of a query written the way of another DBMS, as this one
    /// writes them (TranslateSQLFunctions).
    FunctionForms functions;

    // --- connections, writes and creation ------------------------------------
    /// What goes before a connection string that names no source, file or DSN.
    const char *sourcePrefix;
    /// The provider runs transactions at all.
    bool transactions;
    /// A new archive's tables are made in one transaction where creating a
    /// table commits nothing by itself: `schemaBatchBefore` runs before it
    /// begins and `schemaBatchAfter` once it ended (the keys between tables
    /// off meanwhile, as tables come before the tables they refer to), and
    /// `schemaBatchKeyCheck` counts, before the commit, the rows left without
    /// the row they refer to. Null where each table commits by itself.
    const char *schemaBatchBefore;
    const char *schemaBatchAfter;
    const char *schemaBatchKeyCheck;
    /// Every read inside one transaction sees the database as it stood at
    /// the first of them, plus the transaction's own writes: another
    /// connection's commit meanwhile is not seen. False where the isolation
    /// the library runs at reads each statement afresh (READ COMMITTED).
    bool snapshotTransactions;
    /// The row locks a transaction took are released inside it, just
    /// before its commit, rather than once it has ended.
    bool locksReleasedInCommit;
    /// The key of a new row is known once it is inserted: rows need no
    /// resynchronising to learn it.
    bool identityKnownAfterInsert;
    /// The query that reads back the key the DBMS gave the row this
    /// connection inserted last; null where keys come from a sequence first.
    const char *identityQuery;
    /// "DELETE * FROM" is read as it stands; other kinds get "DELETE FROM".
    bool deleteStar;
    /// The engine keeps read locks until it is told it is idle.
    bool idleReleasesReadLocks;
    /// Makes the session's reads see rows other sessions wrote but have not
    /// committed, and the statement that takes it back to the reads it runs
    /// at; null where the kind has no such reads (one writer to a file, or
    /// no server here to try them on).
    const char *uncommittedReads;
    const char *committedReads;
    /// The schema rowset of indexes can be restricted to one index name.
    bool indexSchemaByName;
    /// The schema rowset of tables restricted to one name finds the table
    /// whatever the case of its name, as a walk through the catalogue does.
    bool tableSchemaByName;
    /// The provider writes rows through SQL statements: data sources update
    /// with statements of their own rather than through the recordset they read.
    bool writesRowsBySql;
    /// A recordset that carries a filter cannot delete its current row
    /// itself: the row is deleted by statement.
    bool filteredRecordDeletesBySql;
    /// Appended to a second refusal of an update of an existing row; null: nothing.
    const char *rowUpdateRetryHint;
    /// How CreateDatabase makes an empty database from a creation string.
    enum class Creation { Catalog, SqlServerDatabase, ServerDatabase } creation;
    /// The server has logins that receive rights and change passwords through SQL.
    bool sqlLogins;
    /// The server's own code for a connection to a database it does not
    /// hold, which CreateDatabase would make; 0 where none is known.
    int missingDatabaseError;
    /// A key column added to a table with rows is built by the catalog,
    /// which rebuilds the table numbering its rows.
    bool autoincKeyByCatalog;
    /// A key column is numbered by a sequence that must start after the rows
    /// already there.
    bool autoincKeyBySequence;
    /// The longest value a plain text column takes as a literal; a longer
    /// declared size, a large text or a Blob is written as a command
    /// parameter. 0: every value is written as a literal.
    int plainTextLimit;

    // --- schemas -------------------------------------------------------------
    /// A table may live in a schema of its own, named before its name.
    bool tableSchemas;
    /// Index names are shared by every table of the schema, not kept per table.
    bool indexNamesPerSchema;
    /// The library's text columns take two texts for one only when they are
    /// equal without regard to case (QString's comparison), as SQLite's
    /// NOCASE on the library's handle does; elsewhere a collation may also
    /// take an accent, a width or a blank for another text.
    bool textsEqualWithoutCaseAlone;

    // --- query composition ---------------------------------------------------
    /// How a row limit is written: "TOP n" or "FIRST n" after SELECT, a
    /// "ROWNUM <= n" condition, or "LIMIT n" at the end of the statement.
    enum class RowLimit { Top, First, Rownum, Limit } rowLimit;
    /// IIF(c,a,b) is written CASE WHEN c THEN a ELSE b END.
    bool iifAsCase;
    /// How DECODE(x,a,p,...,d) is written.
    enum class Decode { AsWritten, NestedIif, Case } decode;
    /// A Boolean column alone is no condition: it is compared with 0, and so
    /// are comparisons with TRUE and FALSE.
    bool booleanNeedsCompare;
    /// Joins nest the Jet way: each joined table in front of the FROM text.
    bool nestedJoins;
    /// Written after every table of a FROM clause.
    const char *tableHint;
    /// A query of the plain columns of one table may read alias.* instead.
    bool selectAllShortcut;
    /// A criterion without table names is meant for the client cursor's
    /// filter and takes the literal forms of that filter.
    bool bareCriteriaForLocalFilter;
    /// A copy may write over an auto-increment key through the key's own
    /// unique index.
    bool autoincKeyWritableByCopy;
    /// A row count is written COUNT(*) even where the table has a key column
    /// to count: the provider counts a query's rows faster than a column's values.
    bool rowCountByStar;
    /// The length of a text expression put in place of {0}, and the test
    /// that such a text reads as a number (the progressive numbers' filter).
    const char *textLength;
    const char *numericTextTest;
    /// An amount {0} rounded half away from zero to {1} decimals, as a
    /// figure showing that many reads it (totals of the amounts shown), the
    /// amount exact to some decimals (four for one held to ten-thousandths):
    /// {4} stands for 10 to the power of those, {2} for 10 to the power of
    /// them less {1} (the units of the last exact decimal in one of the last
    /// decimal kept), {3} for 10 to the power of {1}. Filled in by
    /// modGlobal::GetRoundedForQuery.
    const char *amountRounded;
    /// Where the engine has no XOR of its own, a chain of XORs is written as
    /// each operand's truth, `xorOperand` with the operand in place of {0},
    /// joined by `xorOperator`. Null where XOR is written as it stands.
    const char *xorOperand;
    const char *xorOperator;

    // --- row locks -------------------------------------------------------------
    /// The DBMS locks a row itself: a data source that locks the row reads it
    /// again inside a transaction with this text after its SELECT. Null where
    /// only the library's locked-rows table locks.
    const char *rowLockSuffix;
    /// A row is read again by a query of the library's own whose values are
    /// copied into the record, never through the cursor's own re-read.
    bool resyncByQuery;
    // --- progressive numbers -------------------------------------------------
    /// A lock that the workstations taking numbers of one column take in
    /// turn before reading the highest, held until the transaction ends:
    /// {key} the lock's key (namedLockKey's expression), {seconds} the wait;
    /// it answers 1 when taken.
    /// Null where the database's write lock suffices. Released by
    /// namedUnlock. The next taker sees the number written only if its
    /// session reads committed rows (the connection sets it on the engines
    /// with a named lock): a snapshot taken before the lock would not.
    const char *namedLock;
    const char *namedUnlock;
    /// The lock's key in namedLock and namedUnlock ({key}) for the column
    /// {name} (table.column) of the schema {schema}, both text literals; an
    /// empty schema is the connection's own.
    const char *namedLockKey;
};

/// The record of a kind; kinds without a dialect of their own share one.
const SqlDialect &sqlDialect(Kestrel_DatabaseType kind);

/// The text with each of the replacements made, in order.
QString applyEscapes(QString text, std::span<const TextEscape> escapes);

} // namespace kestrel
