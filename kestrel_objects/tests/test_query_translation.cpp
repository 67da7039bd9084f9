// The translation of query expressions into each DBMS's SQL, on its own:
// a host that stands for a table knows a few columns, writes the
// sub-queries the functions ask for, and records what it was asked.

#include "table/queryTranslator_p.h"

#include "definitions/modGlobal_criteria.h"

#include "com/ComError.h"

#include "TestSupport.h"
#include "util/modGlobal_errors.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using kestrel::query::TranslateRequest;
using kestrel::query::TranslatorHost;
using kestrel::query::WordField;

namespace {

/// A table "Documenti" with the columns Importo, Qta, Attivo (Boolean) and
/// Nome (text); every other word names nothing.
class FakeTable final : public TranslatorHost {
public:
    // Holds each word the translator asked about, in order and whether or not it names a column. A
    // test can therefore show both what was resolved and what was left alone.
    QStringList words;
    struct SubQuery {
        QString fields, where, shapeList;
        int nestingLevel;
    };
    // One entry for each call of composeSubQuery, in call order, with the arguments exactly as the
    // translator passed them.
    std::vector<SubQuery> subQueries;

    // A known word comes back qualified, so Qta gives Documenti.Qta. An unknown one gives a
    // default WordField, on which the translator leaves the word as it was written. The four flags
    // and number passed along are ignored, so no test here can depend on them.
    WordField buildField(const QString &word, bool, bool, bool, int) override
    {
        words << word;
        // The pair holds two flags, Boolean first and text second. They decide which rewriting a
        // column can get: Attivo the comparison with 0, Nome the Oracle test for null.
        static const std::map<QString, std::pair<bool, bool>> kColumns = {
            {QStringLiteral("Importo"), {false, false}},
            {QStringLiteral("Qta"), {false, false}},
            {QStringLiteral("OID"), {false, false}},
            {QStringLiteral("Attivo"), {true, false}},
            {QStringLiteral("Nome"), {false, true}},
        };
        const auto found = kColumns.find(word);
        if (found == kColumns.end()) return {};
        return {QStringLiteral("Documenti.") + word, dpntColumn, found->second.first, found->second.second};
    }
    // Puts the condition into the text unchanged, so a [@@] marker in it is still there when the
    // translator gets the sub-query back. The shape list and nesting level don't alter the text
    // and can be checked only in subQueries. The parentheses around the sub-query are the
    // translator's own.
    QString composeSubQuery(const QString &fields, const QString &where, const QString &shapeList,
                            int nestingLevel) override
    {
        subQueries.push_back({fields, where, shapeList, nestingLevel});
        return QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM Documenti AS sq_TBL_1 WHERE ") + where;
    }
    // The replacement works in place, hence the copy of the definition. Blanks already around the
    // sign are kept: a&b becomes a || b, while a & b ends up with two blanks on each side.
    QString customFieldExpression(const QString &definition) override
    {
        QString joined = definition;
        return joined.replace(QLatin1Char('&'), QLatin1String(" || "));
    }
    QString objectName() const override { return QStringLiteral("Documenti"); }
    QString oidColumnName() const override { return QStringLiteral("OID"); }
};

// The caller keeps the table, so it can read the recorded words and sub-queries afterwards. The
// defaults describe a condition in a WHERE clause with no schema and no original selection. Tests
// of field lists must pass both oqeSelFields and false for criteria.
QString translate(FakeTable &table, const QString &text, Kestrel_DatabaseType dbType,
                  Kestrel_QueryElements element = oqeSelWhere, bool criteria = true, const QString &schema = {},
                  const com::Variant &original = com::Variant::missing())
{
    TranslateRequest request;
    request.expression = text;
    request.criteria = criteria;
    request.dbType = dbType;
    request.userSchema = schema;
    request.element = element;
    request.originalCriteria = original;
    return kestrel::query::translateQueryExpression(table, request);
}

// Uses a new table for each call and drops it, for tests that compare only the resulting text.
QString translate(const QString &text, Kestrel_DatabaseType dbType, Kestrel_QueryElements element = oqeSelWhere,
                  bool criteria = true)
{
    FakeTable table;
    return translate(table, text, dbType, element, criteria);
}

struct DialectCase {
    const char *text;
    Kestrel_DatabaseType dbType;
    const char *expected;
};

// Written without blanks, as the constructs' own forms.
const DialectCase kConstructs[] = {
    {"IIF(c,a,b)", krxtMSJet, "IIF(c,a,b)"},
    {"IIF(c,a,b)", krxtMSSQL, "CASE WHEN c THEN a ELSE b END "},
    {"IIF(c,a,b)", krxtODBC, "CASE WHEN c THEN a ELSE b END "},
    {"IIF(c,a,b)", krxtOracle, "CASE WHEN c THEN a ELSE b END "},
    {"IIF(c,a,b)", krxtSQLite, "IIF(c,a,b)"},
    {"DECODE(x,a,p,b,q,d)", krxtOracle, "DECODE(x,a,p,b,q,d)"},
    {"DECODE(x,a,p,b,q,d)", krxtMSJet, "IIF(x=a,p,IIF(x=b,q,d))"},
    {"DECODE(x,a,p,b,q,d)", krxtMSSQL, "CASE x WHEN a THEN p WHEN b THEN q ELSE d END "},
    {"DECODE(x,a,p,b,q,d)", krxtODBC, "CASE x WHEN a THEN p WHEN b THEN q ELSE d END "},
    {"DECODE(x,a,p,b,q,d)", krxtSQLite, "CASE x WHEN a THEN p WHEN b THEN q ELSE d END "},
    {"DECODE(x,a,p,d)", krxtMSJet, "IIF(x=a,p,d)"},
    {"IIF(c,IIF(d,1,2),3)", krxtMSSQL, "CASE WHEN c THEN CASE WHEN d THEN 1 ELSE 2 END  ELSE 3 END "},
};

// The input is month/day/year. Without a time, SQL Server and ODBC get the {d} form and SQLite
// still gets 00:00:00; with a time, SQL Server gets {ts}. Text between the signs that is no date,
// and a sign that is never closed, must come out unchanged instead of raising an error.
const DialectCase kDates[] = {
    {"x=#12/25/2020#", krxtMSJet, "x=#2020/12/25#"},
    {"x=#12/25/2020#", krxtOracle, "x=TO_DATE('2020-12-25','YYYY-MM-DD')"},
    {"x=#12/25/2020#", krxtMSSQL, "x={d '2020-12-25'}"},
    {"x=#12/25/2020#", krxtODBC, "x={d '2020-12-25'}"},
    {"x=#12/25/2020#", krxtSQLite, "x='2020-12-25 00:00:00'"},
    {"x=#12/25/2020 10:30:00#", krxtMSSQL, "x={ts '2020-12-25 10:30:00'}"},
    {"x=#12/25/2020 10:30:00#", krxtSQLite, "x='2020-12-25 10:30:00'"},
    {"x=#not a date#", krxtMSSQL, "x=#not a date#"},
    {"x=#12/25/2020", krxtMSSQL, "x=#12/25/2020"},
};

// Concatenation is translated in both directions: & becomes + or ||, and || becomes & again on
// Jet. The operands a, b, d, x and y are no columns of the table, so they pass through and only
// the operator, function or keyword differs.
const DialectCase kOperators[] = {
    {"a & b", krxtMSSQL, "a + b"},
    {"a & b", krxtSQLite, "a || b"},
    {"a & b", krxtMSJet, "a & b"},
    {"a || b", krxtMSJet, "a & b"},
    {"LEFT(a,2)", krxtODBC, "SUBSTR(a,1,2)"},
    {"YEAR(d)=2020", krxtOracle, "TO_CHAR(d,'yyyy')=2020"},
    {"x AS y", krxtOracle, "x y"},
    {"x AS y", krxtMSSQL, "x AS y"},
};

} // namespace

// Taking the array by reference lets N be deduced, so a case added to a table is run without a
// count to update. EXPECT_EQ lets the remaining cases run after a failure, and the message names
// the text and the database type.
template <size_t N>
void expectTranslations(const DialectCase (&cases)[N])
{
    for (const auto &c : cases)
        EXPECT_EQ(translate(QString::fromLatin1(c.text), c.dbType), QString::fromLatin1(c.expected))
            << c.text << " on " << c.dbType;
}

TEST(QueryTranslation, ConstructsPerDialect) { expectTranslations(kConstructs); }
TEST(QueryTranslation, DateLiteralsPerDialect) { expectTranslations(kDates); }
TEST(QueryTranslation, OperatorsFunctionsAndAliasKeyword) { expectTranslations(kOperators); }

TEST(QueryTranslation, LiteralsNumbersAndMarkersAreNeverResolved)
{
    FakeTable table;
    // Outside quotes, SQL Server would get CASE for IIF and {d} for the date, so an unchanged
    // literal proves that its inside is skipped. The exponent in 2.5E3, the parameter @p and the
    // marked [@@]Qta could each be mistaken for a word.
    const QString text = QStringLiteral("Nome='IIF(Qta,#1/1/2020#,_QueryValue(x))' AND 10<1.5 AND 2.5E3>@p AND [@@]Qta>0");

    const QString result = translate(table, text, krxtMSSQL);

    EXPECT_EQ(result, QStringLiteral("Documenti.Nome='IIF(Qta,#1/1/2020#,_QueryValue(x))' AND 10<1.5 AND 2.5E3>@p AND [@@]Qta>0"));
    // Qta occurs twice in the text, once in the literal and once behind the marker, and neither
    // may reach the table.
    EXPECT_EQ(table.words, QStringList{QStringLiteral("Nome")});
    EXPECT_EQ(translate(QString(), krxtMSSQL), QString());
}

TEST(QueryTranslation, WordsResolvedThroughTheTable)
{
    FakeTable table;

    const QString result = translate(table, QStringLiteral("Importo > 10 AND Cliente.Nazione='IT' AND Qta BETWEEN 1 AND 5"),
                                     krxtMSJet);

    EXPECT_EQ(result, QStringLiteral("Documenti.Importo > 10 AND Cliente.Nazione='IT' AND Documenti.Qta BETWEEN 1 AND 5"));
    // The dotted name is asked about as one word, not as two. BETWEEN is asked about like a column
    // and stays because the table doesn't know it, whereas AND and the numbers are never asked.
    EXPECT_EQ(table.words, (QStringList{QStringLiteral("Importo"), QStringLiteral("Cliente.Nazione"),
                                        QStringLiteral("Qta"), QStringLiteral("BETWEEN")}));
}

TEST(QueryTranslation, AnAliasBelongsToTheFieldOutsideConditions)
{
    FakeTable table;

    // With criteria off, a field list is cut at its commas and each item goes to the table whole,
    // alias or sort direction included. In a condition the same text would be split into single
    // words.
    translate(table, QStringLiteral("Nazione AS Paese, Importo DESC, Qta"), krxtMSSQL, oqeSelFields, false);

    EXPECT_EQ(table.words, (QStringList{QStringLiteral("Nazione AS Paese"), QStringLiteral("Importo DESC"),
                                        QStringLiteral("Qta")}));
}

TEST(QueryTranslation, BooleanColumnsBecomeComparisonsOutsideJet)
{
    // Outside Jet a bare Boolean column can't stand as a condition, so it gets <>0.
    EXPECT_EQ(translate(QStringLiteral("Attivo AND Qta>0"), krxtMSSQL),
              QStringLiteral("Documenti.Attivo<>0 AND Documenti.Qta>0"));
    // The NOT is absorbed into the comparison: the result is =0, not NOT followed by <>0.
    EXPECT_EQ(translate(QStringLiteral("NOT Attivo"), krxtMSSQL), QStringLiteral("Documenti.Attivo=0"));
    EXPECT_EQ(translate(QStringLiteral("(Attivo)"), krxtSQLite), QStringLiteral("(Documenti.Attivo<>0)"));
    // A comparison already written is converted, not extended: =TRUE and <> FALSE both mean <>0.
    // The blank before the second operator survives, which is why the two halves of the expected
    // text differ.
    EXPECT_EQ(translate(QStringLiteral("Attivo=TRUE OR Attivo <> FALSE"), krxtSQLite),
              QStringLiteral("Documenti.Attivo<>0 OR Documenti.Attivo <>0"));
    EXPECT_EQ(translate(QStringLiteral("Attivo AND Qta>0"), krxtMSJet),
              QStringLiteral("Documenti.Attivo AND Documenti.Qta>0"));
    // A field list selects the column itself.
    EXPECT_EQ(translate(QStringLiteral("Attivo"), krxtMSSQL, oqeSelFields, false), QStringLiteral("Documenti.Attivo"));
}

TEST(QueryTranslation, OracleComparesEmptyTextAsNull)
{
    // Oracle treats the empty text as null, and a comparison with null is never true, so Nome=''
    // would find no rows there if it were left as it is.
    EXPECT_EQ(translate(QStringLiteral("Nome=''"), krxtOracle), QStringLiteral("Documenti.Nome IS NULL"));
    EXPECT_EQ(translate(QStringLiteral("Nome <> ''"), krxtOracle), QStringLiteral("NOT Documenti.Nome IS NULL"));
    // Any text that isn't empty sorts after the empty one, so > '' asks the same as <> '' and gets
    // the same translation. The condition after AND is still translated as usual.
    EXPECT_EQ(translate(QStringLiteral("Nome > '' AND Qta=1"), krxtOracle),
              QStringLiteral("NOT Documenti.Nome IS NULL AND Documenti.Qta=1"));
    EXPECT_EQ(translate(QStringLiteral("Nome=''"), krxtMSSQL), QStringLiteral("Documenti.Nome=''"));
}

TEST(QueryTranslation, PassThroughQueryKeepsItsOwnNamesAndQualifiesItsTables)
{
    FakeTable table;

    // The expression is a whole SELECT, passed with oqeUndefined and criteria off. Qta and Nome
    // are columns the table knows, so they would come back with a Documenti prefix if they were
    // looked up.
    const QString result = translate(table, QStringLiteral("SELECT Qta, Nome FROM T1 A, T2 B, DUAL, S2.T3 WHERE Qta=1"),
                                     krxtOracle, oqeUndefined, false, QStringLiteral("APP"));

    // T1 and T2 gain the schema and keep their aliases. DUAL belongs to Oracle itself and S2.T3
    // already names its schema, so a prefix on either would point to another object.
    EXPECT_EQ(result, QStringLiteral("SELECT Qta, Nome FROM APP.T1 A, APP.T2 B, DUAL, S2.T3 WHERE Qta=1"));
    EXPECT_TRUE(table.words.isEmpty()) << table.words.join(QLatin1Char('|')).toStdString();
}

TEST(QueryTranslation, SubQueryResolvesItsOwnWordsOnly)
{
    FakeTable table;

    const QString result =
        translate(table, QStringLiteral("Qta IN (SELECT Qta FROM Documenti WHERE Documenti.Importo>0 AND Importo<9)"),
                  krxtMSSQL);

    // In the inner query only the bare Importo of its WHERE is resolved. The selected Qta, the
    // table name and the already qualified Documenti.Importo stay as written. No schema is passed,
    // so the FROM table gets no prefix.
    EXPECT_EQ(result, QStringLiteral("Documenti.Qta IN (SELECT Qta FROM Documenti WHERE Documenti.Importo>0 AND "
                                     "Documenti.Importo<9)"));
    // The one Qta is the outer word; a second entry would mean that the inner select list had been
    // looked up too.
    EXPECT_EQ(table.words, (QStringList{QStringLiteral("Qta"), QStringLiteral("Importo")}));
}

TEST(QueryTranslation, ParenthesisedFromItemIsAQueryOfItsOwn)
{
    FakeTable table;

    // The outer FROM holds a parenthesised query instead of a table name, so the schema S must
    // reach the T inside it and leave the alias Q alone. On SQL Server an IIF in the condition
    // itself would become CASE.
    const QString result = translate(table, QStringLiteral("Qta IN (SELECT x FROM (SELECT IIF(a,1,2) AS x FROM T) AS Q)"),
                                     krxtMSSQL, oqeSelWhere, true, QStringLiteral("S"));

    // A select list is the query's own text: only its FROM list is qualified.
    EXPECT_EQ(result, QStringLiteral("Documenti.Qta IN (SELECT x FROM (SELECT IIF(a,1,2) AS x FROM S.T) AS Q)"));
}

TEST(QueryTranslation, QueryValueCurIsTiedToTheRowInHand)
{
    FakeTable table;

    // The function takes only the expression to compute. Its condition comes from the translator,
    // which ties the sub-query to the outer row through the OID column named by the table.
    const QString result = translate(table, QStringLiteral("Qta > _QueryValueCur(SUM(Importo))"), krxtMSSQL);

    // ASSERT instead of EXPECT, because the next lines index the vector.
    ASSERT_EQ(table.subQueries.size(), 1u);
    EXPECT_EQ(table.subQueries[0].fields, QStringLiteral("SUM(Importo)"));
    EXPECT_EQ(table.subQueries[0].where, QStringLiteral("OID=[@@]OID"));
    EXPECT_EQ(table.subQueries[0].shapeList, QStringLiteral("PREFIX:sq_"));
    EXPECT_EQ(table.subQueries[0].nestingLevel, 1);
    // Once the sub-query is composed, [@@]OID is resolved to the outer Documenti.OID, while the
    // OID on the left stays bare and so belongs to the inner alias. Resolving both would compare
    // the outer column with itself.
    EXPECT_EQ(result, QStringLiteral("Documenti.Qta > (SELECT SUM(Importo) FROM Documenti AS sq_TBL_1 WHERE "
                                     "OID=Documenti.OID)"));
}

TEST(QueryTranslation, QueryValueNarrowsTheQueryOwnSelection)
{
    FakeTable table;
    // Only the selection is given, with the grouping and the last part left empty. Anno isn't a
    // column of the table, so finding it in a sub-query shows that it came from here.
    const com::Variant original = modGlobal::MakeOriginalSelCriteria(QStringLiteral("Anno=2020"), {}, {});

    translate(table, QStringLiteral("_QueryValue(SUM(Importo), Qta>0) AS Totale"), krxtMSSQL, oqeSelFields, false, {},
              original);
    // This condition starts with the tie to the outer row, so the Anno=2020 selection is not
    // added, unlike in the call above.
    translate(table, QStringLiteral("_QueryValue(MAX(Importo), OID=[@@]OID AND Qta>0)"), krxtMSSQL, oqeSelFields,
              false, {}, original);

    ASSERT_EQ(table.subQueries.size(), 2u);
    // Each part gets its own parentheses, so an OR inside one of them can't change how the two
    // combine.
    EXPECT_EQ(table.subQueries[0].where, QStringLiteral("(Anno=2020) AND (Qta>0)"));
    // A condition that begins with the tie is the row in hand, tied once.
    EXPECT_EQ(table.subQueries[1].where, QStringLiteral("(OID=[@@]OID) AND (Qta>0)"));
}

TEST(QueryTranslation, QueryValueIsRefusedInWhere)
{
    FakeTable table;

    // The default element is oqeSelWhere, which is what makes _QueryValue invalid here; in a field
    // list it is accepted.
    const com::ComError e = raisedError([&] { translate(table, QStringLiteral("Qta > _QueryValue(SUM(Importo))"), krxtMSSQL); });

    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidOperation);
    // The name in brackets is the one objectName() returns, so the user can tell which table the
    // condition belongs to.
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("[Documenti]")));
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("Nel criterio WHERE è possibile usare solo la funzione _QueryValueCur()")));
}

TEST(QueryTranslation, GroupCountCountsRowsOrGroups)
{
    FakeTable table;

    translate(table, QStringLiteral("_GroupCount()"), krxtSQLite, oqeSelFields, false, {},
              modGlobal::MakeOriginalSelCriteria(QStringLiteral("Qta>0"), {}, {}));
    translate(table, QStringLiteral("_GroupCount() AS N"), krxtSQLite, oqeSelFields, false, {},
              modGlobal::MakeOriginalSelCriteria(QStringLiteral("Qta>0"), QStringLiteral("Nome,Qta"), {}));

    ASSERT_EQ(table.subQueries.size(), 2u);
    EXPECT_EQ(table.subQueries[0].fields, QStringLiteral("COUNT(*)"));
    // With no condition of its own to add, the selection is taken over without parentheses.
    EXPECT_EQ(table.subQueries[0].where, QStringLiteral("Qta>0"));
    EXPECT_EQ(table.subQueries[0].shapeList, QString());
    // With a grouping the count is of distinct combinations. The comma of Nome,Qta becomes
    // SQLite's ||, so the columns are counted as a single value.
    EXPECT_EQ(table.subQueries[1].fields, QStringLiteral("COUNT(DISTINCT Nome || Qta)"));
}
