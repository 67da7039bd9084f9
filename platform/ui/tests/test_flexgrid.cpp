/*
 * Drives the flex grid through its properties and through simulated mouse and key input, then
 * reads the result back from the same properties. Most tests share a fixture with one heading row
 * and twenty numbered data rows, so a cell's text tells which row it came from. Sizes are set in
 * twips while the input events use pixels, so positions are converted on the way. The sort order
 * is also tested by itself, as a function over key texts, and the last test fills the
 * recordset-bound grid from a small article database.
 */
#include "ControlsTestSupport.h"
#include "DataTestSupport.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/KeyCodes.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ui::MSFlexGrid;

using ui::testing::errorNumberOf;

// Column 0 stays empty and row n reads "An", "Bn", "n". The 200-pixel height cannot show all 21
// rows, which the scrolling tests depend on.
class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(400, 200);
        grid.setCols(4);
        for (int c = 1; c < 4; ++c) grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
        // Tabs separate the cells, and the leading tab skips column 0.
        for (int i = 1; i <= 20; ++i) grid.AddItem(QStringLiteral("\tA%1\tB%1\t%1").arg(i));
        // Two starting rows plus twenty added make 22; taking out row 1 leaves 21 and brings "A1"
        // up to row 1.
        grid.RemoveItem(1);   // the empty row the grid starts with
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Connected after the set-up is done, so the counters start from zero for each test's own
        // actions.
        QObject::connect(&grid, &MSFlexGrid::RowColChange, [this] { ++rowColChanges; });
        QObject::connect(&grid, &MSFlexGrid::SelChange, [this] { ++selChanges; });
    }
    /// The centre of a cell while the grid is not scrolled.
    QPoint cellCenter(int row, int col)
    {
        // Each width is converted to pixels before it is added, as whole columns are laid side by
        // side in pixels. A column of 960 twips takes 64 pixels at 15 twips to the pixel. The sum
        // starts from column 0 and row 0, so it is wrong once the grid has scrolled.
        int x = 0, y = 0;
        for (int c = 0; c < col; ++c) x += ui::twipsToPixelsX(grid.ColWidth(c));
        for (int r = 0; r < row; ++r) y += ui::twipsToPixelsY(grid.RowHeight(r));
        return {x + ui::twipsToPixelsX(grid.ColWidth(col)) / 2, y + ui::twipsToPixelsY(grid.RowHeight(row)) / 2};
    }

    MSFlexGrid grid;
    int rowColChanges = 0;
    int selChanges = 0;
};

TEST_F(FlexGridTest, DraggingAHeadingsEdgeResizesItsColumnOnlyWhenAllowed)
{
    // The right edge of column 1, which is where a drag has to start to resize that column.
    const int edge = ui::twipsToPixelsX(grid.ColWidth(0) + grid.ColWidth(1));
    const int y = ui::twipsToPixelsY(grid.RowHeight(0)) / 2;
    const double before = grid.ColWidth(1);
    const auto drag = [&] {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        // The move is built by hand so that it carries the left button as held down. In a move
        // event the button that caused it is NoButton, and only the held buttons tell a drag from
        // a plain move.
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 30, y), grid.viewport()->mapToGlobal(QPointF(edge + 30, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
    };

    drag();
    EXPECT_EQ(grid.ColWidth(1), before) << "resizing is off by default";

    grid.setAllowUserResizing(ui::flexResizeColumns);
    drag();

    // 30 pixels are 450 twips; one pixel of difference is allowed for rounding and for where the
    // edge was gripped.
    EXPECT_NEAR(grid.ColWidth(1), before + ui::pixelsToTwipsX(30), ui::pixelsToTwipsX(1));
    EXPECT_EQ(grid.ColWidth(2), before) << "the next column keeps its width";
}

TEST_F(FlexGridTest, RowsAreAddedRemovedAndReadByTextMatrix)
{
    EXPECT_EQ(grid.Rows(), 21);
    EXPECT_EQ(grid.TextMatrix(0, 2), QStringLiteral("H2"));
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("A3"));

    // Inserting at row 2 pushes "A2" down to row 3. Removing row 3 then takes "A2" out, and "A3"
    // is back at row 3.
    grid.AddItem(QStringLiteral("\tNEW"), 2);
    grid.setRowData(2, 4711);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("NEW"));
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("A2"));
    EXPECT_EQ(grid.RowData(2), 4711);
    grid.RemoveItem(3);
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("A3"));

    EXPECT_EQ(errorNumberOf([&] { grid.RemoveItem(0); }), ui::flexErrInvalidRow) << "a fixed row stays";
    // Valid rows run from 0 to Rows() - 1 and valid columns from 0 to 3, so each of these calls
    // uses the first value past its limit.
    EXPECT_EQ(errorNumberOf([&] { grid.TextMatrix(grid.Rows(), 0); }), ui::flexErrInvalidRow);
    EXPECT_EQ(errorNumberOf([&] { grid.setTextMatrix(1, 4, QString()); }), ui::flexErrInvalidCol);
    EXPECT_EQ(errorNumberOf([&] { grid.setFixedRows(grid.Rows() + 1); }), ui::flexErrInvalidRow);

    // Shrinking cuts rows from the bottom, so row 1 survives with its text. Clear then empties the
    // texts, headings included, but keeps the number of rows.
    grid.setRows(2);
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("1"));
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(0, 1), QString());
}

// The result lists old row indexes in their new order. Generic ascending gives 1, 4, 0, 3, 2:
// first 9, then 10/a before 10/b, then dadi and Viti. Descending turns both keys round.
TEST(FlexGridSort, RowsAreOrderedByTheirKeyColumns)
{
    // Rows 0..4 with two key columns each; the expected new order by row index.
    const std::vector<QStringList> keys = {{QStringLiteral("10"), QStringLiteral("b")},
                                           {QStringLiteral("9"), QStringLiteral("a")},
                                           {QStringLiteral("Viti"), QStringLiteral("z")},
                                           {QStringLiteral("dadi"), QStringLiteral("a")},
                                           {QStringLiteral("10"), QStringLiteral("a")}};
    struct Case {
        int sort;
        std::vector<int> order;
    };
    const Case cases[] = {
        // Numbers compare as numbers (9 before 10), texts without case, a
        // tie on the first key goes to the second.
        {ui::flexSortGenericAscending, {1, 4, 0, 3, 2}},
        {ui::flexSortGenericDescending, {2, 3, 0, 4, 1}},
        {ui::flexSortStringAscending, {4, 0, 1, 2, 3}},
        {ui::flexSortNumericAscending, {2, 3, 1, 0, 4}},   // texts count as 0
        {ui::flexSortNone, {0, 1, 2, 3, 4}},
    };
    // As strings, "10" sorts before "9", so rows 4 and 0 come first. In the numeric sort the
    // letters of the second key also count as 0, so rows 2 and 3 tie, as do 0 and 4, and each pair
    // keeps its old order.
    for (const Case &c : cases) EXPECT_EQ(ui::flexSortOrder(keys, c.sort), c.order) << "sort " << c.sort;
}

// Text, row data and cell formatting must travel together. Column 3 holds 30, 4, 100, 4 for A1 to
// A4, so the sorted rows are A2, A4, A1, A3. Compared as text, 100 would come first.
TEST_F(FlexGridTest, SortMovesWholeRowsBelowTheFixedOnes)
{
    grid.setRows(5);
    const char *numbers[] = {"30", "4", "100", "4"};
    for (int r = 1; r <= 4; ++r) grid.setTextMatrix(r, 3, QString::fromLatin1(numbers[r - 1]));
    grid.setRow(2);
    grid.setCol(1);
    grid.setCellForeColor(255);   // A2, the first 4
    grid.setRowData(2, 7);

    grid.setCol(3);
    // The selected columns are the sort keys, so Col and ColSel are both put on 3 to sort by that
    // column alone.
    grid.setColSel(3);
    grid.setSort(ui::flexSortGenericAscending);

    EXPECT_EQ(grid.TextMatrix(0, 3), QStringLiteral("H3")) << "the fixed row stays";
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("A2")) << "equal keys keep their order";
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("A4"));
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("A1"));
    EXPECT_EQ(grid.TextMatrix(4, 3), QStringLiteral("100"));
    EXPECT_EQ(grid.RowData(1), 7);
    grid.setRow(1);
    grid.setCol(1);
    EXPECT_EQ(grid.CellForeColor(), 255u) << "the row's looks go with it";
}

TEST_F(FlexGridTest, ClicksAndKeysMoveTheCurrentCellAndExtendTheSelection)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(3, 2));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Text(), QStringLiteral("B3"));
    // Row and column both changed, yet one click raises a single RowColChange.
    EXPECT_EQ(rowColChanges, 1);

    // Shift moves only the far corner, RowSel and ColSel; Row and Col stay as the anchor.
    // SelChange has now come once for each click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCenter(5, 3));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 5);
    EXPECT_EQ(grid.ColSel(), 3);
    EXPECT_EQ(rowColChanges, 1) << "extending keeps the current cell";
    EXPECT_EQ(selChanges, 2);

    // A plain arrow key starts from the current cell, row 3, not from the far corner at row 5, and
    // shrinks the selection to the new cell.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.RowSel(), 4);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.ColSel(), 3);
    EXPECT_EQ(grid.Col(), 2);

    // The fixed row cannot become current, so the selection starts at row 1 and runs to the last
    // row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(0, 1));
    EXPECT_EQ(grid.Row(), 1) << "a heading selects its column";
    EXPECT_EQ(grid.RowSel(), grid.Rows() - 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.ColSel(), 1);
}

TEST_F(FlexGridTest, MovingDownPastTheViewScrollsAndKeyHandlersMayConsumeKeys)
{
    int consumed = 0;
    // The handler gets the key code by reference, and setting it to 0 tells the grid that the key
    // has been dealt with.
    QObject::connect(&grid, &MSFlexGrid::KeyDown, [&](int &code, int) {
        if (code == ui::vbKeyInsert) {
            ++consumed;
            code = 0;
        }
    });

    // Ctrl+End goes to the last cell, row 20 and column 3, and the view follows it. Ctrl+Home
    // below brings both back to the first row that is not fixed.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 20);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_GT(grid.TopRow(), 1);
    EXPECT_TRUE(grid.RowIsVisible(20));
    EXPECT_FALSE(grid.RowIsVisible(1));
    EXPECT_TRUE(grid.RowIsVisible(0)) << "fixed rows stay in view";

    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(consumed, 1);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(FlexGridTest, ClicksOnAScrolledGridHitTheCellsShownThere)
{
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    const int top = grid.TopRow();
    ASSERT_GT(top, 1);
    // Two pixels below the heading lies the first row in view, whichever row that is. The y of
    // cellCenter would be wrong here, since it also counts the rows scrolled away.
    const int belowHeading = ui::twipsToPixelsY(grid.RowHeight(0)) + 2;

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cellCenter(0, 1).x(), belowHeading));

    EXPECT_EQ(grid.Row(), top) << "rows scrolled away take no place";
    EXPECT_EQ(grid.Col(), 1);

    // 300 and 400 pixels: column 3 alone is as wide as the grid, so reaching it has to scroll
    // column 2 out completely and make LeftCol 3.
    grid.setColWidth(2, 4500);
    grid.setColWidth(3, 6000);
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.LeftCol(), 3) << "moving right past the view scrolls";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(ui::twipsToPixelsX(grid.ColWidth(0)) + 2, belowHeading));
    EXPECT_EQ(grid.Col(), 3) << "columns scrolled away take no place";
}

TEST_F(FlexGridTest, MouseRowAndColNameTheCellUnderTheMouseWhileItsEventsAreRaised)
{
    std::vector<std::pair<int, int>> seen;
    // MouseRow and MouseCol are read inside the handler, because they are expected to be right
    // while the event is being raised.
    QObject::connect(&grid, &MSFlexGrid::MouseMove, [&] { seen.emplace_back(grid.MouseRow(), grid.MouseCol()); });

    QTest::mouseMove(grid.viewport(), cellCenter(3, 2));
    QTest::mouseMove(grid.viewport(), cellCenter(0, 1));
    QTest::mouseMove(grid.viewport(), QPoint(grid.viewport()->width() - 2, cellCenter(1, 0).y()));

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(3, 2));
    EXPECT_EQ(seen[1], std::make_pair(0, 1));
    EXPECT_EQ(seen[2], std::make_pair(1, -1)) << "right of the last column";
}

TEST_F(FlexGridTest, WidthsAlignmentAndCellFonts)
{
    EXPECT_DOUBLE_EQ(grid.ColWidth(1), 960);
    grid.setColWidth(1, 1500);
    EXPECT_DOUBLE_EQ(grid.ColWidth(1), 1500);
    grid.setColWidth(3, 6000);
    EXPECT_TRUE(grid.ColIsVisible(2));
    // Columns 1 and 2 now take 100 and 300 pixels, the full 400 of the view, so column 3 starts
    // beyond its edge. Scrolling to column 3 hides column 1, while the fixed column 0 stays.
    grid.setColWidth(2, 4500);
    EXPECT_FALSE(grid.ColIsVisible(3)) << "pushed out of the 400-pixel view";
    grid.setLeftCol(3);
    EXPECT_TRUE(grid.ColIsVisible(3));
    EXPECT_FALSE(grid.ColIsVisible(1));
    EXPECT_TRUE(grid.ColIsVisible(0));
    // A width of -1 brings back the default of 960 twips.
    grid.setColWidth(1, -1);
    EXPECT_DOUBLE_EQ(grid.ColWidth(1), 960);

    grid.setColAlignment(3, ui::flexAlignRightCenter);
    EXPECT_EQ(grid.ColAlignment(3), ui::flexAlignRightCenter);
    EXPECT_EQ(grid.ColAlignment(1), ui::flexAlignGeneral);

    // A heading cell made bold and one point smaller, the others untouched.
    grid.setRow(0);
    grid.setCol(2);
    const double size = grid.CellFontSize();
    grid.setCellFontBold(true);
    grid.setCellFontSize(size - 1);
    // Only the row changes and Col stays 2, so this reads the cell right below the heading that
    // was formatted.
    grid.setRow(1);
    EXPECT_FALSE(grid.CellFontBold());
    EXPECT_DOUBLE_EQ(grid.CellFontSize(), size);
    grid.setRow(0);
    EXPECT_TRUE(grid.CellFontBold());
    EXPECT_DOUBLE_EQ(grid.CellFontSize(), size - 1);
}

TEST_F(FlexGridTest, MouseEventsGiveTwipsFromTheGridsCorner)
{
    std::vector<std::tuple<int, int, double, double>> downs;
    QObject::connect(&grid, &MSFlexGrid::MouseDown,
                     [&](int b, int s, double x, double y) { downs.emplace_back(b, s, x, y); });
    int dbl = 0;
    QObject::connect(&grid, &MSFlexGrid::DblClick, [&] { ++dbl; });

    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(10, 20));
    ui::testing::doubleClick(grid.viewport(), cellCenter(2, 1));

    // The double click adds presses of its own, so there are at least two and only the first is
    // compared exactly.
    ASSERT_GE(downs.size(), 2u);
    // Events are sent in viewport coordinates but reported from the corner of the whole grid, so
    // any frame counts. With a frame of one pixel, (10, 20) becomes (11, 21) and is reported as
    // 165 and 315 twips.
    const QPoint p = grid.viewport()->mapTo(&grid, QPoint(10, 20));
    EXPECT_EQ(downs[0], std::make_tuple(int(ui::vbRightButton), int(ui::vbCtrlMask), p.x() * 15.0, p.y() * 15.0));
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(grid.Row(), 2);
}

TEST(MSHFlexGrid, ShowsARecordsetUnderAHeadingOfFieldNames)
{
    uitest::ArticleDb db(5);
    auto rs = db.open();
    // Leaves the recordset on its last record, so the check further down would notice a grid that
    // moves it while reading.
    rs->MoveLast();
    ui::MSHFlexGrid grid;

    grid.setDataSource(rs);

    // Five records and the heading make six rows, with record n in row n. Without a source only
    // one row is left.
    EXPECT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.Cols(), 7);
    EXPECT_EQ(grid.TextMatrix(0, 2), QStringLiteral("Codice"));
    EXPECT_EQ(grid.TextMatrix(4, 3), QStringLiteral("Articolo 4"));
    EXPECT_EQ(grid.TextMatrix(5, 6), QStringLiteral("50"));
    EXPECT_EQ(rs->AbsolutePosition(), 5) << "the recordset does not move";

    grid.setDataSource(nullptr);
    EXPECT_EQ(grid.Rows(), 1);
}

} // namespace
