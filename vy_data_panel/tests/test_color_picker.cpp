// The web colour picker as a person uses it: a cell double-clicked in the
// named colours and in the palette, a filler cell, the hover tips, a colour
// of the system's dialog, a text typed, Esc, and the grid's shape and cells.

#include "vy_data_panel/html_editor/frmSelectColor.h"

#include "ui/data/FlexGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Drives the modal colour picker from inside its own event loop and checks the text vy::GetColor
// returns. GetColor returns only when the picker closes, so pick queues the test's actions first
// and each test has to leave the picker closed. Mouse helpers find their target through the grid's
// current cell, which they move as they go. Recording prompts stand in for the system's colour
// dialog and hand out the answers a test has queued.
class ColorPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }
    void TearDown() override { ui::setPrompts(nullptr); }

    /// GetColor with `drive` run on the picker once it is up.
    QString pick(const std::function<void(vy::frmSelectColor &)> &drive)
    {
        // Queued before GetColor is called, because that call blocks; the timer then fires in the
        // picker's modal loop. The captured references stay valid since pick is still waiting on
        // the stack.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<vy::frmSelectColor *>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no picker";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
            drive(*dlg);
            // A picker left open would keep GetColor from returning and hang the run, so it is
            // reported and then unloaded.
            if (dlg->isVisible()) {
                ADD_FAILURE() << "the picker is still open";
                dlg->Unload();
            }
        });
        return vy::GetColor();
    }
    static ui::FlexGrid *grid(vy::frmSelectColor &dlg) { return ui::control<ui::FlexGrid>(&dlg, "msfColors"); }
    /// The middle of a cell, in the grid's pixels.
    static QPoint cellCentre(ui::FlexGrid *g, int row, int col)
    {
        // CellLeft, CellTop and the sizes describe the current cell, so row and column are set
        // before they are read. Callers therefore find the grid's current cell moved.
        g->setRow(row);
        g->setCol(col);
        const QPoint inGrid(ui::twipsToPixelsX(g->CellLeft() + g->CellWidth() / 2),
                            ui::twipsToPixelsY(g->CellTop() + g->CellHeight() / 2));
        // Events go to the viewport, so its offset inside the grid is taken off.
        return inGrid - g->viewport()->pos();
    }
    static void doubleClick(ui::FlexGrid *g, int row, int col)
    {
        const QPoint at = cellCentre(g, row, col);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at);
    }
    static QString hoverTip(ui::FlexGrid *g, int row, int col)
    {
        // The pointer moved over the cell with no button held (offscreen
        // there is no pointer to move, so the event is the window system's).
        const QPoint at = cellCentre(g, row, col);
        QMouseEvent move(QEvent::MouseMove, at, g->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &move);
        ui::testing::settle();
        return g->toolTip();
    }
    // Each click switches over: the first shows the palette, the next brings the named colours
    // back.
    static void clickPalette(vy::frmSelectColor &dlg)
    {
        QWidget *box = ui::controlNamed(&dlg, "chkPalette");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ui::testing::settle();
    }

    std::shared_ptr<ui::RecordingPrompts> prompts;
};

TEST_F(ColorPicker, ADoubleClickedCellIsTheColourAndAFillerCellNone)
{
    // In the palette cases, row 0 holds greys in steps of 11 hex, so column 5 is #555555 and
    // column 16 is past the sixteenth. Below it, row 3, column 3 gives green 3 x 33 = 99 and blue
    // (3 - 1) x 33 = 66, both hex. Green runs backwards in the middle six columns, so column 6
    // starts at ff, and blue runs backwards from row 7.
    struct Case {
        bool palette;
        int row, col;
        QString expected;
    };
    const Case cases[] = {
        {false, 0, 4, u"Navy"_s}, {false, 6, 1, u"DarkSeaGreen"_s}, {false, 8, 12, QString()},
        {true, 3, 3, u"#009966"_s}, {true, 1, 6, u"#99ff00"_s}, {true, 7, 0, u"#3300ff"_s},
        {true, 12, 17, u"#ffff00"_s}, {true, 0, 5, u"#555555"_s}, {true, 0, 16, QString()},
    };
    for (const Case &c : cases) {
        // A double click ends the picker, on a filler cell too, so each case opens its own and
        // switches to the palette again.
        const QString got = pick([&](vy::frmSelectColor &dlg) {
            if (c.palette) clickPalette(dlg);
            doubleClick(grid(dlg), c.row, c.col);
        });
        EXPECT_EQ(got, c.expected) << c.row << "," << c.col;
    }
}

TEST_F(ColorPicker, TheGridsHaveTheirShapesAndTheirCellsTheirColours)
{
    pick([&](vy::frmSelectColor &dlg) {
        ui::FlexGrid *g = grid(dlg);
        EXPECT_EQ(g->Rows(), 9);
        EXPECT_EQ(g->Cols(), 16);
        g->setRow(6);
        g->setCol(1);
        EXPECT_EQ(g->CellBackColor(), ui::RGB(143, 188, 143));
        // The cell does hold text, painted in its own background colour.
        EXPECT_EQ(g->CellForeColor(), g->CellBackColor()) << "the text is not seen";
        EXPECT_EQ(hoverTip(g, 0, 4), u"Navy (#000080)"_s);
        clickPalette(dlg);
        EXPECT_EQ(g->Rows(), 13);
        EXPECT_EQ(g->Cols(), 18);
        // The hover above left the current cell at row 0, column 4; switching grids puts it back
        // to the first.
        EXPECT_EQ(g->Row(), 0);
        EXPECT_EQ(g->Col(), 0);
        EXPECT_EQ(hoverTip(g, 2, 12), u"#cc0033"_s);
        const QString tip = hoverTip(g, 12, 4);  // red 33, green cc, blue 00
        EXPECT_EQ(tip, u"#33cc00"_s);
        // Columns share the width equally and the cells stay centred.
        const int before = int(g->ColWidth(0));
        // If the grid takes all 180 extra pixels, its 18 columns gain 10 each, enough to show
        // after rounding.
        dlg.resize(dlg.width() + 180, dlg.height());
        ui::testing::settle();
        EXPECT_GT(g->ColWidth(0), before);
        EXPECT_EQ(g->ColWidth(0), g->ColWidth(17));
        ui::testing::saveWindowArtifact(&dlg, u"WebColorPicker.png"_s);
        EXPECT_TRUE(ui::testing::layoutFaults(&dlg).isEmpty()) << ui::testing::layoutFaults(&dlg).join(u"\n"_s).toStdString();
        // The same grid control is reshaped by each switch, so g remains usable.
        clickPalette(dlg);
        EXPECT_EQ(g->Rows(), 9);
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
}

TEST_F(ColorPicker, TheSystemsDialogOrATypedTextIsTheAnswerAndEscNone)
{
    ui::ColorDialogResult chosen;
    chosen.accepted = true;
    // Red and blue differ on purpose for the check: 10, 0, 255 must give 0A, 00, FF, while swapped
    // channels would give #FF000A.
    chosen.color = ui::RGB(10, 0, 255);
    // Cancelled first: the picker stays; then a colour closes it at once.
    prompts->answerColorDialog({});
    // Answers are used in the order queued: the first click on the button gets the cancelled one,
    // the second this colour.
    prompts->answerColorDialog(chosen);
    const QString fromDialog = pick([&](vy::frmSelectColor &dlg) {
        QWidget *other = ui::controlNamed(&dlg, "cmdOther");
        ui::testing::personClicks(other, other->rect().center());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(ui::control<QLineEdit>(&dlg, "txtColor")->text().isEmpty());
        ui::testing::personClicks(other, other->rect().center());
    });
    EXPECT_EQ(fromDialog, u"#0A00FF"_s);

    const QString typed = pick([&](vy::frmSelectColor &dlg) {
        auto *box = ui::control<QLineEdit>(&dlg, "txtColor");
        box->setFocus();
        QTest::keyClicks(box, u"navy"_s);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The text comes back exactly as typed, neither recased to the grid's "Navy" nor turned into
    // hex.
    EXPECT_EQ(typed, u"navy"_s);

    // Each picker starts over with the named colours.
    const QString first = pick([&](vy::frmSelectColor &dlg) { doubleClick(grid(dlg), 0, 0); });
    EXPECT_EQ(first, u"Green"_s);
    EXPECT_TRUE(pick([&](vy::frmSelectColor &dlg) {
        auto *box = ui::control<QLineEdit>(&dlg, "txtColor");
        QTest::keyClicks(box, u"Red"_s);
        // Esc wins over text already typed: "Red" is in the box, yet the answer is empty.
        QTest::keyClick(box, Qt::Key_Escape);
    }).isEmpty());
    EXPECT_EQ(vy::ColorToHex(ui::RGB(10, 0, 255)), u"#0A00FF"_s);
}

} // namespace
