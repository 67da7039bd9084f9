/*
 * Exercises menu items, menu arrays and popup menus on a small menu bar that the fixture builds
 * anew for each of its tests. Popups go to a recorder installed as the shared presenter, which
 * notes where and with what items a menu would open and answers with choices queued beforehand.
 * The typing test removes that recorder, so a real menu runs its own loop and a timer has to act
 * on it from inside. The last test stands outside the fixture, because it needs an item whose
 * owner is no widget.
 */
#include "ui/controls/Menus.h"

#include "ControlsTestSupport.h"
#include "ui/runtime/UiErrors.h"
#include "ui/testing/UiTestSupport.h"

#include <QCursor>
#include <QMenu>
#include <QApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;

namespace {

// Flattens a menu into its texts in display order, with "-" for a separator, so that one list
// comparison checks captions, places and separators together.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = new QMenuBar(&form);
        mnuView = ui::MenuItem::addTo(bar, "mnuView", "&VISUALIZZA");
        mnuViewToolbar = mnuView->addItem("mnuViewToolbar", "&Barra degli strumenti");
        // Starts ticked, so the first click has a check to clear.
        mnuViewToolbar->setChecked(true);
        mnuTools = ui::MenuItem::addTo(bar, "mnuToolsTotal", "&Totalizza");
        mnuTools->addItem("mnuTotalCount", "Numero Elementi");
        mnuTotalItems = mnuTools->addItem("mnuTotalItems", "Totalizza in...");
        mnuTotalItems->setEnabled(false);
        // The caption "-" turns the item into a separator.
        mnuTools->addItem("mnuToolsBar", "-");
        mnuTools->addItem("mnuAfter", "Dopo");
        mnuPopUp = ui::MenuItem::addTo(bar, "mnuPopUp", "mnuPopUp");
        mnuPopUp->addItem("mnuActivate", "&Visualizza");
        mnuPopUp->addItem("mnuPopUpBar", "-");
        mnuPopUp->addItem("mnuClose", "&Chiudi");
        // Hidden from the bar only: the popup tests still open this menu's submenu.
        mnuPopUp->setVisible(false);
        form.setGeometry(100, 50, 600, 400);
        popups = std::make_shared<ui::RecordingPopups>();
        ui::setPopupPresenter(popups);
    }

    // The presenter is set outside the fixture and would outlast it, so the next test would still
    // meet this test's recorder.
    void TearDown() override { ui::setPopupPresenter(nullptr); }

    // Owns the bar by Qt parentage; the raw pointers below delete nothing.
    QWidget form;
    QMenuBar *bar = nullptr;
    ui::MenuItem *mnuView = nullptr;
    ui::MenuItem *mnuViewToolbar = nullptr;
    ui::MenuItem *mnuTools = nullptr;
    ui::MenuItem *mnuTotalItems = nullptr;
    ui::MenuItem *mnuPopUp = nullptr;
    std::shared_ptr<ui::RecordingPopups> popups;
};

TEST_F(MenusTest, ClickLeavesTheCheckToItsHandlerAndDisabledItemsDoNotReact)
{
    // This handler is the only thing that flips the check. If trigger() toggled it as well, the
    // two flips would cancel out and afterFirst would be true.
    QObject::connect(mnuViewToolbar, &ui::MenuItem::Click, [&] { mnuViewToolbar->setChecked(!mnuViewToolbar->Checked()); });
    QSignalSpy disabledClicks(mnuTotalItems, &ui::MenuItem::Click);

    mnuViewToolbar->trigger();
    const bool afterFirst = mnuViewToolbar->Checked();
    mnuViewToolbar->trigger();
    mnuTotalItems->trigger();

    EXPECT_FALSE(afterFirst);
    EXPECT_TRUE(mnuViewToolbar->Checked());
    EXPECT_TRUE(mnuViewToolbar->isChecked());
    EXPECT_EQ(disabledClicks.count(), 0);
    EXPECT_FALSE(mnuPopUp->Visible()) << "a hidden menu stays out of the menu bar";
    EXPECT_TRUE(mnuView->Visible());
}

TEST_F(MenusTest, ShortcutsReachItemsOfClosedMenusWhileTheyAreEnabled)
{
    ui::MenuItem *mnuSearch = mnuView->addItem("mnuSearch", "&Cerca successivo...", QKeySequence(Qt::Key_F3));
    QSignalSpy clicks(mnuSearch, &ui::MenuItem::Click);
    form.show();
    form.activateWindow();
    // Qt matches a window shortcut only in the active window, so F3 sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QTest::keyClick(&form, Qt::Key_F3);
    // The second F3 meets a disabled item, so the count stays at the 1 from the first press.
    mnuSearch->setEnabled(false);
    QTest::keyClick(&form, Qt::Key_F3);

    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(mnuView->submenu()->menuAction(), mnuView) << "the submenu answers for its item";
}

TEST_F(MenusTest, MenuArrayElementsLoadAfterTheirPredecessorAndCarryTheirIndex)
{
    // The existing item becomes element 0. It is disabled by the fixture and tagged next, and
    // loaded elements start as copies of that state.
    ui::MenuArray arr(mnuTotalItems);
    mnuTotalItems->setTag("heading");
    QList<int> clicked;
    QObject::connect(&arr, &ui::MenuArray::Click, [&](int index) { clicked << index; });

    // Loaded out of order on purpose: 2 goes right behind element 0, then 1 has to slip in between
    // them, ahead of the separator.
    ui::MenuItem *second = arr.Load(2);
    second->setCaption("Quantità");
    ui::MenuItem *first = arr.Load(1);
    first->setCaption("Importo");
    first->setEnabled(true);
    first->setTag("ImportoTotale");
    first->trigger();
    // Still disabled like element 0, so this adds nothing and clicked holds just the 1 from the
    // line before.
    second->trigger();

    EXPECT_EQ(captions(mnuTools->submenu()),
              QStringList({"Numero Elementi", "Totalizza in...", "Importo", "Quantità", "-", "Dopo"}));
    EXPECT_EQ(second->Tag(), "heading") << "Tag is copied from element 0";
    EXPECT_FALSE(second->Enabled()) << "so is Enabled";
    EXPECT_EQ(arr(1)->Tag(), "ImportoTotale");
    EXPECT_EQ(arr(1)->Index(), 1);
    EXPECT_EQ(clicked, QList<int>({1}));
    EXPECT_EQ(arr.UBound(), 2);
    EXPECT_EQ(arr.Count(), 3);

    // Elements 0, 1 and 2 are loaded here, so 3 is the first free index; element 0 exists but
    // cannot be unloaded.
    struct Case { const char *what; std::function<void()> f; int number; };
    const Case cases[] = {
        {"loaded twice", [&] { arr.Load(1); }, ui::uiErrAlreadyLoaded},
        {"element 0", [&] { arr.Unload(0); }, ui::uiErrDesignTimeControl},
        {"not loaded", [&] { arr.Item(3); }, ui::uiErrNoSuchElement},
        {"unload not loaded", [&] { arr.Unload(3); }, ui::uiErrNoSuchElement},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.f), c.number) << c.what;

    arr.Unload(2);
    arr.Unload(1);
    EXPECT_EQ(captions(mnuTools->submenu()), QStringList({"Numero Elementi", "Totalizza in...", "-", "Dopo"}));
    EXPECT_EQ(arr.UBound(), 0);
    // An unloaded index can be loaded again and takes element 0's caption, not the "Importo" it
    // had before.
    EXPECT_EQ(arr.Load(1)->Caption(), "Totalizza in...");
}

TEST_F(MenusTest, PopupMenuShowsAtAPointInTwipsAndRunsTheChosenItemBeforeReturning)
{
    form.show();
    ui::testing::settle();
    bool activated = false;
    QObject::connect(mnuPopUp->submenu()->actions().at(0), &QAction::triggered, [&] { activated = true; });
    // Answers are queued before the popups open, because PopupMenu returns only once the choice
    // has run. The empty one leaves the second popup without a choice.
    popups->choose("mnuActivate");
    popups->choose({});

    ui::PopupMenu(&form, mnuPopUp, ui::vbPopupMenuLeftAlign, QPointF(1500, 300));
    const bool activatedOnReturn = activated;
    ui::PopupMenu(&form, mnuTools, ui::vbPopupMenuRightAlign, QPointF(1500, 300), mnuTotalItems);
    // The third popup gets no point and must fall back to the cursor's position.
    QCursor::setPos(QPoint(321, 123));
    ui::PopupMenu(&form, mnuView);

    ASSERT_EQ(popups->calls().size(), 3u);
    const auto &first = popups->calls()[0];
    EXPECT_EQ(first.menu, "mnuPopUp");
    // 1500 and 300 twips at 15 to the pixel are 100 and 20 pixels inside the form, mapped to the
    // screen.
    EXPECT_EQ(first.globalPos, form.mapToGlobal(QPoint(100, 20)));
    // The recorder lists no separator, though the menu has one between these two.
    EXPECT_EQ(first.items, QStringList({"&Visualizza", "&Chiudi"}));
    EXPECT_TRUE(activatedOnReturn);
    const auto &second = popups->calls()[1];
    // Right alignment puts the menu's right edge at the point, so its left edge lies one menu
    // width further left.
    EXPECT_EQ(second.globalPos, form.mapToGlobal(QPoint(100, 20)) - QPoint(mnuTools->submenu()->sizeHint().width(), 0));
    EXPECT_EQ(second.defaultItem, "mnuTotalItems");
    EXPECT_EQ(popups->calls()[2].globalPos, QPoint(321, 123));
}

// A menu that opens by itself while a person types (after "prn.", say):
// the arrows stay the menu's; a key that writes closes it unchosen and goes
// on to the editor, and so do the keys the display server still sends the
// closed menu. The same menu popped up otherwise keeps its keys.
TEST_F(MenusTest, AMenuOpenedWhileTypingPassesTheKeysThatWriteOnToTheEditor)
{
    ui::setPopupPresenter(nullptr);   // the menu's own loop
    auto *editor = new QPlainTextEdit(&form);
    form.show();
    ui::testing::settle();
    editor->setFocus();
    bool chosen = false;
    for (QAction *a : mnuPopUp->submenu()->actions())
        QObject::connect(a, &QAction::triggered, [&] { chosen = true; });

    // Both start at the opposite of what is expected, so the checks fail if the timer's code does
    // not run.
    bool openAfterArrow = false, openAfterLetter = true;
    // Queued before the popup call, which blocks in the menu's loop; the timer fires inside that
    // loop.
    QTimer::singleShot(0, [&] {
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        openAfterArrow = menu->isVisible();
        QTest::keyClick(menu, 'R');
        openAfterLetter = menu->isVisible();
        QTest::keyClicks(menu, "ow 1");
        QTest::keyClick(menu, Qt::Key_Backspace);
        menu->close();   // one that kept the keys would wait for ever
    });
    ui::PopupMenuWhileTyping(editor, &form, mnuPopUp, ui::vbPopupMenuLeftAlign, QPointF(1500, 300));

    EXPECT_TRUE(openAfterArrow);
    EXPECT_FALSE(openAfterLetter);
    EXPECT_FALSE(chosen) << "closed unchosen";
    // "R" and "ow 1" make "Row 1", and Backspace takes the 1 away: even the keys sent to the
    // closed menu arrive, in order.
    EXPECT_EQ(editor->toPlainText(), "Row ");

    QTimer::singleShot(0, [&] {
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, 'x');
        // Closes the menu, since the x left it open and PopupMenu would not return.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    ui::PopupMenu(&form, mnuPopUp, ui::vbPopupMenuLeftAlign, QPointF(1500, 300));
    EXPECT_EQ(editor->toPlainText(), "Row ") << "a menu opened from a button keeps its keys";
}

// A QMenu can only have a widget as parent, so with a plain QObject as owner the item itself has
// to take its submenu along. The QPointers turn null when their objects die, which shows that the
// deletion reaches both menus and the item two levels down.
TEST(MenuItems, TheSubmenuOfAnItemWithoutAWidgetParentGoesWithTheItem)
{
    QObject owner;
    auto *item = new ui::MenuItem("mnuContext", "Contesto", &owner);
    ui::MenuItem *child = item->addItem("mnuOpen", "&Apri");
    QPointer<QMenu> submenu = item->submenu();
    QPointer<ui::MenuItem> grandchild = child->addItem("mnuOpenCopy", "Apri una &copia");
    QPointer<QMenu> nested = child->submenu();

    ASSERT_TRUE(submenu);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->parent(), submenu.data());
    delete item;

    EXPECT_FALSE(submenu);
    EXPECT_FALSE(nested);
    EXPECT_FALSE(grandchild);
}

} // namespace
