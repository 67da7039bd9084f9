// A web shop's order brought into a customer order: from the copy menu
// (the web orders listed) and from a new order made for a given web order;
// its rows whose code is a warehouse article's come in as warehouse rows,
// the others as free rows while free rows are in use.

#include "CustomerOrderFormFixture.h"

#include "../shell/ViewWindow.h"
#include "../../support/WebShopArchive.h"

#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "ui/runtime/Controls.h"

#include <QAction>

namespace {

using namespace Qt::StringLiterals;

class CustomerOrderWeb : public qvtest::CustomerOrderForm {
protected:
    void SetUp() override
    {
        CustomerOrderForm::SetUp();
        if (HasFatalFailure()) return;
        shop = std::make_unique<qvtest::WebShopArchive>();
        ASSERT_TRUE(shop->ok());
        options().Enable_WebFunctions = true;
        // A1 x2 is a warehouse article; "Spedizione" at 5.00 is none; the
        // row of quantity 0 is never imported.
        shop->order("Rossi Mario", {{"A1", "Articolo uno", 2, 10}, {"SPED", "Spedizione", 1, 5}, {"A2", "Nulla", 0, 10}});
    }
    void TearDown() override
    {
        shop.reset();
        CustomerOrderForm::TearDown();
    }
    /// The row picker answered "all rows" whenever it shows.
    void takeAllRows()
    {
        kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
            dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
        });
    }
    void settleLong()
    {
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(5);
            ui::testing::settle();
        }
    }
    com::Variant webOrderOID()
    {
        auto orders = shop->link->GetDataSource(u"Vendite"_s);
        orders->RowFirst();
        return orders->RowOID();
    }

    const QString reference = u"Ord.Web Di [Rossi Mario] Del 12/03/2026"_s;
    std::unique_ptr<qvtest::WebShopArchive> shop;
};

// A new order made for the web order: no list of web orders, its rows
// come in at once. A1 at its list price 10.00 x2 = 20.00 and the free row
// at the web price 5.00: 25.00 + 22 % = 30.50.
TEST_P(CustomerOrderWeb, ANewOrderForAWebOrderTakesItsRowsWithTheirReference)
{
    takeAllRows();
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    std::shared_ptr<clsDataSource> none;
    prompts->clear();
    ASSERT_TRUE(quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0, com::Variant::missing(), webOrderOID()));
    settleLong();

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(shown.size(), 1u) << "only the customer list: the web order was given";
    EXPECT_EQ(orderForm().header()->ColValueStr(u"Note"_s), u" - "_s + reference);
    EXPECT_FALSE(orderForm().m_blnLiberoNoMagazzino()) << "the form ends on the kind it started with";
    auto warehouse = orderForm().activeRows();
    auto free = orderForm().otherRows();
    ASSERT_EQ(warehouse->RowCount(false), 1);
    ASSERT_EQ(free->RowCount(false), 1);
    warehouse->RowFirst();
    EXPECT_EQ(warehouse->ColValueStr(u"Codice"_s), u"A1"_s);
    EXPECT_EQ(warehouse->ColValueStr(u"QuantitàOrdine"_s), u"2"_s);
    EXPECT_EQ(warehouse->ColValueStr(u"Riferimento"_s), reference);
    free->RowFirst();
    EXPECT_EQ(free->ColValueStr(u"Descrizione"_s), u"Spedizione"_s);
    EXPECT_EQ(amountOf(*free, "PrezzoUnitario"), qvtest::money(5.00));
    EXPECT_EQ(free->ColValueStr(u"QuantitàOrdine"_s), u"1"_s);
    EXPECT_EQ(free->ColValueStr(u"Riferimento"_s), reference);
    EXPECT_EQ(orderText("lblImponibile"), u"25,00"_s);
    EXPECT_EQ(orderText("lblTotale"), u"30,50"_s);
}

// A web order that is no longer there: said, and the new order stays open without rows.
TEST_P(CustomerOrderWeb, AWebOrderNoLongerThereIsSaidAndTheOrderStaysEmpty)
{
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    std::shared_ptr<clsDataSource> none;
    prompts->clear();
    ASSERT_TRUE(quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0, com::Variant::missing(), com::Variant(int32_t(999))));
    settleLong();

    EXPECT_EQ(asked(), QStringList{u"Ordine su Web con OID = [999] non identificato!"_s});
    ASSERT_TRUE(orderForm().header());
    EXPECT_EQ(orderForm().activeRows()->RowCount(false), 0);
    EXPECT_EQ(orderForm().otherRows()->RowCount(false), 0);
    EXPECT_TRUE(orderForm().header()->ColValueStr(u"Note"_s).isEmpty());
}

// Without free rows in use only the rows of warehouse articles come in.
// Imported twice from the menu: A1 x2 twice, 40.00 + 22 % = 48.80, and the
// reference once in the note.
TEST_P(CustomerOrderWeb, WithoutFreeRowsOnlyWarehouseArticlesComeInAndTheNoteTakesTheReferenceOnce)
{
    options().Use_NoMagazzino = false;
    ASSERT_TRUE(newOrder());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        answerLists({{u"Cliente"_s, u"Rossi Mario"_s}}, shown);
        takeAllRows();
        prompts->clear();
        orderForm().findChild<QAction *>(u"mnuLoadFromWeb_Ordine"_s)->trigger();
        settleLong();
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    }
    EXPECT_EQ(orderForm().header()->ColValueStr(u"Note"_s), u" - "_s + reference);
    EXPECT_EQ(orderForm().activeRows()->RowCount(false), 2);
    EXPECT_EQ(orderForm().otherRows()->RowCount(false), 0);
    EXPECT_EQ(orderText("lblImponibile"), u"40,00"_s);
    EXPECT_EQ(orderText("lblTotale"), u"48,80"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerOrderWeb, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
