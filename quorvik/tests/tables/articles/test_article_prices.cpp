// An article's prices as an operator types them: cost, markup, selling
// price, final price with VAT, list price, the markup mode, supplier rows,
// unit taxes, customised list rows and the price history of a save.

#include "ShopFixture.h"

#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/tables/articles/Articoli.h"
#include "quorvik/services/Clock.h"

#include "connection/clsConnection.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <string>
#include <vector>

using qvtest::money;

namespace {

using Typed = std::vector<std::pair<const char *, com::Variant>>;

/// A new article with VAT at 22%, the values typed in order, then one more
/// value typed, and what the article then holds.
struct PriceCase {
    // Shown through SCOPED_TRACE when a case fails, so that the case can be found in the table.
    const char *name;
    // Typed through the same rules as the value under test, so these leave behind whatever they
    // work out themselves, and their order counts.
    Typed before;
    Typed typed;
    // Compared as currency whatever the column holds, so a markup of 20 or a quantity of 12 passes
    // through money() just like a price.
    std::vector<std::pair<const char *, double>> expected;
};

// Adds to the shop what the price tests share: a new article at a known VAT, suppliers with chosen
// flags, and typing from a stored list of values. The tests are parameterised by engine and get
// their runs from the instantiation at the end.
class ArticlePrices : public qvtest::Shop {
protected:
    // Does what type() does, but from a vector. The vector owns its elements, so a table of cases
    // can hold the values until its loop reaches them, which an initializer_list member would not
    // ensure.
    static void typeAll(clsDataSource &ds, const Typed &values)
    {
        for (const auto &[name, value] : values) ds.setColValue(QString::fromUtf8(name), value);
    }
    /// A new article of the blank sector, at the sector's VAT of 22%.
    std::shared_ptr<clsDataSource> articleAt22()
    {
        // The row is still being typed when it is returned. The caller ends it, with UpdateRow to
        // store it or CancelRow to drop it.
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        return article;
    }
    /// A supplier with the two flags the article's rules read.
    com::Variant supplier(const char *name, bool habitual, bool countsForTheList)
    {
        // The flags work apart from each other: the first decides on which side of the article the
        // supplier's quantities are summed, the second whether the supplier's price may lower the
        // article's list price. The result is the OID, which callers put after "OID:" to refer to
        // the supplier.
        return add("Fornitori", {{"RagioneSociale", name},
                                 {"FornitoreAbituale", habitual},
                                 {"ConsideraListino", countsForTheList}});
    }
};

TEST_P(ArticlePrices, ABoughtArticleSellsAtItsMarkupAndItsFinalPriceGivesThePriceBack)
{
    open();
    auto article = articleAt22();
    // The cost comes before the markup, so the markup finds something to work on: 10 x 1.30 = 13,
    // and 13 x 1.22 = 15.86 with VAT.
    type(*article, {{"Descrizione", "Olio extravergine"}, {"PrezzoAcquisto", 10.0}, {"PercentualeRicarico", 30.0}});

    EXPECT_EQ(amountOf(*article, "PrezzoAcquistoMedio"), money(10)) << "without stock the cost is the average";
    EXPECT_EQ(amountOf(*article, "PrezzoVendita"), money(13));
    EXPECT_EQ(amountOf(*article, "PrezzoFinale"), money(15.86));

    type(*article, {{"PrezzoFinale", 20.0}});

    // 20 / 1.22 = 16.39344..., kept to the thousandth of a cent.
    EXPECT_EQ(amountOf(*article, "PrezzoVendita"), money(16.3934));
    // Worked back from the rounded price, not from the exact quotient: 16.3934 / 10 - 1 = 0.63934.
    EXPECT_DOUBLE_EQ(numberOf(*article, "PercentualeRicarico"), 63.934);
    // 16.3934 x 1.22 = 19.999948, which is 20.00 to the cent, so four decimals in the price are
    // enough to give the typed value back.
    EXPECT_EQ(amountOf(*article, "PrezzoFinale"), money(20)) << "the recomputed final price is the typed one";

    article->UpdateRow();
    // Read again through a second data source, so that the checks below see what was stored and
    // not what the first one still holds.
    auto stored = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + article->RowOID().toString());
    EXPECT_EQ(amountOf(*stored, "PrezzoVendita"), money(16.3934));
    EXPECT_EQ(amountOf(*stored, "PrezzoFinale"), money(20));
    // No code was typed: the save itself numbers the first article of the archive.
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("Codice")), QStringLiteral("00001"));
}

TEST_P(ArticlePrices, OneTypedValueBringsTheOtherPricesInLine)
{
    // The less obvious results by hand. Charges are added after the markup: 10 x 1.30 + 1.5 =
    // 14.5, and 14.5 x 1.22 = 17.69. With the price fixed they come off first: (13.5 - 1.5) / 10
    // gives a markup of 20, which replaces the typed 30. A price of 12 over a new cost of 10 gives
    // 20 as well. A markup typed on a price without cost works backwards, 13 / 1.30 = 10. The
    // final quantity takes off customers' orders and adds suppliers' orders: 10 - 3 + 5 = 12.
    const PriceCase cases[] = {
        {"a price gives its final price", {}, {{"PrezzoVendita", 10.0}}, {{"PrezzoFinale", 12.2}}},
        {"a final price gives its price", {}, {{"PrezzoFinale", 24.4}}, {{"PrezzoVendita", 20}}},
        {"the markup moves the price over cost and charges",
         {{"PrezzoAcquistoMedio", 10.0}, {"CostoOneriUnitario", 1.5}},
         {{"PercentualeRicarico", 30.0}},
         {{"PrezzoVendita", 14.5}, {"PrezzoFinale", 17.69}}},
        {"a fixed price keeps the price and sets the markup back",
         {{"VariazionePrezzoVendita", int16_t(1)}, {"PrezzoAcquistoMedio", 10.0}, {"CostoOneriUnitario", 1.5},
          {"PrezzoVendita", 13.5}},
         {{"PercentualeRicarico", 30.0}},
         {{"PrezzoVendita", 13.5}, {"PercentualeRicarico", 20}}},
        {"a markup of 1% or less follows the price when the cost changes",
         {{"PrezzoVendita", 12.0}, {"PercentualeRicarico", 0.5}},
         {{"PrezzoAcquistoMedio", 10.0}},
         {{"PrezzoVendita", 12}, {"PercentualeRicarico", 20}}},
        {"a price above the list price raises it",
         {{"PrezzoVenditaListino", 10.0}},
         {{"PrezzoVendita", 12.0}},
         {{"PrezzoVenditaListino", 12}, {"PrezzoFinaleListino", 14.64}}},
        {"without a list price there is none to raise", {}, {{"PrezzoVendita", 12.0}}, {{"PrezzoVenditaListino", 0}}},
        {"a list price below the price lowers it",
         {{"PrezzoVendita", 10.0}},
         {{"PrezzoVenditaListino", 8.0}},
         {{"PrezzoVendita", 8}, {"PrezzoFinale", 9.76}, {"PrezzoFinaleListino", 9.76}}},
        {"a list price of 0 shows the price's final price",
         {{"PrezzoVendita", 10.0}},
         {{"PrezzoVenditaListino", 0.0}},
         {{"PrezzoVendita", 10}, {"PrezzoFinaleListino", 12.2}}},
        {"a cost without stock becomes the average", {}, {{"PrezzoAcquisto", 9.0}}, {{"PrezzoAcquistoMedio", 9}}},
        {"a cost with stock leaves the average",
         {{"Quantità", 5.0}, {"PrezzoAcquistoMedio", 8.0}},
         {{"PrezzoAcquisto", 9.0}},
         {{"PrezzoAcquistoMedio", 8}}},
        {"a markup on a price without cost gives the cost",
         {{"PrezzoVendita", 13.0}},
         {{"PercentualeRicarico", 30.0}},
         {{"PrezzoAcquisto", 10}, {"PrezzoAcquistoMedio", 10}, {"PrezzoVendita", 13}}},
        {"the final quantity counts the orders",
         {{"Quantità", 10.0}, {"QuantitàInOrdineClienti", 3.0}},
         {{"QuantitàInOrdineFornitori", 5.0}},
         {{"QuantitàFinale", 12}}},
    };
    open();

    for (const PriceCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto article = articleAt22();
        // The starting state is reached by typing too, since the rules under test depend on values
        // already in the row, such as a cost, a stock or the price mode.
        typeAll(*article, c.before);

        typeAll(*article, c.typed);

        for (const auto &[column, value] : c.expected)
            EXPECT_EQ(amountOf(*article, column), money(value)) << column;
        // Drops the unsaved article, so nothing of this case is stored and the next one starts
        // from a new row.
        article->CancelRow();
    }
}

// Whichever of the two prices is typed stays as typed; the final price, the
// cost and the markup are worked from it and give nothing back into it. By
// hand:
// - 12.34 at 22 %: final price 12.34 x 1.22 = 15.0548, 15.05 to the cent
//   (which would give back 15.05 / 1.22 = 12.3361);
// - a markup of 30 typed before or after the price gives the cost
//   12.34 / 1.30 = 9.49230..., 9.4923 (which would give back 9.4923 x 1.30 =
//   12.33999, 12.3400, and 5.00 / 1.30 = 3.8462 would give 5.0001);
// - 5.00 at 10 %: final price 5.50; at 0 %: 5.00;
// - a final price of 4.90 typed at 22 %: the price 4.90 / 1.22 = 4.01639...,
//   4.0164, and the final price stays 4.90.
TEST_P(ArticlePrices, ThePriceTypedStaysAsTypedAndTheOthersAreWorkedFromIt)
{
    // The expected values are those of the stored row after a save. For the one not worked above:
    // 4.0164 / 1.30 = 3.08953..., kept as 3.0895.
    const struct Case {
        const char *name;
        const char *vat;
        Typed typed;
        // The cost is checked against both the purchase price and the average, which agree because
        // these articles have no stock.
        double price, finalPrice, cost, markup;
        // Tells which of the two prices was typed last: true for the final price, false for the
        // net price. A markup typed afterwards leaves it alone, while a net price typed after a
        // final one sets it back to false.
        bool withVat;
    } cases[] = {
        {"a price without markup", "IVA22", {{"PrezzoVendita", 12.34}}, 12.34, 15.05, 0, 0, false},
        {"a markup, then the price", "IVA22", {{"PercentualeRicarico", 30.0}, {"PrezzoVendita", 12.34}}, 12.34, 15.05,
         9.4923, 30, false},
        {"a price, then the markup", "IVA10", {{"PrezzoVendita", 5.0}, {"PercentualeRicarico", 30.0}}, 5, 5.5, 3.8462, 30,
         false},
        {"a price at 0 %, then the markup", "00", {{"PrezzoVendita", 5.0}, {"PercentualeRicarico", 30.0}}, 5, 5, 3.8462,
         30, false},
        {"a final price", "IVA22", {{"PrezzoFinale", 4.90}}, 4.0164, 4.90, 0, 0, true},
        {"a final price, then the markup", "IVA22", {{"PrezzoFinale", 4.90}, {"PercentualeRicarico", 30.0}}, 4.0164,
         4.90, 3.0895, 30, true},
        {"a final price, then a price typed", "IVA22", {{"PrezzoFinale", 4.90}, {"PrezzoVendita", 12.34}}, 12.34, 15.05,
         0, 0, false},
    };
    open();

    // The cases share one archive and are saved there, so each article gets a code of its own: P1,
    // P2 and so on.
    int code = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto article = articleAt22();
        // The markup is put to 0 before the case's own values, so a case that types none is saved
        // with 0 and not with a markup the new row may have started with.
        type(*article, {{"Codice", QStringLiteral("P%1").arg(++code)}, {"Descrizione", c.name}, {"PercentualeRicarico", 0.0}});
        // The VAT code must be in place before the prices are typed: a later change would move the
        // final price, which is the subject of the next test.
        article->SetReference(QStringLiteral("IVA"), QString::fromUtf8(c.vat));
        typeAll(*article, c.typed);
        // Without a markup the save asks whether it is meant.
        if (c.markup == 0) answers->answers = {true};
        // An empty text stands for a save that went through. The assertion ends the test
        // otherwise, because the checks below need the stored row.
        ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");

        const auto kept = stored("Articoli", article->RowOID());
        EXPECT_EQ(amountOf(*kept, "PrezzoVendita"), money(c.price));
        EXPECT_EQ(amountOf(*kept, "PrezzoFinale"), money(c.finalPrice));
        EXPECT_EQ(amountOf(*kept, "PrezzoAcquisto"), money(c.cost));
        EXPECT_EQ(amountOf(*kept, "PrezzoAcquistoMedio"), money(c.cost));
        EXPECT_DOUBLE_EQ(numberOf(*kept, "PercentualeRicarico"), c.markup);
        EXPECT_EQ(kept->ColValueBool(QStringLiteral("PrezzoIvaCompresa")), c.withVat);
    }
}

// A final price worked from the price follows the price and leaves which of
// the two was typed as it was: a new VAT code moves the final price of a net
// price typed (10.00 at 22 % is 12.20, at 10 % 11.00), and the price of a
// final price typed stays the one it gave (4.0164 at 10 % is 4.41804, 4.42).
TEST_P(ArticlePrices, ANewVatCodeMovesTheFinalPriceAndLeavesThePriceAndWhichWasTyped)
{
    open();
    // The expected values are those after the change of VAT code; before it the two final prices
    // are 12.20 and 4.90.
    const struct {
        Typed typed;
        double price, finalPrice;
        bool withVat;
    } cases[] = {
        {{{"PrezzoVendita", 10.0}}, 10, 11, false},
        {{{"PrezzoFinale", 4.90}}, 4.0164, 4.42, true},
    };
    for (const auto &c : cases) {
        auto article = articleAt22();
        typeAll(*article, c.typed);

        // Set after the price on purpose, the reverse of the test above. Even where the final
        // price was the one typed, it is the final price that moves, and the flag stays true
        // although 4.42 is no longer the typed amount.
        article->SetReference(QStringLiteral("IVA"), QStringLiteral("IVA10"));

        EXPECT_EQ(amountOf(*article, "PrezzoVendita"), money(c.price));
        EXPECT_EQ(amountOf(*article, "PrezzoFinale"), money(c.finalPrice));
        EXPECT_EQ(article->ColValueBool(QStringLiteral("PrezzoIvaCompresa")), c.withVat);
        article->CancelRow();
    }
}

TEST_P(ArticlePrices, TheFilesOfAnArticleLiveUnderItsCode)
{
    open();
    auto article = articleAt22();

    type(*article, {{"Codice", "A/1.2"}});

    // The slash and the full stop are left out of the code: A/1.2 gives the folder A12 and file
    // names beginning with A12_, with a further s_ for the previews. Typing the code is enough;
    // the article is not saved here.
    EXPECT_EQ(article->ColValueStr(QStringLiteral("File")), QStringLiteral("A12/A12_*.*"));
    EXPECT_EQ(article->ColValueStr(QStringLiteral("FileAnteprima")), QStringLiteral("A12/A12_s_*.*"));
}

TEST_P(ArticlePrices, SupplierRowsGiveTheListPriceAndTheQuantitiesAtTheSuppliers)
{
    open();
    const com::Variant first = supplier("Oleificio Rossi", true, true);
    const com::Variant second = supplier("Frantoio Bianchi", true, true);
    const com::Variant other = supplier("Grossista Verdi", false, false);
    auto article = articleAt22();
    // The list price starts above the suppliers' prices so that they can lower it, and the price
    // of 10 lies below both counted ones, 15 and 12. A list price under 10 would pull the selling
    // price down with it.
    type(*article, {{"Descrizione", "Olio"}, {"PrezzoVendita", 10.0}, {"PrezzoVenditaListino", 20.0}});
    article->UpdateRow();

    // Captures the article by reference and is called before the variable is given another data
    // source further down.
    const auto addSupplierRow = [&](const com::Variant &who, double price, double quantity, double arriving) {
        article->AddReferenceRow(QStringLiteral("DatiFornitori"),
                                 {{QStringLiteral("Fornitore"), QStringLiteral("OID:") + who.toString()},
                                  {QStringLiteral("PrezzoVendita"), price},
                                  {QStringLiteral("Quantità"), quantity},
                                  {QStringLiteral("QuantitàArrivi"), arriving}});
    };
    // The check that follows reads the same data source without reading the article again, so a
    // written supplier row must reach the article already in hand.
    addSupplierRow(first, 15, 4, 0);
    EXPECT_EQ(amountOf(*article, "PrezzoVenditaListino"), money(15)) << "a counted supplier's lower price";
    addSupplierRow(second, 12, 6, 0);
    addSupplierRow(other, 9, 2, 1);

    // From here on the stored totals are checked, after the last supplier row is in.
    article = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + article->RowOID().toString());
    EXPECT_EQ(amountOf(*article, "PrezzoVenditaListino"), money(12)) << "the uncounted supplier's 9 is left out";
    // The stock of the two habitual suppliers, 4 + 6.
    EXPECT_EQ(numberOf(*article, "QuantitàFornitore"), 10);
    // For the other suppliers stock and arrivals go into one figure, 2 + 1.
    EXPECT_EQ(numberOf(*article, "QuantitàAltriFornitori"), 3);
}

// Each of the article's four quantities at its suppliers sums its own column
// over its own side, as each supplier row is written and as one is deleted;
// an empty column counts nothing.
TEST_P(ArticlePrices, EachQuantityAtTheSuppliersSumsItsColumnOverItsSide)
{
    open();
    // None of the three counts for the list price, which leaves the quantities as the matter of
    // this test.
    const com::Variant first = supplier("Oleificio Rossi", true, false);
    const com::Variant second = supplier("Frantoio Bianchi", true, false);
    const com::Variant other = supplier("Grossista Verdi", false, false);
    auto article = articleAt22();
    type(*article, {{"Descrizione", "Olio"}, {"PrezzoVendita", 10.0}});
    article->UpdateRow();

    struct Row {
        // Points to one of the supplier OIDs above, which outlive the steps.
        const com::Variant *who;
        // Variants and not doubles, so that a column can be left null.
        com::Variant stock, atSite, arriving;
    };
    struct Step {
        const char *what;
        std::vector<Row> added;
        // Null when the step deletes nothing.
        const com::Variant *deleted;
        // Totals of the article after the step, not what the step adds.
        double habitual, habitualAtSite, habitualArriving, others;
    };
    // The steps build on one another. The second gives 4 + 6.5 = 10.5 in stock, 1.25 + 0.5 = 1.75
    // at the site, and arrivals still at 2 because null adds nothing. The third gives the others 2
    // + 1.5 = 3.5, without the 7 at the site. Deleting the first row leaves the second one's 6.5
    // and 0.5, and no arrivals.
    const Step steps[] = {
        {"a habitual supplier's row", {{&first, 4.0, 1.25, 2.0}}, nullptr, 4, 1.25, 2, 0},
        {"a second one, its arrivals empty", {{&second, 6.5, 0.5, com::Variant::null()}}, nullptr, 10.5, 1.75, 2, 0},
        {"another supplier's row: its site stock counts nowhere", {{&other, 2.0, 7.0, 1.5}}, nullptr, 10.5, 1.75, 2, 3.5},
        {"the first row deleted", {}, &first, 6.5, 0.5, 0, 3.5},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        for (const Row &row : step.added)
            article->AddReferenceRow(QStringLiteral("DatiFornitori"),
                                     {{QStringLiteral("Fornitore"), QStringLiteral("OID:") + row.who->toString()},
                                      {QStringLiteral("Quantità"), row.stock},
                                      {QStringLiteral("QuantitàSede"), row.atSite},
                                      {QStringLiteral("QuantitàArrivi"), row.arriving}});
        if (step.deleted) {
            const auto rows = article->GetReference(QStringLiteral("DatiFornitori"));
            // DeleteRow works on the current row, so the test stops here if the supplier's row is
            // not found rather than delete another one.
            ASSERT_TRUE(rows->FindRow(QStringLiteral("OID_Fornitore=") + step.deleted->toString()));
            rows->DeleteRow();
        }
        const auto stored = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + article->RowOID().toString());
        // Exact comparison of doubles holds here because the quantities and their sums are binary
        // fractions such as 1.25 and 10.5; values like 0.1 would call for a tolerance.
        EXPECT_EQ(numberOf(*stored, "QuantitàFornitore"), step.habitual);
        EXPECT_EQ(numberOf(*stored, "QuantitàSedeFornitore"), step.habitualAtSite);
        EXPECT_EQ(numberOf(*stored, "QuantitàArriviFornitore"), step.habitualArriving);
        EXPECT_EQ(numberOf(*stored, "QuantitàAltriFornitori"), step.others);
    }
}

TEST_P(ArticlePrices, ASupplierRowKeepsItsAverageAndItsPriceHistory)
{
    open();
    const com::Variant who = supplier("Oleificio Rossi", true, false);
    auto article = articleAt22();
    type(*article, {{"Descrizione", "Olio"}, {"PrezzoVendita", 10.0}});
    article->UpdateRow();
    // The supplier row is typed and read before it is written, so the averages below come from
    // typing alone and not from a save.
    auto row = article->NewReferenceRow(QStringLiteral("DatiFornitori"));
    row->SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + who.toString());

    type(*row, {{"PrezzoAcquisto", 4.5}});
    EXPECT_EQ(amountOf(*row, "PrezzoAcquistoMedio"), money(4.5)) << "the first price is the average";
    // Once there is an average, a new purchase price leaves it as it is; from then on it comes
    // from the total amount and the total quantity loaded.
    type(*row, {{"PrezzoAcquisto", 5.0}});
    EXPECT_EQ(amountOf(*row, "PrezzoAcquistoMedio"), money(4.5));
    // The total is typed while the quantity is 0: no division is made and the old average stands.
    type(*row, {{"ImportoTotale", 10.0}, {"QuantitàTotaleCarichi", 0.0}});
    EXPECT_EQ(amountOf(*row, "PrezzoAcquistoMedio"), money(4.5)) << "no quantity, no average";
    // 10 / 3, kept to four decimals.
    type(*row, {{"QuantitàTotaleCarichi", 3.0}});
    EXPECT_EQ(amountOf(*row, "PrezzoAcquistoMedio"), money(3.3333));
    row->UpdateRow();

    // With the 5 of the first save the row has held 5, 4 and 6, each stored by its own UpdateRow,
    // since the history follows saves.
    for (const double price : {4.0, 6.0}) {
        row->setColValue(QStringLiteral("PrezzoAcquisto"), price);
        row->UpdateRow();
    }

    // The price of the save before the last, not the first one. The lowest and highest are taken
    // over the saved prices, here 4 and 6.
    EXPECT_EQ(amountOf(*row, "PrezzoAcquistoPrecedente"), money(4));
    EXPECT_EQ(amountOf(*row, "PrezzoAcquistoMinore"), money(4));
    EXPECT_EQ(amountOf(*row, "PrezzoAcquistoMaggiore"), money(6));
    EXPECT_FALSE(row->ColValueIsNull(QStringLiteral("DataPrezziMinori")));
    EXPECT_FALSE(row->ColValueIsNull(QStringLiteral("DataPrezziMaggiori")));
}

TEST_P(ArticlePrices, AnArticleSavedTwiceKeepsItsPreviousLowestAndHighestPrices)
{
    open();
    auto article = articleAt22();
    type(*article, {{"Descrizione", "Olio"}, {"PrezzoVendita", 10.0}});
    article->UpdateRow();

    // The history is stamped by the program's clock, which a test can fix.
    const QDateTime changed(QDate(2026, 5, 4), QTime(11, 30));
    // Fixed after the first save, so that the stamps checked below can come from the two price
    // changes and not from the article's creation.
    quorvik::clock::fix(changed);
    for (const double price : {8.0, 12.0}) {
        article->setColValue(QStringLiteral("PrezzoVendita"), price);
        article->UpdateRow();
    }
    // Released as soon as the two saves are done; the reads below do not need the fixed time.
    quorvik::clock::release();

    auto stored = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + article->RowOID().toString());
    // The saved prices run 10, 8, 12: the previous one is 8, which is the lowest too, and 12 is
    // the highest.
    EXPECT_EQ(amountOf(*stored, "PrezzoVenditaPrecedente"), money(8));
    EXPECT_EQ(amountOf(*stored, "PrezzoVenditaMinore"), money(8));
    EXPECT_EQ(amountOf(*stored, "PrezzoVenditaMaggiore"), money(12));
    // The column holds an OLE date, a count of days with a fraction, and is turned into a
    // QDateTime to be compared with the fixed one.
    EXPECT_EQ(com::toQDateTime(stored->ColValue(QStringLiteral("DataModificaPrezzi")).toDate()), changed);
    EXPECT_EQ(com::toQDateTime(stored->ColValue(QStringLiteral("DataPrezziMaggiori")).toDate()), changed);
}

TEST_P(ArticlePrices, UnitTaxesComeFromTheArticleOrElseFromItsSector)
{
    open();
    // Finds a tax type already in the archive by its description, brings its enabled flag to the
    // wanted state, writing it if it differs, and adds an amount of that type. Returns the OID of
    // the amount, not of the type.
    const auto tax = [&](const char *kind, double amount, bool enabled) {
        auto type = row(QStringLiteral("TipiTassa"), QStringLiteral("Descrizione"), QString::fromUtf8(kind));
        if (type->ColValueBool(QStringLiteral("Abilitato")) != enabled) {
            type->setColValue(QStringLiteral("Abilitato"), enabled);
            type->UpdateRow();
        }
        return add("ImportiTasse", {{"Tipo", QStringLiteral("OID:") + type->RowOID().toString()}, {"Importo", amount}});
    };
    // Two amounts of an enabled type and one of a disabled type. 1, 2 and 5 have different sums in
    // every combination, so a total tells which amounts were counted.
    const com::Variant cobat1 = tax("COBAT", 1, true);
    const com::Variant cobat2 = tax("COBAT", 2, true);
    const com::Variant raee = tax("RAEE", 5, false);
    const com::Variant sector = add("Settori", {{"Descrizione", "Batterie"}});
    auto sectorRow = complete(QStringLiteral("Settori"), QStringLiteral("OID=") + sector.toString());
    // One reference text can name several rows, their OIDs separated by commas.
    sectorRow->SetReference(QStringLiteral("TassePredefinite"), QStringLiteral("OID:%1,%2").arg(cobat2.toString(), raee.toString()));

    auto article = articleAt22();
    type(*article, {{"Descrizione", "Batteria"}});
    article->SetReference(QStringLiteral("Settore"), QStringLiteral("OID:") + sector.toString());
    // The sector has 2 and 5, but the 5 belongs to the disabled type and is left out.
    EXPECT_EQ(amountOf(*article, "ImportoTasseUnitario"), money(2)) << "the sector's enabled taxes";
    // Changing the sector also brings in its VAT code, in place of the one the article had from
    // the blank sector.
    EXPECT_EQ(article->ColValueStr(QStringLiteral("IVA.Codice")), QStringLiteral("IVADEF"));

    // The article's own taxes replace the sector's and are not added to them: 1 + 2 = 3, where
    // adding would give 5.
    article->SetReference(QStringLiteral("TasseArticolo"), QStringLiteral("OID:%1,%2").arg(cobat1.toString(), cobat2.toString()));
    EXPECT_EQ(amountOf(*article, "ImportoTasseUnitario"), money(3)) << "the article's own taxes first";
    // REMOVEOID takes one row out of the reference and leaves the others, so 1 remains.
    article->SetReference(QStringLiteral("TasseArticolo"), QStringLiteral("REMOVEOID:") + cobat2.toString());
    EXPECT_EQ(amountOf(*article, "ImportoTasseUnitario"), money(1));
    // With its last own tax gone the article falls back on the sector's 2, not on 0.
    article->SetReference(QStringLiteral("TasseArticolo"), QStringLiteral("REMOVEOID:") + cobat1.toString());
    EXPECT_EQ(amountOf(*article, "ImportoTasseUnitario"), money(2)) << "back to the sector's";
}

TEST_P(ArticlePrices, CustomisedListRowsFollowTheirCalculationMethod)
{
    open();
    // The list has a markup of 10 and the sector one of 25 for that list, so the result shows
    // which of the two a calculation method used.
    const com::Variant wholesale = add("Listini", {{"Descrizione", "Ingrosso"}, {"PercentualeRicaricoPredefinito", 10.0}});
    const com::Variant sector = sectorWithMarkup("Oli", wholesale, 25.0);
    auto article = articleAt22();
    type(*article, {{"Descrizione", "Olio"}, {"PrezzoVendita", 10.0}});
    article->SetReference(QStringLiteral("Settore"), QStringLiteral("OID:") + sector.toString());
    // Set after the sector, because choosing a sector brings a VAT code that would replace this
    // one.
    article->SetReference(QStringLiteral("IVA"), QStringLiteral("IVA10"));
    article->UpdateRow();
    // The new row takes its starting values from the article: the reference price and the VAT
    // code, with calculation method 1.
    auto list = article->NewReferenceRow(QStringLiteral("ListiniPersonalizzati"));
    EXPECT_EQ(list->ColValueNum(QStringLiteral("TipoCalcolo")).toInteger(), 1);
    EXPECT_EQ(amountOf(*list, "PrezzoRiferimento"), money(10)) << "no cost: the article's price";
    EXPECT_EQ(list->ColValueStr(QStringLiteral("IVA.Codice")), QStringLiteral("IVA10"));

    struct Step {
        const char *what;
        const char *column;
        com::Variant value;
        double markup, price, finalPrice;
    };
    // The steps run on one row and each starts from the last one's result. Reference 10 at 25
    // gives 12.5, and 13.75 with VAT at 10 %; at 10 it gives 11 and 12.1; at 40, 14 and 15.4.
    // Method 3 then keeps 14 with a markup of 0, even when the reference becomes 20. A markup of 5
    // typed after that works on the new reference: 20 x 1.05 = 21, and 23.1 with VAT.
    const Step steps[] = {
        {"the sector's markup for the list", "Listino", QStringLiteral("OID:") + wholesale.toString(), 25, 12.5, 13.75},
        {"the list's own markup", "TipoCalcolo", int16_t(0), 10, 11, 12.1},
        {"a fixed markup stays as typed", "TipoCalcolo", int16_t(2), 10, 11, 12.1},
        {"a typed fixed markup", "PercentualeRicarico", 40.0, 40, 14, 15.4},
        {"a fixed amount zeroes the markup and keeps the price", "TipoCalcolo", int16_t(3), 0, 14, 15.4},
        {"a fixed amount ignores the reference price", "PrezzoRiferimento", 20.0, 0, 14, 15.4},
        {"a fixed amount with a typed markup", "PercentualeRicarico", 5.0, 5, 21, 23.1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // The list is a reference to another table and goes through SetReference; the other
        // columns of the steps are plain values.
        if (QString::fromUtf8(s.column) == u"Listino") list->SetReference(QStringLiteral("Listino"), s.value);
        else list->setColValue(QString::fromUtf8(s.column), s.value);
        EXPECT_DOUBLE_EQ(numberOf(*list, "PercentualeRicarico"), s.markup);
        EXPECT_EQ(amountOf(*list, "PrezzoVendita"), money(s.price));
        EXPECT_EQ(amountOf(*list, "PrezzoFinale"), money(s.finalPrice));
    }
    // The row must be stored before the article's price changes, since the check below reads it
    // from the table.
    list->UpdateRow();

    article->setColValue(QStringLiteral("PrezzoVendita"), 30.0);
    article->UpdateRow();
    // Read without a criterion, as the test has added a single list row.
    auto stored = complete(QStringLiteral("DettagliListinoArticoli"));
    EXPECT_EQ(amountOf(*stored, "PrezzoRiferimento"), money(30)) << "a new article price reaches its list rows";
    // 30 x 1.05. The row still has method 3, but with the markup of 5 the price follows the
    // reference; in the steps above it stood still with a markup of 0.
    EXPECT_EQ(amountOf(*stored, "PrezzoVendita"), money(31.5));
}

// Within one change of a purchase row the article's selling price may move
// more than once, and each move brings the customised list rows to the
// reference price, here the average cost: a move finds every list row as
// stored then, whether written by its data source or by a statement
// between the moves, also the first row of an article that had none.
TEST_P(ArticlePrices, EveryPriceMoveOfOneChangeReachesTheListRowsStoredThen)
{
    open();
    const com::Variant wholesale = add("Listini", {{"Descrizione", "Ingrosso"}});
    const com::Variant retail = add("Listini", {{"Descrizione", "Dettaglio"}});
    enum class Between { RowWritten, RowWrittenAfter, Statement };
    const struct {
        const char *what;
        bool listedBefore;
        Between between;
        // The stored reference prices after the change, one per list row, so the text also shows
        // how many rows there are.
        const char *prices;
    } cases[] = {{"a list row written between the moves", true, Between::RowWritten, "8 8"},
                 {"a list row changed by a statement between the moves", true, Between::Statement, "8"},
                 {"the article's first list row written between the moves", false, Between::RowWritten, "8"},
                 // Not yet written, the row is no list row of the article to any read.
                 {"the article's first list row added between the moves, written after them", false,
                  Between::RowWrittenAfter, "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto article = articleAt22();
        // The cost of 8 becomes the average, there being no stock, and so the reference price of
        // the list rows is 8 and not the selling price of 10.
        type(*article, {{"Descrizione", "Olio"}, {"PrezzoAcquisto", 8.0}, {"PrezzoVendita", 10.0}});
        article->UpdateRow();
        // Stays empty in the cases without an earlier list row; the statement below needs it and
        // is used with an earlier row.
        std::shared_ptr<clsDataSource> first;
        if (c.listedBefore) {
            first = article->NewReferenceRow(QStringLiteral("ListiniPersonalizzati"));
            first->SetReference(QStringLiteral("Listino"), QStringLiteral("OID:") + wholesale.toString());
            ASSERT_EQ(amountOf(*first, "PrezzoRiferimento"), money(8));
            first->UpdateRow();
        }

        // As a purchase row reaches it: read, not yet written by its data source.
        article = stored("Articoli", article->RowOID());
        cn->BeginTrans(false);
        std::shared_ptr<clsDataSource> second;
        {
            // Lives across both price moves and ends with this block, before the late write of the
            // list row and the article's own save.
            const quorvik::modGlobal::ChangeChain chain(*article);
            // The list row holds the reference price already: nothing is written.
            article->setColValue(QStringLiteral("PrezzoVendita"), 12.0);
            if (c.between != Between::Statement) {
                second = article->NewReferenceRow(QStringLiteral("ListiniPersonalizzati"));
                second->SetReference(QStringLiteral("Listino"), QStringLiteral("OID:") + retail.toString());
                // A value other than the average cost of 8, so that one can see whether the second
                // move reached this row.
                second->setColValue(QStringLiteral("PrezzoRiferimento"), 3.0);
                if (c.between == Between::RowWritten) second->UpdateRow();
            } else {
                // Goes past the data sources straight to the table, so a list row remembered from
                // the first move would still show 8 and the 5 would stay.
                cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliListinoArticoli SET PrezzoRiferimento=5 WHERE OID=")
                                       + first->RowOID().toString());
            }
            // The second move, with the list rows changed since the first. It must bring the
            // stored 3 or 5 back to 8.
            article->setColValue(QStringLiteral("PrezzoVendita"), 13.0);
        }
        // Written after the moves but before the article's save, the row still ends at 3: that
        // save does not bring it to the reference price.
        if (c.between == Between::RowWrittenAfter) second->UpdateRow();
        article->UpdateRow();
        cn->CommitTrans();

        // Starts from the article read again, so neither its data source nor those of the list
        // rows lend their values to the check.
        auto rows = stored("Articoli", article->RowOID())->GetReference(QStringLiteral("ListiniPersonalizzati"));
        QStringList prices;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            prices << rows->ColValueStr(QStringLiteral("PrezzoRiferimento"));
        EXPECT_EQ(prices.join(QLatin1Char(' ')).toStdString(), c.prices);
    }
}

// TEST_P only defines the tests; this line makes the runs, one of every test above for each
// engine, named after the engine.
INSTANTIATE_TEST_SUITE_P(Engines, ArticlePrices, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
