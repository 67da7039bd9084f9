// Column search criteria: every kind of match, every data type and every DBMS
// kind as text, and the conditions run on real SQLite and MariaDB databases,
// where values with quotes, wildcards and SQL in them match only themselves.

#include "definitions/modGlobal_criteria.h"
#include "table/clsTableInternal_p.h"

#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsTables.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

#include "com/Runtime.h"

#include "criteria_support.h"

#include <functional>

using com::Variant;
using namespace criteria_test;

namespace {

// Stands for an argument that was not given, which is not the same as Null: as the upper bound of
// a range, Null is still written into the condition.
const Variant kMissing = Variant::missing();

/// The criterion of a column of Articoli for the DBMS.
QString criterion(const clsDefColumn &col, const Variant &value, Kestrel_MatchCriteria kind, Kestrel_DatabaseType db,
                  const Variant &valueTo = kMissing, bool adoLocal = false)
{
    // GetColumnQueryString also fills these two texts for joins. They are dropped here, because
    // the tests using this helper check the returned condition alone.
    QString joinFrom, joinWhere;
    return modGlobal::GetColumnQueryString(col, value, kind, valueTo, QStringLiteral("%"), false, adoLocal, db, {}, {},
                                           joinFrom, joinWhere, kMissing, false);
}

/// "{C}" becomes the column as the DBMS names it, "{E}" the escape clause of a LIKE.
QString expand(const char *pattern, const QString &column, Kestrel_DatabaseType db)
{
    // The delimiters and the escape clause come from modGlobal itself, so a pattern checks where
    // they are put and not what they are. "{C}='AB'" becomes "[Descr]='AB'" on Jet and
    // "Descr='AB'" on ODBC. The literal texts in the other tests pin down the delimiters and
    // clauses themselves.
    QString opening, closing;
    modGlobal::GetNameDelimiters(db, opening, closing);
    return QString::fromUtf8(pattern)
        .replace(QLatin1String("{C}"), opening + column + closing)
        .replace(QLatin1String("{E}"), modGlobal::GetLikeEscapeClause(db));
}

class Criteria : public ::testing::Test {
protected:
    std::shared_ptr<clsDefColumn> col(const char *name) const { return table->Columns()->Item(QString::fromUtf8(name)); }

    // Italian settings make the comma the decimal sign, so the text "2,5" is read as 2.5 while the
    // SQL still gets a point. Declared before the table, so it is already in force when
    // makeArticoli runs.
    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
    // GoogleTest builds a new fixture for each test, so a filler character set by one test does
    // not reach the next.
    std::shared_ptr<clsTable> table = makeArticoli();
};

struct KindCase {
    Kestrel_MatchCriteria kind;
    const char *sql;
    // The text for a recordset's local filter, compared as it stands without expand. ADO filters
    // know neither NOT nor IS NULL, which is why the negative kinds shrink to a plain "<>" there.
    const char *adoLocal;
};

// A text column searched for AB (CZ as the upper value of a range).
constexpr KindCase kKinds[] = {
    {omcMatchEqual, "{C}='AB'", "Descr='AB'"},
    {omcMatchNotEqual, "{C}<>'AB'", "Descr<>'AB'"},
    {omcMatchGreaterOrEqual, "{C}>='AB'", "Descr>='AB'"},
    {omcMatchLessOrEqual, "{C}<='AB'", "Descr<='AB'"},
    {omcMatchGreater, "{C}>'AB'", "Descr>'AB'"},
    {omcMatchLess, "{C}<'AB'", "Descr<'AB'"},
    {omcMatchFromTo, "({C}>='AB' AND {C}<='CZ')", "(Descr>='AB' AND Descr<='CZ')"},
    // Initial matching goes through the join matcher, which names the column as declared.
    {omcStrMatchInitial, "Descr LIKE 'AB%'{E}", "Descr Like 'AB%'"},
    {omcStrMatchInternal, "{C} Like '%AB%'{E}", "Descr Like '%AB%'"},
    {omcStrNotMatchInitial, "(NOT ({C} Like 'AB%'{E}) OR {C} IS NULL)", "Descr<>'AB'"},
    {omcStrNotMatchInternal, "(NOT ({C} Like '%AB%'{E}) OR {C} IS NULL)", "Descr<>'AB'"},
};
// Counts the rows and nothing more: a kind listed twice in place of another would still compile.
static_assert(std::size(kKinds) == 11);  // every kind of match

} // namespace

TEST_F(Criteria, EveryKindOfMatchInEveryDialect)
{
    const auto descr = col("Descr");
    for (const KindCase &c : kKinds) {
        // The upper value is passed for ranges alone, because for free text the same argument has
        // another meaning: true asks for the whole phrase.
        const Variant upper = c.kind == omcMatchFromTo ? Variant("CZ") : kMissing;
        for (Kestrel_DatabaseType db : kDialects) {
            EXPECT_EQ(criterion(*descr, Variant("AB"), c.kind, db, upper), expand(c.sql, QStringLiteral("Descr"), db))
                << "kind " << c.kind << " on " << db;
            EXPECT_EQ(criterion(*descr, Variant("AB"), c.kind, db, upper, true), QString::fromUtf8(c.adoLocal))
                << "local filter, kind " << c.kind << " on " << db;
        }
    }
    // 7 is none of the kinds in the table. With a value to search for, an unknown kind gives an
    // empty condition and no error.
    EXPECT_EQ(criterion(*descr, Variant("AB"), Kestrel_MatchCriteria(7), krxtMSJet), QString());
}

TEST_F(Criteria, EveryDataTypeForEqualityAndFreeText)
{
    // Holds the Jet text for equality and for "contains". Types that are not text have no
    // "contains": numbers fall back to equality, and a date-time without a time of day becomes a
    // range over the whole day.
    struct TypeCase {
        Kestrel_DataType type;
        Variant value;
        const char *equal;
        const char *internal;
    };
    const Variant day(com::makeDate(2024, 1, 31));
    // A time of day is stored on 1899-12-30, the zero day of COM dates, so the date part carries
    // no meaning.
    const Variant time(com::makeDate(1899, 12, 30, 14, 5, 9));
    const TypeCase cases[] = {
        {krxdText, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdUnicodeText, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdTextFilePath, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdImageFilePath, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdTextFileEmbedded, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdImageFileEmbedded, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdTextURL, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdUCaseText, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdLargeText, Variant("ab"), "[C] Like 'ab'", "[C] Like '%ab%'"},
        {krxdPassword, Variant("ab"), "[C]='ab'", "[C] Like '%ab%'"},
        {krxdBigInt, Variant(int32_t(5)), "[C]=5", "[C]=5"},
        {krxdInteger, Variant(int32_t(5)), "[C]=5", "[C]=5"},
        {krxdSmallInt, Variant("5"), "[C]=5", "[C]=5"},
        {krxdTinyInt, Variant(int16_t(5)), "[C]=5", "[C]=5"},
        {krxdBoolean, Variant(true), "[C]=True", "[C]=True"},
        {krxdSingle, Variant(2.5f), "[C]=2.5", "[C]=2.5"},
        {krxdDouble, Variant("2,5"), "[C]=2.5", "[C]=2.5"},
        {krxdDate, day, "[C]=#2024/01/31#", "[C]=#2024/01/31#"},
        {krxdTime, time, "CDate(Format([C],'Hh.Nn.Ss'))=#14:05:09#", "CDate(Format([C],'Hh.Nn.Ss'))=#14:05:09#"},
        {krxdDateTime, day, "[C]=#2024/01/31 00:00:00#", "([C]>=#2024/01/31 00:00:00# AND [C]<=#2024/01/31 23:59:59#)"},
        {krxdCurrency, Variant(com::Currency::fromScaled(12500)), "[C]=1.25", "[C]=1.25"},
        {krxdBlob, Variant("ab"), "[C] Like 'ab'", "[C] Like 'ab'"},
        {krxdGUID, Variant("{G}"), "[C]='{G}'", "[C] Like '{G}'"},
        {krxdUserDefined, Variant("ab"), "[C]='ab'", "[C] Like 'ab'"},
    };
    // A data type added to the library without a row here stops the build, so its SQL has to be
    // decided.
    static_assert(std::size(cases) == kKestrelDataTypeCount);

    // A new table with the single column C for each type keeps the expected texts short and
    // independent of Articoli. The length of 10 is passed for all types, including those that have
    // none.
    for (const TypeCase &c : cases) {
        auto t = clsTableInternal::Create();
        t->SetName(QStringLiteral("T"));
        const auto column = t->Columns()->Add(QStringLiteral("C"), c.type, 10);

        EXPECT_EQ(criterion(*column, c.value, omcMatchEqual, krxtMSJet), QString::fromUtf8(c.equal)) << "type " << c.type;
        EXPECT_EQ(criterion(*column, c.value, omcStrMatchInternal, krxtMSJet), QString::fromUtf8(c.internal))
            << "type " << c.type;
    }
}

TEST_F(Criteria, NoValueAsksForNullsOrValues)
{
    struct Case {
        const char *column;
        Variant value;
        Kestrel_MatchCriteria kind;
        const char *sql;
        const char *adoLocal;
    };
    // Null, empty and missing all count as no value. In SQL a comparison with NULL is never true,
    // so the condition turns into IS NULL or IS NOT NULL depending on the kind: equality and ">="
    // ask for the nulls, ">" for the rows that have a value. ADO filters write the same test as
    // "=NULL" and "<>NULL".
    const Case cases[] = {
        {"Descr", Variant::null(), omcMatchEqual, "[Descr] IS NULL", "Descr=NULL"},
        {"Descr", Variant(), omcMatchGreater, "[Descr] IS NOT NULL", "Descr<>NULL"},
        {"Descr", Variant(), omcMatchGreaterOrEqual, "[Descr] IS NULL", "Descr=NULL"},
        {"Descr", kMissing, omcStrNotMatchInternal, "[Descr] IS NOT NULL", "Descr<>NULL"},
        {"Descr", Variant::null(), omcStrMatchInitial, "[Descr] IS NOT NULL", "Descr>=NULL"},
        {"Num", Variant::null(), omcStrMatchInternal, "[Num] IS NULL", "Num>=NULL"},
        {"Num", Variant("abc"), omcMatchEqual, "[Num] IS NULL", "Num=NULL"},  // no number: no value
        {"Num", Variant::null(), Kestrel_MatchCriteria(99), "[Num] IS NULL", "Num=NULL"},
    };
    // The last row shows that without a value even an unknown kind gives a null test, whereas with
    // a value it gives an empty condition.
    for (const Case &c : cases) {
        EXPECT_EQ(criterion(*col(c.column), c.value, c.kind, krxtMSJet), QString::fromUtf8(c.sql)) << c.kind;
        EXPECT_EQ(criterion(*col(c.column), c.value, c.kind, krxtMSJet, kMissing, true), QString::fromUtf8(c.adoLocal))
            << c.kind;
    }
}

TEST_F(Criteria, RangeBoundsComeBeforeTheNullTest)
{
    const auto num = col("Num");
    // A range is built before the value is tested for Null, so a Null bound stays in the text as a
    // comparison and does not become IS NULL.
    EXPECT_EQ(criterion(*num, Variant::null(), omcMatchFromTo, krxtODBC, Variant(int32_t(5))), QStringLiteral("(Num>=NULL AND Num<=5)"));
    // An empty upper value leaves the range open, and just the lower bound remains. The next check
    // shows that a Null upper value does not do this.
    EXPECT_EQ(criterion(*num, Variant(int32_t(3)), omcMatchFromTo, krxtODBC, Variant()), QStringLiteral("Num>=3"));
    EXPECT_EQ(criterion(*num, Variant(int32_t(3)), omcMatchFromTo, krxtODBC, Variant::null()), QStringLiteral("(Num>=3 AND Num<=NULL)"));
    // On a numeric column "starts with" has no text to work on and becomes ">=".
    EXPECT_EQ(criterion(*num, Variant(int32_t(3)), omcStrMatchInitial, krxtODBC), QStringLiteral("Num>=3"));
}

TEST_F(Criteria, FreeTextIsSplitIntoWords)
{
    const auto descr = col("Descr");
    // Commas and blanks both separate words, and a repeated word is used once: "red, blue red"
    // gives red and blue. All words must be found, in any order.
    EXPECT_EQ(criterion(*descr, Variant("red, blue red"), omcStrMatchInternal, krxtMSJet),
              QStringLiteral("([Descr] Like '%red%' AND [Descr] Like '%blue%')"));
    // True as the upper value switches the splitting off: the text is searched as one phrase, with
    // its outer blanks removed.
    EXPECT_EQ(criterion(*descr, Variant(" red blue "), omcStrMatchInternal, krxtMSJet, Variant(true)),
              QStringLiteral("[Descr] Like '%red blue%'"));
    // The negative form splits at blanks alone, so "red,blue" stays one word. Rows without a
    // description count as not containing the words, hence the OR with IS NULL.
    EXPECT_EQ(criterion(*descr, Variant("red,blue red"), omcStrNotMatchInternal, krxtODBC),
              QStringLiteral("((NOT (Descr Like '%red,blue%') AND NOT (Descr Like '%red%')) OR Descr IS NULL)"));
    // Blanks alone contain no word, so no condition results. The local filter two checks below
    // does not split its text and searches for the three blanks themselves.
    EXPECT_EQ(criterion(*descr, Variant("   "), omcStrMatchInternal, krxtMSJet), QString());
    EXPECT_EQ(criterion(*descr, Variant("   "), omcStrNotMatchInternal, krxtMSJet), QString());
    EXPECT_EQ(criterion(*descr, Variant("   "), omcStrMatchInternal, krxtMSJet, kMissing, true),
              QStringLiteral("Descr Like '%   %'"));
}

TEST_F(Criteria, WildcardsInTheValueAreEscapedPerDbms)
{
    const auto descr = col("Descr");
    // Listed in the order of kDialects, because the loop pairs the two by index. The assertion
    // below compares the lengths and would not notice a different order.
    const char *expected[] = {
        "[Descr] Like '%50[%]%'",            // SQL Server
        "[Descr] Like '%50%%'",              // Jet 3.51: no escape exists
        "[Descr] Like '%50%%'",              // Jet 4
        "Descr Like '%50\\%%'",              // MySQL dialect
        "Descr Like '%50%%'",                // Oracle
        "[Descr] Like '%50\\%%' ESCAPE '\\'" // SQLite
    };
    static_assert(std::size(expected) == std::size(kDialects));
    // SQL Server puts the wildcard in brackets, while MySQL and SQLite put a backslash before it.
    // SQLite has no escape character of its own, so its LIKE needs the ESCAPE clause.
    for (size_t i = 0; i < std::size(kDialects); ++i)
        EXPECT_EQ(criterion(*descr, Variant("50%"), omcStrMatchInternal, kDialects[i]), QString::fromUtf8(expected[i]));

    EXPECT_EQ(criterion(*descr, Variant("a_b"), omcStrMatchInitial, krxtODBC), QStringLiteral("Descr LIKE 'a\\_b%'"));
    // Note is compared with Like even for equality, so its value needs the same escaping as a
    // partial match.
    EXPECT_EQ(criterion(*col("Note"), Variant("5%"), omcMatchEqual, krxtSQLite), QStringLiteral("[Note] Like '5\\%' ESCAPE '\\'"));
}

TEST_F(Criteria, PaddedCodesAreFoundTypedShort)
{
    table->SetTextFillerChar(QStringLiteral(" "));

    // Codice is five characters long, so "12" is also searched padded as "12   ". A code stored
    // with or without its filler is found either way.
    EXPECT_EQ(criterion(*col("Codice"), Variant("12"), omcMatchEqual, krxtODBC), QStringLiteral("(Codice='12' OR Codice='12   ')"));
    // Five characters already fill the column. Padding would change nothing, and the second
    // alternative is left out.
    EXPECT_EQ(criterion(*col("Codice"), Variant("12345"), omcMatchEqual, krxtODBC), QStringLiteral("Codice='12345'"));
}

TEST_F(Criteria, CustomColumnsAreMatchedSegmentBySegment)
{
    const auto seg = col("CodiceSeg");
    // The value is cut by the column's segments: "AB123" gives "AB" for the first two characters
    // of Codice and "123" for the three from position 3, counted from 1.
    EXPECT_EQ(criterion(*seg, Variant("AB123"), omcMatchEqual, krxtMSJet),
              QStringLiteral("Codice LIKE 'AB%' AND MID(Codice,3,3)='123'"));
    // The negation has to enclose all segments together. Negating them one by one and joining them
    // with AND would lose rows that differ in a single segment.
    EXPECT_EQ(criterion(*seg, Variant("AB123"), omcMatchNotEqual, krxtSQLite),
              QStringLiteral("NOT (Codice LIKE 'AB%' ESCAPE '\\' AND SUBSTR(Codice,3,3)='123')"));
    // A Null value gives an empty piece for each segment, so the stored code is compared with
    // empty text and not tested with IS NULL.
    EXPECT_EQ(criterion(*seg, Variant::null(), omcMatchEqual, krxtMSJet), QStringLiteral("Codice='' AND Codice=''"));
    // The dash separates the pieces and does not reach the SQL: "ABC" goes to Prefix and "12" to
    // the four characters of Code from position 3. Only the last piece is matched by its
    // beginning.
    EXPECT_EQ(criterion(*col("CodiceComposto"), Variant("ABC-12"), omcStrMatchInitial, krxtODBC),
              QStringLiteral("Prefix='ABC' AND SUBSTR(Code,3,4) LIKE '12%'"));

    // A local filter expands a custom column only when its pieces were read with it.
    QString joinFrom, joinWhere;
    // The argument tells whether the columns behind the segments are in the recordset. If they are
    // not, the filter can name just the custom column itself.
    const auto local = [&](bool segmentsInRecordset) {
        return modGlobal::GetColumnQueryString(*seg, Variant("AB123"), omcMatchEqual, kMissing, QStringLiteral("%"), false,
                                               true, krxtODBC, {}, {}, joinFrom, joinWhere, kMissing, segmentsInRecordset);
    };
    // The local filter cuts with MID although the database is ODBC, whose own SQL uses SUBSTR in
    // the check on CodiceComposto above.
    EXPECT_EQ(local(true), QStringLiteral("Codice LIKE 'AB%' AND MID(Codice,3,3)='123'"));
    EXPECT_EQ(local(false), QStringLiteral("CodiceSeg='AB123'"));
}

TEST_F(Criteria, WholeDayAndLocalFilterLiterals)
{
    const Variant midnight(com::makeDate(2024, 1, 31));
    // A date without a time of day stands for the whole day, so the search runs from 00:00:00 to
    // 23:59:59 of 31 January.
    EXPECT_EQ(criterion(*col("Quando"), midnight, omcStrMatchInternal, krxtODBC),
              QStringLiteral("(Quando>={ts '2024-01-31 00:00:00'} AND Quando<={ts '2024-01-31 23:59:59'})"));
    // The filter works on the recordset and not on the server, so its dates use the # form
    // whatever the DBMS.
    EXPECT_EQ(criterion(*col("Quando"), midnight, omcStrMatchInternal, krxtODBC, kMissing, true),
              QStringLiteral("(Quando>=#2024/01/31 00:00:00# AND Quando<=#2024/01/31 23:59:59#)"));
    // With a time of day in the value, the same kind of match asks for that exact moment.
    EXPECT_EQ(criterion(*col("Quando"), Variant(com::makeDate(2024, 1, 31, 8, 0, 0)), omcStrMatchInternal, krxtSQLite),
              QStringLiteral("[Quando]='2024-01-31 08:00:00'"));
    // Both sides are put on 1899-12-30, so two values compare by their time of day even when the
    // stored ones carry different dates.
    EXPECT_EQ(criterion(*col("Ora"), Variant(com::makeDate(1899, 12, 30, 14, 5, 9)), omcMatchLess, krxtSQLite),
              QStringLiteral("strftime('1899-12-30 %H:%M:%S',[Ora])<'1899-12-30 14:05:09'"));
}

TEST(OriginalSelectionCriteria, ThreeTextsByClause)
{
    const Variant criteria = modGlobal::MakeOriginalSelCriteria(QStringLiteral("w"), QStringLiteral("g"), QStringLiteral("h"));

    EXPECT_EQ(modGlobal::GetOriginalSelCriteria(criteria, oqeSelWhere), QStringLiteral("w"));
    EXPECT_EQ(modGlobal::GetOriginalSelCriteria(criteria, oqeSelGroupBy), QStringLiteral("g"));
    EXPECT_EQ(modGlobal::GetOriginalSelCriteria(criteria, oqeSelHaving), QStringLiteral("h"));
    // The value keeps three texts and none for ORDER BY, so asking for that clause gives an empty
    // text.
    EXPECT_EQ(modGlobal::GetOriginalSelCriteria(criteria, oqeSelOrderBy), QString());
    EXPECT_EQ(modGlobal::GetOriginalSelCriteria(kMissing, oqeSelWhere), QString());
    // An array with fewer than the three expected texts gives an empty result, not an error and
    // not its first element.
    EXPECT_EQ(modGlobal::GetOriginalSelCriteria(Variant(com::SafeArray::fromList({Variant("w")})), oqeSelWhere), QString());
}

namespace {

// Runs the conditions from the criterion helper on real engines, since a text can look right and
// still select the wrong rows.
class CriteriaOnEngine : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        db = std::make_unique<EngineDatabase>(GetParam().kind);
        db->createArticoli(*table);
        // The rows come in pairs that tell an escaped wildcard from a live one: "50% off" and "500
        // off" both match an unescaped "50%", "a_b" and "axb" an unescaped "a_b". The last row has
        // a null description, which the negative matches must still return.
        const ArticoloRow rows[] = {
            {"ABC", "XY1234ZZ", "AB123", 1, "O'Brien"},
            {"ABC", "XY5678ZZ", "AB124", 2, "50% off"},
            {"DEF", "QQ1299", "CD045", 3, "500 off"},
            {"DEF", "QQ0000", "CD046", 4, "a_b"},
            {"GHI", "RR0000", "EF001", 5, "axb"},
            {"GHI", "RR0001", "EF002", 6, "c:\\dir"},
            {"JKL", "SS0001", "GH001", 7, "x' OR '1'='1"},
            {"JKL", "SS0002", "GH002", 8, "uno due"},
            {"MNO", "TT0001", "IJ001", 9, nullptr},
        };
        for (const ArticoloRow &r : rows) db->insert(r);
    }

    Kestrel_DatabaseType kind() const { return GetParam().kind; }

    /// The numbers of the rows the criterion selects.
    QStringList select(const char *column, const Variant &value, Kestrel_MatchCriteria match,
                       const Variant &valueTo = kMissing)
    {
        // Uses the same helper as the text tests, so what runs here is the SQL whose wording is
        // checked above.
        const QString where = criterion(*table->Columns()->Item(QString::fromUtf8(column)), value, match, kind(), valueTo);
        // Kept in last so that a failing check can print the statement it ran. One arg call
        // inserts the condition, so percent signs inside it are not taken for further place
        // markers. The ORDER BY makes the result comparable as a list.
        last = QStringLiteral("SELECT Num FROM Articoli WHERE %1 ORDER BY Num").arg(where);
        return db->column(last);
    }

    // The engine's column comes back as text, so the expected numbers are turned into text too.
    QStringList nums(std::initializer_list<int> values) const
    {
        QStringList list;
        for (int v : values) list << QString::number(v);
        return list;
    }

    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
    std::shared_ptr<clsTable> table = makeArticoli();
    std::unique_ptr<EngineDatabase> db;
    QString last;
};

} // namespace

TEST_P(CriteriaOnEngine, KindsOfMatchSelectTheRightRows)
{
    // The stored text is "uno due", so equality has to ignore case on all engines.
    EXPECT_EQ(select("Descr", Variant("UNO DUE"), omcMatchEqual), nums({8})) << last.toStdString();
    EXPECT_EQ(select("Num", Variant(int32_t(3)), omcMatchNotEqual), nums({1, 2, 4, 5, 6, 7, 8, 9})) << last.toStdString();
    EXPECT_EQ(select("Num", Variant("3"), omcMatchFromTo, Variant(int32_t(5))), nums({3, 4, 5})) << last.toStdString();
    EXPECT_EQ(select("Num", Variant(int32_t(8)), omcMatchGreater), nums({9})) << last.toStdString();
    // The words are given in the opposite order to the stored "uno due", and the row is still
    // found.
    EXPECT_EQ(select("Descr", Variant("due uno"), omcStrMatchInternal), nums({8})) << last.toStdString();
    // Rows 4 and 5 begin with "a" and drop out. Row 9 has no description and stays, thanks to the
    // IS NULL part.
    EXPECT_EQ(select("Descr", Variant("a"), omcStrNotMatchInitial), nums({1, 2, 3, 6, 7, 8, 9})) << last.toStdString();
    // Split into "off" and "o", neither of which may occur. "off" removes rows 2 and 3, and "o",
    // in either case, also removes 1, 7 and 8, which leaves 4, 5, 6 and 9.
    EXPECT_EQ(select("Descr", Variant("off o"), omcStrNotMatchInternal), nums({4, 5, 6, 9})) << last.toStdString();
    EXPECT_EQ(select("Descr", Variant::null(), omcMatchEqual), nums({9})) << last.toStdString();
    EXPECT_EQ(select("Code", Variant("qq"), omcStrMatchInitial), nums({3, 4})) << last.toStdString();
}

TEST_P(CriteriaOnEngine, CustomColumnsSelectByTheirPieces)
{
    EXPECT_EQ(select("CodiceSeg", Variant("AB123"), omcMatchEqual), nums({1})) << last.toStdString();
    EXPECT_EQ(select("CodiceSeg", Variant("AB"), omcStrMatchInitial), nums({1, 2})) << last.toStdString();
    // Row 4 holds CD046 and shares its first segment with the value. It must still be returned,
    // which holds only when the segments are negated together.
    EXPECT_EQ(select("CodiceSeg", Variant("CD045"), omcMatchNotEqual), nums({1, 2, 4, 5, 6, 7, 8, 9})) << last.toStdString();
    // Rows 1 and 2 both have the prefix ABC. The code decides: the characters from position 3 are
    // "1234" in row 1 and "5678" in row 2.
    EXPECT_EQ(select("CodiceComposto", Variant("ABC-12"), omcStrMatchInitial), nums({1})) << last.toStdString();
    EXPECT_EQ(select("CodiceComposto", Variant("DEF-0000"), omcMatchEqual), nums({4})) << last.toStdString();
}

TEST_P(CriteriaOnEngine, HostileValuesMatchOnlyThemselves)
{
    EXPECT_EQ(select("Descr", Variant("O'Brien"), omcMatchEqual), nums({1})) << last.toStdString();
    EXPECT_EQ(select("Descr", Variant("x' OR '1'='1"), omcMatchEqual), nums({7})) << last.toStdString();
    // The value contains a blank, so it is searched as one phrase; split into words it would test
    // something else.
    EXPECT_EQ(select("Descr", Variant("' OR '1'='1"), omcStrMatchInternal, Variant(true)), nums({7})) << last.toStdString();
    EXPECT_EQ(select("Descr", Variant("50%"), omcStrMatchInitial), nums({2})) << last.toStdString();
    EXPECT_EQ(select("Descr", Variant("%"), omcStrMatchInternal), nums({2})) << last.toStdString();
    // Unescaped, the underscore stands for any one character and would match all rows that have a
    // description.
    EXPECT_EQ(select("Descr", Variant("_"), omcStrMatchInternal), nums({4})) << last.toStdString();
    // The backslash is part of the value here and the escape character in some dialects, so it
    // needs escaping itself.
    EXPECT_EQ(select("Descr", Variant("c:\\"), omcStrMatchInitial), nums({6})) << last.toStdString();
    EXPECT_EQ(select("Descr", Variant("\\"), omcStrMatchInternal), nums({6})) << last.toStdString();
    EXPECT_EQ(select("Note", Variant("%"), omcMatchEqual), nums({})) << last.toStdString();
    // Wildcards are escaped inside a segment too. A live "A%" would find rows 1 and 2, whose codes
    // begin with AB.
    EXPECT_EQ(select("CodiceSeg", Variant("A%"), omcStrMatchInitial), nums({})) << last.toStdString();

    // A value that would end the literal early and add a condition of its own.
    EXPECT_EQ(select("Descr", Variant("\\' OR 1=1 -- "), omcMatchEqual), nums({})) << last.toStdString();
    // In MariaDB a backslash takes the meaning from the quote after it, so doubling the quote
    // alone would leave the second one to close the literal. The backslash must be escaped as
    // well, in each way of building the condition.
    EXPECT_EQ(select("Descr", Variant("\\' OR 1=1 -- "), omcStrMatchInitial), nums({})) << last.toStdString();
    EXPECT_EQ(select("CodiceSeg", Variant("\\' OR 1=1 -- "), omcMatchEqual), nums({})) << last.toStdString();
    EXPECT_EQ(select("Descr", Variant("x'; DELETE FROM Articoli; --"), omcStrMatchInternal, Variant(true)), nums({}))
        << last.toStdString();
    // All nine rows are still there, so the DELETE inside the value was treated as text and not
    // run.
    EXPECT_EQ(db->column(QStringLiteral("SELECT COUNT(*) FROM Articoli")), QStringList{QStringLiteral("9")});
}

TEST_P(CriteriaOnEngine, WholeDaysAndPaddedCodes)
{
    // Writes the moment as the engine's own date-time literal, through the library's formatting,
    // so one helper serves all engines.
    const auto stamp = [&](int num, const com::Date &when) {
        db->admin->execute(QStringLiteral("UPDATE Articoli SET Quando = %1 WHERE Num = %2")
                            .arg(modGlobal::FormatValueForQuery(Variant(when), krxdDateTime, kind()))
                            .arg(num));
    };
    // The three moments lie on the edges of the day: its first second and its last belong to it,
    // the next midnight does not.
    stamp(1, com::makeDate(2024, 1, 31, 0, 0, 0));
    stamp(2, com::makeDate(2024, 1, 31, 23, 59, 59));
    stamp(3, com::makeDate(2024, 2, 1, 0, 0, 0));
    // Stores a padded code directly. SQLite counts trailing blanks when it compares, so there the
    // padded alternative in the condition is what finds this row.
    db->admin->execute(QStringLiteral("UPDATE Articoli SET Codice = '12   ' WHERE Num = 5"));
    table->SetTextFillerChar(QStringLiteral(" "));

    EXPECT_EQ(select("Quando", Variant(com::makeDate(2024, 1, 31)), omcStrMatchInternal), nums({1, 2})) << last.toStdString();
    EXPECT_EQ(select("Codice", Variant("12"), omcMatchEqual), nums({5})) << last.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CriteriaOnEngine, ::testing::ValuesIn(kEngines), engineName);

// ------------------------------------------------------------ the column a reference value targets

namespace {

/// A table class declared by functions: each case of the shop's schema
/// below is one of these.
class DeclaredTable final : public itfDefTable {
public:
    DeclaredTable(const char *tableName, std::function<void(clsDefColumns &, clsDefReferences &)> structure)
        : m_tableName(QString::fromUtf8(tableName)), m_structure(std::move(structure))
    {
    }
    // The object name is the table name with "tbl" in front, so "Clienti" is found as
    // "tblClienti", the name the references below use.
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(m_tableName);
        identity.setObjectName(QStringLiteral("tbl") + m_tableName);
    }
    // The indexes are left alone, so a reference that declares no code or description has no index
    // to take them from either.
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override { m_structure(col, ref); }

private:
    QString m_tableName;
    std::function<void(clsDefColumns &, clsDefReferences &)> m_structure;
};

/// Customers with a text code, zones and departments with numeric codes (the
/// departments without a description), and the orders that refer to them in
/// every way a reference can be declared.
std::shared_ptr<clsDatabase> ordersDatabase()
{
    auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    clsDatabaseInternal::AddTable(*db, std::make_shared<DeclaredTable>("Clienti", [](clsDefColumns &col, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("RagioneSociale"), krxdText, 40);
    }));
    clsDatabaseInternal::AddTable(*db, std::make_shared<DeclaredTable>("Zone", [](clsDefColumns &col, clsDefReferences &) {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        col.Add(QStringLiteral("Nome"), krxdText, 30);
    }));
    clsDatabaseInternal::AddTable(*db, std::make_shared<DeclaredTable>("Reparti", [](clsDefColumns &col, clsDefReferences &) {
        col.Add(QStringLiteral("Numero"), krxdInteger);
    }));
    clsDatabaseInternal::AddTable(*db, std::make_shared<DeclaredTable>("Ordini", [](clsDefColumns &col, clsDefReferences &ref) {
        col.Add(QStringLiteral("CodCliente"), krxdText, 10, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        // Returns the new reference, so that the two linked by the customer's code can be given
        // their custom definition in the same statement.
        const auto add = [&ref](const char *name, const char *referenced, const char *code, const char *description) {
            return ref.Add(QString::fromUtf8(name), QString::fromUtf8(referenced), false, false, QString::fromUtf8(code),
                           QString::fromUtf8(description));
        };
        add("Cliente", "tblClienti", "Codice", "RagioneSociale");
        add("Zona", "tblZone", "Numero", "Nome");
        add("Reparto", "tblReparti", "Numero", "");
        add("Anonimo", "tblClienti", "", "");
        // Linked by the customer's code, held in a column of the order.
        add("ClienteCod", "tblClienti", "Codice", "RagioneSociale")
            ->SetCustomDefinition(QStringLiteral("CodCliente"), QStringLiteral("Codice"));
        // Linked by the customer's code, held in the order's key.
        add("ClienteChiave", "tblClienti", "Codice", "RagioneSociale")->SetCustomDefinition({}, QStringLiteral("Codice"));
    }));
    return db;
}

} // namespace

TEST(ReferenceSearchColumn, PrefixesAndTheValuesFormPickTheColumn)
{
    const auto db = ordersDatabase();
    const auto references = db->Tables()->Item(Variant("tblOrdini"))->References();
    const Variant date(com::makeDate(2024, 1, 31));
    // Pairs a value typed for a reference with the column expected to be searched and the value
    // left to search for. Type matters: Variant("15") and Variant(15) lead to different columns.
    struct Case {
        const char *reference;
        Variant value;
        const char *column;  // complete object name; empty for none
        Variant search;
    };
    // The link decides where a key is looked up. Cliente keeps it in the order as OID_Cliente, but
    // ClienteCod links by code, so "oid:15" must go to tblClienti.OID. For Zona the text "12"
    // still goes to the name, because a text column is there to take it. Reparto has just a
    // number, which accepts "12" but not "nord".
    const Case cases[] = {
        // A prefix in any case names the column and leaves the text after it.
        {"Cliente", Variant("code:A12"), "tblClienti.Codice", Variant("A12")},
        {"Cliente", Variant("OID:15"), "tblOrdini.OID_Cliente", Variant("15")},
        {"ClienteCod", Variant("oid:15"), "tblClienti.OID", Variant("15")},
        {"ClienteCod", Variant("RefOID:A12"), "tblOrdini.CodCliente", Variant("A12")},
        {"Zona", Variant("Description:Nord"), "tblZone.Nome", Variant("Nord")},
        // Declared without code or description, and with no index to take
        // them from, a reference codes its elements by their key.
        {"Anonimo", Variant("CODE:A12"), "tblClienti.OID", Variant("A12")},
        // Text: a text link column, else a text code or description column.
        {"ClienteCod", Variant("A12"), "tblOrdini.CodCliente", Variant("A12")},
        {"Cliente", Variant("Rossi"), "tblClienti.Codice", Variant("Rossi")},
        {"Zona", Variant("Nord"), "tblZone.Nome", Variant("Nord")},
        {"Zona", Variant("12"), "tblZone.Nome", Variant("12")},
        {"ClienteChiave", Variant("A12"), "tblClienti.Codice", Variant("A12")},
        {"Reparto", Variant("12"), "tblReparti.Numero", Variant("12")},
        {"Reparto", Variant("nord"), "", Variant("nord")},
        // Other values: a numeric link or key column for a number, else the
        // code or description column that is numeric exactly when the value is.
        {"Cliente", Variant(15), "tblOrdini.OID_Cliente", Variant(15)},
        {"ClienteCod", Variant(15), "tblClienti.OID", Variant(15)},
        {"Zona", date, "tblZone.Nome", date},
        {"Cliente", Variant::null(), "tblClienti.Codice", Variant::null()},
        {"Reparto", date, "", date},
    };
    for (const Case &c : cases) {
        // Starts with a value that no case expects, so a call that leaves it unset fails, also
        // where no column is found.
        Variant search("untouched");

        const auto column =
            modGlobal::GetReferenceSearchColumn(c.value, *references->Item(QString::fromUtf8(c.reference)), search);

        const std::string label =
            std::string(c.reference) + " " + (c.value.isNull() ? std::string("Null") : c.value.toString().toStdString());
        // No column found is a null result, written here as an empty name to match the empty text
        // in the table.
        EXPECT_EQ(column ? column->CompleteObjectName() : QString(), QString::fromUtf8(c.column)) << label;
        EXPECT_EQ(search, c.search) << label;
    }
}
