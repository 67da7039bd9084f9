// A delivery note to a customer entered as a shop enters it: "Nuovo..." of
// the delivery notes asks the customer (type and causale from their
// defaults), codes typed and scanned into rows, a discount formula applied
// to all rows, the confirmation archiving, remembering and committing; an
// empty note, the close box and cancellation; the new destination offered as
// the customer's shipping address; a note converted from a sale inside the
// sale's transaction.

#include "DeliveryNoteFormFixture.h"

#include "quorvik/ui/documents/AddressOptions.h"
#include "quorvik/ui/documents/DeliveryNoteKeys.h"
#include "quorvik/ui/documents/DocumentForms.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "../../support/PurchaseSequence.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/KeyCodes.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;

class DeliveryNote : public qvtest::DeliveryNoteForm {};

// A1 scanned twice and A2 once at 10.00: 30.00 + 22 % = 36.60. The formula
// 10+5 gives 14,5 % (10 + 5 - 10 x 5 / 100), applied to both rows:
// A1 2 x 8.55 = 17.10, A2 8.55: 25.65; VAT 22 % of it 5.643, kept to four
// places by the note and shown 5,64; total 31.293, shown 31,29.
TEST_P(DeliveryNote, CodesMakeRowsADiscountFormulaReachesEveryRowAndTheConfirmationArchivesAndCommits)
{
    ASSERT_TRUE(newNote()) << asked().join(u'|').toStdString();
    ASSERT_EQ(shown.size(), 1u) << "one type for goods delivered, the causale remembered: only the customer is asked";
    EXPECT_EQ(shown[0].caption, u"SELEZIONE CLIENTE PER NUOVO D.D.T."_s);
    auto header = noteForm().header();
    ASSERT_TRUE(header);
    EXPECT_TRUE(noteForm().isVisible());
    EXPECT_EQ(transactions(), 1);
    EXPECT_EQ(header->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), u"VENDITA"_s);
    EXPECT_EQ(header->GetReference(u"TipoTrasporto"_s)->ColValueStr(u"Abbreviazione"_s), u"D.d.T."_s);
    EXPECT_FALSE(header->ColValueBool(u"Archiviato"_s)) << "the new header is written at once, unconfirmed";

    scanCode(u"A1"_s);
    scanCode(u"A1"_s);
    noteControl<QLineEdit>("txtCode_Articolo")->insert(u"A2\n"_s);
    ui::testing::settle();
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 2) << "the same code again adds to its row";
    EXPECT_EQ(noteText("lblImponibile"), u"30,00"_s);
    EXPECT_EQ(noteText("lblIva"), u"6,60"_s);
    EXPECT_EQ(noteText("lblTotale"), u"36,60"_s);
    EXPECT_EQ(stockOf(0), u"98"_s) << "rows move stock as they are written";

    prompts->clear();
    prompts->answerInputBox(u"10+5"_s);
    prompts->answerMsgBox(ui::vbYes);  // Vuoi applicare lo sconto agli articoli già selezionati ?
    press("cmdScontoFormula");
    auto *discount = noteControl<ui::MaskEdBox>("txtSconto");
    EXPECT_EQ(discount->Text(), u"14,5"_s);
    noteControl<QLineEdit>("txtCode_Articolo")->setFocus();
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"Vuoi applicare lo sconto agli articoli già selezionati ?"_s});
    EXPECT_EQ(noteText("lblImponibile"), u"25,65"_s);
    EXPECT_EQ(noteText("lblIva"), u"5,64"_s);
    EXPECT_EQ(noteText("lblTotale"), u"31,29"_s);

    const com::Variant note = header->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdConfirm");

    EXPECT_EQ(asked(), (QStringList{u"Confermi l'archiviazione ?"_s,
                                    u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(transactions(), 0) << "the note committed";
    auto stored = storedNote(note);
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(25.65));
    EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(5.643));
    EXPECT_EQ(noteRows(note), (QStringList{u"A1x2"_s, u"A2x1"_s}));
    EXPECT_EQ(stockOf(0), u"98"_s);
    EXPECT_EQ(stockOf(1), u"99"_s);
    const quorvik::SettingsSection defaults(quorvik::kProductName, u"TrasportiClienti"_s);
    EXPECT_EQ(defaults.text(u"CausaleDefault"_s), oidText("Causali", "VENDITA"));
    EXPECT_EQ(defaults.text(u"TipoDocDefault"_s), stored->ColReferenceOID(u"TipoTrasporto"_s).toString());
}

TEST_P(DeliveryNote, AnEmptyNoteIsConfirmedOnlyAsCancelledAndTheCloseBoxKeepsAHalfDoneNote)
{
    ASSERT_TRUE(newNote());
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    press("cmdConfirm");
    EXPECT_EQ(asked(), QStringList{u"OPERAZIONE INCOMPLETA.\r\rSi tratta di documento annullato ?"_s});
    EXPECT_TRUE(noteForm().isVisible());
    EXPECT_FALSE(noteForm().header()->ColValueBool(u"Archiviato"_s));

    scanCode(u"A1"_s);
    prompts->clear();
    noteForm().close();
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"<OPERAZIONE NON COMPLETATA>\rUsare gli appositi tasti (Conferma/Annulla) per "
                                   "completare l'operazione..."_s});
    EXPECT_TRUE(noteForm().isVisible());

    // Yes to the empty-note question archives it as cancelled.
    press("cmdDeleteItem");
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 0);
    const com::Variant note = noteForm().header()->RowOID();
    prompts->clear();
    for (ui::VbMsgBoxResult a : {ui::vbYes, ui::vbYes, ui::vbNo}) prompts->answerMsgBox(a);
    press("cmdConfirm");
    auto stored = storedNote(note);
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(stored->ColValueStr(u"Note"_s), u"ANNULLATO"_s);
    EXPECT_EQ(stockOf(0), u"100"_s);
}

// "Annulla" deletes the unconfirmed note with its rows and stock movement,
// and commits; no question for a note without rows.
TEST_P(DeliveryNote, CancellingDeletesTheUnconfirmedNoteAndCommits)
{
    const int64_t notes = count("TrasportiClienti");
    ASSERT_TRUE(newNote());
    scanCode(u"A1"_s);
    cancelNoteWithRows();
    EXPECT_EQ(count("TrasportiClienti"), notes);
    EXPECT_EQ(count("DettagliDDTClienti"), 0);
    EXPECT_EQ(stockOf(0), u"100"_s);

    ASSERT_TRUE(newNote());
    prompts->clear();
    press("cmdCancel");
    EXPECT_TRUE(asked().isEmpty()) << "a note without rows closes without a question";
    EXPECT_EQ(count("TrasportiClienti"), notes);
}

TEST_P(DeliveryNote, AClosedCustomerListLeavesNothingBehind)
{
    const int64_t notes = count("TrasportiClienti");
    answerLists({{u"Codice"_s, {}}}, shown);
    std::shared_ptr<clsDataSource> none;
    EXPECT_FALSE(quorvik::frmTrasportiClienti::Add_Trasporto(none, window, 2));
    ui::testing::settle();
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(transactions(), 0);
    EXPECT_EQ(count("TrasportiClienti"), notes);
}

// The destination options follow the header; another destination typed
// is offered as the customer's shipping address on confirmation.
TEST_P(DeliveryNote, ANewDestinationIsOfferedAsTheCustomersShippingAddress)
{
    const com::Variant rome = add("Comuni", {{"Descrizione", "Roma"}, {"Provincia", "RM"}, {"CAP", "00100"}});
    const com::Variant milan = add("Comuni", {{"Descrizione", "Milano"}, {"Provincia", "MI"}, {"CAP", "20100"}});
    auto customer = row(u"Clienti"_s, u"Codice"_s, u"C1"_s);
    customer->setColValue(u"Indirizzo"_s, u"Via Roma 1"_s);
    customer->SetReference(u"Città"_s, rome);
    customer->setColValue(u"IndirizzoSpedizione"_s, u"Via Appia 5"_s);
    customer->SetReference(u"CittàSpedizione"_s, rome);
    ASSERT_EQ(qvtest::saveAsAForm(*customer).toStdString(), "");

    ASSERT_TRUE(newNote());
    auto header = noteForm().header();
    auto *sede = noteControl<ui::OptionButton>("optDest_Sede");
    auto *sped = noteControl<ui::OptionButton>("optDest_Sped");
    auto *other = noteControl<ui::OptionButton>("optDest_Altro");
    sped->setValue(true);
    ui::testing::settle();
    EXPECT_EQ(header->ColValueStr(u"IndirizzoDestinazione"_s), u"Via Appia 5"_s);
    header->setColValue(u"IndirizzoDestinazione"_s, u"Via Roma 1"_s);
    EXPECT_TRUE(sede->Value()) << "the customer's own address and town";
    header->setColValue(u"Destinazione"_s, u"Magazzino Nord"_s);
    header->setColValue(u"IndirizzoDestinazione"_s, u"Via Torino 9"_s);
    header->SetReference(u"CittàDestinazione"_s, milan);
    EXPECT_TRUE(other->Value());
    scanCode(u"A1"_s);

    prompts->clear();
    for (ui::VbMsgBoxResult a : {ui::vbYes, ui::vbYes, ui::vbNo}) prompts->answerMsgBox(a);
    press("cmdConfirm");
    ASSERT_EQ(asked().size(), 3u) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[1], u"< ALTRO INDIRIZZO SPEDIZIONE >\r\rPRECEDENTE:\r    Via Appia 5\r    Roma\r\rNUOVO:\r    "
                          "Via Torino 9\r    Milano\r\rVuoi utilizzare lo stesso indirizzo di spedizione per tutte le "
                          "successive operazioni ?"_s);
    auto after = row(u"Clienti"_s, u"Codice"_s, u"C1"_s);
    EXPECT_EQ(after->ColValueStr(u"IndirizzoSpedizione"_s), u"Via Torino 9"_s);
    EXPECT_EQ(after->ColValueStr(u"CittàSpedizione"_s), u"Milano"_s);
    EXPECT_EQ(transactions(), 0);
}

// A note begun for a customer without a town has the blank town; the
// customer's address completed meanwhile and then chosen brings its town.
TEST_P(DeliveryNote, ChoosingTheCustomersAddressBringsItsTown)
{
    const com::Variant rome = add("Comuni", {{"Descrizione", "Roma"}, {"Provincia", "RM"}, {"CAP", "00100"}});
    ASSERT_TRUE(newNote());
    auto header = noteForm().header();
    ASSERT_EQ(header->ColValueStr(u"CittàDestinazione"_s), QString());
    auto customer = header->GetReference(u"Cliente"_s);
    customer->setColValue(u"Indirizzo"_s, u"Via Roma 1"_s);
    customer->SetReference(u"Città"_s, rome);
    customer->UpdateRow();

    noteControl<ui::OptionButton>("optDest_Altro")->setValue(true);
    noteControl<ui::OptionButton>("optDest_Sede")->setValue(true);
    ui::testing::settle();

    EXPECT_EQ(header->ColValueStr(u"IndirizzoDestinazione"_s), u"Via Roma 1"_s);
    EXPECT_EQ(header->ColReferenceOID(u"CittàDestinazione"_s).toDouble(), rome.toDouble());
}

// The town copied with the address chosen, by each document's rule: a sale
// or an order takes the subject's town whenever the two differ, a delivery
// note only when both are set. Subjects and headers always hold a town (one
// without has the blank town, copied as any other), so both rules give the
// subject's town on every combination a row can hold.
TEST_P(DeliveryNote, TheChosenAddressBringsItsTownByTheDocumentsRule)
{
    using quorvik::documentform::CopyAddress;
    using quorvik::documentform::kDestination;
    using quorvik::documentform::TownCopy;
    const com::Variant rome = add("Comuni", {{"Descrizione", "Roma"}, {"Provincia", "RM"}, {"CAP", "00100"}});
    const com::Variant milan = add("Comuni", {{"Descrizione", "Milano"}, {"Provincia", "MI"}, {"CAP", "20100"}});
    ASSERT_TRUE(newNote());
    auto header = noteForm().header();
    const com::Variant blank = header->ColReferenceOID(u"CittàDestinazione"_s);
    ASSERT_FALSE(blank.isNullish()) << "a new note holds the blank town";
    auto customer = header->GetReference(u"Cliente"_s);
    customer->setColValue(u"Indirizzo"_s, u"Via Roma 1"_s);
    customer->setColValue(u"IndirizzoSpedizione"_s, u"Via Appia 5"_s);
    const auto oid = [](const com::Variant &v) { return v.isNullish() ? QString() : QString::number(v.toDouble()); };
    struct Case {
        bool office;
        com::Variant subjectTown, placeTown;
    };
    // Both rules give the subject's town on every stored combination.
    const Case cases[] = {
        {true, rome, milan}, {true, rome, rome}, {true, blank, milan}, {false, milan, blank}, {false, milan, rome},
    };
    for (const TownCopy rule : {TownCopy::WhenDifferent, TownCopy::WhenBothSetAndDifferent}) {
        for (const Case &c : cases) {
            customer->SetReference(c.office ? u"Città"_s : u"CittàSpedizione"_s, c.subjectTown);
            header->setColValue(u"IndirizzoDestinazione"_s, u"Via Torino 9"_s);
            header->SetReference(u"CittàDestinazione"_s, c.placeTown);
            CopyAddress(*header, kDestination, c.office, !c.office, rule);
            const std::string where = "rule " + std::to_string(int(rule)) + (c.office ? " office" : " shipping")
                                      + ", subject " + oid(c.subjectTown).toStdString() + ", place "
                                      + oid(c.placeTown).toStdString();
            EXPECT_EQ(header->ColValueStr(u"IndirizzoDestinazione"_s), c.office ? u"Via Roma 1"_s : u"Via Appia 5"_s)
                << where;
            EXPECT_EQ(oid(header->ColReferenceOID(u"CittàDestinazione"_s)), oid(c.subjectTown)) << where;
        }
    }
    // "Altro" copies nothing.
    header->setColValue(u"IndirizzoDestinazione"_s, u"Via Torino 9"_s);
    header->SetReference(u"CittàDestinazione"_s, milan);
    CopyAddress(*header, kDestination, false, false, TownCopy::WhenDifferent);
    EXPECT_EQ(header->ColValueStr(u"IndirizzoDestinazione"_s), u"Via Torino 9"_s);
    EXPECT_EQ(oid(header->ColReferenceOID(u"CittàDestinazione"_s)), oid(milan));
}

// The sales form converts a sale inside its own transaction and opens the
// note with the in-use check skipped: the note joins that transaction, its
// confirmation ends it, and cancelling it offers no other document.
TEST_P(DeliveryNote, ANoteConvertedFromASaleJoinsTheOpenTransaction)
{
    struct Case {
        const char *ending;
        bool confirmed;
    };
    for (const Case c : {Case{"confirm", true}, Case{"cancel", false}}) {
        SCOPED_TRACE(c.ending);
        auto cnv = cn;
        cnv->BeginTrans(false);
        auto notes = complete(u"TrasportiClienti"_s, u"1=0"_s);
        notes->NewRow();
        notes->SetReference(u"Cliente"_s, u"C1"_s);
        notes->SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        notes->SetReference(u"Causale"_s, u"VENDITA"_s);
        const com::Variant note = notes->UpdateRow();
        auto rows = notes->GetReference(u"Dettagli"_s);
        rows->AddRow({{u"OID_vyParent_Articoli"_s, articles[0]}, {u"QuantitàTrasporto"_s, 3.0}});
        notes->setMemoStrs(u"ConvertitoDaVendita"_s, u"Convertito"_s);
        ASSERT_EQ(transactions(), 1);

        quorvik::frmTrasportiClienti::Edit_Trasporto(window, notes, true);
        quorvik::frmTrasportiClienti::SetFocus();
        ui::testing::settle();
        ASSERT_TRUE(noteForm().isVisible());
        EXPECT_EQ(transactions(), 1) << "no second level";
        EXPECT_TRUE(noteForm().Caption().endsWith(u" - MODIFICA "_s));
        EXPECT_EQ(noteForm().activeRows()->RowCount(false), 1);

        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        if (c.confirmed) prompts->answerMsgBox(ui::vbNo);
        press(c.confirmed ? "cmdConfirm" : "cmdCancel");
        EXPECT_EQ(transactions(), 0);
        EXPECT_FALSE(noteForm().isLoaded());
        if (c.confirmed) {
            EXPECT_TRUE(storedNote(note)->ColValueBool(u"Archiviato"_s));
            EXPECT_EQ(stockOf(0), u"97"_s);
        } else {
            EXPECT_EQ(asked(), QStringList{u"Confermi l'annullamento dell'operazione ?"_s});
            EXPECT_EQ(complete(u"TrasportiClienti"_s, u"OID="_s + note.toString())->RowCount(false), 0);
        }
    }
}

// The keys on the real form, from the code field and from the header
// panel: F4 and Ctrl+F5 toggle their boxes (the second stored), F10 deletes
// the selected row, "+" and "-" step its quantity past 0 with a beep.
TEST_P(DeliveryNote, TheFormsKeysRunTheirCommandsOnTheSelectedRow)
{
    ASSERT_TRUE(newNote());
    scanCode(u"A1"_s);
    auto *code = noteControl<QLineEdit>("txtCode_Articolo");
    auto *print = noteControl<ui::CheckBox>("chkPrintDocument");
    auto *ask = noteControl<ui::CheckBox>("chkRequest_Quantita");
    const auto key = [&](QWidget *at, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        at->setFocus();
        QTest::keyClick(at, k, modifiers);
        ui::testing::settle();
    };
    key(code, Qt::Key_F4);
    EXPECT_EQ(print->Value(), ui::vbChecked);
    QWidget *panel = noteControl<QWidget>("DataPanel");
    panel->setFocus();
    ui::testing::settle();
    QWidget *inPanel = QApplication::focusWidget();
    ASSERT_TRUE(inPanel && (inPanel == panel || panel->isAncestorOf(inPanel)));
    key(inPanel, Qt::Key_F4);
    EXPECT_EQ(print->Value(), ui::vbUnchecked) << "F4 acts in the header panel too";
    key(code, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(ask->Value(), ui::vbChecked);
    EXPECT_TRUE(quorvik::SettingsSection(quorvik::kProductName, u"TrasportiClienti"_s)
                    .boolean(u"ChiediQuantità"_s, u"0"_s));
    key(code, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(ask->Value(), ui::vbUnchecked);

    // "-" on 1 gives -1, "+" on -1 gives 1, "+" on 1 gives 2.
    struct Step {
        Qt::Key key;
        const char *quantity;
    };
    for (const Step st : {Step{Qt::Key_Minus, "-1"}, Step{Qt::Key_Plus, "1"}, Step{Qt::Key_Plus, "2"}}) {
        QTest::keyClick(code, st.key);
        ui::testing::settle();
        EXPECT_EQ(noteForm().activeRows()->ColValueStr(u"QuantitàTrasporto"_s), QString::fromUtf8(st.quantity));
    }
    EXPECT_TRUE(code->text().isEmpty()) << "the steps type nothing into the code";

    key(code, Qt::Key_F10);
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 0);
    EXPECT_EQ(stockOf(0), u"100"_s);
}

// A confirmed note opened from the main window: its rows and totals shown;
// "Annulla" asks nothing, drops the header's pending change and keeps the
// note; confirmed again it is rewritten and the form closes without
// offering another note.
TEST_P(DeliveryNote, AConfirmedNoteOpensForEditingAndCancellingKeepsItAsItWas)
{
    struct Case {
        const char *button;
        const char *noteAfter;
    };
    for (const Case c : {Case{"cmdCancel", ""}, Case{"cmdConfirm", "Consegnato al portiere"}}) {
        SCOPED_TRACE(c.button);
        qvtest::PurchaseSequence entry(cn, table(u"TrasportiClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.add(articles[0], "QuantitàTrasporto", 3, 10);
        const com::Variant oid = entry.confirm();
        auto notes = complete(u"TrasportiClienti"_s, u"OID="_s + oid.toString());

        quorvik::frmTrasportiClienti::Edit_Trasporto(window, notes, false);
        ui::testing::settle();
        ASSERT_TRUE(noteForm().isVisible());
        EXPECT_EQ(noteForm().Caption(), u"Documento di Trasporto Cliente - MODIFICA "_s);
        EXPECT_EQ(noteForm().activeRows()->RowCount(false), 1);
        EXPECT_EQ(noteText("lblImponibile"), u"30,00"_s);
        noteForm().header()->setColValue(u"Note"_s, u"Consegnato al portiere"_s);

        prompts->clear();
        press(c.button);
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        EXPECT_FALSE(noteForm().isLoaded());
        EXPECT_EQ(transactions(), 0);
        EXPECT_EQ(storedNote(oid)->ColValueStr(u"Note"_s), QString::fromUtf8(c.noteAfter));
        EXPECT_EQ(noteRows(oid), QStringList{u"A1x3"_s});
    }
}

// Layout "3": the code in 2-3, the quantity in 4-5; layout "2": the code in
// 2-3 and an amount in 4-7 in cents. 10.00 each: 5 + 2 pieces on one row,
// 70.00, and two rows of 2.50 with no quantity: 75.00 + 22 % = 91.50. On a
// return a plain code takes -1.
TEST_P(DeliveryNote, BarcodesCarryAQuantityOrAnAmountAndAReturnTakesMinusOne)
{
    add("CodiciBarre", {{"PrefissoCodice", "3"}, {"PosizioneCodice", 2}, {"LunghezzaCodice", 2}, {"PosizioneQuantita", 4},
                        {"LunghezzaQuantita", 2}});
    add("CodiciBarre", {{"PrefissoCodice", "2"}, {"PosizioneCodice", 2}, {"LunghezzaCodice", 2}, {"PosizioneImporto", 4},
                        {"LunghezzaImporto", 4}, {"CoefficienteValuta", 100.0}});
    ASSERT_TRUE(newNote());
    prompts->clear();
    for (const char *code : {"3A105", "3A102", "2A10250", "2A10250"}) scanCode(QString::fromUtf8(code));
    QStringList rows;
    auto ds = noteForm().activeRows();
    for (bool more = ds->RowFirst(); more; more = ds->RowNext())
        rows << ds->ColValueStr(u"QuantitàTrasporto"_s) + u' ' + ds->FormattedColValue(u"Importo"_s);
    EXPECT_EQ(rows, (QStringList{u"7 70,00"_s, u"0 2,50"_s, u"0 2,50"_s}));
    EXPECT_EQ(noteText("lblImponibile"), u"75,00"_s);
    EXPECT_EQ(noteText("lblTotale"), u"91,50"_s);
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    press("cmdCancel");
    prompts->clear();

    shown.clear();
    ASSERT_TRUE(newNote(3, {{u"Descrizione"_s, u"RESO"_s}}));
    scanCode(u"A2"_s);
    scanCode(u"A2"_s);
    EXPECT_EQ(noteForm().activeRows()->ColValueStr(u"QuantitàTrasporto"_s), u"-2"_s);
    EXPECT_EQ(stockOf(1), u"102"_s) << "the goods come back";
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNote, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// The operation kind a "Nuovo..." command passes narrows the document
// types and causali offered: 0 leaves out returns only, 1 and 3 unloading
// only, 2 loading and returns only; any other kind offers all. A single
// type is taken without its list; the remembered causale "VENDITA"
// (unloading) is proposed where the kind lets it in, else the list asks.
TEST_P(DeliveryNote, TheOperationKindNarrowsTheDocumentTypesAndCausaliOffered)
{
    struct Case {
        int16_t kind;
        QStringList types;
        const char *reason;  ///< the causale taken: from its list unless it is VENDITA
    };
    const QString out = u"Documento di Trasporto / Bolla"_s, back = u"Reso da Cliente (d.d.t.)"_s;
    const Case cases[] = {{0, {out, back}, "VENDITA"},
                          {1, {back}, "RESO"},
                          {2, {out}, "VENDITA"},
                          {3, {back}, "RESO"},
                          {9, {out, back}, "VENDITA"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        shown.clear();
        std::vector<ListAnswer> more;
        if (c.types.size() > 1) more.push_back({u"Descrizione"_s, c.types[0]});
        const bool reasonAsked = strcmp(c.reason, "VENDITA") != 0;
        if (reasonAsked) more.push_back({u"Descrizione"_s, QString::fromUtf8(c.reason)});
        ASSERT_TRUE(newNote(c.kind, more));
        ASSERT_EQ(shown.size(), 1 + more.size());
        auto header = noteForm().header();
        if (c.types.size() > 1) {
            QStringList offered = shown[1].rows;
            offered.sort();
            EXPECT_EQ(offered, (QStringList{out, back}));
        }
        EXPECT_EQ(header->GetReference(u"TipoTrasporto"_s)->ColValueStr(u"Descrizione"_s), c.types[0]);
        EXPECT_EQ(header->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), QString::fromUtf8(c.reason));
        if (reasonAsked) EXPECT_FALSE(shown.back().rows.contains(u"VENDITA"_s));
        press("cmdCancel");
        EXPECT_EQ(transactions(), 0);
    }
}

// A new note as a person starts it from the notes' list, no reason
// remembered: the customer and the note's type chosen, the reasons' list
// stands on the plain sale (not on the goods left on approval), and Enter
// takes it.
TEST_P(DeliveryNote, TheReasonsListOfANewNoteStandsOnTheSale)
{
    quorvik::SettingsSection(quorvik::kProductName, u"TrasportiClienti"_s).write(u"CausaleDefault"_s, QString());
    show(u"TrasportiClienti"_s);
    ui::testing::settle();
    window->activateWindow();
    ASSERT_TRUE(ui::testing::waitUntilActive(window));
    std::vector<ListSeen> seen;
    // The customer and the type, as the other tests of the form take them.
    const auto choose = [](const QString &column, const QString &value) {
        return [column, value](kforms::frmDataGrid &list) {
            auto *grid = list.findChild<ui::DataGrid *>(u"dgView"_s);
            auto rows = list.DataSource();
            com::Variant mark;
            for (bool more = rows->RowFirst(); more; more = rows->RowNext())
                if (rows->ColValueStr(column) == value) mark = rows->Recordset()->Bookmark();
            grid->setBookmark(mark);
            list.findChild<vy::ctlVyCommand *>(u"cmdSelect"_s)->Click();
        };
    };
    personAnswersLists(u"Descrizione"_s,
                       {choose(u"Codice"_s, u"C1"_s), choose(u"Descrizione"_s, u"Documento di Trasporto / Bolla"_s),
                        pressing({Qt::Key_Return})}, seen,
                       u"DeliveryNote-reasons.png"_s);
    ui::testing::personPresses(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return quorvik::frmTrasportiClienti::existing() && noteForm().header(); }, 10000))
        << asked().join(u'|').toStdString();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[2].rows.contains(u"CONTO VISIONE"_s)) << seen[2].rows.join(u' ').toStdString();
    EXPECT_TRUE(seen[2].rows.contains(u"> VENDITA"_s)) << seen[2].rows.join(u' ').toStdString();
    EXPECT_EQ(noteForm().header()->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), u"VENDITA"_s);
    press("cmdCancel");
}

} // namespace

namespace {

using quorvik::deliverynote::KeyState;
using quorvik::deliverynote::QuickCommand;
using quorvik::deliverynote::quickKey;

// The form's keys as a table: what each key runs, with and without the
// modifiers, in the header panel and outside it; the customer order's too.
TEST(DeliveryNoteKeys, EachKeyRunsItsCommandAndThePanelKeepsTheArrowsAndF2)
{
    constexpr int16_t F2 = 113, F3 = 114, F4 = 115, F5 = 116, F9 = 120, F10 = 121, F12 = 123, W = 87;
    constexpr int16_t Up = 38, Down = 40, Right = 39, Shift = 1, Ctrl = 2, Alt = 4;
    const KeyState inPanel{.panelActive = true, .helpListShown = true, .codeFieldEmptyAndActive = true};
    const KeyState outside{.panelActive = false, .helpListShown = true, .codeFieldEmptyAndActive = true};
    const KeyState plain{};
    struct Case {
        int16_t key, shift;
        KeyState state;
        std::optional<QuickCommand> command;
    };
    const Case cases[] = {
        {F3, 0, inPanel, QuickCommand::SwitchClass},
        {F5, 0, inPanel, QuickCommand::EditQuantity},
        {F5, Shift, outside, QuickCommand::ToggleAskQuantity},
        {F5, Ctrl, outside, QuickCommand::ToggleAskQuantity},
        {F5, Alt, inPanel, QuickCommand::ToggleAskQuantity},
        {F9, 0, inPanel, QuickCommand::ImportMenu},
        {F12, 0, inPanel, QuickCommand::EditRow},
        {F4, 0, inPanel, QuickCommand::TogglePrint},
        {F10, 0, inPanel, QuickCommand::DeleteRow},
        {W, Alt, inPanel, QuickCommand::OnLineService},
        {W, Alt | Ctrl, outside, std::nullopt},
        {W, 0, outside, std::nullopt},
        {F2, 0, outside, QuickCommand::AddOrSearch},
        {F2, 0, inPanel, std::nullopt},
        {Up, 0, outside, QuickCommand::HelpUp},
        {Down, 0, outside, QuickCommand::HelpDown},
        {Down, 0, plain, std::nullopt},
        {Down, 0, inPanel, std::nullopt},
        {Right, 0, outside, QuickCommand::RowsGrid},
        {Right, 0, plain, std::nullopt},
        {Right, 0, inPanel, std::nullopt},
        {65, 0, outside, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << c.shift << " panel " << c.state.panelActive);
        EXPECT_EQ(quickKey(c.key, c.shift, c.state), c.command);
        // The customer order's keys are the same but F9: it has no import menu on a key.
        EXPECT_EQ(quorvik::deliverynote::customerOrderKey(c.key, c.shift, c.state),
                  c.key == F9 ? std::nullopt : c.command);
    }
}

} // namespace

namespace {

using namespace Qt::StringLiterals;

class DeliveryNoteImport : public qvtest::DeliveryNoteImportForm {};

// An order of 8 rows of 10 at 10.00, three of them partly delivered by an
// earlier note (4, 3 and 1): the note takes 6, 7, 9 and five times 10,
// 72 pieces, 720.00 + 22 % = 878.40; confirming links the order, which is
// then wholly delivered.
TEST_P(DeliveryNoteImport, AnOrderGivesItsRowsStillToDeliverAndTheConfirmationFulfilsIt)
{
    options().Use_NoMagazzino = false;
    const com::Variant orderOID = order(8);
    linkToOrder(orderOID, delivered({4, 3, 1}));
    ASSERT_TRUE(newNote());
    prompts->clear();
    import("mnuLoadFrom_Ordine", {{u"Numero"_s, u"1"_s}});
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();

    const QString reference = u"Ord. N.1       Del : 14/03/2026"_s;
    EXPECT_EQ(rowsWithReference(noteForm().activeRows()),
              (QStringList{u"A1x6 60 "_s + reference, u"A2x7 70 "_s + reference, u"A3x9 90 "_s + reference,
                           u"A4x10 100 "_s + reference, u"A5x10 100 "_s + reference, u"A6x10 100 "_s + reference,
                           u"A7x10 100 "_s + reference, u"A8x10 100 "_s + reference}));
    EXPECT_EQ(noteText("lblImponibile"), u"720,00"_s);
    EXPECT_EQ(noteText("lblTotale"), u"878,40"_s);
    EXPECT_FALSE(stored("OrdiniClienti", orderOID)->ColValueBool(u"Evaso"_s)) << "linked only by the confirmation";

    // A row imported from the order is never merged with a code typed.
    scanCode(u"A1"_s);
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 9);

    const com::Variant note = noteForm().header()->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdConfirm");
    EXPECT_EQ(asked().size(), 2u) << asked().join(u'|').toStdString();
    EXPECT_EQ(transactions(), 0);
    auto o = stored("OrdiniClienti", orderOID);
    EXPECT_TRUE(o->ColValueBool(u"Evaso"_s));
    auto linked = o->GetReference(u"TrasportiAssociati"_s);
    QStringList notes;
    for (bool more = linked->RowFirst(); more; more = linked->RowNext()) notes << linked->RowOID().toString();
    EXPECT_TRUE(notes.contains(note.toString()));
}

TEST_P(DeliveryNoteImport, ACustomerWithoutOpenOrdersIsToldSo)
{
    ASSERT_TRUE(newNote());
    prompts->clear();
    import("mnuLoadFrom_Ordine", {}, false);
    EXPECT_EQ(asked(), QStringList{u"Non sono presenti Ordini / Preventivi da selezionare per questo cliente..."_s});
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 0);
}

// A return of an earlier note of 10 of A1 at 10.00: -10 and -100.00 with
// the note's reference; confirming links the earlier note, which the return
// settles, and the stock is back at 100.
TEST_P(DeliveryNoteImport, AReturnTakesBackAnEarlierNotesRowsAndTheConfirmationSettlesIt)
{
    options().Use_NoMagazzino = false;
    const com::Variant earlier = delivered({10});
    EXPECT_EQ(stockOf(0), u"90"_s);
    ASSERT_TRUE(newNote(3, {{u"Descrizione"_s, u"RESO"_s}}));
    prompts->clear();
    import("mnuLoadFrom_TrasportoReso", {{u"Numero"_s, u"1"_s}});
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(rowsWithReference(noteForm().activeRows()), QStringList{u"A1x-10 -100 D.d.T. N.1       Del : 14/03/2026"_s});
    EXPECT_EQ(noteText("lblImponibile"), u"-100,00"_s);
    EXPECT_EQ(stockOf(0), u"100"_s);
    EXPECT_FALSE(storedNote(earlier)->ColValueBool(u"Evaso"_s));

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdConfirm");
    EXPECT_EQ(asked().size(), 2u) << asked().join(u'|').toStdString();
    EXPECT_EQ(transactions(), 0);
    EXPECT_TRUE(storedNote(earlier)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(stockOf(0), u"100"_s);
    const quorvik::SettingsSection defaults(quorvik::kProductName, u"TrasportiClienti"_s);
    EXPECT_EQ(defaults.text(u"CausaleDefault"_s), oidText("Causali", "VENDITA")) << "a return's causale is not remembered";
}

// Stop in the progress window after the second row ends the import (the
// error box stays silent on a stop the user confirmed): the rows added
// before stay, the order is not recorded.
TEST_P(DeliveryNoteImport, StopEndsTheImportAndKeepsTheRowsAddedBefore)
{
    options().Use_NoMagazzino = false;
    const com::Variant orderOID = order(8);
    ASSERT_TRUE(newNote());
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto rows = noteForm().activeRows();
        if (!rows || rows->RowCount(false) < 2) return;
        stopper.stop();
        kforms::frmMessage::Default().findChild<vy::ctlVyCommand *>(u"cmdStop"_s)->Click();
    });
    stopper.start();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'interruzione ?
    import("mnuLoadFrom_Ordine", {{u"Numero"_s, u"1"_s}});
    stopper.stop();

    EXPECT_EQ(asked(), QStringList{u"Confermi l'interruzione ?"_s});
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 2);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // the open order offered for association
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdConfirm");
    ASSERT_EQ(asked().size(), 3u) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[1], u"Sono presenti Ordini/Preventivi non completamente evasi relativi a questo Cliente...\r\r"
                          "Vuoi selezionare quello da associare per aggiornare le quantità evase ?"_s);
    EXPECT_EQ(transactions(), 0);
    EXPECT_FALSE(stored("OrdiniClienti", orderOID)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(stored("OrdiniClienti", orderOID)->GetReference(u"TrasportiAssociati"_s)->RowCount(true), 0)
        << "the order stopped is not linked";
}

// A note that takes one of its order's two rows leaves the order open: its
// confirmation links the order and does not offer it again for association.
TEST_P(DeliveryNoteImport, TheOrderANoteTookRowsFromIsNotOfferedAgainAtItsConfirmation)
{
    const com::Variant orderOID = order(2);
    ASSERT_TRUE(newNote());
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        auto *grid = dialog.findChild<ui::DataGrid *>(u"dgArticoli"_s);
        dialog.findChild<ui::OptionButton *>(u"optSelect"_s)->setValue(true);
        grid->selBookmarks().Add(grid->RowBookmark(0));
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    import("mnuLoadFrom_Ordine", {{u"Numero"_s, u"1"_s}}, false);
    ASSERT_EQ(noteForm().activeRows()->RowCount(false), 1);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    // Should the order be offered again, No to both, and no list waits for a choice.
    prompts->answerMsgBox(ui::vbNo);
    press("cmdConfirm");
    EXPECT_EQ(asked().size(), 2u) << asked().join(u'|').toStdString();
    auto o = stored("OrdiniClienti", orderOID);
    EXPECT_FALSE(o->ColValueBool(u"Evaso"_s)) << "10 of its 20 pieces delivered";
    EXPECT_EQ(o->GetReference(u"TrasportiAssociati"_s)->RowCount(true), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNoteImport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class DeliveryNotePicture : public DeliveryNoteImport {};

// The form with an order imported: laid out without faults, kept as a
// picture for a person to look at.
TEST_P(DeliveryNotePicture, TheFormWithAnImportedOrderIsLaidOutWellAndKeptAsAPicture)
{
    linkToOrder(order(5), delivered({4, 3}));
    ASSERT_TRUE(newNote());
    noteForm().Move(0, 0, 12600, 9600);
    import("mnuLoadFrom_Ordine", {{u"Numero"_s, u"1"_s}});
    scanCode(u"A1"_s);
    QTest::qWait(50);
    ui::testing::settle();
    EXPECT_TRUE(ui::testing::layoutFaults(&noteForm()).isEmpty())
        << ui::testing::layoutFaults(&noteForm()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&noteForm(), u"frmTrasportiClienti-order.png"_s);
    // The settings button fills the rows grid's corner above the record
    // selectors: the first heading stays readable.
    const auto *view = noteControl<ui::DataGrid>("dgDettagli")->findChild<QTableView *>();
    const QRect corner(view->mapTo(&noteForm(), QPoint(view->frameWidth(), view->frameWidth())),
                       QSize(view->verticalHeader()->width(), view->horizontalHeader()->height()));
    EXPECT_EQ(noteForm().findChild<QWidget *>(u"cmdGridSetting"_s, Qt::FindDirectChildrenOnly)->geometry(), corner);

    // The free-article panel in place of the code field and the sectors.
    noteControl<QLineEdit>("txtCode_Articolo")->setFocus();
    QTest::keyClick(noteControl<QLineEdit>("txtCode_Articolo"), Qt::Key_F3);
    ui::testing::settle();
    ASSERT_TRUE(noteForm().m_blnLiberoNoMagazzino());
    QTest::qWait(50);
    EXPECT_TRUE(ui::testing::layoutFaults(&noteForm()).isEmpty())
        << ui::testing::layoutFaults(&noteForm()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&noteForm(), u"frmTrasportiClienti-free.png"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNotePicture, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
