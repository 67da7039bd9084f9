// The supplier delivery note as a shop keeps it: goods received with rows
// by code and scanner, confirmed and committed; goods given back from an
// earlier note, which the return fulfils; goods coming back from repair;
// a note opened again for editing; the cancellation of a note never
// confirmed and of a confirmed one.

#include "SupplierDocumentsFixture.h"

#include "../../support/ReportProfiles.h"

#include "kestrel_forms/tests/PdfText.h"

#include "ui/controls/Printing.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"

#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class SupplierNoteForm : public qvtest::SupplierDocumentsWindow {
protected:
    QString noteLabel(const char *label) { return in<QLabel>(noteForm(), label)->text(); }
    QStringList shownRows() { return lines(noteForm().activeRows(), "QuantitàTrasporto"); }
    /// The note of F1 received with B-7: A1 10 and A2 4 at 5.00.
    com::Variant received() { return storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 10, 5}, {1, 4, 5}}, "ACQUISTO", "B-7"); }
    /// Confirms the open note and declines another one.
    void confirmNote()
    {
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        pressIn(noteForm(), "cmdConfirm");
    }
};

// A1 twice and A2 at 5.00, A3 at 2.50 scanned with its line end: 17.50 +
// 22 % = 3.85, 21.35 in all; the stock grows by what the note loads.
TEST_P(SupplierNoteForm, AReceivedNoteTakesCodesAndScansAndIsCommittedAtConfirmation)
{
    ASSERT_TRUE(newNote(1));
    ASSERT_EQ(shown.size(), 1u) << "the one type of goods received is taken without a list";
    EXPECT_EQ(shown[0].caption, u"SELEZIONE FORNITORE PER NUOVO D.D.T."_s);
    EXPECT_EQ(noteForm().Caption(), u"Documento di Trasporto Fornitore"_s);
    EXPECT_EQ(in<vy::ctlVyCommand>(noteForm(), "cmdLoadFrom")->Caption(), u"da Altro Doc.[F9]"_s);
    EXPECT_EQ(in<ui::MaskEdBox>(noteForm(), "mskQuantitaLib")->Text(), u"1"_s);
    scanInto(noteForm(), u"A1"_s);
    scanInto(noteForm(), u"A1"_s);
    scanInto(noteForm(), u"A2"_s);
    in<QLineEdit>(noteForm(), "txtCode_Articolo")->insert(u"A3\n"_s);
    ui::testing::settle();
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(shownRows(), (QStringList{u"A1 2"_s, u"A2 1"_s, u"A3 1"_s}));
    EXPECT_EQ(noteLabel("lblImponibile"), u"17,50"_s);
    EXPECT_EQ(noteLabel("lblIva"), u"3,85"_s);
    EXPECT_EQ(noteLabel("lblTotale"), u"21,35"_s);

    const com::Variant note = noteForm().header()->RowOID();
    prompts->clear();
    confirmNote();
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'archiviazione ?"_s, u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    auto header = stored("TrasportiFornitori", note);
    EXPECT_TRUE(header->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(amountOf(*header, "ImportoTotale"), qvtest::money(17.50));
    EXPECT_EQ(amountOf(*header, "ImportoTotaleIVA"), qvtest::money(3.85));
    EXPECT_EQ(lines(storedRows("TrasportiFornitori", note), "QuantitàTrasporto"),
              (QStringList{u"A1 2"_s, u"A2 1"_s, u"A3 1"_s}));
    EXPECT_EQ(stockOf(0), u"102"_s);
    EXPECT_EQ(stockOf(2), u"101"_s);
    const quorvik::SettingsSection section(quorvik::kProductName, u"TrasportiFornitori"_s);
    EXPECT_EQ(section.text(u"TipoDocDefault"_s), header->ColReferenceOID(u"TipoTrasporto"_s).toString())
        << "a type that receives goods is proposed next time";
}

// A return of the note B-7 (A1 10, A2 4 at 5.00): both rows back as -10
// and -4, their amounts -50.00 and -20.00 (-70.00, VAT -15.40); the
// confirmation links B-7 to the return, which fulfils it.
TEST_P(SupplierNoteForm, AReturnTakesAnEarlierNotesRowsBackAndItsConfirmationFulfilsThatNote)
{
    const com::Variant first = received();
    ASSERT_TRUE(newNote(3, nullptr, {{u"Descrizione"_s, u"RESO"_s}}));
    EXPECT_EQ(in<vy::ctlVyCommand>(noteForm(), "cmdLoadFrom")->Caption(), u"Reso da Doc.[F9]"_s);
    EXPECT_EQ(in<vy::ctlVyCommand>(noteForm(), "cmdLoadFrom")->toolTip(),
              u"Importa le righe di reso da altro documento del fornitore"_s);
    EXPECT_EQ(in<ui::MaskEdBox>(noteForm(), "mskQuantitaLib")->Text(), u"-1"_s);
    std::vector<ListShown> offered;
    answerLists({{u"OID"_s, first.toString()}}, offered);
    answerRows();
    prompts->clear();
    choose(noteForm(), "mnuLoadFrom_TrasportoReso");

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    const QString reference = u"Carico B-7  Del : "_s + columnOf("TrasportiFornitori", first, "Data");
    EXPECT_EQ(shownRows(), (QStringList{u"A1 -10 ["_s + reference + u']', u"A2 -4 ["_s + reference + u']'}));
    EXPECT_EQ(noteLabel("lblImponibile"), u"-70,00"_s);
    EXPECT_EQ(noteLabel("lblIva"), u"-15,40"_s);

    const com::Variant note = noteForm().header()->RowOID();
    prompts->clear();
    confirmNote();
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_TRUE(stored("TrasportiFornitori", note)->ColValueBool(u"Archiviato"_s));
    // 100 + 10 received - 10 given back.
    EXPECT_EQ(stockOf(0), u"100"_s);
    EXPECT_EQ(stockOf(1), u"100"_s);
    auto source = stored("TrasportiFornitori", first);
    EXPECT_TRUE(source->ColValueBool(u"Evaso"_s)) << "the return fulfils the note it took back";
    // The rows fulfilled by what went back, as the return moved it.
    EXPECT_EQ(lines(storedRows("TrasportiFornitori", first), "QuantitàCaricata"), (QStringList{u"A1 -10"_s, u"A2 -4"_s}));
    const quorvik::SettingsSection section(quorvik::kProductName, u"TrasportiFornitori"_s);
    EXPECT_EQ(section.text(u"CausaleDefault"_s), oidOf("Causali", "Descrizione", "ACQUISTO").mid(4))
        << "a causale that gives goods back is never proposed";
}

// Goods sent out for repair come back: the re-entry offers
// only notes that sent goods out and brings their quantities in with the
// note's number as label.
TEST_P(SupplierNoteForm, AReentryOffersTheNotesThatSentGoodsOutAndBringsThemBack)
{
    received();   // a load: never offered for a re-entry
    const com::Variant out = storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{2, 3, 2.5}}, "RESO", "R-1");
    ASSERT_TRUE(newNote(1));
    std::vector<ListShown> offered;
    answerLists({{u"OID"_s, out.toString()}}, offered);
    answerRows();
    choose(noteForm(), "mnuLoadFrom_TrasportoRientro");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].rows, QStringList{out.toString()});
    const QString number = columnOf("TrasportiFornitori", out, "Numero");
    // The number filled with blanks to six characters.
    const QString reference = u"Carico N."_s + number + QString(6 - number.size(), u' ') + u"  Del : "_s
                              + columnOf("TrasportiFornitori", out, "Data");
    EXPECT_EQ(shownRows(), (QStringList{u"A3 3 ["_s + reference + u']'}));
}

TEST_P(SupplierNoteForm, ASupplierWithoutNotesToTakeBackIsToldSoAndTheNoteStaysAsItWas)
{
    storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 1, 5}}, "RESO");
    ASSERT_TRUE(newNote(3, nullptr, {{u"Descrizione"_s, u"RESO"_s}}));
    prompts->clear();
    choose(noteForm(), "mnuLoadFrom_TrasportoReso");
    EXPECT_EQ(asked(), QStringList{u"Non sono presenti documenti di Trasporto / Bolle da selezionare per questo "
                                   "fornitore..."_s});
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 0);
    EXPECT_TRUE(noteForm().isVisible());
}

// A return through "da Ordine / Preventivo...": the loading note's rows go
// back as far as the stock holds them: A1 10 with 4 in stock gives -4
// (its part worth -20.00 by the row's price), A2 5 with 100 gives -5 at
// -25.00, A3 with none in stock is left out: -45.00.
TEST_P(SupplierNoteForm, AReturnFromALoadingNoteIsLimitedToTheStock)
{
    const com::Variant first =
        storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 10, 5}, {1, 5, 5}, {2, 2, 2.5}}, "ACQUISTO", "B-9");
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=4 WHERE Codice='A1'"_s);
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=0 WHERE Codice='A3'"_s);
    ASSERT_TRUE(newNote(3, nullptr, {{u"Descrizione"_s, u"RESO"_s}}));
    answerLists({{u"OID"_s, first.toString()}}, shown);
    answerRows();
    prompts->clear();
    choose(noteForm(), "mnuLoadFrom_Ordine");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    const QString reference = u"DDT. N.B-9  Del : "_s + columnOf("TrasportiFornitori", first, "Data");
    EXPECT_EQ(shownRows(), (QStringList{u"A1 -4 ["_s + reference + u']', u"A2 -5 ["_s + reference + u']'}));
    EXPECT_EQ(noteLabel("lblImponibile"), u"-45,00"_s);
}

// An order of A1 10 at 5.00 with 4 already received and A2 10 all
// received: only A1 comes, with 6 (30.00 + 22 % = 36.60); the note's
// confirmation fulfils the order.
TEST_P(SupplierNoteForm, AnOrdersOpenRowsComeIntoTheNoteAndItsConfirmationFulfilsTheOrder)
{
    const com::Variant order = storedDocument("OrdiniFornitori", "QuantitàOrdine", {{0, 10, 5}, {1, 10, 5}});
    auto rows = storedRows("OrdiniFornitori", order);
    cn->ExecuteQueryDirect(u"UPDATE DettagliOrdiniFornitori SET QuantitàCaricata=4 WHERE OID="_s + rows->RowOID().toString());
    rows->RowNext();
    cn->ExecuteQueryDirect(u"UPDATE DettagliOrdiniFornitori SET QuantitàCaricata=10 WHERE OID="_s + rows->RowOID().toString());
    ASSERT_TRUE(newNote(1));
    answerLists({{u"OID"_s, order.toString()}}, shown);
    int offered = 0;
    answerRows(true, &offered);
    prompts->clear();
    choose(noteForm(), "mnuLoadFrom_Ordine");
    EXPECT_EQ(offered, 1);
    const QString number = columnOf("OrdiniFornitori", order, "Numero");
    const QString reference = u"Ord. N."_s + number + QString(6 - number.size(), u' ') + u"  Del : "_s
                              + columnOf("OrdiniFornitori", order, "Data");
    EXPECT_EQ(shownRows(), (QStringList{u"A1 6 ["_s + reference + u']'}));
    EXPECT_EQ(noteLabel("lblImponibile"), u"30,00"_s);
    EXPECT_EQ(noteLabel("lblTotale"), u"36,60"_s);

    prompts->clear();
    confirmNote();
    EXPECT_TRUE(stored("OrdiniFornitori", order)->ColValueBool(u"Evaso"_s));
}

// An order of 10 A1 at 5.00 taken into a new note (stock 100 -> 110); the
// archive refuses the order rows' fulfilment as the confirmation links the
// order (a rule of the archive standing in for a row changed elsewhere or
// a full disk), with the program's transactions off and on: the note shows
// as stored, unconfirmed, and "Annulla" leaves nothing of it.
TEST_P(SupplierNoteForm, ANoteRefusedAtItsLinkShowsAsStoredAndAnnullaLeavesNothing)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "transactions on" : "transactions off");
        cn->setUseTransaction(on);
        const com::Variant order = storedDocument("OrdiniFornitori", "QuantitàOrdine", {{0, 10, 5}});
        const int stock = columnOf("Articoli", articles[0], "Quantità").toInt();
        com::Variant note;
        {
            // Made and dropped where no transaction is open: the server
            // commits one on a change of the structure.
            const qvtest::RefusedWrite refused(*cn, u"UPDATE ON DettagliOrdiniFornitori"_s);
            ASSERT_TRUE(newNote(1));
            answerLists({{u"OID"_s, order.toString()}}, shown);
            answerRows();
            choose(noteForm(), "mnuLoadFrom_Ordine");
            note = noteForm().header()->RowOID();
            EXPECT_EQ(columnOf("Articoli", articles[0], "Quantità").toInt(), stock + 10);

            prompts->clear();
            prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
            prompts->answerMsgBox(ui::vbNo);   // the error's details
            pressIn(noteForm(), "cmdConfirm");
            ASSERT_TRUE(noteForm().isVisible()) << asked().join(u'|').toStdString();
            ASSERT_FALSE(asked().isEmpty());
            EXPECT_TRUE(asked().last().startsWith(u"Errore in conferma dati: "_s)) << asked().last().toStdString();
            EXPECT_FALSE(noteForm().header()->ColValueBool(u"Archiviato"_s)) << "the form shows the note as stored";

            prompts->clear();
            prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
            prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
            pressIn(noteForm(), "cmdCancel");
            EXPECT_FALSE(noteForm().isLoaded()) << asked().join(u'|').toStdString();
        }
        EXPECT_TRUE(complete(u"TrasportiFornitori"_s, u"OID="_s + note.toString())->DataEmpty());
        EXPECT_EQ(columnOf("Articoli", articles[0], "Quantità").toInt(), stock);
        auto o = stored("OrdiniFornitori", order);
        EXPECT_FALSE(o->ColValueBool(u"Evaso"_s));
        EXPECT_TRUE(o->GetReference(u"TrasportiAssociati"_s)->DataEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierNoteForm, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SupplierDocumentsImport : public qvtest::SupplierDocumentsWindow {};

// With free rows in use, an import from an order takes its warehouse rows,
// then its free rows, each kind with its own row dialog, and the form shows
// again the kind it showed: into a note (whose confirmation fulfils the
// order) and into an order copied from it.
TEST_P(SupplierDocumentsImport, WithFreeRowsInUseAnImportTakesBothKindsOfRowsInTwoPasses)
{
    options().Use_NoMagazzino = true;
    struct Case {
        const char *what;
        std::function<bool()> open;
        std::function<quorvik::DocumentFormBase &()> form;
        const char *quantity;
    };
    const Case cases[] = {{"note", [this] { return newNote(1); }, [this]() -> quorvik::DocumentFormBase & { return noteForm(); },
                           "QuantitàTrasporto"},
                          {"order", [this] { return newOrder(); }, [this]() -> quorvik::DocumentFormBase & { return orderForm(); },
                           "QuantitàOrdine"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const com::Variant order =
            storedDocument("OrdiniFornitori", "QuantitàOrdine", {{0, 10, 5}}, "ACQUISTO", "", {{"Cartone", 3, 2}});
        ASSERT_TRUE(c.open());
        answerLists({{u"OID"_s, order.toString()}}, shown);
        int warehouseOffered = 0, freeOffered = 0;
        answerRows(true, &warehouseOffered);
        answerRows(true, &freeOffered);
        prompts->clear();
        choose(c.form(), "mnuLoadFrom_Ordine");
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        EXPECT_EQ(warehouseOffered, 1);
        EXPECT_EQ(freeOffered, 1);
        EXPECT_FALSE(c.form().m_blnLiberoNoMagazzino()) << "back on the warehouse rows";
        auto warehouse = c.form().activeRows(), free = c.form().otherRows();
        ASSERT_EQ(warehouse->RowCount(false), 1);
        EXPECT_EQ(warehouse->ColValueStr(u"Codice"_s) + u' ' + warehouse->ColValueStr(QString::fromUtf8(c.quantity)),
                  u"A1 10"_s);
        ASSERT_EQ(free->RowCount(false), 1);
        ASSERT_TRUE(free->RowFirst());
        EXPECT_EQ(free->ColValueStr(u"Descrizione"_s) + u' ' + free->ColValueStr(QString::fromUtf8(c.quantity)),
                  u"Cartone 3"_s);
        // 10 at 5.00 and 3 at 2.00: 56.00.
        EXPECT_EQ(amountOf(*c.form().header(), "ImportoTotale"), qvtest::money(56.00));

        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        pressIn(c.form(), "cmdConfirm");
        EXPECT_FALSE(c.form().isLoaded()) << asked().join(u'|').toStdString();
        if (QString::fromUtf8(c.what) == u"note")
            EXPECT_TRUE(stored("OrdiniFornitori", order)->ColValueBool(u"Evaso"_s)) << "both kinds received";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierDocumentsImport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

class SupplierDocumentsPrint : public qvtest::SupplierDocumentsWindow {
protected:
    void SetUp() override
    {
        SupplierDocumentsWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pdfFolder.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(pdfFolder.path(), QStringList{u"Magazzino"_s});
        ui::setPrinterCatalog(printers);
    }
    void TearDown() override
    {
        ui::setPrinterCatalog(nullptr);
        SupplierDocumentsWindow::TearDown();
    }
    /// The profile of `table`'s documents, `heading` and the number on its mask.
    void addProfile(const char *table, const char *heading, const char *quantity)
    {
        complete(u"TabProspettiStampa"_s, u"1=0"_s)
            ->AddRow(qvtest::documentProfile(QString::fromUtf8(table), QString::fromUtf8(heading),
                                             QString::fromUtf8(heading), QString::fromUtf8(quantity), u"Magazzino"_s));
    }

    QTemporaryDir pdfFolder;
    std::shared_ptr<ui::PdfFilePrinters> printers;
};

// "Stampa documento" ticked with F4: the confirmation of a note and of an
// order prints one page through the table's profile, with the number the
// document took, before the work is committed.
TEST_P(SupplierDocumentsPrint, TheConfirmationPrintsTheDocumentThroughItsTablesProfile)
{
    addProfile("TrasportiFornitori", "DDT", "QuantitàTrasporto");
    addProfile("OrdiniFornitori", "ORD", "QuantitàOrdine");
    struct Case {
        const char *table, *heading;
        std::function<bool()> open;
        std::function<ui::Form &()> form;
    };
    const Case cases[] = {{"TrasportiFornitori", "DDT", [this] { return newNote(1); }, [this]() -> ui::Form & { return noteForm(); }},
                          {"OrdiniFornitori", "ORD", [this] { return newOrder(); }, [this]() -> ui::Form & { return orderForm(); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const size_t printed = printers->jobs().size();
        ASSERT_TRUE(c.open());
        for (const char *code : {"A1", "A1", "A2"}) scanInto(c.form(), QString::fromUtf8(code));
        QTest::keyClick(in<QLineEdit>(c.form(), "txtCode_Articolo"), Qt::Key_F4);
        ui::testing::settle();
        ASSERT_EQ(in<ui::CheckBox>(c.form(), "chkPrintDocument")->Value(), ui::vbChecked);
        auto header = dynamic_cast<quorvik::DocumentFormBase &>(c.form()).header();
        const com::Variant oid = header->RowOID();
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        pressIn(c.form(), "cmdConfirm");
        EXPECT_EQ(asked(), (QStringList{u"Confermi l'archiviazione ?"_s,
                                        u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
        EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
        ASSERT_EQ(printers->jobs().size(), printed + 1);
        const QString number = stored(c.table, oid)->ColValueStr(u"Numero"_s);
        EXPECT_FALSE(number.isEmpty());
        EXPECT_EQ(kftest::printedLines(printers->jobs().back()),
                  (QStringList{QString::fromUtf8(c.heading) + number, u"A1x2"_s, u"A2x1"_s}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierDocumentsPrint, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

class SupplierDocumentsPicture : public qvtest::SupplierDocumentsWindow {};

// Both forms with rows: laid out without faults, kept as pictures for a
// person to look at.
TEST_P(SupplierDocumentsPicture, BothFormsWithRowsAreLaidOutWellAndKeptAsPictures)
{
    ASSERT_TRUE(newNote(1));
    noteForm().Move(0, 0, 12600, 9600);
    for (const char *code : {"A1", "A2", "A1", "A3"}) scanInto(noteForm(), QString::fromUtf8(code));
    EXPECT_TRUE(ui::testing::layoutFaults(&noteForm()).isEmpty())
        << ui::testing::layoutFaults(&noteForm()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&noteForm(), u"frmTrasportiFornitori-rows.png"_s);
    noteForm().Unload();
    ui::testing::settle();

    ASSERT_TRUE(newOrder());
    orderForm().Move(0, 0, 12600, 9600);
    for (const char *code : {"A2", "A3", "A3"}) scanInto(orderForm(), QString::fromUtf8(code));
    EXPECT_TRUE(ui::testing::layoutFaults(&orderForm()).isEmpty())
        << ui::testing::layoutFaults(&orderForm()).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&orderForm(), u"frmOrdiniFornitori-rows.png"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierDocumentsPicture, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
