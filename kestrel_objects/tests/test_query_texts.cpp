// The composed texts of the DBMS kinds that no test server runs (Jet, SQL
// Server, Oracle), beside MySQL's and SQLite's: FROM names, reference
// sub-queries, row limits, DISTINCT, grouped limits and SHAPE commands.
// Aliases of joined tables carry database-wide numbers, so the expected
// texts name them by placeholders filled from the definitions.

#include "query_schema.h"
#include "declared_table.h"

#include "database/clsTables.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTableInternal_p.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace querytest;

namespace {

// Composes SELECT and SHAPE commands for several DBMS kinds and compares the texts; no query is
// run. Most tests go through `compose`, which fills the long argument list of ComposeQueryStringEx
// with defaults, and call that method directly when they need other flags. `expected` puts the
// real alias into texts that mention the joined nation, so those texts have to pass through it
// before they are compared. One test changes a definition and another registers a listener on
// `db`, both before they compose.
class QueryTexts : public ::testing::Test {
protected:
    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    }
    // The defaults ask for a complete query without grouping, row limit or SHAPE, so a test names
    // just what it varies. `rows` of 0 means no limit.
    QString compose(const char *name, Kestrel_DatabaseType dbType, const QString &fields = {},
                    Kestrel_QueryOptions level = oqoComplete, const QString &groupBy = {}, int32_t rows = 0,
                    bool shape = false, const QString &shapeList = {}) const
    {
        // The arguments are positional and many share a type, so a swapped pair of flags or
        // strings would compile and show up as a different text.
        return table(name)->ComposeQueryStringEx(fields, 0, level, vybDefault, vybDefault, false, shape, shapeList, {},
                                                 {}, groupBy, rows, {}, com::Variant::missing(), false, false, false,
                                                 false, dbType, {}, false);
    }
    /// The text with {N} standing for the alias of the nation a city refers to.
    QString expected(const char *text) const
    {
        // The alias is the ID of the reference Nazione followed by the ID of the table Nazioni.
        // Both are read from the definitions, so the expected texts survive a change in the
        // numbering.
        const auto nazione = table("Città")->References()->Item(QStringLiteral("Nazione"));
        return QString::fromUtf8(text).replace(
            QStringLiteral("{N}"), nazione->ProgressiveReferencedID() + table("Nazioni")->ProgressiveTableID());
    }

    std::shared_ptr<clsDatabase> db = queryDatabase();
};

// One DBMS and the text expected for it. The text may hold {N}, which is left as it is unless the
// test calls `expected`.
struct TextCase {
    Kestrel_DatabaseType dbType;
    const char *text;
};

} // namespace

TEST_F(QueryTexts, NamesInTheFromClause)
{
    const auto articoli = table("Articoli");
    // A prefixed alias is the prefix, "TBL_" and the table's number. With a number of 4 and the
    // prefix "P" it would be PTBL_4.
    const QString alias = QStringLiteral("PTBL_") + QString::number(articoli->ProgressiveID());

    // Without a prefix the table's name serves as its own alias. The lock hint appears for SQL
    // Server and in none of the other kinds checked here.
    EXPECT_EQ(articoli->NameForQuery({}, krxtMSSQL, {}), QStringLiteral("Articoli AS [Articoli] WITH (NOLOCK)"));
    // The owner is written before the table's name with a dot, and Oracle takes the alias without
    // AS.
    EXPECT_EQ(articoli->NameForQuery(QStringLiteral("P"), krxtOracle, QStringLiteral("APP")),
              QStringLiteral("APP.Articoli ") + alias);
    // An owner made of blanks counts as no owner, so no stray dot is written.
    EXPECT_EQ(articoli->NameForQuery(QStringLiteral("P"), krxtMSJet, QStringLiteral("   ")),
              QStringLiteral("Articoli AS [") + alias + QLatin1Char(']'));
    EXPECT_EQ(articoli->NameForQuery({}, krxtODBC, {}), QStringLiteral("Articoli AS Articoli"));
    EXPECT_EQ(articoli->NameForQuery(QStringLiteral("[P"), krxtMSSQL, {}),
              QStringLiteral("Articoli AS [P") + alias.mid(1) + QStringLiteral(" WITH (NOLOCK)"));
}

TEST_F(QueryTexts, ReferenceFieldsAreSubQueriesOfTheReferencedTable)
{
    // Each field of the reference gets a sub-query of its own, tied to the outer row by
    // OID_Nazione. Both sub-queries can use the same alias because each is a scope of its own. The
    // FROM name is Citta, without the accent of the name the table is looked up by.
    const TextCase cases[] = {
        {krxtMSSQL,
         "SELECT Citta.[Nome],(SELECT {N}.[Descrizione] FROM Nazioni AS [{N}] WITH (NOLOCK) WHERE "
         "Citta.[OID_Nazione]={N}.[OID]) AS [Nazione],(SELECT {N}.[Codice] FROM Nazioni AS [{N}] WITH (NOLOCK) WHERE "
         "Citta.[OID_Nazione]={N}.[OID]) AS [Cod_Nazione],Citta.[OID_Nazione] AS [OID_Nazione],Citta.[OID] AS "
         "[OID],Citta.[vy_Signature] AS [vy_Signature] FROM Citta AS [Citta] WITH (NOLOCK) ORDER BY Citta.[Nome]"},
        {krxtOracle,
         "SELECT Citta.Nome,(SELECT {N}.Descrizione FROM Nazioni {N} WHERE Citta.OID_Nazione={N}.OID) Nazione,"
         "(SELECT {N}.Codice FROM Nazioni {N} WHERE Citta.OID_Nazione={N}.OID) Cod_Nazione,Citta.OID_Nazione "
         "OID_Nazione,Citta.OID OID,Citta.vy_Signature vy_Signature FROM Citta Citta ORDER BY Citta.Nome"},
        {krxtMSJet,
         "SELECT Citta.[Nome],(SELECT {N}.[Descrizione] FROM Nazioni AS [{N}] WHERE Citta.[OID_Nazione]={N}.[OID]) "
         "AS [Nazione],(SELECT {N}.[Codice] FROM Nazioni AS [{N}] WHERE Citta.[OID_Nazione]={N}.[OID]) AS "
         "[Cod_Nazione],Citta.[OID_Nazione] AS [OID_Nazione],Citta.[OID] AS [OID],Citta.[vy_Signature] AS "
         "[vy_Signature] FROM Citta AS [Citta] ORDER BY Citta.[Nome]"},
    };
    for (const TextCase &c : cases) EXPECT_EQ(compose("Città", c.dbType), expected(c.text)) << c.dbType;
}

TEST_F(QueryTexts, AReferenceWithoutIntegrityReadsOneRow)
{
    // Without integrity in the database more than one row may carry the OID, and a sub-query used
    // as a field must not return several. Each kind therefore limits it to one row in its own
    // syntax. The setting has to be made before the text is composed.
    table("Città")->References()->Item(QStringLiteral("Nazione"))->setDisableDBReferentialIntegrity(true);
    const TextCase cases[] = {
        {krxtMSSQL, "(SELECT TOP 1 {N}.[Descrizione] FROM Nazioni AS [{N}] WITH (NOLOCK) WHERE Citta.[OID_Nazione]={N}.[OID])"},
        {krxtMSJet, "(SELECT TOP 1 {N}.[Descrizione] FROM Nazioni AS [{N}] WHERE Citta.[OID_Nazione]={N}.[OID])"},
        {krxtOracle, "(SELECT {N}.Descrizione FROM Nazioni {N} WHERE ROWNUM <= 1 AND Citta.OID_Nazione={N}.OID)"},
        {krxtODBC, "(SELECT {N}.Descrizione FROM Nazioni AS {N} WHERE Citta.OID_Nazione={N}.OID LIMIT 1)"},
        {krxtSQLite, "(SELECT {N}.[Descrizione] FROM Nazioni AS [{N}] WHERE Citta.[OID_Nazione]={N}.[OID] LIMIT 1)"},
    };
    for (const TextCase &c : cases) {
        const QString text = compose("Città", c.dbType);
        // The sub-query alone is looked for, since the test above already compares the complete
        // command.
        EXPECT_TRUE(text.contains(expected(c.text))) << c.dbType << ": " << text.toStdString();
    }
}

TEST_F(QueryTexts, RowLimitsDistinctAndGroupedLimits)
{
    // The limit moves with the DBMS: behind SELECT as TOP or FIRST, into WHERE as ROWNUM, or to
    // the end as LIMIT.
    const TextCase cases[] = {
        {krxtMSSQL, "SELECT TOP 10 Articoli.[Codice] FROM Articoli AS [Articoli] WITH (NOLOCK)"},
        {krxtMSJet, "SELECT TOP 10 Articoli.[Codice] FROM Articoli AS [Articoli]"},
        {krxtOracle, "SELECT Articoli.Codice FROM Articoli Articoli WHERE (ROWNUM <= 10)"},
        {krxtODBC, "SELECT Articoli.Codice FROM Articoli AS Articoli LIMIT 10"},
        {krxtUnknown, "SELECT FIRST 10 Articoli.Codice FROM Articoli AS Articoli"},
    };
    for (const TextCase &c : cases) {
        // Explicit items without "*": no other field, no default order; the
        // key columns are left to the caller here.
        const QString text = table("Articoli")->ComposeQueryStringEx(
            QStringLiteral("Codice"), 0, oqoComplete, vybTrue, vybDefault, false, false, {}, {}, {}, {}, 10, {},
            com::Variant::missing(), false, false, false, false, c.dbType, {}, false);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.dbType;
    }

    // DISTINCT keeps the caller's keyword, and a key column would make every row distinct.
    EXPECT_EQ(compose("Documenti", krxtMSSQL, QStringLiteral("DISTINCT Numero"), oqoSimple),
              QStringLiteral("SELECT DISTINCT  Documenti.[Numero] FROM Documenti AS [Documenti] WITH (NOLOCK)"));
    // Oracle limits a grouped query from outside; a GROUP BY drops the key and count columns.
    EXPECT_EQ(compose("Documenti", krxtOracle, QStringLiteral("OID_Cliente, SUM(Totale)"), oqoComplete,
                      QStringLiteral("OID_Cliente"), 10),
              QStringLiteral("SELECT * FROM (SELECT Documenti.OID_Cliente, SUM(Documenti.Totale) FROM Documenti Documenti "
                             "GROUP BY Documenti.OID_Cliente) WHERE ROWNUM <= 10"));
}

TEST_F(QueryTexts, TheShortcutReadsEveryColumnOfOneTable)
{
    // Every column of a plain table, nothing else asked: the alias and ".*".
    const QString text = table("Articoli")->ComposeQueryStringEx({}, 0, oqoSimple, vybFalse, vybTrue, false, false, {},
                                                                  {}, {}, {}, 0, {}, com::Variant::missing(), false,
                                                                  false, false, false, krxtMSJet, {}, false);
    EXPECT_EQ(text, QStringLiteral("SELECT Articoli.* FROM Articoli AS [Articoli]"));
    const QString oracle = table("Articoli")->ComposeQueryStringEx({}, 0, oqoSimple, vybFalse, vybTrue, false, false,
                                                                    {}, {}, {}, {}, 0, {}, com::Variant::missing(),
                                                                    false, false, false, false, krxtOracle, {}, false);
    // The same request for Oracle must not take the shortcut; its text has to come without ".*".
    EXPECT_FALSE(oracle.contains(QStringLiteral(".*"))) << oracle.toStdString();
}

TEST_F(QueryTexts, ShapeCommandsNestAChapterPerMultipleReference)
{
    // The plain SELECTs of both tables are kept apart because the SHAPE text embeds them
    // unchanged. At the simple level Documenti shows its single reference through OID_Cliente,
    // with no sub-query.
    const QString articoli =
        QStringLiteral("SELECT Articoli.[Codice],Articoli.[Descrizione],Articoli.[Prezzo],Articoli.[OID] AS [OID],"
                       "Articoli.[vy_Signature] AS [vy_Signature] FROM Articoli AS [Articoli] WITH (NOLOCK)");
    const QString documenti = QStringLiteral(
        "SELECT Documenti.[Numero],Documenti.[Data],Documenti.[Totale],Documenti.[OID_Cliente] AS [OID_Cliente],"
        "Documenti.[OID] AS [OID],Documenti.[vy_Signature] AS [vy_Signature] FROM Documenti AS [Documenti] WITH (NOLOCK)");

    // The nesting goes through the link table: Documenti holds a chapter of
    // vy_xr_DocumentiArticoli, and that one holds a chapter of Articoli. Each RELATE pairs a
    // column of the outer query with one of the inner: OID with OID_ContainerTable, then
    // OID_ReferencedTable with OID.
    EXPECT_EQ(compose("Documenti", krxtMSSQL, {}, oqoSimple, {}, 0, true),
              QStringLiteral("SHAPE {") + documenti
                  + QStringLiteral("} AS [Documenti] APPEND (( SHAPE {SELECT * FROM vy_xr_DocumentiArticoli} AS "
                                   "[vy_xr_DocumentiArticoli] APPEND ((SHAPE {")
                  + articoli
                  + QStringLiteral("} AS [Articoli]) AS Articoli RELATE 'OID_ReferencedTable' TO 'OID')) RELATE 'OID' TO "
                                   "'OID_ContainerTable')"));
    // A list that names none of the multiple references: no chapter.
    EXPECT_EQ(compose("Documenti", krxtMSSQL, {}, oqoSimple, {}, 0, true, QStringLiteral("Cliente")),
              QStringLiteral("SHAPE {") + documenti + QStringLiteral("} AS [Documenti]"));
    // The keyword is recognised in lower case too, and the command is put in parentheses as it
    // stands.
    EXPECT_EQ(clsTableInternal::EncloseShapeCommand(QStringLiteral("shape {x}")), QStringLiteral("(shape {x})"));
}

TEST_F(QueryTexts, ComposeQueryStringWritesJet)
{
    // This shorter method takes no DBMS. The brackets without a lock hint show that it writes
    // Jet's text.
    EXPECT_EQ(table("Articoli")->ComposeQueryString(QStringLiteral("Codice"), 0, oqoSimple, vybTrue),
              QStringLiteral("SELECT Articoli.[Codice] FROM Articoli AS [Articoli]"));
}

TEST_F(QueryTexts, AFieldListEndingWithACommaJoinsTheGeneratedFieldsOnce)
{
    for (const Kestrel_DatabaseType dbType : {krxtMSJet, krxtSQLite, krxtMSSQL}) {
        const QString text = compose("Articoli", dbType, QStringLiteral("*,Codice,"), oqoSimple);
        EXPECT_FALSE(text.contains(QStringLiteral(",,"))) << text.toStdString();
        // The list without the final comma serves as the reference, so the test does not depend on
        // which fields "*" brings in.
        EXPECT_EQ(text, compose("Articoli", dbType, QStringLiteral("*,Codice"), oqoSimple)) << dbType;
    }
}

namespace {

/// A program that moves the row limit of any DBMS into a suffix of its own.
class LimitAtTheEnd final : public DatabaseEventsListener {
public:
    // Counts the notifications, so that the test can tell a query that asked the program from one
    // that did not.
    int calls = 0;
    void OnBuildSQLCommand(std::shared_ptr<clsTable> &, Kestrel_DatabaseType, int16_t phase, QString &fields,
                           QString &, QString &, QString &, QString &, QString &, QString &suffix,
                           com::Variant &rows, std::shared_ptr<clsConnection> &, bool &) override
    {
        ++calls;
        EXPECT_EQ(phase, 1);
        // At this phase `fields` carries the row limit and not the field list: clearing it removes
        // TOP 25, while Articoli.[Codice] stays in the command.
        fields.clear();
        // `rows` still holds the limit asked for, 25 in the test below, so it can be written again
        // in another place.
        suffix = QStringLiteral("LIMIT ") + rows.toString();
    }
};

} // namespace

TEST_F(QueryTexts, TheProgramMayRewriteTheRowLimit)
{
    // The test keeps its own pointer to the listener in order to read `calls` afterwards.
    const auto program = std::make_shared<LimitAtTheEnd>();
    db->addEventListener(program);

    const QString text = table("Articoli")->ComposeQueryStringEx(QStringLiteral("Codice"), 0, oqoSimple, vybTrue,
                                                                  vybDefault, false, false, {}, {}, {}, {}, 25, {},
                                                                  com::Variant::missing(), false, false, false, false,
                                                                  krxtMSSQL, {}, false);
    // Composed for the count alone, so its text is dropped. It asks for no row limit and must
    // leave `calls` at 1.
    compose("Articoli", krxtMSSQL, QStringLiteral("Codice"), oqoSimple);

    EXPECT_EQ(text, QStringLiteral("SELECT Articoli.[Codice] FROM Articoli AS [Articoli] WITH (NOLOCK) LIMIT 25"));
    // Without a row limit the program is not asked.
    EXPECT_EQ(program->calls, 1);
}

TEST(ShapeCommands, MultipleReferencesLeadingBackEndTheNesting)
{
    // Orders hold products and products list the orders they are in.
    class Cycle final : public itfDefDatabase {
    public:
        void Define(clsDefTables &list) override
        {
            // Each table is declared by two lambdas, one for its identity and one for its columns
            // and references.
            list.Add(kotest::declaredTable([](clsDefTableIdentity &i) { i.setTableName(QStringLiteral("Ordini")); },
                                           [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                                               col.Add(QStringLiteral("Numero"), krxdInteger);
                                               // The last argument declares the reference as
                                               // multiple, which is what gives it a chapter.
                                               // Prodotti is named before it has been added to the
                                               // list.
                                               ref.Add(QStringLiteral("Prodotti"), QStringLiteral("Prodotti"), true);
                                           }));
            list.Add(kotest::declaredTable([](clsDefTableIdentity &i) { i.setTableName(QStringLiteral("Prodotti")); },
                                           [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                                               col.Add(QStringLiteral("Codice"), krxdText, 10);
                                               ref.Add(QStringLiteral("Ordini"), QStringLiteral("Ordini"), true);
                                           }));
        }
    };
    const auto db = clsKestrel::DefineDatabase(std::make_shared<Cycle>(), QStringLiteral("Ordini"));

    const QString text = db->Tables()->Item(com::Variant(QStringLiteral("Ordini")))
                             ->ComposeQueryStringEx({}, 0, oqoSimple, vybDefault, vybDefault, false, true, {}, {}, {},
                                                    {}, 0, {}, com::Variant::missing(), false, false, false, false,
                                                    krxtMSSQL, {}, false);

    // The orders' chapter of products has no chapter of orders again.
    EXPECT_EQ(text.count(QStringLiteral("SHAPE {SELECT * FROM vy_xr_")), 1) << text.toStdString();
    // The count alone would not tell which chapter was written, so these two checks establish that
    // it is the one of Prodotti and not a return to Ordini.
    EXPECT_TRUE(text.contains(QStringLiteral("AS Prodotti RELATE"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("AS Ordini RELATE"))) << text.toStdString();
}
