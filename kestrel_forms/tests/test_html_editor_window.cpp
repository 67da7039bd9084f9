// The HTML editor window from the entry object: the page opened at the
// address, the menus the editor fills on the first activation (once, however
// often the window is activated), a menu click running its command on the
// page and saving it, a failing command shown in a box with the window
// staying, and a read-only page that no command or key can change.

#include "kestrel_forms/common/frmHTMLEditor.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "FormsTestSupport.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/clsHTMLEditor.h"
#include "vy_data_panel/html_editor/ctlHTMLEditor.h"
#include "vy_db_data_tree/VyDBTree.h"
#include "vy_short_search/VyShortSearch.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using kforms::clsKestrelForm;
using kforms::frmHTMLEditor;

// Each test gets a new fixture, and so its own folder, page and prompt recorder. The checks on the
// window stand in a whenShown callback set before ShowHtmlEdit, because that call does not return
// until the callback has unloaded the window.
class HtmlEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompts(prompts);
        page = folder.filePath(u"Articoli.htm"_s);
        // The QFile is local, so its destructor closes it at the end of SetUp and the page is on
        // disk before a test opens it.
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Articoli</title></head><body><p>Listino</p></body></html>");
    }
    // Takes the recorder out of the global setting, so that it does not reach into the tests that
    // follow.
    void TearDown() override { ui::setPrompts(nullptr); }

    // A file that cannot be opened gives a null string, so a contains() check on it fails as an
    // ordinary test failure. Latin-1 turns each byte into one character, which is enough for the
    // ASCII fragments looked for here.
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    static QStringList captions(ui::MenuArray *array)
    {
        QStringList out;
        // UBound is the last valid index, not the count, hence the <=.
        for (int i = 0; i <= array->UBound(); ++i) out << array->Item(i)->Caption();
        return out;
    }
    // Finds the first item whose caption matches exactly, case included, or gives -1. Looking
    // items up by caption keeps the tests independent of their position in the menu.
    static int indexOf(ui::MenuArray *array, const QString &caption)
    {
        for (int i = 0; i <= array->UBound(); ++i)
            if (array->Item(i)->Caption() == caption) return i;
        return -1;
    }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    std::shared_ptr<clsKestrelForm> forms = clsKestrelForm::Implicit();
    // The folder and everything written in it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    QString page;
};

TEST_F(HtmlEditorWindow, TheEntryObjectOpensThePageWithItsMenusAndAClickRunsItsCommand)
{
    QString url = page;
    // A failed ASSERT inside the lambda leaves the lambda and not the test, so this flag, set near
    // its end, proves that the checks were gone through.
    bool done = false;
    kftest::whenShown<frmHTMLEditor>([&](frmHTMLEditor &w) {
        // The menus are filled on activation, so the window has to be active before they are read.
        ASSERT_TRUE(ui::testing::waitUntilActive(&w));
        ui::testing::settle();
        EXPECT_EQ(w.windowTitle(), u"HTML Editor - Pagina dei prodotti"_s);
        vy::ctlHTMLEditor *editor = w.HTMLEditor();
        EXPECT_TRUE(editor->ToolBarFile() && editor->ToolBarFont() && editor->ToolBarFormat() &&
                    editor->ToolBarStandard() && editor->ToolBarPositioning() && editor->ToolBarTable() &&
                    editor->ToolBarObjects());
        EXPECT_TRUE(editor->browser()->toPlainText().contains(u"Listino"_s));
        // The five menus, filled by the editor.
        QStringList tops;
        for (QAction *a : w.menuBar()->actions())
            if (a->isVisible()) tops << a->text();
        // The order matters for the rest of the test: itemArray(0) is File, itemArray(2) is Format
        // and itemArray(4) is the "?" menu.
        EXPECT_EQ(tops, (QStringList{u"File"_s, u"Edit"_s, u"Format"_s, u"HTML"_s, u"?"_s}));
        EXPECT_EQ(captions(w.itemArray(0)).first(), u"New..."_s);
        EXPECT_EQ(captions(w.itemArray(4)), (QStringList{u"Keyboard Accelerators..."_s, u"Glyph Detail Legend..."_s}));
        // Kept for comparison after the second activation; a second filling that added the items
        // again would raise it.
        const int fileCount = w.itemArray(0)->Count();

        // Another window active and back: the menus are not built again.
        QWidget other;
        // A second top-level window takes the activation away, so that activating the editor again
        // is a real change of active window and not a call without effect.
        other.show();
        other.activateWindow();
        ui::testing::waitUntilActive(&other);
        w.activateWindow();
        ui::testing::waitUntilActive(&w);
        ui::testing::settle();
        EXPECT_EQ(w.itemArray(0)->Count(), fileCount);

        // Bold from the Format menu over the selected word, then Save File.
        editor->browser()->setFocus();
        // "Listino" is the whole text of the body, so selecting everything selects just that word.
        editor->browser()->selectAll();
        w.itemArray(2)->Item(indexOf(w.itemArray(2), u"Bold"_s))->trigger();
        ui::testing::settle();
        w.itemArray(0)->Item(indexOf(w.itemArray(0), u"Save File"_s))->trigger();
        ui::testing::settle();
        // Reads the file and not the editor, so the check passes only if Bold changed the page and
        // Save File wrote it. The case of the tag is left open.
        EXPECT_TRUE(read(page).contains(u"<b>Listino</b>"_s, Qt::CaseInsensitive)) << read(page).toStdString();

        // A separator carries no command: the box says why, the window stays.
        w.itemArray(0)->Item(4)->trigger();
        ui::testing::settle();
        // The recorder is new for this test, so a count of one also shows that Bold and Save File
        // ran without opening a box.
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_TRUE(w.isVisible());
        done = true;
        w.Unload();
    });
    // The result is false even though the page was changed and saved while the window was open.
    EXPECT_FALSE(forms->ShowHtmlEdit(url, u"Pagina dei prodotti"_s));
    EXPECT_TRUE(done);
    // The address was passed in a variable of its own, so this shows that the call left it as it
    // was.
    EXPECT_EQ(url, page);
}

// The third argument of ShowHtmlEdit, true here and left out in the other tests, makes the page
// read-only.
TEST_F(HtmlEditorWindow, AReadOnlyPageIsShownWithoutAnyWayToChangeIt)
{
    QString url = page;
    kftest::whenShown<frmHTMLEditor>([&](frmHTMLEditor &w) {
        ASSERT_TRUE(ui::testing::waitUntilActive(&w));
        ui::testing::settle();
        vy::ctlHTMLEditor *editor = w.HTMLEditor();
        EXPECT_FALSE(editor->toolBar()->isVisible());
        EXPECT_FALSE(w.menuBar()->isVisible());
        EXPECT_FALSE(editor->engine()->EditMode());
        // The focus is put on the page first; otherwise the keys could miss it and the unchanged
        // text would prove nothing.
        editor->browser()->setFocus();
        ui::testing::personTypes(u"abc"_s);
        // Equality and not contains(), so that one stray letter before or after the word would
        // fail the test.
        EXPECT_EQ(editor->browser()->toPlainText(), u"Listino"_s);
        w.Unload();
    });
    EXPECT_FALSE(forms->ShowHtmlEdit(url, u"Pagina"_s, true));
    EXPECT_TRUE(read(page).contains(u"<p>Listino</p>"_s));
}

TEST_F(HtmlEditorWindow, APageWrittenFromScratchIsLaidOutWellAndKeptAsAPicture)
{
    // SetUp writes only Articoli.htm, so no file stands at this address when the window opens.
    QString url = folder.filePath(u"Nuova.htm"_s);
    kftest::whenShown<frmHTMLEditor>([&](frmHTMLEditor &w) {
        ASSERT_TRUE(ui::testing::waitUntilActive(&w));
        ui::testing::settle();
        vy::ctlHTMLEditor *editor = w.HTMLEditor();
        vy::clsHTMLEditor &engine = *editor->engine();
        editor->browser()->setFocus();
        ui::testing::personTypes(u"Listino"_s);
        // The format is applied after the word is typed and so acts on the paragraph that holds
        // the caret. Normal is set again after the Return, to keep the next line from being a
        // heading.
        engine.ChangeFormat(u"Heading 1"_s);
        QTest::keyClick(editor->browser(), Qt::Key_Return);
        engine.ChangeFormat(u"Normal"_s);
        ui::testing::personTypes(u"Prezzi "_s);
        // The same command is sent before and after "nuovi", so that what it switches on covers
        // that word alone. The colour is set in between, before the first letter.
        engine.ExecuteCommand(1, false);
        engine.ChangeForeColor(u"#CC0000"_s);
        ui::testing::personTypes(u"nuovi"_s);
        engine.ExecuteCommand(1, false);
        QTest::keyClick(editor->browser(), Qt::Key_Return);
        engine.ExecuteCommand(72, false);
        ui::testing::personTypes(u"Pane"_s);
        QTest::keyClick(editor->browser(), Qt::Key_Return);
        ui::testing::personTypes(u"Latte"_s);
        QTest::keyClick(editor->browser(), Qt::Key_Return);
        // This second Return falls on the empty line that the first one opened.
        QTest::keyClick(editor->browser(), Qt::Key_Return);
        engine.ExecuteCommand(59, false);
        // Ctrl+End takes the caret behind all that the previous command inserted, so the next two
        // add their content at the end of the page.
        QTest::keyClick(editor->browser(), Qt::Key_End, Qt::ControlModifier);
        engine.ExecuteCommand(89, false);
        engine.ExecuteCommand(94, false);
        for (int i = 0; i < 3; ++i) {
            ui::testing::settle();
            // The refresh is called by hand, after the pending events, so the toolbar and page
            // reach their final state without waiting for a timer. Three rounds let one refresh
            // settle before the next.
            editor->refreshTick();
        }
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join(u"; "_s).toStdString();
        ui::testing::saveWindowArtifact(&w, u"HtmlEditorWindow.png"_s);
        w.Unload();
    });
    forms->ShowHtmlEdit(url, u"Nuova pagina"_s);
}

TEST_F(HtmlEditorWindow, ThePlaceholdersComeAliveAtAClickOnTheirButtonAndAreLaidOutWellAndKeptAsAPicture)
{
    // The page's author gave the tree the room it needs; the search bar is
    // placed as it comes.
    QString url = folder.filePath(u"Viva.htm"_s);
    QFile f(url);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><head><title>Magazzino</title></head><body><p>Magazzino</p>"
            "<div id=\"VyDBDataTree1\" style=\"width:300;height:250;border: dotted 2px gray\" contentEditable=false "
            "CLASS=\"VyDBDataTree\"><img id=\"VyDBDataTree1_Image\" width=24 height=24></div><p>Ricerca</p>"
            "</body></html>");
    // Closed by hand because the QFile lives until the end of the test, and its buffered text must
    // be on disk before the window loads the page.
    f.close();
    kftest::whenShown<frmHTMLEditor>([&](frmHTMLEditor &w) {
        ASSERT_TRUE(ui::testing::waitUntilActive(&w));
        ui::testing::settle();
        vy::ctlHTMLEditor *editor = w.HTMLEditor();
        vy::clsHTMLEditor &engine = *editor->engine();
        vy::html::HtmlBrowser *browser = editor->browser();
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(browser, Qt::Key_Return);
        // The file holds the tree's placeholder only, so the VyShortSearch counted further down
        // comes from this command, in the new paragraph after "Ricerca".
        engine.ExecuteCommand(93, false);
        ui::testing::settle();
        editor->refreshTick();
        const ui::ButtonPtr objects = editor->toolBar()->Buttons().Item(u"ActivateObjects"_s);
        // The starting state is checked because the click below toggles: from a pressed button it
        // would switch the objects off.
        ASSERT_EQ(objects->Value(), ui::tbrUnpressed);

        ui::testing::personClicks(editor->toolBar()->buttonWidget(objects), QPoint(8, 8));
        ui::testing::settle();
        editor->refreshTick();
        EXPECT_EQ(objects->Value(), ui::tbrPressed);
        const auto trees = browser->viewport()->findChildren<vy::VyDBTree *>();
        // An ASSERT, since the next lines use trees[0].
        ASSERT_EQ(trees.size(), 1);
        EXPECT_TRUE(trees[0]->isVisible());
        // The control fills the placeholder inside its border: 300 - 2 * 2 = 296 wide and 250 - 2
        // * 2 = 246 high.
        EXPECT_EQ(trees[0]->size(), QSize(296, 246));
        EXPECT_TRUE(browser->viewport()->rect().contains(trees[0]->geometry()));
        EXPECT_EQ(browser->viewport()->findChildren<vy::VyShortSearch *>().size(), 1);
        // While the objects are live, the page's HTML carries an id ending in _Object; after the
        // second click no such id may remain.
        EXPECT_TRUE(engine.HTML().contains(u"VyDBDataTree1_Object"_s));
        // The text after << is evaluated only when the check fails, that is when the list has an
        // element, so front() is not called on an empty list.
        EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join(u"; "_s).toStdString();
        ui::testing::saveWindowArtifact(&w, u"HtmlEditorWindowLive.png"_s);

        // The second click on the same button undoes the first: the tree leaves the viewport and
        // the HTML goes back to plain placeholders.
        ui::testing::personClicks(editor->toolBar()->buttonWidget(objects), QPoint(8, 8));
        ui::testing::settle();
        editor->refreshTick();
        EXPECT_EQ(objects->Value(), ui::tbrUnpressed);
        EXPECT_TRUE(browser->viewport()->findChildren<vy::VyDBTree *>().isEmpty());
        EXPECT_FALSE(engine.HTML().contains(u"_Object"_s));
        w.Unload();
    });
    forms->ShowHtmlEdit(url, u"Pagina viva"_s);
}

} // namespace
