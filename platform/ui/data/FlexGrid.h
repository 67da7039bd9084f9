#pragma once

// The flex grids: a table of texts with fixed heading rows and columns that
// do not scroll, with the members, events and values of the old flex grid.
// MSFlexGrid is filled by code (TextMatrix, AddItem); MSHFlexGrid can also
// take its texts from a recordset (DataSource), one row per record under a
// heading row of field names.
//
//     auto *g = new ui::MSFlexGrid(form);
//     g->setCols(2);
//     g->setTextMatrix(0, 0, "Codice ");
//     g->AddItem("A001\tVite");         // a new last row, cells split at tabs
//     g->setColWidth(1, 2000);          // twips
//
// Row and Col are the current cell, RowSel and ColSel the other corner of
// the selection. Clicking a cell makes it current; dragging or Shift with
// a click or an arrow key extends the selection; a click on a fixed heading
// selects its column (or, in a fixed column, its row). Rows and columns are
// counted from 0, the fixed ones included; widths and heights are twips.

#include "ado/Recordset.h"

#include "ui/runtime/Colors.h"
#include "ui/runtime/Picture.h"

#include <QAbstractScrollArea>
#include <QStringList>

#include <memory>
#include <vector>

namespace ui {

/// ColAlignment values.
enum AlignmentSettings : int {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

/// CellTextStyle values: flat, or a 3-D look (raised or inset, light or heavy).
enum TextStyleSettings : int {
    flexTextFlat = 0, flexTextRaised = 1, flexTextInset = 2, flexTextRaisedLight = 3, flexTextInsetLight = 4,
};

/// AllowUserResizing values: what the user may resize by dragging a fixed cell's edge.
enum AllowUserResizeSettings : int {
    flexResizeNone = 0, flexResizeColumns = 1, flexResizeRows = 2, flexResizeBoth = 3,
};

/// Sort values: the data rows ordered by the columns Col to ColSel.
enum SortSettings : int {
    flexSortNone = 0, flexSortGenericAscending = 1, flexSortGenericDescending = 2,
    flexSortNumericAscending = 3, flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5, flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7, flexSortStringDescending = 8,
};

/// The order of rows under a sort: `keys` holds each row's key texts, the
/// result the row indexes (into `keys`) in their new order. Equal keys keep
/// their order. Generic compares two numbers as numbers, else as texts
/// without regard to case.
std::vector<int> flexSortOrder(const std::vector<QStringList> &keys, int sort);

/// The errors of the old flex grid for a row or column that does not exist.
enum FlexGridError : int32_t { flexErrInvalidRow = 30009, flexErrInvalidCol = 30010 };

class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    ~FlexGrid() override;

    // ---- shape
    int Rows() const;
    /// Fewer rows drop the last ones; new rows are empty.
    void setRows(int n);
    int Cols() const;
    void setCols(int n);
    int FixedRows() const;
    /// At most Rows (and Cols); a larger count raises 30009 (30010).
    void setFixedRows(int n);
    int FixedCols() const;
    void setFixedCols(int n);

    // ---- texts
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    /// The current cell's text.
    QString Text() const;
    void setText(const QString &text);
    /// A row at `index` (-1: at the end) with the tab-separated texts.
    void AddItem(const QString &item, int index = -1);
    /// Removes a row that is not fixed; a fixed or missing row raises 30009.
    void RemoveItem(int index);
    /// Empties every cell; the shape and the widths stay.
    void Clear();
    /// Orders the rows below the fixed ones by the columns from Col to ColSel
    /// (SortSettings); whole rows move, with their looks and data.
    void setSort(int sort);
    /// A number kept with a row for the program's own use.
    int RowData(int row) const;
    void setRowData(int row, int value);

    // ---- current cell and selection
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);
    /// The first scrolling row and column shown.
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    /// The cell under the mouse at its last event over the grid (before the
    /// event's MouseDown, MouseMove or MouseUp is raised); -1 beyond the cells.
    int MouseRow() const;
    int MouseCol() const;
    /// The current cell's place and size in twips, from the grid's corner
    /// (0 for a cell scrolled out of view).
    double CellLeft() const;
    double CellTop() const;
    double CellWidth() const;
    double CellHeight() const;
    /// Whether any of the column or row is in view.
    bool ColIsVisible(int col) const;
    bool RowIsVisible(int row) const;

    // ---- look
    /// Width of a column in twips; -1 gives back the default width.
    double ColWidth(int col) const;
    void setColWidth(int col, double twips);
    double RowHeight(int row) const;
    void setRowHeight(int row, double twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    /// The current cell's font, as the old grid's CellFont members.
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    bool CellFontItalic() const;
    void setCellFontItalic(bool italic);
    double CellFontSize() const;
    void setCellFontSize(double points);
    bool CellFontStrikeThrough() const;
    void setCellFontStrikeThrough(bool strike);
    /// The current cell's colours (OLE colours): its own once set, else the
    /// grid's colours for its kind of cell (fixed or not).
    OleColor CellForeColor() const;
    void setCellForeColor(OleColor color);
    OleColor CellBackColor() const;
    void setCellBackColor(OleColor color);
    /// The current cell's text style (TextStyleSettings); the grid's
    /// TextStyle until set.
    int CellTextStyle() const;
    void setCellTextStyle(int style);
    /// The current cell's picture, drawn before its text (null: none).
    PicturePtr CellPicture() const;
    void setCellPicture(const PicturePtr &picture);
    int CellPictureAlignment() const;
    void setCellPictureAlignment(int alignment);
    /// The current cell's alignment (AlignmentSettings); its column's until set.
    int CellAlignment() const;
    void setCellAlignment(int alignment);

    // ---- the grid's colours and text style (OLE colours; system colours by default)
    OleColor ForeColor() const;
    void setForeColor(OleColor color);
    OleColor BackColor() const;
    void setBackColor(OleColor color);
    OleColor ForeColorFixed() const;
    void setForeColorFixed(OleColor color);
    OleColor BackColorFixed() const;
    void setBackColorFixed(OleColor color);
    /// The colours of the selected cells other than the current one.
    OleColor ForeColorSel() const;
    void setForeColorSel(OleColor color);
    OleColor BackColorSel() const;
    void setBackColorSel(OleColor color);
    int TextStyle() const;
    void setTextStyle(int style);
    /// Columns (or rows) whose edge the user drags in a fixed row (column)
    /// take the new width (height); none by default.
    int AllowUserResizing() const;
    void setAllowUserResizing(int value);

    QSize sizeHint() const override;

    class Impl;

signals:
    void Click();
    void DblClick();
    void RowColChange();
    void SelChange();
    /// The cells shown moved (a scroll bar, or the cursor brought into view).
    void Scroll();
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int Shift);
    /// Coordinates in twips from the grid's top left corner.
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void GotFocus();
    void LostFocus();

protected:
    explicit FlexGrid(QWidget *parent);
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

    std::unique_ptr<Impl> d;
};

/// The flex grid filled by code.
class MSFlexGrid final : public FlexGrid {
    Q_OBJECT
public:
    explicit MSFlexGrid(QWidget *parent = nullptr);
};

/// The flex grid that can also show a recordset.
class MSHFlexGrid final : public FlexGrid {
    Q_OBJECT
public:
    explicit MSHFlexGrid(QWidget *parent = nullptr);

    ado::RecordsetPtr DataSource() const;
    /// Fills the grid with the recordset's rows as they are now (null
    /// empties it): a heading row of field names, one row per record, one
    /// column per field after the fixed columns. The recordset does not move.
    void setDataSource(const ado::RecordsetPtr &rs);

private:
    ado::RecordsetPtr m_source;
};

} // namespace ui
