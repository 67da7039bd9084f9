/*
 * Drives a toolbar control through its button collection and checks the result in the real Qt
 * widgets behind it. A button handle from the collection is turned into its QToolButton, which is
 * then clicked or read for text, icon, check and enabled state. Events come back as Qt signals,
 * recorded with the state seen at the moment they are raised. Most tests share a form, an image
 * list and a toolbar built afresh by the fixture; the focus test makes its own form because it
 * needs tab indexes. Geometry and visibility only count once the form is shown and events have
 * settled, so tests that click or look for visible buttons do that first.
 */
#include "ui/controls/ControlErrors.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/Toolbar.h"

#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"

#include "ControlsTestSupport.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;
using ui::testing::square;

namespace {

// The form is a value member and is passed as parent to the image list and the toolbar, so nothing
// here deletes those two. Each test gets a new fixture and so starts with no buttons.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pictures must be in the list before a button names one: buttons refer to them by key
        // or by position counted from 1, so "Print" and 2 mean the same picture.
        images = new ui::ImageList(&form);
        images->ListImages().Add({}, "New", square(Qt::green, 24));
        images->ListImages().Add({}, "Print", square(Qt::gray, 24));
        toolbar = new ui::Toolbar(&form);
        toolbar->setImageList(images);
        toolbar->setGeometry(0, 0, 600, 56);
        form.resize(600, 200);
    }

    // Gives null for a separator, since the toolbar has no widget for one. Tests that dereference
    // the result directly must therefore pass a real button.
    QToolButton *widgetOf(const ui::ButtonPtr &b)
    {
        return qobject_cast<QToolButton *>(toolbar->buttonWidget(b));
    }

    // Declared ahead of the form and so destroyed after it: the toolbar's signal handlers write to
    // this list and must not outlive it.
    QStringList clickedKeys;
    QWidget form;
    ui::ImageList *images = nullptr;
    ui::Toolbar *toolbar = nullptr;
};

TEST_F(ToolbarTest, ButtonsAreKeyedAndKeepTheirPlaceCaptionAndPicture)
{
    auto &buttons = toolbar->Buttons();
    buttons.Add({}, "New", "Nuovo", ui::tbrDefault, "New")->setToolTipText("Nuovo");
    buttons.Add({}, {}, {}, ui::tbrSeparator);
    buttons.Add({}, "Exit", "Esci");
    // Inserting at 2 pushes the later buttons along, giving New, Print, separator, Exit. That is
    // why Exit is expected at index 4 although it was added third, and the separator at 3. The
    // last argument picks the picture by position instead of by key.
    buttons.Add(2, "Print", "Stampa", ui::tbrDefault, 2);

    EXPECT_EQ(buttons.Count(), 4);
    EXPECT_EQ(buttons.Item(2)->Key(), "Print");
    EXPECT_EQ(buttons.Item("Exit")->Index(), 4);
    EXPECT_EQ(buttons.Item("New")->ToolTipText(), "Nuovo");
    EXPECT_EQ(widgetOf(buttons.Item("Print"))->text(), "Stampa");
    EXPECT_FALSE(widgetOf(buttons.Item("Print"))->icon().isNull());
    EXPECT_TRUE(widgetOf(buttons.Item("Exit"))->icon().isNull());
    // A separator takes a place in the collection and is counted, yet has no button widget.
    EXPECT_EQ(toolbar->buttonWidget(buttons.Item(3)), nullptr);

    buttons.Item("Exit")->setVisible(false);
    EXPECT_FALSE(buttons.Item("Exit")->Visible());
    buttons.Item("Exit")->setTag("fine");
    EXPECT_EQ(buttons.Item("Exit")->Tag(), "fine");
}

TEST_F(ToolbarTest, BadButtonsRaiseTheOldErrorsAndAddNothing)
{
    auto &buttons = toolbar->Buttons();
    // The handle is kept past the removal so that a later case can use it after its button is
    // gone.
    ui::ButtonPtr removed = buttons.Add({}, "New", "Nuovo");
    buttons.Add({}, "Exit", "Esci");
    buttons.Remove("New");

    // The calls are stored as functions, so each one runs inside errorNumberOf, which turns the
    // raised error into a number to compare.
    struct Case { const char *what; std::function<void()> f; int number; };
    const Case cases[] = {
        {"style out of range", [&] { buttons.Add({}, "X", "x", 9); }, ui::uiErrInvalidPropertyValue},
        {"picture missing", [&] { buttons.Add({}, "X", "x", ui::tbrDefault, "Nope"); }, ui::ctlErrElementNotFound},
        {"duplicate key", [&] { buttons.Add({}, "Exit", "x"); }, ui::ctlErrKeyNotUnique},
        {"removed button", [&] { removed->Caption(); }, ui::ctlErrControlDeleted},
        {"missing key", [&] { buttons.Item("New"); }, ui::ctlErrElementNotFound},
        {"bad value", [&] { buttons.Item("Exit")->setValue(3); }, ui::uiErrInvalidPropertyValue},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.f), c.number) << c.what;
    // One button was left before the cases ran. A failed Add that had left something behind would
    // raise the count, or change what the first place holds.
    EXPECT_EQ(buttons.Count(), 1);
    EXPECT_EQ(buttons.Item(1)->Key(), "Exit");
}

TEST_F(ToolbarTest, ClicksRaiseButtonClickAndOnlyCheckButtonsChangeTheirValue)
{
    auto &buttons = toolbar->Buttons();
    ui::ButtonPtr plain = buttons.Add({}, "New", "Nuovo");
    // A button of the default style that the program sets pressed: its value is expected to stay 1
    // through a click, while the check button's flips.
    ui::ButtonPtr schedule = buttons.Add({}, "ActiveSchedule", "Schedula");
    ui::ButtonPtr check = buttons.Add({}, "Filter", "Filtra", ui::tbrCheck);
    ui::ButtonPtr disabled = buttons.Add({}, "Delete", "Elimina");
    disabled->setEnabled(false);
    schedule->setValue(ui::tbrPressed);
    form.show();
    ui::testing::settle();
    // The value is read inside the handler, so the list shows what a program would see during the
    // event: a check button has already flipped by then.
    QObject::connect(toolbar, &ui::Toolbar::ButtonClick, [&](const ui::ButtonPtr &b) {
        clickedKeys << b->Key() + "=" + QString::number(b->Value());
    });

    // The check button is clicked twice, going 0 to 1 and back to 0. The disabled one is clicked
    // between the two and must add no entry, so five clicks give four events.
    for (const auto &b : {plain, schedule, check, disabled, check}) QTest::mouseClick(widgetOf(b), Qt::LeftButton);

    EXPECT_EQ(clickedKeys, QStringList({"New=0", "ActiveSchedule=1", "Filter=1", "Filter=0"}));
    // The widget is checked as well as the value, because the drawn state has to agree with what
    // the program reads.
    EXPECT_TRUE(widgetOf(schedule)->isChecked());
    EXPECT_FALSE(widgetOf(plain)->isChecked());
}

TEST_F(ToolbarTest, DropDownMenusRaiseButtonDropDownAndButtonMenuClick)
{
    ui::ButtonPtr print = toolbar->Buttons().Add({}, "Print", "Stampa", ui::tbrDropdown, "Print");
    print->ButtonMenus().Add({}, "List", "Lista");
    // Inserted at 1, so "Documento" comes first and "List" moves to index 2. The menu's actions
    // count from 0, which makes "List" the action at 1 below.
    print->ButtonMenus().Add(1, "Document", "Documento");
    print->ButtonMenus().Item("List")->setTag("F8");
    QSignalSpy dropDowns(toolbar, &ui::Toolbar::ButtonDropDown);
    // Stays null until the signal arrives, so the later null check tells a missing event from a
    // wrong item.
    ui::ButtonMenuPtr chosen;
    QObject::connect(toolbar, &ui::Toolbar::ButtonMenuClick, [&](const ui::ButtonMenuPtr &m) { chosen = m; });

    QMenu *menu = widgetOf(print)->menu();
    ASSERT_NE(menu, nullptr);
    // popup returns at once, where exec would block the test until the menu closed. Showing the
    // menu is what raises the drop-down event counted below.
    menu->popup(QPoint(10, 60));
    ui::testing::settle();
    menu->actions().at(1)->trigger();
    menu->hide();

    EXPECT_EQ(dropDowns.count(), 1);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Key(), "List");
    EXPECT_EQ(chosen->Index(), 2);
    EXPECT_EQ(chosen->Tag(), "F8");
    EXPECT_EQ(chosen->Parent(), print);
    EXPECT_EQ(menu->actions().at(0)->text(), "Documento");
}

TEST_F(ToolbarTest, AMenuItemWrittenAsADashIsASeparatorLine)
{
    ui::ButtonPtr print = toolbar->Buttons().Add({}, "Print", "Stampa", ui::tbrDropdown, "Print");
    print->ButtonMenus().Add({}, "List", "Lista");
    // The dash affects only how the item is drawn: it keeps its key, its place and its text.
    print->ButtonMenus().Add({}, "Line", "-");
    print->ButtonMenus().Add({}, "Document", "Documento");
    QMenu *menu = widgetOf(print)->menu();

    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    EXPECT_EQ(print->ButtonMenus().Item("Line")->Text(), "-");
    EXPECT_FALSE(menu->actions().at(0)->isSeparator());
    // The action at 1 is fetched again after the change rather than kept, so the test does not
    // depend on the same action object being reused.
    print->ButtonMenus().Item("Line")->setText("Riga");
    EXPECT_FALSE(menu->actions().at(1)->isSeparator()) << "a text of its own makes it an item again";
}

// A bar narrower than its buttons shows what fits and offers the rest on
// the menu of its "»" button: each entry with the button's caption and
// picture (its tip when it has no caption), greyed with it, pressed with
// it, a drop-down button's menu as its submenu; an entry chosen does what a
// click on its button does.
TEST_F(ToolbarTest, ButtonsPastTheBarsEndAreOnItsExtensionMenuAndChosenThereAsIfClicked)
{
    auto &buttons = toolbar->Buttons();
    ui::ButtonPtr first = buttons.Add({}, "New", "Nuovo", ui::tbrDefault, "New");
    // The bar holds one of each kind that matters to the menu: separator, check, pressed, hidden,
    // disabled, drop-down, and picture without caption. The expected list further down follows
    // this order.
    buttons.Add({}, {}, {}, ui::tbrSeparator);
    ui::ButtonPtr check = buttons.Add({}, "Filter", "Filtra", ui::tbrCheck);
    ui::ButtonPtr schedule = buttons.Add({}, "ActiveSchedule", "Schedula");
    schedule->setValue(ui::tbrPressed);
    ui::ButtonPtr hidden = buttons.Add({}, "Hidden", "Nascosto");
    hidden->setVisible(false);
    ui::ButtonPtr disabled = buttons.Add({}, "Delete", "Elimina");
    disabled->setEnabled(false);
    ui::ButtonPtr print = buttons.Add({}, "Print", "Stampa", ui::tbrDropdown, "Print");
    print->ButtonMenus().Add({}, "List", "Lista");
    ui::ButtonPtr picture = buttons.Add({}, "Find", {}, ui::tbrDefault, "New");
    picture->setToolTipText("Cerca");
    ui::ButtonPtr exit = buttons.Add({}, "Exit", "Esci");
    // Changed after the button was added, so the menu must show "Chiudi" and not the caption given
    // to Add.
    exit->setCaption("Chiudi");
    // Wide enough for the first button and 30 pixels more, which leaves the other captioned
    // buttons past the end.
    toolbar->resize(widgetOf(first)->sizeHint().width() + 30, 56);
    form.show();
    ui::testing::settle();
    QObject::connect(toolbar, &ui::Toolbar::ButtonClick, [&](const ui::ButtonPtr &b) {
        clickedKeys << b->Key() + "=" + QString::number(b->Value());
    });

    QToolButton *extension = nullptr;
    // The extension button is found by elimination: it is the visible tool button that is not the
    // first one. This works only after the form is shown, as a widget in a hidden window is not
    // visible, and only while the bar is too narrow for a second button.
    for (QToolButton *b : toolbar->findChildren<QToolButton *>())
        if (b->isVisible() && b != widgetOf(first)) extension = b;
    ASSERT_TRUE(widgetOf(first)->isVisible());
    ASSERT_NE(extension, nullptr) << "the buttons past the end are behind a button of their own";
    ASSERT_FALSE(widgetOf(check)->isVisible());
    EXPECT_TRUE(extension->isEnabled());
    QMenu *menu = extension->menu();
    ASSERT_NE(menu, nullptr);

    // What a user can tell about a menu entry, compared member by member. The submenu is compared
    // by address, so a drop-down entry must open the button's own menu and not a copy.
    struct Entry {
        QString text;
        bool picture, enabled, checkable, checked;
        QMenu *submenu;
        bool operator==(const Entry &) const = default;
    };
    QList<Entry> entries;
    QList<QAction *> chosen;
    for (QAction *a : menu->actions()) {
        // Separators and invisible actions are passed over. The first button, which fits on the
        // bar, and the hidden one must not appear among the entries kept.
        if (a->isSeparator() || !a->isVisible()) continue;
        entries << Entry{a->text(), !a->icon().isNull(), a->isEnabled(), a->isCheckable(), a->isChecked(), a->menu()};
        // Filled in step with the entries, so position n here is the action of expected row n: 0
        // is Filtra, 2 the disabled Elimina, 5 Chiudi.
        chosen << a;
    }
    const QList<Entry> expected = {
        {"Filtra", false, true, true, false, nullptr},
        {"Schedula", false, true, true, true, nullptr},
        {"Elimina", false, false, false, false, nullptr},
        {"Stampa", true, true, false, false, widgetOf(print)->menu()},
        {"Cerca", true, true, false, false, nullptr},
        {"Chiudi", false, true, false, false, nullptr},
    };
    // The sizes must match before the loop, which indexes both lists.
    ASSERT_EQ(entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_TRUE(entries[i] == expected[i]) << "entry " << i;

    menu->popup(toolbar->mapToGlobal(QPoint(0, toolbar->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ui::testing::saveWindowArtifact(menu, "Toolbar-extension-menu.png");
    // Checked while the menu is open, when a button lent to the menu would have another parent.
    for (const ui::ButtonPtr &b : {check, schedule, print, exit})
        EXPECT_EQ(widgetOf(b)->parentWidget(), widgetOf(first)->parentWidget()) << "the button stays on the bar";
    EXPECT_TRUE(menu->findChildren<QToolButton *>().isEmpty()) << "the menu draws entries, not the buttons";
    menu->hide();

    // Filtra is triggered first and last, so it goes to 1 and back to 0. Elimina, the third, is
    // disabled and raises nothing, leaving four events from five triggers.
    for (QAction *a : {chosen[0], chosen[1], chosen[2], chosen[5], chosen[0]}) a->trigger();
    EXPECT_EQ(clickedKeys, QStringList({"Filter=1", "ActiveSchedule=1", "Exit=0", "Filter=0"}));
    EXPECT_FALSE(chosen[0]->isChecked());
    EXPECT_TRUE(chosen[1]->isChecked()) << "a pressed button stays pressed after a click";
    EXPECT_TRUE(widgetOf(schedule)->isChecked());
}

// A button's Enabled is its own: greying the whole bar, or the window as a
// form does while it writes, and bringing it back leaves each button as the
// program set it, a drop-down button as much as a plain one.
TEST_F(ToolbarTest, GreyingTheBarOrItsWindowLeavesEachButtonEnabledAsTheProgramSetIt)
{
    auto &buttons = toolbar->Buttons();
    ui::ButtonPtr plainOff = buttons.Add({}, "Delete", "Elimina");
    ui::ButtonPtr dropOff = buttons.Add({}, "Table", "Tabella", ui::tbrDropdown, "Print");
    dropOff->ButtonMenus().Add({}, "Insert", "Inserisci");
    ui::ButtonPtr dropOn = buttons.Add({}, "Print", "Stampa", ui::tbrDropdown, "Print");
    dropOn->ButtonMenus().Add({}, "List", "Lista");
    plainOff->setEnabled(false);
    dropOff->setEnabled(false);
    form.show();
    ui::testing::settle();

    // Each button's Enabled as the program reads it, and as it is drawn
    // within the window.
    const auto read = [&] {
        QString text;
        for (const ui::ButtonPtr &b : {plainOff, dropOff, dropOn}) text += QString::number(b->Enabled());
        return text.toStdString();
    };
    // isEnabledTo looks at the button and its parents below the form, and so ignores the form's
    // own state. A grey toolbar would still turn every digit to 0, so this is compared only once
    // the greyed widget is back.
    const auto drawn = [&] {
        QString text;
        for (const ui::ButtonPtr &b : {plainOff, dropOff, dropOn})
            text += QString::number(widgetOf(b)->isEnabledTo(&form));
        return text.toStdString();
    };
    ASSERT_EQ(read(), "001");
    ASSERT_EQ(drawn(), "001");
    // The cast gives both items the type QWidget *, which a braced list in a range loop needs. The
    // bar is greyed first, then the window around it.
    for (QWidget *greyed : {static_cast<QWidget *>(toolbar), &form}) {
        const char *what = greyed == toolbar ? "the bar" : "the window";
        greyed->setEnabled(false);
        EXPECT_EQ(read(), "001") << "while " << what << " is grey";
        greyed->setEnabled(true);
        EXPECT_EQ(read(), "001") << "after " << what << " came back";
        EXPECT_EQ(drawn(), "001") << "after " << what << " came back";
    }
}

TEST(ToolbarFocus, ButtonsTakeNoFocusAndStayOutOfTheTabChain)
{
    ui::Form form;
    // Qt's default tab order follows creation, so buttons that accepted focus would come ahead of
    // the text boxes.
    auto *tb = new ui::Toolbar(&form); // made first, as a form's toolbar is
    tb->setGeometry(0, 0, 300, 40);
    tb->Buttons().Add({}, "New", "Nuovo");
    tb->Buttons().Add({}, "Print", "Stampa");
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    first->setGeometry(10, 50, 100, 20);
    second->setGeometry(10, 80, 100, 20);
    ui::setTabIndex(second, 1);
    ui::setTabIndex(first, 0);
    form.resize(300, 120);

    form.Show();
    // Focus is only given in an active window, so without this wait the focus widget could still
    // be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget *start = QApplication::focusWidget();
    QList<QWidget *> tabbed;
    // Three presses go once round the two boxes and on again: starting at first, they reach
    // second, first, second. A button in the chain would break that pattern.
    for (int i = 0; i < 3; ++i) {
        // Sent to the window and not to a widget, so that Qt passes it to whatever has the focus
        // at that moment.
        QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
        tabbed << QApplication::focusWidget();
    }
    form.Unload();

    EXPECT_EQ(start, first) << "the first focus goes to TabIndex 0";
    EXPECT_EQ(tabbed, QList<QWidget *>({second, first, second}));
    for (QToolButton *b : tb->findChildren<QToolButton *>()) EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
}

} // namespace
