/*
 * Keeps a grid of text cells with fixed leading rows and columns, a current cell, a selection and
 * per-cell formatting. Properties write into the shared Impl, whose cells, rowData and rowHeight
 * vectors must stay the same length and in the same order. Changes of size or scroll position end
 * in updateScrollBars, which puts topRow and leftCol back in range, and moves of the current cell
 * go through setSelection, which raises the events. Axis holds the layout arithmetic once for both
 * rows and columns. MSHFlexGrid fills the same grid from a recordset.
 */
#include "flexgrid_p.h"

#include "ui/runtime/Screen.h"

#include "ui/data/KeyCodes.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"
#include "events_p.h"
#include "recordsetmodel_p.h"

#include "com/ComError.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <tuple>

namespace ui {

namespace flexgrid {

namespace {

constexpr com::ErrorText kFlexErrors[] = {
    {flexErrInvalidRow, "Valore di Row non valido", "Invalid Row value"},
    {flexErrInvalidCol, "Valore di Col non valido", "Invalid Col value"},
};

} // namespace

// The number must be listed in kFlexErrors, because the text found for it is used without a check.
[[noreturn]] void raiseFlex(FlexGridError number)
{
    throw com::ComError(number, QStringLiteral("MSFlexGrid"), com::findErrorText(kFlexErrors, number)->text());
}

namespace {

// Takes either decimal sign: "12,5" is read as 12.5. Empty text is no number, so it aligns left.
bool readsAsNumber(const QString &s)
{
    bool ok = false;
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.toDouble(&ok);
    return ok;
}

} // namespace

// Turns an alignment code into Qt flags. The text matters only for codes outside the nine fixed
// positions.
Qt::Alignment alignmentOf(int a, const QString &text)
{
    if (a < flexAlignLeftTop || a > flexAlignRightBottom) {
        // General: numbers to the right, anything else to the left.
        return (readsAsNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // Codes run down each column of positions: 5 gives 5 / 3 = 1, centre, and 5 % 3 = 2, bottom.
    return horizontal[a / 3] | vertical[a % 3];
}

} // namespace flexgrid

using namespace flexgrid;


// Finds the column whose right edge can be dragged at p, or -1. Only the fixed rows offer edges,
// so a grid without them has none to drag.
int FlexGrid::Impl::edgeColumnAt(QPoint p) const
{
    if (!(allowUserResizing & flexResizeColumns)) return -1;
    const int r = vertical().lineAt(p.y());
    if (r < 0 || r >= fixedRows) return -1;
    for (int c = 0; c < cols; ++c) {
        const auto x = colX(c);
        // A column scrolled out of view has no position and so no edge.
        if (!x) continue;
        const int right = *x + colPx(c);
        // Three pixels either side count: an edge at 100 answers from 97 to 103. Where two narrow
        // columns overlap, the left one wins.
        if (std::abs(p.x() - right) <= 3) return c;
    }
    return -1;
}

int FlexGrid::Impl::Axis::fixedExtent() const
{
    int extent = 0;
    for (int i = 0; i < fixed; ++i) extent += size(i);
    return extent;
}

std::optional<int> FlexGrid::Impl::Axis::offsetOf(int i) const
{
    if (i < fixed) {
        int at = 0;
        for (int j = 0; j < i; ++j) at += size(j);
        return at;
    }
    if (i < first) return std::nullopt;
    int at = fixedExtent();
    for (int j = first; j < i; ++j) at += size(j);
    return at;
}

// The reverse of offsetOf: the line under a pixel, or -1 before the first or past the last line.
// Lines of size 0 are never hit.
int FlexGrid::Impl::Axis::lineAt(int pos) const
{
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (i == fixed) {
            // Scrolled-away lines take no place.
            if (first > i) i = first;
            if (i >= count) break;
        }
        if (pos >= at && pos < at + size(i)) return i;
        at += size(i);
    }
    return -1;
}

int FlexGrid::Impl::Axis::lastFirst(int extent) const
{
    const int room = extent - fixedExtent();
    int used = 0, i = count - 1;
    while (i >= fixed && used + size(i) <= room) used += size(i--);
    // A last line taller than the room would give count, so the result stops at the last line;
    // with only fixed lines it is fixed.
    return std::clamp(i + 1, fixed, std::max(fixed, count - 1));
}

// The first line needed to bring line i into view with the least scrolling. Fixed lines are in
// view anyway and change nothing.
int FlexGrid::Impl::Axis::firstShowing(int i, int extent) const
{
    if (i < fixed) return first;
    // Tries positions on a copy; the caller decides whether to take the result over.
    Axis shown = *this;
    if (i < shown.first) shown.first = i;
    const int last = lastFirst(extent);
    while (shown.first < i && shown.first < last) {
        const auto at = shown.offsetOf(i);
        if (at && *at + size(i) <= extent) break;
        ++shown.first;
    }
    return shown.first;
}

// Brings topRow and leftCol back into range and sets the bars to match. Call it after a change to
// row or column counts, sizes or fixed lines.
void FlexGrid::Impl::updateScrollBars()
{
    const int maxTop = lastTopRow(), maxLeft = lastLeftCol();
    topRow = std::clamp(topRow, fixedRows, std::max(fixedRows, maxTop));
    leftCol = std::clamp(leftCol, fixedCols, std::max(fixedCols, maxLeft));
    // The scroll area shows a bar when its range changes: no signal blocking.
    const int top = topRow, left = leftCol;
    QScrollBar *v = q->verticalScrollBar();
    QScrollBar *h = q->horizontalScrollBar();
    v->setRange(fixedRows, std::max(fixedRows, maxTop));
    // One page is the number of rows shown when scrolled to the end, and at least one.
    v->setPageStep(std::max(1, rows() - maxTop));
    v->setValue(top);
    h->setRange(fixedCols, std::max(fixedCols, maxLeft));
    h->setValue(left);
    // Changing the ranges can move the bars and fire their signals on the way, so the wanted
    // position is written back last.
    topRow = top;
    leftCol = left;
    q->viewport()->update();
}

// Changes the grid's size and keeps the contents that still fit. The checks come first, so a
// refused size leaves the grid as it was.
void FlexGrid::Impl::resize(int newRows, int newCols)
{
    if (newRows < fixedRows) raiseFlex(flexErrInvalidRow);
    if (newCols < fixedCols) raiseFlex(flexErrInvalidCol);
    cells.resize(size_t(newRows));
    for (auto &r : cells) r.resize(size_t(newCols));
    rowData.resize(size_t(newRows), 0);
    // -1 marks a height or width nobody has set.
    rowHeight.resize(size_t(newRows), -1);
    colWidth.resize(size_t(newCols), -1);
    colAlign.resize(size_t(newCols), flexAlignGeneral);
    cols = newCols;
    // With no rows or columns left the position stays 0 instead of becoming -1.
    const int lastRow = std::max(0, newRows - 1), lastCol = std::max(0, newCols - 1);
    const int r = std::min(row, lastRow), c = std::min(col, lastCol);
    // Comes after the vectors and cols are updated: it can raise events, and their handlers must
    // find the new size.
    setSelection(r, c, std::min(rowSel, lastRow), std::min(colSel, lastCol));
    updateScrollBars();
}

// Sets the current cell and the opposite corner of the selection together. No range is checked
// here, so callers pass valid positions.
void FlexGrid::Impl::setSelection(int r, int c, int rs, int cs)
{
    const bool moved = r != row || c != col;
    const bool selChanged = moved || rs != rowSel || cs != colSel;
    row = r;
    col = c;
    rowSel = rs;
    colSel = cs;
    q->viewport()->update();
    // Raised only on a real change and after the four fields are set, so a handler reads the new
    // position.
    if (moved) emit q->RowColChange();
    if (selChanged) emit q->SelChange();
}

// Goes to a cell, pulling a target outside the grid to its edge. Extending keeps row and col as
// the anchor and moves only the far corner.
void FlexGrid::Impl::moveTo(int r, int c, bool extend)
{
    r = std::clamp(r, 0, rows() - 1);
    c = std::clamp(c, 0, cols - 1);
    if (extend) setSelection(row, col, r, c);
    else setSelection(r, c, r, c);
    // Reads the fields and not r and c: a handler of the events just raised may have moved the
    // cell on.
    ensureVisible(extend ? rowSel : row, extend ? colSel : col);
}

void FlexGrid::Impl::ensureVisible(int r, int c)
{
    topRow = vertical().firstShowing(r, q->viewport()->height());
    leftCol = horizontal().firstShowing(c, q->viewport()->width());
    updateScrollBars();
}

// Starts from the grid's font and overrides what the cell has set. A negative flag, or a size of 0
// or less, means not set.
QFont FlexGrid::Impl::cellFont(const Cell &cell) const
{
    QFont f = q->font();
    if (cell.bold >= 0) f.setBold(cell.bold != 0);
    if (cell.italic >= 0) f.setItalic(cell.italic != 0);
    if (cell.strike >= 0) f.setStrikeOut(cell.strike != 0);
    if (cell.size > 0) f.setPointSizeF(cell.size);
    return f;
}

// ------------------------------------------------------------------ FlexGrid

FlexGrid::FlexGrid(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Mouse moves are wanted without a button held as well.
    viewport()->setMouseTracking(true);
    detail::watchFocus(this, [this] { emit GotFocus(); }, [this] { emit LostFocus(); });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::Rows() const { return d->rows(); }
void FlexGrid::setRows(int n) { d->resize(n, d->cols); }
int FlexGrid::Cols() const { return d->cols; }
void FlexGrid::setCols(int n) { d->resize(d->rows(), n); }
int FlexGrid::FixedRows() const { return d->fixedRows; }

// Fixing all rows is allowed. A current row that falls into the fixed part moves to the first row
// after it, if there is one, and the selection's row goes along.
void FlexGrid::setFixedRows(int n)
{
    if (n < 0 || n > d->rows()) raiseFlex(flexErrInvalidRow);
    d->fixedRows = n;
    d->topRow = std::max(d->topRow, n);
    if (d->row < n && n < d->rows()) d->setSelection(n, d->col, n, d->colSel);
    d->updateScrollBars();
}

int FlexGrid::FixedCols() const { return d->fixedCols; }

void FlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > d->cols) raiseFlex(flexErrInvalidCol);
    d->fixedCols = n;
    d->leftCol = std::max(d->leftCol, n);
    if (d->col < n && n < d->cols) d->setSelection(d->row, n, d->rowSel, n);
    d->updateScrollBars();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    d->checkRow(row);
    d->checkCol(col);
    return d->cells[size_t(row)][size_t(col)].text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    d->checkRow(row);
    d->checkCol(col);
    d->cells[size_t(row)][size_t(col)].text = text;
    viewport()->update();
}

QString FlexGrid::Text() const { return TextMatrix(d->row, d->col); }
void FlexGrid::setText(const QString &text) { setTextMatrix(d->row, d->col, text); }

// Adds a row from tab-separated text. A negative index appends, and so does one equal to Rows.
void FlexGrid::AddItem(const QString &item, int index)
{
    const int at = index < 0 ? d->rows() : index;
    if (at > d->rows()) raiseFlex(flexErrInvalidRow);
    std::vector<Cell> cells(size_t(d->cols));
    const QStringList parts = item.split(QLatin1Char('\t'));
    // Parts beyond the last column are dropped and missing ones stay empty: "a\tb\tc" in a grid of
    // two columns keeps a and b.
    for (int c = 0; c < d->cols && c < parts.size(); ++c) cells[size_t(c)].text = parts[c];
    // A row lives in three vectors, so each gets its entry at the same place; otherwise the data
    // and heights below would belong to the wrong rows.
    d->cells.insert(d->cells.begin() + at, std::move(cells));
    d->rowData.insert(d->rowData.begin() + at, 0);
    d->rowHeight.insert(d->rowHeight.begin() + at, -1);
    d->updateScrollBars();
}

// Fixed rows cannot be removed.
void FlexGrid::RemoveItem(int index)
{
    if (index < d->fixedRows || index >= d->rows()) raiseFlex(flexErrInvalidRow);
    d->cells.erase(d->cells.begin() + index);
    d->rowData.erase(d->rowData.begin() + index);
    d->rowHeight.erase(d->rowHeight.begin() + index);
    const int last = d->rows() - 1;
    // Keeps the selection inside what is left: with 5 rows and row 4 current, removing one moves
    // it to row 3. Otherwise the row number stays and the next row's contents move under it.
    d->setSelection(std::min(d->row, last), d->col, std::min(d->rowSel, last), d->colSel);
    d->updateScrollBars();
}

// Sorts at once rather than setting a lasting mode. The columns from Col to ColSel form the key,
// whichever of the two is larger, and fixed rows keep their place.
void FlexGrid::setSort(int sort)
{
    if (sort == flexSortNone || d->rows() <= d->fixedRows) return;
    const int first = std::min(d->col, d->colSel), last = std::max(d->col, d->colSel);
    std::vector<QStringList> keys;
    for (int r = d->fixedRows; r < d->rows(); ++r) {
        QStringList k;
        for (int c = first; c <= last && c < d->cols; ++c) k << d->cells[size_t(r)][size_t(c)].text;
        keys.push_back(k);
    }
    const std::vector<int> order = flexSortOrder(keys, sort);
    const auto reorder = [&](auto &rows) {
        auto moved = rows;
        // order[i] is the old place, counted after the fixed rows, of the row that comes i-th.
        // With one fixed row and an order of 2, 0, 1, row 1 receives the old row 3. Reading from
        // the untouched vector keeps a row from being overwritten before it is moved.
        for (size_t i = 0; i < order.size(); ++i) moved[size_t(d->fixedRows) + i] = rows[size_t(d->fixedRows + order[i])];
        rows = std::move(moved);
    };
    // The same order is applied to the three vectors, so a row keeps its data and height.
    reorder(d->cells);
    reorder(d->rowData);
    reorder(d->rowHeight);
    viewport()->update();
}

// Empties the fixed cells too and drops cell formatting with the text. Sizes, row data, column
// alignments and the current cell stay.
void FlexGrid::Clear()
{
    for (auto &r : d->cells)
        for (Cell &c : r) c = Cell();
    viewport()->update();
}

int FlexGrid::RowData(int row) const
{
    d->checkRow(row);
    return d->rowData[size_t(row)];
}

void FlexGrid::setRowData(int row, int value)
{
    d->checkRow(row);
    d->rowData[size_t(row)] = value;
}

int FlexGrid::Row() const { return d->row; }

// Collapses the selection to the new row but leaves ColSel alone; setCol does the same the other
// way round. To select a block, set Row and Col before RowSel and ColSel.
void FlexGrid::setRow(int row)
{
    d->checkRow(row);
    d->setSelection(row, d->col, row, d->colSel);
}

int FlexGrid::Col() const { return d->col; }

void FlexGrid::setCol(int col)
{
    d->checkCol(col);
    d->setSelection(d->row, col, d->rowSel, col);
}

int FlexGrid::RowSel() const { return d->rowSel; }

void FlexGrid::setRowSel(int row)
{
    d->checkRow(row);
    d->setSelection(d->row, d->col, row, d->colSel);
}

int FlexGrid::ColSel() const { return d->colSel; }

void FlexGrid::setColSel(int col)
{
    d->checkCol(col);
    d->setSelection(d->row, d->col, d->rowSel, col);
}

int FlexGrid::TopRow() const { return d->topRow; }

// The row asked for is a wish: updateScrollBars limits it to the range from the first row after
// the fixed ones to the last useful top row.
void FlexGrid::setTopRow(int row)
{
    d->checkRow(row);
    d->topRow = row;
    d->updateScrollBars();
}

int FlexGrid::LeftCol() const { return d->leftCol; }

void FlexGrid::setLeftCol(int col)
{
    d->checkCol(col);
    d->leftCol = col;
    d->updateScrollBars();
}

// A column cut off at the right edge counts as visible; one scrolled away or of no width does not.
bool FlexGrid::ColIsVisible(int col) const
{
    d->checkCol(col);
    const auto x = d->colX(col);
    return x && *x < viewport()->width() && d->colPx(col) > 0;
}

bool FlexGrid::RowIsVisible(int row) const
{
    d->checkRow(row);
    const auto y = d->rowY(row);
    return y && *y < viewport()->height() && d->rowPx(row) > 0;
}

// Measured from the grid's own corner, hence the viewport's offset. A current cell scrolled away
// gives 0, and CellTop, CellWidth and CellHeight do likewise.
double FlexGrid::CellLeft() const
{
    const auto x = d->colX(d->col);
    return x ? pixelsToTwipsX(viewport()->x() + *x) : 0;
}

double FlexGrid::CellTop() const
{
    const auto y = d->rowY(d->row);
    return y ? pixelsToTwipsY(viewport()->y() + *y) : 0;
}

double FlexGrid::CellWidth() const { return d->colX(d->col) ? pixelsToTwipsX(d->colPx(d->col)) : 0; }
double FlexGrid::CellHeight() const { return d->rowY(d->row) ? pixelsToTwipsY(d->rowPx(d->row)) : 0; }

int FlexGrid::MouseRow() const { return d->mouseRow; }
int FlexGrid::MouseCol() const { return d->mouseCol; }

double FlexGrid::ColWidth(int col) const
{
    d->checkCol(col);
    return d->colWidth[size_t(col)] < 0 ? kDefaultColWidthTwips : d->colWidth[size_t(col)];
}

void FlexGrid::setColWidth(int col, double twips)
{
    d->checkCol(col);
    // Any negative width is stored as -1 and restores the default; 0 is a real width and hides the
    // column.
    d->colWidth[size_t(col)] = twips < 0 ? -1 : twips;
    d->updateScrollBars();
}

double FlexGrid::RowHeight(int row) const
{
    d->checkRow(row);
    return pixelsToTwipsY(d->rowPx(row));
}

void FlexGrid::setRowHeight(int row, double twips)
{
    d->checkRow(row);
    d->rowHeight[size_t(row)] = twips < 0 ? -1 : twips;
    d->updateScrollBars();
}

int FlexGrid::ColAlignment(int col) const
{
    d->checkCol(col);
    return d->colAlign[size_t(col)];
}

// Values outside the nine positions are stored as they are, and alignmentOf treats them as
// General.
void FlexGrid::setColAlignment(int col, int alignment)
{
    d->checkCol(col);
    d->colAlign[size_t(col)] = alignment;
    viewport()->update();
}

// Reports the font in effect, so a cell without its own setting answers with the grid's.
bool FlexGrid::CellFontBold() const
{
    return d->cellFont(d->cells[size_t(d->row)][size_t(d->col)]).bold();
}

// Setting false is still a setting: the cell stops following the grid's font.
void FlexGrid::setCellFontBold(bool bold)
{
    d->cells[size_t(d->row)][size_t(d->col)].bold = bold ? 1 : 0;
    viewport()->update();
}

bool FlexGrid::CellFontItalic() const
{
    return d->cellFont(d->cells[size_t(d->row)][size_t(d->col)]).italic();
}

void FlexGrid::setCellFontItalic(bool italic)
{
    d->cells[size_t(d->row)][size_t(d->col)].italic = italic ? 1 : 0;
    viewport()->update();
}

double FlexGrid::CellFontSize() const
{
    return d->cellFont(d->cells[size_t(d->row)][size_t(d->col)]).pointSizeF();
}

void FlexGrid::setCellFontSize(double points)
{
    // cellFont reads a size of 0 or less as not set, so such a value is refused.
    if (points <= 0) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("MSFlexGrid"));
    d->cells[size_t(d->row)][size_t(d->col)].size = points;
    viewport()->update();
}

bool FlexGrid::CellFontStrikeThrough() const { return d->cellFont(d->current()).strikeOut(); }

void FlexGrid::setCellFontStrikeThrough(bool strike)
{
    d->current().strike = strike ? 1 : 0;
    viewport()->update();
}

// The cell's own colour first, then the grid's colour for fixed or ordinary cells. Storing kUnset
// makes the cell follow the grid again.
OleColor FlexGrid::CellForeColor() const
{
    const Cell &cell = d->current();
    if (cell.fore != kUnset) return cell.fore;
    return d->isFixed(d->row, d->col) ? d->foreColorFixed : d->foreColor;
}

void FlexGrid::setCellForeColor(OleColor color)
{
    d->current().fore = color;
    viewport()->update();
}

OleColor FlexGrid::CellBackColor() const
{
    const Cell &cell = d->current();
    if (cell.back != kUnset) return cell.back;
    return d->isFixed(d->row, d->col) ? d->backColorFixed : d->backColor;
}

void FlexGrid::setCellBackColor(OleColor color)
{
    d->current().back = color;
    viewport()->update();
}

int FlexGrid::CellTextStyle() const
{
    const Cell &cell = d->current();
    return cell.textStyle >= 0 ? cell.textStyle : d->textStyle;
}

void FlexGrid::setCellTextStyle(int style)
{
    if (style < flexTextFlat || style > flexTextInsetLight)
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("MSFlexGrid"));
    // The range was checked above, so narrowing to int8_t loses nothing.
    d->current().textStyle = int8_t(style);
    viewport()->update();
}

PicturePtr FlexGrid::CellPicture() const { return d->current().picture; }

void FlexGrid::setCellPicture(const PicturePtr &picture)
{
    d->current().picture = picture;
    viewport()->update();
}

int FlexGrid::CellPictureAlignment() const { return d->current().pictureAlignment; }

int FlexGrid::CellAlignment() const
{
    const Cell &cell = d->current();
    return cell.alignment >= 0 ? cell.alignment : d->colAlign[size_t(d->col)];
}

// General is accepted too, so a cell can return to alignment by content in a column that has a
// fixed one.
void FlexGrid::setCellAlignment(int alignment)
{
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("MSFlexGrid"));
    d->current().alignment = int8_t(alignment);
    viewport()->update();
}

void FlexGrid::setCellPictureAlignment(int alignment)
{
    d->current().pictureAlignment = int8_t(alignment);
    viewport()->update();
}

namespace {
void setColor(FlexGrid *g, OleColor &member, OleColor color)
{
    member = color;
    g->viewport()->update();
}
} // namespace

OleColor FlexGrid::ForeColor() const { return d->foreColor; }
void FlexGrid::setForeColor(OleColor color) { setColor(this, d->foreColor, color); }
OleColor FlexGrid::BackColor() const { return d->backColor; }
void FlexGrid::setBackColor(OleColor color) { setColor(this, d->backColor, color); }
OleColor FlexGrid::ForeColorFixed() const { return d->foreColorFixed; }
void FlexGrid::setForeColorFixed(OleColor color) { setColor(this, d->foreColorFixed, color); }
OleColor FlexGrid::BackColorFixed() const { return d->backColorFixed; }
void FlexGrid::setBackColorFixed(OleColor color) { setColor(this, d->backColorFixed, color); }
OleColor FlexGrid::ForeColorSel() const { return d->foreColorSel; }
void FlexGrid::setForeColorSel(OleColor color) { setColor(this, d->foreColorSel, color); }
OleColor FlexGrid::BackColorSel() const { return d->backColorSel; }
void FlexGrid::setBackColorSel(OleColor color) { setColor(this, d->backColorSel, color); }
int FlexGrid::TextStyle() const { return d->textStyle; }

void FlexGrid::setTextStyle(int style)
{
    if (style < flexTextFlat || style > flexTextInsetLight)
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("MSFlexGrid"));
    d->textStyle = style;
    viewport()->update();
}

int FlexGrid::AllowUserResizing() const { return d->allowUserResizing; }
void FlexGrid::setAllowUserResizing(int value) { d->allowUserResizing = value; }

QSize FlexGrid::sizeHint() const { return QSize(320, 160); }

// ------------------------------------------------------------------ the two grids

MSFlexGrid::MSFlexGrid(QWidget *parent) : FlexGrid(parent) {}

MSHFlexGrid::MSHFlexGrid(QWidget *parent) : FlexGrid(parent) {}

ado::RecordsetPtr MSHFlexGrid::DataSource() const { return m_source; }

// Copies the records into the cells as text; nothing here follows later changes of the recordset.
// With one fixed row, one fixed column, 3 fields and 10 records the grid becomes 11 by 4, and the
// first value lands in cell 1, 1.
void MSHFlexGrid::setDataSource(const ado::RecordsetPtr &rs)
{
    m_source = rs;
    detail::RowReader reader;
    if (rs) reader.attach(rs);
    const int fields = reader.isOpen() ? reader.fields()->Count() : 0;
    const int records = reader.count();
    // At most one heading row is kept, as there is one line of field names to show.
    const int fixedRows = std::min(FixedRows(), 1), fixedCols = FixedCols();
    // Fixed lines go to 0 before resizing, because resize refuses fewer rows or columns than are
    // fixed. They return only once the new size has room for them.
    setFixedRows(0);
    setFixedCols(0);
    setRows(fixedRows + records);
    // Leaves at least one ordinary column, even without fields.
    setCols(std::max(fixedCols + fields, fixedCols + 1));
    setFixedRows(fixedRows);
    setFixedCols(fixedCols);
    // Cells that survived the resize still hold old text and formatting.
    Clear();
    for (int f = 0; f < fields; ++f) {
        if (fixedRows > 0) setTextMatrix(0, fixedCols + f, reader.fields()->Item(f)->Name());
    }
    // A record that cannot be reached ends the filling, and the rows from there on stay empty.
    for (int r = 0; r < records && reader.seek(r); ++r) {
        for (int f = 0; f < fields; ++f) {
            setTextMatrix(fixedRows + r, fixedCols + f,
                          detail::RecordsetModel::plainText(reader.fields()->Item(f)->Value()));
        }
    }
}

} // namespace ui
