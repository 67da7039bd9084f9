// The page editor's engine: every command of the catalogue with its name,
// its status on an empty page and over a typed selection, and what running
// it does to the page; the identifiers outside the catalogue; the busy flag
// while a command waits for the user.

#include "HtmlEngineFixture.h"

#include "vy_data_panel/html_editor/frmSelectColor.h"

#include "com/ComError.h"
#include "testing/PdfWords.h"
#include "ui/controls/Printing.h"
#include "ui/design/FormDesign.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <QRegularExpression>
#include <QSet>

namespace {

using namespace Qt::StringLiterals;

// Each test starts from the fixture's empty page. The two helpers cover what many tests need: a
// known selection to run commands on, and a hand to answer the modal colour picker.
class HtmlEngine : public vytest::HtmlEngineFixture {
protected:
    /// "Hello world" typed, "world" selected with Shift+Left.
    void typeAndSelectWorld()
    {
        type(u"Hello world"_s);
        // The five steps match the five letters of "world". The caret goes from the end of the
        // text to just before the "w" while the anchor stays at the end, so a later Shift+Home
        // extends the selection to the left.
        press(Qt::Key_Left, Qt::ShiftModifier, 5);
        // A failed ASSERT leaves this helper only; the calling test carries on with its own
        // checks.
        ASSERT_EQ(view->textCursor().selectedText(), u"world"_s);
    }
    /// The colour picker, when it opens, driven by `drive`.
    void answerPicker(std::function<void(vy::frmSelectColor &)> drive)
    {
        // Must be called before the command that opens the picker. The modal dialog blocks
        // ExecuteCommand, so the zero timer fires from the dialog's own event loop. `drive` is
        // copied into the lambda because the parameter is gone by then; whatever `drive` itself
        // holds by reference has to outlive the command.
        QTimer::singleShot(0, [drive] {
            // The cast gives null both when no modal window is up and when the modal window is of
            // another class, so either case is reported as a picker that did not open.
            auto *picker = qobject_cast<vy::frmSelectColor *>(QApplication::activeModalWidget());
            if (!picker) {
                ADD_FAILURE() << "the colour picker did not open";
                return;
            }
            drive(*picker);
            // A picker left open would keep ExecuteCommand from returning and hang the run, so the
            // failure is noted and the dialog is closed here.
            if (picker->isVisible()) {
                ADD_FAILURE() << "the colour picker is still open";
                picker->Unload();
            }
        });
    }
};

// One command of the catalogue and what is expected of it. Three tests walk the same rows: one for
// the numbering, one for names and statuses, one for the effect on the page.
struct CatalogueRow {
    int id;
    // Not a key: 5 and 11 are both "FontName", and 73 and 74 are both "InsertUnorderedList". Rows
    // are told apart by `id`.
    const char *name;
    int onEmptyPage;       ///< status with the caret in an empty page
    int overSelection;     ///< status with "world" of "Hello world" selected
    /// The body after running the command over the selection, a text it
    /// holds; nullptr: the page is unchanged (not supported, or a command of
    /// its own tested apart).
    const char *effect;
    // The argument passed to ExecuteCommand, as text even for sizes and colours. Rows that leave
    // it out pass an invalid QVariant, as if no value were given.
    const char *value = nullptr;
};

// Statuses: 0 not supported, 1 disabled, 3 enabled, 7 latched.
const CatalogueRow kCatalogue[] = {
    {1, "Bold", 3, 3, "<p>Hello <b>world</b></p>"},
    {2, "Italic", 3, 3, "<p>Hello <i>world</i></p>"},
    {3, "Underline", 3, 3, "<p>Hello <u>world</u></p>"},
    {4, "StrikeThrough", 3, 3, "<p>Hello <s>world</s></p>"},
    {5, "FontName", 3, 3, "<p>Hello <font face=\"Arial\">world</font></p>", "Arial"},
    {6, "FontSize", 3, 3, "<p>Hello <font size=5>world</font></p>", "5"},
    {7, "ForeColor", 3, 3, "<p>Hello <font color=\"#ff0000\">world</font></p>", "#FF0000"},
    {8, "BackColor", 3, 3, "<p>Hello <span style=\"background-color:#ffff00\">world</span></p>", "yellow"},
    {9, "SetFont", 3, 3, nullptr},
    {10, "FormatBlock", 3, 3, "<h2>Hello world</h2>", "Heading 2"},
    {11, "FontName", 3, 3, "<p>Hello <font face=\"Arial\">world</font></p>", "Arial"},
    {12, "FontSize", 3, 3, "<p>Hello <font size=1>world</font></p>", "1"},
    {13, "SuperScript", 3, 3, "<p>Hello <sup>world</sup></p>"},
    {14, "SubScript", 3, 3, "<p>Hello <sub>world</sub></p>"},
    {15, "Cut", 1, 3, "<p>Hello&nbsp;</p>"},
    {16, "Copy", 1, 3, "<p>Hello world</p>"},
    {17, "Paste", 1, 1, "<p>Hello world</p>"},
    {18, "Delete", 3, 3, "<p>Hello&nbsp;</p>"},
    {19, "Insert", 7, 7, "<p>Hello world</p>"},
    {20, "OverWrite", 3, 3, "<p>Hello world</p>"},
    {21, "Find", 3, 3, nullptr},
    {22, "ToolBarStandard", 0, 0, nullptr},
    {23, "ToolBarFont", 0, 0, nullptr},
    {24, "ToolBarFormatting", 0, 0, nullptr},
    {25, "AbsolutePositioning", 0, 0, nullptr},
    {26, "ToolbarTable", 0, 0, nullptr},
    {27, "Undo", 1, 3, nullptr},
    {28, "Redo", 1, 1, nullptr},
    {29, "Outdent", 1, 1, "<p>Hello world</p>"},
    {30, "Indent", 3, 3, "<p style=\"margin-left:40px\">Hello world</p>"},
    {31, "JustifyLeft", 7, 7, "<p>Hello world</p>"},
    {32, "JustifyCenter", 3, 3, "<p align=\"center\">Hello world</p>"},
    {33, "JustifyRight", 3, 3, "<p align=\"right\">Hello world</p>"},
    {34, "SelectAll", 3, 3, "<p>Hello world</p>"},
    {35, "Unselect", 3, 3, "<p>Hello world</p>"},
    {36, "VisibleBorders", 0, 0, nullptr},
    {37, "ShowDetails", 0, 0, nullptr},
    {38, "InsertButton", 3, 3, "<p>Hello <button id=\"f1\"></button></p>", "f1"},
    {39, "InsertFieldset", 3, 3, "<p>Hello </p><fieldset id=\"f1\"></fieldset>", "f1"},
    {40, "InsertHorizontalRule", 3, 3, "<hr>"},
    {41, "InsertIFrame", 0, 0, nullptr},
    {42, "InsertImage", 3, 3, "<img src=\"pic.png\">", "pic.png"},
    {43, "InsertInputButton", 3, 3, "<input type=\"button\" id=\"f1\">", "f1"},
    {44, "InsertInputCheckbox", 3, 3, "<input type=\"checkbox\" id=\"f1\">", "f1"},
    {45, "InsertInputFileUpload", 3, 3, "<input type=\"file\" id=\"f1\">", "f1"},
    {46, "InsertInputHidden", 3, 3, "<input type=\"hidden\" id=\"f1\">", "f1"},
    {47, "InsertInputImage", 3, 3, "<input type=\"image\" id=\"f1\">", "f1"},
    {48, "InsertInputPassword", 3, 3, "<input type=\"password\" id=\"f1\">", "f1"},
    {49, "InsertInputRadio", 3, 3, "<input type=\"radio\" id=\"f1\">", "f1"},
    {50, "InsertInputReset", 3, 3, "<input type=\"reset\" id=\"f1\">", "f1"},
    {51, "InsertInputSubmit", 3, 3, "<input type=\"submit\" id=\"f1\">", "f1"},
    {52, "InsertInputText", 3, 3, "<input type=\"text\" id=\"f1\">", "f1"},
    {53, "InsertMarquee", 0, 0, nullptr},
    {54, "InsertParagraph", 3, 3, "</p><p>"},
    {55, "InsertSelectDropdown", 3, 3, "<select id=\"f1\"></select>", "f1"},
    {56, "InsertSelectListbox", 3, 3, "<select size=\"2\" id=\"f1\"></select>", "f1"},
    {57, "InsertTextArea", 3, 3, "<textarea id=\"f1\"></textarea>", "f1"},
    {58, "InsertLink", 3, 3, "<p>Hello <a href=\"\">[Undefined Link]</a></p>"},
    {59, "InsertTable", 3, 3, "<table border=1><tr><td></td><td></td></tr><tr><td></td><td></td></tr></table>"},
    {60, "InsertRow", 1, 1, nullptr},
    {61, "DeleteRows", 1, 1, nullptr},
    {62, "InsertCol", 1, 1, nullptr},
    {63, "DeleteCols", 1, 1, nullptr},
    {64, "InsertCell", 1, 1, nullptr},
    {65, "DeleteCells", 1, 1, nullptr},
    {66, "MergeCells", 1, 1, nullptr},
    {67, "SplitCell", 1, 1, nullptr},
    {68, "CreateLink", 3, 3, "<p>Hello <a href=\"http://www.example.it/\">world</a></p>", "http://www.example.it/"},
    {69, "Unlink", 1, 1, nullptr},
    {70, "CreateBookmark", 3, 3, "<p>Hello <a name=\"b1\">world</a></p>", "b1"},
    {71, "UnBookmark", 1, 1, nullptr},
    {72, "InsertOrderedList", 3, 3, "<ol><li>Hello world</li></ol>"},
    {73, "InsertUnorderedList", 3, 3, "<ul><li>Hello world</li></ul>"},
    {74, "InsertUnorderedList", 3, 3, "<ul><li>Hello world</li></ul>"},
    {75, "2D-Position", 0, 0, nullptr},
    {76, "AbsolutePosition", 0, 0, nullptr},
    {77, "LockElement", 0, 0, nullptr},
    {78, "SnapToGrid", 0, 0, nullptr},
    {79, "BackColor", 3, 3, "<p>Hello <span style=\"background-color:#00ff00\">world</span></p>", "#00FF00"},
    {80, "ForeColor", 3, 3, "<p>Hello <font color=\"#0000ff\">world</font></p>", "#0000ff"},
    {81, "New", 3, 3, nullptr},
    {82, "Open", 3, 3, nullptr},
    {83, "Print", 3, 3, nullptr},
    {84, "Save", 3, 3, nullptr},
    {85, "SaveAs", 3, 3, nullptr},
    {86, "HelpKeys", 0, 0, nullptr},
    {87, "HelpDetails", 0, 0, nullptr},
    {88, "VyDataPanel", 3, 3, "<div id=\"VyDataPanel1\" style=\"width:200;height:150;border: dotted 2px gray\""},
    {89, "VyDataGrid", 3, 3, "<div id=\"VyDataGrid1\" style=\"width:200;height:150;"},
    {90, "VyBidimData", 3, 3, "<div id=\"VyBidimData1\" style=\"width:200;height:150;"},
    {91, "VyDataSelection", 3, 3, "<div id=\"VyDataSelection1\" style=\"width:200;height:30;"},
    {92, "VyDataReference", 3, 3, "<div id=\"VyDataReference1\" style=\"width:200;height:30;"},
    {93, "VyShortSearch", 3, 3, "<div id=\"VyShortSearch1\" style=\"width:200;height:30;"},
    {94, "VyDBDataTree", 3, 3, "<div id=\"VyDBDataTree1\" style=\"width:200;height:100;"},
    {95, "ActivateObjects", 3, 3, nullptr},
    {96, "EditMode", 7, 7, nullptr},
    {97, "CSSFile", 3, 3, nullptr},
};

TEST_F(HtmlEngine, TheCatalogueCoversEveryIdentifierOnceInOrder)
{
    QSet<int> seen;
    int expected = 1;
    for (const CatalogueRow &row : kCatalogue) {
        // Compares with a running counter, so a missing, doubled or misplaced row fails here; from
        // there on every later row is off as well.
        EXPECT_EQ(row.id, expected++);
        seen.insert(row.id);
    }
    EXPECT_EQ(seen.size(), 97);
    // Asking the name of an identifier outside 1 to 97 gives an empty string and does not fail,
    // unlike running it.
    for (int id : {0, -1, 98, 1000}) EXPECT_TRUE(vy::clsHTMLEditor::GetCommandName(id).isEmpty()) << id;
}

TEST_F(HtmlEngine, EveryCommandHasItsNameAndItsStatusOnAnEmptyPageAndOverASelection)
{
    // This pass has to come before any typing, since it describes the empty page. Names do not
    // depend on the page, so they are checked once, here.
    for (const CatalogueRow &row : kCatalogue) {
        EXPECT_EQ(vy::clsHTMLEditor::GetCommandName(row.id), QLatin1String(row.name)) << row.id;
        EXPECT_EQ(engine.QueryStatus(row.id), row.onEmptyPage) << row.id << " " << row.name;
    }
    // Same page, now with text and a selection. Between the two status columns only Cut (15), Copy
    // (16) and Undo (27) differ, each going from 1 to 3.
    typeAndSelectWorld();
    for (const CatalogueRow &row : kCatalogue)
        EXPECT_EQ(engine.QueryStatus(row.id), row.overSelection) << row.id << " " << row.name;
}

TEST_F(HtmlEngine, EveryCommandDoesWhatItsNameSaysOverTheSelection)
{
    for (const CatalogueRow &row : kCatalogue) {
        SCOPED_TRACE(row.name);
        // Every row gets a fresh page, so that the markup left by one command cannot satisfy or
        // spoil the check of the next.
        engine.NewPage(u"Prova"_s);
        view->setFocus();
        typeAndSelectWorld();
        const QString before = body();
        prompts->clear();
        const QVariant value = row.value ? QVariant(QString::fromUtf8(row.value)) : QVariant();
        // Rows without an effect split in two. Those with status 0 are run below and must do
        // nothing; the others, such as Find (21), Undo (27) or Print (83), are skipped here.
        if (row.effect) {
            engine.ExecuteCommand(row.id, false, value);
            // The effect is searched for inside the body, not compared with all of it. For row 40
            // an "<hr>" anywhere passes, whatever became of the text around it.
            EXPECT_TRUE(body().contains(QString::fromUtf8(row.effect))) << row.id << ": " << body().toStdString();
        } else if (engine.QueryStatus(row.id) == 0) {
            // Not supported: nothing happens and nothing fails.
            EXPECT_EQ(engine.ExecuteCommand(row.id, false, value), QVariant()) << row.id;
            EXPECT_EQ(body(), before) << row.id;
        }
    }
}

TEST_F(HtmlEngine, SharedNamesRunTheSameCommandButOnlyTheLaterColoursOpenThePicker)
{
    typeAndSelectWorld();
    // 7 with showUI never asks for a colour; 80 with showUI always does,
    // even when a colour is given.
    engine.ExecuteCommand(7, true, u"#102030"_s);
    EXPECT_TRUE(body().contains(u"color=\"#102030\""_s)) << body().toStdString();
    // Queued before the command that opens the picker. The typed #FF0000 must win over the #102030
    // passed to the command, which shows that the picker's answer is the colour used.
    answerPicker([](vy::frmSelectColor &picker) {
        auto *box = ui::control<QLineEdit>(&picker, "txtColor");
        QTest::keyClicks(box, u"#FF0000"_s);
        QTest::keyClick(box, Qt::Key_Return);
    });
    engine.ExecuteCommand(80, true, u"#102030"_s);
    // The page writes colours in lower case, so the typed #FF0000 is looked for as #ff0000.
    EXPECT_TRUE(body().contains(u"color=\"#ff0000\""_s)) << body().toStdString();
    // A cancelled picker sends an empty colour, which changes nothing.
    answerPicker([](vy::frmSelectColor &picker) { QTest::keyClick(&picker, Qt::Key_Escape); });
    engine.ExecuteCommand(79, true);
    EXPECT_FALSE(body().contains(u"background-color"_s)) << body().toStdString();
    // 73 and 74 are one command: the second one switches the list off.
    engine.ExecuteCommand(73, false);
    // Command 73 was run but 74 is asked: it reads latched because both look at the same list
    // under the caret.
    EXPECT_EQ(engine.QueryStatus(74), 7);
    engine.ExecuteCommand(74, false);
    EXPECT_FALSE(body().contains(u"<ul>"_s)) << body().toStdString();
}

TEST_F(HtmlEngine, AColourGivenAsANumberIsThePlatformsOneSystemColoursIncluded)
{
    typeAndSelectWorld();
    // Read from the running palette because the highlight colour differs between desktops; a fixed
    // value would pass on some machines only.
    const QString highlight = QApplication::palette().color(QPalette::Highlight).name();
    struct Case {
        const char *value;
        QString color;  // empty: refused, the text keeps its colour
    };
    // Plain numbers hold red in the lowest byte: 255 is 0x0000FF and gives #ff0000, 16711680 is
    // 0xFF0000 and gives #0000ff. With the top bit set the low part is a system colour index:
    // 2147483661 is 0x80000000 + 13, and less 4294967296 it is -2147483635, the same 32 bits read
    // as signed. 4294967296 no longer fits in 32 bits.
    const Case cases[] = {
        {"255", u"#ff0000"_s},
        {"16711680", u"#0000ff"_s},
        {"2147483661", highlight},   // the highlight colour, as an unsigned value
        {"-2147483635", highlight},  // and as a Long holds it
        {"2147483903", {}},          // a system colour index that does not exist
        {"4294967296", {}},
    };
    for (const Case &c : cases) {
        // Puts a known colour back before each case. Without it a refused value would leave the
        // previous case's colour, and the refusal could not be told from a change.
        engine.ExecuteCommand(7, false, u"#123456"_s);
        engine.ExecuteCommand(7, false, QString::fromLatin1(c.value));
        const QString expected = c.color.isEmpty() ? u"#123456"_s : c.color;
        EXPECT_TRUE(body().contains(u"color=\"%1\""_s.arg(expected))) << c.value << ": " << body().toStdString();
    }
}

TEST_F(HtmlEngine, AnIdentifierOutsideTheCatalogueFailsWithItsNumber)
{
    // The status of an unknown identifier is 0, the same answer as for a catalogue command that is
    // not supported. Only running it tells them apart: 22 returns an empty value, 0 and 98 throw.
    EXPECT_EQ(engine.QueryStatus(0), 0);
    EXPECT_EQ(engine.QueryStatus(98), 0);
    for (int id : {0, 98}) {
        try {
            engine.ExecuteCommand(id, false);
            ADD_FAILURE() << id << " did not fail";
        } catch (const com::ComError &e) {
            // The error number is a signed 32-bit value, so 0x80040002 is compared as -2147221502;
            // the cast keeps both sides of the same type.
            EXPECT_EQ(e.number(), int32_t(0x80040002u));
            EXPECT_EQ(e.source(), u"clsHTMLEditor"_s);
            EXPECT_EQ(e.description(), u"Comando (%1) non implementato"_s.arg(id));
        }
        // Checked after the exception has left ExecuteCommand: the failing path must not leave the
        // engine busy.
        EXPECT_FALSE(engine.Busy());
    }
}

/// Answers the find prompt after noting whether the engine was busy then.
class BusyProbe final : public ui::Prompts {
public:
    // Keeps a reference and owns nothing, so the engine has to outlive any prompt answered through
    // the probe.
    explicit BusyProbe(const vy::clsHTMLEditor &engine) : m_engine(engine) {}
    ui::VbMsgBoxResult msgBox(const QString &, int32_t, const QString &) override { return ui::vbOK; }
    QString inputBox(const QString &, const QString &, const QString &, double, double) override
    {
        // Runs inside ExecuteCommand, while Find waits for its text, which is the one moment the
        // flag can be seen from outside the engine.
        busyWhileAsked = m_engine.Busy();
        return u"world"_s;
    }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &) override { return {}; }
    // Starts false, so the test also fails when the prompt is never asked.
    bool busyWhileAsked = false;

private:
    const vy::clsHTMLEditor &m_engine;
};

TEST_F(HtmlEngine, TheEngineIsBusyWhileACommandWaitsForTheUserAndNotAfter)
{
    type(u"Hello world"_s);
    // The test keeps its own pointer to the probe, to read the flag after the command has
    // returned.
    auto probe = std::make_shared<BusyProbe>(engine);
    ui::setPrompts(probe);
    EXPECT_FALSE(engine.Busy());
    engine.ExecuteCommand(21, false);
    EXPECT_TRUE(probe->busyWhileAsked);
    EXPECT_FALSE(engine.Busy());
    // Typing left the caret at the end of the text, yet the word before it is found and selected.
    EXPECT_EQ(view->textCursor().selectedText(), u"world"_s);
}

// Print asks for the printer, then prints the page there alone: the
// printer in use stays the one it was. A cancelled dialog prints nothing.
TEST_F(HtmlEngine, PrintPutsThePageOnThePrinterChosenAndACancelledDialogPrintsNothing)
{
    QTemporaryDir printed;
    // "Ufficio" is the printer in use here, as the checks on DeviceName below expect; the test
    // chooses the other one so that a mix-up shows.
    auto printers = std::make_shared<ui::PdfFilePrinters>(printed.path(), QStringList{u"Ufficio"_s, u"Magazzino"_s});
    ui::setPrinterCatalog(printers);
    // The catalogue is shared by the whole program. The guard takes it down even when an ASSERT
    // returns early, and being declared last it runs before the temporary folder is removed.
    const auto restore = qScopeGuard([] { ui::setPrinterCatalog(nullptr); });
    type(u"Listino di prova"_s);

    ui::PrinterDialogResult chosen;
    chosen.accepted = true;
    chosen.printer = u"Magazzino"_s;
    // The answer is given ahead of the command, because the dialog is asked for and answered
    // within ExecuteCommand.
    prompts->answerPrinterDialog(chosen);
    engine.ExecuteCommand(83, true);
    // Fatal, since the lines below index the first job.
    ASSERT_EQ(printers->jobs().size(), 1);
    // The file name carries the printer and the number of the job, so this proves where the page
    // went.
    EXPECT_EQ(QFileInfo(printers->jobs()[0]).fileName(), u"Magazzino 1.pdf"_s);
    QStringList words;
    for (const auto &page : quorviktest::pdfWords(printers->jobs()[0]))
        for (const auto &word : page) words << word.text;
    EXPECT_EQ(words.mid(0, 3), (QStringList{u"Listino"_s, u"di"_s, u"prova"_s})) << "then the page's number";
    EXPECT_EQ(ui::Printer().DeviceName, u"Ufficio"_s);

    // A result left at its defaults counts as cancelled; the job count below stays at 1.
    prompts->answerPrinterDialog(ui::PrinterDialogResult{});
    engine.ExecuteCommand(83, true);
    EXPECT_EQ(printers->jobs().size(), 1) << "a cancelled dialog prints nothing";
    ASSERT_EQ(prompts->printerDialogs().size(), 2u);
    // The second dialog was opened on "Ufficio", so the earlier choice of "Magazzino" was not
    // remembered.
    EXPECT_EQ(prompts->printerDialogs()[1].printer, u"Ufficio"_s);
    EXPECT_FALSE(engine.Busy());
}

// A status asked in the middle of a command ends the engine's busy time:
// the rest of the command runs with the refresh let in, and the command's
// end puts back what it found.
TEST_F(HtmlEngine, AStatusAskedInsideACommandLeavesTheEngineIdleUntilTheCommandsEnd)
{
    type(u"Hello world"_s);
    // Both start at the opposite of what is expected, so the checks fail if the callback never
    // runs.
    bool busyBefore = false, busyAfter = true;
    // The callback writes to locals of this test by reference, so it may run only while the test
    // does.
    ui::setPrompts(std::make_shared<vytest::WhileAskedToFind>([&] {
        busyBefore = engine.Busy();
        // The answer is not used; the call is made for its effect on the busy flag. Bold is just a
        // convenient identifier.
        engine.QueryStatus(1);
        busyAfter = engine.Busy();
    }));
    engine.ExecuteCommand(21, false);
    EXPECT_TRUE(busyBefore);
    EXPECT_FALSE(busyAfter);
    EXPECT_FALSE(engine.Busy());
}

TEST_F(HtmlEngine, TheEditModeSwitchesAndThePlaceholdersFollowIt)
{
    EXPECT_TRUE(engine.EditMode());
    EXPECT_EQ(engine.QueryStatus(96), 7);
    engine.ExecuteCommand(96, false);
    EXPECT_FALSE(engine.EditMode());
    // With editing off the command is enabled, not disabled: it is the way back to edit mode.
    EXPECT_EQ(engine.QueryStatus(96), 3);
    // 88 to 94 are the data-control placeholders. They insert into the page, so they are disabled
    // while it is only shown.
    for (int id = 88; id <= 94; ++id) EXPECT_EQ(engine.QueryStatus(id), 1) << id;
    // Shown only, the page takes no keys and no formatting.
    type(u"abc"_s);
    EXPECT_EQ(engine.QueryStatus(1), 1);
    EXPECT_TRUE(view->toPlainText().isEmpty());
    engine.ExecuteCommand(96, false);
    EXPECT_EQ(engine.QueryStatus(88), 3);
}

TEST_F(HtmlEngine, AMixedSelectionIsIndeterminateAndAFullOneLatched)
{
    typeAndSelectWorld();
    engine.ExecuteCommand(1, false);
    EXPECT_EQ(engine.QueryStatus(1), 7);
    // The anchor is still after "world", so the selection grows to the whole line: six plain
    // characters and five bold ones.
    press(Qt::Key_Home, Qt::ShiftModifier);  // "Hello " plain and "world" bold
    // 11 stands for a mixed selection, a status the catalogue table never has because its
    // selection is uniform.
    EXPECT_EQ(engine.QueryStatus(1), 11);
    // Bold over a mixed selection makes it all bold.
    engine.ExecuteCommand(1, false);
    // Compared whole: the plain and the bold part must end up in a single <b>, not in two side by
    // side.
    EXPECT_EQ(body(), u"<p><b>Hello world</b></p>"_s);
}

TEST_F(HtmlEngine, TheSelectorsFollowTheCaretAndStayStillWhileACommandRuns)
{
    QComboBox paragraph, fontName, fontSize;
    const QStringList formats = engine.BlockFormatList();
    // The list is taken in pairs and the odd entries become the items, so it must hold at least 32
    // strings for the 16 items. Item k is entry 2k + 1; item 5 is entry 11.
    for (int k = 0; k < 16; ++k) paragraph.addItem(formats[2 * k + 1]);
    fontName.addItems({u"Arial"_s, u"Times New Roman"_s});
    fontSize.addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s});
    // Works like one tick of the toolbar's refresh; the selectors change only when it is called.
    auto refresh = [&] { engine.RefreshParagraphStatus(nullptr, &paragraph, &fontName, &fontSize); };

    type(u"Titolo"_s);
    engine.ChangeFormat(u"h2"_s);
    refresh();
    EXPECT_EQ(paragraph.currentIndex(), 5);
    // A font the list does not have: enabled, nothing chosen.
    EXPECT_TRUE(fontName.isEnabled());
    EXPECT_EQ(fontName.currentIndex(), -1);
    press(Qt::Key_Return);
    engine.ChangeFormat(u"Normal"_s);
    engine.ExecuteCommand(72, false);
    type(u"voce"_s);
    // Nothing is selected, so font and size apply to what is typed next. The "x" below carries
    // them, and the caret after it is what the refresh reads.
    engine.ChangeFontName(u"Times New Roman"_s);
    engine.ChangeFontSize(u"5"_s);
    type(u"x"_s);
    refresh();
    EXPECT_EQ(paragraph.currentIndex(), 10) << "a list item shows its list";
    EXPECT_EQ(fontName.currentText(), u"Times New Roman"_s);
    EXPECT_EQ(fontSize.currentText(), u"5"_s);
    press(Qt::Key_Return);
    // The second run of 72 switches the list off for the new, still empty item, leaving a plain
    // paragraph.
    engine.ExecuteCommand(72, false);
    refresh();
    EXPECT_EQ(paragraph.currentIndex(), 0) << "a plain paragraph is Normal, entry 0 and never 1";

    // Shown only: the selectors are disabled and keep what they showed.
    engine.setEditMode(false);
    // A value the caret's paragraph would not give, since that is entry 0. If the refresh wrote to
    // the selector, the 4 would be lost.
    paragraph.setCurrentIndex(4);
    refresh();
    EXPECT_FALSE(paragraph.isEnabled());
    EXPECT_EQ(paragraph.currentIndex(), 4);
    engine.setEditMode(true);

    // While a command waits for the user the tick changes nothing.
    answerPicker([&](vy::frmSelectColor &picker) {
        // Again a value that does not match the caret. Called from within the picker, the refresh
        // finds the engine busy and must leave the 7 alone.
        paragraph.setCurrentIndex(7);
        refresh();
        EXPECT_EQ(paragraph.currentIndex(), 7);
        QTest::keyClick(&picker, Qt::Key_Escape);
    });
    engine.ExecuteCommand(80, true);
    // The same call with the command over: now it takes effect and the selector goes from 7 back
    // to 0.
    refresh();
    EXPECT_EQ(paragraph.currentIndex(), 0);
}

} // namespace
