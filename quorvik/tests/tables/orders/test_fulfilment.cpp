// The fulfilment of a customer order by a sale, through the routines the
// order's table class calls: the sale's quantities added to each order row
// of the same article (every row of it takes the whole sum) or of the same
// description (free rows), rows without goods of the sale left alone, the
// free rows only while they are in use, and a refresh that puts every
// linked sale out and in again, or, with none linked, leaves Evaso alone.

#include "../delivery/CustomerShop.h"

#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"

#include "database/clsKestrel.h"

#include <map>
#include <string>

namespace {

class Fulfilment : public qvtest::CustomerShop {
protected:
    void SetUp() override
    {
        CustomerShop::SetUp();
        for (const char *goods : {"Consegna", "Montaggio", "Imballo"})
            freeGoods[goods] = add("ArticoliLiberi", {{"Descrizione", goods}, {"PrezzoVendita", 5.0}});
    }
    void TearDown() override
    {
        options().Use_NoMagazzino = m_freeRows;
        CustomerShop::TearDown();
    }
    /// A confirmed order of C1: two rows of A1 (10 and 5), one of A2 (4)
    /// and the free rows "Consegna" (1) and "Montaggio" (2).
    com::Variant confirmedOrder()
    {
        qvtest::PurchaseSequence entry(cn, table(QStringLiteral("OrdiniClienti")));
        entry.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        entry.add(articles[0], "QuantitàOrdine", 10, 10);
        entry.add(articles[0], "QuantitàOrdine", 5, 10);
        entry.add(articles[1], "QuantitàOrdine", 4, 10);
        addFree(entry.document(), "Consegna", "QuantitàOrdine", 1);
        addFree(entry.document(), "Montaggio", "QuantitàOrdine", 2);
        return entry.confirm();
    }
    /// A confirmed sale of 15 A1, 2 A3 and the free rows "Consegna" (1),
    /// "Montaggio" (1) and "Imballo" (3).
    com::Variant confirmedSale()
    {
        auto s = receipt();
        s->add({articles[0], 15});
        s->add({articles[2], 2});
        addFree(s->document(), "Consegna", "QuantitàScarico", 1);
        addFree(s->document(), "Montaggio", "QuantitàScarico", 1);
        addFree(s->document(), "Imballo", "QuantitàScarico", 3);
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
    /// A free row of the document on the stored free article named, its quantity typed.
    void addFree(clsDataSource &document, const char *goods, const char *quantityColumn, double quantity)
    {
        auto rows = document.GetReference(QStringLiteral("DettagliLiberi"));
        rows->NewRow({{QStringLiteral("OID_vyParent_ArticoliLiberi"), freeGoods[goods]}});
        rows->setColValue(QString::fromUtf8(quantityColumn), quantity);
        rows->UpdateRow();
    }
    /// The fulfilled quantity of each row of the stored order's reference, in order.
    QString fulfilled(const com::Variant &order, const char *reference)
    {
        QStringList out;
        auto rows = stored("OrdiniClienti", order)->GetReference(QString::fromUtf8(reference), QStringLiteral("Posizione"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("QuantitàScaricata"));
        return out.join(QLatin1Char(','));
    }
    /// The write stamps of the order's warehouse rows, in order.
    QStringList stamps(const com::Variant &order)
    {
        QStringList out;
        auto rows = stored("OrdiniClienti", order)->GetReference(QStringLiteral("Dettagli"), QStringLiteral("Posizione"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("vy_Signature"));
        return out;
    }
    bool evaso(const com::Variant &order) { return stored("OrdiniClienti", order)->ColValueBool(QStringLiteral("Evaso")); }
    const bool m_freeRows = options().Use_NoMagazzino;
    std::map<std::string, com::Variant> freeGoods;
};

} // namespace

// Both rows of A1 take the whole 15 of the sale; A2, not sold, is not even
// written and keeps the order open; the free rows meet by description
// ("Imballo" was not ordered); taking the sale away again brings every row
// back to 0.
TEST_P(Fulfilment, EachOrderRowTakesTheWholeQuantityOfItsGoodsInTheSale)
{
    const com::Variant order = confirmedOrder();
    const com::Variant sale = confirmedSale();
    struct Step {
        bool remove;
        bool warehouseDone, freeDone;
        const char *warehouse, *free;
    };
    const Step steps[] = {{false, false, false, "15,15,0", "1,1"}, {true, false, false, "0,0,0", "0,0"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.remove);
        const QStringList before = stamps(order);
        cn->BeginTrans(false);
        auto target = stored("OrdiniClienti", order);
        auto source = stored("Vendite", sale);
        EXPECT_EQ(quorvik::modGlobal::Update_EvasioneOrdiniClienti_Vendite(*target, *source, s.remove), s.warehouseDone);
        EXPECT_EQ(quorvik::modGlobal::Update_EvasioneOrdiniClienti_VenditeLib(*target, *source, s.remove), s.freeDone);
        cn->CommitTrans();
        EXPECT_EQ(fulfilled(order, "Dettagli"), QString::fromUtf8(s.warehouse));
        EXPECT_EQ(fulfilled(order, "DettagliLiberi"), QString::fromUtf8(s.free));
        const QStringList after = stamps(order);
        ASSERT_EQ(after.size(), 3);
        EXPECT_NE(after[0], before[0]) << "written";
        EXPECT_NE(after[1], before[1]) << "written";
        EXPECT_EQ(after[2], before[2]) << "nothing of A2 sold: not written";
    }
}

// A sale of exactly what was ordered fulfils the order; with the free rows
// out of use they are neither filled nor asked about, so the order is
// fulfilled by its warehouse rows alone. A refresh puts the sale out and
// in again: the quantities and Evaso end as they were.
TEST_P(Fulfilment, TheFreeRowsCountOnlyWhileTheyAreInUse)
{
    struct Case {
        bool freeRows;
        const char *free;
        bool evaso;
    };
    for (const Case &c : {Case{true, "1", false}, Case{false, "0", true}}) {
        SCOPED_TRACE(c.freeRows);
        options().Use_NoMagazzino = c.freeRows;
        qvtest::PurchaseSequence entry(cn, table(QStringLiteral("OrdiniClienti")));
        entry.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        entry.add(articles[0], "QuantitàOrdine", 3, 10);
        addFree(entry.document(), "Consegna", "QuantitàOrdine", 2);
        const com::Variant order = entry.confirm();
        auto s = receipt();
        s->add({articles[0], 3});
        addFree(s->document(), "Consegna", "QuantitàScarico", 1);
        const com::Variant sale = s->confirm();

        cn->BeginTrans(false);
        auto target = stored("OrdiniClienti", order);
        target->SetReference(QStringLiteral("VenditeAssociate"), sale);
        target->UpdateRow();
        cn->CommitTrans();
        EXPECT_EQ(fulfilled(order, "Dettagli"), QStringLiteral("3"));
        EXPECT_EQ(fulfilled(order, "DettagliLiberi"), QString::fromUtf8(c.free));
        EXPECT_EQ(evaso(order), c.evaso);

        cn->BeginTrans(false);
        quorvik::modGlobal::Update_EvasoOrdiniClienti_Vendite(*stored("OrdiniClienti", order));
        cn->CommitTrans();
        EXPECT_EQ(fulfilled(order, "Dettagli"), QStringLiteral("3")) << "refreshed";
        EXPECT_EQ(fulfilled(order, "DettagliLiberi"), QString::fromUtf8(c.free)) << "refreshed";
        EXPECT_EQ(evaso(order), c.evaso) << "refreshed";
    }
}

// With no sale linked the refresh changes no row and leaves Evaso as it
// stands, even against the rows; an order without rows is fulfilled.
TEST_P(Fulfilment, ARefreshWithNoLinkedSaleLeavesEvasoAsItStands)
{
    const com::Variant order = confirmedOrder();
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE OrdiniClienti SET Evaso=")
                           + clsKestrel::FormatValueForQuery(true, krxdBoolean, cn->ProviderType()));
    cn->BeginTrans(false);
    quorvik::modGlobal::Update_EvasoOrdiniClienti_Vendite(*stored("OrdiniClienti", order));
    cn->CommitTrans();
    EXPECT_TRUE(evaso(order));
    EXPECT_EQ(fulfilled(order, "Dettagli"), QStringLiteral("0,0,0"));

    qvtest::PurchaseSequence empty(cn, table(QStringLiteral("OrdiniClienti")));
    empty.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
    const com::Variant bare = empty.confirm();
    const com::Variant sale = confirmedSale();
    cn->BeginTrans(false);
    EXPECT_TRUE(quorvik::modGlobal::Update_EvasioneOrdiniClienti_Vendite(*stored("OrdiniClienti", bare),
                                                                          *stored("Vendite", sale), false));
    cn->RollbackTrans();
}

INSTANTIATE_TEST_SUITE_P(Engines, Fulfilment, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
