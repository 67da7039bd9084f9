// Custom segmented columns and the translation of neutral SQL function names:
// the texts per DBMS kind, the parser's failures, and the expressions run on
// real SQLite and MariaDB databases.

#include "definitions/modGlobal_segments.h"

#include "com/ComError.h"

#include "criteria_support.h"

using com::Variant;
using namespace criteria_test;

namespace {

// Checks how neutral SQL is turned into the text each DBMS kind expects, first as strings and then
// by running it. TranslateSQLFunctions rewrites function names and operators in free text. A
// custom column's definition takes another path: it is parsed one segment at a time against a
// table's columns, and GetCustomFieldExpression joins the segments again in the dialect's form.
// Column objects use that path through DefinitionForQuery, which adds outer parentheses. The
// string tests need only the table from makeArticoli, while SegmentsOnEngine creates and fills a
// database for each test.
struct TranslationCase {
    // Also the expected text for the kinds that have no dialect here, which must come back
    // unchanged.
    const char *input;
    const char *mssql;
    // Shared by krxtMSJet351 and krxtMSJet.
    const char *jet;
    const char *odbc;
    const char *oracle;
    const char *sqlite;
};

// A token is more than a name to swap. LEFT(Name,3) becomes SUBSTR(Name,1,3), so a start argument
// is inserted after the first one, and YEAR on Oracle gains a format after its argument. Such
// rewrites have to find where an argument ends, which is why nested calls, quoted commas and a
// missing parenthesis have rows of their own. A new token needs its text in all the columns.
constexpr TranslationCase kTranslations[] = {
    {"MID(Name,1,2)", "SUBSTRING(Name,1,2)", "MID(Name,1,2)", "SUBSTR(Name,1,2)", "SUBSTR(Name,1,2)", "SUBSTR(Name,1,2)"},
    {"LEFT(Name,3)", "LEFT(Name,3)", "LEFT(Name,3)", "SUBSTR(Name,1,3)", "SUBSTR(Name,1,3)", "SUBSTR(Name,1,3)"},
    {"SUBSTR(Name,2,1)", "SUBSTRING(Name,2,1)", "MID(Name,2,1)", "SUBSTR(Name,2,1)", "SUBSTR(Name,2,1)", "SUBSTR(Name,2,1)"},
    {"SUBSTRING(Name,2,1)", "SUBSTRING(Name,2,1)", "MID(Name,2,1)", "SUBSTR(Name,2,1)", "SUBSTR(Name,2,1)",
     "SUBSTR(Name,2,1)"},
    {"LENGTH(Name)", "LEN(Name)", "LEN(Name)", "LENGTH(Name)", "LENGTH(Name)", "LENGTH(Name)"},
    {"LEN(Name)", "LEN(Name)", "LEN(Name)", "LENGTH(Name)", "LENGTH(Name)", "LENGTH(Name)"},
    {"FORMAT(Num,'000')", "FORMAT(Num,'000')", "FORMAT(Num,'000')", "TO_CHAR(Num,'000')", "TO_CHAR(Num,'000')",
     "FORMAT(Num,'000')"},
    {"TO_CHAR(Num)", "FORMAT(Num)", "FORMAT(Num)", "TO_CHAR(Num)", "TO_CHAR(Num)", "FORMAT(Num)"},
    {"TO_DATE(d)", "CDate(d)", "CDate(d)", "TO_DATE(d)", "TO_DATE(d)", "TO_DATE(d)"},
    {"UPPER(Name)", "UCase(Name)", "UCase(Name)", "UPPER(Name)", "UPPER(Name)", "UPPER(Name)"},
    {"UCASE(Name)", "UCASE(Name)", "UCASE(Name)", "UPPER(Name)", "UPPER(Name)", "UPPER(Name)"},
    {"YEAR(DateDoc)", "YEAR(DateDoc)", "YEAR(DateDoc)", "YEAR(DateDoc)", "TO_CHAR(DateDoc,'yyyy')",
     "CAST(strftime('%Y',DateDoc) AS INTEGER)"},
    {"MONTH(DateDoc)", "MONTH(DateDoc)", "MONTH(DateDoc)", "MONTH(DateDoc)", "TO_CHAR(DateDoc,'MM')",
     "CAST(strftime('%m',DateDoc) AS INTEGER)"},
    {"DAY(DateDoc)", "DAY(DateDoc)", "DAY(DateDoc)", "DAY(DateDoc)", "TO_CHAR(DateDoc,'DD')",
     "CAST(strftime('%d',DateDoc) AS INTEGER)"},
    {"a & b", "a + b", "a & b", "a || b", "a || b", "a || b"},
    {"a || b", "a + b", "a & b", "a || b", "a || b", "a || b"},
    // The first and last value of a group: Jet's aggregates, the smallest and largest elsewhere.
    {"First(Doc) & Last(Doc)", "MIN(Doc) + MAX(Doc)", "First(Doc) & Last(Doc)", "MIN(Doc) || MAX(Doc)",
     "MIN(Doc) || MAX(Doc)", "MIN(Doc) || MAX(Doc)"},
    // Quoted literals, doubled quotes included, are left alone.
    {"'MID(' & MID(Name,1,2) & 'it''s & more'", "'MID(' + SUBSTRING(Name,1,2) + 'it''s & more'",
     "'MID(' & MID(Name,1,2) & 'it''s & more'", "'MID(' || SUBSTR(Name,1,2) || 'it''s & more'",
     "'MID(' || SUBSTR(Name,1,2) || 'it''s & more'", "'MID(' || SUBSTR(Name,1,2) || 'it''s & more'"},
    // Tokens match in any case, also at the end of a longer name.
    {"ucase(mid(x,1,2))", "ucase(SUBSTRING(x,1,2))", "ucase(mid(x,1,2))", "UPPER(SUBSTR(x,1,2))",
     "UPPER(SUBSTR(x,1,2))", "UPPER(SUBSTR(x,1,2))"},
    {"HOLIDAY(x)", "HOLIDAY(x)", "HOLIDAY(x)", "HOLIDAY(x)", "HOLITO_CHAR(x,'DD')", "HOLICAST(strftime('%d',x) AS INTEGER)"},
    // The arguments of a rewritten LEFT are translated too; its first argument ends at the first top-level comma.
    {"LEFT(MID(a,2,5),'x,y',3)", "LEFT(SUBSTRING(a,2,5),'x,y',3)", "LEFT(MID(a,2,5),'x,y',3)",
     "SUBSTR(SUBSTR(a,2,5),1,'x,y',3)", "SUBSTR(SUBSTR(a,2,5),1,'x,y',3)", "SUBSTR(SUBSTR(a,2,5),1,'x,y',3)"},
    // Jet's NOW, with or without its parentheses, only as a whole word.
    {"Fine<Now AND Now()>Known+NowDate+Snow+[Now]", "Fine<GETDATE() AND GETDATE()>Known+NowDate+Snow+[Now]",
     "Fine<Now AND Now()>Known+NowDate+Snow+[Now]", "Fine<NOW() AND NOW()>Known+NowDate+Snow+[Now]",
     "Fine<SYSDATE AND SYSDATE>Known+NowDate+Snow+[Now]",
     "Fine<datetime('now','localtime') AND datetime('now','localtime')>Known+NowDate+Snow+[Now]"},
    // Without a closing parenthesis only the name changes.
    {"YEAR(d", "YEAR(d", "YEAR(d", "YEAR(d", "TO_CHAR(d", "strftime('%Y',d"},
};

// The default covers the kinds listed last in the test below, such as krxtUnknown and krxtCustom,
// for which translation must change nothing. A kind that gains a dialect needs a case here, or its
// rows will be compared with the untranslated input.
const char *expectedFor(const TranslationCase &c, Kestrel_DatabaseType kind)
{
    switch (kind) {
    case krxtMSSQL: return c.mssql;
    case krxtMSJet351: case krxtMSJet: return c.jet;
    case krxtODBC: return c.odbc;
    case krxtOracle: return c.oracle;
    case krxtSQLite: return c.sqlite;
    default: return c.input;
    }
}

class Segments : public ::testing::Test {
protected:
    // Made anew for each test, because GoogleTest builds a fixture object per test. Columns added
    // by one test are therefore not seen by another.
    std::shared_ptr<clsTable> table = makeArticoli();
};

} // namespace

TEST(SqlFunctionTranslation, EveryTokenInEveryDialect)
{
    for (const TranslationCase &c : kTranslations) {
        // The kinds without a dialect are included on purpose: they prove that the text passes
        // through untouched and is not given some default form.
        for (Kestrel_DatabaseType kind : {krxtMSSQL, krxtMSJet351, krxtMSJet, krxtODBC, krxtOracle, krxtSQLite,
                                          krxtUnknown, krxtMSADS_LDAP, krxtMSIndex, krxtCustom}) {
            EXPECT_EQ(modGlobal::TranslateSQLFunctions(QString::fromUtf8(c.input), kind), QString::fromUtf8(expectedFor(c, kind)))
                << c.input << " for kind " << kind;
        }
    }
}

TEST(SqlFunctionTranslation, LastCharacterAndUnclosedQuotesAreNotExamined)
{
    // The scan stops before the last character, so an operator there stays as it is; with an
    // operand after it, as in "a & b", it becomes "+". In the next call the open quote shields
    // everything up to the end, and MID( is not renamed although Oracle has SUBSTR( for it.
    EXPECT_EQ(modGlobal::TranslateSQLFunctions(QStringLiteral("a&"), krxtMSSQL), QStringLiteral("a&"));
    EXPECT_EQ(modGlobal::TranslateSQLFunctions(QStringLiteral("x & 'MID(a"), krxtOracle), QStringLiteral("x || 'MID(a"));
}

TEST(SqlFunctionTranslation, TokenAtPositionMovesPastTheNewText)
{
    QString text = QStringLiteral("x & UPPER(y)");
    // Positions count from 1, so 3 is the "&". The function looks for a token at exactly this
    // position and does not search ahead.
    int32_t position = 3;

    ASSERT_TRUE(modGlobal::TranslateSQLFunctionAt(text, position, krxtMSSQL));
    EXPECT_EQ(text, QStringLiteral("x + UPPER(y)"));
    EXPECT_EQ(position, 4);
    // Position 4 is the space after the "+", so the test steps to the U of UPPER itself. The new
    // text "UCase(" has 6 characters, and 5 + 6 = 11 is the y. Moving past the new text keeps it
    // from being translated a second time.
    position = 5;
    ASSERT_TRUE(modGlobal::TranslateSQLFunctionAt(text, position, krxtMSSQL));
    EXPECT_EQ(text, QStringLiteral("x + UCase(y)"));
    EXPECT_EQ(position, 11);
    // Nothing starts at the y: the result is false and the position stays, so it is up to the
    // caller to move on.
    EXPECT_FALSE(modGlobal::TranslateSQLFunctionAt(text, position, krxtMSSQL));
    EXPECT_EQ(position, 11);

    int32_t length = 0;
    // The match ignores case and the length returned is that of the token, 7 for "SERVER=". A text
    // that ends before the token does is no match, even when all its characters agree.
    EXPECT_TRUE(modGlobal::MatchTokenAt(QStringLiteral("server=x"), QStringLiteral("SERVER="), 1, length));
    EXPECT_EQ(length, 7);
    EXPECT_FALSE(modGlobal::MatchTokenAt(QStringLiteral("serve"), QStringLiteral("SERVER="), 1, length));
}

TEST(SegmentDialects, SubstringAndZeroPaddingPerDbms)
{
    struct Case {
        Kestrel_DatabaseType kind;
        const char *substring;
        const char *padded;
    };
    // SQL Server pads by putting zeros in front and cutting from the right: 42 gives '0000042',
    // whose last 5 characters are '00042'. FM in the Oracle format removes the blank that TO_CHAR
    // would otherwise leave for the sign. For ODBC this function writes SUBSTRING, whereas
    // TranslateSQLFunctions writes SUBSTR, so the two cannot share one expected text.
    const Case cases[] = {
        {krxtMSSQL, "SUBSTRING(Code,1,3)", "RIGHT('00000'+CONVERT(varchar(5),CONVERT(bigint,Num)),5)"},
        {krxtMSJet351, "MID(Code,1,3)", "FORMAT(Num,'00000')"},
        {krxtMSJet, "MID(Code,1,3)", "FORMAT(Num,'00000')"},
        {krxtODBC, "SUBSTRING(Code,1,3)", "LPAD(Num,5,'0')"},
        {krxtOracle, "SUBSTR(Code,1,3)", "TO_CHAR(Num,'FM00000')"},
        {krxtSQLite, "SUBSTR(Code,1,3)", "printf('%05d',Num)"},
    };
    // Stops the build when a dialect is added to kDialects without a row here. The same check
    // guards the concatenation table further down.
    static_assert(std::size(cases) == std::size(kDialects));

    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::GetSubstringExpression(QStringLiteral("Code"), c.kind, 1, 3), QString::fromUtf8(c.substring));
        EXPECT_EQ(modGlobal::GetZeroPaddedExpression(QStringLiteral("Num"), c.kind, 5), QString::fromUtf8(c.padded));
        // A start and length of 0 mean the whole field, and a width of 0 means no padding: the
        // name comes back without a function around it. The parser reports a start of 0 for a
        // segment that names a whole field.
        EXPECT_EQ(modGlobal::GetSubstringExpression(QStringLiteral("Code"), c.kind, 0, 0), QStringLiteral("Code"));
        EXPECT_EQ(modGlobal::GetZeroPaddedExpression(QStringLiteral("Num"), c.kind, 0), QStringLiteral("Num"));
    }
}

TEST(SegmentDefinitions, NormalizedToMid)
{
    // Outer spaces go, and both spellings, in any case, end up as MID, so equal definitions
    // written differently compare as equal.
    EXPECT_EQ(modGlobal::NormalizeCustomDefinition(QStringLiteral("  substr(Code,1,2) & SubString(Code,3,1) ")),
              QStringLiteral("MID(Code,1,2) & MID(Code,3,1)"));
}

TEST_F(Segments, ParserTakesOneSegmentAtATime)
{
    struct Case {
        const char *text;
        const char *field;
        // 0 when the segment is a whole field or a literal; a part of a field counts from 1.
        int start;
        // For a literal this is the length as written, quotes included: '-' counts 3. A 0 together
        // with column false marks a text the parser must refuse.
        int length;
        const char *rest;
        const char *op;
        // Whether the segment was resolved to a column of the table. Literals and numbers are
        // accepted without one.
        bool column;
    };
    // The first three rows follow one definition to its end: the rest of each is the text of the
    // next, until rest and operator are both empty. Code that walks a definition works in the same
    // way, using the operator returned with a segment to join it to the following one.
    const Case cases[] = {
        {"Prefix & '-' & MID(Code,3,4)", "Prefix", 0, 3, "'-' & MID(Code,3,4)", "&", true},
        {"'-' & MID(Code,3,4)", "'-'", 0, 3, "MID(Code,3,4)", "&", false},
        {"MID(Code,3,4)", "Code", 3, 4, "", "", true},
        {"MID(Code,3)", "Code", 3, 7, "", "", true},       // the rest of a field of size 10
        {"MID(Code,1+1,2*2)", "Code", 2, 4, "", "", true},  // arguments evaluated
        {"FORMAT(Num,'0000') || Code", "Num", 0, 7, "Code", "||", true},
        {"Num", "Num", 0, 7, "", "", true},                 // an Integer without size counts 7
        {"DataDoc", "DataDoc", 0, 10, "", "", true},
        {"12 & Code", "12", 0, 2, "Code", "&", false},
        {"Price * Num - 1", "Price * Num", 0, 0, "1", "-", false},  // "-" is tried before "*"
        {"Code || Prefix & Num", "Code || Prefix", 0, 0, "Num", "&", false},  // "&" wins over an earlier "||"
        {"'A&B' & Code", "'A", 0, 2, "B' & Code", "&", false},  // a quoted "&" still splits
    };

    for (const Case &c : cases) {
        modGlobal::CustomSegment seg;
        const bool ok = modGlobal::ParseCustomFieldSegmentEx(*table, QString::fromUtf8(c.text), seg);

        // Rest and operator are compared before the result, because the text is split before the
        // field is looked up. They are filled in even when the segment is refused: "Price * Num -
        // 1" fails but still gives "1" and "-".
        EXPECT_EQ(seg.rest, QString::fromUtf8(c.rest)) << c.text;
        EXPECT_EQ(seg.op, QString::fromUtf8(c.op)) << c.text;
        if (!c.column && c.length == 0) {
            EXPECT_FALSE(ok) << c.text << ": " << seg.error.toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << c.text << ": " << seg.error.toStdString();
        EXPECT_EQ(seg.field, QString::fromUtf8(c.field)) << c.text;
        EXPECT_EQ(seg.start, c.start) << c.text;
        EXPECT_EQ(seg.length, c.length) << c.text;
        EXPECT_EQ(bool(seg.column), c.column) << c.text;
    }
}

TEST_F(Segments, ParserFailuresGiveTheReason)
{
    modGlobal::CustomSegment seg;
    // MID needs at least a start. The reason is left in seg.error, with the segment as it was
    // written.
    EXPECT_FALSE(modGlobal::ParseCustomFieldSegmentEx(*table, QStringLiteral("MID(Code)"), seg));
    EXPECT_EQ(seg.error, QStringLiteral("Espressione [MID(Code)] non valida o parametri mancanti"));

    QString field, rest, op;
    int32_t start = 0, length = 0;
    // This form has no error member: on failure the message is returned in rest. A caller must
    // test the result before treating rest as text still to be parsed.
    EXPECT_FALSE(modGlobal::ParseCustomFieldSegment(*table, QStringLiteral("Nope & Code"), field, start, length, rest, op));
    EXPECT_EQ(rest, QStringLiteral("Nome del Campo [Nope] non identificato"));
}

TEST_F(Segments, ExpressionOfAConcatenationPerDbms)
{
    struct Case {
        Kestrel_DatabaseType kind;
        const char *expression;
    };
    // Only the MID segment changes its function; the literal is copied and the operator is the
    // dialect's own. The column inside the function is bracketed for SQL Server, Jet and SQLite
    // and stays bare for ODBC and Oracle.
    const Case cases[] = {
        {krxtMSSQL, "Prefix + '-' + SUBSTRING([Code],3,4)"},
        {krxtMSJet351, "Prefix & '-' & MID([Code],3,4)"},
        {krxtMSJet, "Prefix & '-' & MID([Code],3,4)"},
        {krxtODBC, "Prefix || '-' || SUBSTRING(Code,3,4)"},
        {krxtOracle, "Prefix || '-' || SUBSTR(Code,3,4)"},
        {krxtSQLite, "Prefix || '-' || SUBSTR([Code],3,4)"},
    };
    static_assert(std::size(cases) == std::size(kDialects));

    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::GetCustomFieldExpression(QStringLiteral("Prefix & '-' & MID(Code,3,4)"), *table, c.kind,
                                                      false, {}, false),
                  QString::fromUtf8(c.expression));
    }
}

TEST_F(Segments, NumbersArePaddedOnlyInsideAConcatenation)
{
    EXPECT_EQ(modGlobal::GetCustomFieldExpression(QStringLiteral("Num"), *table, krxtMSJet, false, {}, false),
              QStringLiteral("[Num]"));
    // Num has no size and counts as 7 digits, so 12 is joined as 0000012. The fixed width keeps
    // joined values apart: without it "A1" with 2 and "A" with 12 would both read A12. On its own,
    // as above, the number stays a number.
    EXPECT_EQ(modGlobal::GetCustomFieldExpression(QStringLiteral("Prefix & Num"), *table, krxtMSJet, false, {}, false),
              QStringLiteral("Prefix & FORMAT([Num],'0000000')"));
    EXPECT_EQ(modGlobal::GetCustomFieldExpression(QStringLiteral("Prefix & Num"), *table, krxtODBC, false, {}, false),
              QStringLiteral("Prefix || LPAD(Num,7,'0')"));
    // A date keeps its value; a prefix names the table.
    EXPECT_EQ(modGlobal::GetCustomFieldExpression(QStringLiteral("DataDoc & Code"), *table, krxtODBC, false,
                                                  QStringLiteral("T1"), true),
              QStringLiteral("T1TBL_3.DataDoc || Code"));
}

TEST_F(Segments, ADefinitionNamingItsOwnColumnIsRefusedWhenExpanded)
{
    // Expanded again and again it would run the stack out; reading a stored
    // column it would fail only in the database, as a column that does not
    // exist. Both the column's own expansion (a calculation too, which is
    // only translated) and a query field naming it refuse it, naming the
    // column.
    const auto cols = table->Columns();
    // Adding such a column raises nothing; the reference to itself is found when the definition is
    // expanded. The four cover a number and a text joined to a literal, a part of the column
    // itself, and a calculation.
    cols->Add(QStringLiteral("Serie"), krxdInteger, 5, QStringLiteral("'S' & Serie"));
    cols->Add(QStringLiteral("Sigla"), krxdText, 6, QStringLiteral("MID(Sigla,1,3) & Code"));
    cols->Add(QStringLiteral("Nota"), krxdText, 6, QStringLiteral("'N' & Nota"));
    cols->Add(QStringLiteral("Totale"), krxdDouble, 0, QStringLiteral("Price * Totale"));
    const char *const cases[] = {"Serie", "Sigla", "Nota", "Totale"};
    // Runs one expansion and checks that it raises. Only the start and the end of the description
    // are compared, so text the callers put in between does not matter.
    const auto refused = [](const char *column, const std::function<void()> &expand) {
        const com::ComError e = raisedError(expand);
        // The literal does not fit a signed 32-bit integer, so it is converted to the negative
        // value that number() holds.
        EXPECT_EQ(e.number(), int32_t(0x80040069)) << column;
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("[Articoli] - "))) << e.description().toStdString();
        EXPECT_TRUE(e.description().endsWith(
            QStringLiteral("La definizione personalizzata del Campo [%1] fa riferimento al Campo stesso")
                .arg(QString::fromUtf8(column))))
            << e.description().toStdString();
    };
    for (const char *name : cases) {
        const auto column = cols->Item(QString::fromUtf8(name));
        refused(name, [&] { column->DefinitionForQuery(false, {}, false, krxtODBC); });
        // The second way in: a query that selects the field by name goes through the table, not
        // the column, and must meet the same refusal.
        refused(name, [&] {
            QString joinFrom, joinWhere;
            Kestrel_DataPathNodeType type = dpntColumn;
            DataPathObject object;
            table->AdjustFieldForQuery(column->Name(), joinFrom, joinWhere, {}, nullptr, false, false, {}, false,
                                       krxtSQLite, {}, type, object);
        });
        // In a comparison a custom column is its name, as any other.
        EXPECT_EQ(column->DefinitionForQuery(true, {}, false, krxtODBC), QString::fromUtf8(name));
    }
    // The refusals leave nothing behind: the other columns expand as before.
    EXPECT_EQ(cols->Item(QStringLiteral("CodiceComposto"))->DefinitionForQuery(false, {}, false, krxtODBC),
              QStringLiteral("(Prefix || '-' || SUBSTRING(Code,3,4))"));
}

TEST_F(Segments, BadDefinitionsRaiseInvalidArgument)
{
    struct Case {
        const char *definition;
        const char *detail;
    };
    // The second case names only [Nope]: Code was accepted first and the error concerns the
    // segment reached after it. In the third the segment parses, but Price is a number, and a part
    // of it cannot be taken as text.
    const Case cases[] = {
        {"MID(Code)", "Errore in impostazione Campo personalizzato [MID(Code)], Espressione [MID(Code)] non valida o parametri "
                      "mancanti"},
        {"Code & Nope", "Errore in impostazione Campo personalizzato [Nope], Nome del Campo [Nope] non identificato"},
        {"MID(Price,1,2)", "La definizione personalizzata del Campo [MID(Price,1,2)] contiene un segmento parziale di "
                           "[Price] che non è supportata per il tipo di dato"},
    };
    for (const Case &c : cases) {
        const com::ComError e = raisedError([&] {
            modGlobal::GetCustomFieldExpression(QString::fromUtf8(c.definition), *table, krxtMSJet, false, {}, false);
        });
        EXPECT_EQ(e.number(), int32_t(0x80040069)) << c.definition;
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("[Articoli] - "))) << e.description().toStdString();
        EXPECT_TRUE(e.description().endsWith(QString::fromUtf8(c.detail))) << e.description().toStdString();
    }
}

TEST_F(Segments, DeclaredCustomColumnsAreClassifiedAndSized)
{
    const auto cols = table->Columns();
    const auto composed = cols->Item(QStringLiteral("CodiceComposto"));
    // One definition for each class: an expression with "*" is a calculation, a lone column name
    // is a direct redefinition, and a text starting with select is a subquery.
    cols->Add(QStringLiteral("Totale"), krxdDouble, 0, QStringLiteral("Price * Num"));
    cols->Add(QStringLiteral("Codice2"), krxdText, 0, QStringLiteral("Code"));
    cols->Add(QStringLiteral("Massimo"), krxdInteger, 0, QStringLiteral("select max(Num) from Articoli"));

    // The size is the sum of the segments: 3 for Prefix, 1 for the dash and 4 for the part of
    // Code. The quotes do not count here, unlike in the length the parser gives for a literal.
    EXPECT_EQ(composed->DataSizeDB(), 8);
    // The names of the columns used, without the literal. The link is also kept the other way, so
    // Prefix knows which custom column is built on it.
    EXPECT_EQ(composed->CustomSegmNames(), QStringLiteral("Prefix,Code"));
    EXPECT_EQ(cols->Item(QStringLiteral("Prefix"))->CustomLinkedFieldNames(), QStringLiteral("CodiceComposto"));
    EXPECT_FALSE(composed->CustomDirectRedefinitionField());
    EXPECT_TRUE(cols->Item(QStringLiteral("Totale"))->CustomCalculateField());
    EXPECT_TRUE(cols->Item(QStringLiteral("Totale"))->ReadOnly());
    EXPECT_TRUE(cols->Item(QStringLiteral("Codice2"))->CustomDirectRedefinitionField());
    EXPECT_TRUE(cols->Item(QStringLiteral("Massimo"))->CustomQuerySelectionField());
    EXPECT_TRUE(cols->Item(QStringLiteral("Massimo"))->QueryField());
    // The outer parentheses come from DefinitionForQuery; GetCustomFieldExpression returns the
    // same text without them. They let the expression stand inside a larger one without its
    // operators mixing with those around it.
    EXPECT_EQ(composed->DefinitionForQuery(false, {}, false, krxtMSSQL), QStringLiteral("(Prefix + '-' + SUBSTRING([Code],3,4))"));
    EXPECT_EQ(cols->Item(QStringLiteral("Totale"))->DefinitionForQuery(false, {}, false, krxtMSJet),
              QStringLiteral("(Price * Num)"));
}

// Gives a test a database of the kind under test, with the Articoli table and two rows.
class SegmentsOnEngine : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        db = std::make_unique<EngineDatabase>(GetParam().kind);
        db->createArticoli(*table);
        // The rows are chosen to differ under the functions tested: the second Code is too short
        // for a segment of 4 from position 3, and the third character of Codice is 1 in one row
        // and 0 in the other.
        db->insert({"AB", "XY1234ZZ", "AB123", 7, "uno"});
        db->insert({"CD", "QQ98", "CD045", 42, "due"});
    }

    Kestrel_DatabaseType kind() const { return GetParam().kind; }

    // Members are built in this order and destroyed in reverse, so the Italian formats are in
    // force before the table is made and until the database is gone.
    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
    std::shared_ptr<clsTable> table = makeArticoli();
    std::unique_ptr<EngineDatabase> db;
};

TEST_P(SegmentsOnEngine, DefinitionExpressionsComputeTheirValues)
{
    const QString composed = table->Columns()->Item(QStringLiteral("CodiceComposto"))->DefinitionForQuery(false, {}, false, kind());
    const QString padded =
        modGlobal::GetCustomFieldExpression(QStringLiteral("Prefix & Num & MID(Codice,3,3)"), *table, kind(), false, {}, false);

    // Sorting by Num fixes the order, 7 before 42. From XY1234ZZ the segment takes 1234; QQ98 has
    // only two characters from position 3, and the result is CD-98, neither padded nor Null.
    EXPECT_EQ(db->column(QStringLiteral("SELECT %1 FROM Articoli ORDER BY Num").arg(composed)),
              (QStringList{QStringLiteral("AB-1234"), QStringLiteral("CD-98")}));
    // The number fills 7 places between the two texts: AB, 0000007 and 123. Padding makes it text,
    // so the engine joins it without a conversion of its own.
    EXPECT_EQ(db->column(QStringLiteral("SELECT %1 FROM Articoli ORDER BY Num").arg(padded)),
              (QStringList{QStringLiteral("AB0000007123"), QStringLiteral("CD0000042045")}));
}

TEST_P(SegmentsOnEngine, TranslatedFunctionsRunAndSelect)
{
    // For the first row this joins UNO, a dash, XY, the length 8 and 12 into UNO-XY812; CD045 has
    // 0 in third place and is left out. MariaDB reads || as a logical OR unless its SQL mode makes
    // it a concatenation, so the session must have that mode set.
    const QString select = modGlobal::TranslateSQLFunctions(
        QStringLiteral("SELECT UCASE(Descr) & '-' & LEFT(Code,2) & LEN(Code) & SUBSTRING(Code,3,2) FROM Articoli "
                       "WHERE MID(Codice,3,1) = '1' AND LENGTH(Prefix) = 2"),
        kind());

    EXPECT_EQ(db->column(select), QStringList{QStringLiteral("UNO-XY812")}) << select.toStdString();
}

TEST_P(SegmentsOnEngine, DatePartsCompareAsNumbers)
{
    // The date is written in the engine's own literal form, and row 42 is given none in this test.
    db->admin->execute(QStringLiteral("UPDATE Articoli SET DataDoc = %1 WHERE Num = 7")
                        .arg(modGlobal::FormatValueForQuery(Variant(com::makeDate(2024, 3, 9)), krxdDate, kind())));

    // The day and month are below 10 on purpose. SQLite's strftime returns text, '03' for March,
    // which does not equal the number 3; the CAST in the translation turns it into one, and
    // without it no row would be found.
    const QString select = modGlobal::TranslateSQLFunctions(
        QStringLiteral("SELECT Descr FROM Articoli WHERE YEAR(DataDoc) = 2024 AND MONTH(DataDoc) = 3 AND DAY(DataDoc) = 9"),
        kind());

    EXPECT_EQ(db->column(select), QStringList{QStringLiteral("uno")}) << select.toStdString();
}

TEST_P(SegmentsOnEngine, NowComparesWithTheStoredDates)
{
    // Sets the date of the row with the given Num to the first of January of the year.
    const auto setDate = [&](int num, int year) {
        db->admin->execute(QStringLiteral("UPDATE Articoli SET DataDoc = %1 WHERE Num = %2")
                               .arg(modGlobal::FormatValueForQuery(Variant(com::makeDate(year, 1, 1)), krxdDate, kind()))
                               .arg(num));
    };
    // The two years lie far on either side of the present, so the result does not depend on the
    // day the test is run or on the time zone.
    setDate(7, 2000);
    setDate(42, 2999);

    // Now is written without parentheses, right after an operator and at the very end of the text,
    // so both edges of the whole-word match are tried on a real query.
    const QString select =
        modGlobal::TranslateSQLFunctions(QStringLiteral("SELECT Descr FROM Articoli WHERE DataDoc<Now"), kind());

    EXPECT_EQ(db->column(select), QStringList{QStringLiteral("uno")}) << select.toStdString();
}

// The string tests above cover all the dialects; only the kinds in kEngines are run against a
// database.
INSTANTIATE_TEST_SUITE_P(Engines, SegmentsOnEngine, ::testing::ValuesIn(kEngines), engineName);
