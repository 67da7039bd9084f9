// The flex grid's painting and its keyboard and mouse.

#include "flexgrid_p.h"

#include "ui/data/KeyCodes.h"
#include "ui/runtime/Screen.h"
#include "events_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

using namespace flexgrid;

// Paints one cell in layers, each over the last: background, grid lines, bevel, picture, text,
// focus frame. Both r and c index the cell store directly, so they must be existing cells.
void FlexGrid::Impl::paintCell(QPainter &p, int r, int c, const QRect &rect) const
{
    const bool fixed = isFixed(r, c);
    // The two selection corners may lie in either order, hence min and max: with row 5 and rowSel
    // 2, rows 2 to 5 are covered. Fixed cells are never highlighted, even inside that range.
    const bool inSel = !fixed && r >= std::min(row, rowSel) && r <= std::max(row, rowSel)
                       && c >= std::min(col, colSel) && c <= std::max(col, colSel);
    const bool current = r == row && c == col;
    const QPalette &pal = q->palette();
    const Cell &cell = cells[size_t(r)][size_t(c)];
    // A cell's own colour wins over the grid's, and kUnset marks a cell that has none.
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
    // Only the right and bottom edges are drawn, so neighbouring cells share a single line instead
    // of doubling it.
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    const int style = cell.textStyle >= 0 ? cell.textStyle : textStyle;
    if (style != flexTextFlat) {
        // Raised cells are lit from the top left, inset ones from the bottom right.
        const bool raised = style == flexTextRaised || style == flexTextRaisedLight;
        // Stays inside the grid lines: in a rect 60 pixels wide starting at x 0, the line is at 59
        // and the bevel runs from 1 to 57.
        const QRect bevel = rect.adjusted(1, 1, -2, -2);
        const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
        p.setPen(raised ? light : dark);
        p.drawLine(bevel.topLeft(), bevel.topRight());
        p.drawLine(bevel.topLeft(), bevel.bottomLeft());
        p.setPen(raised ? dark : light);
        p.drawLine(bevel.bottomLeft(), bevel.bottomRight());
        p.drawLine(bevel.topRight(), bevel.bottomRight());
        // The heavy styles add a second line just above the bottom edge, shortened by a pixel at
        // both ends; the light ones stop at the single bevel.
        if (style == flexTextRaised || style == flexTextInset) {
            p.setPen(raised ? pal.color(QPalette::Shadow) : pal.color(QPalette::Midlight));
            p.drawLine(bevel.bottomLeft() + QPoint(1, -1), bevel.bottomRight() + QPoint(-1, -1));
        }
    }
    QRect textRect = rect.adjusted(3, 1, -3, -1);
    if (cell.picture && !cell.picture->isEmpty()) {
        // Shrinks a picture that is too large but never enlarges one: 16x16 in a 54x15 area
        // becomes 15x15, while in a 54x40 area the scaled 40x40 is cut back to 16x16.
        const QSize size = cell.picture->size().scaled(textRect.size(), Qt::KeepAspectRatio).boundedTo(cell.picture->size());
        const Qt::Alignment a = alignmentOf(cell.pictureAlignment, QString());
        QRect target(QPoint(), size);
        // Always centred vertically; only the horizontal part of the picture's alignment is used
        // below.
        target.moveTop(textRect.top() + (textRect.height() - size.height()) / 2);
        if (a & Qt::AlignHCenter) target.moveLeft(textRect.left() + (textRect.width() - size.width()) / 2);
        else if (a & Qt::AlignRight) target.moveRight(textRect.right());
        else target.moveLeft(textRect.left());
        p.drawImage(target, cell.picture->image());
    }
    p.setFont(cellFont(cell));
    p.setPen(fore);
    // A negative alignment means the cell has none of its own and follows its column.
    const int align = cell.alignment >= 0 ? cell.alignment : colAlign[size_t(c)];
    p.drawText(textRect, int(alignmentOf(align, cell.text)), cell.text);
    if (current && !fixed && q->hasFocus()) {
        QPen dots(pal.color(QPalette::Text), 1, Qt::DotLine);
        p.setPen(dots);
        p.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

// ------------------------------------------------------------------ painting and input

void FlexGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    // This colour remains visible wherever the cells do not reach the right or bottom of the
    // viewport.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const int width = viewport()->width(), height = viewport()->height();
    // Paints rows firstRow up to but not including lastRow, starting at y0, and returns the y
    // below them so that the next block can continue there. Both loops stop at the viewport's
    // edge, so the cost follows what is visible, not the size of the table.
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
            // The fixed columns come first and x carries on into the scrolling ones, so leftCol is
            // drawn right beside them whatever the scroll position.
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

// The pixel deltas are ignored because the scroll bars count rows and columns: their values become
// topRow and leftCol directly, and the whole viewport is repainted rather than shifted.
void FlexGrid::scrollContentsBy(int, int)
{
    d->topRow = verticalScrollBar()->value();
    d->leftCol = horizontalScrollBar()->value();
    viewport()->update();
    emit Scroll();
}

void FlexGrid::keyPressEvent(QKeyEvent *e)
{
    // Declared out here so that an event stored in it lives as long as ev is used.
    std::unique_ptr<QKeyEvent> replacement;
    QKeyEvent *ev = detail::runKeyHandlers(
        e, replacement, [this](int &code, int shift) { emit KeyDown(code, shift); },
        [this](int &ascii) { emit KeyPress(ascii); });
    // A null result means the key goes no further: it is accepted without moving the cursor.
    if (!ev) {
        e->accept();
        return;
    }
    const bool extend = ev->modifiers() & Qt::ShiftModifier;
    const bool ctrl = ev->modifiers() & Qt::ControlModifier;
    // With Shift the move starts from the far corner of the selection, so repeated arrows keep
    // extending it while the current cell stays put.
    const int r = extend ? d->rowSel : d->row;
    const int c = extend ? d->colSel : d->col;
    // Counted in default row heights, whatever the real ones: 300 pixels with 20 fixed and rows of
    // 20 give 14. The minimum of 1 keeps the page keys moving in a very low grid.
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
    // Event positions are relative to the viewport, while the signals report them from the grid's
    // own corner.
    const QPoint p = from->mapTo(g, e->position().toPoint());
    emit(g->*signal)(buttons, shiftFromQt(e->modifiers()), pixelsToTwipsX(p.x()), pixelsToTwipsY(p.y()));
}

void FlexGrid::mousePressEvent(QMouseEvent *e)
{
    // Stored before the signal so that a handler reading MouseRow or MouseCol gets this event's
    // cell.
    std::tie(d->mouseRow, d->mouseCol) = d->hit(e->position().toPoint());
    emitMouse(this, viewport(), e, &FlexGrid::MouseDown, mouseButtonsOf(e->button()));
    if (e->button() != Qt::LeftButton) return;
    // Tested before the cell itself, so a press on a column edge starts a resize and leaves the
    // selection alone. The left edge is kept because the width is measured from there.
    if (const int edge = d->edgeColumnAt(e->position().toPoint()); edge >= 0) {
        d->resizingCol = edge;
        d->resizingFrom = *d->colX(edge);
        return;
    }
    // Looked up afresh, since a MouseDown handler may have changed the grid. The fixed corner
    // matches none of the branches below, so pressing it selects nothing.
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
        // With the column's left edge at 100, a pointer at 160 gives 60 pixels; left of 100 the
        // width stops at 0.
        const int width = std::max(0, int(e->position().x()) - d->resizingFrom);
        setColWidth(d->resizingCol, pixelsToTwipsX(width));
        return;
    }
    viewport()->setCursor(d->edgeColumnAt(e->position().toPoint()) >= 0 ? Qt::SplitHCursor
                                                                       : cursorShapeOf(ui::MousePointer(this)));
    if (!d->dragging) return;
    const auto [r, c] = d->hit(e->position().toPoint());
    // Over fixed cells or beyond the table the selection keeps its last extent.
    if (r >= d->fixedRows && c >= d->fixedCols) d->moveTo(r, c, true);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *e)
{
    std::tie(d->mouseRow, d->mouseCol) = d->hit(e->position().toPoint());
    emitMouse(this, viewport(), e, &FlexGrid::MouseUp, mouseButtonsOf(e->button()));
    // Ending a resize raises MouseUp but no Click.
    if (d->resizingCol >= 0) {
        d->resizingCol = -1;
        return;
    }
    const bool wasDragging = d->dragging;
    d->dragging = false;
    // A drag that began on a data cell counts as a click even when released beyond the cells;
    // otherwise the release must be over a row.
    if (e->button() == Qt::LeftButton && (wasDragging || d->hit(e->position().toPoint()).first >= 0)) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends this event in place of the second press, so the press handling runs here too and
    // MouseDown comes before DblClick.
    mousePressEvent(e);
    if (e->button() == Qt::LeftButton) emit DblClick();
}

void FlexGrid::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) d->updateScrollBars();
}

} // namespace ui
