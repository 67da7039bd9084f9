// The label profile designer on each engine, driven from the keyboard as a
// new user would: a profile of the articles made from the default script,
// saved, found again after closing, exported and imported byte for byte,
// previewed and test-printed; and the script file's header lines.

#include "LabelArchive.h"
#include "PdfText.h"
#include "ScriptTyping.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/labels/frmLabelPreview.h"
#include "kestrel_forms/labels/frmLabelPrintSetting.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SendKeys.h"
#include "ui/testing/UiTestSupport.h"

#include "com/Runtime.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTextCursor>

#include <algorithm>

namespace {

using kforms::frmLabelPrintSettingForm;

const QString kScript = QStringLiteral(
    "Function PrintLabel(ds, prn)\r\n"
    "  prn.SetFont 10, True\r\n"
    "  prn.TxtOut 2, 2, ds.ColValue(\"Codice\")\r\n"
    "  prn.TxtOut 7, 2, \"Euro \" & ds.FormattedColValue(\"Prezzo\")\r\n"
    "  prn.BarcodeEANOut 12, 2, 12, 0.5, \"8001234567897\"\r\n"
    "  PrintLabel = True\r\n"
    "End Function");

// Lets events run until `done` holds (the designer types on a 1 ms timer's tick).
template <class Done>
bool until(Done done)
{
    // Returns true as soon as the condition holds and false after 5000 ms, so callers wrap it in
    // EXPECT_TRUE and a slow machine costs time, not a failure.
    return QTest::qWaitFor(done, 5000);
}

// The tests are parameterised and run once for each engine in kEngines. A test usually fills the
// archive first, then calls open() and choose(), because the designer's other controls stay
// disabled until a table is chosen.
class LabelDesigner : public kftest::LabelArchive {
protected:
    void TearDown() override
    {
        // The window goes before the base class is torn down, since it works on a data source
        // opened through the fixture's connection. A test that opened no window has nothing to
        // close here.
        if (auto *w = frmLabelPrintSettingForm::current()) {
            w->Unload();
            delete w;
        }
        LabelArchive::TearDown();
    }

    frmLabelPrintSettingForm &open()
    {
        // The filter 1=0 matches no row, so a profile that appears after choose() was found by the
        // designer itself and not handed over here.
        auto profiles = table("TabStampaEtichette")->GetDataSource(cn, QStringLiteral("1=0"));
        forms->LabelEditSettings(profiles, nullptr);
        auto *w = frmLabelPrintSettingForm::current();
        // EXPECT and not ASSERT, because ASSERT contains a plain return and would not compile in a
        // function that returns a reference.
        EXPECT_NE(w, nullptr);
        QTest::qWaitForWindowExposed(w);
        ui::testing::settle();
        return *w;
    }
    // Finds a control by its design name. T is the type the caller needs; plain QWidget is enough
    // for focus, geometry or the enabled state.
    template <class T>
    T *the(frmLabelPrintSettingForm &w, const char *name)
    {
        return ui::control<T>(&w, name);
    }
    void choose(frmLabelPrintSettingForm &w, const char *table)
    {
        auto *tables = the<ui::ComboBox>(w, "cbTableSel");
        tables->setFocus();
        // The caption must match an entry of the list, which shows tables by their descriptive
        // names. The events that follow the change are settled before returning, so the profile
        // and script are loaded when the caller goes on.
        tables->setListIndex(tables->findText(QString::fromLatin1(table)));
        ui::testing::settle();
    }
};

TEST_P(LabelDesigner, ANewProfileStartsFromItsDefaultsAndTheBuiltInTemplate)
{
    // The template's 18 lines, as the designer's specification quotes them.
    const QStringList template_ = {
        QStringLiteral("' =======================================================================") ,
        QStringLiteral("' Composizione del codice per la stampa dell'etichetta"),
        QStringLiteral("Function PrintLabel(ds, prn)"),
        QString(),
        QStringLiteral("  ' Sono supportati i seguenti metodi aggiuntivi:"),
        QStringLiteral("  ' prn.Vars([NomeVar]), prn.Nums([NomeVar]), prn.Strs([NomeVar]) per leggere / impostare le variabili"),
        QStringLiteral("  ' prn.VarsCount e prn.ResetVars per contare e annullare le variabili"),
        QStringLiteral("  ' prn.CopyCount riporta il numero di copia corrente"),
        QString(),
        QString(),
        QStringLiteral("  prn.SetFont 13, True, False, \"MS San Serif\""),
        QStringLiteral("  'prn.TxtOut 0, 0, ds.FormattedColValue(\"[NomeCampo]\")"),
        QString(),
        QStringLiteral("  ' Impostare False per annullare la stampa"),
        QStringLiteral("  ' Impostare prn.IgnoreLabel per ignorare l'etichetta corrente"),
        QStringLiteral("  PrintLabel = True"),
        QString(),
        QStringLiteral("End Function"),
    };
    auto &w = open();
    EXPECT_FALSE(the<QWidget>(w, "txtVBScript")->isEnabled()) << "nothing but the table list until a table is chosen";

    choose(w, "Articoli di magazzino");

    // The focus moves on by itself to the profile's name, which is why the keyboard test can type
    // the name straight after choosing the table.
    EXPECT_TRUE(the<ui::ComboBox>(w, "cbReportName")->hasFocus());
    EXPECT_EQ(the<ui::MaskEdBox>(w, "txtLabelWidth")->Text(), "88") << "a new profile's values";
    // The decimal sign is a comma, so this is thirty-two and a half.
    EXPECT_EQ(the<ui::MaskEdBox>(w, "txtLabelHeight")->Text(), "32,5");
    const QString script = the<ui::MultiLineTextBox>(w, "txtVBScript")->Text();
    EXPECT_EQ(script, template_.join(QStringLiteral("\r\n")));
    // Eighteen lines have seventeen CRLF pairs between them, so 34 of the 700 characters are line
    // ends.
    EXPECT_EQ(script.size(), 700) << "700 characters in all, no line end after the last line";
}

TEST_P(LabelDesigner, AProfileMadeFromTheKeyboardComesBackAfterClosing)
{
    auto &w = open();
    choose(w, "Articoli di magazzino");
    auto *name = the<ui::ComboBox>(w, "cbReportName");
    // The typing helper takes no target, and its keys go where the focus is, so a wrong focus has
    // to stop the test here.
    ASSERT_TRUE(name->hasFocus());

    kftest::typeText(QStringLiteral("Scaffale"));
    kftest::press(w, Qt::Key_Tab);                         // the printer
    kftest::typeText(QStringLiteral("Ufficio"));
    for (const char *box : {"txtColumns", "txtLabelHeight", "txtLabelWidth", "txtLabelTop", "txtLabelLeft"}) {
        the<QWidget>(w, box)->setFocus();
        // Selects the old value, so that the typed one replaces it instead of being added to it.
        kftest::press(w, Qt::Key_A, Qt::ControlModifier);
        // Each box gets its own value: 3 columns, height 37, width 70, and 10 for both top and
        // left. The string_view makes == compare the names' characters and not their addresses.
        // The column count is typed with a leading space, which is why it is trimmed when read
        // back.
        kftest::typeText(QString::fromLatin1(
            std::string_view(box) == "txtColumns" ? " 3" : std::string_view(box) == "txtLabelHeight" ? "37"
                                                       : std::string_view(box) == "txtLabelWidth"    ? "70"
                                                                                                     : "10"));
    }
    // The answer must be waiting before the key is pressed, since the box opens while the key is
    // being handled.
    prompts->answerMsgBox(ui::vbYes);                      // the default script, confirmed
    kftest::press(w, Qt::Key_P, Qt::AltModifier);          // Imposta &Predefinito
    the<ui::MultiLineTextBox>(w, "txtVBScript")->setFocus();
    // The default script is selected first, so that the insertion replaces all of it.
    the<ui::MultiLineTextBox>(w, "txtVBScript")->selectAll();
    the<ui::MultiLineTextBox>(w, "txtVBScript")->insertPlainText(kScript);
    EXPECT_TRUE(w.Modified());
    kftest::press(w, Qt::Key_S, Qt::AltModifier);          // &Salva
    ASSERT_FALSE(prompts->msgBoxes().empty());
    // The confirmation of the default script is recorded too, so the message about saving is the
    // last one and not the first.
    EXPECT_EQ(prompts->msgBoxes().back().prompt, "IMPOSTAZIONI SALVATE.");
    // The archive held no profile before, so the list has exactly the one just saved.
    EXPECT_EQ(name->ListCount(), 1) << "the new name joins the list";

    // Closed and opened again: the measures and the script come back.
    the<vy::ctlVyCommand>(w, "cmdCancel")->AccessKeyPress(0);
    // Lets the first window finish closing, because open() takes whatever current() gives as the
    // new one. From here on w must not be used.
    ui::testing::settle();
    auto &again = open();
    choose(again, "Articoli di magazzino");
    EXPECT_EQ(the<ui::ComboBox>(again, "cbReportName")->currentText(), "Scaffale") << "the only profile is loaded";
    EXPECT_EQ(the<ui::MaskEdBox>(again, "txtLabelHeight")->Text(), "37");
    EXPECT_EQ(the<ui::MaskEdBox>(again, "txtLabelWidth")->Text(), "70");
    EXPECT_EQ(the<ui::MaskEdBox>(again, "txtLabelTop")->Text(), "10");
    EXPECT_EQ(the<ui::MaskEdBox>(again, "txtLabelLeft")->Text(), "10");
    EXPECT_EQ(the<ui::MaskEdBox>(again, "txtColumns")->ClipText().trimmed(), "3");
    EXPECT_EQ(the<ui::ComboBox>(again, "cboPrinter")->currentText(), "Ufficio");
    EXPECT_EQ(the<ui::MultiLineTextBox>(again, "txtVBScript")->Text(), kScript);
    // Filling the boxes from the archive must not count as a change by the user.
    EXPECT_FALSE(again.Modified());
}

TEST_P(LabelDesigner, AProfileTravelsAsAScriptFileByteForByte)
{
    kftest::LabelSheet sheet;
    sheet.askSkip = true;
    // Puts the profile into the archive directly, so this test does not depend on the designer's
    // own saving.
    addProfile(kScript, sheet);
    auto &w = open();
    choose(w, "Articoli di magazzino");
    ASSERT_EQ(the<ui::ComboBox>(w, "cbReportName")->currentText(), "Scaffale");

    // &Esporta then &Importa: the file holds the header lines and the script.
    const QString file = folder.filePath(QStringLiteral("Scaffale.vbs"));
    // Queued before the click, because the file dialog is answered from here while the click is
    // handled.
    prompts->answerFileDialog({true, {file}, 1});
    // Raises the button's Click by name. In the same thread the call is direct, so the file is
    // written by the time it returns and can be opened on the next line.
    QMetaObject::invokeMethod(the<vy::ctlVyCommand>(w, "cmdSave"), "Click");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Ten header lines, each a quote and a hash followed by name=value, then the script exactly as
    // it stands in the box, without a final line end. The script is pure ASCII, so toUtf8() gives
    // the same bytes as the single-byte code page the file is written in.
    EXPECT_EQ(bytes, "'#ReportName=Scaffale\r\n'#Columns=3\r\n'#LabelHeight=37\r\n'#LabelWidth=70\r\n"
                     "'#LabelTop=10\r\n'#LabelLeft=10\r\n'#ModuleHeight=0\r\n'#HorizontalOrientation=0\r\n"
                     "'#EnableLabelAlignment=1\r\n'#CopyNumber=1\r\n" + kScript.toUtf8());
    // Overwrites the script first, so the following check can pass only if the import really
    // brought the text back.
    the<ui::MultiLineTextBox>(w, "txtVBScript")->setText(QStringLiteral("' altro"));
    prompts->answerFileDialog({true, {file}, 1});
    QMetaObject::invokeMethod(the<vy::ctlVyCommand>(w, "cmdLoad"), "Click");
    EXPECT_EQ(the<ui::MultiLineTextBox>(w, "txtVBScript")->Text(), kScript + QStringLiteral("\r\n"))
        << "the last line gains its line end";
    const QString second = folder.filePath(QStringLiteral("Di nuovo.vbs"));
    prompts->answerFileDialog({true, {second}, 1});
    // The import left a CRLF at the end of the box. Setting the original script again removes it;
    // with it the second file would be two bytes longer than the first.
    the<ui::MultiLineTextBox>(w, "txtVBScript")->setText(kScript);
    QMetaObject::invokeMethod(the<vy::ctlVyCommand>(w, "cmdSave"), "Click");
    QFile rewritten(second);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    // The second file has another name, yet its bytes are the same: the ReportName line comes from
    // the profile and not from the file name.
    EXPECT_EQ(rewritten.readAll(), bytes) << "byte for byte";
}

TEST_P(LabelDesigner, ThePreviewShowsTheChosenRowsLineOfLabels)
{
    fillArticles(2);
    addProfile(kScript);
    auto &w = open();
    choose(w, "Articoli di magazzino");
    // Lives outside the callbacks, because the preview window is closed before the image is
    // examined.
    QImage shown;

    // &Anteprima: the row chosen in the list, one line of labels.
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &) {
        ui::testing::settle();
        // The handlers are nested in the order the windows appear. This one has to be set before
        // Enter is sent, since Enter chooses the row and so brings up the preview.
        kftest::whenShown<kforms::frmLabelPreview>([&](kforms::frmLabelPreview &p) {
            QTest::qWaitForWindowExposed(&p);
            // The image is taken before Escape closes the window that holds it.
            shown = p.image();
            kftest::press(p, Qt::Key_Escape);
        });
        ui::SendKeys(QStringLiteral("{ENTER}"));
        ui::testing::settle();
    });
    // Alt+A starts the whole chain; the list and the preview are both dealt with by the handlers
    // above before the checks below run.
    kftest::press(w, Qt::Key_A, Qt::AltModifier);

    // A null image means that the preview's handler never ran.
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(the<QLabel>(w, "lblErrorMsg")->text().isEmpty());
    // Three columns of the script's label, each with its barcode in its third.
    for (int column = 0; column < 3; ++column) {
        // Multiplying before dividing keeps the rounding from adding up. For an image 100 pixels
        // wide the columns start at 0, 33 and 66, each 33 wide.
        const QImage third = shown.copy(column * shown.width() / 3, 0, shown.width() / 3, shown.height());
        // The list must hold exactly one barcode, so a label that slid into its neighbour's third
        // fails here as well as a missing one.
        EXPECT_EQ(kftest::decodeBars(third), QStringList{QStringLiteral("EAN-13:8001234567897")}) << column;
    }
}

TEST_P(LabelDesigner, TheAutomaticPreviewRedrawsOneLabelBesideTheScriptAndShowsItsErrors)
{
    fillArticles(2);
    addProfile(kScript);
    auto &w = open();
    choose(w, "Articoli di magazzino");
    // Turned on, it previews first, the row chosen in the list; then one
    // label beside the script, redrawn by the refresh timer from that row.
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &) {
        ui::testing::settle();
        kftest::whenShown<kforms::frmLabelPreview>([&](kforms::frmLabelPreview &p) {
            QTest::qWaitForWindowExposed(&p);
            kftest::press(p, Qt::Key_Escape);
        });
        ui::SendKeys(QStringLiteral("{ENTER}"));
        ui::testing::settle();
    });
    auto *autoPreview = the<ui::CheckBox>(w, "chkAutoPreview");

    autoPreview->click();
    ui::testing::settle();

    QWidget *picture = the<QWidget>(w, "picPreview");
    ASSERT_TRUE(picture->isVisible());
    // The picture takes 45 per cent of the window's width less the script box's left margin
    // counted on both sides. With a window of 1000 and a margin of 10 that is 980 * 0.45 = 441,
    // give or take 2 for rounding.
    EXPECT_NEAR(picture->width(), (w.width() - 2 * the<QWidget>(w, "txtVBScript")->x()) * 0.45, 2);
    // The list and the preview have been on screen in between, so the designer is made the active
    // window again before the redraws are tried.
    w.activateWindow();
    ui::testing::settle();
    the<ui::MultiLineTextBox>(w, "txtVBScript")->setText(kScript + QStringLiteral("\r\nSub Rotto("));
    // Raises the refresh timer's event at once instead of waiting for its interval, so the result
    // can be checked on the next line.
    QMetaObject::invokeMethod(w.findChild<ui::TimerControl *>(), "Timer");
    EXPECT_TRUE(the<QLabel>(w, "lblErrorMsg")->text().contains(QStringLiteral("(Linea VB: 8)")))
        << the<QLabel>(w, "lblErrorMsg")->text().toStdString();
    the<ui::MultiLineTextBox>(w, "txtVBScript")->setText(kScript);
    QMetaObject::invokeMethod(w.findChild<ui::TimerControl *>(), "Timer");
    EXPECT_TRUE(the<QLabel>(w, "lblErrorMsg")->text().isEmpty()) << "the next good drawing clears the error";
    // Exactly one barcode is read, although the profile has three columns: this picture shows a
    // single label, not the line of labels of the full preview.
    EXPECT_EQ(kftest::decodeBars(picture->grab().toImage()), QStringList{QStringLiteral("EAN-13:8001234567897")})
        << "one label drawn beside the script";
    ui::testing::saveWindowArtifact(&w, QStringLiteral("labels-frmLabelPrintSetting-preview.png"));
    // The box toggles, so a second click turns the automatic preview off and the picture has to
    // go.
    autoPreview->click();
    ui::testing::settle();
    EXPECT_FALSE(picture->isVisible());
}

TEST_P(LabelDesigner, ALabelSizeThatIsNoNumberIsExplainedAndTheWindowStaysUsable)
{
    fillArticles(2);
    addProfile(kScript);
    auto &w = open();
    choose(w, "Articoli di magazzino");
    // Counted beforehand, so the check below sees just the boxes that this preview opens.
    const size_t boxesBefore = prompts->msgBoxes().size();

    the<ui::MaskEdBox>(w, "txtLabelHeight")->setText(QStringLiteral("alta"));
    QMetaObject::invokeMethod(the<vy::ctlVyCommand>(w, "cmdPreview"), "Click");

    ASSERT_EQ(prompts->msgBoxes().size(), boxesBefore + 1);
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.contains(QStringLiteral("Visualizzare dettagli")));
    EXPECT_TRUE(the<QWidget>(w, "txtVBScript")->isEnabled());
    // topLevelWidgets() lists hidden windows too, so a preview that was created and then left
    // behind without being shown would still be found.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_FALSE(std::any_of(windows.begin(), windows.end(),
                             [](QWidget *top) { return qobject_cast<kforms::frmLabelPreview *>(top); }))
        << "the preview window that was never shown is gone";
}

TEST_P(LabelDesigner, TheTestPrintPutsTheChosenRowsLineOfLabelsOnThePrinter)
{
    fillArticles(2);
    addProfile(kScript);
    auto &w = open();
    choose(w, "Articoli di magazzino");

    // &Test / Stampa: the chosen row's line of labels on the printer.
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &) {
        ui::testing::settle();
        ui::SendKeys(QStringLiteral("{ENTER}"));
        ui::testing::settle();
    });
    // The list is answered while this key is handled, and the job must have reached the recorded
    // printer when it returns.
    kftest::press(w, Qt::Key_T, Qt::AltModifier);

    ASSERT_FALSE(printers->jobs().empty());
    // Keeps the printed lines that contain an article code. Three copies of the first code and
    // nothing else shows that the second article was not printed.
    EXPECT_EQ(kftest::printedLines(printers->jobs().back()).filter(QStringLiteral("ART")),
              QStringList(3, QStringLiteral("ART000001")))
        << "three columns of the first row";
    ui::testing::saveWindowArtifact(&w, QStringLiteral("labels-frmLabelPrintSetting.png"));
    EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join('\n').toStdString();
}

TEST_P(LabelDesigner, TheHelpMenusTypeInstructionsAndFieldsAtTheCaret)
{
    auto &w = open();
    choose(w, "Articoli di magazzino");
    auto *script = the<ui::MultiLineTextBox>(w, "txtVBScript");
    script->setFocus();
    script->setText(QStringLiteral("Function PrintLabel(ds, prn)\r\n  \r\nEnd Function"));
    QTextCursor at = script->textCursor();
    // In toPlainText() a line end is a single '\n', here at index 28 after the 28 characters of
    // the first line. One step passes it and two more pass the spaces, so position 31 is the end
    // of the second line.
    at.setPosition(int(script->toPlainText().indexOf(QLatin1Char('\n'))) + 3);
    script->setTextCursor(at);
    // The caret's line and the number of lines.
    EXPECT_EQ(the<QLabel>(w, "lblLine")->text(), "2 / 3");

    // "prn." typed: the presentation instructions, the barcode chosen.
    popups->choose(QStringLiteral(" - Stampa Barcode EAN"));
    // The menu choice was queued first, because typing the dot is what opens the menu.
    kftest::typeText(QStringLiteral("prn."));
    // Waited for and not checked at once, since the chosen text is typed into the script on later
    // timer ticks.
    EXPECT_TRUE(until([&] { return script->toPlainText().contains(QStringLiteral("  prn.BarcodeEANOut nY, nX, 10, 0.25, sCode")); }))
        << script->toPlainText().toStdString();
    ASSERT_FALSE(popups->calls().empty());
    // The last recorded call names the menu, which proves that the text came from the output
    // instructions and not from another list.
    EXPECT_EQ(popups->calls().back().menu, "mnuOutputInstructions");

    // "Campi >>": a field typed as an expression of the data source.
    kftest::typeText(QStringLiteral(" & "));
    popups->choose(QStringLiteral("* Prezzo"));
    QMetaObject::invokeMethod(the<vy::ctlVyCommand>(w, "cmdField"), "Click");
    EXPECT_TRUE(until([&] { return script->toPlainText().contains(QStringLiteral("sCode & ds.ColValue(\"Prezzo\")")); }))
        << script->toPlainText().toStdString();

    // "ds." typed: the data instructions; "ColValue(" then offers the fields.
    kftest::press(w, Qt::Key_Return);
    kftest::press(w, Qt::Key_Return, Qt::ControlModifier);
    kftest::typeText(QStringLiteral("  x = "));
    popups->choose(QStringLiteral(" * Contenuto Campo ()"));
    // Two answers are queued for a single typed "ds.": the first picks the member, and the
    // "ColValue(" this writes opens the field menu, which takes the second.
    popups->choose(QStringLiteral("* Codice"));
    kftest::typeText(QStringLiteral("ds."));
    EXPECT_TRUE(until([&] { return script->toPlainText().contains(QStringLiteral("x = ds.ColValue(\"Codice\")")); }))
        << script->toPlainText().toStdString();

    // A reference from "Campi": "ColValue(" just typed becomes GetReference(,
    // and the referenced table's fields follow.
    kftest::press(w, Qt::Key_Return, Qt::ControlModifier);
    kftest::typeText(QStringLiteral("  y = "));
    popups->choose(QStringLiteral(" * Contenuto Campo ()"));
    popups->choose(QStringLiteral("> Categoria"));
    // Three menus follow one another here: the member, the reference and then the field of the
    // referenced table. The answers have to be queued in that order.
    popups->choose(QStringLiteral("* Descrizione"));
    kftest::typeText(QStringLiteral("ds."));
    EXPECT_TRUE(until([&] {
        return script->toPlainText().contains(QStringLiteral("y = ds.GetReference(\"Categoria\").ColValue(\"Descrizione\")"));
    })) << script->toPlainText().toStdString();
    EXPECT_EQ(popups->calls().back().menu, "mnuRefFieldHelp");
    // The last menu starts with the reference's own name, so the fields it offers are those of
    // Categoria.
    EXPECT_EQ(popups->calls().back().items.front(), "< Categoria >");

    // F3: the text asked, found and selected; again: not found.
    prompts->answerInputBox(QStringLiteral("barcodeean"));
    kftest::press(w, Qt::Key_F3);
    // The text asked for is in small letters and the match is not, so the search ignores case. The
    // selection has the spelling found in the script.
    EXPECT_EQ(script->textCursor().selectedText(), "BarcodeEAN");
    // The word stands once in the script, so going on from the match finds nothing.
    kftest::press(w, Qt::Key_F3);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes().back().prompt, "non trovato");
    EXPECT_EQ(script->textCursor().selectedText(), "BarcodeEAN") << "the selection stays";
    EXPECT_TRUE(w.Modified());
}

// The script editor typed into through the display server, its menus on
// screen: the keyboard is theirs while they show.
class LabelScriptTyping : public LabelDesigner {
protected:
    void SetUp() override
    {
        // Leaves SetUp before the base fixture is built; the test body is then not run and the
        // test counts as skipped, not failed.
        if (!ui::testing::personIsOnX()) GTEST_SKIP() << "a menu holds the keyboard only on a display server";
        LabelDesigner::SetUp();
        ui::setPopupPresenter(nullptr);
    }

    /// The designer on the articles, its script "Function PrintLabel" with
    /// `line` in between, clicked into, the caret at that line's end.
    ui::MultiLineTextBox *scriptWith(const QString &line)
    {
        // The window is opened once per test and used again by the later cases; just the script is
        // written anew.
        if (!window) {
            window = &open();
            choose(*window, "Articoli di magazzino");
            EXPECT_TRUE(ui::testing::waitUntilActive(window));
        }
        auto *script = the<ui::MultiLineTextBox>(*window, "txtVBScript");
        kftest::scriptFor(script, {QStringLiteral("Function PrintLabel(ds, prn)"), line, QStringLiteral("End Function")});
        return script;
    }

    // Each test has its own fixture object, so this starts out null and the first scriptWith()
    // opens the window.
    frmLabelPrintSettingForm *window = nullptr;
};

// "prn." and "ds." open the members' menu by themselves; a person who goes
// on typing the member's name, the keys on their way before the menu shows
// or a person's pace apart, writes it into the script, and the menu closes.
TEST_P(LabelScriptTyping, WhatIsTypedOnOnceTheMembersMenuOpensReachesTheScript)
{
    struct Case {
        const char *typed;
        int msPerKey;   // 0: all the keys sent before the program reads one
    };
    // Zero delay has the keys queued before the menu can show, and 80 ms lets it open between two
    // keys. Both ways must leave the same text.
    const Case cases[] = {
        {"  prn.BoxOut 1, 2", 0},
        {"  prn.BoxOut 1, 2", 80},
        {"  x = ds.RowCount", 0},
        {"  prn.TxtOut 2, 2, ds.RowNext", 80},   // two menus on one line
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        // The middle line starts empty, so afterwards it must hold the typed text and nothing
        // besides.
        auto *script = scriptWith(QString());
        const bool menuLeft = kftest::typesOn(script, typed, c.msPerKey, typed);
        // An exact comparison: a key swallowed by the menu, typed twice or out of order all show
        // up as a difference.
        EXPECT_EQ(kftest::secondLine(script), typed) << c.msPerKey << " ms a key";
        EXPECT_FALSE(menuLeft) << c.typed << ": the menu closes at the first letter";
    }
}

// A field chosen in the menu that "ColValue(" opens is typed with its ")";
// the ")" the person types next, at once or a moment later, closes the same
// call and stands once; a second ")" closes the call around it.
TEST_P(LabelScriptTyping, AFieldChosenAfterItsParenthesisIsClosedOnceThoughThePersonTypesTheClosingOne)
{
    struct Case {
        const char *before, *typedAfter;
        int msPerKey;   // from the click on the field, the first key too
        const char *line;
    };
    // In the third case the field writes its own closing parenthesis, the first one typed is taken
    // as that same one, and the second closes Trim. In the last case a space comes first, so the
    // parenthesis after it no longer belongs to the call and stays as an extra one.
    const Case cases[] = {
        {"  prn.TxtOut 2, 2, ds.ColValue", ")", 0, "  prn.TxtOut 2, 2, ds.ColValue(\"Descrizione\")"},
        {"  prn.TxtOut 2, 2, ds.ColValue", ")", 80, "  prn.TxtOut 2, 2, ds.ColValue(\"Descrizione\")"},
        {"  x = Trim(ds.FormattedColValue", ")) & \"!\"", 0, "  x = Trim(ds.FormattedColValue(\"Descrizione\")) & \"!\""},
        {"  x = ds.ColValue", " )", 80, "  x = ds.ColValue(\"Descrizione\") )"},   // not right after: kept
    };
    for (const Case &c : cases) {
        auto *script = scriptWith(QString::fromLatin1(c.before));
        const QString expected = QString::fromLatin1(c.line);
        // The opening parenthesis is typed by this helper and not part of the prepared line,
        // because typing it is what brings up the field menu.
        const bool chosen = kftest::choosesThenTypes(
            QStringLiteral("("), QStringLiteral("* Descrizione"), QString::fromLatin1(c.typedAfter), c.msPerKey, [&] {
                // Saved on one engine only, so the runs on the others do not write the same
                // picture again.
                if (sqlite()) ui::testing::saveWindowArtifact(window, QStringLiteral("frmLabelPrintSetting-fields.png"));
            });
        EXPECT_TRUE(chosen) << "the fields' menu showed";
        // The field's text and the person's keys arrive on separate events, so the line is given
        // time to reach its final form.
        EXPECT_TRUE(until([&] { return kftest::secondLine(script) == expected; }))
            << c.before << c.typedAfter << ", " << c.msPerKey << " ms a key: " << kftest::secondLine(script).toStdString();
        EXPECT_FALSE(kftest::closeMenus());
    }
}

// Works on the two text functions alone, without window or database, and so is a plain test that
// runs once.
TEST(LabelScriptFile, HeaderLinesAreReadWhereverTheyStand)
{
    struct Case {
        const char *file;
        const char *name, *columns;
        bool horizontal;
        const char *script;
    };
    // Both "1" and "si" read as true and "NO" as false. Of two Columns lines the later wins, so 2
    // and then 4 gives 4. A header line without an equals sign stays in the script, while one with
    // an empty or unknown name is dropped. Script lines come out ending in CRLF even if the file's
    // last line had none.
    const Case cases[] = {
        {"'#ReportName=Scaffale\r\n'#Columns=3\r\n'#HorizontalOrientation=1\r\nx = 1", "Scaffale", "3", true, "x = 1\r\n"},
        {"'#HorizontalOrientation=si\r\n'#Columns=2\r\ny\r\n'#Columns=4\r\n", "", "4", true, "y\r\n"},
        {"'#HorizontalOrientation=NO\r\n'# nota senza uguale\r\n'#=vuota\r\n'#Altro=1\r\n", "", "", false,
         "'# nota senza uguale\r\n"},
        {"'#ReportName=\r\n", "", "", false, ""},
        {"x = 1\r\ny", "", "", false, "x = 1\r\ny\r\n"},   // no header lines: the script alone
    };
    for (const Case &c : cases) {
        // Fresh fields for each case, so that a value read from one file cannot pass for the next
        // one's.
        kforms::LabelScriptFields f;
        kforms::ApplyLabelScriptFile(QByteArray(c.file), f);
        EXPECT_EQ(f.reportName, QString::fromLatin1(c.name)) << c.file;
        EXPECT_EQ(f.columns, QString::fromLatin1(c.columns)) << c.file;
        EXPECT_EQ(f.horizontal, c.horizontal) << c.file;
        EXPECT_EQ(f.script, QString::fromLatin1(c.script)) << c.file;
    }
    kforms::LabelScriptFields named;
    // The name is taken from a file only when there is none yet, so importing into a named profile
    // does not rename it.
    named.reportName = QStringLiteral("Mio");
    kforms::ApplyLabelScriptFile("'#ReportName=Altro\r\n", named);
    EXPECT_EQ(named.reportName, "Mio") << "a name in the box stays";

    kforms::LabelScriptFields accented;
    accented.script = QStringLiteral("' Quantit\u00e0");
    const QByteArray text = kforms::LabelScriptFileText(accented);
    // The accented letter is the single byte E0; in UTF-8 it would be the two bytes C3 A0. Since
    // the text ends right there, writing also adds no line end to the script.
    EXPECT_TRUE(text.endsWith("' Quantit\xe0")) << "the single-byte code page";
}

INSTANTIATE_TEST_SUITE_P(Engines, LabelDesigner, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);
// The derived fixture needs an instantiation of its own: the one for LabelDesigner does not cover
// it, and without this line its tests would have no engines to run on.
INSTANTIATE_TEST_SUITE_P(Engines, LabelScriptTyping, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
