// The warehouse columns and fulfilment flags put right by the
// recalculation after they were spoiled by hand, with no window: the five
// phases shown as numbered, the sums worked from the documents.

#include "../tables/delivery/CustomerShop.h"
#include "../tables/delivery/SupplierShop.h"
#include "../support/RecordedBatchHost.h"

#include "quorvik/services/ArticleRecalculation.h"

#include "datasource/clsDataSourceEvents.h"

namespace {

using namespace Qt::StringLiterals;

class ArticleRecalculation : public qvtest::CustomerShop {
protected:
    /// A customer order (kind 0) or quote (1) of `quantity` of the article i.
    void order(int kind, int i, double quantity)
    {
        qvtest::PurchaseSequence entry(cn, table(u"OrdiniClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.document().setColValue(u"Tipologia"_s, int32_t(kind));
        entry.add(articles[size_t(i)], "QuantitàOrdine", quantity, 10);
        entry.confirm();
    }
    /// The columns written without the table classes, as a broken
    /// bookkeeping would leave them.
    void spoil(const char *tableName, const com::Variant &oid, std::initializer_list<std::pair<const char *, com::Variant>> values)
    {
        auto ds = complete(QString::fromUtf8(tableName), u"OID="_s + oid.toString());
        ds->Events()->setDisableEvents(true);
        for (const auto &[column, value] : values) ds->setColValue(QString::fromUtf8(column), value);
        ds->UpdateRow();
    }
    QString column(int i, const char *name) { return article(i)->ColValueStr(QString::fromUtf8(name)); }
};

// A1: a note of 3 not invoiced, an invoice of 2 at 10.00, an order of 4 and
// a quote of 5. Rebuilt: unloaded 2 + 3 = 5, loaded 0, stock -5 (the 100
// typed into the card came from no document), sold 20,00, on order 4 (the
// quote left out), final -5 - 4 = -9. A2: a note of 1 fully invoiced by an
// invoice of 1, its flag spoiled: fulfilled again, unloaded 1 (the note's
// pending part is 0), stock -1.
TEST_P(ArticleRecalculation, TheFivePhasesPutSpoiledStockAndFlagsRight)
{
    deliver(0, 3);
    invoice(0, 2);
    order(0, 0, 4);
    order(1, 0, 5);
    const com::Variant note = deliver(1, 1);
    link(note, invoice(1, 1));
    ASSERT_TRUE(storedNote(note)->ColValueBool(u"Evaso"_s));
    spoil("Articoli", articles[0],
          {{"Quantità", 999.0}, {"QuantitàTotaleScarichi", 0.0}, {"QuantitàInOrdineClienti", 0.0},
           {"ImportoTotaleVendite", com::Variant(com::Currency{})}});
    spoil("TrasportiClienti", note, {{"Evaso", false}});

    qvtest::RecordedBatchHost host;
    host.answers = {true};
    EXPECT_TRUE(quorvik::batch::RecalcAllArticleQuantities(host));
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(host.texts, (QStringList{u"FASE 1 di 5: Ricalcolo delle quantità evase negli Ordini Clienti..."_s,
                                       u"FASE 2 di 5: Ricalcolo delle quantità evase negli Ordini Fornitori..."_s,
                                       u"FASE 3 di 5: Ricalcolo delle quantità evase nei Trasporti Fornitori..."_s,
                                       u"FASE 4 di 5: Ricalcolo delle quantità evase nei Trasporti Clienti..."_s,
                                       u"FASE 5 di 5: Ricalcolo delle quantità negli Articoli Magazzino..."_s,
                                       u"FASE 5 di 5: Ricalcolo delle quantità negli Articoli Liberi..."_s}));
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});

    EXPECT_EQ(column(0, "QuantitàTotaleCarichi"), u"0"_s);
    EXPECT_EQ(column(0, "QuantitàTotaleScarichi"), u"5"_s);
    EXPECT_EQ(column(0, "Quantità"), u"-5"_s);
    EXPECT_EQ(amountOf(*article(0), "ImportoTotaleVendite"), qvtest::money(20.00));
    EXPECT_EQ(column(0, "QuantitàInOrdineClienti"), u"4"_s);
    EXPECT_EQ(column(0, "QuantitàFinale"), u"-9"_s);
    EXPECT_TRUE(storedNote(note)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(column(1, "QuantitàTotaleScarichi"), u"1"_s);
    EXPECT_EQ(column(1, "Quantità"), u"-1"_s);
}

// The single-row command: a row that is no article is told and left; No to
// the question leaves the article as it is.
TEST_P(ArticleRecalculation, ARowThatIsNoArticleIsToldAndNoLeavesTheArticle)
{
    qvtest::RecordedBatchHost host;
    host.answers = {true};
    auto customers = complete(u"Clienti"_s, u"1=1"_s);
    quorvik::batch::RecalcArticleQuantities(*customers, host, true);
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_TRUE(host.told[0].startsWith(u"L'elemento ["_s) && host.told[0].endsWith(u"] non fa riferimento ad un articolo..."_s))
        << host.told[0].toStdString();

    qvtest::RecordedBatchHost refusing;
    refusing.answers = {false};
    auto a1 = article(0);
    quorvik::batch::RecalcArticleQuantities(*a1, refusing, true);
    EXPECT_EQ(column(0, "Quantità"), u"100"_s);
    EXPECT_TRUE(refusing.asked.first().startsWith(u"< ATTENZIONE >\r\r Questa operazione corregge le quantità dell'articolo"_s));
}

INSTANTIATE_TEST_SUITE_P(Engines, ArticleRecalculation, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SupplyRecalculation : public qvtest::SupplierShop {};

// A1 (10 in stock typed by hand, from no document) loaded by a supply of
// 7 at 10.00 and a supplier's note of 3 at 10.00 not yet invoiced: loaded
// 7 + 3 = 10, bought 70.00, stock 10; the supplier's row too: loads 10,
// amount 70.00, average price 70.00 / 10 = 7.00.
TEST_P(SupplyRecalculation, SuppliesAndSupplierNotesAreSummedForTheArticleAndItsSupplier)
{
    {
        auto s = supply();
        s->add(article, "QuantitàCarico", 7, 10);
        s->confirm();
    }
    {
        auto n = note();
        n->add(article, "QuantitàTrasporto", 3, 10);
        n->confirm();
    }
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=99, QuantitàTotaleCarichi=0"_s);
    qvtest::RecordedBatchHost host;
    host.answers = {true};
    ASSERT_TRUE(quorvik::batch::RecalcAllArticleQuantities(host)) << host.errors.join(u'|').toStdString();
    auto a1 = item();
    EXPECT_EQ(a1->ColValueStr(u"QuantitàTotaleCarichi"_s), u"10"_s);
    EXPECT_EQ(a1->ColValueStr(u"Quantità"_s), u"10"_s);
    EXPECT_EQ(amountOf(*a1, "ImportoTotaleForniture"), qvtest::money(70.00));
    auto data = supplierData();
    ASSERT_FALSE(data->RowInvalid());
    EXPECT_EQ(data->ColValueStr(u"QuantitàTotaleCarichi"_s), u"10"_s);
    EXPECT_EQ(amountOf(*data, "ImportoTotale"), qvtest::money(70.00));
    EXPECT_EQ(amountOf(*data, "PrezzoAcquistoMedio"), qvtest::money(7.00));
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyRecalculation, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
