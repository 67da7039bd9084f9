// What the rows of a supply leave in the article's row of supplier data and
// in the article's own totals, through every change the form makes of a
// row: added, each input column changed, cancelled, deleted, the charges
// spread at confirmation.

#include "../delivery/SupplierShop.h"

#include "com/TextValues.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

class SupplySupplierRows : public qvtest::SupplierShop {
protected:
    /// F1's row for the article, as stored: loads, amount, charges, last
    /// price, average, the price before the last; "none" without one.
    std::string supplierRow()
    {
        const auto rows = supplierData();
        if (rows->RowInvalid()) return "none";
        QStringList values;
        for (const char *column : {"QuantitàTotaleCarichi", "ImportoTotale", "ImportoTotaleOneri", "PrezzoAcquisto",
                                   "PrezzoAcquistoMedio", "PrezzoAcquistoPrecedente"})
            values << rows->ColValueStr(QString::fromUtf8(column));
        return values.join(QLatin1Char('/')).toStdString();
    }
    /// The article's supplier rows, each as its supplier's code (of
    /// `suppliers`), loads, amount and charges, sorted.
    std::vector<std::string> held(const com::Variant &oid, const std::map<std::string, com::Variant> &suppliers)
    {
        auto rows = stored("Articoli", oid)->GetReference(QStringLiteral("DatiFornitori"));
        std::vector<std::string> found;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            std::string code = "?";
            for (const auto &[name, key] : suppliers)
                if (key.toString() == rows->ColReferenceOID(QStringLiteral("Fornitore")).toString()) code = name;
            found.push_back(code + " " + rows->ColValueStr(QStringLiteral("QuantitàTotaleCarichi")).toStdString() + "/"
                            + rows->ColValueStr(QStringLiteral("ImportoTotale")).toStdString() + "/"
                            + rows->ColValueStr(QStringLiteral("ImportoTotaleOneri")).toStdString());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    /// The article as stored: stock, loads, supplied amount, charges, average, charges per unit.
    std::string articleTotals()
    {
        const auto stored = item();
        QStringList values;
        for (const char *column : {"Quantità", "QuantitàTotaleCarichi", "ImportoTotaleForniture", "ImportoTotaleOneri",
                                   "PrezzoAcquistoMedio", "CostoOneriUnitario"})
            values << stored->ColValueStr(QString::fromUtf8(column));
        return values.join(QLatin1Char('/')).toStdString();
    }
};

} // namespace

// Each step leaves the supplier row and the article as the rows written so
// far make them; a cancelled change leaves them as they were.
TEST_P(SupplySupplierRows, TheSupplierRowAndTheArticleFollowEveryWrittenChangeOfARowAndNoCancelledOne)
{
    auto invoice = supply();
    auto rows = invoice->document().GetReference(QStringLiteral("Dettagli"));
    const auto cancelledNewRow = [&] {
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
        rows->setColValue(QStringLiteral("QuantitàCarico"), 5.0);
        rows->setColValue(QStringLiteral("PrezzoUnitario"), 7.0);
        rows->CancelRow();
    };
    cancelledNewRow();
    EXPECT_EQ(supplierRow(), "none") << "a first row cancelled";
    EXPECT_EQ(articleTotals(), "10/0/0/0/5/0");

    const auto line = invoice->add(article, "QuantitàCarico", 10, 8);
    EXPECT_EQ(supplierRow(), "10/80/0/8/8/") << "a new row";
    EXPECT_EQ(articleTotals(), "20/10/80/0/5/0");

    struct Step {
        const char *what;
        const char *column;
        double value;
        bool cancel;
        std::string supplierRow, article;
    };
    const Step steps[] = {
        {"the quantity", "QuantitàCarico", 12, false, "12/96/0/8/8/", "22/12/96/0/5,2727/0"},
        {"the unit price", "PrezzoUnitario", 9, false, "12/108/0/9/9/8", "22/12/108/0/5,2727/0"},
        {"the amount", "Importo", 120, false, "12/120/0/9/10/8", "22/12/120/0/5,2727/0"},
        {"the quantity, cancelled", "QuantitàCarico", 30, true, "12/120/0/9/10/8", "22/12/120/0/5,2727/0"},
        {"the unit price, cancelled", "PrezzoUnitario", 2, true, "12/120/0/9/10/8", "22/12/120/0/5,2727/0"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        line->setColValue(QString::fromUtf8(s.column), s.value);
        if (s.cancel) line->CancelRow();
        else line->UpdateRow();
        EXPECT_EQ(supplierRow(), s.supplierRow);
        EXPECT_EQ(articleTotals(), s.article);
    }

    cancelledNewRow();
    EXPECT_EQ(supplierRow(), "12/120/0/9/10/8") << "a new row of the same article cancelled";
    EXPECT_EQ(articleTotals(), "22/12/120/0/5,2727/0");

    // The row deleted gives everything back: its supplier row goes with its totals.
    ASSERT_TRUE(line->RowFirst());
    line->DeleteRow();
    EXPECT_EQ(supplierRow(), "none");
    EXPECT_EQ(articleTotals(), "10/0/0/0/0,7999/0");
}

// The charges spread at confirmation reach the supplier row and the article
// once per row.
TEST_P(SupplySupplierRows, TheChargesSpreadAtConfirmationReachTheSupplierRowAndTheArticle)
{
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 10, 8);
    invoice->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 20.0);
    invoice->pay("RI.BA. 30/60/90");
    invoice->confirm();
    EXPECT_EQ(supplierRow(), "10/80/20/8/8/");
    EXPECT_EQ(articleTotals(), "20/10/80/20/5/1");
}

// A new row that loads the article dates the article's last supply by the
// supply's date, never backwards, whether the supplier's row for the
// article is new with it or stored already.
TEST_P(SupplySupplierRows, ANewLoadingRowDatesTheArticlesLastSupplyNeverBackwards)
{
    struct Step {
        const char *what;
        int day;
        double quantity;
        int dated;
    };
    const Step steps[] = {
        {"a first supply, of the 12th", 12, 10, 12},
        {"an earlier supply", 10, 5, 12},
        {"a later supply", 13, 5, 13},
        {"a later row loading nothing", 14, 0, 13},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        auto invoice = supply(("F-" + std::to_string(s.day)).c_str());
        invoice->document().setColValue(QStringLiteral("Data"),
                                        com::fromQDateTime(QDateTime(QDate(2026, 3, s.day), QTime())));
        invoice->add(article, "QuantitàCarico", s.quantity, 8);
        invoice->confirm();
        EXPECT_EQ(com::toQDateTime(item()->ColValue(QStringLiteral("DataUltimaFornitura")).toDate()).date(),
                  QDate(2026, 3, s.dated));
    }
    EXPECT_EQ(supplierRow(), "20/160/0/8/8/") << "the supplier row was written along";
}

// Among the rows several suppliers hold for several articles, each
// purchase finds the row of its own supplier and article, whether it was
// stored earlier, by another row of the same supply or not at all: no
// supplier's row is made twice and none takes another's totals.
TEST_P(SupplySupplierRows, EachPurchaseFindsTheRowOfItsOwnSupplierAndArticleAmongTheOthers)
{
    const com::Variant second = add("Fornitori", {{"RagioneSociale", "Frantoio Nord"}, {"Codice", "F2"}});
    const com::Variant third = add("Fornitori", {{"RagioneSociale", "Cantina Est"}, {"Codice", "F3"}});
    auto typed = newArticle();
    typed->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
    type(*typed, {{"Codice", "A2"}, {"Descrizione", "Aceto"}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 4.0}});
    ASSERT_EQ(qvtest::saveAsAForm(*typed).toStdString(), "");
    const com::Variant other = typed->RowOID();
    const std::map<std::string, com::Variant> suppliers{{"F1", supplier}, {"F2", second}, {"F3", third}};
    struct Row {
        com::Variant article;
        double quantity, unitPrice;
    };
    struct Purchase {
        const char *supplier;
        std::vector<Row> rows;
    };
    // Keys chosen so that an article's key taken for its supplier's, or the
    // other way round, finds a row or none where the true pair does not.
    const Purchase purchases[] = {
        {"F2", {{article, 2, 6}}},
        {"F2", {{article, 4, 6}}},
        {"F3", {{other, 1, 9}, {other, 2, 9}}},
        {"F1", {{article, 1, 5}, {other, 3, 7}, {article, 1, 5}}},
    };
    int number = 0;
    for (const Purchase &p : purchases) {
        SCOPED_TRACE(p.supplier);
        const std::string document = "F-" + std::to_string(++number);
        auto invoice = supply(document.c_str());
        invoice->document().SetReference(QStringLiteral("Fornitore"),
                                         QStringLiteral("OID:") + suppliers.at(p.supplier).toString());
        for (const Row &r : p.rows) invoice->add(r.article, "QuantitàCarico", r.quantity, r.unitPrice);
        invoice->confirm();
    }

    EXPECT_EQ(held(article, suppliers), (std::vector<std::string>{"F1 2/10/0", "F2 6/36/0"}));
    EXPECT_EQ(held(other, suppliers), (std::vector<std::string>{"F1 3/21/0", "F3 3/27/0"}));
}

// The charges spread at confirmation reach the supply's supplier's row of
// each article, whether the article's supplier rows read it first or after
// another supplier's.
TEST_P(SupplySupplierRows, TheChargesSpreadAtConfirmationReachTheSuppliersOwnRowAmongTheArticles)
{
    const com::Variant second = add("Fornitori", {{"RagioneSociale", "Frantoio Nord"}, {"Codice", "F2"}});
    const std::map<std::string, com::Variant> suppliers{{"F1", supplier}, {"F2", second}};
    auto earlier = supply("F-1");
    earlier->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + second.toString());
    earlier->add(article, "QuantitàCarico", 2, 6);
    earlier->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 4.0);
    earlier->confirm();
    EXPECT_EQ(held(article, suppliers), (std::vector<std::string>{"F2 2/12/4"})) << "its supplier's row read first";

    auto invoice = supply("F-2");
    invoice->add(article, "QuantitàCarico", 1, 5);
    invoice->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 10.0);
    invoice->confirm();
    EXPECT_EQ(held(article, suppliers), (std::vector<std::string>{"F1 1/5/10", "F2 2/12/4"}))
        << "another supplier's row read first";
}

// A supply whose supplier changes between its rows: each change of a row
// after the switch reaches the new supplier's row, none the old one's.
TEST_P(SupplySupplierRows, ASupplierChangedBetweenTheRowsTakesEveryChangeAfterIt)
{
    const com::Variant second = add("Fornitori", {{"RagioneSociale", "Frantoio Nord"}, {"Codice", "F2"}});
    const std::map<std::string, com::Variant> suppliers{{"F1", supplier}, {"F2", second}};
    auto earlier = supply("F-1");
    earlier->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + second.toString());
    earlier->add(article, "QuantitàCarico", 2, 6);
    earlier->confirm();

    auto invoice = supply("F-2");
    const auto line = invoice->add(article, "QuantitàCarico", 1, 5);
    EXPECT_EQ(held(article, suppliers), (std::vector<std::string>{"F1 1/5/0", "F2 2/12/0"})) << "before the switch";
    invoice->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + second.toString());
    ASSERT_TRUE(line->RowFirst());
    line->setColValue(QStringLiteral("QuantitàCarico"), 3.0);
    line->UpdateRow();
    invoice->add(article, "QuantitàCarico", 4, 5);
    invoice->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 10.0);
    invoice->confirm();
    EXPECT_EQ(held(article, suppliers), (std::vector<std::string>{"F1 1/5/0", "F2 8/42/10"}));
    EXPECT_EQ(articleTotals(), "19/9/43,6668/10/5,3158/0,5263");
}

// A row still being entered when the supply's supplier changes: what it
// wrote before the switch stays with the first supplier's row, every change
// after it reaches the new supplier's, as a row entered after the switch.
TEST_P(SupplySupplierRows, ASupplierChangedWhileARowIsEnteredTakesTheRowsLaterChanges)
{
    const com::Variant second = add("Fornitori", {{"RagioneSociale", "Frantoio Nord"}, {"Codice", "F2"}});
    const std::map<std::string, com::Variant> suppliers{{"F1", supplier}, {"F2", second}};
    auto invoice = supply("F-1");
    auto rows = invoice->document().GetReference(QStringLiteral("Dettagli"));
    rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
    rows->setColValue(QStringLiteral("QuantitàCarico"), 5.0);
    invoice->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + second.toString());
    rows->setColValue(QStringLiteral("PrezzoUnitario"), 7.0);
    rows->setColValue(QStringLiteral("QuantitàCarico"), 6.0);
    rows->UpdateRow();
    invoice->confirm();
    EXPECT_EQ(held(article, suppliers), (std::vector<std::string>{"F1 5/25/0", "F2 1/17/0"}));
    EXPECT_EQ(articleTotals(), "16/6/42/0/5,125/0");
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplySupplierRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// A supply of several rows with a transport charge, confirmed: what it
// leaves, column by column, in its rows, in its articles and in their
// supplier rows. A1 (10 in stock at 5, no supplier row) takes two rows,
// 10 at 8 and 2 at 7; A2 (F1's row of an earlier load of 5 at 6, stock 5)
// takes 4 at 6.50. The charge of 24 over goods of 80 + 26 + 14 = 120 gives
// each row a fifth of its amount: 16, 5.20 and 2.80.
TEST_P(SupplySupplierRows, ASupplyOfSeveralRowsLeavesItsRowsArticlesAndSupplierRowsAsTheRulesMakeThem)
{
    auto typed = newArticle();
    typed->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
    type(*typed, {{"Codice", "A2"}, {"Descrizione", "Aceto"}, {"PercentualeRicarico", 50.0}, {"PrezzoVendita", 4.0}});
    ASSERT_EQ(qvtest::saveAsAForm(*typed).toStdString(), "");
    const com::Variant other = typed->RowOID();
    auto earlier = supply("F-1");
    earlier->add(other, "QuantitàCarico", 5, 6);
    earlier->confirm();

    auto invoice = supply("F-2");
    invoice->add(article, "QuantitàCarico", 10, 8);
    invoice->add(other, "QuantitàCarico", 4, 6.5);
    invoice->add(article, "QuantitàCarico", 2, 7);
    invoice->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 24.0);
    invoice->pay("RI.BA. 30/60/90");
    const com::Variant oid = invoice->confirm();

    const auto values = [](clsDataSource &ds, std::initializer_list<const char *> columns) {
        QStringList out;
        for (const char *column : columns) out << ds.ColValueStr(QString::fromUtf8(column));
        return out.join(QLatin1Char('/')).toStdString();
    };
    auto stored = this->stored("Forniture", oid);
    // Goods and charges 120 + 24, VAT 22 % of 144, 10 + 4 + 2 loaded.
    EXPECT_EQ(values(*stored, {"ImportoTotale", "ImportoTotaleOneri", "ImportoTotaleIVA", "QuantitàTotale"}),
              "144/24/31,68/16");
    auto rows = stored->GetReference(QStringLiteral("Dettagli"), QStringLiteral("Posizione"));
    std::vector<std::string> shown;
    for (bool more = rows->RowFirst(); more; more = rows->RowNext())
        shown.push_back(values(*rows, {"Posizione", "Codice", "QuantitàCarico", "PrezzoUnitario", "Importo", "ImportoIVA",
                                       "ImportoParzialeOneri"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"1/A1/10/8/80/17,6/16", "2/A2/4/6,5/26/5,72/5,2", "3/A1/2/7/14/3,08/2,8"}));
    // Stock, loads, supplied amount and charges add the rows up. The
    // charges per unit take each row's share over the stock with nothing
    // moved: A1 (22 x 0 + 16) / 22 = 0.7273, then (22 x 0.7273 + 2.80) / 22
    // = 0.8546; A2 (9 x 0 + 5.20) / 9 = 0.5778.
    // Linking a new row to its article notifies every column and reference
    // of the article as changed, so the article's PrezzoAcquisto and its
    // DatiFornitori both set the row's list price before its quantity: the
    // supplier's last price when above 0, else the article's. The quantity
    // then prices the row at that list price, and the typed unit price
    // leaves the list amount, and so the last purchase price, at it:
    // - A1 row 1: list 5 (no F1 row yet); 10 at 5 folds into the average,
    //   (10 x 5 + 10 x 5) / 20 = 5; the price 8 adds nothing (no quantity);
    //   last price 50 / 10 = 5; F1's row takes 8 as its price.
    // - A2 row 2: list 6 (F1's price); 4 at 6 gives (5 x 6 + 4 x 6) / 9 = 6;
    //   last price 24 / 4 = 6.
    // - A1 row 3: list 8 (F1's price); 2 at 8 gives (20 x 5 + 2 x 8) / 22 =
    //   5.2727; last price 16 / 2 = 8.
    // A1's sale price, mark-up 30 over 5.2727 and the charges, its final
    // price at 22 % to the cent worked from it (and giving nothing back into
    // it, the mark-up staying 30): 5.2727 x 1.30 = 6.85451 + 0.8546 = 7.7091,
    // final 9.4051, 9.41. A2's, mark-up 50 over 6: 9 + 0.5778 = 9.5778, final
    // 11.6849, 11.68.
    const std::string articles[] = {"22/12/94/18,8/8/5,2727/0,8546/30/7,7091/9,41/0",
                                    "9/9/56/5,2/6/6/0,5778/50/9,5778/11,68/0"};
    // F1's row: loads, amount and charges of every load; the last price and
    // the one before it; its average, amount over loads (94 / 12, 56 / 9).
    const std::vector<std::string> supplierRows[] = {{"12/94/18,8/7/7,8333/8"}, {"9/56/5,2/6,5/6,2222/6"}};
    int i = 0;
    for (const com::Variant &key : {article, other}) {
        SCOPED_TRACE(i);
        auto a = this->stored("Articoli", key);
        EXPECT_EQ(values(*a, {"Quantità", "QuantitàTotaleCarichi", "ImportoTotaleForniture", "ImportoTotaleOneri",
                              "PrezzoAcquisto", "PrezzoAcquistoMedio", "CostoOneriUnitario", "PercentualeRicarico",
                              "PrezzoVendita", "PrezzoFinale", "QuantitàAltriFornitori"}),
                  articles[i]);
        auto s = a->GetReference(QStringLiteral("DatiFornitori"));
        std::vector<std::string> held;
        for (bool more = s->RowFirst(); more; more = s->RowNext())
            held.push_back(values(*s, {"QuantitàTotaleCarichi", "ImportoTotale", "ImportoTotaleOneri", "PrezzoAcquisto",
                                       "PrezzoAcquistoMedio", "PrezzoAcquistoPrecedente"}));
        EXPECT_EQ(held, supplierRows[i]);
        ++i;
    }
}

// The supply's supplier changed once its rows are loaded: the charges spread
// at confirmation reach the new supplier's row of the article, made for
// them, and leave the first supplier's row with its loads.
TEST_P(SupplySupplierRows, ASupplierChangedAfterTheRowsTakesTheChargesInARowMadeForThem)
{
    const com::Variant second = add("Fornitori", {{"RagioneSociale", "Frantoio Nord"}, {"Codice", "F2"}});
    const std::map<std::string, com::Variant> suppliers{{"F1", supplier}, {"F2", second}};
    auto invoice = supply("F-1");
    invoice->add(article, "QuantitàCarico", 10, 8);
    invoice->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + second.toString());
    invoice->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 20.0);
    invoice->confirm();
    // The one row's share is the whole charge, 20; over the 20 in stock, 1 a unit.
    EXPECT_EQ(held(article, suppliers), (std::vector<std::string>{"F1 10/80/0", "F2 0/0/20"}));
    EXPECT_EQ(articleTotals(), "20/10/80/20/5/1");
}

// Linking a new row to its article tells the row of every column of the
// article: the list price follows, before any quantity, from the supply's
// supplier's last price when it has one above 0, else from the article's.
TEST_P(SupplySupplierRows, ANewRowLinkedToItsArticleTakesTheSuppliersLastPriceElseTheArticlesAsItsListPrice)
{
    const auto listPriceOfANewRow = [&](qvtest::PurchaseSequence &invoice) {
        auto rows = invoice.document().GetReference(QStringLiteral("Dettagli"));
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
        return rows->ColValueStr(QStringLiteral("PrezzoListino")).toStdString() + "/"
               + rows->ColValueStr(QStringLiteral("QuantitàCarico")).toStdString();
    };
    {
        auto first = supply("F-1");
        EXPECT_EQ(listPriceOfANewRow(*first), "5/0") << "the article's price: F1 has no row for it";
    }
    auto earlier = supply("F-1");
    earlier->add(article, "QuantitàCarico", 2, 8);
    earlier->confirm();
    auto invoice = supply("F-2");
    EXPECT_EQ(listPriceOfANewRow(*invoice), "8/0") << "F1's last price";
}
