// The delivery note's rows grid through its settings menu (a field sequence
// chosen, every field shown, the sequence back in the next note, the
// reset), Alt+W on the rows, and the confirmation printing the note through
// its report profile onto a printer of PDF files.

#include "DeliveryNoteFormFixture.h"

#include "../../support/AnsweredBoxes.h"
#include "../../support/ReportProfiles.h"

#include "forms_common/frmFieldSelection.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "kestrel_forms/tests/PdfText.h"

#include "ui/controls/Printing.h"
#include "ui/data/DataGridColumns.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"

#include <QMenu>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class DeliveryNoteGrid : public qvtest::DeliveryNoteForm {
protected:
    QStringList columns()
    {
        auto *grid = noteControl<ui::DataGrid>("dgDettagli");
        QStringList out;
        for (int c = 0; c < grid->columns().Count(); ++c) out << grid->columns().Item(c).DataField();
        return out;
    }
    /// The rows grid's settings menu: the form's own, not one of a grid's.
    QAction *menuItem(const char *name)
    {
        auto *menu = noteForm().findChild<QMenu *>(u"mnuGridSetting"_s, Qt::FindDirectChildrenOnly);
        EXPECT_TRUE(menu);
        return menu ? menu->findChild<QAction *>(QString::fromUtf8(name)) : nullptr;
    }
    /// The menu's bindings hide no field: every field the rows' own binding
    /// shows, and at most the two it hides.
    void expectEveryField(const QStringList &all)
    {
        const QStringList shown = columns();
        for (const QString &field : all) EXPECT_TRUE(shown.contains(field)) << field.toStdString();
        for (const QString &field : shown)
            if (!all.contains(field)) EXPECT_TRUE(field == u"OID"_s || field == u"Data"_s) << field.toStdString();
    }
    void run(const char *item)
    {
        menuItem(item)->trigger();
        ui::testing::settle();
    }
    void cancelNote()
    {
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        press("cmdCancel");
        ASSERT_FALSE(noteForm().isLoaded());
    }
};

// The two fields offered first chosen in reverse order: the grid shows just
// them, "all fields" shows every field again (OID and Data too, which the
// rows' own binding hides) with the sequence kept, the next note (a new
// form) shows the sequence, and the reset clears it.
TEST_P(DeliveryNoteGrid, AFieldSequenceComesBackInTheNextNoteAndTheResetClearsIt)
{
    ASSERT_TRUE(newNote());
    scanCode(u"A1"_s);
    const QStringList all = columns();
    ASSERT_GT(all.size(), 2);

    QStringList offered;
    kftest::whenShown<kforms::frmFieldSelection>([&](kforms::frmFieldSelection &dialog) {
        if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "the field selection is not active";
        auto *excluded = ui::control<ui::ListBox>(&dialog, "lstUnselected");
        auto *selected = ui::control<ui::ListBox>(&dialog, "lstSelected");
        for (int i = 0; i < excluded->ListCount(); ++i) offered << excluded->List(i);
        dialog.MoveItem(excluded, 1, selected);
        dialog.MoveItem(excluded, 0, selected);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_C, Qt::AltModifier);
    });
    run("mnuGridFldSequence");
    EXPECT_FALSE(offered.isEmpty());
    const QStringList chosen = columns();
    ASSERT_EQ(chosen.size(), 2) << chosen.join(u',').toStdString();
    EXPECT_TRUE(menuItem("mnuGridFldSequence")->isChecked());
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 1) << "the same rows";

    run("mnuGridFldAll");
    expectEveryField(all);
    EXPECT_TRUE(menuItem("mnuGridFldSequence")->isChecked()) << "the sequence is kept";

    cancelNote();
    delete quorvik::frmTrasportiClienti::existing();
    ASSERT_TRUE(newNote());
    scanCode(u"A2"_s);
    EXPECT_EQ(columns(), chosen) << "the delivery notes' own grid settings";
    EXPECT_TRUE(menuItem("mnuGridFldSequence")->isChecked());

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Vuoi ripristinare le impostazioni predefinite ...
    run("mnuGridCancel");
    EXPECT_EQ(asked(), QStringList{u"Vuoi ripristinare le impostazioni predefinite per la griglia corrente?"_s});
    expectEveryField(all);
    EXPECT_FALSE(menuItem("mnuGridFldSequence")->isChecked());
}

// Alt+W runs the on-line service on the rows, which says that none is
// configured for them; the rows stay as they were.
TEST_P(DeliveryNoteGrid, AltWStartsTheOnLineServiceWhichSaysNoneIsConfigured)
{
    ASSERT_TRUE(newNote());
    scanCode(u"A1"_s);
    qvtest::AnsweredBoxes boxes;
    QLineEdit *code = noteControl<QLineEdit>("txtCode_Articolo");
    code->setFocus();
    QTest::keyClick(code, Qt::Key_W, Qt::AltModifier);
    ui::testing::settle();
    EXPECT_EQ(boxes.prompts, QStringList{u"Servizio non trovato/i\r\rConfigurare almeno un Servizio per i dati <"_s
                                         + noteForm().activeRows()->Table()->Description() + u">..."_s});
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 1);
    EXPECT_TRUE(noteForm().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNoteGrid, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

class DeliveryNotePrint : public qvtest::DeliveryNoteForm {
protected:
    void SetUp() override
    {
        DeliveryNoteForm::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pdfFolder.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(pdfFolder.path(), QStringList{u"Ufficio"_s});
        ui::setPrinterCatalog(printers);
    }
    void TearDown() override
    {
        ui::setPrinterCatalog(nullptr);
        DeliveryNoteForm::TearDown();
    }
    /// The delivery notes' only profile (the new archive's own goes): the
    /// note's number on its mask, each row's description and quantity.
    void addProfile()
    {
        cn->ExecuteQueryDirect(u"DELETE FROM TabProspettiStampa WHERE NomeTabellaOrigine='TrasportiClienti'"_s);
        complete(u"TabProspettiStampa"_s, u"1=0"_s)
            ->AddRow(qvtest::documentProfile(u"TrasportiClienti"_s, u"D.d.T."_s, u"DDT"_s, u"QuantitàTrasporto"_s,
                                             u"Ufficio"_s));
    }

    QTemporaryDir pdfFolder;
    std::shared_ptr<ui::PdfFilePrinters> printers;
};

// A1 twice and A2 once, "Stampa documento" ticked with F4: the confirmation
// prints one page through the profile, with the number the note took.
TEST_P(DeliveryNotePrint, TheConfirmationPrintsTheNoteThroughItsProfile)
{
    addProfile();
    ASSERT_TRUE(newNote());
    scanCode(u"A1"_s);
    scanCode(u"A1"_s);
    scanCode(u"A2"_s);
    QTest::keyClick(noteControl<QLineEdit>("txtCode_Articolo"), Qt::Key_F4);
    ui::testing::settle();
    ASSERT_EQ(noteControl<ui::CheckBox>("chkPrintDocument")->Value(), ui::vbChecked);

    const com::Variant note = noteForm().header()->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdConfirm");

    EXPECT_EQ(asked(), (QStringList{u"Confermi l'archiviazione ?"_s,
                                    u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_EQ(transactions(), 0);
    ASSERT_EQ(printers->jobs().size(), 1);
    const QString number = storedNote(note)->ColValueStr(u"Numero"_s);
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(kftest::printedLines(printers->jobs().front()),
              (QStringList{u"DDT"_s + number, u"A1x2"_s, u"A2x1"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNotePrint, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
