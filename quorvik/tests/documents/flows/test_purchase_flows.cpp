// What a purchase row does to its article and its supplier: rows of a
// supply that extend the articles they load, as the supply's rows do.

#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_purchases.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/common/TableRules.h"

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include "../../support/Money.h"
#include "../../support/ProgramTables.h"

using qvtest::money;

namespace {

using namespace quorvik::tables;

constexpr ColumnProps kOptional = {.Required = false};

/// Supply rows: each one loads the article it extends.
class RigheFornituraProva final : public BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        // Because a row extends an article, it carries the article's columns too: a test sets
        // Quantità on the row, and saving the row stores it in Articoli.
        declare(identity, IdentityDesign{.TableName = "RigheFornituraProva", .ParentTable = "Articoli"});
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        // ImportoParzialeOneri is the row's share of the supply's charges: CalcOneriParziali
        // writes it, and UpdateCostoOneriUnitario spreads it over the stock. The class has no
        // field events, so Importo does not follow quantity and price by itself.
        const ColumnDesign columns[] = {
            {"QuantitàCarico", krxdDouble, 0, kOptional},      {"PrezzoUnitario", krxdCurrency, 0, kOptional},
            {"Importo", krxdCurrency, 0, kOptional},           {"ImportoParzialeOneri", krxdCurrency, 0, kOptional},
        };
        declare(col, columns);
    }
};

/// The supply: its supplier, totals and charges, and its rows.
class FornitureProva final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("FornitureProva")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        // The first three columns drive the spreading of charges over the rows. The single
        // expenses and the advance are what one document can take over from another.
        const ColumnDesign columns[] = {
            {"ImportoTotale", krxdCurrency, 0, kOptional},          {"ImportoTotaleOneri", krxdCurrency, 0, kOptional},
            {"DistribuisciCostoOneri", krxdBoolean, 0, kOptional},  {"ImportoSpeseTrasporto", krxdCurrency, 0, kOptional},
            {"ImportoSpeseImballaggio", krxdCurrency, 0, kOptional}, {"ImportoSpeseAssicurative", krxdCurrency, 0, kOptional},
            {"ImportoSpeseBolli", krxdCurrency, 0, kOptional},      {"ImportoSpeseBancarie", krxdCurrency, 0, kOptional},
            {"ImportoAcconto", krxdCurrency, 0, kOptional},
        };
        declare(col, columns);
        const ReferenceDesign references[] = {
            {"Fornitore", "Fornitori", {.CodeColumn = "Codice", .MinRequired = 0}},
            {"Listino", "Listini", {.DescriptionColumns = "Descrizione", .MinRequired = 0}},
            {"Dettagli", "RigheFornituraProva", {.Multiple = true, .Owner = true}},
        };
        declare(ref, references);
    }
};

// Serves both to open the table and to tell the rules which document a row belongs to, from which
// they reach its supplier and list.
const QString kSupply = QStringLiteral("FornitureProva");

// Every test starts from one article with 10 in stock at a cost of 5, a sale price of 10 and a
// markup of 30, one supplier without a row for the article, and a supply of that supplier without
// rows. The expected numbers below are built on these values. Each test runs once for each engine,
// so SQL written here has to suit them all.
class PurchaseRows : public qvtest::ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        open(std::make_shared<qvtest::ProgramDefinitionAnd>(std::vector<std::function<std::shared_ptr<itfDefTable>()>>{
            [] { return std::make_shared<RigheFornituraProva>(); }, [] { return std::make_shared<FornitureProva>(); }}));
        // Opens without rows, ready for a new one.
        auto newArticle = rows(QStringLiteral("Articoli"), QStringLiteral("1=0"));
        newArticle->NewRow();
        for (const auto &[column, value] : std::initializer_list<std::pair<const char *, com::Variant>>{
                 {"Descrizione", "Olio"}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}})
            newArticle->setColValue(QString::fromUtf8(column), value);
        // The prefix "OID:" names the sector by its identifier. A later test finds the same sector
        // by the same lookup and gives it a markup for a list, so the two must stay alike.
        newArticle->SetReference(QStringLiteral("Settore"), QStringLiteral("OID:") + row(QStringLiteral("Settori"), QStringLiteral("Descrizione"), QString())->RowOID().toString());
        // The answer is the error text, empty when the save went through. A failure here ends the
        // setup, and the test body is not run on a missing article.
        ASSERT_EQ(qvtest::saveAsAForm(*newArticle).toStdString(), "");
        // Stock and costs are then written by a direct statement, past the article's own rules, so
        // that the start does not depend on the code being tested.
        article = newArticle->RowOID();
        // Ten in stock at 5, no charges yet.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET PrezzoAcquisto=5, PrezzoAcquistoMedio=5, Quantità=10, "
                                              "CostoOneriUnitario=0"));
        auto who = rows(QStringLiteral("Fornitori"), QStringLiteral("1=0"));
        supplier = who->AddRow({{QStringLiteral("RagioneSociale"), com::Variant("Oleificio")},
                                {QStringLiteral("PEC"), com::Variant("o@pec.it")}});
        supply = rows(kSupply, QStringLiteral("1=0"));
        // The supplier is set on the supply and not on its rows: Update_DatiFornitore gets the row
        // and has to go through its document to know whose totals to move.
        supply->AddRow({{QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString()}});
    }
    /// A new row of the supply on the article, its values typed.
    std::shared_ptr<clsDataSource> newLine(double quantity, double price)
    {
        // The row is tied to the article before its values are typed, and it is returned unsaved:
        // a caller that wants it or its article stored has to save it. Importo is worked out by
        // hand, as no event does it.
        auto line = supply->NewReferenceRow(QStringLiteral("Dettagli"));
        line->SetParent(article);
        line->setColValue(QStringLiteral("QuantitàCarico"), quantity);
        line->setColValue(QStringLiteral("PrezzoUnitario"), price);
        line->setColValue(QStringLiteral("Importo"), quantity * price);
        return line;
    }
    /// Another supplier, not a habitual one, with a row for the article
    /// holding 2 in stock and 1 arriving.
    com::Variant otherSupplierWithARow()
    {
        // FornitoreAbituale false makes its quantities count under QuantitàAltriFornitori. In
        // stock and arriving are added together there, so this row is worth 2 + 1 = 3.
        const com::Variant other = rows(QStringLiteral("Fornitori"), QStringLiteral("1=0"))
                                       ->AddRow({{QStringLiteral("RagioneSociale"), com::Variant("Grossista")},
                                                 {QStringLiteral("PEC"), com::Variant("g@pec.it")},
                                                 {QStringLiteral("FornitoreAbituale"), false}});
        rows(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString())
            ->AddReferenceRow(QStringLiteral("DatiFornitori"),
                              {{QStringLiteral("Fornitore"), QStringLiteral("OID:") + other.toString()},
                               {QStringLiteral("Quantità"), 2.0},
                               {QStringLiteral("QuantitàArrivi"), 1.0}});
        return other;
    }
    /// The article's stored quantities at its habitual suppliers and at the others.
    std::pair<double, double> quantitiesAtSuppliers()
    {
        // Reads the article through a new data source, so the numbers are those in the database
        // and not those a row still holds in memory.
        auto stored = rows(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString());
        return {stored->ColValueNum(QStringLiteral("QuantitàFornitore")).toDouble(),
                stored->ColValueNum(QStringLiteral("QuantitàAltriFornitori")).toDouble()};
    }
    com::Currency stored(const char *column)
    {
        return rows(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString())
            ->ColValueNum(QString::fromUtf8(column))
            .toCurrency();
    }

    // These two hold identifiers, not rows; each use opens the article or supplier again and sees
    // its present state.
    com::Variant article, supplier;
    std::shared_ptr<clsDataSource> supply;
};

// The load gives (10 x 5 + 10 x 8) / 20 = 6.5 for the average and 2 / 20 = 0.1 for the unit
// charges. Its removal gives (20 x 6.5 - 10 x 8) / 10 = 5 and (20 x 0.1 - 2) / 10 = 0, the values
// from before.
TEST_P(PurchaseRows, ALoadMovesTheAverageCostAndTheUnitChargesAndBackOnItsRemoval)
{
    auto line = newLine(10, 8);
    line->setColValue(QStringLiteral("ImportoParzialeOneri"), 2.0);

    // The new stock is set before the rules are called, because they take Quantità as the stock
    // after the move and work back from the 10 that moved. Called first, they would take the old
    // 10 for the stock after the load and find nothing in stock before it.
    line->setColValue(QStringLiteral("Quantità"), 20.0);
    quorvik::modGlobal::UpdatePrezzoAcquisto(*line, false, 10, QStringLiteral("QuantitàCarico"));
    quorvik::modGlobal::UpdateCostoOneriUnitario(*line, false, 10);
    // The two rules change the article's columns on the row; the save brings them to Articoli,
    // where stored() reads them.
    ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");

    EXPECT_EQ(stored("PrezzoAcquistoMedio"), money(6.5));
    EXPECT_EQ(stored("CostoOneriUnitario"), money(0.1));
    EXPECT_EQ(stored("PrezzoAcquisto"), money(5)) << "a last price stays";

    // The stock goes down before the rules run here as well, and true tells them that the row is
    // leaving.
    line->setColValue(QStringLiteral("Quantità"), 10.0);
    quorvik::modGlobal::UpdatePrezzoAcquisto(*line, true, 10, QStringLiteral("QuantitàCarico"));
    quorvik::modGlobal::UpdateCostoOneriUnitario(*line, true, 10);
    ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");

    EXPECT_EQ(stored("PrezzoAcquistoMedio"), money(5));
    EXPECT_EQ(stored("CostoOneriUnitario"), money(0));
}

TEST_P(PurchaseRows, TheSuppliersRowForTheArticleKeepsItsTotalsAndGoesWhenTheyComeBackToZero)
{
    using quorvik::modGlobal::Update_DatiFornitore;
    // The row is not saved in this test: Update_DatiFornitore writes the supplier's row by itself,
    // and the checks find it at once.
    auto line = newLine(10, 8);
    EXPECT_EQ(quorvik::modGlobal::GetPrezzoAcquistoFornitore(*line, kSupply), 5) << "no supplier row: the article's price";

    // A price replaces the one before, while the calls below add to a total; the flag after the
    // column name makes the difference. The first flag takes away in place of adding, and the last
    // one allows the row to be deleted once its totals are 0.
    Update_DatiFornitore(*line, false, 8, QStringLiteral("PrezzoAcquisto"), false, kSupply, false);
    Update_DatiFornitore(*line, false, 80, QStringLiteral("ImportoTotale"), true, kSupply, false);
    Update_DatiFornitore(*line, false, 10, QStringLiteral("QuantitàTotaleCarichi"), true, kSupply, false);
    Update_DatiFornitore(*line, false, 20, QStringLiteral("ImportoTotale"), true, kSupply, false);

    EXPECT_EQ(quorvik::modGlobal::GetPrezzoAcquistoFornitore(*line, kSupply), 8);
    EXPECT_EQ(texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("ImportoTotale")), QStringList{QStringLiteral("100")});
    // 100 spent on 10 units makes an average of 10, worked out without any call naming this
    // column.
    EXPECT_EQ(texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("PrezzoAcquistoMedio")), QStringList{QStringLiteral("10")})
        << "the supplier's average follows its totals";

    // The last flag is false, so the row stays with a total of 0. The quantity is still 10 here
    // too.
    Update_DatiFornitore(*line, true, 100, QStringLiteral("ImportoTotale"), true, kSupply, false);
    EXPECT_EQ(texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("ImportoTotale")), QStringList{QStringLiteral("0")});
    // Brings the other total to 0 and allows the deletion, so the row goes. The price 8 goes with
    // it, and the purchase price falls back to the article's 5.
    Update_DatiFornitore(*line, true, 10, QStringLiteral("QuantitàTotaleCarichi"), true, kSupply, true);

    EXPECT_TRUE(texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("OID")).isEmpty());
    EXPECT_EQ(quorvik::modGlobal::GetPrezzoAcquistoFornitore(*line, kSupply), 5);
}

// One change of a row looks the supplier row up once; the next change (or a
// row deleted meanwhile) looks again, so a value written by another hand
// between two changes is the one the totals build on.
TEST_P(PurchaseRows, EachChangeOfARowBuildsOnTheSupplierRowAsStored)
{
    using quorvik::modGlobal::Update_DatiFornitore;
    // Reads the table on each call, so a check made inside a chain still compares what is stored.
    const auto totals = [&] { return texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("ImportoTotale")); };
    auto line = newLine(10, 8);
    {
        // The chain lasts until the closing brace, and the calls inside it share one lookup of the
        // supplier's row. They still have to build on each other: 80 + 20 + 30 = 130.
        const quorvik::modGlobal::ChangeChain chain(*line);
        Update_DatiFornitore(*line, false, 80, QStringLiteral("ImportoTotale"), true, kSupply, false);
        Update_DatiFornitore(*line, false, 20, QStringLiteral("ImportoTotale"), true, kSupply, false);
        Update_DatiFornitore(*line, false, 30, QStringLiteral("ImportoTotale"), true, kSupply, false);
        EXPECT_EQ(totals(), QStringList{QStringLiteral("130")});
    }
    // Stands between the two blocks on purpose, when no chain is open. A row remembered from the
    // first chain would give 130 + 10 = 140, not 510.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliPrezziFornitori SET ImportoTotale=500"));
    {
        const quorvik::modGlobal::ChangeChain chain(*line);
        Update_DatiFornitore(*line, false, 10, QStringLiteral("ImportoTotale"), true, kSupply, false);
        EXPECT_EQ(totals(), QStringList{QStringLiteral("510")}) << "the next change reads the row again";
        // Deletes the row inside the chain that has just looked it up. The chain must forget it,
        // or the 5 added next would go to a row that no longer exists.
        Update_DatiFornitore(*line, true, 510, QStringLiteral("ImportoTotale"), true, kSupply, true);
        EXPECT_TRUE(totals().isEmpty()) << "its totals at 0: the row goes";
        Update_DatiFornitore(*line, false, 5, QStringLiteral("ImportoTotale"), true, kSupply, false);
        EXPECT_EQ(totals(), QStringList{QStringLiteral("5")}) << "a new row after the deleted one";
    }
}

// Whether the article has a row of the supplier is asked again after any
// write of the supplier rows, inside a transaction too: a row moved to the
// supplier by another hand between two changes is the one the next builds on.
TEST_P(PurchaseRows, ARowMovedToTheSupplierBetweenTwoChangesIsTheOneTheNextBuildsOn)
{
    using quorvik::modGlobal::Update_DatiFornitore;
    // The other supplier already has a row for the article and the supply's supplier has none; the
    // test later hands that row over.
    const com::Variant other = otherSupplierWithARow();
    // Lists the totals of the supply's supplier alone, in the order of their identifiers, so a
    // second row made by mistake would show up as a second entry.
    const auto suppliersRows = [&] {
        return texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("ImportoTotale"), QStringLiteral("OID"),
                     QStringLiteral("OID_Fornitore=") + supplier.toString());
    };
    // A transaction the engine has begun: one that has written.
    cn->BeginTrans(false);
    // Writes the quantity that is already there: the write itself is what counts, since it makes
    // the engine begin its transaction.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Quantità=10"));
    auto line = newLine(10, 8);
    // Taking away where there is no row creates none, but the rule has now learnt that the
    // supplier has no row. The next change must not rely on that answer.
    Update_DatiFornitore(*line, true, 10, QStringLiteral("ImportoTotale"), true, kSupply, false);
    ASSERT_TRUE(suppliersRows().isEmpty()) << "nothing to take from: no row made";

    // Moves the other supplier's row over by a direct statement, with a total of 100. The 40 added
    // next must give 140 on that row; a remembered "no row" would make a new one holding 40.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliPrezziFornitori SET ImportoTotale=100, OID_Fornitore=")
                           + supplier.toString() + QStringLiteral(" WHERE OID_Fornitore=") + other.toString());
    Update_DatiFornitore(*line, false, 40, QStringLiteral("ImportoTotale"), true, kSupply, false);

    EXPECT_EQ(suppliersRows(), QStringList{QStringLiteral("140")});
    cn->RollbackTrans();
}

TEST_P(PurchaseRows, TheArticlesQuantitiesAtItsSuppliersHoldWhetherAPurchaseMakesTheSupplierRowOrFindsIt)
{
    using quorvik::modGlobal::Update_DatiFornitore;
    // Comes before the other supplier is made: the statement touches every supplier, and the new
    // one has to stay a non-habitual supplier.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Fornitori SET FornitoreAbituale=1"));
    const com::Variant other = otherSupplierWithARow();
    // Sums left wrong on purpose: only a recount puts them right.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET QuantitàFornitore=99, QuantitàAltriFornitori=99"));
    const auto quantities = [&] { return quantitiesAtSuppliers(); };

    // The purchase makes the supplier's row, whose own quantity is 0. The recount therefore finds
    // 0 at the habitual supplier and 2 + 1 = 3 at the other, in place of the two 99.
    auto line = newLine(10, 8);
    Update_DatiFornitore(*line, false, 8, QStringLiteral("PrezzoAcquisto"), false, kSupply, false);
    ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");
    EXPECT_EQ(quantities(), std::pair(0.0, 3.0)) << "the supplier's new row: counted again";

    // A second purchase finds the row made by the first. It moves the row's totals, and these are
    // not the quantities that the article sums up.
    line = newLine(5, 8);
    Update_DatiFornitore(*line, false, 40, QStringLiteral("ImportoTotale"), true, kSupply, false);
    Update_DatiFornitore(*line, false, 5, QStringLiteral("QuantitàTotaleCarichi"), true, kSupply, false);
    ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");
    EXPECT_EQ(quantities(), std::pair(0.0, 3.0)) << "the supplier's row found: the totals move, the quantities stay";
    // In the order the rows were made: the other supplier's, without purchases, then the supply's
    // supplier with 40.
    EXPECT_EQ(texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("ImportoTotale"), QStringLiteral("OID")),
              (QStringList{QStringLiteral("0"), QStringLiteral("40")}));

    auto supplierRows = rows(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString())
                            ->GetReference(QStringLiteral("DatiFornitori"));
    // Moves to the supplier's row among the two of the article; without a match the 7 must not be
    // typed into whichever row is current, so the test stops.
    ASSERT_TRUE(supplierRows->FindRow(QStringLiteral("OID_Fornitore=") + supplier.toString()));
    supplierRows->setColValue(QStringLiteral("Quantità"), 7.0);
    supplierRows->UpdateRow();
    EXPECT_EQ(quantities(), std::pair(7.0, 3.0)) << "a quantity typed into the supplier's row";

    // The other supplier's quantities brought up to date from outside (an
    // on-line procedure writes the rows, not the article): the next purchase
    // on the supplier's row found counts them into the article.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliPrezziFornitori SET Quantità=5 WHERE OID_Fornitore=")
                           + other.toString());
    // The article still holds 3 for the others while their row now says 5 in stock and 1 arriving.
    // The purchase touches the habitual supplier's row, yet both sums are counted again, giving 7
    // and 6.
    line = newLine(2, 8);
    Update_DatiFornitore(*line, false, 16, QStringLiteral("ImportoTotale"), true, kSupply, false);
    ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");
    EXPECT_EQ(quantities(), std::pair(7.0, 6.0)) << "a purchase on the row found counts the rows as they stand";
}

// A purchase taking its supplier row's totals back to 0 deletes the row:
// the article's quantities at its suppliers count it no more, whether the
// supplier is a habitual one or not.
TEST_P(PurchaseRows, TheArticlesQuantitiesAtItsSuppliersLeaveOutTheSupplierRowAPurchaseDeletes)
{
    using quorvik::modGlobal::Update_DatiFornitore;
    // Its 3 units stay through both cases and show that the recount leaves out the deleted row and
    // nothing else.
    const com::Variant other = otherSupplierWithARow();
    const auto quantities = [&] { return quantitiesAtSuppliers(); };
    struct Case {
        const char *what;
        bool habitual;
        std::pair<double, double> held, afterDeletion;
    };
    // The supplier's 7 units count on the side that its flag says: apart from the other's 3, or
    // together with them as 10. After the deletion both cases come to the same sums.
    const Case cases[] = {
        {"a habitual supplier", true, {7, 3}, {0, 3}},
        {"another supplier", false, {0, 10}, {0, 3}},
    };
    // The cases share one database, and each ends with the supplier's row deleted, so the next one
    // starts by making it again. A case that left the row behind would upset the one after it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Fornitori SET FornitoreAbituale=%1 WHERE OID=%2")
                                   .arg(c.habitual ? 1 : 0)
                                   .arg(supplier.toString()));
        auto line = newLine(10, 8);
        // Makes the supplier's row with a purchased total of 10, the amount that the second line
        // takes out again further down.
        Update_DatiFornitore(*line, false, 10, QStringLiteral("QuantitàTotaleCarichi"), true, kSupply, false);
        ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");
        auto supplierRows = rows(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString())
                                ->GetReference(QStringLiteral("DatiFornitori"));
        ASSERT_TRUE(supplierRows->FindRow(QStringLiteral("OID_Fornitore=") + supplier.toString()));
        // This quantity is no total and does not keep the row alive: the row is deleted below with
        // 7 still in it, which is why the article has to be counted again.
        supplierRows->setColValue(QStringLiteral("Quantità"), 7.0);
        supplierRows->UpdateRow();
        EXPECT_EQ(quantities(), c.held) << "a quantity typed into the supplier's row";

        line = newLine(10, 8);
        // 10 - 10 = 0, and the last flag allows the deletion. The save that follows stores the
        // article with its new sums.
        Update_DatiFornitore(*line, true, 10, QStringLiteral("QuantitàTotaleCarichi"), true, kSupply, true);
        ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");
        EXPECT_EQ(texts(QStringLiteral("DettagliPrezziFornitori"), QStringLiteral("OID_Fornitore")),
                  QStringList{other.toString()})
            << "the supplier's row goes with its totals";
        EXPECT_EQ(quantities(), c.afterDeletion) << "the deleted row counts no more";
    }
}

TEST_P(PurchaseRows, TheChargesOfASupplyAreSpreadOverItsRowsByTheirAmounts)
{
    // Two rows of one unit each, 60 and 40, make goods of 100, so with charges of 10 the total of
    // the supply is 110.
    for (const double amount : {60.0, 40.0}) ASSERT_EQ(qvtest::saveAsAForm(*newLine(1, amount)).toStdString(), "");
    const auto shares = [&] {
        // The larger amount comes first, which matches the order of the expected shares.
        return texts(QStringLiteral("RigheFornituraProva"), QStringLiteral("ImportoParzialeOneri"), QStringLiteral("Importo DESC"));
    };
    struct Case {
        const char *what;
        double total;
        bool spread;
        QStringList expected;
    };
    // The cases run on the same rows, so each starts from the shares of the one before. "Not
    // spread" has to write 0 over the 6 and 4 and not just leave the rows alone. In the last case
    // the total equals the charges, and there are no goods to divide them by.
    const Case cases[] = {
        {"ten of charges on a hundred of goods", 110, true, {"6", "4"}},
        {"not spread", 110, false, {"0", "0"}},
        {"charges only", 10, true, {"0", "0"}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Opened again for each case, so the three values are typed on the supply as stored. They
        // are saved before the shares are worked out.
        auto document = rows(kSupply);
        document->setColValue(QStringLiteral("ImportoTotale"), c.total);
        document->setColValue(QStringLiteral("ImportoTotaleOneri"), 10.0);
        document->setColValue(QStringLiteral("DistribuisciCostoOneri"), c.spread);
        document->UpdateRow();

        quorvik::modGlobal::CalcOneriParziali(*document);

        EXPECT_EQ(shares(), c.expected);
    }
}

// A pass over a document's rows is one chain: moving to the next row lets
// go the data sources kept for the rows before (each holds its article,
// which every later write of an article would ask again), as a chain of
// each row on its own would; what the whole pass reads stays, and so do
// the values.
TEST_P(PurchaseRows, APassMovingToItsNextRowLetsGoWhatTheRowsKeptAndKeepsWhatTheWholePassReads)
{
    using quorvik::modGlobal::ChangeChain;
    // Weak pointers do not keep a data source alive, so expired() tells whether the chain has let
    // it go. Shared pointers here would hold it themselves and spoil the test.
    std::weak_ptr<clsDataSource> rowKept, passKept, rowRead;
    int reads = 0;
    // Counts how often the chain really reads, and notes the data source it was given. The counter
    // tells an answer that was kept from a new one.
    const auto readLists = [&] {
        ++reads;
        auto lists = rows(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString());
        rowRead = lists;
        return lists;
    };
    // Inside a transaction, where a read may stand.
    cn->BeginTrans(false);
    {
        const ChangeChain chain(*supply);
        ChangeChain::keepDataSource(QStringLiteral("row"), rows(QStringLiteral("Articoli")));
        // The last argument keeps this one for the whole pass; the one kept above without it
        // belongs to the current row.
        ChangeChain::keepDataSource(QStringLiteral("pass"), rows(kSupply), true);
        rowKept = ChangeChain::dataSource(QStringLiteral("row"));
        passKept = ChangeChain::dataSource(QStringLiteral("pass"));
        // Worked out once and kept under its key. The check after nextRow() passes another
        // function that would return 10, so getting 22 again proves that it was not called.
        EXPECT_EQ(ChangeChain::value(QStringLiteral("rate"), [] { return 22.0; }), 22.0);
        (void)ChangeChain::readDataSource(*cn, QStringLiteral("lists"), readLists);
        const int readsOfTheRow = reads;

        {
            // A pass inside the row's call: what the row kept stays.
            const ChangeChain inner(*supply);
            // Opened while the outer chain is still at work on its row. Were this call to let go
            // the row's data sources, the outer rule would lose them halfway through.
            inner.nextRow();
            EXPECT_EQ(ChangeChain::dataSource(QStringLiteral("row")), rowKept.lock()) << "a nested pass keeps the row's";
        }
        // Called on the outer chain, this is the real step to the next row: the data source kept
        // for the row and the one read for it go, while the pass's data source and the plain
        // values stay.
        chain.nextRow();

        EXPECT_EQ(ChangeChain::dataSource(QStringLiteral("row")), nullptr);
        // Checks that it is really gone, not just missing from the chain: anything else still
        // holding it would keep it alive.
        EXPECT_TRUE(rowKept.expired()) << "the row's data source is let go";
        EXPECT_TRUE(rowRead.expired()) << "and so is the row's read";
        EXPECT_FALSE(passKept.expired());
        EXPECT_EQ(ChangeChain::dataSource(QStringLiteral("pass")), passKept.lock()) << "the pass's stays";
        EXPECT_EQ(ChangeChain::value(QStringLiteral("rate"), [] { return 10.0; }), 22.0) << "values stay";
        (void)ChangeChain::readDataSource(*cn, QStringLiteral("lists"), readLists);
        EXPECT_EQ(reads, readsOfTheRow + 1) << "the next row reads for itself";
    }
    // The chain has ended with the block, and with it goes even what was kept for the whole pass.
    EXPECT_TRUE(passKept.expired()) << "the chain's end lets go the rest";
    cn->RollbackTrans();
}

TEST_P(PurchaseRows, AnImportedDocumentsChargesAndAdvanceComeAlongOnlyWhenTheUserAgrees)
{
    // Makes a supply with the given charges and opens it again by its identifier, so source and
    // target are separate documents, apart from the supply of the fixture.
    const auto document = [&](double transport, double bank, double advance) {
        const com::Variant oid = rows(kSupply, QStringLiteral("1=0"))
                                     ->AddRow({{QStringLiteral("ImportoSpeseTrasporto"), transport},
                                               {QStringLiteral("ImportoSpeseBancarie"), bank},
                                               {QStringLiteral("ImportoAcconto"), advance}});
        auto ds = rows(kSupply, QStringLiteral("OID=") + oid.toString());
        ds->RowFirst();
        return ds;
    };
    // Used by all cases: transport 10, bank charges 2 and an advance of 5, which the charges
    // question leaves aside.
    const auto source = document(10, 2, 5);
    struct Case {
        const char *what;
        bool subtract, consent;
        bool taken;
        double transport, bank;
    };
    // The target starts with transport 1 and no bank charges: adding gives 11 and 2, taking away 1
    // - 10 = -9 and -2. After a refusal it keeps 1 and 0.
    const Case cases[] = {
        {"added", false, true, true, 11, 2},
        {"taken away, as a sale of the opposite sign does", true, true, true, -9, -2},
        {"refused", false, false, false, 1, 0},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new target for each case, so the amounts do not pile up from one to the next.
        const auto target = document(1, 0, 0);
        // The questions asked are collected in a list that outlives the case; it is emptied so
        // that the count below is that of this call. The answer must be ready before the call that
        // asks.
        answers->questions.clear();
        answers->answers = {c.consent};

        EXPECT_EQ(quorvik::modGlobal::AcquireDocumentCharges(*source, *target, c.subtract), c.taken);

        // Ends the test if nothing was asked, as the next line reads the first question.
        ASSERT_EQ(answers->questions.size(), 1);
        const QString &question = answers->questions.first();
        // The wording is checked as the user sees it: the current total comes first, then one line
        // for each charge to add, parted by carriage returns.
        EXPECT_TRUE(question.startsWith(QStringLiteral("Acquisire gli importi relativi alle spese ?\r\rTOTALE ONERI CORRENTE:\r")));
        EXPECT_TRUE(question.contains(QStringLiteral("\r\rSPESE DA AGGIUNGERE:\rTrasporto: "))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("\rBancarie: ")));
        EXPECT_FALSE(question.contains(QStringLiteral("Imballaggio"))) << "no charge of 0 is listed";
        EXPECT_EQ(target->ColValueNum(QStringLiteral("ImportoSpeseTrasporto")).toCurrency(), money(c.transport));
        EXPECT_EQ(target->ColValueNum(QStringLiteral("ImportoSpeseBancarie")).toCurrency(), money(c.bank));
    }

    answers->questions.clear();
    const auto empty = document(0, 0, 0);
    auto target = document(1, 0, 3);
    // Charges and advance of 0 leave nothing to bring over: both calls return false without
    // asking, and the target keeps what it has.
    EXPECT_FALSE(quorvik::modGlobal::AcquireDocumentCharges(*empty, *target, false));
    EXPECT_FALSE(quorvik::modGlobal::AcquireDocumentAdvance(*empty, *target));
    EXPECT_TRUE(answers->questions.isEmpty()) << "nothing to take, nothing asked";
    answers->answers = {true};
    // The advance has its own question and its own consent. It is added to what the target already
    // has: 3 + 5 = 8.
    EXPECT_TRUE(quorvik::modGlobal::AcquireDocumentAdvance(*source, *target));
    EXPECT_EQ(target->ColValueNum(QStringLiteral("ImportoAcconto")).toCurrency(), money(8));
    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_TRUE(answers->questions.first().startsWith(
        QStringLiteral("Acquisire gli importi relativi agli acconti ?\r\rTOTALE ACCONTI CORRENTE:\r")));
    EXPECT_TRUE(answers->questions.first().contains(QStringLiteral("\r\rACCONTO DA AGGIUNGERE:  ")));
}

// The steps build on each other and must stay in order, since each adds one source of price that
// outranks or switches off the one before. The article's own price on the list comes first, even
// with the default lists ignored; then the sector's markup for the list, then the markup of the
// list itself.
TEST_P(PurchaseRows, ARowsListPriceComesFromItsCustomisedListItsSectorOrTheList)
{
    const auto listOID = [&](const char *name, double markup) {
        return rows(QStringLiteral("Listini"), QStringLiteral("1=0"))
            ->AddRow({{QStringLiteral("Descrizione"), com::Variant(name)},
                      {QStringLiteral("PercentualeRicaricoPredefinito"), markup}});
    };
    const com::Variant wholesale = listOID("Ingrosso", 20);
    const QString base = QStringLiteral("OID:") + row(QStringLiteral("Listini"), QStringLiteral("Descrizione"), QStringLiteral("< BASE >"))->RowOID().toString();
    const QString byWholesale = QStringLiteral("OID:") + wholesale.toString();
    // Makes a new row for each question, so each answer comes from the list, sector and article as
    // they stand at that moment. The typed price of 8 plays no part in it.
    const auto price = [&] { return quorvik::modGlobal::GetPrezzoListino(*newLine(1, 8), kSupply); };

    EXPECT_EQ(price(), 0) << "a document without a list";
    supply->SetReference(QStringLiteral("Listino"), base);
    EXPECT_EQ(price(), 10) << "the base list is the article's price";
    // A markup of 20 on the average cost of 5 gives 6; the article's own markup of 30 is not used.
    supply->SetReference(QStringLiteral("Listino"), byWholesale);
    EXPECT_EQ(price(), 6) << "the list's markup over the average cost of 5";
    // The article was given this same sector in the setup, so a markup of 50 set here reaches it:
    // 5 x 1.5 = 7.5.
    auto sector = row(QStringLiteral("Settori"), QStringLiteral("Descrizione"), QString());
    sector->AddReferenceRow(QStringLiteral("ListiniPredefiniti"),
                            {{QStringLiteral("Listino"), byWholesale}, {QStringLiteral("PercentualeRicarico"), 50.0}});
    EXPECT_EQ(price(), 7.5) << "the sector's markup for the list";
    auto articleRow = rows(QStringLiteral("Articoli"), QStringLiteral("OID=") + article.toString());
    // Switches off the markups of both sector and list, and the article's sale price of 10 comes
    // back although the supply still names the wholesale list.
    articleRow->setColValue(QStringLiteral("IgnoraListiniPredefiniti"), true);
    articleRow->UpdateRow();
    EXPECT_EQ(price(), 10) << "lists left out: the article's price";
    articleRow->AddReferenceRow(QStringLiteral("ListiniPersonalizzati"),
                                {{QStringLiteral("Listino"), byWholesale}, {QStringLiteral("PrezzoVendita"), 9.0}});
    EXPECT_EQ(price(), 9) << "the article's own price on the list";
}

// Runs each test above once for every engine in kEngines; engineName puts the engine into the
// test's name, so a failure shows where it happened.
INSTANTIATE_TEST_SUITE_P(Engines, PurchaseRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
