// The rows of a sale on their own: the positions they are numbered with
// per document, a row moved to another article taking its quantity along,
// the article's last sale date moving only forward, the price limit's
// bounds, a quantity worked out from an amount typed on a row without one,
// which rows move the totals, an article deleted under an open row, a
// customised list price linked while the sale is open, and a row made with
// another sector priced by that sector's markup.

#include "SalesFixture.h"

#include "../../support/Money.h"
#include "../../support/RowMoves.h"

#include "quorvik/documents/flows/ChangeChain.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "datasource/clsDataSourceEvents.h"

#include "com/TextValues.h"

#include <algorithm>
#include <functional>

#include <string>

namespace {

class SaleRows : public qvtest::SalesShop {
protected:
    QString scarichiOf(int i) { return article(i)->ColValueStr(QStringLiteral("QuantitàTotaleScarichi")); }
    QString lastSaleOf(int i)
    {
        const com::Variant v = article(i)->ColValue(QStringLiteral("DataUltimaVendita"));
        return v.isNullish() ? QString() : com::toQDateTime(v.toDate()).date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    static QStringList positions(clsDataSource &document)
    {
        QStringList out;
        for (const char *reference : {"Dettagli", "DettagliLiberi"}) {
            auto rows = document.GetReference(QString::fromUtf8(reference), QStringLiteral("Posizione"));
            for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
                out << rows->ColValueStr(QStringLiteral("Posizione"));
        }
        return out;
    }
};

} // namespace

// Each kind of row counts its own positions within its document, a new
// document from 1; a stored document goes on from its greatest position.
TEST_P(SaleRows, RowsArePositionedOneAfterTheOtherWithinTheirDocument)
{
    auto first = receipt();
    first->add({articles[0], 1});
    first->add({articles[1], 1});
    first->add({{}, 1, 5, 0, "Consegna"});
    first->add({articles[2], 1});
    EXPECT_EQ(positions(first->document()), QStringList({"1", "2", "3", "1"}));
    first->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = first->confirm();

    // Another new document, no more written than the first was while its
    // rows were numbered, numbers its own rows from 1; a row given a higher
    // place there moves the next row after it.
    auto second = receipt();
    second->add({articles[0], 1});
    auto moved = second->add({articles[1], 1});
    moved->setColValue(QStringLiteral("Posizione"), 7);
    moved->UpdateRow();
    second->add({articles[2], 1});
    EXPECT_EQ(positions(second->document()), QStringList({"1", "7", "8"}));
    second->cancel();

    // More rows on the stored document follow its greatest position.
    cn->BeginTrans(false);
    auto stored = table(QStringLiteral("Vendite"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("OID=") + oid.toString());
    ASSERT_TRUE(stored->RowFirst());
    auto rows = stored->GetReference(QStringLiteral("Dettagli"));
    rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[1]}});
    rows->UpdateRow();
    EXPECT_EQ(positions(*stored), QStringList({"1", "2", "3", "4", "1"}));
    cn->RollbackTrans();
}

// A document not yet written numbers its next row after the highest
// position its rows hold, whatever happened to its rows since the last one
// was numbered: a new row cancelled before its write, the last row deleted
// or moved down, a row moved with the events off.
TEST_P(SaleRows, AnUnwrittenDocumentsNextRowFollowsTheHighestPositionItsRowsHold)
{
    struct Case {
        const char *what;
        std::function<void(clsDataSource &rows)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing", [](clsDataSource &) {}, {"1", "2", "3", "4"}},
        {"a new row cancelled",
         [&](clsDataSource &rows) {
             rows.NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[1]}});
             rows.CancelRow();
         },
         {"1", "2", "3", "4"}},
        {"the last row deleted", [](clsDataSource &rows) { rows.DeleteRow(); }, {"1", "2", "3"}},
        {"the last row moved down", [](clsDataSource &rows) { qvtest::moveRow(rows, 1); },
         {"1", "1", "2", "3"}},
        {"the last row moved up with the events off", [](clsDataSource &rows) { qvtest::moveRow(rows, 9, true); },
         {"1", "2", "9", "10"}},
    };
    for (const Case &c : cases) {
        auto sale = receipt();
        std::shared_ptr<clsDataSource> rows;
        for (int i = 0; i < 3; ++i) rows = sale->add({articles[size_t(i)], 1});
        c.change(*rows);
        sale->add({articles[2], 1});
        EXPECT_EQ(positions(sale->document()), c.expected) << c.what;
        sale->cancel();
    }
}

TEST_P(SaleRows, ARowMovedToAnotherArticleTakesItsQuantityAlong)
{
    auto sale = receipt();
    auto line = sale->add({articles[0], 3});
    ASSERT_EQ(stockOf(0), QStringLiteral("97"));
    ASSERT_EQ(scarichiOf(0), QStringLiteral("3"));

    line->SetParent(articles[1]);
    line->UpdateRow();
    EXPECT_EQ(stockOf(0), QStringLiteral("100"));
    EXPECT_EQ(scarichiOf(0), QStringLiteral("0"));
    EXPECT_EQ(stockOf(1), QStringLiteral("97"));
    EXPECT_EQ(scarichiOf(1), QStringLiteral("3"));
    EXPECT_EQ(sale->document().ColValueStr(QStringLiteral("QuantitàTotale")), QStringLiteral("3"));

    sale->pay(QStringLiteral("CONTANTI"));
    sale->confirm();
    EXPECT_EQ(stockOf(0), QStringLiteral("100"));
    EXPECT_EQ(stockOf(1), QStringLiteral("97"));
}

// The sale of 14 March sets the date; an earlier sale or a return later on
// leave it.
TEST_P(SaleRows, TheLastSaleDateOfAnArticleMovesOnlyForwardWithSoldQuantities)
{
    const auto sellOn = [&](int day, double quantity) {
        auto sale = receipt();
        sale->document().setColValue(QStringLiteral("Data"),
                                     com::fromQDateTime(QDateTime(QDate(2026, 3, day), QTime(10, 0))));
        sale->add({articles[0], quantity});
        sale->pay(QStringLiteral("CONTANTI"));
        sale->confirm();
    };
    ASSERT_EQ(lastSaleOf(0), QString());
    const struct {
        int day;
        double quantity;
        const char *lastSale;
    } steps[] = {{14, 1, "2026-03-14"}, {10, 1, "2026-03-14"}, {20, -1, "2026-03-14"}, {21, 2, "2026-03-21"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.day);
        sellOn(step.day, step.quantity);
        EXPECT_EQ(lastSaleOf(0), QString::fromUtf8(step.lastSale));
    }
}

TEST_P(SaleRows, ThePriceLimitSparesFreePricesAndAnAmountGivesAMissingQuantity)
{
    struct Case {
        double limit, price;
        bool refused;
    };
    const Case cases[] = {{1000, 1000, false}, {1000, 1000.01, true}, {1000, 0, false},
                          {1000, -5000, false}, {0, 99999, false}};
    auto sale = receipt();
    auto line = sale->add({articles[0], 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.price));
        options().ImportoMaxArticolo = c.limit;
        const QString refusal = qvtest::refusalOf([&] { line->setColValue(QStringLiteral("PrezzoUnitario"), c.price); });
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
        line->CancelRowIfNeeded();
    }

    // A warehouse row without quantity takes it from the amount typed; a
    // free row keeps its 0.
    options().ImportoMaxArticolo = 0;
    auto warehouse = sale->add({articles[1], 0});
    warehouse->setColValue(QStringLiteral("Importo"), 30.0);
    EXPECT_EQ(warehouse->ColValueStr(QStringLiteral("QuantitàScarico")), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(warehouse->ColValueNum(QStringLiteral("ImportoIVA")).toDouble(), 6.6);
    warehouse->UpdateRow();
    EXPECT_EQ(stockOf(1), QStringLiteral("97"));

    auto freeRow = sale->add({{}, 0, 5, 0, "Consegna"});
    freeRow->setColValue(QStringLiteral("Importo"), 30.0);
    EXPECT_EQ(freeRow->ColValueStr(QStringLiteral("QuantitàScarico")), QStringLiteral("0"));
    freeRow->UpdateRow();
    sale->cancel();
}

// Which rows move the totals: a row's own flag first (1 yes, 2 no), else
// its article type (3: no movement). The single-row test looks at the
// flag alone.
TEST_P(SaleRows, TheRowsThatMoveTotalsFollowTheirFlagThenTheirArticleType)
{
    struct Line {
        const char *name;
        int flag; // -1: Null
        int type;
        bool moving, excluded;
    };
    const Line lines[] = {
        {"a", -1, 0, true, false}, {"b", 0, 0, true, false}, {"c", 1, 0, true, false}, {"d", 2, 0, false, true},
        {"e", -1, 3, false, false}, {"f", 0, 3, false, false}, {"g", 1, 3, true, false}, {"h", 2, 3, false, true},
    };
    auto sale = receipt();
    QStringList unflagged;
    for (const Line &l : lines) {
        auto row = sale->add({{}, 1, 1, 0, l.name});
        row->setColValue(QStringLiteral("Tipologia"), l.type);
        row->setColValue(QStringLiteral("MovimentaTotali"), std::max(l.flag, 0));
        row->UpdateRow();
        if (l.flag < 0) unflagged << row->RowOID().toString();
    }
    sale->pay(QStringLiteral("CONTANTI"));
    sale->confirm();
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliVenditeLib SET MovimentaTotali=NULL WHERE OID IN (%1)")
                               .arg(unflagged.join(QLatin1Char(','))));

    for (const bool moving : {true, false}) {
        SCOPED_TRACE(moving);
        auto ds = rows(QStringLiteral("DettagliVenditeLib"), QStringLiteral("1=1"));
        quorvik::modGlobal::FilterMovimentaTotali(*ds, moving);
        ds->RefreshIfNeeded();
        QStringList chosen, expected;
        for (bool more = !ds->DataEmpty() && ds->RowFirst(); more; more = ds->RowNext())
            chosen << ds->ColValueStr(QStringLiteral("Descrizione"));
        for (const Line &l : lines)
            if (l.moving == moving) expected << QString::fromUtf8(l.name);
        chosen.sort();
        EXPECT_EQ(chosen, expected);
    }
    auto all = rows(QStringLiteral("DettagliVenditeLib"));
    for (bool more = all->RowFirst(); more; more = all->RowNext()) {
        const QString name = all->ColValueStr(QStringLiteral("Descrizione"));
        const auto line = std::find_if(std::begin(lines), std::end(lines),
                                       [&](const Line &l) { return name == QString::fromUtf8(l.name); });
        ASSERT_NE(line, std::end(lines)) << name.toStdString();
        EXPECT_EQ(quorvik::modGlobal::IsExcludedFromTotals(*all), line->excluded) << line->name;
    }
    // A row table without the flag is left as it is.
    auto payments = rows(QStringLiteral("DettagliPagamentiCliente"), QStringLiteral("1=1"));
    const QString before = payments->SelWhere();
    quorvik::modGlobal::FilterMovimentaTotali(*payments, true);
    EXPECT_EQ(payments->SelWhere(), before);
    EXPECT_FALSE(quorvik::modGlobal::IsExcludedFromTotals(*payments));
}

// Another window deletes the article of a row still being typed: the row's
// write is refused, the document's totals and the other stock stay as
// they were, and the sale can still be confirmed with its other rows.
TEST_P(SaleRows, AnArticleDeletedUnderAnOpenRowRefusesTheRowAndTheSaleGoesOn)
{
    auto sale = receipt();
    sale->add({articles[0], 2});
    auto lines = sale->document().GetReference(QStringLiteral("Dettagli"));
    lines->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[1]}});
    lines->setColValue(QStringLiteral("QuantitàScarico"), 3.0);
    auto other = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + articles[1].toString());
    ASSERT_EQ(qvtest::refusalOf([&] { other->DeleteRow(); }).toStdString(), "");

    const QString refusal = qvtest::refusalOf([&] { lines->UpdateRow(); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("L'articolo di questa riga non risulta più in archivio")))
        << refusal.toStdString();
    lines->CancelRowIfNeeded();
    EXPECT_EQ(sale->document().ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("20"));
    EXPECT_EQ(stockOf(0), QStringLiteral("98"));

    sale->pay(QStringLiteral("CONTANTI"));
    sale->confirm();
    EXPECT_EQ(rows(QStringLiteral("DettagliVendite"))->RowCount(), 1);
    EXPECT_EQ(texts(QStringLiteral("Articoli"), QStringLiteral("Codice")), QStringList({"A1", "A3"}));
    EXPECT_EQ(stockOf(0), QStringLiteral("98"));
}

// The rules keep a list price and a VAT rate while one change of a row
// runs, the row's creation included. A list's markup or a code's rate
// changed between two changes of an open row is what the next one uses.
TEST_P(SaleRows, AListMarkupAndAVATRateChangedUnderAnOpenRowAreWhatItsNextChangeUses)
{
    add("Listini", {{"Descrizione", "RIVENDITORI"}, {"PercentualeRicaricoPredefinito", 10.0}});
    auto sale = receipt();
    clsDataSource &doc = sale->document();
    doc.SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI"));
    const auto price = [](clsDataSource &ds) { return ds.ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble(); };
    const auto vat = [](clsDataSource &ds) { return ds.ColValueNum(QStringLiteral("ImportoIVA")).toDouble(); };

    auto line = doc.GetReference(QStringLiteral("Dettagli"));
    line->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[0]}});
    const double atTen = price(*line);
    ASSERT_GT(atTen, 0);
    EXPECT_NEAR(vat(*line), atTen * 0.22, 0.011);

    auto list = row(QStringLiteral("Listini"), QStringLiteral("Descrizione"), QStringLiteral("RIVENDITORI"));
    list->setColValue(QStringLiteral("PercentualeRicaricoPredefinito"), 50.0);
    list->UpdateRow();
    const int32_t rounding = int32_t(line->ColValueNum(QStringLiteral("TipoArrotondamento")).toLong());
    line->setColValue(QStringLiteral("TipoArrotondamento"), int32_t(rounding == 1 ? 2 : 1));
    const double atFifty = price(*line);
    EXPECT_GT(atFifty, atTen) << "the row was priced again with the old markup";
    line->UpdateRow();

    // A row made now on an article of the same costs takes that price (its
    // rounding is the document's, the first row's another).
    auto other = doc.GetReference(QStringLiteral("Dettagli"));
    other->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[1]}});
    EXPECT_NEAR(price(*other), atFifty, 0.01);

    auto code = article(1)->GetReference(QStringLiteral("IVA"));
    code->setColValue(QStringLiteral("Percentuale"), 10.0);
    code->UpdateRow();
    other->setColValue(QStringLiteral("QuantitàScarico"), 2.0);
    EXPECT_NEAR(vat(*other), other->ColValueNum(QStringLiteral("Importo")).toDouble() * 0.10, 0.011)
        << "the row's VAT was worked out with the old rate";
    other->UpdateRow();
    sale->cancel();
}

// A list price kept while one change of a row runs stands only while the
// article's prices its road reads stand: a price of the list's own, the
// selling price, or the costs the sector's markup is put on.
TEST_P(SaleRows, AListPriceKeptWithinAChangeFollowsThePricesItsRoadReads)
{
    resellersList();
    // A2's selling price is fixed: its costs move the list price and not it.
    auto a2 = article(1);
    a2->setColValue(QStringLiteral("VariazionePrezzoVendita"), int32_t(1));
    ASSERT_EQ(qvtest::saveAsAForm(*a2).toStdString(), "");
    auto sale = receipt();
    clsDataSource &doc = sale->document();
    doc.SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI"));
    const QString documents = QStringLiteral("Vendite");
    struct Step {
        int article;  ///< A1 its own price on the list, A2 the sector's markup, A3 ignores the lists
        const char *preset;  ///< set before the change runs, or null
        double presetValue;
        const char *column;
        double value;
        bool moves;  ///< whether the change moves the price
    };
    const Step steps[] = {
        {0, nullptr, 0, "PrezzoVendita", 12, false},
        {0, nullptr, 0, "PrezzoAcquisto", 4, false},
        {1, nullptr, 0, "PrezzoVendita", 20, false},  // a cost stands: the selling price does not count
        {1, "PrezzoAcquistoMedio", 0, "PrezzoAcquisto", 5, true},  // no average cost: the last one
        {1, nullptr, 0, "PrezzoAcquistoMedio", 6, true},
        {1, nullptr, 0, "CostoOneriUnitario", 1, true},
        {1, nullptr, 0, "ImportoTasseUnitario", 0.5, true},
        {2, nullptr, 0, "PrezzoAcquisto", 3, false},
        {2, nullptr, 0, "PrezzoVendita", 11, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(::testing::Message() << "A" << step.article + 1 << " " << step.column);
        auto line = doc.GetReference(QStringLiteral("Dettagli"));
        line->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[size_t(step.article)]}});
        if (step.preset) line->setColValue(QString::fromUtf8(step.preset), step.presetValue);
        double before = 0, kept = 0;
        {
            const quorvik::modGlobal::ChangeChain chain(*line);
            before = quorvik::modGlobal::GetPrezzoListino(*line, documents);
            line->setColValue(QString::fromUtf8(step.column), step.value);
            kept = quorvik::modGlobal::GetPrezzoListino(*line, documents);
        }
        const double worked = quorvik::modGlobal::GetPrezzoListino(*line, documents);
        EXPECT_EQ(kept, worked) << "a price kept under the old prices";
        EXPECT_EQ(before != worked, step.moves) << before << " -> " << worked;
        line->CancelRow();
    }
    sale->cancel();
}

// Whether any article has a customised list row is asked once and kept
// while nothing writes the links: a row linked inside the sale's own
// transaction is found by the next row of the sale.
TEST_P(SaleRows, ACustomisedListRowLinkedDuringTheSaleGivesTheNextRowItsPrice)
{
    const com::Variant list = add("Listini", {{"Descrizione", "RIVENDITORI"}, {"PercentualeRicaricoPredefinito", 10.0}});
    auto sale = receipt();
    clsDataSource &doc = sale->document();
    doc.SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI"));
    const QString documents = QStringLiteral("Vendite");
    auto line = doc.GetReference(QStringLiteral("Dettagli"));
    const auto priceOf = [&](int i) {
        line->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[size_t(i)]}});
        const double price = quorvik::modGlobal::GetPrezzoListino(*line, documents);
        line->CancelRow();
        return price;
    };
    // 10.00 with a markup of 30% costs 10 / 1.3 = 7.6923...; the list's 10%
    // over it is 8.461538..., 8.4615 to the ten-thousandth.
    EXPECT_EQ(priceOf(0), 8.4615);
    EXPECT_EQ(priceOf(1), 8.4615);

    article(1)->AddReferenceRow(QStringLiteral("ListiniPersonalizzati"),
                                {{QStringLiteral("Listino"), list}, {QStringLiteral("PrezzoVendita"), 8.0}});

    EXPECT_EQ(priceOf(1), 8.0) << "the article's own price on the list, linked within the sale";
    sale->cancel();
}

// A free row typed with the description of a free article already stored
// sells that article: the second sale is confirmed, no second free article
// is made, and the stored one counts both sales at the price last typed.
TEST_P(SaleRows, AFreeRowOfAStoredDescriptionSellsTheStoredFreeArticle)
{
    auto first = receipt();
    first->add({{}, 1, 10, 0, "Servizio"});
    first->pay(QStringLiteral("CONTANTI"));
    first->confirm();

    // 2 x 12,50 = 25,00, less 10 % = 22,50; VAT 22 % = 4,95; 27,45 in all.
    auto second = receipt();
    auto line = second->add({{}, 2, 12.5, 10, "Servizio"});
    EXPECT_EQ(amountOf(*line, "Importo"), qvtest::money(22.5));
    EXPECT_EQ(amountOf(*line, "ImportoIVA"), qvtest::money(4.95));
    EXPECT_EQ(amountOf(*line, "ImportoFinale"), qvtest::money(27.45));
    second->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = second->confirm();

    auto stored = rows(QStringLiteral("Vendite"));
    ASSERT_TRUE(stored->FindRowOID(oid));
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(22.5));
    EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(4.95));

    EXPECT_EQ(texts(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione")), QStringList{QStringLiteral("Servizio")});
    auto service = row(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione"), QStringLiteral("Servizio"));
    EXPECT_EQ(amountOf(*service, "PrezzoVendita"), qvtest::money(12.5));
    EXPECT_EQ(service->ColValueStr(QStringLiteral("QuantitàTotaleScarichi")), QStringLiteral("3"));
    EXPECT_EQ(service->ColValueStr(QStringLiteral("Quantità")), QStringLiteral("-3"));
    // 10,00 of the first sale and 22,50 of the second.
    EXPECT_EQ(amountOf(*service, "ImportoTotaleVendite"), qvtest::money(32.5));
}

// A new row's amounts follow the values it is preset with, before anything
// else is typed on it: the article's 10,00 at quantity 1 is 10,00 net, VAT
// 22 % = 2,20, 12,20 in all (and a unit final price of 12,20); an exempt
// document's row has no VAT; a free row, without a price or a quantity yet,
// has its VAT and final amounts at 0, not left empty.
TEST_P(SaleRows, ANewRowsAmountsFollowTheValuesItIsPresetWith)
{
    const struct {
        const char *name;
        bool free;
        bool exempt;
        double net, vat, final, unitFinal;
    } cases[] = {{"warehouse", false, false, 10.0, 2.2, 12.2, 12.2},
                 {"warehouse, exempt document", false, true, 10.0, 0.0, 10.0, 10.0},
                 {"free", true, false, 0.0, 0.0, 0.0, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto sale = receipt();
        if (c.exempt) sale->document().setColValue(QStringLiteral("IVAEsente"), true);
        auto rows = sale->document().GetReference(c.free ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"));
        if (c.free) rows->NewRow();
        else rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[0]}});
        for (const char *column : {"ImportoIVA", "ImportoFinale", "PrezzoUnitarioFinale"})
            EXPECT_FALSE(rows->ColValueIsNull(QString::fromUtf8(column))) << column;
        EXPECT_EQ(amountOf(*rows, "Importo"), qvtest::money(c.net));
        EXPECT_EQ(amountOf(*rows, "ImportoListino"), qvtest::money(c.net));
        EXPECT_EQ(amountOf(*rows, "ImportoIVA"), qvtest::money(c.vat));
        EXPECT_EQ(amountOf(*rows, "ImportoFinale"), qvtest::money(c.final));
        EXPECT_EQ(amountOf(*rows, "PrezzoUnitarioFinale"), qvtest::money(c.unitFinal));
        rows->CancelRow();
        sale->cancel();
    }
}

// A row made with its article and a sector in the same values: its price
// is worked out as soon as the article is in, from the article's sector,
// and again when the sector given follows, all within the one creation.
// The price on the list must be the new sector's, not the one worked out a
// moment before for the old. A2 costs 10.00 / 1.3 = 7.6923 (its 30 %
// markup). Its own sector has no markup for the list, which puts its 10 %:
// 7.6923 x 1.1 = 8.46153, 8.4615 to the ten-thousandth; the sector "Oli"
// puts 25 %: 7.6923 x 1.25 = 9.615375, 9.6154.
TEST_P(SaleRows, ARowMadeWithAnotherSectorIsPricedByThatSectorsMarkupOnTheList)
{
    const com::Variant list = resellersList();
    const com::Variant oils = sectorWithMarkup("Oli", list, 25.0);
    auto sale = receipt();
    clsDataSource &doc = sale->document();
    doc.SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI"));
    auto line = doc.GetReference(QStringLiteral("Dettagli"));
    const std::pair<QString, com::Variant> article{QStringLiteral("OID_vyParent_Articoli"), articles[1]};

    line->NewRow({article});
    EXPECT_EQ(amountOf(*line, "PrezzoUnitario"), qvtest::money(8.4615));
    line->CancelRow();

    line->NewRow({article, {QStringLiteral("Settore"), QStringLiteral("OID:") + oils.toString()}});
    ASSERT_EQ(line->ColReferenceOID(QStringLiteral("Settore")).toString(), oils.toString());
    EXPECT_EQ(amountOf(*line, "PrezzoUnitario"), qvtest::money(9.6154)) << "the price worked out for the article's own sector was kept";
    EXPECT_EQ(quorvik::modGlobal::GetPrezzoListino(*line, QStringLiteral("Vendite")), 9.6154);
    line->CancelRow();
    sale->cancel();
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
