// The HTML editor control in a shown window: its toolbar switches (stored,
// read back, rebuilding the toolbar), the refresh tick (buttons, selectors,
// element list and panel following the caret; never while a command waits,
// a mouse button is held or the page is not focused), walking the element
// list, the splitter's bounds, the menus a host loads and runs, and the
// focus going back to the page on arrow keys.

#include "HtmlEngineFixture.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/clsHTMLEditor.h"
#include "vy_data_panel/html_editor/ctlHTMLEditor.h"
#include "vy_data_panel_manager/ctlHTMLProperties.h"

#include "com/ComError.h"
#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTextCursor>
#include <QTextTable>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

class HtmlEditorControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        window = std::make_unique<QMainWindow>();
        window->resize(800, 520);
        editor = new vy::ctlHTMLEditor(window.get());
        editor->ReadProperties(ui::PropertyBag());
        window->setCentralWidget(editor);
        // The refresh runs when the test says, not on the clock.
        editor->tmRefresh()->setEnabled(false);
    }
    void TearDown() override
    {
        ui::setKeyboardStateSource(nullptr);
        ui::setPrompts(nullptr);
    }

    void show()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(editor->browser());
        editor->browser()->setFocus();
        ui::testing::settle();
    }
    void tick()
    {
        ui::testing::settle();
        editor->refreshTick();
    }
    QStringList keys() const
    {
        QStringList out;
        for (int i = 1; i <= editor->toolBar()->Buttons().Count(); ++i) out << editor->toolBar()->Buttons().Item(i)->Key();
        return out;
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < editor->cboSelectElement()->count(); ++i) out << editor->cboSelectElement()->itemText(i);
        return out;
    }
    ui::ButtonPtr button(const QString &key) const { return editor->toolBar()->Buttons().Item(key); }

    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::unique_ptr<QMainWindow> window;
    vy::ctlHTMLEditor *editor = nullptr;
};

TEST_F(HtmlEditorControl, TheSwitchesAreStoredReadBackAndRebuildTheToolbar)
{
    // Never loaded from stored properties: every group off.
    vy::ctlHTMLEditor fresh;
    EXPECT_FALSE(fresh.ToolBarFile());
    EXPECT_FALSE(fresh.ToolBarObjects());
    // Loaded without them: every group on; stored texts read as truths.
    ui::PropertyBag stored;
    stored.WriteProperty(u"ToolBarPositioning"_s, com::Variant(u"Falso"_s));
    stored.WriteProperty(u"ToolBarTable"_s, com::Variant(u"Vero"_s));
    editor->ReadProperties(stored);
    EXPECT_TRUE(editor->ToolBarFile());
    EXPECT_TRUE(editor->ToolBarTable());
    EXPECT_FALSE(editor->ToolBarPositioning());
    ui::PropertyBag written;
    editor->WriteProperties(written);
    EXPECT_EQ(written.ReadProperty(u"ToolBarPositioning"_s).toLong(), 0);
    EXPECT_EQ(written.ReadProperty(u"ToolBarFont"_s).toLong(), 1);

    editor->setToolBarPositioning(true);
    show();
    const QStringList all = keys();
    EXPECT_TRUE(all.contains(u"InsertTable"_s));
    EXPECT_TRUE(all.contains(u"LockElement"_s));
    EXPECT_TRUE(all.contains(u"ActivateObjects"_s));
    // The selectors stand on the toolbar.
    EXPECT_TRUE(editor->cboFontName()->isVisible());
    EXPECT_EQ(editor->cboFontSize()->count(), 7);

    QStringList changed;
    QObject::connect(editor, &ui::UserControl::propertyChanged, [&](const QString &name) { changed << name; });
    editor->setToolBarTable(false);
    EXPECT_EQ(changed, QStringList{u"ToolBarTable"_s});
    const QStringList without = keys();
    EXPECT_FALSE(without.contains(u"InsertTable"_s));
    EXPECT_FALSE(without.contains(u"MergeCells"_s));
    // The other groups keep their order: the same keys with the table's gone.
    QStringList expected;
    for (const QString &k : all)
        if (!k.startsWith(u"Bar"_s) && !(u"InsertTable InsertRow DeleteRows InsertCol DeleteCols InsertCell DeleteCells "
                                         u"MergeCells SplitCell"_s).split(u' ').contains(k))
            expected << k;
    QStringList commands;
    for (const QString &k : without)
        if (!k.startsWith(u"Bar"_s)) commands << k;
    EXPECT_EQ(commands, expected);
}

TEST_F(HtmlEditorControl, TheTickFollowsTheCaretAndKeepsAwayWhenItMust)
{
    show();
    ui::testing::personTypes(u"Hello world"_s);
    for (int i = 0; i < 5; ++i) QTest::keyClick(editor->browser(), Qt::Key_Left, Qt::ShiftModifier);
    editor->engine()->ExecuteCommand(1, false);
    // The caret in the bold word: its run is the element, the button pressed.
    QTest::keyClick(editor->browser(), Qt::Key_End);
    tick();
    EXPECT_EQ(button(u"Bold"_s)->Value(), ui::tbrPressed);
    EXPECT_EQ(editor->cboParagraphFormat()->currentText(), u"Normal"_s);
    EXPECT_EQ(editor->cboSelectElement()->currentText(), u"B"_s);

    // A mouse button held: nothing changes.
    auto keyboard = std::make_shared<ui::FakeKeyboardState>();
    ui::setKeyboardStateSource(keyboard);
    QTest::keyClick(editor->browser(), Qt::Key_Home);
    keyboard->press(ui::vbKeyLButton);
    tick();
    EXPECT_EQ(button(u"Bold"_s)->Value(), ui::tbrPressed);
    keyboard->release(ui::vbKeyLButton);
    tick();
    EXPECT_EQ(button(u"Bold"_s)->Value(), ui::tbrUnpressed);
    EXPECT_EQ(editor->cboSelectElement()->currentText(), u"P"_s);

    // The page not focused: nothing changes.
    QTest::keyClick(editor->browser(), Qt::Key_End);
    editor->cboFontSize()->setFocus();
    ui::testing::settle();
    tick();
    EXPECT_EQ(button(u"Bold"_s)->Value(), ui::tbrUnpressed);
    editor->browser()->setFocus();
    tick();
    EXPECT_EQ(button(u"Bold"_s)->Value(), ui::tbrPressed);
}

TEST_F(HtmlEditorControl, ATickDuringARunningCommandTouchesNothing)
{
    show();
    ui::testing::personTypes(u"Hello world"_s);
    tick();
    const ui::ButtonPtr cut = button(u"Cut"_s);
    const bool before = cut->Enabled();
    cut->setEnabled(!before);
    bool busy = false;
    ui::setPrompts(std::make_shared<vytest::WhileAskedToFind>([&] {
        busy = editor->engine()->Busy();
        editor->refreshTick();
    }));
    // A click on the toolbar's Find runs the command with its prompt.
    ui::testing::personClicks(editor->toolBar()->buttonWidget(button(u"Find"_s)), QPoint(8, 8));
    EXPECT_TRUE(busy);
    EXPECT_EQ(editor->browser()->textCursor().selectedText(), u"world"_s);
    EXPECT_EQ(cut->Enabled(), !before);
    // After the click the whole cache was dropped: the next tick refreshes.
    tick();
    EXPECT_TRUE(cut->Enabled());
}

TEST_F(HtmlEditorControl, TheElementListWalksUpAndDownAndThePanelShowsThePickedElement)
{
    show();
    editor->engine()->ExecuteCommand(59, false);  // a 2 x 2 table
    ui::testing::settle();
    QTextTable *table = nullptr;
    for (QTextFrame *frame : editor->browser()->document()->rootFrame()->childFrames())
        if (!table) table = qobject_cast<QTextTable *>(frame);
    ASSERT_TRUE(table);
    editor->browser()->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    ui::testing::personTypes(u"abc"_s);
    tick();
    EXPECT_EQ(listed(), (QStringList{u"TD"_s, u"P"_s}));
    EXPECT_EQ(editor->cboSelectElement()->currentText(), u"P"_s);
    EXPECT_TRUE(editor->htmlProperties()->lblObject()->text().startsWith(u"P ("_s));

    // The parent, picked in the list: the panel shows it and the list goes one
    // level up.
    editor->cboSelectElement()->setFocus();
    ui::testing::settle();
    editor->cboSelectElement()->setCurrentIndex(0);
    emit editor->cboSelectElement()->activated(0);
    EXPECT_TRUE(editor->browser()->hasFocus());
    tick();
    EXPECT_EQ(listed(), (QStringList{u"TR"_s, u"TD"_s, u"P"_s}));
    EXPECT_EQ(editor->cboSelectElement()->currentIndex(), 1);
    const QString caption = editor->htmlProperties()->lblObject()->text();
    EXPECT_TRUE(caption.startsWith(u"TD ("_s)) << caption.toStdString();
    // Its source index stands in the caption: body, the paragraph the page
    // keeps before a table, table, row, cell.
    EXPECT_EQ(caption, u"TD (4)"_s);

    // Moving the caret drops the pick.
    QTest::keyClick(editor->browser(), Qt::Key_Right);
    tick();
    EXPECT_EQ(editor->cboSelectElement()->currentText(), u"P"_s);
}

TEST_F(HtmlEditorControl, TheSplitterKeepsThePanelBetweenAnEighthAndHalfTheWidth)
{
    show();
    const int W = editor->width();
    EXPECT_EQ(editor->htmlProperties()->width(), W / 5);
    QLabel *grip = editor->imgSplitter();
    const QPoint middle(2, grip->height() / 2);
    // Dragged to the far left: the panel would take everything, half stands.
    QTest::mousePress(grip, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(editor->picSplitter()->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(-grip->x() - 50, middle.y()), grip->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(grip, &move);
    EXPECT_EQ(editor->picSplitter()->x(), 0);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(editor->picSplitter()->isVisible());
    EXPECT_EQ(editor->htmlProperties()->width(), W / 2);
    // Dragged past the right edge: an eighth.
    QTest::mousePress(grip, Qt::LeftButton, {}, middle);
    QMouseEvent far(QEvent::MouseMove, QPointF(W, middle.y()), grip->mapToGlobal(QPointF(0, 0)), Qt::NoButton,
                    Qt::LeftButton, {});
    QApplication::sendEvent(grip, &far);
    EXPECT_EQ(editor->picSplitter()->x(), W);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, middle);
    EXPECT_EQ(editor->htmlProperties()->width(), W / 8);
    EXPECT_EQ(editor->browser()->width(), W - W / 8 - grip->width());
}

TEST_F(HtmlEditorControl, HostMenusAreLoadedRefreshedAndRunThroughExecuteMenu)
{
    auto *top = ui::MenuItem::addTo(window->menuBar(), u"mnuFile"_s, u"File"_s);
    ui::MenuArray file(top->addItem(u"mnuFileItems"_s, u"FileItems"_s));
    auto *viewTop = ui::MenuItem::addTo(window->menuBar(), u"mnuView"_s, u"View"_s);
    ui::MenuArray view(viewTop->addItem(u"mnuViewItems"_s, u"ViewItems"_s));
    // Loading a menu starts the editor.
    editor->LoadMenuFile(&file);
    EXPECT_TRUE(editor->started());
    editor->LoadMenuView(&view);
    EXPECT_EQ(view.Count(), 2);
    show();
    tick();
    ui::MenuItem *editMode = file.Item(7);
    ASSERT_EQ(editMode->Tag(), u"96"_s);
    EXPECT_TRUE(editMode->Checked());
    EXPECT_TRUE(editor->htmlProperties()->isVisible());

    editor->ExecuteMenu(editMode);
    EXPECT_FALSE(editor->engine()->EditMode());
    tick();
    EXPECT_FALSE(editor->htmlProperties()->isVisible());
    EXPECT_EQ(editor->browser()->width(), editor->width());
    EXPECT_FALSE(editMode->Checked());

    // A separator carries no command.
    EXPECT_THROW(editor->ExecuteMenu(file.Item(4)), com::ComError);
}

TEST_F(HtmlEditorControl, ArrowKeysHeldSendTheFocusBackToThePage)
{
    show();
    auto keyboard = std::make_shared<ui::FakeKeyboardState>();
    ui::setKeyboardStateSource(keyboard);
    editor->cboSelectElement()->setFocus();
    ui::testing::settle();
    EXPECT_TRUE(editor->cboSelectElement()->hasFocus());
    editor->browser()->setFocus();
    keyboard->press(ui::vbKeyDown);
    editor->cboSelectElement()->setFocus();
    ui::testing::settle();
    EXPECT_TRUE(editor->browser()->hasFocus());
    keyboard->release(ui::vbKeyDown);
}

TEST_F(HtmlEditorControl, TheSelectorsChangeThePageOnlyWhenThePersonChooses)
{
    show();
    ui::testing::personTypes(u"Title"_s);
    tick();
    QComboBox *paragraph = editor->cboParagraphFormat();
    // The refresh's own choice does not reach the page.
    paragraph->setCurrentIndex(4);
    EXPECT_EQ(editor->engine()->GetBlockFormat(), u"Normal"_s);
    paragraph->setFocus();
    ui::testing::settle();
    emit paragraph->activated(4);
    EXPECT_EQ(editor->engine()->GetBlockFormat(), u"Heading 1"_s);
    editor->browser()->setFocus();
    tick();
    EXPECT_EQ(paragraph->currentIndex(), 4);
}

} // namespace
