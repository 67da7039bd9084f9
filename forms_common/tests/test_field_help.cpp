// The field help pop-up: its list fitted to it, the keys and mouse presses
// that close it, the timer that watches the left button, and the tool tips.
// The mouse buttons' state comes from a fake the test presses.

#include "forms_common/frmFieldHelp.h"

#include "ui/controls/KeyboardState.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Twips.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kforms::frmFieldHelp;

// The mouse moved over a point of `widget` with no button down, delivered
// to that widget as the window system would.
void hover(QWidget *widget, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

class FieldHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setKeyboardStateSource(buttons);
        owner.resize(400, 300);
        owner.move(100, 100);
        owner.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        help = new frmFieldHelp(&owner);
        for (const char *code : {"IVA22", "IVA10", "IVA04", "ESE15", "NI8C", "FC"}) help->lstFieldHelp->AddItem(code);
        help->Move(1800, 3000, 3000, 1300);
    }
    void TearDown() override
    {
        delete help;
        ui::setKeyboardStateSource(nullptr);
    }
    void showPopup()
    {
        help->Show(ui::vbModeless, &owner);
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    }
    /// Lets the 5 ms timer tick a few times.
    static void ticks() { QTest::qWait(40); }
    QPoint outside() const { return help->frameGeometry().bottomRight() + QPoint(40, 40); }
    QPoint inside() const { return help->frameGeometry().center(); }

    std::shared_ptr<ui::FakeKeyboardState> buttons = std::make_shared<ui::FakeKeyboardState>();
    ui::Form owner;
    frmFieldHelp *help = nullptr;
};

TEST_F(FieldHelp, TheListFillsThePopUpInWholeRowsAndThePopUpFitsTheList)
{
    showPopup();
    auto *list = help->lstFieldHelp;

    const int row = list->sizeHintForRow(0);
    EXPECT_EQ(list->pos(), QPoint(0, 0));
    EXPECT_EQ(list->width(), help->width() - 1);
    EXPECT_EQ((list->height() - 2 * list->frameWidth()) % row, 0) << "whole rows";
    EXPECT_EQ(help->height(), list->height() + 1);
    EXPECT_EQ(help->grdFieldHelp->geometry(), list->geometry());
}

TEST_F(FieldHelp, EscAndARightPressInsideCloseIt)
{
    showPopup();
    QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible()) << "Esc";

    showPopup();
    QTest::mousePress(help->lstFieldHelp->viewport(), Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_FALSE(help->isVisible()) << "a right press";
}

TEST_F(FieldHelp, ALeftPressOutsideClosesItAtTheTickAfterItWasSeen)
{
    showPopup();
    QCursor::setPos(outside());

    buttons->press(ui::vbKeyLButton);
    const bool closed = QTest::qWaitFor([&] { return !help->isVisible(); }, 2000);
    buttons->release(ui::vbKeyLButton);

    EXPECT_TRUE(closed);
}

TEST_F(FieldHelp, ALeftPressOverItIsNoCloseAndTheStateGoesBackToIdle)
{
    showPopup();
    QCursor::setPos(inside());

    buttons->press(ui::vbKeyLButton);
    ticks();
    const bool openWhileDown = help->isVisible();
    buttons->release(ui::vbKeyLButton);
    ticks();

    EXPECT_TRUE(openWhileDown);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->clickState(), frmFieldHelp::Idle);
}

TEST_F(FieldHelp, PressingInsideAndDraggingOutsideKeepsItOpen)
{
    showPopup();
    QWidget *viewport = help->lstFieldHelp->viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(10, 5));
    buttons->press(ui::vbKeyLButton);
    const int16_t stateAfterPress = help->clickState();
    QCursor::setPos(outside());
    QTest::mouseMove(viewport, viewport->mapFromGlobal(outside()));
    ticks();
    const bool openAfterDrag = help->isVisible();
    buttons->release(ui::vbKeyLButton);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(outside()));
    ticks();

    EXPECT_EQ(stateAfterPress, frmFieldHelp::PressedInside);
    EXPECT_TRUE(openAfterDrag);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->clickState(), frmFieldHelp::Idle);
}

TEST_F(FieldHelp, OpeningWithTheLeftButtonHeldDoesNotCloseOnItsRelease)
{
    QCursor::setPos(outside());
    buttons->press(ui::vbKeyLButton);

    showPopup();
    const int16_t stateWhenShown = help->clickState();
    ticks();
    buttons->release(ui::vbKeyLButton);
    ticks();

    EXPECT_EQ(stateWhenShown, frmFieldHelp::HeldWhenShown);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->clickState(), frmFieldHelp::Idle);
}

TEST_F(FieldHelp, ToolTipsShowTheWholeTextOfTheRow)
{
    ui::MSFlexGrid *grid = help->grdFieldHelp;
    grid->setCols(4);
    grid->setRows(2);
    const char *texts[] = {"A", "", "C", "nascosta"};
    for (int c = 0; c < 4; ++c) grid->setTextMatrix(1, c, QLatin1String(texts[c]));
    grid->setColWidth(3, 0);
    showPopup();
    help->lstFieldHelp->setListIndex(2);
    const QString listTip = help->lstFieldHelp->toolTip();
    help->lstFieldHelp->setVisible(false); // the owner shows the grid in the list's place
    grid->setVisible(true);

    const QRect first(0, ui::twipsToPixelsY(grid->RowHeight(0)), ui::twipsToPixelsX(grid->ColWidth(0)),
                      ui::twipsToPixelsY(grid->RowHeight(1)));
    hover(grid->viewport(), first.center());
    const QString overFirst = grid->toolTip();
    hover(grid->viewport(), first.center() + QPoint(first.width() + ui::twipsToPixelsX(grid->ColWidth(1)), 0));
    const QString overThird = grid->toolTip();

    EXPECT_EQ(overFirst, "A | C") << "an empty and a hidden column are left out";
    EXPECT_EQ(overThird, "C");
    EXPECT_EQ(listTip, "IVA04");
}

TEST_F(FieldHelp, ThePopUpIsKeptAsAPicture)
{
    showPopup();
    help->lstFieldHelp->setListIndex(1);

    const QString picture = ui::testing::saveWindowArtifact(help, QStringLiteral("frmFieldHelp.png"));

    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(ui::testing::layoutFaults(help).isEmpty());
    // Where its owner put it, the second code marked and in sight.
    EXPECT_EQ(help->Left(), 1800);
    EXPECT_EQ(help->Top(), 3000);
    ui::ListBox *list = help->lstFieldHelp;
    EXPECT_EQ(list->Text(), QStringLiteral("IVA10"));
    EXPECT_TRUE(list->currentItem()->isSelected());
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->currentItem())));
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(help->grdFieldHelp->isVisible()) << "the grid stays hidden behind a list";
}

} // namespace
