// The flex grid's state, shared by its files: the grid's own members and
// its painting and input.

#pragma once

#include "ui/data/FlexGrid.h"

#include "ui/runtime/Twips.h"

#include <QFontMetrics>
#include <QPoint>
#include <QScrollBar>

#include <optional>
#include <vector>

class QPainter;

namespace ui {

namespace flexgrid {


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

[[noreturn]] void raiseFlex(FlexGridError number);
/// The alignment of `text` in a cell aligned `a` (flexAlign...).
Qt::Alignment alignmentOf(int a, const QString &text);

} // namespace flexgrid

class FlexGrid::Impl {
public:
    using Cell = flexgrid::Cell;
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
        if (r < 0 || r >= rows()) flexgrid::raiseFlex(flexErrInvalidRow);
    }
    void checkCol(int c) const
    {
        if (c < 0 || c >= cols) flexgrid::raiseFlex(flexErrInvalidCol);
    }
    int defaultRowPx() const { return std::max(16, QFontMetrics(q->font()).height() + 4); }
    int colPx(int c) const { return colWidth[size_t(c)] < 0 ? twipsToPixelsX(flexgrid::kDefaultColWidthTwips) : twipsToPixelsX(colWidth[size_t(c)]); }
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

} // namespace ui
