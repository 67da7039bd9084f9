// Free rows of a delivery note (articles outside the warehouse, known by
// their description), their quantity by the note's causale, and the web
// shop's orders imported from its own archive: the rows whose code is a
// warehouse article's as warehouse rows, the others as free rows.

#include "DeliveryNoteFormFixture.h"

#include "../shell/ViewWindow.h"
#include "../../support/WebShopArchive.h"

#include "kestrel_forms/dataform/frmDataForm.h"

#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "util/modLibTools.h"

#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"

namespace {

using namespace Qt::StringLiterals;

class DeliveryNoteFree : public qvtest::DeliveryNoteForm {
protected:
    void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &noteForm(), k);
        ui::testing::settle();
    }
};

// 122.00 typed VAT-inclusive at 22 % is 100.00 before VAT; two of them:
// 200.00 + 44.00 = 244.00.
TEST_P(DeliveryNoteFree, F3SwitchesToFreeRowsAndAFinalPriceIsStoredWithoutVat)
{
    ASSERT_TRUE(newNote());
    key(Qt::Key_F3);
    ASSERT_TRUE(noteForm().m_blnLiberoNoMagazzino());
    QLineEdit *description = noteControl<QLineEdit>("txtDescrizioneLib");
    ASSERT_TRUE(description->isVisible());
    EXPECT_FALSE(noteControl<QLineEdit>("txtCode_Articolo")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), description);
    noteControl<ui::CheckBox>("chkPrzLibFinale")->setValue(ui::vbChecked);
    description->setText(u"Montaggio \t "_s);
    noteControl<ui::MaskEdBox>("mskPrezzoLib")->setText(u"122"_s);
    noteControl<ui::MaskEdBox>("mskQuantitaLib")->setText(u"2"_s);
    prompts->clear();
    QTest::keyClick(description, Qt::Key_Return);
    ui::testing::settle();

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    auto rows = noteForm().activeRows();
    ASSERT_EQ(rows->RowCount(false), 1);
    EXPECT_EQ(rows->ColValueStr(u"Descrizione"_s), u"Montaggio"_s);
    EXPECT_EQ(amountOf(*rows, "PrezzoVendita"), qvtest::money(100.00));
    EXPECT_EQ(noteText("lblImponibile"), u"200,00"_s);
    EXPECT_EQ(noteText("lblTotale"), u"244,00"_s);
    EXPECT_EQ(noteControl<ui::MaskEdBox>("mskQuantitaLib")->Text(), u"1"_s);
    EXPECT_EQ(noteControl<ui::DataCombo>("cmbIVALib")->Text(), u"IVA PREDEFINITA"_s) << "the choices stay";

    // Back to warehouse rows: the free row shows in the other grid.
    key(Qt::Key_F3);
    EXPECT_FALSE(noteForm().m_blnLiberoNoMagazzino());
    EXPECT_TRUE(noteControl<QWidget>("dgDettagli1")->isVisible());
    EXPECT_EQ(noteControl<QLabel>("lblArticoli1")->text(), u"> L I B E R I"_s);
    // The rows grid takes 60 % of the height left above the bottom panel, the
    // free rows' grid the rest less 2 twips, both ending at the panel.
    const ui::TwipsRect rowsGrid = ui::twipsGeometry(noteControl<QWidget>("dgDettagli"));
    const ui::TwipsRect freeGrid = ui::twipsGeometry(noteControl<QWidget>("dgDettagli1"));
    const double left = noteForm().ScaleHeight() - ui::twipsGeometry(noteControl<QWidget>("pnlBottom")).height - rowsGrid.top;
    EXPECT_NEAR(rowsGrid.height, 0.6 * left, 15);
    EXPECT_NEAR(freeGrid.top, rowsGrid.top + rowsGrid.height + 2, 15);
    EXPECT_NEAR(freeGrid.top + freeGrid.height, rowsGrid.top + left, 15);

    // Enter with an empty description and price confirms the note.
    key(Qt::Key_F3);
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);  // Confermi l'archiviazione ?
    QTest::keyClick(description, Qt::Key_Return);
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"Confermi l'archiviazione ?"_s});
}

// The free rows' quantity follows the causale: a causale that brings goods
// back (loading only, or returns) proposes -1, the others 1.
TEST_P(DeliveryNoteFree, TheFreeRowQuantityFollowsTheCausale)
{
    struct Case {
        int16_t kind;
        const char *reason;
        const char *quantity;
    };
    const Case cases[] = {{3, "RESO", "-1"}, {1, "CONTO RIPARAZIONE", "-1"}, {2, "VENDITA", "1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<ListAnswer> more;
        if (c.kind != 2) more.push_back({u"Descrizione"_s, QString::fromUtf8(c.reason)});
        ASSERT_TRUE(newNote(c.kind, more));
        key(Qt::Key_F3);
        EXPECT_EQ(noteControl<ui::MaskEdBox>("mskQuantitaLib")->Text(), QString::fromUtf8(c.quantity));
        press("cmdCancel");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNoteFree, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// ---- the web shop's archive ----------------------------------------------------------

class DeliveryNoteWeb : public qvtest::DeliveryNoteForm {
protected:
    void SetUp() override
    {
        DeliveryNoteForm::SetUp();
        if (HasFatalFailure()) return;
        shop = std::make_unique<qvtest::WebShopArchive>();
        ASSERT_TRUE(shop->ok());
        options().Enable_WebFunctions = true;
    }
    void TearDown() override
    {
        shop.reset();
        DeliveryNoteForm::TearDown();
    }
    using WebRow = qvtest::WebShopArchive::Row;
    void webOrder(const char *customer, const std::vector<WebRow> &rows) { shop->order(customer, rows); }

    std::unique_ptr<qvtest::WebShopArchive> shop;
};

// A1 x2 is a warehouse article's code: a warehouse row at its list price
// (20.00); "Spedizione" x1 at 5.00 is no article: a free row; the row of
// quantity 0 is left out. The order imported twice: 50.00 + 22 % = 61.00,
// and the note's Note takes the order's reference once.
TEST_P(DeliveryNoteWeb, AWebOrdersRowsComeInAsWarehouseAndFreeRowsWithTheirReference)
{
    webOrder("Rossi Mario", {{"A1", "Articolo uno", 2, 10},
                             {"SPED", "Spedizione", 1, 5},
                             {"A2", "Nulla", 0, 10}});
    ASSERT_TRUE(newNote());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        answerLists({{u"Cliente"_s, u"Rossi Mario"_s}}, shown);
        kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
            dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
        });
        prompts->clear();
        noteForm().findChild<QAction *>(u"mnuLoadFromWeb_Ordine"_s)->trigger();
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(5);
            ui::testing::settle();
        }
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    }
    const QString reference = u"Ord.Web Di [Rossi Mario] Del 12/03/2026"_s;
    auto header = noteForm().header();
    EXPECT_EQ(header->ColValueStr(u"Note"_s), u" - "_s + reference) << "once, though imported twice";
    EXPECT_FALSE(noteForm().m_blnLiberoNoMagazzino()) << "the form ends on the class it started with";
    auto warehouse = noteForm().activeRows();
    auto free = noteForm().otherRows();
    ASSERT_EQ(warehouse->RowCount(false), 2);
    ASSERT_EQ(free->RowCount(false), 2);
    warehouse->RowFirst();
    EXPECT_EQ(warehouse->ColValueStr(u"Codice"_s), u"A1"_s);
    EXPECT_EQ(warehouse->ColValueStr(u"QuantitàTrasporto"_s), u"2"_s);
    EXPECT_EQ(warehouse->ColValueStr(u"Riferimento"_s), reference);
    free->RowFirst();
    EXPECT_EQ(free->ColValueStr(u"Descrizione"_s), u"Spedizione"_s);
    EXPECT_EQ(amountOf(*free, "PrezzoUnitario"), qvtest::money(5.00));
    EXPECT_EQ(free->ColValueStr(u"Riferimento"_s), reference);
    EXPECT_EQ(noteText("lblImponibile"), u"50,00"_s) << "each row twice";
    EXPECT_EQ(noteText("lblTotale"), u"61,00"_s);
}

TEST_P(DeliveryNoteWeb, WithoutTheWebShopNothingIsImported)
{
    quorvik::modGlobal::setWebShopDefinition({});
    QStringList told;
    modLibTools::SetMessageBoxHandler([&](const QString &prompt, int, const QString &) {
        told << prompt;
        return int(modLibTools::vbOK);
    });
    ASSERT_TRUE(newNote());
    prompts->clear();
    noteForm().findChild<QAction *>(u"mnuLoadFromWeb_Ordine"_s)->trigger();
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(5);
        ui::testing::settle();
    }
    modLibTools::SetMessageBoxHandler({});
    EXPECT_EQ(told, QStringList{u"Indirizzo del servizio di pubblicazione dati su Web non impostato.\r\rIndicarlo in "
                                u"\"Pubblicazione Dati (Web)...\" del menu Configura."_s});
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNoteWeb, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class DeliveryNoteWebRefused : public DeliveryNoteWeb {};

// A web row the free rows refuse (a VAT code the archive does not know)
// opens the row's form on what it brought; closed unsaved, the row is left
// out and said so, and the import goes on.
TEST_P(DeliveryNoteWebRefused, ARefusedFreeRowOpensItsFormAndClosedUnsavedIsLeftOut)
{
    webOrder("Rossi Mario", {{"IMB", "Imballo", 1, 2, u"ZZ"_s}, {"SPED", "Spedizione", 1, 5}});
    ASSERT_TRUE(newNote());
    answerLists({{u"Cliente"_s, u"Rossi Mario"_s}}, shown);
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    QString formShown;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
        formShown = form.Caption();
        prompts->answerMsgBox(ui::vbYes);  // Annullare l'inserimento ?
        form.impl().cmdCancel_Click();
    });
    prompts->clear();
    noteForm().findChild<QAction *>(u"mnuLoadFromWeb_Ordine"_s)->trigger();
    for (int i = 0; i < 300 && !asked().contains(u"Dettaglio non acquisito: \rImballo"_s); ++i) QTest::qWait(10);
    ui::testing::settle();

    EXPECT_FALSE(formShown.isEmpty());
    EXPECT_EQ(asked(), (QStringList{u"Annullare l'inserimento ?"_s, u"Dettaglio non acquisito: \rImballo"_s}));
    auto free = noteForm().otherRows();
    ASSERT_EQ(free->RowCount(false), 1);
    free->RowFirst();
    EXPECT_EQ(free->ColValueStr(u"Descrizione"_s), u"Spedizione"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNoteWebRefused, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
