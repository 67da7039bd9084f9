// The text rules of query composition that need no table: joins written
// into a FROM text per DBMS, row limits, DISTINCT and aggregate selections.

#include "util/lib/queryText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrel::query;

namespace {

// Passes short texts to the query text functions and compares the complete results, with no
// database involved. appendJoin edits the FROM and WHERE texts it is given, so the calls in a join
// test build on each other and their order matters. The kind of join asked for is a request: the
// DBMS, an outer join already in the text, a comma list or a segment marker can change what is
// written. The row limit and selection tests run tables of cases, each row with output strings of
// its own.
const QString kLeft = QLatin1String(kLeftJoin);
const QString kInner = QLatin1String(kInnerJoin);

} // namespace

TEST(QueryJoins, JetPutsEachJoinInFrontAndNestsTheEarlierOnes)
{
    QString from = QStringLiteral("Documenti AS [Documenti]");
    QString where;

    // The new table is written on the left, so the LEFT join asked for becomes a RIGHT one.
    // Documenti is still the side that keeps all its rows.
    appendJoin(from, QStringLiteral("Clienti AS [R12TBL_3]"), where, QStringLiteral("c1"), kLeft, krxtMSJet);
    EXPECT_EQ(from, QStringLiteral("Clienti AS [R12TBL_3] RIGHT OUTER JOIN Documenti AS [Documenti] ON c1"));

    // The segment holds an outer join: the inner join asked becomes one too.
    appendJoin(from, QStringLiteral("N AS [R7TBL_4]"), where, QStringLiteral("c2"), kInner, krxtMSJet);
    EXPECT_EQ(from, QStringLiteral("N AS [R7TBL_4] RIGHT OUTER JOIN (Clienti AS [R12TBL_3] RIGHT OUTER JOIN "
                                   "Documenti AS [Documenti] ON c1) ON c2"));
    // The criteria went into the ON parts, so nothing is left over for WHERE.
    EXPECT_TRUE(where.isEmpty());
}

TEST(QueryJoins, AnsiJoinsFollowEachOtherAndStayOuterOnceOuter)
{
    QString from = QStringLiteral("Documenti AS [Documenti] WITH (NOLOCK)");
    QString where;

    appendJoin(from, QStringLiteral("Clienti AS [R12TBL_3] WITH (NOLOCK)"), where, QStringLiteral("c1"), kLeft, krxtMSSQL);
    // An inner join is asked and a left one is written, because an inner join could drop the rows
    // that the outer join before it kept with nulls.
    appendJoin(from, QStringLiteral("N AS [R7TBL_4] WITH (NOLOCK)"), where, QStringLiteral("c2"), kInner, krxtMSSQL);

    EXPECT_EQ(from, QStringLiteral("Documenti AS [Documenti] WITH (NOLOCK) LEFT OUTER JOIN Clienti AS [R12TBL_3] WITH "
                                   "(NOLOCK) ON (c1) LEFT OUTER JOIN N AS [R7TBL_4] WITH (NOLOCK) ON (c2)"));

    QString oracle = QStringLiteral("Documenti Documenti");
    // No outer join stands in this text, so the inner join stays inner.
    appendJoin(oracle, QStringLiteral("Clienti R12TBL_3"), where, QStringLiteral("c1"), kInner, krxtOracle);
    EXPECT_EQ(oracle, QStringLiteral("Documenti Documenti INNER JOIN Clienti R12TBL_3 ON (c1)"));
}

TEST(QueryJoins, DirectJoinsGoToTheListAndTheirCriteriaToWhere)
{
    QString from = QStringLiteral("Documenti AS Documenti");
    QString where;

    // An empty kind of join asks for a comma list. The criterion then has no ON part to go to and
    // is added to `where` with AND.
    appendJoin(from, QStringLiteral("Clienti AS R12TBL_3"), where, QStringLiteral("c1"), {}, krxtODBC);
    appendJoin(from, QStringLiteral("Citta AS R7R12TBL_5"), where, QStringLiteral("c2"), {}, krxtODBC);
    appendJoin(from, QStringLiteral("Clienti AS R12TBL_3"), where, QStringLiteral("c3"), {}, krxtODBC);

    EXPECT_EQ(from, QStringLiteral("Documenti AS Documenti,Clienti AS R12TBL_3,Citta AS R7R12TBL_5"));
    // A table already listed adds nothing, its criterion included.
    EXPECT_EQ(where, QStringLiteral("c1 AND c2"));

    // A list written with commas takes further joins the same way.
    appendJoin(from, QStringLiteral("Nazioni AS R3TBL_6"), where, QStringLiteral("c4"), kInner, krxtODBC);
    EXPECT_EQ(from, QStringLiteral("Documenti AS Documenti,Clienti AS R12TBL_3,Citta AS R7R12TBL_5,Nazioni AS R3TBL_6"));
    EXPECT_EQ(where, QStringLiteral("c1 AND c2 AND c4"));

    // An empty FROM text still gets the separating comma, and the empty criterion adds nothing.
    QString empty;
    appendJoin(empty, QStringLiteral("T"), where, {}, {}, krxtODBC);
    EXPECT_EQ(empty, QStringLiteral(",T"));
}

TEST(QueryJoins, OnlyTheSegmentAfterTheLastMarkerIsRewritten)
{
    // The outer join on X stands before the marker and does not count for the new segment, so the
    // join on c2 below stays inner.
    QString from = QStringLiteral("Documenti AS [Documenti] LEFT OUTER JOIN X ON (c0)") + segmentMarker();
    QString where;

    // The marker ends the text: the first table of the segment is listed.
    appendJoin(from, QStringLiteral("Clienti AS [R12TBL_3]"), where, QStringLiteral("c1"), kInner, krxtMSSQL);
    appendJoin(from, QStringLiteral("Citta AS [R7R12TBL_5]"), where, QStringLiteral("c2"), kInner, krxtMSSQL);

    EXPECT_EQ(from, QStringLiteral("Documenti AS [Documenti] LEFT OUTER JOIN X ON (c0)") + segmentMarker()
                        + QStringLiteral(",Clienti AS [R12TBL_3] INNER JOIN Citta AS [R7R12TBL_5] ON (c2)"));
    EXPECT_EQ(where, QStringLiteral("c1"));

    QString jet = QStringLiteral("Documenti AS [Documenti]") + segmentMarker() + QStringLiteral(",Clienti AS [R12TBL_3]");
    // Jet writes Citta in front of Clienti, and the comma that followed the marker is gone from
    // the result.
    appendJoin(jet, QStringLiteral("Citta AS [R7R12TBL_5]"), where, QStringLiteral("c2"), kInner, krxtMSJet);
    EXPECT_EQ(jet, QStringLiteral("Documenti AS [Documenti]") + segmentMarker()
                       + QStringLiteral("Citta AS [R7R12TBL_5] INNER JOIN Clienti AS [R12TBL_3] ON c2"));
}

TEST(QueryRowLimits, EachDbmsLimitsRowsItsOwnWay)
{
    // A limit may land in three places: after SELECT, among the WHERE criteria or at the end of
    // the command. Each case expects exactly one of them filled, or none when there is no limit.
    struct Case {
        Kestrel_DatabaseType dbType;
        bool oneRowDistinct;
        int32_t rows;
        const char *prefix, *condition, *suffix;
    };
    // Zero rows means no limit. With `oneRowDistinct`, krxtUnknown writes DISTINCT in place of
    // FIRST 1, while the other kinds tested with it keep their usual limit.
    const Case cases[] = {
        {krxtMSSQL, false, 25, "TOP 25", "", ""},
        {krxtMSJet, false, 25, "TOP 25", "", ""},
        {krxtCustom, false, 25, "TOP 25", "", ""},
        {krxtOracle, false, 25, "", "ROWNUM <= 25", ""},
        {krxtODBC, false, 25, "", "", "LIMIT 25"},
        {krxtSQLite, false, 25, "", "", "LIMIT 25"},
        {krxtUnknown, false, 25, "FIRST 25", "", ""},
        {krxtMSSQL, true, 1, "TOP 1", "", ""},
        {krxtODBC, true, 1, "", "", "LIMIT 1"},
        {krxtUnknown, true, 1, "DISTINCT ", "", ""},
        {krxtMSSQL, false, 0, "", "", ""},
    };
    for (const Case &c : cases) {
        QString prefix, condition, suffix;
        addRowLimit(c.rows, c.dbType, prefix, condition, suffix, c.oneRowDistinct);
        EXPECT_EQ(prefix, QLatin1String(c.prefix)) << c.dbType << " " << c.rows;
        EXPECT_EQ(condition, QLatin1String(c.condition)) << c.dbType << " " << c.rows;
        EXPECT_EQ(suffix, QLatin1String(c.suffix)) << c.dbType << " " << c.rows;
    }

    QString prefix = QStringLiteral("DISTINCT"), condition, suffix;
    // The limit is added behind what the prefix already holds, with a blank between. That is why
    // the loop above starts each case with empty strings.
    addRowLimit(10, krxtMSSQL, prefix, condition, suffix, false);
    EXPECT_EQ(prefix, QStringLiteral("DISTINCT TOP 10"));
}

TEST(QuerySelections, DistinctKeywordAsWritten)
{
    struct Case {
        const char *fields;
        bool distinct;
        const char *keyword;
    };
    // The keyword has to be followed by a blank or by the end of the text, so DISTINCTIVE and
    // DISTINCT(a) do not count. It comes back in the case it was written in, with the blank if
    // there was one.
    const Case cases[] = {
        {"distinct Col1", true, "distinct "},     {"DISTINCTROW Col1", true, "DISTINCTROW "},
        {"DISTINCTROW", true, "DISTINCTROW"},      {"DISTINCT", true, "DISTINCT"},
        {"DISTINCTIVE", false, ""},                {"DISTINCT(a)", false, ""},
        {"Col1", false, ""},
    };
    for (const Case &c : cases) {
        QString keyword;
        EXPECT_EQ(isDistinctSelection(QLatin1String(c.fields), keyword), c.distinct) << c.fields;
        EXPECT_EQ(keyword, QLatin1String(c.keyword)) << c.fields;
    }
}

TEST(QuerySelections, AggregatesOutsideSubQueriesOnly)
{
    struct Case {
        const char *fields;
        const char *groupBy;
        bool aggregate;
    };
    // A GROUP BY is enough by itself, and DISTINCT counts as an aggregate too. Functions nested in
    // another call count, as in IIF(SUM(...)), but those inside a sub-query or _QueryValue( do
    // not.
    const Case cases[] = {
        {"*", "Col1", true},
        {"COUNT(*), Col1", "", true},
        {"Col1, SUM(Col2)", "", true},
        {"IIF(SUM(Col2) > 0, 1, 0)", "", true},
        {"sum(Col2)", "", true},
        {"DISTINCT Col1", "", true},
        {"(SELECT MAX(Col2) FROM T) AS M", "", false},
        {"_QueryValue(SUM(Col2))", "", false},
        // MAX( is found first, lies in a sub-query, and no SUM( follows it.
        {"SUM(Col1), (SELECT MAX(Col2) FROM T)", "", false},
        {"Col1, Col2", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAggregateSelection(QLatin1String(c.fields), QLatin1String(c.groupBy)), c.aggregate) << c.fields;
}
