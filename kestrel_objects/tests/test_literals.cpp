/*
 * Checks how values turn into SQL text and back: literals and query parameters for each database
 * kind, plain parameter texts, typed values read from text, and the comparisons and name rules
 * that go with them. Most tests are tables of cases, run in a loop through modGlobal functions or
 * a clsKestrel instance. Two number formats meet here: text that is read follows the user locale,
 * while literals of the numeric types are written with a dot. The literal tests therefore run
 * under an Italian locale, where a mix-up of comma and dot shows at once.
 */
#include "database/clsKestrel.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/modGlobal_defObjectName.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using com::Variant;

namespace {

const QLocale kItalian(QLocale::Italian, QLocale::Italy);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// The day is above 12, so swapping day and month cannot pass unnoticed. The hour is past noon,
// which shows a 24-hour clock, and the minute 5 and second 9 show the leading zeros.
const Variant kDateTime = Variant(com::makeDate(2024, 1, 31, 14, 5, 9));

// Sets the Italian locale for one test: decimal comma and day before month. The locale is a
// member, so it lasts as long as the fixture and ends with it.
class Literals : public ::testing::Test {
protected:
    com::ScopedUserLocale locale{kItalian};
};

// One value with its type and the literal expected for each database kind. before and after ask
// for a wildcard in front of or behind the text, which makes the literal a LIKE pattern. The jet
// text serves both Jet kinds.
struct LiteralCase {
    Variant value;
    Kestrel_DataType type;
    bool before, after;
    const char *mssql, *odbc, *jet, *oracle, *sqlite;
};

// Formats one value for six database kinds with % as the wildcard. The expectations do not stop
// the test, so one wrong kind still lets the others report, and where names the value and type in
// each message.
void expectLiterals(const LiteralCase &c)
{
    auto literal = [&](Kestrel_DatabaseType kind) {
        return modGlobal::FormatValueForQuery(c.value, c.type, kind, c.before, c.after, QStringLiteral("%"));
    };
    const auto where = ::testing::Message() << ::testing::PrintToString(c.value) << " as " << c.type;
    EXPECT_EQ(literal(krxtMSSQL), QString::fromUtf8(c.mssql)) << where;
    EXPECT_EQ(literal(krxtODBC), QString::fromUtf8(c.odbc)) << where;
    EXPECT_EQ(literal(krxtMSJet351), QString::fromUtf8(c.jet)) << where;
    EXPECT_EQ(literal(krxtMSJet), QString::fromUtf8(c.jet)) << where;
    EXPECT_EQ(literal(krxtOracle), QString::fromUtf8(c.oracle)) << where;
    EXPECT_EQ(literal(krxtSQLite), QString::fromUtf8(c.sqlite)) << where;
}

} // namespace

TEST_F(Literals, TextLiteralsEscapePerKind)
{
    // Adding a wildcard makes some kinds escape the wildcards already in the value. With one
    // behind it, 50% becomes '50[%]%' on MSSQL and '50\%%' on ODBC and SQLite, while Jet and
    // Oracle leave it alone; with none added it stays '50%' on all of them. Backslashes follow
    // their own rule: ODBC doubles them in a plain literal and writes four in a pattern, while
    // SQLite doubles them in a pattern only.
    const LiteralCase cases[] = {
        {Variant("O'Brien"), krxdText, false, false, "'O''Brien'", "'O''Brien'", "'O''Brien'", "'O''Brien'", "'O''Brien'"},
        {Variant("50%"), krxdText, false, true, "'50[%]%'", "'50\\%%'", "'50%%'", "'50%%'", "'50\\%%'"},
        {Variant("50%"), krxdText, false, false, "'50%'", "'50%'", "'50%'", "'50%'", "'50%'"},
        {Variant("a_b"), krxdUnicodeText, true, false, "'%a_b'", "'%a\\_b'", "'%a_b'", "'%a_b'", "'%a\\_b'"},
        {Variant("[x]"), krxdText, true, true, "'%[[]x]%'", "'%[x]%'", "'%[x]%'", "'%[x]%'", "'%[x]%'"},
        {Variant("c:\\dir"), krxdTextFilePath, false, false, "'c:\\dir'", "'c:\\\\dir'", "'c:\\dir'", "'c:\\dir'", "'c:\\dir'"},
        {Variant("c:\\d_"), krxdLargeText, false, true, "'c:\\d_%'", "'c:\\\\\\\\d\\_%'", "'c:\\d_%'", "'c:\\d_%'", "'c:\\\\d\\_%'"},
        {Variant(""), krxdText, false, false, "''", "''", "''", "NULL", "''"},
        {Variant(int32_t(12)), krxdUCaseText, false, false, "'12'", "'12'", "'12'", "'12'", "'12'"},
        {Variant(1.5), krxdPassword, false, false, "'1,5'", "'1,5'", "'1,5'", "'1,5'", "'1,5'"},
        {Variant(), krxdText, false, false, "NULL", "NULL", "NULL", "NULL", "NULL"},
        {Variant::null(), krxdText, true, true, "NULL", "NULL", "NULL", "NULL", "NULL"},
        {Variant::missing(), krxdText, false, false, "NULL", "NULL", "NULL", "NULL", "NULL"},
    };
    for (const LiteralCase &c : cases) expectLiterals(c);

    EXPECT_EQ(modGlobal::FormatValueForQuery(Variant("50%'"), krxdText, krxtMSSQL, false, true, QStringLiteral("%"), true),
              QStringLiteral("'50%''%'")) << "noEscape keeps the wildcards but still quotes";
}

TEST_F(Literals, NumberBooleanAndOtherLiterals)
{
    // Numeric text is read with the locale and written with a dot, so 1,5 becomes 1.5, and text
    // that is no number becomes NULL. fromScaled counts ten-thousandths: 123400 is 12.34. Jet
    // writes booleans as True and False, the others as 1 and 0, and a nonzero number such as 2.0
    // counts as true. A user-defined number is the exception to the dot: 2.5 comes out unquoted as
    // 2,5.
    const LiteralCase cases[] = {
        {Variant(1234.5), krxdDouble, false, false, "1234.5", "1234.5", "1234.5", "1234.5", "1234.5"},
        {Variant("1,5"), krxdDouble, false, false, "1.5", "1.5", "1.5", "1.5", "1.5"},
        {Variant("abc"), krxdDouble, false, false, "NULL", "NULL", "NULL", "NULL", "NULL"},
        {Variant(int16_t(100)), krxdInteger, false, false, "100", "100", "100", "100", "100"},
        {Variant(-0.125f), krxdSingle, false, false, "-0.125", "-0.125", "-0.125", "-0.125", "-0.125"},
        {Variant(com::Currency::fromScaled(123400)), krxdCurrency, false, false, "12.34", "12.34", "12.34", "12.34", "12.34"},
        {Variant(true), krxdBigInt, false, false, "NULL", "NULL", "NULL", "NULL", "NULL"},
        {Variant(true), krxdBoolean, false, false, "1", "1", "True", "1", "1"},
        {Variant(int32_t(0)), krxdBoolean, false, false, "0", "0", "False", "0", "0"},
        {Variant(2.0), krxdBoolean, false, false, "1", "1", "True", "1", "1"},
        {Variant("Vero"), krxdBoolean, false, false, "1", "1", "True", "1", "1"},
        {Variant("no"), krxdBoolean, false, false, "0", "0", "False", "0", "0"},
        {Variant("{AB'C}"), krxdGUID, false, false, "'{AB''C}'", "'{AB''C}'", "'{AB''C}'", "'{AB''C}'", "'{AB''C}'"},
        {Variant("x'y"), krxdBlob, false, false, "'x''y'", "'x''y'", "'x''y'", "'x''y'", "'x''y'"},
        {Variant(int32_t(12)), krxdBlob, false, false, "12", "12", "12", "12", "12"},
        {Variant(2.5), krxdUserDefined, false, false, "2,5", "2,5", "2,5", "2,5", "2,5"},
        {Variant("t"), Kestrel_DataType(77), false, false, "'t'", "'t'", "'t'", "'t'", "'t'"},
    };
    for (const LiteralCase &c : cases) expectLiterals(c);
}

TEST_F(Literals, DateLiteralsPerKind)
{
    // SQLite gets a full date and time in each case: a date alone gets midnight, and a time alone
    // gets the zero day 1899-12-30. Text dates are read day first by the locale, so 31/01/2024 is
    // 31 January. A number is not taken as a date serial: 45000.5 gives NULL.
    const LiteralCase cases[] = {
        {kDateTime, krxdDateTime, false, false, "{ts '2024-01-31 14:05:09'}", "{ts '2024-01-31 14:05:09'}",
         "#2024/01/31 14:05:09#", "TO_DATE('2024-01-31 14.05.09','YYYY-MM-DD HH24.MI.SS')", "'2024-01-31 14:05:09'"},
        {kDateTime, krxdDate, false, false, "{d '2024-01-31'}", "{d '2024-01-31'}", "#2024/01/31#",
         "TO_DATE('2024-01-31','YYYY-MM-DD')", "'2024-01-31 00:00:00'"},
        {kDateTime, krxdTime, false, false, "{t '14:05:09'}", "{t '14:05:09'}", "#14:05:09#",
         "TO_DATE('14.05.09','HH24.MI.SS')", "'1899-12-30 14:05:09'"},
        {Variant("31/01/2024"), krxdDate, false, false, "{d '2024-01-31'}", "{d '2024-01-31'}", "#2024/01/31#",
         "TO_DATE('2024-01-31','YYYY-MM-DD')", "'2024-01-31 00:00:00'"},
        {Variant("abc"), krxdDate, false, false, "NULL", "NULL", "NULL", "NULL", "NULL"},
        {Variant(45000.5), krxdDateTime, false, false, "NULL", "NULL", "NULL", "NULL", "NULL"},
    };
    for (const LiteralCase &c : cases) expectLiterals(c);
}

TEST_F(Literals, DateForSqlFlags)
{
    const com::Date d = com::makeDate(2024, 1, 31, 14, 5, 9);
    // The two flags together choose the parts: both false gives the date alone, the first one
    // alone gives the time, and both give date and time.
    EXPECT_EQ(modGlobal::FormatDateForSQL(d, false, false, krxtMSJet), QStringLiteral("#2024/01/31#"));
    EXPECT_EQ(modGlobal::FormatDateForSQL(d, true, false, krxtOracle), QStringLiteral("TO_DATE('14.05.09','HH24.MI.SS')"));
    EXPECT_EQ(modGlobal::FormatDateForSQL(d, true, true, krxtUnknown), QStringLiteral("{ts '2024-01-31 14:05:09'}"));
    // SQLite compares these dates as text, so the year needs four digits: without the leading
    // zero, 987 would sort after 2024.
    EXPECT_EQ(modGlobal::FormatDateForSQL(com::makeDate(987, 3, 4), false, true, krxtSQLite),
              QStringLiteral("'0987-03-04 00:00:00'"));
}

TEST(SqlNumbers, WrittenWithDotAndNoTrailingZerosInAnyLocale)
{
    struct Case { double value; const char *text; };
    // Numbers keep at most eleven decimals and drop trailing zeros. So 1/3 gives 0.33333333333,
    // 0.1 + 0.2 loses its binary noise and gives 0.3, and 1e-12 is too small and gives 0. No
    // exponent is written, even for 1e15, and minus zero loses its sign.
    const Case cases[] = {
        {2.5, "2.5"}, {100, "100"}, {0, "0"}, {-0.125, "-0.125"}, {1.0 / 3, "0.33333333333"}, {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"}, {1e-12, "0"}, {-7, "-7"}, {1000000, "1000000"}, {0.00000000001, "0.00000000001"},
        {123456789.125, "123456789.125"}, {12, "12"}, {2147483647, "2147483647"}, {-2147483647, "-2147483647"},
        {2147483648.0, "2147483648"}, {-0.0, "0"}, {1e15, "1000000000000000"},
    };
    // Both locales must give the same text; a decimal comma inside an SQL statement would split
    // the number into two values.
    for (const QLocale &locale : {kItalian, kEnglish}) {
        com::ScopedUserLocale scoped(locale);
        for (const Case &c : cases) EXPECT_EQ(modGlobal::FormatNumberForSQL(c.value), QLatin1String(c.text)) << c.value;
    }
}

TEST(SqlTokens, PerKind)
{
    struct Case {
        Kestrel_DatabaseType kind;
        const char *alias, *concat, *open, *close, *likeEscape;
        bool delimited;
    };
    // SQLite's LIKE has no escape character unless the query names one, so this clause goes with
    // the backslashes in its LIKE literals. Without it, '50\%%' would look for a real backslash.
    // Oracle accepts no AS before a table alias, so its alias keyword is a single space.
    const Case cases[] = {
        {krxtMSSQL, " AS ", " + ", "[", "]", "", true},
        {krxtMSJet351, " AS ", " & ", "[", "]", "", true},
        {krxtMSJet, " AS ", " & ", "[", "]", "", true},
        {krxtODBC, " AS ", " || ", "", "", "", false},
        {krxtOracle, " ", " || ", "", "", "", false},
        {krxtSQLite, " AS ", " || ", "[", "]", " ESCAPE '\\'", true},
        {krxtUnknown, " AS ", " || ", "", "", "", false},
        {krxtCustom, " AS ", " || ", "", "", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::GetAliasKeyword(c.kind), QLatin1String(c.alias)) << c.kind;
        EXPECT_EQ(modGlobal::GetConcatOperator(c.kind), QLatin1String(c.concat)) << c.kind;
        EXPECT_EQ(modGlobal::GetLikeEscapeClause(c.kind), QLatin1String(c.likeEscape)) << c.kind;
        // Both texts start as a question mark, so for a kind without delimiters the function must
        // overwrite them and not just return false.
        QString open = QStringLiteral("?"), close = QStringLiteral("?");
        EXPECT_EQ(modGlobal::GetNameDelimiters(c.kind, open, close), c.delimited) << c.kind;
        EXPECT_EQ(open, QLatin1String(c.open)) << c.kind;
        EXPECT_EQ(close, QLatin1String(c.close)) << c.kind;
    }
}

TEST(SqlTokens, TimeColumnsInQueriesAndFilters)
{
    struct Case { Kestrel_DatabaseType kind; const char *expression; };
    // The expressions cut a stored moment down to its time of day, so that values with different
    // days compare by time. The SQLite one puts 1899-12-30 in front, the same day the time
    // literals carry, so the two match as text.
    const Case cases[] = {
        {krxtMSJet, "CDate(Format(T.Ora,'Hh.Nn.Ss'))"},
        {krxtMSJet351, "CDate(Format(T.Ora,'Hh.Nn.Ss'))"},
        {krxtOracle, "TO_DATE(TO_CHAR(T.Ora,'HH24.MI.SS'),'HH24.MI.SS')"},
        {krxtMSSQL, "CAST(CONVERT(nvarchar(10),GETDATE(),12) + ' ' + CONVERT(nvarchar(8),T.Ora,8) AS datetime)"},
        {krxtODBC, "TIME(T.Ora)"},
        {krxtSQLite, "strftime('1899-12-30 %H:%M:%S',T.Ora)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::GetTimeFieldForQuery(QStringLiteral("T.Ora"), krxdTime, c.kind), QLatin1String(c.expression));
        EXPECT_EQ(modGlobal::GetTimeFieldForQuery(QStringLiteral("T.Ora"), krxdDateTime, c.kind), QStringLiteral("T.Ora"));
    }
    EXPECT_EQ(modGlobal::GetTimeFieldForFilter(QStringLiteral("Ora"), krxdTime), QStringLiteral("Ora"));
}

TEST(SqlTokens, NameDelimiters)
{
    EXPECT_EQ(modGlobal::DelimitName(QStringLiteral("Quantità"), QStringLiteral("["), QStringLiteral("]")),
              QStringLiteral("[Quantità]"));
    // A name that already has its delimiters is not wrapped a second time, so it can pass through
    // here more than once.
    EXPECT_EQ(modGlobal::DelimitName(QStringLiteral("[Già]"), QStringLiteral("["), QStringLiteral("]")),
              QStringLiteral("[Già]"));
    EXPECT_EQ(modGlobal::DelimitName(QStringLiteral("Nome"), QString(), QString()), QStringLiteral("Nome"));

    struct Case { const char *in; const char *out; };
    // Delimiters are removed as a pair. A lone bracket or quote, or one without its partner, is
    // taken as part of the name.
    const Case cases[] = {
        {"[Nome]", "Nome"}, {"\"Nome\"", "Nome"}, {"[Nome", "[Nome"}, {"Nome]", "Nome]"}, {"[", "["},
        {"\"", "\""}, {"[]", ""}, {"Nome", "Nome"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modGlobal::RemoveNameDelimiters(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(Literals, QueryParameters)
{
    struct Case { Variant value; Kestrel_DataType type; Kestrel_DatabaseType kind; bool ansi; const char *text; };
    // Parameters differ from literals in several ways. Text that is no number gives 0 and not
    // NULL, and % stays unescaped. Date text may come day first or year first, with or without #
    // around it, but a mix of separators as in #2024-12.31# gives NULL. With ansi set, Jet's dates
    // are quoted as '2024/12/31' in place of #2024/12/31#, and booleans become 1 or 0.
    // User-defined values go by their content: x'y is quoted and 7 is not.
    const Case cases[] = {
        {Variant::null(), krxdText, krxtMSJet, false, "NULL"},
        {Variant("abc"), krxdDouble, krxtMSJet, false, "0"},
        {Variant("1,5"), krxdDouble, krxtMSSQL, false, "1.5"},
        {Variant(2.25), krxdCurrency, krxtSQLite, false, "2.25"},
        {Variant("x'y"), krxdUserDefined, krxtMSJet, false, "'x''y'"},
        {Variant(int32_t(7)), krxdUserDefined, krxtMSJet, false, "7"},
        {Variant("31.12.2024"), krxdDate, krxtMSJet, false, "#2024/12/31#"},
        {Variant("#31.12.2024 10:30:00#"), krxdDateTime, krxtMSJet, false, "#2024/12/31 10:30:00#"},
        {Variant("2024.12.31 10:30:00"), krxdDateTime, krxtMSJet, false, "#2024/12/31 10:30:00#"},
        {Variant("#2024-12.31#"), krxdDate, krxtMSJet, false, "NULL"},
        {Variant("31.12.2024"), krxdDate, krxtMSJet, true, "'2024/12/31'"},
        {kDateTime, krxdDate, krxtMSJet, true, "'2024/01/31'"},
        {kDateTime, krxdDateTime, krxtOracle, true, "'2024/01/31 14:05:09'"},
        {kDateTime, krxdDateTime, krxtSQLite, false, "'2024-01-31 14:05:09'"},
        {Variant("si"), krxdBoolean, krxtMSJet, true, "1"},
        {Variant("off"), krxdBoolean, krxtMSJet, true, "0"},
        {Variant(true), krxdBoolean, krxtMSJet, false, "True"},
        {Variant("a%"), krxdText, krxtMSSQL, false, "'a%'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modGlobal::FormatQueryParameter(c.value, c.type, c.kind, c.ansi), QString::fromUtf8(c.text))
            << ::testing::PrintToString(c.value) << " as " << c.type << " on " << c.kind;

    clsKestrel kestrel;
    EXPECT_EQ(kestrel.FormatQueryParameter(kDateTime, krxdDateTime), QStringLiteral("#2024/01/31 14:05:09#"));
    EXPECT_EQ(kestrel.FormatQueryParameter(Variant("x")), QStringLiteral("'x'")) << "user-defined by default";
    EXPECT_EQ(kestrel.FormatValueForQuery(Variant(true), krxdBoolean), QStringLiteral("True")) << "Jet 4 by default";
}

TEST_F(Literals, PlainParameters)
{
    struct Case { Variant value; Kestrel_DataType type; const char *text; };
    // These texts carry no SQL quoting: O'B stays as it is, and numbers keep the locale's comma. A
    // number is parsed and written anew, so 2,50 becomes 2,5. Date text that is no date is not
    // refused: 31.12.2024 becomes 2024/12/31, but not-a-date just gets slashes. The time type has
    // no short form and gives the locale's full date and time.
    const Case cases[] = {
        {Variant(), krxdText, "NULL"},
        {Variant("O'B"), krxdText, "O'B"},
        {Variant(int32_t(5)), krxdUserDefined, "5"},
        {Variant("si"), krxdBoolean, "1"},
        {Variant("no"), krxdBoolean, "0"},
        {Variant(true), krxdBoolean, "1"},
        {Variant(int32_t(0)), krxdBoolean, "0"},
        {Variant(kDateTime), krxdBoolean, "0"},
        {Variant(1.5), krxdDouble, "1,5"},
        {Variant("2,50"), krxdCurrency, "2,5"},
        {Variant("abc"), krxdSingle, "0"},
        {kDateTime, krxdDate, "2024/01/31"},
        {kDateTime, krxdDateTime, "2024/01/31 14.05.09"},
        {Variant("31.12.2024"), krxdDate, "2024/12/31"},
        {Variant("not-a-date"), krxdDate, "not/a/date"},
        {Variant(int32_t(42)), krxdInteger, "42"},
        {kDateTime, krxdTime, "31/01/2024 14:05:09"},
    };
    clsKestrel kestrel;
    for (const Case &c : cases)
        EXPECT_EQ(kestrel.FormatParameter(c.value, c.type), QString::fromUtf8(c.text))
            << ::testing::PrintToString(c.value) << " as " << c.type;
}

TEST_F(Literals, TypedValuesFromText)
{
    struct Case { const char *text; Kestrel_DataType type; Variant value; };
    // Halves round to the even neighbour: 2,5 gives 2 and 3,5 gives 4. BigInt yields a 32-bit
    // value and TinyInt a 16-bit one. A time without a date falls on the zero day 1899-12-30, and
    // its parts may be split by dots or commas, so 14,05,30 is read as 14:05:30. Numbers, dates
    // and times that cannot be read give Null and raise nothing; overflow, tested at the end, does
    // raise.
    const Case cases[] = {
        {"", krxdText, Variant::null()},
        {"abc", krxdLargeText, Variant("abc")},
        {"", krxdBlob, Variant::null()},
        {"2,5", krxdInteger, Variant(int32_t(2))},
        {"3,5", krxdBigInt, Variant(int32_t(4))},
        {"x", krxdInteger, Variant::null()},
        {"12", krxdSmallInt, Variant(int16_t(12))},
        {"7", krxdTinyInt, Variant(int16_t(7))},
        {"1,5", krxdDouble, Variant(1.5)},
        {"1,25", krxdSingle, Variant(1.25f)},
        {"12,345", krxdCurrency, Variant(com::Currency::fromScaled(123450))},
        {"abc", krxdCurrency, Variant::null()},
        {"si", krxdBoolean, Variant(true)},
        {"falso", krxdBoolean, Variant(false)},
        {"", krxdBoolean, Variant::null()},
        {"31/01/2024", krxdDate, Variant(com::makeDate(2024, 1, 31))},
        {"23.59.59", krxdDateTime, Variant(com::makeDate(1899, 12, 30, 23, 59, 59))},
        {"31/01/2024 14.05", krxdDateTime, Variant(com::makeDate(2024, 1, 31, 14, 5, 0))},
        {"abc", krxdDate, Variant::null()},
        {"", krxdDateTime, Variant::null()},
        {"14.05", krxdTime, Variant(com::makeDate(1899, 12, 30, 14, 5, 0))},
        {"14,05,30", krxdTime, Variant(com::makeDate(1899, 12, 30, 14, 5, 30))},
        {"xyz", krxdTime, Variant::null()},
        {"", krxdGUID, Variant("")},
        {"", krxdUserDefined, Variant("")},
    };
    clsKestrel kestrel;
    for (const Case &c : cases)
        EXPECT_EQ(kestrel.GetTypeValueFromStr(QString::fromUtf8(c.text), c.type), c.value) << c.text << " as " << c.type;

    // A number too large for a Long overflows.
    EXPECT_EQ(raisedError([] { modGlobal::GetTypeValueFromStr(QStringLiteral("99999999999"), krxdInteger); }).number(),
              com::vbErrOverflow);
}

TEST(ValueComparison, SameValueAndSameOID)
{
    struct Case { Variant a, b; bool sameValue, sameOID; };
    // The value comparison keeps numbers and text apart, while the OID comparison accepts a number
    // and its text as the same: 15 and the text 15 differ as values and match as OIDs. OIDs also
    // ignore trailing spaces, though not leading ones. True equals -1 as a value, as in Visual
    // Basic, but the two are different OIDs.
    const Case cases[] = {
        {Variant(), Variant::null(), true, true},
        {Variant::missing(), Variant::null(), true, true},
        {Variant::null(), Variant(int32_t(0)), false, false},
        {Variant("a"), Variant("A"), false, false},
        {Variant(int32_t(15)), Variant("15"), false, true},
        {Variant(int16_t(15)), Variant(15.0), true, true},
        {Variant(int32_t(12)), Variant(int32_t(12)), true, true},
        {Variant("AB  "), Variant("AB"), false, true},
        {Variant("  AB"), Variant("AB"), false, false},
        {Variant(true), Variant(int32_t(-1)), true, false},
        {Variant(com::makeDate(2024, 1, 31)), Variant(com::makeDate(2024, 1, 31)), true, true},
        {Variant(""), Variant(), false, false},
    };
    clsKestrel kestrel;
    for (const Case &c : cases) {
        const auto where = ::testing::Message() << ::testing::PrintToString(c.a) << " / " << ::testing::PrintToString(c.b);
        EXPECT_EQ(kestrel.IsSameValue(c.a, c.b), c.sameValue) << where;
        EXPECT_EQ(kestrel.IsSameOID(c.a, c.b), c.sameOID) << where;
    }
    // Blank is missing, Null or Empty; an empty text and zero are values.
    for (const Variant &blank : {Variant(), Variant::null(), Variant::missing()}) EXPECT_TRUE(kestrel.IsNullOrEmpty(blank));
    for (const Variant &value : {Variant(""), Variant(int32_t(0)), Variant(false)}) EXPECT_FALSE(kestrel.IsNullOrEmpty(value));
}

TEST(ValueComparison, SameNumberUpToFloatingNoise)
{
    struct Case { double a, b; bool same; int16_t decimals; };
    // Equal means equal up to floating noise: a difference of about 7e-12 still passes, one of
    // about 1e-10 does not. The third argument is also an output, and 1.5 against 1.6 ends with -1
    // just as the equal pairs do, so -1 does not mean that the numbers match.
    const Case cases[] = {
        {0.1 + 0.2, 0.3, true, -1},
        {1.0, 1.0, true, -1},
        {2.675, 2.67499999999999, true, -1},
        {1.0 / 3, 0.3334, false, 11},
        {1.5, 1.6, false, -1},
        {0.123456789012345, 0.123456789019, true, -1},
        {0.1234567890123, 0.1234567891234, false, 11},
        {10.0000004, 10.0000003, false, 6},
    };
    for (const Case &c : cases) {
        int16_t decimals = -1;
        EXPECT_EQ(modGlobal::IsSameNumber(c.a, c.b, decimals), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(decimals, c.decimals) << c.a << " / " << c.b;
    }
}

TEST(ValueComparison, BlankValues)
{
    // This is not the rule of IsNullOrEmpty above: here a text of spaces counts as blank and a
    // missing value does not, while there a missing value counts. Swapping one for the other
    // changes what happens to omitted arguments.
    EXPECT_TRUE(modGlobal::IsBlankValue(Variant()));
    EXPECT_TRUE(modGlobal::IsBlankValue(Variant::null()));
    EXPECT_TRUE(modGlobal::IsBlankValue(Variant("")));
    EXPECT_TRUE(modGlobal::IsBlankValue(Variant("   ")));
    EXPECT_FALSE(modGlobal::IsBlankValue(Variant(" x ")));
    EXPECT_FALSE(modGlobal::IsBlankValue(Variant::missing()));
    EXPECT_FALSE(modGlobal::IsBlankValue(Variant(int32_t(0))));
}

TEST(NameTests, SystemNamesQualifiedNamesAndPairs)
{
    EXPECT_TRUE(modGlobal::IsSystemTableName(QStringLiteral("vy_Parameters")));
    EXPECT_FALSE(modGlobal::IsSystemTableName(QStringLiteral("VY_Parameters")));
    EXPECT_TRUE(modGlobal::IsSystemFieldName(QStringLiteral("oid_Cliente")));
    EXPECT_TRUE(modGlobal::IsSystemFieldName(QStringLiteral("VY_Signature")));
    EXPECT_TRUE(modGlobal::IsSystemFieldName(QStringLiteral("@Count")));
    EXPECT_FALSE(modGlobal::IsSystemFieldName(QStringLiteral("Codice")));
    EXPECT_EQ(modGlobal::JoinQualifiedName(QStringLiteral("Articoli"), QStringLiteral("Codice")),
              QStringLiteral("Articoli.Codice"));
    EXPECT_EQ(modGlobal::JoinQualifiedName(QString(), QStringLiteral("Codice")), QStringLiteral("Codice"));

    // The array is flat: names at even places, each followed by its value. The search has to step
    // by two, so Prezzo at 1, which is the value of Codice, is passed over and the name at 2 is
    // found. Nota at 4 has no value after it and does not count.
    const Variant pairs(com::SafeArray::fromList({Variant("Codice"), Variant("Prezzo"), Variant("Prezzo"), Variant(2.5),
                                                  Variant("Nota")}));
    EXPECT_EQ(modGlobal::FindFieldValuePair(QStringLiteral("Codice"), pairs), 0);
    EXPECT_EQ(modGlobal::FindFieldValuePair(QStringLiteral("Prezzo"), pairs), 2) << "the value at 1 is not a name";
    EXPECT_EQ(modGlobal::FindFieldValuePair(QStringLiteral("Nota"), pairs), -1) << "a name without a value";
    EXPECT_EQ(modGlobal::FindFieldValuePair(QStringLiteral("codice"), pairs), -1);
    EXPECT_EQ(modGlobal::FindFieldValuePair(QStringLiteral("Codice"), Variant("Codice")), -1);
}

TEST(NameTests, DefObjectNameIsTheFirstNameGiven)
{
    struct Case {
        const char *objectName;
        const char *tableName;
        const char *given;
        const char *alternative;
        const char *expected;
    };
    // Each row takes away the name that won before. The order is the given name, the object name,
    // the alternative, the table name and last the default, so the alternative goes ahead of the
    // table name.
    const Case cases[] = {
        {"tblClienti", "Clienti", "Anagrafica", "Alt", "Anagrafica"},
        {"tblClienti", "Clienti", "", "Alt", "tblClienti"},
        {"", "Clienti", "", "Alt", "Alt"},
        {"", "Clienti", "", "", "Clienti"},
        {"", "", "", "", "Predefinito"},
    };
    for (const Case &c : cases) {
        clsDefTableIdentity identity;
        identity.setObjectName(QString::fromUtf8(c.objectName));
        identity.setTableName(QString::fromUtf8(c.tableName));

        EXPECT_EQ(modGlobal::GetDefObjectName(identity, QString::fromUtf8(c.given), QStringLiteral("Predefinito"),
                                              QString::fromUtf8(c.alternative)),
                  QString::fromUtf8(c.expected))
            << c.expected;
    }
}
