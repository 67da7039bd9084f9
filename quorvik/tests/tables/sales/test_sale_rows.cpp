// The rows of a sale on their own: the positions they are numbered with
// per document, a row moved to another article taking its quantity along,
// the article's last sale date moving only forward, the price limit's
// bounds and a quantity worked out from an amount typed on a row without one.

#include "SalesFixture.h"

#include "com/TextValues.h"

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

// Each kind of row counts its own positions within its document; a stored
// document goes on from its greatest position.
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

    // Two new documents, neither with an OID yet, count as the same one:
    // the next new document's rows go on from the last position given.
    auto second = receipt();
    second->add({articles[0], 1});
    EXPECT_EQ(positions(second->document()), QStringList{QStringLiteral("4")});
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

INSTANTIATE_TEST_SUITE_P(Engines, SaleRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
