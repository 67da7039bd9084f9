// A supply entered in the supply form as a shop enters it: the supplier
// chosen from its list, the document type from its own, codes typed and
// scanned into rows at the purchase price, the supplier's document number
// asked for in the header panel, the payment confirmed in its form, and what
// the archive keeps; cancellation and the close box on a half-done supply.

#include "SupplyFormFixture.h"
#include "ToolsMenuPicture.h"

#include "../../support/SharedChecks.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"

#include <QTimer>

namespace {

using namespace Qt::StringLiterals;

class SupplyForm : public qvtest::SupplyFormWindow {};

// A1 twice and A2 once at 5.00, A3 scanned with its line end at 2.50, VAT
// 22 %: 17.50 + 3.85 = 21.35.
TEST_P(SupplyForm, CodesAndScansMakeRowsAndTheConfirmationArchivesTheSupplyWithItsPayment)
{
    ASSERT_TRUE(newSupply());
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, u"SELEZIONE FORNITORE PER NUOVA FORNITURA"_s);
    EXPECT_TRUE(shown[0].rows.contains(u"F1"_s));
    auto header = supplyForm().header();
    ASSERT_TRUE(header);
    EXPECT_TRUE(supplyForm().isVisible());
    EXPECT_TRUE(quorvik::program().DocumentFormOpen);
    EXPECT_EQ(header->ColValueStr(u"Fornitore"_s).isEmpty(), false);
    EXPECT_FALSE(header->ReferenceEmpty(u"Pagamento"_s)) << "the payment row comes with the supply";

    scanCode(u"A1"_s);
    scanCode(u"A1"_s);
    scanCode(u"A2"_s);
    // A scanner that hands over the code and its line end in one go.
    supplyControl<QLineEdit>("txtCode_Articolo")->insert(u"A3\n"_s);
    ui::testing::settle();
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 3) << "the same code again adds to its row";
    EXPECT_EQ(supplyText("lblImponibile"), u"17,50"_s);
    EXPECT_EQ(supplyText("lblIva"), u"3,85"_s);
    EXPECT_EQ(supplyText("lblTotale"), u"21,35"_s);
    EXPECT_TRUE(supplyControl<QLineEdit>("txtCode_Articolo")->text().isEmpty());

    // Without the supplier's document number the panel asks for it.
    prompts->clear();
    press("cmdConfirm");
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked()[0], u"Devi specificare il numero di documento oppure un riferimento che identifica la "
                          "fornitura..."_s);
    auto *panel = supplyControl<vy::ctlVyDataPanel>("DataPanel");
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && panel->isAncestorOf(focused)) << "the focus is on the panel's Documento";
    QTest::keyClicks(focused, u"F-77"_s);
    ui::testing::settle();

    const com::Variant supply = header->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
    bool paymentShown = false;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
        paymentShown = true;
        form.impl().cmdOK_Click();
    });
    press("cmdConfirm");

    EXPECT_TRUE(paymentShown);
    ASSERT_EQ(asked().size(), 1) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[0], u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s);
    EXPECT_FALSE(supplyForm().isLoaded());
    EXPECT_FALSE(quorvik::program().DocumentFormOpen);
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0) << "the supply committed";

    auto stored = complete(u"Forniture"_s, u"OID="_s + supply.toString());
    ASSERT_EQ(stored->RowCount(false), 1);
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(stored->ColValueStr(u"Documento"_s), u"F-77"_s);
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(17.50));
    EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(3.85));
    EXPECT_EQ(supplyRows(supply), (QStringList{u"A1x2"_s, u"A2x1"_s, u"A3x1"_s}));
    auto payment = stored->GetReference(u"Pagamento"_s);
    ASSERT_FALSE(payment->DataEmpty());
    EXPECT_EQ(amountOf(*payment, "Importo"), qvtest::money(21.35));
    EXPECT_EQ(payment->ColValueStr(u"Documento"_s), u"F-77"_s);
    EXPECT_EQ(stockOf(0), u"102"_s);
    EXPECT_EQ(stockOf(1), u"101"_s);
    EXPECT_EQ(stockOf(2), u"101"_s);
    const QString section = quorvik::SettingsSection(quorvik::kProductName, u"Forniture"_s).text(u"FornitoreDefault"_s);
    EXPECT_EQ(section, supplier.toString()) << "the supplier is remembered for the next supply";
}

TEST_P(SupplyForm, ConfirmingWithoutRowsIsRefusedAndTheCloseBoxKeepsAHalfDoneSupply)
{
    ASSERT_TRUE(newSupply());
    prompts->clear();
    press("cmdConfirm");
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked()[0], u"OPERAZIONE INCOMPLETA.\r\rDevi inserire almeno un elemento..."_s);
    EXPECT_TRUE(supplyForm().isVisible());

    scanCode(u"A1"_s);
    prompts->clear();
    supplyForm().close();
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(asked()[0], u"<OPERAZIONE NON COMPLETATA>\rUsare gli appositi tasti (Conferma/Annulla) per completare "
                          "l'operazione..."_s);
    EXPECT_TRUE(supplyForm().isVisible());
    EXPECT_TRUE(supplyForm().header());
}

// "Annulla" never rolls back: the unconfirmed supply, its rows and its
// stock movement are deleted and the transaction committed.
TEST_P(SupplyForm, CancellingDeletesTheUnconfirmedSupplyAndCommits)
{
    const int64_t supplies = count("Forniture");
    ASSERT_TRUE(newSupply());
    scanCode(u"A1"_s);
    EXPECT_EQ(stockOf(0), u"101"_s) << "the row loads the stock inside the transaction";

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della Fornitura ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdCancel");

    EXPECT_EQ(asked(), (QStringList{u"Confermi l'annullamento della Fornitura ?"_s,
                                    u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(supplyForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    EXPECT_EQ(count("Forniture"), supplies);
    EXPECT_EQ(count("DettagliForniture"), 0);
    EXPECT_EQ(stockOf(0), u"100"_s);
}

TEST_P(SupplyForm, ASupplierListClosedEmptyLeavesNothingBehind)
{
    const int64_t supplies = count("Forniture"), payments = count("AcquistoFornitori");
    answerLists({{u"Codice"_s, {}}}, shown);
    std::shared_ptr<clsDataSource> none;
    EXPECT_FALSE(quorvik::frmForniture::Add_Fornitura(none, window, 0));
    ui::testing::settle();

    EXPECT_FALSE(supplyForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    EXPECT_EQ(count("Forniture"), supplies);
    EXPECT_EQ(count("AcquistoFornitori"), payments);
}

// A new supply's payment and header are one write, also on a connection
// that keeps its transactions off: a header the archive refuses (a rule of
// the archive stands in for a full disk or a stop) leaves no payment, and
// no cash-book movement, without a supply pointing at it.
TEST_P(SupplyForm, AHeaderThatCannotBeWrittenLeavesNoPaymentBehind)
{
    const auto cn = quorvik::program().connection;
    cn->setUseTransaction(false);
    const int64_t supplies = count("Forniture"), payments = count("AcquistoFornitori"), cash = count("PrimaNota");
    {
        const qvtest::RefusedWrite refused(*cn, u"INSERT ON Forniture"_s);
        prompts->answerMsgBox(ui::vbNo);   // to the error's details
        EXPECT_FALSE(newSupply());
    }

    EXPECT_EQ(count("Forniture"), supplies);
    EXPECT_EQ(count("AcquistoFornitori"), payments);
    EXPECT_EQ(count("PrimaNota"), cash);
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

// The rows grid reaches down to the bottom panel, and the form laid out
// again when the second grid appears gives it the rest below 60 %.
TEST_P(SupplyForm, TheGridsEndAtTheBottomPanel)
{
    ASSERT_TRUE(newSupply());
    scanCode(u"A1"_s);
    QTest::qWait(5);
    ui::testing::settle();
    auto *rows = supplyControl<QWidget>("dgDettagli");
    auto *sectors = supplyControl<QWidget>("dgSettori");
    auto *bottom = supplyControl<QWidget>("pnlBottom");
    const int bottomTop = bottom->geometry().top();
    EXPECT_NEAR(rows->geometry().bottom() + 1, bottomTop, 1);
    EXPECT_NEAR(sectors->geometry().bottom() + 1, bottomTop, 1);
    EXPECT_FALSE(supplyControl<QWidget>("dgDettagli1")->isVisible()) << "no free rows yet";
}

// The form writes what the tables' own sequence writes for the same input:
// row by row and in the header, column by column.
TEST_P(SupplyForm, TheFormsSupplyEqualsThePurchaseSequencesColumnByColumn)
{
    ASSERT_TRUE(newSupply());
    for (const char *code : {"A1", "A1", "A2", "A3"}) scanCode(QString::fromUtf8(code));
    const com::Variant typed = supplyForm().header()->RowOID();
    supplyForm().header()->setColValue(u"Documento"_s, u"F-1"_s);
    prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
    press("cmdConfirm");
    ASSERT_FALSE(supplyForm().isLoaded());

    qvtest::PurchaseSequence purchase(cn, table(u"Forniture"_s));
    purchase.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
    purchase.document().SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
    purchase.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
    purchase.document().setColValue(u"Documento"_s, u"F-2"_s);
    purchase.add(articles[0], "QuantitàCarico", 2, 5.0);
    purchase.add(articles[1], "QuantitàCarico", 1, 5.0);
    purchase.add(articles[2], "QuantitàCarico", 1, 2.5);
    const com::Variant played = purchase.confirm();

    const auto stored = [&](const com::Variant &oid) {
        QStringList out;
        auto header = complete(u"Forniture"_s, u"OID="_s + oid.toString());
        for (const char *c : {"ImportoTotale", "ImportoTotaleIVA", "QuantitàTotale", "Archiviato"})
            out << QString::fromUtf8(c) + u'=' + header->ColValueStr(QString::fromUtf8(c));
        auto rows = header->GetReference(u"Dettagli"_s, u"Codice"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            for (const char *c : {"Codice", "QuantitàCarico", "PrezzoListino", "PercentualeSconto", "PrezzoUnitario",
                                  "Importo", "ImportoListino", "ImportoIVA", "ImportoFinale"})
                out << QString::fromUtf8(c) + u'=' + rows->ColValueStr(QString::fromUtf8(c));
        return out;
    };
    const QStringList byForm = stored(typed), bySequence = stored(played);
    EXPECT_EQ(byForm, bySequence);
    EXPECT_TRUE(byForm.contains(u"ImportoTotale=17,5"_s)) << byForm.join(u' ').toStdString();
    EXPECT_TRUE(byForm.contains(u"ImportoTotaleIVA=3,85"_s));
}

// The operation kind narrows the document types and causali offered: any
// (0) no returns' type, a load (1) no type of sales either, a return (2)
// the returns' types and no loading causale, so the default ACQUISTO gives
// way to the list and the new rows load -1.
TEST_P(SupplyForm, TheOperationKindNarrowsTheTypesAndCausaliOffered)
{
    struct Case {
        int16_t kind;
        const char *offered, *notOffered;
        bool reasonsListed;
        bool returns;
    };
    const Case cases[] = {{0, "FATTURA", "NOTA DI CREDITO", false, false},
                          {1, "FATTURA", "RICEVUTA NON FISCALE", false, false},
                          {2, "NOTA DI CREDITO", "", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        shown.clear();
        std::vector<ListAnswer> answers{{u"Codice"_s, u"F1"_s}, {u"Descrizione"_s, QString::fromUtf8(c.offered)}};
        if (c.reasonsListed) answers.push_back({u"Descrizione"_s, u"RESO / CONTO VENDITA"_s});
        answerLists(answers, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmForniture::Add_Fornitura(none, window, c.kind);
        ui::testing::settle();
        ASSERT_TRUE(opened);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_TRUE(shown[1].rows.contains(QString::fromUtf8(c.offered))) << shown[1].rows.join(u',').toStdString();
        if (*c.notOffered) EXPECT_FALSE(shown[1].rows.contains(QString::fromUtf8(c.notOffered)));
        EXPECT_EQ(shown.size() == 3u, c.reasonsListed);
        if (c.reasonsListed) {
            EXPECT_FALSE(shown[2].rows.contains(u"ACQUISTO"_s));
            EXPECT_TRUE(shown[2].rows.contains(u"RESO / CONTO VENDITA"_s));
        }
        scanCode(u"A1"_s);
        EXPECT_EQ(supplyForm().activeRows()->ColValueStr(u"QuantitàCarico"_s), c.returns ? u"-1"_s : u"1"_s);
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della Fornitura ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        press("cmdCancel");
        ASSERT_FALSE(supplyForm().isLoaded());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyForm, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SupplyFormPicture : public SupplyForm {};

// The form with rows: laid out without faults, kept as a picture for a
// person to look at.
TEST_P(SupplyFormPicture, TheFormWithRowsIsLaidOutWellAndKeptAsAPicture)
{
    ASSERT_TRUE(newSupply());
    supplyForm().Move(0, 0, 12600, 9600);
    for (const char *code : {"A1", "A2", "A1", "A3"}) scanCode(QString::fromUtf8(code));
    // A free row, then back to the warehouse rows: both grids show.
    QTest::keyClick(supplyControl<QLineEdit>("txtCode_Articolo"), Qt::Key_F3);
    ui::testing::settle();
    supplyControl<QLineEdit>("txtDescrizioneLib")->setText(u"Trasporto"_s);
    supplyControl<ui::MaskEdBox>("mskPrezzoLib")->setText(u"12,50"_s);
    supplyControl<vy::ctlVyCommand>("cmdAdd_ArticoloLib")->Click();
    ui::testing::settle();
    QTest::keyClicks(supplyControl<QLineEdit>("txtDescrizioneLib"), u"Tras"_s);
    QTest::qWait(200);
    ui::testing::settle();
    EXPECT_TRUE(ui::testing::layoutFaults(&supplyForm()).isEmpty())
        << ui::testing::layoutFaults(&supplyForm()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&supplyForm(), u"frmForniture-free.png"_s);
    // The free rows in the upper grid, the warehouse rows (A1 twice, A2,
    // A3) below them; the description being typed again in the free
    // article's box.
    EXPECT_EQ(supplyControl<ui::DataGrid>("dgDettagli")->ApproxCount(), 1);
    EXPECT_EQ(supplyControl<ui::DataGrid>("dgDettagli1")->ApproxCount(), 3);
    EXPECT_EQ(supplyControl<QLineEdit>("txtDescrizioneLib")->text(), u"Tras"_s);
    supplyControl<QLineEdit>("txtDescrizioneLib")->clear();
    QTest::keyClick(supplyControl<QLineEdit>("txtDescrizioneLib"), Qt::Key_F3);
    ui::testing::settle();
    EXPECT_TRUE(supplyControl<QWidget>("dgDettagli1")->isVisible());
    QTest::qWait(50);
    EXPECT_TRUE(ui::testing::layoutFaults(&supplyForm()).isEmpty())
        << ui::testing::layoutFaults(&supplyForm()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&supplyForm(), u"frmForniture-rows.png"_s);
    // The warehouse rows back in the upper grid, the free row below; the
    // amounts of both: 2 x 5.00 + 5.00 + 2.50 + 12.50 = 30.00, VAT at 22 %
    // 3.85 + 2.75 = 6.60, in all 36.60.
    EXPECT_EQ(supplyControl<ui::DataGrid>("dgDettagli")->ApproxCount(), 3);
    EXPECT_EQ(supplyControl<ui::DataGrid>("dgDettagli1")->ApproxCount(), 1);
    EXPECT_TRUE(supplyControl<QLineEdit>("txtCode_Articolo")->isVisible());
    EXPECT_EQ(supplyText("lblImponibile"), u"30,00"_s);
    EXPECT_EQ(supplyText("lblIva"), u"6,60"_s);
    EXPECT_EQ(supplyText("lblTotale"), u"36,60"_s);
}

// The tools menu its "STRUMENTI" button pops up, built by the same
// routine as the sales form's, its e-invoice submenu open.
TEST_P(SupplyFormPicture, TheToolsMenuOpensOnItsButtonAndIsKeptAsAPicture)
{
    ASSERT_TRUE(newSupply());
    supplyForm().Move(0, 0, 12600, 9600);
    scanCode(u"A1"_s);
    // The grid shows its row once its deferred layout has run.
    QTest::qWait(50);
    qvtest::openToolsMenuAndKeepPictures(supplyForm(), *supplyControl<vy::ctlVyCommand>("cmdCompleteData"),
                                         u"frmForniture"_s);
    EXPECT_TRUE(supplyForm().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormPicture, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SupplyFormLookup : public SupplyForm {};

// The first criterion that finds rows decides: the code the article's code
// begins with, then its quick code, then its additional code: A1's quick
// code is "77", A2's additional code "8001", and A1's additional code "A3"
// loses to A3's own code.
TEST_P(SupplyFormLookup, ACodeFindsItsArticleByTheFirstCriterionThatMatches)
{
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET CodiceRapido='77' WHERE Codice='A1'"_s);
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET CodiceAggiuntivo='8001' WHERE Codice='A2'"_s);
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET CodiceAggiuntivo='A3' WHERE Codice='A1'"_s);
    ASSERT_TRUE(newSupply());
    struct Case {
        const char *typed, *added;
    };
    const Case cases[] = {{"77", "A1"}, {"8001", "A2"}, {"A3", "A3"}};
    for (const Case &c : cases) {
        scanCode(QString::fromUtf8(c.typed));
        auto rows = supplyForm().activeRows();
        EXPECT_EQ(rows->ColValueStr(u"Codice"_s), QString::fromUtf8(c.added)) << c.typed;
    }
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();

    // "A" begins three codes: the list, and A2 chosen from it.
    shown.clear();
    answerLists({{u"Codice"_s, u"A2"_s}}, shown);
    scanCode(u"A"_s);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rows, (QStringList{u"A1"_s, u"A2"_s, u"A3"_s}));
    EXPECT_EQ(supplyForm().activeRows()->ColValueStr(u"QuantitàCarico"_s), u"2"_s) << "A2 once more";

    // An unknown code answered No adds nothing and clears the field.
    prompts->clear();
    kftest::whenShown<quorvik::frmMsgBeep>([](quorvik::frmMsgBeep &box) {
        box.findChild<vy::ctlVyCommand *>(u"cmdNo"_s)->Click();
    });
    scanCode(u"ZZ9"_s);
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 3);
    EXPECT_TRUE(supplyControl<QLineEdit>("txtCode_Articolo")->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormLookup, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SupplyFormEditing : public SupplyForm {};

// A confirmed supply opened again: its rows shown, "Annulla" closes without
// a question, deletes nothing and ends the transaction.
TEST_P(SupplyFormEditing, AConfirmedSupplyOpensForEditingAndCancellingKeepsIt)
{
    qvtest::PurchaseSequence purchase(cn, table(u"Forniture"_s));
    purchase.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
    purchase.document().SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
    purchase.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
    purchase.document().setColValue(u"Documento"_s, u"F-9"_s);
    purchase.add(articles[0], "QuantitàCarico", 3, 5.0);
    const com::Variant oid = purchase.confirm();
    auto supplies = complete(u"Forniture"_s, u"OID="_s + oid.toString());
    ASSERT_EQ(supplies->RowCount(false), 1);

    quorvik::frmForniture::Edit_Fornitura(window, supplies, false, false);
    ui::testing::settle();

    ASSERT_TRUE(supplyForm().isVisible());
    EXPECT_EQ(supplyForm().Caption(), u"Operazione Fornitore / Acquisto - MODIFICA "_s);
    EXPECT_EQ(supplyRows(oid), QStringList{u"A1x3"_s});
    ASSERT_TRUE(supplyForm().activeRows());
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 1);
    EXPECT_EQ(supplyText("lblImponibile"), u"15,00"_s);

    prompts->clear();
    press("cmdCancel");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_FALSE(supplyForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    EXPECT_EQ(supplyRows(oid), QStringList{u"A1x3"_s});
    EXPECT_EQ(stockOf(0), u"103"_s);
}

// A confirmed supply of A1 (5.00 + 22 % = 6.10) opened again and A2 added
// (12.20): its payment of 6.10 follows only when the user says so.
TEST_P(SupplyFormEditing, ThePaymentFollowsAChangedSupplyOnlyWhenTheUserAgrees)
{
    struct Case {
        ui::VbMsgBoxResult answer;
        const char *paid;
    };
    const Case cases[] = {{ui::vbNo, "6,1"}, {ui::vbYes, "12,2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paid);
        ASSERT_TRUE(newSupply());
        scanCode(u"A1"_s);
        const com::Variant oid = supplyForm().header()->RowOID();
        supplyForm().header()->setColValue(u"Documento"_s, u"F-"_s + QString::fromUtf8(c.paid));
        prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
        qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
        press("cmdConfirm");
        ASSERT_FALSE(supplyForm().isLoaded());

        auto supplies = complete(u"Forniture"_s, u"OID="_s + oid.toString());
        quorvik::frmForniture::Edit_Fornitura(window, supplies, false, false);
        ui::testing::settle();
        scanCode(u"A2"_s);
        prompts->clear();
        prompts->answerMsgBox(c.answer);  // Vuoi aggiornare i dati del pagamento ?
        prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
        if (c.answer == ui::vbYes)
            qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
        press("cmdConfirm");

        ASSERT_GE(asked().size(), 1);
        EXPECT_EQ(asked()[0], u"L'importo del pagamento è variato, da 6,10 a 12,20\r\rVuoi aggiornare i dati del pagamento ?"_s);
        EXPECT_FALSE(supplyForm().isLoaded());
        auto payment = complete(u"Forniture"_s, u"OID="_s + oid.toString())->GetReference(u"Pagamento"_s);
        EXPECT_EQ(payment->ColValueStr(u"Importo"_s), QString::fromUtf8(c.paid));
        EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    }
}

// Opened to wait, the call returns only once the form has unloaded, the
// program answering meanwhile.
TEST_P(SupplyFormEditing, AnOpeningThatWaitsReturnsWhenTheFormUnloads)
{
    qvtest::PurchaseSequence purchase(cn, table(u"Forniture"_s));
    purchase.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
    purchase.document().SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
    purchase.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
    purchase.document().setColValue(u"Documento"_s, u"F-9"_s);
    purchase.add(articles[0], "QuantitàCarico", 3, 5.0);
    const com::Variant oid = purchase.confirm();
    auto supplies = complete(u"Forniture"_s, u"OID="_s + oid.toString());
    bool shownWhileWaiting = false;
    QTimer::singleShot(0, [&] {
        ui::testing::settle();
        shownWhileWaiting = supplyForm().isVisible() && supplyForm().header();
        press("cmdCancel");
    });

    quorvik::frmForniture::Edit_Fornitura(window, supplies, false, true);

    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_FALSE(supplyForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormEditing, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
