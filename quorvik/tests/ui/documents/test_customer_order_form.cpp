// A customer quote, order or pro-forma entered as a shop enters it: the
// new-order command asks the customer (the causale remembered), codes typed
// and scanned into rows, a discount formula applied to all rows, the
// confirmation archiving and committing, the next document of the same
// kind; an empty document, the close box and cancellation; an archived
// document opened, changed and confirmed; the quantity keys; the state
// label; the picture of the window.

#include "CustomerOrderFormFixture.h"

#include "quorvik/ui/documents/DocumentForms.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "../../support/PurchaseSequence.h"

#include "datasource/clsDataSourceEvents.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "com/TextValues.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"

namespace {

using namespace Qt::StringLiterals;

class CustomerOrder : public qvtest::CustomerOrderForm {};

// A1 scanned twice and A2 once at 10.00: 30.00 + 22 % = 36.60. The formula
// 10+5 gives 14,5 % (10 + 5 - 10 x 5 / 100), applied to both rows:
// A1 2 x 8.55 = 17.10, A2 8.55: 25.65; VAT 22 % of it 5.643, kept to four
// places, shown 5,64; total 31.293, shown 31,29.
TEST_P(CustomerOrder, AQuoteTakesCodesADiscountFormulaAndIsArchivedAndTheNextIsAQuoteToo)
{
    ASSERT_TRUE(newOrder(1)) << asked().join(u'|').toStdString();
    ASSERT_EQ(shown.size(), 1u) << "the causale remembered: only the customer is asked";
    EXPECT_EQ(shown[0].caption, u"SELEZIONE CLIENTE PER NUOVO ORDINE"_s);
    auto header = orderForm().header();
    ASSERT_TRUE(header);
    EXPECT_TRUE(orderForm().isVisible());
    EXPECT_EQ(transactions(), 1);
    EXPECT_EQ(header->ColValueNum(u"Tipologia"_s).toLong(), 1);
    EXPECT_EQ(header->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), u"VENDITA"_s);
    EXPECT_FALSE(header->ColValueBool(u"Archiviato"_s)) << "the new header is written at once, unconfirmed";
    EXPECT_EQ(orderText("lblStato"), u"DA EVADERE"_s);

    scanCode(u"A1"_s);
    scanCode(u"A1"_s);
    orderControl<QLineEdit>("txtCode_Articolo")->insert(u"A2\n"_s);
    ui::testing::settle();
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(orderForm().activeRows()->RowCount(false), 2) << "the same code again adds to its row";
    EXPECT_EQ(orderText("lblImponibile"), u"30,00"_s);
    EXPECT_EQ(orderText("lblIva"), u"6,60"_s);
    EXPECT_EQ(orderText("lblTotale"), u"36,60"_s);

    prompts->clear();
    prompts->answerInputBox(u"10+5"_s);
    prompts->answerMsgBox(ui::vbYes);  // Vuoi applicare lo sconto agli articoli già selezionati ?
    press("cmdScontoFormula");
    EXPECT_EQ(orderControl<ui::MaskEdBox>("txtSconto")->Text(), u"14,5"_s);
    orderControl<QLineEdit>("txtCode_Articolo")->setFocus();
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"Vuoi applicare lo sconto agli articoli già selezionati ?"_s});
    EXPECT_EQ(orderText("lblImponibile"), u"25,65"_s);
    EXPECT_EQ(orderText("lblIva"), u"5,64"_s);
    EXPECT_EQ(orderText("lblTotale"), u"31,29"_s);

    const com::Variant quote = header->RowOID();
    prompts->clear();
    shown.clear();
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbYes);  // Vuoi effettuarne un'altra ?
    press("cmdConfirm");
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'archiviazione ?"_s,
                                    u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
    auto stored = storedOrder(quote);
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(25.65));
    EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(5.643));
    EXPECT_EQ(orderRows(quote), (QStringList{u"A1x2"_s, u"A2x1"_s}));

    // The next document: the customer asked again, a quote again, in the same list.
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(orderForm().header());
    EXPECT_NE(orderForm().header()->RowOID(), quote);
    EXPECT_EQ(orderForm().header()->ColValueNum(u"Tipologia"_s).toLong(), 1);
    EXPECT_EQ(transactions(), 1) << "the quote committed, the next one begun";
    prompts->clear();
    press("cmdCancel");
    EXPECT_TRUE(asked().isEmpty()) << "a document without rows closes without a question";
    EXPECT_FALSE(orderForm().isLoaded());
    EXPECT_EQ(transactions(), 0);
    EXPECT_EQ(count("OrdiniClienti"), 1) << "the empty document deleted";
}

// An empty document is refused; "Confermi l'archiviazione ?" answered No
// leaves it open; the close box keeps a half-done document; "Annulla"
// deletes it with its rows and commits.
TEST_P(CustomerOrder, AnEmptyOrderIsRefusedTheCloseBoxKeepsAHalfDoneOneAndCancellingDeletesIt)
{
    ASSERT_TRUE(newOrder());
    prompts->clear();
    press("cmdConfirm");
    EXPECT_EQ(asked(), QStringList{u"OPERAZIONE INCOMPLETA.\r\rDevi inserire almeno un elemento..."_s});
    EXPECT_FALSE(orderForm().header()->ColValueBool(u"Archiviato"_s));

    scanCode(u"A1"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);  // Confermi l'archiviazione ?
    press("cmdConfirm");
    EXPECT_EQ(asked(), QStringList{u"Confermi l'archiviazione ?"_s});
    EXPECT_TRUE(orderForm().isVisible());
    EXPECT_EQ(transactions(), 1);
    EXPECT_FALSE(orderForm().header()->ColValueBool(u"Archiviato"_s));

    prompts->clear();
    orderForm().close();
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"<OPERAZIONE NON COMPLETATA>\rUsare gli appositi tasti (Conferma/Annulla) per "
                                   "completare l'operazione..."_s});
    EXPECT_TRUE(orderForm().isVisible());

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdCancel");
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'annullamento dell'operazione ?"_s,
                                    u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(orderForm().isLoaded());
    EXPECT_EQ(transactions(), 0);
    EXPECT_EQ(count("OrdiniClienti"), 0);
    EXPECT_EQ(count("DettagliOrdiniClienti"), 0);
}

TEST_P(CustomerOrder, AClosedCustomerListLeavesNothingBehind)
{
    answerLists({{u"Codice"_s, {}}}, shown);
    std::shared_ptr<clsDataSource> none;
    EXPECT_FALSE(quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0));
    ui::testing::settle();
    EXPECT_FALSE(orderForm().isLoaded());
    EXPECT_EQ(transactions(), 0);
    EXPECT_EQ(count("OrdiniClienti"), 0);
}

// An archived order opened from the main window: its rows and totals
// shown; "Annulla" asks nothing and drops the header's pending change;
// confirmed again it is rewritten without the archive question and the
// form closes without offering another document.
TEST_P(CustomerOrder, AnArchivedOrderOpensForEditingAndIsConfirmedWithoutQuestions)
{
    struct Case {
        const char *button;
        const char *noteAfter;
    };
    for (const Case c : {Case{"cmdCancel", ""}, Case{"cmdConfirm", "Consegna al mattino"}}) {
        SCOPED_TRACE(c.button);
        qvtest::PurchaseSequence entry(cn, table(u"OrdiniClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.add(articles[0], "QuantitàOrdine", 3, 10);
        const com::Variant oid = entry.confirm();
        auto orders = complete(u"OrdiniClienti"_s, u"OID="_s + oid.toString());

        quorvik::frmOrdiniClienti::Edit_Ordine(window, orders);
        ui::testing::settle();
        ASSERT_TRUE(orderForm().isVisible());
        EXPECT_EQ(orderForm().Caption(), u"Ordine Cliente/ Preventivo / Proforma - MODIFICA "_s);
        EXPECT_EQ(orderForm().activeRows()->RowCount(false), 1);
        EXPECT_EQ(orderText("lblImponibile"), u"30,00"_s);
        orderForm().header()->setColValue(u"Note"_s, u"Consegna al mattino"_s);

        prompts->clear();
        press(c.button);
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        EXPECT_FALSE(orderForm().isLoaded());
        EXPECT_EQ(transactions(), 0);
        EXPECT_EQ(storedOrder(oid)->ColValueStr(u"Note"_s), QString::fromUtf8(c.noteAfter));
        EXPECT_EQ(orderRows(oid), QStringList{u"A1x3"_s});
    }
}

// "+" and "-" on the selected row: 1 - gives a beep and stays 1, + gives
// 2, then 3; typed into a code they are text.
TEST_P(CustomerOrder, TheQuantityKeysStepTheSelectedRowButNeverBelowOne)
{
    ASSERT_TRUE(newOrder());
    scanCode(u"A1"_s);
    QLineEdit *code = orderControl<QLineEdit>("txtCode_Articolo");
    code->setFocus();
    const auto quantity = [this] { return orderForm().activeRows()->ColValueStr(u"QuantitàOrdine"_s); };
    QTest::keyClicks(code, u"-"_s);
    ui::testing::settle();
    EXPECT_EQ(quantity(), u"1"_s);
    EXPECT_TRUE(code->text().isEmpty()) << "the key is taken, not typed";
    QTest::keyClicks(code, u"+"_s);
    QTest::keyClicks(code, u"+"_s);
    ui::testing::settle();
    EXPECT_EQ(quantity(), u"3"_s);
    QTest::keyClicks(code, u"A+"_s);
    EXPECT_EQ(code->text(), u"A+"_s);
    EXPECT_EQ(quantity(), u"3"_s);
    code->clear();
    QTest::keyClicks(code, u"-"_s);
    ui::testing::settle();
    EXPECT_EQ(quantity(), u"2"_s);
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    press("cmdCancel");
}

// The state label: fulfilled wins over an expired validity; an empty end
// of validity and one of today are not expired (the clock stands on 14
// March 2026).
TEST_P(CustomerOrder, TheStateLabelShowsFulfilledExpiredOrToFulfil)
{
    struct Case {
        bool fulfilled;
        const char *end;  // ISO date, or empty
        const char *state;
    };
    const Case cases[] = {{false, "", "DA EVADERE"},
                          {false, "2026-03-14", "DA EVADERE"},
                          {false, "2026-03-13", "SCADUTO"},
                          {true, "2026-03-13", "EVASO"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        qvtest::PurchaseSequence entry(cn, table(u"OrdiniClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        if (*c.end)
            entry.document().setColValue(u"DataFineValidità"_s,
                                         com::Variant(com::fromQDateTime(QDateTime(
                                             QDate::fromString(QString::fromUtf8(c.end), Qt::ISODate), QTime()))));
        entry.add(articles[1], "QuantitàOrdine", 1, 10);
        const com::Variant oid = entry.confirm();
        auto orders = complete(u"OrdiniClienti"_s, u"OID="_s + oid.toString());
        if (c.fulfilled) {
            // As the fulfilment left it, without the documents behind it.
            orders->Events()->setDisableEvents(true);
            orders->setColValue(u"Evaso"_s, true);
            orders->UpdateRow();
            orders->Events()->setDisableEvents(false);
        }
        quorvik::frmOrdiniClienti::Edit_Ordine(window, orders);
        ui::testing::settle();
        EXPECT_EQ(orderText("lblStato"), QString::fromUtf8(c.state));
        press("cmdCancel");
    }
}

// The main window's new-order command of the quotes' section opens the
// form on a quote, in the main window's own list.
TEST_P(CustomerOrder, TheEntryPointOfTheMainWindowOpensTheFormNotAStandIn)
{
    std::shared_ptr<clsDataSource> orders = complete(u"OrdiniClienti"_s, u"1=0"_s);
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    prompts->clear();
    ASSERT_TRUE(quorvik::frmOrdiniClienti::Add_Ordine(orders, window, 2));
    ui::testing::settle();
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(orderForm().header().get(), orders.get()) << "the caller's data source is the document's";
    EXPECT_EQ(orders->ColValueNum(u"Tipologia"_s).toLong(), 2);
    press("cmdCancel");
}

// "Copia da..." from a quote: A1 ordered 10 (100.00) with 4 fulfilled comes
// with 6 and 60.00, A2 fully fulfilled (2 of 2) is not offered, A3 comes
// with its 1 and 10.00: 70.00; the copies carry no reference text and the
// quote stays as it was.
TEST_P(CustomerOrder, AQuoteCopiedIntoANewOrderBringsWhatIsLeftToFulfil)
{
    qvtest::PurchaseSequence entry(cn, table(u"OrdiniClienti"_s));
    entry.document().SetReference(u"Cliente"_s, u"C1"_s);
    entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
    entry.document().setColValue(u"Tipologia"_s, int32_t(1));
    const auto rowOf = [&entry](const com::Variant &article, double quantity, double fulfilled, const char *reference) {
        auto rows = entry.add(article, "QuantitàOrdine", quantity, 10);
        rows->Events()->setDisableEvents(true);
        rows->setColValue(u"QuantitàScaricata"_s, fulfilled);
        rows->setColValue(u"Riferimento"_s, QString::fromUtf8(reference));
        rows->UpdateRow();
        rows->Events()->setDisableEvents(false);
    };
    rowOf(articles[0], 10, 4, "Rif. A");
    rowOf(articles[1], 2, 2, "");
    rowOf(articles[2], 1, 0, "");
    const com::Variant quote = entry.confirm();

    ASSERT_TRUE(newOrder(0));
    answerLists({{u"Numero"_s, storedOrder(quote)->ColValueStr(u"Numero"_s)}}, shown);
    kftest::whenShown<quorvik::frmSelect_Righe>(
        [](quorvik::frmSelect_Righe &dialog) { dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click(); });
    prompts->clear();
    press("cmdLoadFrom");
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(5);
        ui::testing::settle();
    }
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    QStringList rows;
    auto ds = orderForm().activeRows();
    for (bool more = ds->RowFirst(); more; more = ds->RowNext())
        rows << ds->ColValueStr(u"Descrizione"_s) + u'x' + ds->ColValueStr(u"QuantitàOrdine"_s) + u'|'
                    + ds->ColValueStr(u"Riferimento"_s);
    EXPECT_EQ(rows, (QStringList{u"A1x6|"_s, u"A3x1|"_s}));
    EXPECT_EQ(orderText("lblImponibile"), u"70,00"_s);
    EXPECT_EQ(orderRows(quote), (QStringList{u"A1x10"_s, u"A2x2"_s, u"A3x1"_s}));
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    press("cmdCancel");
}

// A free row at a final price: 122.00 typed VAT-inclusive at 22 % is 100.00
// before VAT; beside an A1 row of 10.00 the order is 110.00 + 24.20 =
// 134.20; back in warehouse mode the free row shows in the other grid.
TEST_P(CustomerOrder, AFreeRowAtAFinalPriceIsStoredWithoutVatBesideTheWarehouseRows)
{
    ASSERT_TRUE(newOrder());
    scanCode(u"A1"_s);
    QTest::keyClick(orderControl<QLineEdit>("txtCode_Articolo"), Qt::Key_F3);
    ui::testing::settle();
    ASSERT_TRUE(orderForm().m_blnLiberoNoMagazzino());
    QLineEdit *description = orderControl<QLineEdit>("txtDescrizioneLib");
    EXPECT_EQ(QApplication::focusWidget(), description);
    orderControl<ui::CheckBox>("chkPrzLibFinale")->setValue(ui::vbChecked);
    description->setText(u"Montaggio"_s);
    orderControl<ui::MaskEdBox>("mskPrezzoLib")->setText(u"122"_s);
    prompts->clear();
    QTest::keyClick(description, Qt::Key_Return);
    ui::testing::settle();
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    auto rows = orderForm().activeRows();
    ASSERT_EQ(rows->RowCount(false), 1);
    EXPECT_EQ(amountOf(*rows, "PrezzoVendita"), qvtest::money(100.00));
    EXPECT_EQ(orderText("lblImponibile"), u"110,00"_s);
    EXPECT_EQ(orderText("lblTotale"), u"134,20"_s);
    QTest::keyClick(description, Qt::Key_F3);
    ui::testing::settle();
    EXPECT_FALSE(orderForm().m_blnLiberoNoMagazzino());
    EXPECT_TRUE(orderControl<QWidget>("dgDettagli1")->isVisible());
    EXPECT_EQ(orderControl<QLabel>("lblArticoli1")->text(), u"> L I B E R I"_s);
    EXPECT_EQ(orderRows(orderForm().header()->RowOID(), "DettagliLiberi"), QStringList{u"Montaggiox1"_s});
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    press("cmdCancel");
}

// A rows grid heading clicked three times sorts its field ascending,
// descending, ascending again; the header panel's "Destinazione" group
// shows the destination options beside the narrowed panel, twice without
// narrowing it twice, and another group gives the panel its width back.
TEST_P(CustomerOrder, TheHeadingsSortTheRowsAndTheDestinationGroupMakesRoomForItsOptions)
{
    ASSERT_TRUE(newOrder());
    scanCode(u"A1"_s);
    scanCode(u"A2"_s);
    auto *grid = orderControl<ui::DataGrid>("dgDettagli");
    int at = -1;
    for (int i = 0; i < grid->columns().Count(); ++i)
        if (grid->columns().Item(i).DataField() == u"Descrizione"_s) at = i;
    ASSERT_GE(at, 0);
    QStringList orders;
    for (int click = 0; click < 3; ++click) {
        emit grid->HeadClick(at);
        ui::testing::settle();
        orders << orderForm().activeRows()->SortOrder();
    }
    EXPECT_EQ(orders, (QStringList{u"Descrizione"_s, u"Descrizione DESC"_s, u"Descrizione ASC"_s}));

    auto *panel = orderControl<vy::ctlVyDataPanel>("DataPanel");
    auto *options = orderControl<QWidget>("picSel_Destinazione");
    const double full = ui::twipsGeometry(panel).width;
    const double optionsWidth = ui::twipsGeometry(options).width;
    for (int twice = 0; twice < 2; ++twice) {
        emit panel->OnChangeFieldsGroup(u"Destinazione"_s);
        ui::testing::settle();
        EXPECT_NEAR(ui::twipsGeometry(panel).width, full - optionsWidth, 16) << twice;
        EXPECT_TRUE(options->isVisible());
        EXPECT_NEAR(ui::twipsGeometry(options).left, ui::twipsGeometry(panel).left + ui::twipsGeometry(panel).width, 16);
    }
    emit panel->OnChangeFieldsGroup(u"Documento"_s);
    ui::testing::settle();
    EXPECT_NEAR(ui::twipsGeometry(panel).width, full, 16);
    EXPECT_FALSE(options->isVisible());
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    press("cmdCancel");
}

// The grids follow the window, in twips: between the rows grid's top
// (3060) and the bottom panel (1545 high) an inner height of 9000 leaves
// H = 4395 for the rows grid and 4395 - 915 = 3480 for the sectors below
// their top (3975); once free rows stand beside the warehouse rows the
// rows grid takes 60 % of H, 2637, and the free rows grid the rest but
// the divider, 1756. A window lower than the rows grid's top and twice the
// bottom panel grows back to 6150.
TEST_P(CustomerOrder, TheGridsFollowTheWindowAndATooLowWindowGrowsBack)
{
    ASSERT_TRUE(newOrder());
    quorvik::frmOrdiniClienti &form = orderForm();
    const auto place = [&](const char *name) { return ui::twipsGeometry(orderControl<QWidget>(name)); };
    const auto innerHeight = [&](double inner) {
        form.setHeight(form.Height() - form.ScaleHeight() + inner);
        for (int i = 0; i < 5; ++i) ui::testing::settle();
    };
    constexpr double pixel = 16;  // a twips value lands on whole pixels
    innerHeight(9000);
    ASSERT_NEAR(form.ScaleHeight(), 9000, pixel);
    // The header grows towards its fields' height as far as the free
    // articles' panel (3300 high, under the code box) still ends above the
    // bottom panel: 9000 - 1545 - (3630 + 3300) = 525; the grids lose as much.
    const double grown = place("DataPanel").height - 2445;
    EXPECT_NEAR(grown, 525, pixel);
    EXPECT_NEAR(place("dgDettagli").height, 4395 - grown, pixel);
    EXPECT_NEAR(place("dgSettori").height, 3480 - grown, pixel);
    EXPECT_FALSE(orderControl<QWidget>("dgDettagli1")->isVisible());

    QTest::keyClick(orderControl<QLineEdit>("txtCode_Articolo"), Qt::Key_F3);
    ui::testing::settle();
    QLineEdit *description = orderControl<QLineEdit>("txtDescrizioneLib");
    description->setText(u"Montaggio"_s);
    orderControl<ui::MaskEdBox>("mskPrezzoLib")->setText(u"10"_s);
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClick(description, Qt::Key_F3);
    for (int i = 0; i < 5; ++i) ui::testing::settle();
    ASSERT_TRUE(orderControl<QWidget>("dgDettagli1")->isVisible());
    // The rows' 60 % and the free rows' 40 % of 4395 - 525 = 3870.
    EXPECT_NEAR(place("dgDettagli").height, 2322, pixel);
    EXPECT_NEAR(place("dgDettagli1").top, 3060 + grown + 2322 + 2, 2 * pixel);
    EXPECT_NEAR(place("dgDettagli1").height, 1546, 2 * pixel);

    // Too low for the grids: the header back at its design height, the
    // window grows back to the grids' top and twice the bottom panel.
    innerHeight(5000);
    EXPECT_NEAR(place("DataPanel").height, 2445, pixel);
    EXPECT_NEAR(form.ScaleHeight(), 6150, pixel);
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    press("cmdCancel");
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerOrder, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

class CustomerOrderPicture : public qvtest::CustomerOrderForm {};

// The form with rows of both kinds: laid out without faults, kept as a
// picture for a person to look at.
TEST_P(CustomerOrderPicture, TheFormIsLaidOutWellAndKeptAsAPicture)
{
    ASSERT_TRUE(newOrder(1));
    orderForm().Move(0, 0, 12600, 9600);
    scanCode(u"A1"_s);
    scanCode(u"A2"_s);
    QTest::qWait(50);
    ui::testing::settle();
    EXPECT_TRUE(ui::testing::layoutFaults(&orderForm()).isEmpty())
        << ui::testing::layoutFaults(&orderForm()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&orderForm(), u"frmOrdiniClienti.png"_s);
    // Two rows of 10.00 at 22 %: 20.00 + 4.40 = 24.40, the order still to fulfil.
    EXPECT_EQ(orderControl<ui::DataGrid>("dgDettagli")->ApproxCount(), 2);
    EXPECT_EQ(orderText("lblImponibile"), u"20,00"_s);
    EXPECT_EQ(orderText("lblIva"), u"4,40"_s);
    EXPECT_EQ(orderText("lblTotale"), u"24,40"_s);
    EXPECT_EQ(orderText("lblStato"), u"DA EVADERE"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerOrderPicture, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
