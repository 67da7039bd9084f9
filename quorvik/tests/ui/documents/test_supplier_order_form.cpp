// The supplier order as a shop writes it: by hand, confirmed and later
// fulfilled by a supply; copied from another order or from a customer
// order; proposed from the articles under their minimum stock or needed by
// the customers' orders.

#include "SupplierDocumentsFixture.h"

#include "com/UserLocale.h"

#include <QTimer>

namespace {

using namespace Qt::StringLiterals;

class SupplierOrderForm : public qvtest::SupplierDocumentsWindow {
protected:
    QString orderLabel(const char *label) { return in<QLabel>(orderForm(), label)->text(); }
    QStringList shownRows() { return lines(orderForm().activeRows(), "QuantitàOrdine", false); }
    void confirmOrder()
    {
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        pressIn(orderForm(), "cmdConfirm");
    }
    /// The stock figures of an article: minimum, stock, on customer orders, final.
    void figures(int article, int minimum, double stock, double onCustomerOrders, double final)
    {
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET ScortaMinima="_s + QString::number(minimum) + u", Quantità="_s
                               + QString::number(stock) + u", QuantitàInOrdineClienti="_s
                               + QString::number(onCustomerOrders) + u", QuantitàFinale="_s + QString::number(final)
                               + u" WHERE OID="_s + articles[size_t(article)].toString());
    }
    /// A reorder entry run: all suppliers unless `ownSupplier`, the typed
    /// minimum when given, every proposal taken.
    void reorder(const char *item, bool ownSupplier = false, const QString &minimum = {})
    {
        prompts->answerMsgBox(ownSupplier ? ui::vbYes : ui::vbNo);
        prompts->answerMsgBox(minimum.isNull() ? ui::vbNo : ui::vbYes);
        if (!minimum.isNull()) prompts->answerInputBox(minimum);
        answerRows();
        choose(orderForm(), item);
    }
};

// A1 twice and A2 at 5.00: 15.00 + 22 % = 18.30. Confirmed, the order waits
// for the goods; a supply that takes it over fulfils it.
TEST_P(SupplierOrderForm, AnOrderWrittenByHandIsConfirmedAndASupplyFulfilsIt)
{
    ASSERT_TRUE(newOrder());
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, u"SELEZIONE FORNITORE PER NUOVO ORDINE"_s);
    EXPECT_EQ(orderForm().Caption(), u"Ordine Fornitore"_s);
    EXPECT_EQ(orderLabel("lblStato"), u"DA EVADERE"_s);
    scanInto(orderForm(), u"A1"_s);
    scanInto(orderForm(), u"A1"_s);
    scanInto(orderForm(), u"A2"_s);
    EXPECT_EQ(shownRows(), (QStringList{u"A1 2"_s, u"A2 1"_s}));
    EXPECT_EQ(orderLabel("lblImponibile"), u"15,00"_s);
    EXPECT_EQ(orderLabel("lblTotale"), u"18,30"_s);

    const com::Variant order = orderForm().header()->RowOID();
    prompts->clear();
    confirmOrder();
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'archiviazione ?"_s, u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(orderForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    auto header = stored("OrdiniFornitori", order);
    EXPECT_TRUE(header->ColValueBool(u"Archiviato"_s));
    EXPECT_FALSE(header->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(amountOf(*header, "ImportoTotale"), qvtest::money(15.00));
    EXPECT_EQ(stockOf(0), u"100"_s) << "an order moves no stock";

    // The supply takes the order's rows and its confirmation fulfils it.
    ASSERT_TRUE(newSupply());
    answerLists({{u"OID"_s, order.toString()}}, shown);
    answerRows();
    choose(supplyForm(), "mnuLoadFrom_Ordine");
    EXPECT_EQ(lines(supplyForm().activeRows(), "QuantitàCarico"), (QStringList{u"A1 2"_s, u"A2 1"_s}));
    supplyForm().header()->setColValue(u"Documento"_s, u"F-31"_s);
    prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
    press("cmdConfirm");
    EXPECT_TRUE(stored("OrdiniFornitori", order)->ColValueBool(u"Evaso"_s));
}

TEST_P(SupplierOrderForm, AnEmptyOrderIsRefusedADeclinedArchivingKeepsItOpenAndAnnullaDeletesIt)
{
    const int64_t orders = count("OrdiniFornitori");
    ASSERT_TRUE(newOrder());
    prompts->clear();
    pressIn(orderForm(), "cmdConfirm");
    EXPECT_EQ(asked(), QStringList{u"OPERAZIONE INCOMPLETA.\r\rDevi inserire almeno un elemento..."_s});
    scanInto(orderForm(), u"A3"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);  // Confermi l'archiviazione ?
    pressIn(orderForm(), "cmdConfirm");
    EXPECT_TRUE(orderForm().isVisible());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 1) << "the order still waits in its transaction";
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    pressIn(orderForm(), "cmdCancel");
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'annullamento dell'operazione ?"_s,
                                    u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(orderForm().isLoaded());
    EXPECT_EQ(count("OrdiniFornitori"), orders);
    EXPECT_EQ(count("DettagliOrdiniFornitori"), 0);
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
}

// A confirmed order opened again: " - MODIFICA ", no archiving question, and
// "Annulla" drops the header's pending change and the row added.
TEST_P(SupplierOrderForm, AConfirmedOrderOpenedAgainIsSavedWithoutQuestionsAndItsCancelKeepsItAsStored)
{
    const com::Variant order = storedDocument("OrdiniFornitori", "QuantitàOrdine", {{0, 3, 5}});
    auto orders = complete(u"OrdiniFornitori"_s, u"OID="_s + order.toString());
    quorvik::frmOrdiniFornitori::Edit_Ordine(window, orders);
    ui::testing::settle();
    ASSERT_TRUE(orderForm().isVisible());
    EXPECT_EQ(orderForm().Caption(), u"Ordine Fornitore - MODIFICA "_s);
    scanInto(orderForm(), u"A2"_s);
    orderForm().header()->setColValue(u"Note"_s, u"telefonare prima"_s);
    prompts->clear();
    pressIn(orderForm(), "cmdCancel");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_FALSE(orderForm().isLoaded());
    EXPECT_EQ(columnOf("OrdiniFornitori", order, "Note"), QString());
    EXPECT_EQ(lines(storedRows("OrdiniFornitori", order), "QuantitàOrdine", false), QStringList{u"A1 3"_s});

    orders = complete(u"OrdiniFornitori"_s, u"OID="_s + order.toString());
    quorvik::frmOrdiniFornitori::Edit_Ordine(window, orders);
    ui::testing::settle();
    scanInto(orderForm(), u"A3"_s);
    prompts->clear();
    pressIn(orderForm(), "cmdConfirm");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_FALSE(orderForm().isLoaded());
    // 3 at 5.00 and 1 at 2.50: 17.50.
    EXPECT_EQ(amountOf(*stored("OrdiniFornitori", order), "ImportoTotale"), qvtest::money(17.50));
}

// Another order of A1 10 (4 received) and A2 5 (all received): A1 comes
// with 6 at 5.00, 30.00; the copy takes what is still to receive.
TEST_P(SupplierOrderForm, ACopyOfAnotherOrderTakesWhatItStillHasToReceive)
{
    const com::Variant other = storedDocument("OrdiniFornitori", "QuantitàOrdine", {{0, 10, 5}, {1, 5, 5}});
    auto rows = storedRows("OrdiniFornitori", other);
    cn->ExecuteQueryDirect(u"UPDATE DettagliOrdiniFornitori SET QuantitàCaricata=4 WHERE OID="_s + rows->RowOID().toString());
    rows->RowNext();
    cn->ExecuteQueryDirect(u"UPDATE DettagliOrdiniFornitori SET QuantitàCaricata=5 WHERE OID="_s + rows->RowOID().toString());
    ASSERT_TRUE(newOrder());
    answerLists({{u"OID"_s, other.toString()}}, shown);
    int offered = 0;
    answerRows(true, &offered);
    prompts->clear();
    choose(orderForm(), "mnuLoadFrom_Ordine");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(shownRows(), QStringList{u"A1 6"_s});
    EXPECT_EQ(orderLabel("lblImponibile"), u"30,00"_s);
}

// A customer order of A1 10 at 8.00 with 4 delivered and A2 3 all
// delivered: A1 comes with the 6 still to deliver, at the order's 8.00:
// 48.00.
TEST_P(SupplierOrderForm, ACustomerOrdersUndeliveredQuantitiesComeIntoTheSupplierOrder)
{
    qvtest::PurchaseSequence doc(cn, table(u"OrdiniClienti"_s));
    doc.document().SetReference(u"Cliente"_s, oidOf("Clienti", "Codice", "C1"));
    doc.document().SetReference(u"Causale"_s, u"VENDITA"_s);
    auto a1 = doc.add(articles[0], "QuantitàOrdine", 10, 8);
    const com::Variant a1Row = a1->RowOID();
    auto a2 = doc.add(articles[1], "QuantitàOrdine", 3, 8);
    const com::Variant a2Row = a2->RowOID();
    const com::Variant customerOrder = doc.confirm();
    cn->ExecuteQueryDirect(u"UPDATE DettagliOrdiniClienti SET QuantitàScaricata=4 WHERE OID="_s + a1Row.toString());
    cn->ExecuteQueryDirect(u"UPDATE DettagliOrdiniClienti SET QuantitàScaricata=3 WHERE OID="_s + a2Row.toString());

    ASSERT_TRUE(newOrder());
    answerLists({{u"OID"_s, customerOrder.toString()}}, shown);
    answerRows();
    prompts->clear();
    choose(orderForm(), "mnuLoadFrom_Cliente");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(shownRows(), QStringList{u"A1 6"_s});
    EXPECT_EQ(orderLabel("lblImponibile"), u"48,00"_s);
}

// ScortaMinima 10, stock 9 and 5 on customer orders, so QuantitàFinale 4
// (orders in use): the warehouse entry proposes 10 - 4 = 6; on a new
// order, the needs entry 5 + 10 - 4 = 11. Articles with no minimum are not
// proposed by the under-stock entry.
TEST_P(SupplierOrderForm, TheReorderEntriesProposeWhatTheMinimumAndTheNeedsAsk)
{
    options().Use_Ordini = true;
    figures(0, 10, 9, 5, 4);
    ASSERT_TRUE(newOrder());
    prompts->clear();
    reorder("mnuLoadFrom_SottoScMag");
    EXPECT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_EQ(shownRows(), QStringList{u"A1 6"_s});
    // Shown once the rows are in: 6 at 5.00 = 30.00, VAT 22 % 6.60.
    EXPECT_EQ(orderLabel("lblImponibile"), u"30,00"_s);
    EXPECT_EQ(orderLabel("lblTotale"), u"36,60"_s);

    // The proposal is on order now; cancelled, it is not.
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    prompts->answerMsgBox(ui::vbYes);  // Vuoi effettuarne un'altra ?
    answerLists({{u"Codice"_s, u"F1"_s}}, shown);
    pressIn(orderForm(), "cmdCancel");
    ASSERT_TRUE(orderForm().header());
    EXPECT_EQ(article(0)->ColValueStr(u"QuantitàFinale"_s), u"4"_s);
    reorder("mnuLoadFrom_Riordino");
    EXPECT_EQ(shownRows(), QStringList{u"A1 11"_s});
    EXPECT_EQ(orderLabel("lblTotale"), u"67,10"_s) << "55.00 and 12.10 of VAT";
}

// A typed minimum for every article: "2.6" is 3, A2 and A3 with nothing in
// stock get 3 each (A1's 4 already reach it); "abc" leaves the order as it is.
TEST_P(SupplierOrderForm, ATypedMinimumServesEveryArticleAndABadOneChangesNothing)
{
    options().Use_Ordini = true;
    const com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    figures(0, 0, 4, 0, 4);
    figures(1, 0, 0, 0, 0);
    figures(2, 0, 0, 0, 0);
    ASSERT_TRUE(newOrder());
    reorder("mnuLoadFrom_SottoScMag", false, u"2.6"_s);
    EXPECT_EQ(shownRows(), (QStringList{u"A2 3"_s, u"A3 3"_s}));
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerInputBox(u"abc"_s);
    choose(orderForm(), "mnuLoadFrom_SottoScMag");
    ASSERT_EQ(asked().size(), 3) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[2], u"La quantità non è valida"_s);
    EXPECT_EQ(shownRows(), (QStringList{u"A2 3"_s, u"A3 3"_s}));
}

TEST_P(SupplierOrderForm, TypedMinimumsAreReadInTheUsersLocaleAndRoundedHalfToEven)
{
    const com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    struct Case {
        const char *typed;
        double minimum;   // -1: not a number
    };
    for (const Case c : {Case{"2.6", 3}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"2,4", 2}, Case{"-4", 0}, Case{"0", 0},
                         Case{"abc", -1}, Case{"1.2.3", -1}}) {
        const com::Variant got = quorvik::frmOrdiniFornitori::typedMinimum(QString::fromUtf8(c.typed));
        if (c.minimum < 0) EXPECT_TRUE(got.isNullish()) << c.typed;
        else EXPECT_EQ(got.toDouble(), c.minimum) << c.typed;
    }
}

// The filter of each entry, with the articles' own minimum or a typed
// one, with and without the order's supplier, and the articles it lets
// through on this engine: A1 (minimum 10, stock 4, final 4, 5 on customer
// orders, bought from F1, sector S1 of department R1), A2 (minimum 3, stock 1,
// final 3), A3 (nothing).
TEST_P(SupplierOrderForm, EachEntrysFilterRunsOnTheEngineAndLetsThroughTheArticlesItShould)
{
    const com::Variant department = add("Reparti", {{"Descrizione", "R1"}});
    const com::Variant sector = add("Settori", {{"Descrizione", "S1"}, {"Codice", "S1"}, {"Reparto", department}});
    auto a1 = article(0);
    a1->SetReference(u"Settore"_s, sector);
    a1->UpdateRow();
    article(0)->AddReferenceRow(u"DatiFornitori"_s, {{u"Fornitore"_s, supplier}});
    figures(0, 10, 4, 5, 4);
    figures(1, 3, 1, 0, 3);
    figures(2, 0, 0, 0, 0);
    auto articlesDs = complete(u"Articoli"_s);
    const QString base = u"PrezzoAcquisto > 0 AND "_s
                         + articlesDs->ColQueryString(u"Tipologia"_s, true, com::Variant(0), omcMatchEqual,
                                                      com::Variant::missing(), u"%"_s);
    const QString sectorIs = articlesDs->ColRefQueryString(u"Settore"_s, true, sector, omcMatchEqual);
    struct Case {
        const char *what;
        QString minimum;
        com::Variant department, sector;
        bool needs, useOrders, ownSupplier;
        QString text;
        QStringList through;
    };
    const QString dep = department.toString(), own = supplier.toString();
    const Case cases[] = {
        {"warehouse", u"ScortaMinima"_s, {}, {}, false, true, false,
         base + u" AND ScortaMinima > 0 AND ScortaMinima > QuantitàFinale"_s, {u"A1"_s}},
        {"warehouse without orders", u"ScortaMinima"_s, {}, {}, false, false, false,
         base + u" AND ScortaMinima > 0 AND ScortaMinima > Quantità"_s, {u"A1"_s, u"A2"_s}},
        {"warehouse, typed 3, F1", u"3"_s, {}, {}, false, true, true,
         base + u" AND 3 > QuantitàFinale AND DatiFornitori.OID_Fornitore="_s + own, {}},
        {"department", u"ScortaMinima"_s, department, {}, false, true, false,
         base + u" AND ScortaMinima > 0 AND Settori.Reparto.OID="_s + dep + u" AND ScortaMinima > Quantità"_s, {u"A1"_s}},
        {"department, typed 5, F1", u"5"_s, department, {}, false, true, true,
         base + u" AND Settori.Reparto.OID="_s + dep + u" AND 5 > Quantità AND DatiFornitori.OID_Fornitore="_s + own,
         {u"A1"_s}},
        {"sector", u"ScortaMinima"_s, {}, sector, false, true, false,
         base + u" AND ScortaMinima > 0 AND "_s + sectorIs + u" AND ScortaMinima > Quantità"_s, {u"A1"_s}},
        {"needs", u"ScortaMinima"_s, {}, {}, true, true, false,
         base + u" AND QuantitàInOrdineClienti > 0 AND QuantitàFinale < QuantitàInOrdineClienti+ScortaMinima"_s,
         {u"A1"_s}},
        {"needs, F1", u"ScortaMinima"_s, {}, {}, true, true, true,
         base + u" AND QuantitàInOrdineClienti > 0 AND QuantitàFinale < QuantitàInOrdineClienti+ScortaMinima"
                u" AND DatiFornitori.OID_Fornitore="_s + own,
         {u"A1"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = table(u"Articoli"_s)->GetDataSource(cn, oqoSimple, false);
        const QString text = quorvik::frmOrdiniFornitori::reorderFilter(
            *ds, c.minimum, c.department, c.sector, c.needs, c.useOrders, c.ownSupplier ? supplier : com::Variant());
        EXPECT_EQ(text, c.text);
        ds->setSelWhere(text);
        ds->Refresh();
        QStringList through;
        for (bool more = !ds->DataEmpty() && ds->RowFirst(); more; more = ds->RowNext())
            through << ds->ColValueStr(u"Codice"_s);
        through.sort();
        EXPECT_EQ(through, c.through);
    }
}

TEST_P(SupplierOrderForm, NoArticleToReorderIsToldSo)
{
    ASSERT_TRUE(newOrder());
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    choose(orderForm(), "mnuLoadFrom_SottoScMag");
    ASSERT_EQ(asked().size(), 3) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[2], u"Non sono presenti Articoli da ordinare per Sottoscorta / Necessità..."_s);
    EXPECT_EQ(orderForm().activeRows()->RowCount(false), 0);
}

// Stop in the progress window after the second proposal: the error box,
// and the two rows added before stay in the order.
TEST_P(SupplierOrderForm, StopDuringAProposalRunKeepsTheRowsAddedBefore)
{
    options().Use_Ordini = true;
    for (int i = 0; i < 3; ++i) figures(i, 10, 0, 0, 0);
    ASSERT_TRUE(newOrder());
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto rows = orderForm().activeRows();
        if (!rows || rows->RowCount(false) < 2) return;
        stopper.stop();
        kforms::frmMessage::Default().findChild<vy::ctlVyCommand *>(u"cmdStop"_s)->Click();
    });
    stopper.start();
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);   // only the supplier's articles ?
    prompts->answerMsgBox(ui::vbNo);   // a minimum for all ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'interruzione ?
    answerRows();
    choose(orderForm(), "mnuLoadFrom_SottoScMag");
    stopper.stop();
    EXPECT_EQ(orderForm().activeRows()->RowCount(false), 2);
    EXPECT_TRUE(orderForm().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierOrderForm, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
