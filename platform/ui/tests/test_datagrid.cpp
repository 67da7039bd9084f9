/*
 * Drives a DataGrid with real mouse and key events and checks it against the recordset it is bound
 * to. The two share one current row: a click in the grid moves the recordset, and a move, sort,
 * edit or close of the recordset shows in the grid, so most tests act on one side and read the
 * other. Rows are compared by bookmark, taken through a clone so that looking does not move
 * anything. The fixture shows the grid before binding it and forgets the events of the binding.
 * Later tests turn on updates and new rows, where typing goes through a cell editor into the
 * recordset and then the database.
 */
#include "DataTestSupport.h"

#include "ui/data/DataGrid.h"
#include "ui/data/KeyCodes.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "com/UserLocale.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using com::Variant;
using ui::DataGrid;
using uitest::fieldText;

// The arguments of one RowColChange: the bookmark and the column the grid was on before the move,
// not those it went to.
struct RowColEvent {
    Variant lastRow;
    int lastCol;
};

// Thirty rows in a grid 200 pixels high do not all fit, which the scrolling tests rely on. A test
// that clicks needs its cell in view, since a click is sent to the cell's place on the screen.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rs = db.open();
        grid.resize(480, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QObject::connect(&grid, &DataGrid::RowColChange, [this](const Variant &lastRow, int lastCol) {
            moves.push_back({lastRow, lastCol});
        });
        // Binding comes after the handler is connected and may raise RowColChange itself; clearing
        // the list makes moves[0] the first event a test causes.
        grid.setDataSource(rs);
        moves.clear();
    }

    QTableView *view() { return grid.findChild<QTableView *>(); }
    QPoint cellCenter(int row, int col)
    {
        // visualRect answers in the viewport's coordinates, so the click must go to the viewport
        // and not to the view or the grid.
        return view()->visualRect(view()->model()->index(row, col)).center();
    }
    void clickCell(int row, int col, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, m, cellCenter(row, col));
    }
    void clickSelector(int row, Qt::KeyboardModifiers m = {})
    {
        QHeaderView *vh = view()->verticalHeader();
        // A point 5 pixels in and 3 below the row's top edge lies inside the selector and off the
        // border with the next row.
        QTest::mouseClick(vh->viewport(), Qt::LeftButton, m, QPoint(5, vh->sectionViewportPosition(row) + 3));
    }
    QString cell(int row, const QString &field)
    {
        // Reading by bookmark gives the column's formatted text for any row and leaves the current
        // row alone.
        return grid.columns().Item(field).CellText(bookmarkOfRow(row));
    }
    /// The bookmark of the recordset's row `row` (from 0), read through a clone.
    Variant bookmarkOfRow(int row)
    {
        // The row is an offset from the first one, so 0 stays on it and 4 gives the fifth. Moving
        // rs itself would drag the grid along and raise events.
        auto c = rs->Clone();
        c->Move(row, Variant(int32_t(ado::adBookmarkFirst)));
        return c->Bookmark();
    }

    // The grid is declared after the recordset and the database, so it is destroyed before them.
    uitest::ArticleDb db{30};
    ado::RecordsetPtr rs;
    DataGrid grid;
    std::vector<RowColEvent> moves;
};

TEST_F(DataGridTest, BindingMakesAColumnPerFieldAndShowsTheRecordsetsRows)
{
    QStringList captions;
    for (int i = 0; i < grid.columns().Count(); ++i) captions << grid.columns().Item(i).Caption();

    EXPECT_EQ(captions.join(QLatin1Char(',')), QStringLiteral("OID,Codice,Descrizione,Prezzo,Attivo,Quantita"));
    EXPECT_EQ(grid.columns().Item(2).DataField(), QStringLiteral("Descrizione"));
    EXPECT_TRUE(grid.columns().Item(2).Visible());
    EXPECT_GT(grid.columns().Item(2).Width(), 0);
    EXPECT_EQ(grid.ApproxCount(), 30);
    EXPECT_EQ(cell(4, QStringLiteral("Descrizione")), QStringLiteral("Articolo 5"));
    // The model answers for the last row too, though the view is too low to show it: index 29 is
    // the thirtieth article.
    EXPECT_EQ(view()->model()->index(29, 1).data().toString(), QStringLiteral("A030"));
    EXPECT_EQ(grid.Bookmark(), rs->Bookmark());
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.columns().Item(1).Text(), QStringLiteral("A001"));
    EXPECT_EQ(grid.Text(), QStringLiteral("1"));
}

TEST_F(DataGridTest, MovingInTheGridMovesTheRecordsetAndTheOtherWayRound)
{
    // Saved before the click, because the event reports the row that was left and rs no longer
    // stands on it by then.
    const Variant first = rs->Bookmark();

    // View rows count from 0 and AbsolutePosition from 1, so row 3 is position 4. The event
    // carries the first row's bookmark and column 0, where the grid stood.
    clickCell(3, 2);
    const Variant fourth = rs->Bookmark();

    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(grid.Bookmark(), fourth);
    EXPECT_EQ(grid.Col(), 2);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lastRow, first);
    EXPECT_EQ(moves[0].lastCol, 0);

    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    EXPECT_EQ(fieldText(rs, QStringLiteral("Codice")), QStringLiteral("A005"));

    // A move made by the recordset raises the grid's event as well. The column did not change, so
    // lastCol is the 2 of the earlier click.
    rs->MoveLast();
    EXPECT_EQ(grid.Bookmark(), rs->Bookmark());
    EXPECT_GE(grid.Row(), 0) << "the grid scrolls to the recordset's row";
    EXPECT_EQ(moves.back().lastCol, 2);
    EXPECT_EQ(grid.columns().Item(1).Text(), QStringLiteral("A030"));

    grid.setBookmark(fourth);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    EXPECT_EQ(grid.Bookmark(), fourth);

    // One step past the last row there is no current record: the grid then has no bookmark, row -1
    // and no text, rather than staying on the last row.
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_TRUE(grid.Bookmark().isNull());
    EXPECT_EQ(grid.Row(), -1);
    EXPECT_EQ(grid.columns().Item(1).Text(), QString());
}

// Vetoes each move it is asked about by setting the status, which is passed by reference. It is
// added after the binding, so the grid starts out on the first row as usual.
class RefuseMoves : public ado::RecordsetEvents {
public:
    void WillMove(ado::EventReasonEnum, ado::EventStatusEnum &adStatus, ado::Recordset &) override
    {
        adStatus = ado::adStatusCancel;
    }
};

TEST_F(DataGridTest, AMoveTheRecordsetRefusesLeavesTheGridOnTheRecordsetsRow)
{
    const Variant first = rs->Bookmark();
    auto refuse = std::make_shared<RefuseMoves>();
    rs->addEventListener(refuse);

    // The click asks for a new row and a new column at once. The row needs the recordset's consent
    // and falls back to 0, in the view's current index too; the column does not.
    clickCell(5, 1);

    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(grid.Bookmark(), first);
    EXPECT_EQ(view()->currentIndex().row(), 0);
    EXPECT_EQ(grid.Col(), 1) << "the column is the grid's own and changes";
}

TEST_F(DataGridTest, SortAndFilterOfTheRecordsetReorderTheGridsRows)
{
    rs->setSort(QStringLiteral("Codice DESC"));

    EXPECT_EQ(view()->model()->index(0, 1).data().toString(), QStringLiteral("A030"));
    EXPECT_EQ(grid.Bookmark(), rs->Bookmark());
    EXPECT_EQ(grid.columns().Item(1).Text(), fieldText(rs, QStringLiteral("Codice")));

    // The articles hold ten times their number as Quantita, so 50 keeps A001 to A005. The
    // descending sort still applies: A005 is on top, and the click on row 2 lands on A003.
    rs->setFilter(QStringLiteral("Quantita <= 50"));

    EXPECT_EQ(grid.ApproxCount(), 5);
    EXPECT_EQ(view()->model()->index(0, 1).data().toString(), QStringLiteral("A005"));
    clickCell(2, 1);
    EXPECT_EQ(fieldText(rs, QStringLiteral("Codice")), QStringLiteral("A003"));
}

// A row added through the recordset (a row form's) shows once it is
// written: until then the grid keeps its rows, its current row and that
// row's own values; a row given up never shows.
TEST_F(DataGridTest, RowsAddedChangedAndDeletedThroughTheRecordsetShowInTheGrid)
{
    const Variant before = grid.Bookmark();
    int changes = 0;
    QObject::connect(&grid, &DataGrid::RowsChanged, [&changes] { ++changes; });
    // The first pass gives the new row up with CancelUpdate, the second leaves it pending for the
    // Update after the loop. Both must look the same to the grid while the row is unwritten.
    for (const bool written : {false, true}) {
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("NEW"));

        EXPECT_EQ(grid.ApproxCount(), 30) << written;
        EXPECT_EQ(grid.Bookmark(), before) << written;
        EXPECT_EQ(grid.columns().Item(1).Text(), QStringLiteral("A001")) << written;
        EXPECT_EQ(view()->model()->rowCount(), 30) << written;
        EXPECT_EQ(changes, 0) << written;

        if (!written) {
            rs->CancelUpdate();
            EXPECT_EQ(grid.ApproxCount(), 30);
            // Sets the count and the position back, so that the second pass starts like the first
            // and whatever the cancelling raised is not counted.
            changes = 0;
            rs->MoveFirst();
        }
    }
    // Writing the pending row is the one step that raises RowsChanged. The grid goes from 30 to 31
    // rows, with the new one at index 30.
    rs->Update();
    EXPECT_EQ(grid.ApproxCount(), 31);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid.Bookmark(), rs->Bookmark()) << "the grid on the row written";
    EXPECT_EQ(view()->model()->index(30, 1).data().toString(), QStringLiteral("NEW"));
    // The row just written is still current, so this removes it again and leaves the original 30.
    rs->Delete();
    EXPECT_EQ(grid.ApproxCount(), 30);

    rs->MoveFirst();
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("Cambiato"));
    rs->Update();
    EXPECT_EQ(view()->model()->index(0, 2).data().toString(), QStringLiteral("Cambiato"));

    // After a delete the recordset stands on a row that is gone, so the grid has 29 rows and no
    // current one. It takes a move to get a current row again, here the second article, now the
    // first.
    rs->Delete();
    EXPECT_EQ(grid.ApproxCount(), 29);
    EXPECT_TRUE(grid.Bookmark().isNull()) << "the deleted row is no row of the grid";
    rs->MoveFirst();
    EXPECT_EQ(grid.columns().Item(1).Text(), QStringLiteral("A002"));
}

TEST(DataGrid, ANewGridHasTwoEmptyColumnsAndAClosedSourceLeavesOneCaptionedColumn)
{
    // Made without the fixture: this grid is neither bound nor shown, and its columns and header
    // texts must work all the same.
    DataGrid grid;
    ASSERT_EQ(grid.columns().Count(), 2);
    EXPECT_TRUE(grid.columns().Item(1).Visible());
    EXPECT_TRUE(grid.Bookmark().isNull());

    // How a form shows a data source whose rows are closed.
    while (grid.columns().Count() > 1) grid.columns().Remove(0);
    grid.columns().Item(0).setCaption(QStringLiteral(" ... "));

    EXPECT_EQ(grid.findChild<QTableView *>()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" ... "));
    EXPECT_EQ(grid.ApproxCount(), 0);
}

TEST_F(DataGridTest, HeldFieldsKeepTheColumnsAFormBuiltAcrossBindings)
{
    // Unbound first, so that the columns are built by code while no recordset supplies them.
    grid.setDataSource(nullptr);
    const int old = grid.columns().Count();
    ui::Column &code = grid.columns().Add(grid.columns().Count());
    EXPECT_FALSE(code.Visible()) << "a column added by code stays hidden until shown";
    code.setVisible(true);
    code.setCaption(QStringLiteral("Codice articolo"));
    code.setDataField(QStringLiteral("Codice"));
    code.setWidth(1500);
    ui::Column &price = grid.columns().Add(grid.columns().Count());
    // The second column starts out 1500 wide without being given a width, so no setWidth is needed
    // for it.
    EXPECT_DOUBLE_EQ(price.Width(), 1500);
    price.setVisible(true);
    price.setCaption(QStringLiteral("Prezzo"));
    price.setDataField(QStringLiteral("Prezzo"));
    price.setAlignment(ui::dbgRight);
    // The old columns go last and from the front. The two new ones stand behind them, so removing
    // index 0 as many times as there were old columns leaves just the new pair.
    for (int k = old; k > 0; --k) grid.columns().Remove(0);
    // Must come before the binding: without the hold, setDataSource replaces the columns with one
    // for each field, as the last lines of this test show.
    grid.HoldFields();

    grid.setDataSource(rs);

    ASSERT_EQ(grid.columns().Count(), 2);
    EXPECT_EQ(grid.columns().Item(0).Caption(), QStringLiteral("Codice articolo"));
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(0), 100) << "1500 twips at 15 twips a pixel";
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice articolo"));
    EXPECT_EQ(view()->model()->index(2, 0).data().toString(), QStringLiteral("A003"));
    EXPECT_EQ(view()->model()->index(2, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    grid.setDataSource(db.open());
    EXPECT_EQ(grid.columns().Count(), 2) << "held columns survive any number of bindings";

    // Ends the hold but leaves the columns as they are. The next binding is what brings back the
    // six of the table.
    grid.ClearFields();
    EXPECT_EQ(grid.columns().Count(), 2);
    grid.setDataSource(db.open());
    EXPECT_EQ(grid.columns().Count(), 6);
}

TEST_F(DataGridTest, ColumnFormatsTurnValuesIntoText)
{
    // The change goes straight to the table, so the grid is bound to a newly opened recordset; the
    // one in rs was read before it.
    db.cn->Execute(QStringLiteral("UPDATE Articoli SET Attivo = NULL, Quantita = NULL WHERE OID = 3"));
    grid.setDataSource(db.open());
    ui::Column &active = grid.columns().Item(QStringLiteral("Attivo"));
    // True, false and null each have a text of their own in the format, so a null is not shown as
    // a No.
    active.setDataFormat(ui::StdDataFormat{ui::fmtBoolean, {}, Variant("Si"), Variant("No"), Variant("")});
    active.setAlignment(ui::dbgCenter);
    ui::Column &qty = grid.columns().Item(QStringLiteral("Quantita"));
    qty.setNumberFormat(QStringLiteral("0000"));
    // Asks the model, and so sees what the view paints. The column's index is taken at each call.
    auto text = [&](int row, const ui::Column &c) { return view()->model()->index(row, c.ColIndex()).data().toString(); };

    struct Case { int row; const char *active; const char *qty; };
    // Rows 0 and 1 hold the quantities 10 and 20, which the format 0000 pads to four digits. Row 2
    // is the article set to null above, and a null is not turned into 0000.
    const Case cases[] = {{0, "No", "0010"}, {1, "Si", "0020"}, {2, "", ""}};
    for (const Case &c : cases) {
        EXPECT_EQ(text(c.row, active), QString::fromLatin1(c.active)) << c.row;
        EXPECT_EQ(text(c.row, qty), QString::fromLatin1(c.qty)) << c.row;
    }
    EXPECT_EQ(active.CellText(bookmarkOfRow(1)), QStringLiteral("Si"));
    // The role holds vertical flags as well as horizontal ones; the mask leaves the horizontal
    // part to compare.
    EXPECT_EQ(view()->model()->index(0, active.ColIndex()).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(view()->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight)
        << "numbers go right in a column of general alignment";
}

TEST_F(DataGridTest, RecordSelectorsSelectRowsAndHeadingsSelectColumns)
{
    // The SelChange handler copies cancelNext into its argument, so setting it decides the fate of
    // the selection changes that follow.
    int selChanges = 0, cancelNext = 0;
    std::vector<int> headClicks;
    QObject::connect(&grid, &DataGrid::SelChange, [&](int &cancel) {
        ++selChanges;
        cancel = cancelNext;
    });
    QObject::connect(&grid, &DataGrid::HeadClick, [&](int col) { headClicks.push_back(col); });

    clickSelector(2);
    EXPECT_EQ(grid.selBookmarks().Count(), 1);
    EXPECT_EQ(grid.selBookmarks().Item(0), bookmarkOfRow(2));
    EXPECT_EQ(rs->AbsolutePosition(), 3) << "the selected row becomes current";

    // With Ctrl a click toggles one row and keeps the rest: row 4 joins row 2, then row 2 is taken
    // out again. Three clicks make three events, though a single row is left.
    clickSelector(4, Qt::ControlModifier);
    clickSelector(2, Qt::ControlModifier);
    ASSERT_EQ(grid.selBookmarks().Count(), 1);
    EXPECT_EQ(grid.selBookmarks().Item(0), bookmarkOfRow(4));
    EXPECT_EQ(selChanges, 3);
    // Selected rows are coloured through the model's background role; a row outside the selection
    // must give no brush at all.
    EXPECT_EQ(view()->model()->index(4, 1).data(Qt::BackgroundRole).value<QBrush>(),
              view()->palette().brush(QPalette::Highlight));
    EXPECT_FALSE(view()->model()->index(2, 1).data(Qt::BackgroundRole).isValid());

    cancelNext = 1;
    // Cancelling stops the selection and not the move: row 7 becomes current all the same, which
    // is why the position is 8 further down.
    clickSelector(7);
    EXPECT_EQ(grid.selBookmarks().Count(), 1);
    EXPECT_EQ(grid.selBookmarks().Item(0), bookmarkOfRow(4)) << "a cancelled change keeps the selection";
    cancelNext = 0;

    QHeaderView *hh = view()->horizontalHeader();
    // Ten pixels into the section keeps clear of its border, where a press would start a resize.
    // Selecting the column empties the row selection, as the two kinds exclude each other here.
    QTest::mouseClick(hh->viewport(), Qt::LeftButton, {}, QPoint(hh->sectionViewportPosition(2) + 10, 5));
    EXPECT_EQ(headClicks, std::vector<int>{2});
    EXPECT_EQ(grid.SelStartCol(), 2);
    EXPECT_EQ(grid.SelEndCol(), 2);
    EXPECT_EQ(grid.selBookmarks().Count(), 0);
    EXPECT_EQ(rs->AbsolutePosition(), 8) << "a heading click does not move";

    // A plain click on a cell ends the column selection, and -1 at both ends stands for none.
    clickCell(1, 1);
    EXPECT_EQ(grid.SelStartCol(), -1);
    EXPECT_EQ(grid.SelEndCol(), -1);
}

TEST_F(DataGridTest, SelBookmarksKeepsOrderAndRefusesBadPositions)
{
    ui::SelBookmarks &sel = grid.selBookmarks();
    sel.Add(bookmarkOfRow(5));
    sel.Add(bookmarkOfRow(1));
    // Row 5 is in the list already, so adding it again changes neither the count nor the order of
    // first adding.
    sel.Add(bookmarkOfRow(5));

    ASSERT_EQ(sel.Count(), 2);
    EXPECT_EQ(sel.Item(0), bookmarkOfRow(5));
    EXPECT_EQ(sel.Item(1), bookmarkOfRow(1));
    // The list has two entries, at 0 and 1; these are the nearest positions outside on either
    // side.
    for (int bad : {-1, 2}) {
        try {
            sel.Remove(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), com::vbErrSubscript);
        }
    }
    while (sel.Count() > 0) sel.Remove(0);
    EXPECT_FALSE(sel.contains(bookmarkOfRow(5)));
}

TEST_F(DataGridTest, DraggingAHeadingBorderRaisesColResizeOnceAndCancelRestoresTheWidth)
{
    std::vector<int> resized;
    std::vector<double> widthsSeen;
    int cancel = 0;
    QObject::connect(&grid, &DataGrid::ColResize, [&](int col, int &c) {
        resized.push_back(col);
        // The width is read inside the handler, at the moment when form code would decide whether
        // to cancel.
        widthsSeen.push_back(grid.columns().Item(col).Width());
        c = cancel;
    });
    QHeaderView *hh = view()->horizontalHeader();
    auto drag = [&](int col, int by) {
        // The last pixel of the section, where the header takes hold of its right border.
        const int edge = hh->sectionViewportPosition(col) + hh->sectionSize(col) - 1;
        const int y = hh->height() / 2;
        QTest::mousePress(hh->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        // The move is split in three, for 30 pixels at 10, 20 and 30, and for 20 at 6, 13 and 20.
        // A drag with several moves must still raise ColResize once. The events are built by hand
        // to carry the left button as held down.
        for (int step = 1; step <= 3; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(edge + by * step / 3, y), hh->viewport()->mapToGlobal(QPointF(edge + by * step / 3, y)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(hh->viewport(), &move);
        }
        QTest::mouseRelease(hh->viewport(), Qt::LeftButton, {}, QPoint(edge + by, y));
    };
    const int before = hh->sectionSize(1);

    drag(1, 30);
    EXPECT_EQ(resized, std::vector<int>{1});
    EXPECT_EQ(hh->sectionSize(1), before + 30);
    EXPECT_DOUBLE_EQ(grid.columns().Item(1).Width(), (before + 30) * 15.0);
    EXPECT_DOUBLE_EQ(widthsSeen.at(0), (before + 30) * 15.0) << "the handler sees the new width";

    cancel = 1;
    // The event is raised for the cancelled drag too, hence two in all, and the width goes back to
    // that of the first drag and not to the original one.
    drag(1, 20);
    EXPECT_EQ(resized.size(), 2u);
    EXPECT_EQ(hh->sectionSize(1), before + 30);
    EXPECT_DOUBLE_EQ(grid.columns().Item(1).Width(), (before + 30) * 15.0);
}

TEST_F(DataGridTest, KeyHandlersSeeTheOldKeyCodesAndMayConsumeKeys)
{
    std::vector<std::pair<int, int>> downs;
    std::vector<int> presses;
    QObject::connect(&grid, &DataGrid::KeyDown, [&](int &code, int shift) {
        downs.push_back({code, shift});
        // Eats the plain Down key alone. Shift+Down has the same code with another shift state and
        // goes on to move the grid.
        if (code == ui::vbKeyDown && shift == 0) code = 0;
    });
    QObject::connect(&grid, &DataGrid::KeyPress, [&](int &ascii) { presses.push_back(ascii); });

    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(rs->AbsolutePosition(), 1) << "a consumed key does not move";
    QTest::keyClick(view(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    QTest::keyClick(view(), Qt::Key_Delete);
    QTest::keyClick(view(), Qt::Key_X);

    // A key click with Shift presses the Shift key itself first, so that shows up as an event of
    // its own. X is reported as its place after A, with 23 added, while KeyPress gives the
    // lower-case character typed. Delete types no character and has no KeyPress.
    const std::vector<std::pair<int, int>> expected{{ui::vbKeyDown, 0}, {ui::vbKeyShift, ui::vbShiftMask},
                                                    {ui::vbKeyDown, ui::vbShiftMask},
                                                    {ui::vbKeyDelete, 0}, {ui::vbKeyA + 23, 0}};
    EXPECT_EQ(downs, expected);
    EXPECT_EQ(presses, std::vector<int>{'x'});
}

TEST_F(DataGridTest, AClickOnTheCurrentCellOpensAnEditorThatOnlyShowsTheText)
{
    clickCell(1, 2);
    EXPECT_EQ(grid.hWndEditor(), 0) << "the first click makes the cell current";

    clickCell(1, 2);
    ASSERT_NE(grid.hWndEditor(), 0);
    EXPECT_EQ(grid.Text(), QStringLiteral("Articolo 2"));

    std::vector<int> downs;
    QObject::connect(&grid, &DataGrid::KeyDown, [&](int &code, int) { downs.push_back(code); });
    // The editor has the focus now, so the keys go to it and not to the view. Updates are not
    // allowed here: Y is reported but leaves the field and the edit mode untouched, and Escape
    // closes the editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_EQ(grid.hWndEditor(), 0);
    EXPECT_EQ(downs, (std::vector<int>{ui::vbKeyA + 24, ui::vbKeyEscape})) << "the editor's keys are the grid's";
    EXPECT_EQ(fieldText(rs, QStringLiteral("Descrizione")), QStringLiteral("Articolo 2"));
    EXPECT_EQ(rs->EditMode(), ado::adEditNone);
}

TEST_F(DataGridTest, AButtonPressedOnTheCellEditorIsTheGridsMouseDownWithTheEditorOpen)
{
    clickCell(1, 2);
    clickCell(1, 2);
    // With the editor open the focus is in it, so this fetches the text box without knowing its
    // class.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(grid.hWndEditor(), 0);
    std::vector<std::pair<int, qintptr>> downs;
    // Stores the editor's handle at the moment of the event; asking after the click could not tell
    // whether it was open during the press.
    QObject::connect(&grid, &DataGrid::MouseDown, [&](int b, int, double, double) { downs.push_back({b, grid.hWndEditor()}); });

    QTest::mousePress(editor, Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseRelease(editor, Qt::RightButton, {}, QPoint(3, 3));

    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].first, ui::vbRightButton);
    EXPECT_NE(downs[0].second, 0) << "the editor is still open when the grid tells the press";
    EXPECT_EQ(editor->contextMenuPolicy(), Qt::NoContextMenu) << "no menu of the text box's own";
}

TEST_F(DataGridTest, MouseEventsGiveButtonsAndTwipsFromTheGridsCorner)
{
    struct Down { int button, shift; double x, y; };
    std::vector<Down> downs;
    QObject::connect(&grid, &DataGrid::MouseDown, [&](int b, int s, double x, double y) { downs.push_back({b, s, x, y}); });
    QHeaderView *hh = view()->horizontalHeader();

    QTest::mouseClick(hh->viewport(), Qt::RightButton, {}, QPoint(hh->sectionViewportPosition(1) + 4, 4));
    clickCell(3, 1, Qt::ShiftModifier);

    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].button, ui::vbRightButton);
    // Positions count from the grid's own corner, headings included, so code can tell a heading
    // click by a small y alone.
    EXPECT_LE(downs[0].y, grid.RowHeight()) << "a click on the headings is within the first row's height";
    // The cell's centre is known in the viewport, which begins below the headings and beside the
    // selectors. mapTo adds that offset before the 15 twips a pixel are applied.
    const QPoint inGrid = view()->viewport()->mapTo(&grid, cellCenter(3, 1));
    EXPECT_EQ(downs[1].button, ui::vbLeftButton);
    EXPECT_EQ(downs[1].shift, ui::vbShiftMask);
    EXPECT_DOUBLE_EQ(downs[1].x, inGrid.x() * 15.0);
    EXPECT_DOUBLE_EQ(downs[1].y, inGrid.y() * 15.0);
    EXPECT_GT(downs[1].y, grid.RowHeight());
}

TEST_F(DataGridTest, ShownRowsScrollAndGiveTheirBookmarks)
{
    const int shown = grid.VisibleRows();
    // The test looks at the first three shown rows, and with all 30 in view there would be nothing
    // to scroll.
    ASSERT_GT(shown, 3);
    ASSERT_LT(shown, 30);

    grid.setFirstRow(bookmarkOfRow(10));

    EXPECT_EQ(grid.FirstRow(), bookmarkOfRow(10));
    // RowBookmark counts from the first shown row: 10 and 2 give row 12.
    EXPECT_EQ(grid.RowBookmark(2), bookmarkOfRow(12));
    EXPECT_EQ(grid.Row(), -1) << "the current row scrolled out of view";
    // Row numbers count shown rows too: with row 10 on top, 1 is row 11, at position 12.
    // GetBookmark counts from the current row instead, so -1 is row 10, 2 is row 13, and 100 runs
    // past the end and gives null.
    grid.setRow(1);
    EXPECT_EQ(rs->AbsolutePosition(), 12);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.GetBookmark(-1), bookmarkOfRow(10));
    EXPECT_EQ(grid.GetBookmark(2), bookmarkOfRow(13));
    EXPECT_TRUE(grid.GetBookmark(100).isNull());

    // 3000 twips are 200 pixels, so the five columns left in view take 1000 in a grid 480 wide and
    // there is room to scroll sideways. LeftCol is a column index that counts the hidden column 1
    // as well.
    for (int i = 0; i < grid.columns().Count(); ++i) grid.columns().Item(i).setWidth(3000);
    grid.columns().Item(1).setVisible(false);
    grid.setLeftCol(3);
    EXPECT_EQ(grid.LeftCol(), 3);
}

TEST_F(DataGridTest, RequeryDropsTheSelectionAndCloseEmptiesTheGrid)
{
    grid.selBookmarks().Add(bookmarkOfRow(3));
    // The rows go behind the recordset's back, and Requery is what brings the loss to the grid.
    // The selected row is the fourth article, which is still in the table, so the selection is
    // dropped for the Requery itself.
    db.cn->Execute(QStringLiteral("DELETE FROM Articoli WHERE OID > 20"));

    rs->Requery();

    EXPECT_EQ(grid.selBookmarks().Count(), 0);
    EXPECT_EQ(grid.ApproxCount(), 20);
    EXPECT_EQ(grid.Bookmark(), rs->Bookmark());

    rs->Close();
    EXPECT_EQ(grid.ApproxCount(), 0);
    EXPECT_TRUE(grid.Bookmark().isNull());
    EXPECT_EQ(grid.DataSource(), rs) << "a closed recordset stays bound";
}

TEST_F(DataGridTest, TakingTheFocusMakesNoRowCurrent)
{
    QWidget form;
    auto *other = new QLineEdit(&form);
    auto *dg = new DataGrid(&form);
    dg->setGeometry(0, 30, 300, 150);
    dg->setDataSource(rs);
    // Puts the recordset past its end, so that there is no current row when the focus arrives. A
    // Qt item view without a current index picks one on taking the focus, and here that would move
    // the recordset back onto a row.
    rs->MoveLast();
    rs->MoveNext();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus must start outside the grid, in an active window, for setFocus to bring exactly
    // one GotFocus.
    other->setFocus();
    int got = 0, lost = 0;
    QObject::connect(dg, &DataGrid::GotFocus, [&] { ++got; });
    QObject::connect(dg, &DataGrid::LostFocus, [&] { ++lost; });

    dg->setFocus(Qt::TabFocusReason);
    ui::testing::settle();

    EXPECT_EQ(got, 1);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(dg->Bookmark().isNull());
    EXPECT_TRUE(rs->EOF_());
    other->setFocus();
    EXPECT_EQ(lost, 1);
}

TEST_F(DataGridTest, WithUpdatesTypingWritesTheRowWhenTheGridLeavesItUnlessRefused)
{
    grid.setAllowUpdate(true);
    grid.columns().Item(1).setLocked(true);
    // Starts by refusing, so the first attempt to leave the row fails; the test later lets the
    // same edit through.
    int refuse = 1;
    int asked = 0;
    QObject::connect(&grid, &DataGrid::BeforeUpdate, [&](int &cancel) {
        ++asked;
        cancel = refuse;
    });
    view()->setFocus();
    const auto type = [](const QString &text) {
        // The focus widget is looked up again for each character, because the first one opens the
        // editor and the rest must go there.
        for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    clickCell(0, 1);
    type(QStringLiteral("Z"));
    EXPECT_EQ(fieldText(rs, QStringLiteral("Codice")), QStringLiteral("A001")) << "a locked column takes no typing";

    clickCell(0, 2);
    type(QStringLiteral("Vite"));
    EXPECT_TRUE(grid.EditActive());
    EXPECT_EQ(grid.columns().Item(2).Text(), QStringLiteral("Vite")) << "the editor's text while it is open";
    // Down tries to leave the changed row, which raises BeforeUpdate. The refusal keeps the typed
    // value pending in the recordset instead of throwing it away.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rs->AbsolutePosition(), 1) << "a refused row keeps the grid on it";
    EXPECT_EQ(rs->EditMode(), ado::adEditInProgress);

    refuse = 0;
    // The test does not call Update: leaving the row writes the pending edit, and the query then
    // finds the text in the table.
    clickCell(2, 2);
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    auto stored = db.cn->Execute(QStringLiteral("SELECT Descrizione FROM Articoli WHERE OID = 1"));
    EXPECT_EQ(stored->Fields()->Item(0)->Value().toString(), QStringLiteral("Vite"));
}

// A number typed into a cell is read as every field editor reads it: whole
// in the locale's form, or refused with the field's message and the old
// value kept.
TEST_F(DataGridTest, ANumberTypedIntoACellIsReadWholeOrRefusedWithTheFieldsMessage)
{
    // Fixes the locale for the scope of the test, so that comma is the decimal sign and point the
    // thousands sign whatever the machine is set to.
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    // Records the message boxes instead of showing them, so a refusal does not stop the test and
    // its text can be compared.
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    grid.setAllowUpdate(true);
    // The cases run in order on the same row and build on each other. The stored value is what the
    // field holds afterwards, so a refused case repeats the one before it: 1,234567 leaves
    // 1234.567, 1,2.3 leaves 2.5, and 1,5 in the count leaves 12.
    const struct Case {
        const char *what;
        int column;
        const char *field, *typed;
        double stored;
        const char *refused;  ///< the message; null: taken
    } cases[] = {
        {"an amount with thousands", 3, "Prezzo", "1.234,567", 1234.567, nullptr},
        {"six decimals", 3, "Prezzo", "1,234567", 1234.567, "Contenuto del campo <1,234567> non validato per il tipo impostato <Prezzo>"},
        // "." is the decimal key while the cell holds no comma, as in every number's editor.
        {"a point read as a decimal", 3, "Prezzo", "2.5", 2.5, nullptr},
        {"no number", 3, "Prezzo", "1,2.3", 2.5, "Contenuto del campo <1,2.3> non validato per il tipo impostato <Prezzo>"},
        {"a count", 5, "Quantita", "12", 12, nullptr},
        {"a count with decimals", 5, "Quantita", "1,5", 12, "Contenuto del campo <1,5> non validato per il tipo impostato <Quantita>"},
    };
    view()->setFocus();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompts->clear();
        clickCell(0, c.column);
        // The first key opens the cell's editor, which takes the others.
        for (QChar k : QString::fromLatin1(c.typed)) QTest::keyClicks(QApplication::focusWidget(), QString(k));
        // Down ends the edit by leaving the row, and the click returns to row 0, so that rs stands
        // on the edited article when its field is read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        clickCell(0, c.column);
        EXPECT_DOUBLE_EQ(rs->Fields()->Item(QString::fromLatin1(c.field))->Value().toDouble(), c.stored);
        if (c.refused) {
            ASSERT_EQ(prompts->msgBoxes().size(), 1u);
            EXPECT_EQ(prompts->msgBoxes()[0].prompt, QString::fromLatin1(c.refused));
        } else {
            EXPECT_TRUE(prompts->msgBoxes().empty());
        }
    }
    ui::setPrompts(nullptr);
}

TEST_F(DataGridTest, TheNewRowLineAddsARowWhenSomethingIsTypedInIt)
{
    // A table of its own with two rows keeps the new-row line in view and the counts small.
    auto small = uitest::ArticleDb(2);
    auto few = small.open();
    DataGrid g;
    g.resize(480, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.setDataSource(few);
    g.setAllowUpdate(true);
    g.setAllowAddNew(true);
    auto *v = g.findChild<QTableView *>();
    // The line belongs to the view's model alone; neither ApproxCount nor RecordCount includes it.
    EXPECT_EQ(v->model()->rowCount(), 3) << "two rows and the new-row line";
    EXPECT_EQ(g.ApproxCount(), 2);

    g.setCol(2);
    // Rows 0 and 1 are the articles, so 2 is the new-row line.
    g.setRow(2);
    EXPECT_TRUE(g.onNewRowLine());
    EXPECT_EQ(few->RecordCount(), 2) << "standing on the line adds nothing";
    g.setEditActive(true);
    auto *editor = v->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // Typing is what starts the AddNew. The recordset then counts three rows, and the model has
    // four, because a fresh line follows the row being added.
    QTest::keyClicks(editor, QStringLiteral("Nuovo"));
    EXPECT_EQ(few->RecordCount(), 3);
    EXPECT_EQ(few->EditMode(), ado::adEditAdd);
    EXPECT_TRUE(g.EditActive()) << "the editor stays open while the row is added";
    EXPECT_EQ(v->model()->rowCount(), 4);
    // Goes into the same pending row as the typed text, in another column.
    g.columns().Item(1).setText(QStringLiteral("N01"));
    // The key is given by hand so that the query below can find the row by it.
    few->Fields()->Item(QStringLiteral("OID"))->setValue(Variant(int32_t(3)));
    // The editor is closed before the row is written, and the query expects its text in
    // Descrizione next to the code set above.
    g.setEditActive(false);
    few->Update();
    auto stored = small.cn->Execute(QStringLiteral("SELECT Codice, Descrizione FROM Articoli WHERE OID = 3"));
    ASSERT_FALSE(stored->EOF_());
    EXPECT_EQ(stored->Fields()->Item(0)->Value().toString(), QStringLiteral("N01"));
    EXPECT_EQ(stored->Fields()->Item(1)->Value().toString(), QStringLiteral("Nuovo"));
}

} // namespace

