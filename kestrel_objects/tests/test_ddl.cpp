/*
 * Pins down how the modGlobal functions translate between the library's column types, the SQL text
 * that declares them, ADO type codes and database kinds. Apart from the error test, each test runs
 * a constant table through one or more of these functions, with one row per input and the expected
 * answers beside it. The tests share no state, open no connection and need no order among
 * themselves. The checks are EXPECT ones, so a wrong row is reported with its type and the
 * remaining rows still run. A deliberate change to a mapping therefore has to be made in the
 * matching rows here too.
 */
#include "util/modGlobal_types.h"

#include "com/ComError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace adodb;

namespace {

constexpr Kestrel_DatabaseType kSqlKinds[] = {krxtMSSQL, krxtODBC, krxtMSJet351, krxtMSJet, krxtOracle, krxtSQLite};

} // namespace

// The second argument of the text and numeric tests narrows the answer. For text it drops the file
// path, embedded file, URL and large text types, but keeps password and upper-case text. For
// numbers it keeps just the four integer types. Without it, booleans, dates and times count as
// numeric as well, and those are exactly the numeric types that are not aligned right.
TEST(DataTypes, TypeTestsCoverEveryType)
{
    // Rows are filled by position, so the order of these flags is part of the table: swapping two
    // of them changes the meaning of each row without a compile error.
    struct Case { Kestrel_DataType type; bool text, textSimple, filePath, numeric, numericSimple, alignRight; };
    constexpr Case cases[] = {
        {krxdText, true, true, false, false, false, false},
        {krxdUnicodeText, true, true, false, false, false, false},
        {krxdTextFilePath, true, false, true, false, false, false},
        {krxdImageFilePath, true, false, true, false, false, false},
        {krxdTextFileEmbedded, true, false, true, false, false, false},
        {krxdImageFileEmbedded, true, false, true, false, false, false},
        {krxdTextURL, true, false, true, false, false, false},
        {krxdUCaseText, true, true, false, false, false, false},
        {krxdLargeText, true, false, false, false, false, false},
        {krxdPassword, true, true, false, false, false, false},
        {krxdBigInt, false, false, false, true, true, true},
        {krxdInteger, false, false, false, true, true, true},
        {krxdSmallInt, false, false, false, true, true, true},
        {krxdTinyInt, false, false, false, true, true, true},
        {krxdBoolean, false, false, false, true, false, false},
        {krxdSingle, false, false, false, true, false, true},
        {krxdDouble, false, false, false, true, false, true},
        {krxdDate, false, false, false, true, false, false},
        {krxdTime, false, false, false, true, false, false},
        {krxdDateTime, false, false, false, true, false, false},
        {krxdCurrency, false, false, false, true, false, true},
        {krxdBlob, false, false, false, false, false, false},
        {krxdGUID, false, false, false, false, false, false},
        {krxdUserDefined, false, false, false, false, false, false},
    };
    // A type added to the library without a row here stops the build. The check counts rows, 24 of
    // them, and not distinct types, so each type must have exactly one row.
    static_assert(std::size(cases) == kKestrelDataTypeCount);
    // Each row is put to all the type tests at once, so the answers for one type can be compared
    // with each other. krxdCurrency, for example, is numeric, not simple numeric, and still
    // aligned right.
    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::IsTextFieldType(c.type, false), c.text) << c.type;
        EXPECT_EQ(modGlobal::IsTextFieldType(c.type, true), c.textSimple) << c.type;
        EXPECT_EQ(modGlobal::IsFilePathFieldType(c.type), c.filePath) << c.type;
        EXPECT_EQ(modGlobal::IsNumericFieldType(c.type, false), c.numeric) << c.type;
        EXPECT_EQ(modGlobal::IsNumericFieldType(c.type, true), c.numericSimple) << c.type;
        EXPECT_EQ(modGlobal::IsAlignRightType(c.type), c.alignRight) << c.type;
    }
    // 24 is not a defined type. The type test just answers false for it, while
    // GetADODataTypeNameForSQL raises an error for the same value, as
    // UndefinedTypeAndKindWithoutDdlRaise checks.
    EXPECT_FALSE(modGlobal::IsTextFieldType(Kestrel_DataType(24), false));
    EXPECT_TRUE(modGlobal::IsJet4Database(krxtMSJet));
    // The older Jet kind must not pass as Jet 4, although both get the same column texts below:
    // their ADO types differ for some columns, as TypesOfCreatedColumnsPerKind shows.
    EXPECT_FALSE(modGlobal::IsJet4Database(krxtMSJet351));
    EXPECT_FALSE(modGlobal::IsJet4Database(krxtSQLite));
    // These two types are fixed for every database kind, as neither call takes one. Through the
    // column texts below, krxdInteger becomes INT on SQL Server and NUMBER(10) on Oracle.
    EXPECT_EQ(modGlobal::GetOIDDataType(), krxdInteger);
    EXPECT_EQ(modGlobal::GetSignatureDataType(), krxdDouble);
}

// Shows the bare column type, without any NULL or DEFAULT clause. Size 0 stands for 255 in the
// sized text types, and the path, embedded file and URL types are declared with 255. SQLite adds
// COLLATE NOCASE to the text types so that comparisons ignore ASCII case, but not to blobs or
// GUIDs.
TEST(DataTypes, ColumnTypeTextsOfEveryKind)
{
    // One jet text serves both Jet kinds, so a text that has to differ between them needs a column
    // of its own here.
    struct Case {
        Kestrel_DataType type;
        int16_t size;
        const char *mssql, *odbc, *jet, *oracle, *sqlite;
    };
    // Two rules show only through sizes. A krxdTextFilePath of size 40 still gives VARCHAR(255),
    // because its size is ignored. On Oracle krxdLargeText of size 4000 gives VARCHAR2(4000),
    // while 4001 and 0, meaning no stated size, give LONG.
    const Case cases[] = {
        {krxdText, 0, "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255) COLLATE NOCASE"},
        {krxdText, 40, "VARCHAR(40)", "VARCHAR(40)", "VARCHAR(40)", "VARCHAR(40)", "VARCHAR(40) COLLATE NOCASE"},
        {krxdUnicodeText, 0, "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR2(255)", "VARCHAR(255) COLLATE NOCASE"},
        {krxdUnicodeText, 300, "VARCHAR(300)", "VARCHAR(300)", "VARCHAR(300)", "VARCHAR2(300)", "VARCHAR(300) COLLATE NOCASE"},
        {krxdTextFilePath, 40, "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255) COLLATE NOCASE"},
        {krxdImageFilePath, 0, "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255) COLLATE NOCASE"},
        {krxdTextFileEmbedded, 0, "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255) COLLATE NOCASE"},
        {krxdImageFileEmbedded, 0, "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255) COLLATE NOCASE"},
        {krxdTextURL, 0, "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255) COLLATE NOCASE"},
        {krxdUCaseText, 8, "VARCHAR(8)", "VARCHAR(8)", "VARCHAR(8)", "VARCHAR(8)", "VARCHAR(8) COLLATE NOCASE"},
        {krxdLargeText, 0, "NTEXT", "TEXT", "TEXT", "LONG", "TEXT COLLATE NOCASE"},
        {krxdLargeText, 4000, "NTEXT", "TEXT", "TEXT", "VARCHAR2(4000)", "TEXT COLLATE NOCASE"},
        {krxdLargeText, 4001, "NTEXT", "TEXT", "TEXT", "LONG", "TEXT COLLATE NOCASE"},
        {krxdPassword, 20, "VARCHAR(20)", "VARCHAR(20)", "VARCHAR(20)", "VARCHAR(20)", "VARCHAR(20) COLLATE NOCASE"},
        {krxdBigInt, 0, "BIGINT", "BIGINT", "LONG", "NUMBER(12)", "BIGINT"},
        {krxdInteger, 0, "INT", "INT", "INTEGER", "NUMBER(10)", "INTEGER"},
        {krxdSmallInt, 0, "SMALLINT", "SMALLINT", "SMALLINT", "NUMBER(5)", "SMALLINT"},
        {krxdTinyInt, 0, "TINYINT", "TINYINT", "TINYINT", "NUMBER(3)", "TINYINT"},
        {krxdBoolean, 0, "BIT", "BIT", "BIT", "NUMBER(1)", "BIT"},
        {krxdSingle, 0, "REAL", "REAL", "REAL", "FLOAT", "REAL"},
        {krxdDouble, 0, "FLOAT", "DOUBLE", "FLOAT", "FLOAT", "DOUBLE"},
        {krxdDate, 0, "DATETIME", "DATETIME", "DATETIME", "DATE", "DATETIME"},
        {krxdTime, 0, "DATETIME", "DATETIME", "DATETIME", "DATE", "DATETIME"},
        {krxdDateTime, 0, "DATETIME", "DATETIME", "DATETIME", "DATE", "DATETIME"},
        {krxdCurrency, 0, "MONEY", "DECIMAL(16,5)", "MONEY", "FLOAT", "CURRENCY"},
        {krxdBlob, 0, "TEXT", "TEXT", "TEXT", "LONG", "TEXT"},
        {krxdGUID, 0, "CHAR(35)", "CHAR(35)", "CHAR(35)", "CHAR(35)", "CHAR(35)"},
        {krxdUserDefined, 0, "IMAGE", "LONGBLOB", "IMAGE", "LONG", "BLOB"},
    };
    // Some types appear with several sizes, so the number of rows proves nothing about coverage:
    // 28 rows hold 24 types. Collecting the distinct types lets the last check notice one that has
    // no row.
    std::set<int> covered;
    for (const Case &c : cases) {
        covered.insert(c.type);
        // Only the database kind varies within a row. Asking for no nullability and for a column
        // not added to an existing table keeps both clauses out of the text.
        auto text = [&](Kestrel_DatabaseType kind) {
            return modGlobal::GetADODataTypeNameForSQL(c.type, c.size, kind, modGlobal::kNullabilityNone, false);
        };
        EXPECT_EQ(text(krxtMSSQL), QLatin1String(c.mssql)) << c.type << "/" << c.size;
        EXPECT_EQ(text(krxtODBC), QLatin1String(c.odbc)) << c.type << "/" << c.size;
        EXPECT_EQ(text(krxtMSJet351), QLatin1String(c.jet)) << c.type << "/" << c.size;
        EXPECT_EQ(text(krxtMSJet), QLatin1String(c.jet)) << c.type << "/" << c.size;
        EXPECT_EQ(text(krxtOracle), QLatin1String(c.oracle)) << c.type << "/" << c.size;
        EXPECT_EQ(text(krxtSQLite), QLatin1String(c.sqlite)) << c.type << "/" << c.size;
    }
    EXPECT_EQ(covered.size(), size_t(kKestrelDataTypeCount));
}

// A default is written only for a NOT NULL column added to an existing table, whose present rows
// need a value. Jet puts the default in parentheses. Oracle gets neither NOT NULL nor a default in
// that case, and for a new column it gets NOT NULL except on the text, large text and blob types.
TEST(DataTypes, NullAndDefaultClauses)
{
    constexpr int32_t kNone = modGlobal::kNullabilityNone;
    constexpr int32_t kNotNull = modGlobal::kNotNull;
    constexpr int32_t kNull = modGlobal::kNullable;
    struct Case {
        // Nullability is a plain number here, not an enum, because the table also tries the bare
        // value 1, which has to give the same NULL clause as kNullable.
        Kestrel_DataType type;
        int32_t nullability;
        bool addToExisting;
        const char *mssql, *odbc, *jet, *oracle, *sqlite;
    };
    // krxdInteger with kNotNull shows the flag at work on SQL Server: added to an existing table
    // it gives INT NOT NULL DEFAULT 0, in a new one INT NOT NULL. Blob, GUID and user-defined
    // columns get a default on SQLite alone, which refuses to add a NOT NULL column without a
    // non-null default. SQLite also takes the date default as text, 1899-12-30, the day that an
    // OLE date of 0 stands for.
    const Case cases[] = {
        {krxdInteger, kNotNull, true, "INT NOT NULL DEFAULT 0", "INT NOT NULL DEFAULT 0", "INTEGER NOT NULL DEFAULT (0)",
         "NUMBER(10)", "INTEGER NOT NULL DEFAULT 0"},
        {krxdInteger, kNotNull, false, "INT NOT NULL", "INT NOT NULL", "INTEGER NOT NULL", "NUMBER(10) NOT NULL",
         "INTEGER NOT NULL"},
        {krxdInteger, kNull, true, "INT NULL", "INT NULL", "INTEGER NULL", "NUMBER(10)", "INTEGER NULL"},
        {krxdInteger, 1, false, "INT NULL", "INT NULL", "INTEGER NULL", "NUMBER(10)", "INTEGER NULL"},
        {krxdInteger, kNone, true, "INT", "INT", "INTEGER", "NUMBER(10)", "INTEGER"},
        {krxdUnicodeText, kNotNull, false, "VARCHAR(255) NOT NULL", "VARCHAR(255) NOT NULL", "VARCHAR(255) NOT NULL",
         "VARCHAR2(255)", "VARCHAR(255) COLLATE NOCASE NOT NULL"},
        {krxdText, kNotNull, true, "VARCHAR(255) NOT NULL DEFAULT ''", "VARCHAR(255) NOT NULL DEFAULT ''",
         "VARCHAR(255) NOT NULL DEFAULT ('')", "VARCHAR(255)", "VARCHAR(255) COLLATE NOCASE NOT NULL DEFAULT ''"},
        {krxdLargeText, kNotNull, true, "NTEXT NOT NULL DEFAULT ''", "TEXT NOT NULL DEFAULT ''",
         "TEXT NOT NULL DEFAULT ('')", "LONG", "TEXT COLLATE NOCASE NOT NULL DEFAULT ''"},
        {krxdLargeText, kNotNull, false, "NTEXT NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "LONG",
         "TEXT COLLATE NOCASE NOT NULL"},
        {krxdBoolean, kNotNull, true, "BIT NOT NULL DEFAULT 0", "BIT NOT NULL DEFAULT 0", "BIT NOT NULL DEFAULT (0)",
         "NUMBER(1)", "BIT NOT NULL DEFAULT 0"},
        {krxdDateTime, kNotNull, true, "DATETIME NOT NULL DEFAULT 0", "DATETIME NOT NULL DEFAULT 0",
         "DATETIME NOT NULL DEFAULT (0)", "DATE", "DATETIME NOT NULL DEFAULT '1899-12-30 00:00:00'"},
        {krxdDate, kNotNull, false, "DATETIME NOT NULL", "DATETIME NOT NULL", "DATETIME NOT NULL", "DATE NOT NULL",
         "DATETIME NOT NULL"},
        {krxdCurrency, kNotNull, true, "MONEY NOT NULL DEFAULT 0", "DECIMAL(16,5) NOT NULL DEFAULT 0",
         "MONEY NOT NULL DEFAULT (0)", "FLOAT", "CURRENCY NOT NULL DEFAULT 0"},
        {krxdCurrency, kNull, false, "MONEY NULL", "DECIMAL(16,5) NULL", "MONEY NULL", "FLOAT", "CURRENCY NULL"},
        {krxdBlob, kNotNull, true, "TEXT NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "LONG", "TEXT NOT NULL DEFAULT ''"},
        {krxdBlob, kNotNull, false, "TEXT NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "LONG", "TEXT NOT NULL"},
        {krxdGUID, kNotNull, true, "CHAR(35) NOT NULL", "CHAR(35) NOT NULL", "CHAR(35) NOT NULL", "CHAR(35)",
         "CHAR(35) NOT NULL DEFAULT ''"},
        {krxdGUID, kNotNull, false, "CHAR(35) NOT NULL", "CHAR(35) NOT NULL", "CHAR(35) NOT NULL",
         "CHAR(35) NOT NULL", "CHAR(35) NOT NULL"},
        {krxdUserDefined, kNotNull, true, "IMAGE NOT NULL", "LONGBLOB NOT NULL", "IMAGE NOT NULL", "LONG",
         "BLOB NOT NULL DEFAULT X''"},
    };
    for (const Case &c : cases) {
        // The size stays 0 for the whole table, so sized texts come out 255 wide and krxdLargeText
        // on Oracle comes out as LONG.
        auto text = [&](Kestrel_DatabaseType kind) {
            return modGlobal::GetADODataTypeNameForSQL(c.type, 0, kind, c.nullability, c.addToExisting);
        };
        // The type alone does not identify a row, since krxdInteger has five of them. The message
        // therefore adds the nullability and the flag.
        const auto where = ::testing::Message() << c.type << " nullability " << c.nullability << " existing " << c.addToExisting;
        EXPECT_EQ(text(krxtMSSQL), QLatin1String(c.mssql)) << where;
        EXPECT_EQ(text(krxtODBC), QLatin1String(c.odbc)) << where;
        EXPECT_EQ(text(krxtMSJet), QLatin1String(c.jet)) << where;
        EXPECT_EQ(text(krxtMSJet351), QLatin1String(c.jet)) << where;
        EXPECT_EQ(text(krxtOracle), QLatin1String(c.oracle)) << where;
        EXPECT_EQ(text(krxtSQLite), QLatin1String(c.sqlite)) << where;
    }
    // The table above reaches only the LONG form of large text on Oracle. This call takes the
    // sized form and checks that it loses NOT NULL as well, even for a new column.
    EXPECT_EQ(modGlobal::GetADODataTypeNameForSQL(krxdLargeText, 4000, krxtOracle, modGlobal::kNotNull, false),
              QStringLiteral("VARCHAR2(4000)")) << "Oracle stores an empty text as NULL";
}

// Bad input has to raise a ComError rather than yield some default text. An undefined type and a
// database kind without DDL carry different codes, so a caller can tell them apart.
TEST(DataTypes, UndefinedTypeAndKindWithoutDdlRaise)
{
    // The kind is a valid one, SQLite, so the type is the only possible cause of the error. The
    // message must repeat the number it was given, here [24].
    const com::ComError badType = raisedError([] {
        modGlobal::GetADODataTypeNameForSQL(Kestrel_DataType(24), 0, krxtSQLite, modGlobal::kNotNull, false);
    });
    EXPECT_EQ(badType.hresult(), 0x8004006Bu);
    EXPECT_EQ(badType.source(), QStringLiteral("KestrelObjects"));
    EXPECT_EQ(badType.description(), QStringLiteral(
        "[Nothing] - Proprieta' non valida\r\rTipo di dato [24] non definito in GetADODataTypeNameForSQL()"));

    // A negative type is refused like one past the end. Only the tail of the message is compared,
    // which holds the number and the name of the function that raised it.
    const com::ComError adoType = raisedError([] { modGlobal::GetADODataType(Kestrel_DataType(-1), 0, krxtMSJet); });
    EXPECT_EQ(adoType.hresult(), 0x8004006Bu);
    EXPECT_TRUE(adoType.description().endsWith(QStringLiteral("Tipo di dato [-1] non definito in GetADODataType()")));

    // Here the type is valid and the kind is at fault. The message names no kind, so it is the
    // same for all four, and the kind is streamed into the first check to show which one failed.
    for (Kestrel_DatabaseType kind : {krxtUnknown, krxtMSADS_LDAP, krxtMSIndex, krxtCustom}) {
        const com::ComError noDdl = raisedError([&] {
            modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, kind, modGlobal::kNotNull, false);
        });
        EXPECT_EQ(noDdl.hresult(), 0x80047FF3u) << kind;
        EXPECT_EQ(noDdl.description(), QStringLiteral(
            "[GetADODataTypeNameForSQL()] \rTipo di database da implementare per la modalità DDL mediante SQL"));
    }
    // The kind is checked before the type.
    EXPECT_EQ(raisedError([] { modGlobal::GetADODataTypeNameForSQL(Kestrel_DataType(99), 0, krxtCustom, -1, false); })
                  .hresult(), 0x80047FF3u);
}

// The text is a whole column definition, and its parts differ by kind. For ODBC and SQLite it
// already contains PRIMARY KEY, for the others it does not, so the statement around it must take
// the kind into account when it declares the key. SQLite accepts AUTOINCREMENT only on an INTEGER
// PRIMARY KEY column.
TEST(DataTypes, AutoIncrementKeyColumns)
{
    struct Case { Kestrel_DatabaseType kind; const char *text; };
    const Case cases[] = {
        {krxtMSSQL, "INT IDENTITY(1,1) NOT NULL"}, {krxtODBC, "INT AUTO_INCREMENT PRIMARY KEY"},
        {krxtMSJet351, "AUTOINCREMENT"}, {krxtMSJet, "AUTOINCREMENT"}, {krxtOracle, "NUMBER(10) DEFAULT (0)"},
        {krxtSQLite, "INTEGER PRIMARY KEY AUTOINCREMENT"},
    };
    for (const Case &c : cases) EXPECT_EQ(modGlobal::GetAutoincFieldTypeForSQL(c.kind), QLatin1String(c.text)) << c.kind;
    // A kind without DDL raises the same code here as in GetADODataTypeNameForSQL.
    EXPECT_EQ(raisedError([] { modGlobal::GetAutoincFieldTypeForSQL(krxtCustom); }).hresult(), 0x80047FF3u);
}

// Sizes choose between the short and the long ADO text type. Plain text and passwords turn long
// above 255, and a zero or negative size stays short. A URL stays short even at 900, because its
// size is not looked at.
TEST(DataTypes, GeneralDataLayerTypes)
{
    struct Case { Kestrel_DataType type; int16_t size; Kestrel_DatabaseType kind; int32_t ado; };
    // The limit for krxdLargeText depends on the kind: on SQL Server 4000 is still adVarWChar and
    // 4001 is adLongVarWChar, on Jet 200 is short and 4000 long, and on Oracle even 200 is long.
    // krxdBigInt narrows to adInteger on both Jet kinds, which have no 64-bit column in this
    // mapping.
    const Case cases[] = {
        {krxdText, 0, krxtMSSQL, adVarWChar}, {krxdText, -3, krxtMSSQL, adVarWChar},
        {krxdText, 255, krxtSQLite, adVarWChar}, {krxdText, 300, krxtMSSQL, adLongVarWChar},
        {krxdPassword, 256, krxtODBC, adLongVarWChar}, {krxdTextURL, 900, krxtMSSQL, adVarWChar},
        {krxdLargeText, 4000, krxtMSSQL, adVarWChar}, {krxdLargeText, 4001, krxtMSSQL, adLongVarWChar},
        {krxdLargeText, 4000, krxtMSJet, adLongVarWChar}, {krxdLargeText, 200, krxtMSJet, adVarWChar},
        {krxdLargeText, 200, krxtOracle, adLongVarWChar}, {krxdLargeText, 0, krxtODBC, adLongVarWChar},
        {krxdBigInt, 0, krxtMSJet351, adInteger}, {krxdBigInt, 0, krxtMSJet, adInteger},
        {krxdBigInt, 0, krxtMSSQL, adBigInt}, {krxdBigInt, 0, krxtSQLite, adBigInt},
        {krxdInteger, 0, krxtOracle, adInteger}, {krxdSmallInt, 0, krxtMSSQL, adSmallInt},
        {krxdTinyInt, 0, krxtMSSQL, adTinyInt}, {krxdBoolean, 0, krxtMSJet351, adBoolean},
        {krxdSingle, 0, krxtMSSQL, adSingle}, {krxdDouble, 0, krxtMSSQL, adDouble},
        {krxdDate, 0, krxtMSSQL, adDBDate}, {krxdTime, 0, krxtMSSQL, adDBTime}, {krxdDateTime, 0, krxtMSSQL, adDate},
        {krxdCurrency, 0, krxtMSSQL, adCurrency}, {krxdBlob, 0, krxtMSSQL, adLongVarWChar},
        {krxdGUID, 0, krxtMSSQL, adGUID}, {krxdUserDefined, 0, krxtMSSQL, adUserDefined},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modGlobal::GetADODataType(c.type, c.size, c.kind), c.ado) << c.type << "/" << c.size << " on " << c.kind;
}

// These codes differ from those of GetADODataType, so the two functions are not interchangeable.
// On SQL Server krxdSmallInt is expected as adInteger here but as adSmallInt there, and krxdDate
// as adDBTimeStamp instead of adDBDate.
TEST(DataTypes, TypesOfCreatedColumnsPerKind)
{
    // What each engine reports for a column of the library type once created
    // with the DDL above: the structure check compares against these.
    struct Case { Kestrel_DataType type; int16_t size; int32_t mssql, odbc, jet351, jet, oracle, sqlite; };
    // The two Jet kinds have separate columns because they part ways in two rows: krxdTextFilePath
    // of size 300 is long on krxtMSJet alone, and krxdBoolean is adSmallInt on krxtMSJet351 but
    // adBoolean on krxtMSJet. Plain text of size 300 is long everywhere except SQLite.
    const Case cases[] = {
        {krxdText, 40, adVarWChar, adVarWChar, adVarWChar, adVarWChar, adVarWChar, adVarWChar},
        {krxdText, 300, adLongVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar, adVarWChar},
        {krxdTextFilePath, 300, adVarWChar, adVarWChar, adVarWChar, adLongVarWChar, adVarWChar, adVarWChar},
        {krxdLargeText, 200, adVarWChar, adVarWChar, adVarWChar, adVarWChar, adLongVarWChar, adLongVarWChar},
        {krxdLargeText, 4000, adVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar},
        {krxdBigInt, 0, adBigInt, adBigInt, adInteger, adInteger, adBigInt, adBigInt},
        {krxdInteger, 0, adInteger, adInteger, adInteger, adInteger, adInteger, adInteger},
        {krxdSmallInt, 0, adInteger, adSmallInt, adSmallInt, adSmallInt, adSmallInt, adSmallInt},
        {krxdTinyInt, 0, adTinyInt, adTinyInt, adTinyInt, adTinyInt, adTinyInt, adTinyInt},
        {krxdBoolean, 0, adBoolean, adSmallInt, adSmallInt, adBoolean, adSmallInt, adBoolean},
        {krxdSingle, 0, adSingle, adSingle, adSingle, adSingle, adSingle, adSingle},
        {krxdDouble, 0, adDouble, adDouble, adDouble, adDouble, adDouble, adDouble},
        {krxdDate, 0, adDBTimeStamp, adDBDate, adDate, adDate, adDBDate, adDate},
        {krxdTime, 0, adDBTimeStamp, adDBTime, adDate, adDate, adDBTime, adDate},
        {krxdDateTime, 0, adDBTimeStamp, adDate, adDate, adDate, adDate, adDate},
        {krxdCurrency, 0, adCurrency, adCurrency, adCurrency, adCurrency, adCurrency, adCurrency},
        {krxdBlob, 0, adLongVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar, adLongVarWChar},
        {krxdGUID, 0, adGUID, adGUID, adGUID, adGUID, adGUID, adGUID},
        {krxdUserDefined, 0, adUserDefined, adUserDefined, adUserDefined, adUserDefined, adUserDefined, adUserDefined},
    };
    for (const Case &c : cases) {
        // GetADODataTypeForDB takes the kind first, whereas GetADODataType takes it last.
        auto ado = [&](Kestrel_DatabaseType kind) { return modGlobal::GetADODataTypeForDB(kind, c.type, c.size); };
        EXPECT_EQ(ado(krxtMSSQL), c.mssql) << c.type << "/" << c.size;
        EXPECT_EQ(ado(krxtODBC), c.odbc) << c.type << "/" << c.size;
        EXPECT_EQ(ado(krxtMSJet351), c.jet351) << c.type << "/" << c.size;
        EXPECT_EQ(ado(krxtMSJet), c.jet) << c.type << "/" << c.size;
        EXPECT_EQ(ado(krxtOracle), c.oracle) << c.type << "/" << c.size;
        EXPECT_EQ(ado(krxtSQLite), c.sqlite) << c.type << "/" << c.size;
    }
}

// This is the way back from ADO codes, and it loses detail because several codes share one library
// type. krxdText of size 40 becomes adVarWChar, which comes back as krxdUnicodeText, and krxdBlob
// becomes adLongVarWChar, which comes back as krxdLargeText. Code that compares a column with its
// declaration cannot rely on a round trip.
TEST(DataTypes, LibraryTypeOfDataLayerTypes)
{
    struct Case { int32_t ado; Kestrel_DataType type; };
    // Unsigned integers join the signed type of the same width. adDecimal maps to krxdSingle while
    // adNumeric maps to krxdDouble, so the two are not treated as synonyms. Code 0 gives krxdBlob
    // and raises nothing.
    const Case cases[] = {
        {adSmallInt, krxdSmallInt}, {adUnsignedSmallInt, krxdSmallInt}, {adInteger, krxdInteger},
        {adError, krxdInteger}, {adUnsignedInt, krxdInteger}, {adSingle, krxdSingle}, {adDecimal, krxdSingle},
        {adDouble, krxdDouble}, {adNumeric, krxdDouble}, {adVarNumeric, krxdDouble}, {adCurrency, krxdCurrency},
        {adDate, krxdDateTime}, {adDBTimeStamp, krxdDateTime}, {adBSTR, krxdText}, {adChar, krxdText},
        {adVarChar, krxdText}, {adBoolean, krxdBoolean}, {adTinyInt, krxdTinyInt}, {adUnsignedTinyInt, krxdTinyInt},
        {adBigInt, krxdBigInt}, {adUnsignedBigInt, krxdBigInt}, {adGUID, krxdGUID}, {adWChar, krxdUnicodeText},
        {adVarWChar, krxdUnicodeText}, {adUserDefined, krxdUserDefined}, {adDBDate, krxdDate}, {adDBTime, krxdTime},
        {adLongVarWChar, krxdLargeText}, {adLongVarChar, krxdBlob}, {adLongVarBinary, krxdBlob},
        {adBinary, krxdBlob}, {0, krxdBlob},
    };
    for (const Case &c : cases) EXPECT_EQ(modGlobal::GetDataTypeFromADOType(c.ado), c.type) << c.ado;
}

// The provider outweighs what the rest of the connection string suggests: a string that names the
// SQL Server driver still counts as krxtODBC when the provider is MSDASQL. The two Jet versions
// are told apart by the provider name too, since their connection strings in the table are
// identical.
TEST(DataTypes, KindOfAnOpenConnection)
{
    // The fallback is the kind the caller already assumes. Every row but the last passes
    // krxtUnknown, so a right answer there must come from the connection string or the provider;
    // the LDAP row passes the very kind it expects back.
    struct Case { const char *connectionString; const char *provider; Kestrel_DatabaseType fallback; Kestrel_DatabaseType kind; };
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=srv", "SQLOLEDB", krxtUnknown, krxtMSSQL},
        {"Provider=MSDASQL;Driver={SQL Server};Server=s", "MSDASQL", krxtUnknown, krxtODBC},
        {"Driver={MariaDB ODBC 3.1 Driver};Server=127.0.0.1", "MSDASQL", krxtUnknown, krxtODBC},
        {"Data Source=C:\\a.mdb", "Microsoft.Jet.OLEDB.3.51", krxtUnknown, krxtMSJet351},
        {"Data Source=C:\\a.mdb", "Microsoft.Jet.OLEDB.4.0", krxtUnknown, krxtMSJet},
        {"Data Source=orcl", "MSDAORA", krxtUnknown, krxtOracle},
        {"Data Source=/home/objet/ora/negozio.sqlite", "SQLite", krxtUnknown, krxtSQLite},
        {"Provider=SQLite;Data Source=/x.sqlite", "", krxtUnknown, krxtSQLite},
        {"Data Source=ldap://x", "ADSDSOObject", krxtMSADS_LDAP, krxtMSADS_LDAP},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modGlobal::GetConnectionDBType(QLatin1String(c.connectionString), QLatin1String(c.provider), c.fallback),
                  c.kind) << c.connectionString << " / " << c.provider;
}
