#include "ui/data/FlexGrid.h"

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

namespace {

constexpr double kDefaultColWidthTwips = 960;

constexpr OleColor kUnset = 0xFFFFFFFFu;

struct Cell {
    QString text;
    int8_t bold = -1;      // -1: the grid's font
    int8_t italic = -1;    // -1: the grid's font
    int8_t strike = -1;    // -1: the grid's font
    int8_t textStyle = -1; // -1: the grid's TextStyle
    int8_t pictureAlignment = 0;
    int8_t alignment = -1;  // -1: the column's
    double size = 0;       // 0: the grid's font
    OleColor fore = kUnset;
    OleColor back = kUnset;
    PicturePtr picture;
};

constexpr com::ErrorText kFlexErrors[] = {
    {flexErrInvalidRow, "Valore di Row non valido", "Invalid Row value"},
    {flexErrInvalidCol, "Valore di Col non valido", "Invalid Col value"},
};

[[noreturn]] void raiseFlex(FlexGridError number)
{
    throw com::ComError(number, QStringLiteral("MSFlexGrid"), com::findErrorText(kFlexErrors, number)->text());
}

bool readsAsNumber(const QString &s)
{
    bool ok = false;
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.toDouble(&ok);
    return ok;
}

Qt::Alignment alignmentOf(int a, const QString &text)
{
    if (a < flexAlignLeftTop || a > flexAlignRightBottom) {
        // General: numbers to the right, anything else to the left.
        return (readsAsNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[a / 3] | vertical[a % 3];
}

} // namespace

class FlexGrid::Impl {
public:
    FlexGrid *q;
    int fixedRows = 1;
    int fixedCols = 1;
    int cols = 2;
    std::vector<std::vector<Cell>> cells = std::vector<std::vector<Cell>>(2, std::vector<Cell>(2));
    std::vector<int> rowData = std::vector<int>(2, 0);
    std::vector<double> colWidth = std::vector<double>(2, -1);
    std::vector<double> rowHeight = std::vector<double>(2, -1);
    std::vector<int> colAlign = std::vector<int>(2, flexAlignGeneral);
    int row = 1, col = 1, rowSel = 1, colSel = 1;
    int topRow = 1, leftCol = 1;
    bool dragging = false;
    int mouseRow = -1, mouseCol = -1;  // the cell under the last mouse event
    OleColor foreColor = vbWindowText, backColor = vbWindowBackground;
    OleColor foreColorFixed = vbButtonText, backColorFixed = vbButtonFace;
    OleColor foreColorSel = vbHighlightText, backColorSel = vbHighlight;
    int textStyle = flexTextFlat;
    int allowUserResizing = flexResizeNone;
    int resizingCol = -1;       // the column whose right edge the mouse drags
    int resizingFrom = 0;       // where that column starts in the viewport

    /// The column whose right edge is within a few pixels of `p` in a fixed
    /// row, when columns may be resized; -1 otherwise.
    int edgeColumnAt(QPoint p) const;

    Cell &current() { return cells[size_t(row)][size_t(col)]; }
    const Cell &current() const { return cells[size_t(row)][size_t(col)]; }
    bool isFixed(int r, int c) const { return r < fixedRows || c < fixedCols; }

    int rows() const { return int(cells.size()); }
    void checkRow(int r) const
    {
        if (r < 0 || r >= rows()) raiseFlex(flexErrInvalidRow);
    }
    void checkCol(int c) const
    {
        if (c < 0 || c >= cols) raiseFlex(flexErrInvalidCol);
    }
    int defaultRowPx() const { return std::max(16, QFontMetrics(q->font()).height() + 4); }
    int colPx(int c) const { return colWidth[size_t(c)] < 0 ? twipsToPixelsX(kDefaultColWidthTwips) : twipsToPixelsX(colWidth[size_t(c)]); }
    int rowPx(int r) const { return rowHeight[size_t(r)] < 0 ? defaultRowPx() : twipsToPixelsY(rowHeight[size_t(r)]); }

    // One direction of the grid, rows or columns: how many lines, how many of
    // them fixed, the first scrolled line shown and each line's size in
    // pixels. The fixed lines come first; scrolled-away lines take no place.
    struct Axis {
        const Impl *grid;
        int (Impl::*px)(int) const;
        int count;
        int fixed;
        int first;

        int size(int i) const { return (grid->*px)(i); }
        int fixedExtent() const;
        /// Where line `i` starts in the viewport, or nothing when scrolled away.
        std::optional<int> offsetOf(int i) const;
        /// The line at `pos`; -1 beyond the lines.
        int lineAt(int pos) const;
        /// The greatest first line that still fills a viewport `extent` long.
        int lastFirst(int extent) const;
        /// The first line that shows line `i` whole in a viewport `extent`
        /// long, scrolling no further than it must.
        int firstShowing(int i, int extent) const;
    };
    Axis vertical() const { return {this, &Impl::rowPx, rows(), fixedRows, topRow}; }
    Axis horizontal() const { return {this, &Impl::colPx, cols, fixedCols, leftCol}; }

    int fixedWidth() const { return horizontal().fixedExtent(); }
    int fixedHeight() const { return vertical().fixedExtent(); }
    /// Left edge of a column in the viewport, or nothing when scrolled away.
    std::optional<int> colX(int c) const { return horizontal().offsetOf(c); }
    std::optional<int> rowY(int r) const { return vertical().offsetOf(r); }
    /// The cell under a point of the viewport; -1 beyond the cells.
    std::pair<int, int> hit(QPoint p) const { return {vertical().lineAt(p.y()), horizontal().lineAt(p.x())}; }
    int lastTopRow() const { return vertical().lastFirst(q->viewport()->height()); }
    int lastLeftCol() const { return horizontal().lastFirst(q->viewport()->width()); }
    void updateScrollBars();
    void resize(int newRows, int newCols);
    /// Makes (r, c) current; with `extend` the selection's other corner stays.
    void moveTo(int r, int c, bool extend);
    void setSelection(int r, int c, int rs, int cs);
    void ensureVisible(int r, int c);
    QFont cellFont(const Cell &cell) const;
    void paintCell(QPainter &p, int r, int c, const QRect &rect) const;
};

int FlexGrid::Impl::edgeColumnAt(QPoint p) const
{
    if (!(allowUserResizing & flexResizeColumns)) return -1;
    const int r = vertical().lineAt(p.y());
    if (r < 0 || r >= fixedRows) return -1;
    for (int c = 0; c < cols; ++c) {
        const auto x = colX(c);
        if (!x) continue;
        const int right = *x + colPx(c);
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
    return std::clamp(i + 1, fixed, std::max(fixed, count - 1));
}

int FlexGrid::Impl::Axis::firstShowing(int i, int extent) const
{
    if (i < fixed) return first;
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
    v->setPageStep(std::max(1, rows() - maxTop));
    v->setValue(top);
    h->setRange(fixedCols, std::max(fixedCols, maxLeft));
    h->setValue(left);
    topRow = top;
    leftCol = left;
    q->viewport()->update();
}

void FlexGrid::Impl::resize(int newRows, int newCols)
{
    if (newRows < fixedRows) raiseFlex(flexErrInvalidRow);
    if (newCols < fixedCols) raiseFlex(flexErrInvalidCol);
    cells.resize(size_t(newRows));
    for (auto &r : cells) r.resize(size_t(newCols));
    rowData.resize(size_t(newRows), 0);
    rowHeight.resize(size_t(newRows), -1);
    colWidth.resize(size_t(newCols), -1);
    colAlign.resize(size_t(newCols), flexAlignGeneral);
    cols = newCols;
    const int lastRow = std::max(0, newRows - 1), lastCol = std::max(0, newCols - 1);
    const int r = std::min(row, lastRow), c = std::min(col, lastCol);
    setSelection(r, c, std::min(rowSel, lastRow), std::min(colSel, lastCol));
    updateScrollBars();
}

void FlexGrid::Impl::setSelection(int r, int c, int rs, int cs)
{
    const bool moved = r != row || c != col;
    const bool selChanged = moved || rs != rowSel || cs != colSel;
    row = r;
    col = c;
    rowSel = rs;
    colSel = cs;
    q->viewport()->update();
    if (moved) emit q->RowColChange();
    if (selChanged) emit q->SelChange();
}

void FlexGrid::Impl::moveTo(int r, int c, bool extend)
{
    r = std::clamp(r, 0, rows() - 1);
    c = std::clamp(c, 0, cols - 1);
    if (extend) setSelection(row, col, r, c);
    else setSelection(r, c, r, c);
    ensureVisible(extend ? rowSel : row, extend ? colSel : col);
}

void FlexGrid::Impl::ensureVisible(int r, int c)
{
    topRow = vertical().firstShowing(r, q->viewport()->height());
    leftCol = horizontal().firstShowing(c, q->viewport()->width());
    updateScrollBars();
}

QFont FlexGrid::Impl::cellFont(const Cell &cell) const
{
    QFont f = q->font();
    if (cell.bold >= 0) f.setBold(cell.bold != 0);
    if (cell.italic >= 0) f.setItalic(cell.italic != 0);
    if (cell.strike >= 0) f.setStrikeOut(cell.strike != 0);
    if (cell.size > 0) f.setPointSizeF(cell.size);
    return f;
}

void FlexGrid::Impl::paintCell(QPainter &p, int r, int c, const QRect &rect) const
{
    const bool fixed = isFixed(r, c);
    const bool inSel = !fixed && r >= std::min(row, rowSel) && r <= std::max(row, rowSel)
                       && c >= std::min(col, colSel) && c <= std::max(col, colSel);
    const bool current = r == row && c == col;
    const QPalette &pal = q->palette();
    const Cell &cell = cells[size_t(r)][size_t(c)];
    QColor back = colorFromOle(cell.back != kUnset ? cell.back : fixed ? backColorFixed : backColor);
    QColor fore = colorFromOle(cell.fore != kUnset ? cell.fore : fixed ? foreColorFixed : foreColor);
    // The current cell keeps its colours and shows a focus frame; the rest
    // of the selection is highlighted.
    if (inSel && !current) {
        back = colorFromOle(backColorSel);
        fore = colorFromOle(foreColorSel);
    }
    p.fillRect(rect, back);
    p.setPen(fixed ? pal.color(QPalette::Dark) : QColor(0xC0, 0xC0, 0xC0));
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    const int style = cell.textStyle >= 0 ? cell.textStyle : textStyle;
    if (style != flexTextFlat) {
        // Raised cells are lit from the top left, inset ones from the bottom right.
        const bool raised = style == flexTextRaised || style == flexTextRaisedLight;
        const QRect bevel = rect.adjusted(1, 1, -2, -2);
        const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
        p.setPen(raised ? light : dark);
        p.drawLine(bevel.topLeft(), bevel.topRight());
        p.drawLine(bevel.topLeft(), bevel.bottomLeft());
        p.setPen(raised ? dark : light);
        p.drawLine(bevel.bottomLeft(), bevel.bottomRight());
        p.drawLine(bevel.topRight(), bevel.bottomRight());
        if (style == flexTextRaised || style == flexTextInset) {
            p.setPen(raised ? pal.color(QPalette::Shadow) : pal.color(QPalette::Midlight));
            p.drawLine(bevel.bottomLeft() + QPoint(1, -1), bevel.bottomRight() + QPoint(-1, -1));
        }
    }
    QRect textRect = rect.adjusted(3, 1, -3, -1);
    if (cell.picture && !cell.picture->isEmpty()) {
        const QSize size = cell.picture->size().scaled(textRect.size(), Qt::KeepAspectRatio).boundedTo(cell.picture->size());
        const Qt::Alignment a = alignmentOf(cell.pictureAlignment, QString());
        QRect target(QPoint(), size);
        target.moveTop(textRect.top() + (textRect.height() - size.height()) / 2);
        if (a & Qt::AlignHCenter) target.moveLeft(textRect.left() + (textRect.width() - size.width()) / 2);
        else if (a & Qt::AlignRight) target.moveRight(textRect.right());
        else target.moveLeft(textRect.left());
        p.drawImage(target, cell.picture->image());
    }
    p.setFont(cellFont(cell));
    p.setPen(fore);
    const int align = cell.alignment >= 0 ? cell.alignment : colAlign[size_t(c)];
    p.drawText(textRect, int(alignmentOf(align, cell.text)), cell.text);
    if (current && !fixed && q->hasFocus()) {
        QPen dots(pal.color(QPalette::Text), 1, Qt::DotLine);
        p.setPen(dots);
        p.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

// ------------------------------------------------------------------ FlexGrid

FlexGrid::FlexGrid(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    detail::watchFocus(this, [this] { emit GotFocus(); }, [this] { emit LostFocus(); });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::Rows() const { return d->rows(); }
void FlexGrid::setRows(int n) { d->resize(n, d->cols); }
int FlexGrid::Cols() const { return d->cols; }
void FlexGrid::setCols(int n) { d->resize(d->rows(), n); }
int FlexGrid::FixedRows() const { return d->fixedRows; }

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

void FlexGrid::AddItem(const QString &item, int index)
{
    const int at = index < 0 ? d->rows() : index;
    if (at > d->rows()) raiseFlex(flexErrInvalidRow);
    std::vector<Cell> cells(size_t(d->cols));
    const QStringList parts = item.split(QLatin1Char('\t'));
    for (int c = 0; c < d->cols && c < parts.size(); ++c) cells[size_t(c)].text = parts[c];
    d->cells.insert(d->cells.begin() + at, std::move(cells));
    d->rowData.insert(d->rowData.begin() + at, 0);
    d->rowHeight.insert(d->rowHeight.begin() + at, -1);
    d->updateScrollBars();
}

void FlexGrid::RemoveItem(int index)
{
    if (index < d->fixedRows || index >= d->rows()) raiseFlex(flexErrInvalidRow);
    d->cells.erase(d->cells.begin() + index);
    d->rowData.erase(d->rowData.begin() + index);
    d->rowHeight.erase(d->rowHeight.begin() + index);
    const int last = d->rows() - 1;
    d->setSelection(std::min(d->row, last), d->col, std::min(d->rowSel, last), d->colSel);
    d->updateScrollBars();
}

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
        for (size_t i = 0; i < order.size(); ++i) moved[size_t(d->fixedRows) + i] = rows[size_t(d->fixedRows + order[i])];
        rows = std::move(moved);
    };
    reorder(d->cells);
    reorder(d->rowData);
    reorder(d->rowHeight);
    viewport()->update();
}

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

void FlexGrid::setColAlignment(int col, int alignment)
{
    d->checkCol(col);
    d->colAlign[size_t(col)] = alignment;
    viewport()->update();
}

bool FlexGrid::CellFontBold() const
{
    return d->cellFont(d->cells[size_t(d->row)][size_t(d->col)]).bold();
}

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

// ------------------------------------------------------------------ painting and input

void FlexGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const int width = viewport()->width(), height = viewport()->height();
    auto paintRows = [&](int firstRow, int lastRow, int y0) {
        int y = y0;
        for (int r = firstRow; r < lastRow && y < height; ++r) {
            const int h = d->rowPx(r);
            int x = 0;
            auto paintCols = [&](int firstCol, int lastCol) {
                for (int c = firstCol; c < lastCol && x < width; ++c) {
                    const int w = d->colPx(c);
                    if (w > 0 && h > 0) d->paintCell(p, r, c, QRect(x, y, w, h));
                    x += w;
                }
            };
            paintCols(0, d->fixedCols);
            paintCols(d->leftCol, d->cols);
            y += h;
        }
        return y;
    };
    const int y = paintRows(0, d->fixedRows, 0);
    paintRows(d->topRow, d->rows(), y);
}

void FlexGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    d->updateScrollBars();
}

void FlexGrid::scrollContentsBy(int, int)
{
    d->topRow = verticalScrollBar()->value();
    d->leftCol = horizontalScrollBar()->value();
    viewport()->update();
    emit Scroll();
}

void FlexGrid::keyPressEvent(QKeyEvent *e)
{
    std::unique_ptr<QKeyEvent> replacement;
    QKeyEvent *ev = detail::runKeyHandlers(
        e, replacement, [this](int &code, int shift) { emit KeyDown(code, shift); },
        [this](int &ascii) { emit KeyPress(ascii); });
    if (!ev) {
        e->accept();
        return;
    }
    const bool extend = ev->modifiers() & Qt::ShiftModifier;
    const bool ctrl = ev->modifiers() & Qt::ControlModifier;
    const int r = extend ? d->rowSel : d->row;
    const int c = extend ? d->colSel : d->col;
    const int page = std::max(1, (viewport()->height() - d->fixedHeight()) / d->defaultRowPx());
    const int firstRow = std::min(d->fixedRows, d->rows() - 1), firstCol = std::min(d->fixedCols, d->cols - 1);
    switch (ev->key()) {
    case Qt::Key_Up: d->moveTo(std::max(firstRow, r - 1), c, extend); break;
    case Qt::Key_Down: d->moveTo(r + 1, c, extend); break;
    case Qt::Key_Left: d->moveTo(r, std::max(firstCol, c - 1), extend); break;
    case Qt::Key_Right: d->moveTo(r, c + 1, extend); break;
    case Qt::Key_PageUp: d->moveTo(std::max(firstRow, r - page), c, extend); break;
    case Qt::Key_PageDown: d->moveTo(r + page, c, extend); break;
    case Qt::Key_Home: d->moveTo(ctrl ? firstRow : r, firstCol, extend); break;
    case Qt::Key_End: d->moveTo(ctrl ? d->rows() - 1 : r, d->cols - 1, extend); break;
    default: QAbstractScrollArea::keyPressEvent(ev); return;
    }
    e->accept();
}

void FlexGrid::keyReleaseEvent(QKeyEvent *e)
{
    detail::releaseKey(e, [this](int &code, int shift) { emit KeyUp(code, shift); },
                       [this](QKeyEvent *k) { QAbstractScrollArea::keyReleaseEvent(k); });
}

static void emitMouse(FlexGrid *g, QWidget *from, QMouseEvent *e,
                      void (FlexGrid::*signal)(int, int, double, double), int buttons)
{
    const QPoint p = from->mapTo(g, e->position().toPoint());
    emit(g->*signal)(buttons, shiftFromQt(e->modifiers()), pixelsToTwipsX(p.x()), pixelsToTwipsY(p.y()));
}

void FlexGrid::mousePressEvent(QMouseEvent *e)
{
    std::tie(d->mouseRow, d->mouseCol) = d->hit(e->position().toPoint());
    emitMouse(this, viewport(), e, &FlexGrid::MouseDown, mouseButtonsOf(e->button()));
    if (e->button() != Qt::LeftButton) return;
    if (const int edge = d->edgeColumnAt(e->position().toPoint()); edge >= 0) {
        d->resizingCol = edge;
        d->resizingFrom = *d->colX(edge);
        return;
    }
    const auto [r, c] = d->hit(e->position().toPoint());
    if (r < 0 || c < 0) return;
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    if (r < d->fixedRows && c >= d->fixedCols && d->rows() > d->fixedRows) {
        d->setSelection(d->fixedRows, c, d->rows() - 1, c);   // a heading selects its column
    } else if (c < d->fixedCols && r >= d->fixedRows && d->cols > d->fixedCols) {
        d->setSelection(r, d->fixedCols, r, d->cols - 1);      // a fixed column selects its row
    } else if (r >= d->fixedRows && c >= d->fixedCols) {
        d->moveTo(r, c, extend);
        d->dragging = true;
    }
}

void FlexGrid::mouseMoveEvent(QMouseEvent *e)
{
    std::tie(d->mouseRow, d->mouseCol) = d->hit(e->position().toPoint());
    emitMouse(this, viewport(), e, &FlexGrid::MouseMove, mouseButtonsOf(e->buttons()));
    if (d->resizingCol >= 0) {
        const int width = std::max(0, int(e->position().x()) - d->resizingFrom);
        setColWidth(d->resizingCol, pixelsToTwipsX(width));
        return;
    }
    viewport()->setCursor(d->edgeColumnAt(e->position().toPoint()) >= 0 ? Qt::SplitHCursor
                                                                       : cursorShapeOf(ui::MousePointer(this)));
    if (!d->dragging) return;
    const auto [r, c] = d->hit(e->position().toPoint());
    if (r >= d->fixedRows && c >= d->fixedCols) d->moveTo(r, c, true);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *e)
{
    std::tie(d->mouseRow, d->mouseCol) = d->hit(e->position().toPoint());
    emitMouse(this, viewport(), e, &FlexGrid::MouseUp, mouseButtonsOf(e->button()));
    if (d->resizingCol >= 0) {
        d->resizingCol = -1;
        return;
    }
    const bool wasDragging = d->dragging;
    d->dragging = false;
    if (e->button() == Qt::LeftButton && (wasDragging || d->hit(e->position().toPoint()).first >= 0)) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    mousePressEvent(e);
    if (e->button() == Qt::LeftButton) emit DblClick();
}

void FlexGrid::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) d->updateScrollBars();
}

// ------------------------------------------------------------------ the two grids

MSFlexGrid::MSFlexGrid(QWidget *parent) : FlexGrid(parent) {}

MSHFlexGrid::MSHFlexGrid(QWidget *parent) : FlexGrid(parent) {}

ado::RecordsetPtr MSHFlexGrid::DataSource() const { return m_source; }

void MSHFlexGrid::setDataSource(const ado::RecordsetPtr &rs)
{
    m_source = rs;
    detail::RowReader reader;
    if (rs) reader.attach(rs);
    const int fields = reader.isOpen() ? reader.fields()->Count() : 0;
    const int records = reader.count();
    const int fixedRows = std::min(FixedRows(), 1), fixedCols = FixedCols();
    setFixedRows(0);
    setFixedCols(0);
    setRows(fixedRows + records);
    setCols(std::max(fixedCols + fields, fixedCols + 1));
    setFixedRows(fixedRows);
    setFixedCols(fixedCols);
    Clear();
    for (int f = 0; f < fields; ++f) {
        if (fixedRows > 0) setTextMatrix(0, fixedCols + f, reader.fields()->Item(f)->Name());
    }
    for (int r = 0; r < records && reader.seek(r); ++r) {
        for (int f = 0; f < fields; ++f) {
            setTextMatrix(fixedRows + r, fixedCols + f,
                          detail::RecordsetModel::plainText(reader.fields()->Item(f)->Value()));
        }
    }
}

} // namespace ui
