// The program's common error box, the commit and undo of bound controls, the
// remembered place of its windows and their fonts.

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmShowException.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/data/DataBinding.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "testing/ScopedEnvironment.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// Answers the error box and records it.
class ErrorBox : public ::testing::Test {
protected:
    // The recorder takes the place of real message boxes, which would block a test waiting for a
    // user.
    void SetUp() override { ui::setPrompts(prompts); }
    void TearDown() override
    {
        // Prompts and pending error are both global, so they are reset here or the next test would
        // start with this one's error.
        ui::setPrompts(nullptr);
        com::Err().clear();
    }
    // Puts an error in the global place where ShowError finds it. Numbers such as 0x80040005 are
    // above the signed range, so the cast turns them into the negative codes that errors of this
    // kind carry.
    static void pending(uint32_t number, const char *description)
    {
        com::Err().set(com::ComError(int32_t(number), QStringLiteral("Test"), QString::fromUtf8(description)));
    }
    // Shared with the prompt layer through setPrompts. Replacing this pointer alone changes
    // nothing until the new recorder is installed too.
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

} // namespace

TEST_F(ErrorBox, AShortTextAndTheQuestionWithNoAsTheDefault)
{
    // Longer than the 255 characters that the box shows before it adds " ...".
    const QString longMessage = QString(300, u'x');
    struct Case { uint32_t number; const char *description; QString message; QString title; QString text; QString caption; };
    // A message given by the caller goes before the error's own text, except for 0x80047FF3, which
    // shows the cancellation text whatever was passed. For 0x8004007C only the reason after the
    // blank line is shown, without the table in front or the criterion behind. A leading tag in
    // braces, such as {OnUpdateRow}, is dropped with the spaces after it. An empty title falls
    // back to the program's name.
    const Case cases[] = {
        {0x8004007C, "[Settori] - Operazione annullata\r\rLa cancellazione non e' valida perche' alcuni dati della "
                     "tabella [Articoli] vi fanno riferimento", {}, {},
         QStringLiteral("La cancellazione non e' valida perche' alcuni dati della tabella [Articoli] vi fanno "
                        "riferimento ..."), QStringLiteral("Quorvik")},
        // A find or a query stopped appends its criterion: no reason, so the
        // library's text; a reason before it stays the reason.
        {0x8004007C, "[Articoli] - Operazione annullata\r\rCRITERIO: \"Articoli.Codice Like '%ART%'\"", {}, {},
         QStringLiteral("Operazione annullata"), QStringLiteral("Quorvik")},
        {0x8004007C, "[Settori] - Operazione annullata\r\rIn uso\r\rCRITERIO: \"OID = 4\"", {}, {},
         QStringLiteral("In uso ..."), QStringLiteral("Quorvik")},
        {0x80047FF3, "[frmMain] \rTesto", QStringLiteral("Salvataggio"), QStringLiteral("Vendite"),
         QStringLiteral("Operazione annullata"), QStringLiteral("Vendite")},
        {0x80040005, "Errore della libreria", QStringLiteral("Salvataggio non riuscito"), QStringLiteral("Vendite"),
         QStringLiteral("Salvataggio non riuscito ..."), QStringLiteral("Vendite")},
        {0x80040005, "Errore della libreria", {}, {}, QStringLiteral("Errore della libreria ..."), QStringLiteral("Quorvik")},
        {53, "File not found", longMessage, {}, QString(255, u'x') + QStringLiteral(" ..."), QStringLiteral("Quorvik")},
        {0x80040077, "x", QStringLiteral("{OnUpdateRow}  Prezzo non valido"), {}, QStringLiteral("Prezzo non valido ..."),
         QStringLiteral("Quorvik")},
        {0, "", {}, {}, QStringLiteral(" ..."), QStringLiteral("Quorvik")},
    };
    for (const Case &c : cases) {
        pending(c.number, c.description);
        // The answer is queued first, because ShowError asks and reads the reply within one call.
        prompts->answerMsgBox(ui::vbNo);

        modZentoFormUtility::ShowError(c.message, c.title);

        ASSERT_EQ(prompts->msgBoxes().size(), 1u) << c.description << ": No shows nothing more";
        const auto &box = prompts->msgBoxes().back();
        EXPECT_EQ(box.prompt, c.text + QStringLiteral("\r\rVisualizzare dettagli ?")) << c.description;
        EXPECT_EQ(box.title, c.caption);
        // The second button is No, so pressing Enter at once does not open the details.
        EXPECT_EQ(box.style, int32_t(ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2));
        // A new recorder for the next case, so the count of one box holds for that case alone. It
        // has to be installed again, as the prompt layer still has the old one.
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }
}

TEST_F(ErrorBox, TheUsersOwnCancellationShowsNothing)
{
    // Both use the number 0x8004007C, which does show a box when a reason follows. Here the text
    // after the blank line only repeats a question the user has declined, or there is none, so the
    // user already knows. No answer is queued, since no box is expected.
    const char *const cancellations[] = {
        "[Listini] - Operazione annullata\r\rOperazione annullata in seguito alla seguente richiesta:\r\rSei sicuro ?",
        "[Articoli] - Operazione annullata",
    };
    for (const char *description : cancellations) {
        pending(0x8004007C, description);

        modZentoFormUtility::ShowError(QString(), QString());

        EXPECT_TRUE(prompts->msgBoxes().empty()) << description;
    }
}

TEST_F(ErrorBox, YesShowsTheCodeAndTheFullTextInTheViewer)
{
    // The heading is the title, then the number in decimal and in hex, counted from 0x80040000. So
    // 0x8004007C gives 124 (7C), and 0x80004005, which lies below that base, gives -245755
    // (FFFC4005). A small number such as 53 is shown unchanged, and for 0 nothing follows the
    // colon.
    struct Case { uint32_t number; const char *description; const char *message; const char *title;
                  const char *heading; const char *details; };
    // The details join the error's text and the caller's message with a blank line between them.
    // If the message already contains the text, as "Il Prezzo non è valido" contains "Prezzo",
    // only the message is shown, and equal texts appear once. Single carriage returns become full
    // line ends.
    constexpr Case cases[] = {
        {0x80040005, "Errore della libreria", "Salvataggio non riuscito", "Vendite", "Vendite: 5 (5)",
         "Errore della libreria\r\n\r\nSalvataggio non riuscito"},
        {0x80040005, "Prezzo", "Il Prezzo non è valido", "", "Quorvik: 5 (5)", "Il Prezzo non è valido"},
        {0x80040005, "Errore della libreria", "", "", "Quorvik: 5 (5)", "Errore della libreria"},
        {0x80040005, "", "Solo il messaggio", "", "Quorvik: 5 (5)", "Solo il messaggio"},
        {0x80040005, "Uguale", "Uguale", "", "Quorvik: 5 (5)", "Uguale"},
        {0x8004007C, "[Settori] - Operazione annullata\r\rIn uso", "", "", "Quorvik: 124 (7C)",
         "[Settori] - Operazione annullata\r\n\r\nIn uso"},
        {53, "File not found", "Logo mancante", "", "Quorvik: 53 (35)", "File not found\r\n\r\nLogo mancante"},
        {0x80004005, "Errore non specificato", "", "", "Quorvik: -245755 (FFFC4005)", "Errore non specificato"},
        {0, "", "Nessun errore", "Archivi", "Archivi: ", "Nessun errore"},
    };
    for (const Case &c : cases) {
        pending(c.number, c.description);
        prompts->answerMsgBox(ui::vbYes);
        QString heading, details, caption;
        // Registered before ShowError, which does not return while the viewer is open. If the
        // viewer never appeared, the three strings would stay empty and the checks below would
        // fail.
        kftest::whenShown<kforms::frmShowException>([&](kforms::frmShowException &viewer) {
            heading = viewer.CodeText();
            details = viewer.MessageText();
            caption = viewer.Caption();
            EXPECT_FALSE(com::Err().isSet()) << "the pending error is cleared before the viewer shows";
            // Closes the viewer and so lets ShowError return.
            viewer.cmdEsc_Click();
        });

        modZentoFormUtility::ShowError(QString::fromUtf8(c.message), QString::fromUtf8(c.title));

        EXPECT_EQ(heading, QString::fromUtf8(c.heading)) << c.description;
        EXPECT_EQ(details, QString::fromUtf8(c.details)) << c.description;
        EXPECT_EQ(caption, QStringLiteral("Visualizzazione Errore"));
    }
}

TEST_F(ErrorBox, TheProgramsViewerSavesItsReportFile)
{
    quorviktest::ScopedUserFolders folders;
    // The folder comes from the scoped user folders, so those have to be declared first.
    const QString reportFile = QDir(folders.path()).filePath(QStringLiteral("errore.txt"));
    pending(0x80040005, "Archivio non trovato");
    prompts->answerMsgBox(ui::vbYes);
    // The file dialog is answered in advance too, because saving opens it from inside the viewer.
    // It is accepted with a name other than the proposed one, so the test can tell the suggestion
    // from the file really written.
    prompts->answerFileDialog({true, {reportFile}, 1});
    QString proposed;
    kftest::whenShown<kforms::frmShowException>([&](kforms::frmShowException &viewer) {
        viewer.cmdSave_Click();
        // Only after the save click is there a recorded file dialog to read.
        proposed = prompts->fileDialogs().at(0).fileName;
        viewer.cmdEsc_Click();
    });

    modZentoFormUtility::ShowError(QString(), QString());

    EXPECT_EQ(proposed, modOSWinUtil::GetDefaultDataFolder() + QStringLiteral("/QuorvikLastError.txt"));
    const QString written = modOSWinUtil::ReadFileText(reportFile);
    // Only the start and the end of the report are compared, so what stands between them can
    // change without breaking this test.
    EXPECT_TRUE(written.startsWith(QStringLiteral("APPLICATION: Quorvik (ver. 0.1.0)\r"))) << written.toStdString();
    EXPECT_TRUE(written.endsWith(QStringLiteral("ERROR: Quorvik: 5 (5)Archivio non trovato\r\n"))) << written.toStdString();
}

// ---------------------------------------------------------------- bound controls

namespace {

/// Stands for the component library's data panel, which the form routines
/// reach by its class name and its invokable members.
class ctlVyDataPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Invokable, so that it can be called by name through the meta-object, without the caller
    // knowing this class. The count shows how often that happened.
    Q_INVOKABLE bool CommitEditingControl()
    {
        ++commits;
        return answer;
    }
    // The reply of the next commit, set by a test to see which panel decides the result.
    bool answer = true;
    int commits = 0;
};

// Joins a one-row recordset in memory to a real window with three bound controls and a free one.
// Tests change the controls and then look at both sides, the widgets and the fields.
class BoundControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        rs = ado::Recordset::create();
        // Columns can only be added while the recordset is closed, so this comes before Open.
        rs->Fields()->Append(QStringLiteral("Descrizione"), ado::adVarWChar, 40);
        rs->Fields()->Append(QStringLiteral("Note"), ado::adVarWChar, 40);
        rs->Fields()->Append(QStringLiteral("Attivo"), ado::adBoolean);
        rs->Open();
        rs->AddNew();
        field("Descrizione")->setValue(com::Variant(QStringLiteral("Pane")));
        field("Note")->setValue(com::Variant(QStringLiteral("fresco")));
        field("Attivo")->setValue(com::Variant(false));
        // Completes the new row, so tests start from stored values and not from a row still being
        // added.
        rs->Update();

        txtDescrizione = new QLineEdit(&form);
        txtNote = new QLineEdit(&form);
        txtNote->move(0, 30);
        chkAttivo = new QCheckBox(&form);
        chkAttivo->move(0, 60);
        txtFree = new QLineEdit(&form);
        txtFree->move(0, 90);
        bind(txtDescrizione, "Descrizione");
        bind(chkAttivo, "Attivo");
        // A box inside a container is one of the form's controls too.
        auto *frame = new QWidget(&form);
        frame->move(0, 120);
        // A change of parent also hides the box and moves it to the corner of the frame. Doing it
        // before form.show() lets it appear with the rest.
        txtNote->setParent(frame);
        bind(txtNote, "Note");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        // setFocus takes effect only in an active window. The focus then starts in the unbound
        // box, so no bound control is being edited unless a test chooses so.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        txtFree->setFocus();
    }
    ado::FieldPtr field(const char *name) { return rs->Fields()->Item(QString::fromLatin1(name)); }
    // The name picks the column and the recordset supplies the current row, so both are needed for
    // a working binding.
    void bind(QWidget *w, const char *name)
    {
        ui::DataBinding *b = ui::DataBinding::of(w);
        b->setDataField(QString::fromLatin1(name));
        b->setDataSource(rs);
    }
    ado::RecordsetPtr rs;
    // Declared after the recordset and therefore destroyed before it, together with the child
    // widgets it owns.
    QWidget form;
    QLineEdit *txtDescrizione, *txtNote, *txtFree;
    QCheckBox *chkAttivo;
};

} // namespace

TEST_F(BoundControls, CommitWritesWhatTheControlsHoldIntoTheirFields)
{
    // The values are set in code and not typed, and still count as changes to be written.
    txtDescrizione->setText(QStringLiteral("Pane integrale"));
    txtNote->setText(QStringLiteral("del giorno"));
    chkAttivo->setChecked(true);

    // The result speaks only for data panels, so false is no failure here: the fields below have
    // been written.
    EXPECT_FALSE(modZentoFormUtility::CommitBoundControls(&form)) << "no data panel";

    EXPECT_EQ(field("Descrizione")->Value().toString(), QStringLiteral("Pane integrale"));
    EXPECT_EQ(field("Note")->Value().toString(), QStringLiteral("del giorno"));
    EXPECT_TRUE(field("Attivo")->Value().toBool());
    // A committed control no longer counts as changed, or a later commit would write it again.
    for (QWidget *w : std::initializer_list<QWidget *>{txtDescrizione, txtNote, chkAttivo})
        EXPECT_FALSE(ui::DataBinding::find(w)->DataChanged());
}

TEST_F(BoundControls, UndoShowsTheFieldsAgain)
{
    txtDescrizione->setText(QStringLiteral("Pane integrale"));
    chkAttivo->setChecked(true);
    // The third change is typed into the focused box and the focus stays there, so undo has to
    // reach a control still being edited.
    txtNote->setFocus();
    QTest::keyClicks(txtNote, QStringLiteral(" e croccante"));

    modZentoFormUtility::UndoBoundControls(&form);

    EXPECT_EQ(txtDescrizione->text(), QStringLiteral("Pane"));
    EXPECT_EQ(txtNote->text(), QStringLiteral("fresco")) << "the active box too";
    EXPECT_FALSE(chkAttivo->isChecked());
    // The edit never got to the field, which is why undo can take the old value from there.
    EXPECT_EQ(field("Descrizione")->Value().toString(), QStringLiteral("Pane"));
    for (QWidget *w : std::initializer_list<QWidget *>{txtDescrizione, txtNote, chkAttivo})
        EXPECT_FALSE(ui::DataBinding::find(w)->DataChanged());
}

TEST_F(BoundControls, DataPanelsCommitTheirEditingControlAndTheLastOneAnswers)
{
    auto *first = new ctlVyDataPanel(&form);
    auto *second = new ctlVyDataPanel(&form);
    // The first panel answers true throughout, so the result follows the second: false, then true.
    // Both counters reach 1 in the first round, so one panel's answer does not keep the other from
    // committing.
    first->answer = true;
    second->answer = false;

    EXPECT_FALSE(modZentoFormUtility::CommitBoundControls(&form));
    EXPECT_EQ(first->commits, 1);
    EXPECT_EQ(second->commits, 1);

    second->answer = true;
    EXPECT_TRUE(modZentoFormUtility::CommitBoundControls(&form));
    modZentoFormUtility::UndoBoundControls(&form);
    EXPECT_EQ(first->commits, 2) << "undo leaves data panels alone";
}

// ---------------------------------------------------------------- placement

namespace {

// The object name matters: the settings are kept under it with "Settings" added, the section that
// stored() and store() use. The size of 6000 by 4500 is what a form has when nothing is restored.
class frmPlacement : public ui::Form {
public:
    frmPlacement()
    {
        setObjectName(QStringLiteral("frmPlacement"));
        setWidth(6000);
        setHeight(4500);
    }
};

class Placement : public ::testing::Test {
protected:
    void SetUp() override { ui::setPrompts(prompts); }
    void TearDown() override { ui::setPrompts(nullptr); }
    static QString stored(const char *key)
    {
        return vb::GetSetting(QStringLiteral("Quorvik"), QStringLiteral("frmPlacementSettings"), QString::fromLatin1(key),
                              QStringLiteral("<none>"));
    }
    // Plants a setting as if an earlier session had left it, without saving a form first.
    static void store(const char *key, const QString &value)
    {
        vb::SaveSetting(QStringLiteral("Quorvik"), QStringLiteral("frmPlacementSettings"), QString::fromLatin1(key), value);
    }
    // A new one for each test, so a place saved in one test is not found by the next.
    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

} // namespace

TEST_F(Placement, AFormNeverPlacedOpensCentredWithItsDesignSize)
{
    frmPlacement form;
    EXPECT_FALSE(modZentoFormUtility::ExistFormPosition(&form));

    // The two flags skip the state and the size, and the last two numbers are the left and top to
    // use when nothing is stored. Both being 0 centres the form, while 300 and 450 below are taken
    // as they are.
    modZentoFormUtility::LoadFormPosition(&form, false, false, 0, 0);

    // Left is rounded down before halving and Top after it. A free space of 6001 would give 3000.5
    // for Left but 3000 for Top, so the two formulas cannot be swapped.
    EXPECT_DOUBLE_EQ(form.Left(), std::floor(ui::Screen::Width() - 6000) / 2);
    EXPECT_DOUBLE_EQ(form.Top(), std::floor((ui::Screen::Height() - 4500) / 2));
    EXPECT_DOUBLE_EQ(form.Width(), 6000);
    EXPECT_DOUBLE_EQ(form.Height(), 4500);
    EXPECT_EQ(form.WindowState(), ui::vbNormal);
    EXPECT_TRUE(prompts->msgBoxes().empty());

    frmPlacement atDefault;
    modZentoFormUtility::LoadFormPosition(&atDefault, false, false, 300, 450);
    EXPECT_DOUBLE_EQ(atDefault.Left(), 300);
    EXPECT_DOUBLE_EQ(atDefault.Top(), 450);
}

TEST_F(Placement, ThePlaceAndSizeSurviveARestart)
{
    {
        // This form is gone before the second is created, so only the stored settings can carry
        // the place across.
        frmPlacement form;
        form.Move(1500, 1200, 7500, 5250);
        form.show();
        modZentoFormUtility::SaveFormPosition(&form, false, false);
    }
    // Zero is the normal state. The numbers are stored as plain text.
    EXPECT_EQ(stored("State"), QStringLiteral("0"));
    EXPECT_EQ(stored("Left"), QStringLiteral("1500"));
    EXPECT_EQ(stored("Width"), QStringLiteral("7500"));

    // A new form has the design size, so 7500 by 5250 can only come from the settings.
    frmPlacement again;
    EXPECT_TRUE(modZentoFormUtility::ExistFormPosition(&again));
    modZentoFormUtility::LoadFormPosition(&again, false, false, 0, 0);
    again.show();

    EXPECT_DOUBLE_EQ(again.Left(), 1500);
    EXPECT_DOUBLE_EQ(again.Top(), 1200);
    EXPECT_DOUBLE_EQ(again.Width(), 7500);
    EXPECT_DOUBLE_EQ(again.Height(), 5250);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(Placement, AMaximisedFormKeepsItsNormalPlaceAndReopensMaximised)
{
    // Stands for a place saved while the form was normal. The edges of a maximised window must not
    // overwrite it, or the form would have no normal place to return to.
    store("Left", QStringLiteral("900"));
    store("Top", QStringLiteral("600"));
    frmPlacement form;
    form.show();
    form.setWindowState(ui::vbMaximized);

    modZentoFormUtility::SaveFormPosition(&form, false, false);

    EXPECT_EQ(stored("State"), QStringLiteral("2"));
    EXPECT_EQ(stored("Left"), QStringLiteral("900")) << "only the state is written";
    EXPECT_EQ(stored("Width"), QStringLiteral("<none>"));
    // Left and Top are stored here but Width is not, and the form still loads and takes its state.
    frmPlacement again;
    modZentoFormUtility::LoadFormPosition(&again, false, false, 0, 0);
    EXPECT_EQ(again.WindowState(), ui::vbMaximized);
}

TEST_F(Placement, MinimisedReopensNormalAndSkippedPartsStayAlone)
{
    // State 1 is minimised. Restored as it is, the form would open out of sight, so it comes back
    // normal.
    store("State", QStringLiteral("1"));
    frmPlacement minimised;
    modZentoFormUtility::LoadFormPosition(&minimised, false, false, 0, 0);
    EXPECT_EQ(minimised.WindowState(), ui::vbNormal);

    // Both stored values differ from the form's own, so a flag that was ignored would show as a
    // maximised or 9000 wide form.
    store("State", QStringLiteral("2"));
    store("Width", QStringLiteral("9000"));
    frmPlacement skipping;
    modZentoFormUtility::LoadFormPosition(&skipping, true, true, 0, 0);
    EXPECT_EQ(skipping.WindowState(), ui::vbNormal) << "state skipped";
    EXPECT_DOUBLE_EQ(skipping.Width(), 6000) << "size skipped";

    vb::DeleteSetting(QStringLiteral("Quorvik"), QStringLiteral("frmPlacementSettings"));
    frmPlacement saving;
    saving.Move(300, 300, 8000, 6000);
    modZentoFormUtility::SaveFormPosition(&saving, true, true);
    EXPECT_EQ(stored("State"), QStringLiteral("<none>"));
    EXPECT_EQ(stored("Width"), QStringLiteral("<none>"));
    // The flags cover only state and size, so the place is still saved.
    EXPECT_EQ(stored("Left"), QStringLiteral("300"));
}

TEST_F(Placement, APlaceOffTheScreensEdgeIsNotSaved)
{
    frmPlacement form;
    // A left of -1500 puts part of the form beyond the screen. The state is written all the same,
    // but no place, so the form won't reopen there.
    form.Move(-1500, 600, 6000, 4500);

    modZentoFormUtility::SaveFormPosition(&form, false, false);

    EXPECT_EQ(stored("State"), QStringLiteral("0"));
    EXPECT_EQ(stored("Left"), QStringLiteral("<none>"));
}

TEST_F(Placement, AStoredPlaceThatIsNoNumberShowsTheErrorBox)
{
    // The width is valid and the left is not. Since the width stays at 6000, the failed conversion
    // of the left ends the loading before the size is reached.
    store("Left", QStringLiteral("a sinistra"));
    store("Width", QStringLiteral("9000"));
    // Answering No keeps the viewer from opening, which would wait for someone to close it.
    prompts->answerMsgBox(ui::vbNo);
    frmPlacement form;

    modZentoFormUtility::LoadFormPosition(&form, false, false, 0, 0);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    // The dots appear twice because the message ends with its own and the error box adds " ..." to
    // it.
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              QStringLiteral("Posizioni finestra non ripristinate... ...\r\rVisualizzare dettagli ?"));
    EXPECT_DOUBLE_EQ(form.Width(), 6000) << "nothing further is restored";
}

// ---------------------------------------------------------------- fonts

TEST(FormFont, NameAndStepForEveryControlButFixedAndSymbolFonts)
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Has no font of its own and takes the form's. It must end at 8 + 1.5 = 9.5; a second step on
    // top of the inherited one would give 11.
    auto *plain = new QLabel(QStringLiteral("Codice"), &form);
    auto *fixed = new QLabel(QStringLiteral("0001"), &form);
    // A fixed-pitch font keeps its name, so columns stay aligned, but grows from 9 to 10.5.
    fixed->setFont(QFont(QStringLiteral("Courier New"), 9));
    auto *symbols = new vy::ctlVyCommand(&form);
    // This control carries its own font object apart from the widget font. With another name its
    // symbols would turn into letters, so only the size changes, from 10 to 11.5.
    symbols->setFont(std::make_shared<ui::StdFont>(QStringLiteral("Webdings"), 10));
    auto *panel = new ctlVyDataPanel(&form);
    // Starts at 1.0 and not 0, so that 2.5 at the end shows the step being added to the panel's
    // own value.
    panel->setProperty("FontSizeSpin", 1.0);

    modZentoFormUtility::ApplyFormFont(&form, QStringLiteral("Arial"), 1.5);

    EXPECT_EQ(form.font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 9.5);
    EXPECT_EQ(plain->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(plain->font().pointSizeF(), 9.5) << "the step once";
    EXPECT_EQ(fixed->font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(fixed->font().pointSizeF(), 10.5);
    EXPECT_EQ(symbols->Font()->Name(), QStringLiteral("Webdings"));
    EXPECT_DOUBLE_EQ(symbols->Font()->Size(), 11.5);
    EXPECT_EQ(panel->property("FontNames").toString(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(panel->property("FontSizeSpin").toDouble(), 2.5);
}

TEST(FormFont, NoNameAndNoStepLeaveTheFormAlone)
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    auto *label = new QLabel(QStringLiteral("Codice"), &form);
    // A font of its own, different from the form's, so any change made by the call would be seen
    // on the label too.
    label->setFont(QFont(QStringLiteral("Times New Roman"), 12));

    modZentoFormUtility::ApplyFormFont(&form, QString(), 0);
    // Without a form the call does nothing, even with a real name and step, and the checks below
    // show the other form untouched.
    modZentoFormUtility::ApplyFormFont(nullptr, QStringLiteral("Arial"), 2);

    EXPECT_EQ(form.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(label->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 12);
}

#include "test_form_utility_windows.moc"
