/*
 * Converts rectangles between twips and pixels, and does the whole-pixel geometry of placing
 * windows: adding or taking off a frame, centring, and moving a rectangle back into an area. The
 * functions keep no state, so the order of calls is free.
 */
#include "ui/runtime/Layout.h"

#include "ui/runtime/Twips.h"

#include <algorithm>

namespace ui {

QRect pixelsFromTwips(const TwipsRect &t, double dpi)
{
    return QRect(twipsToPixels(t.left, dpi), twipsToPixels(t.top, dpi), twipsToPixels(t.width, dpi),
                 twipsToPixels(t.height, dpi));
}

TwipsRect twipsFromPixels(const QRect &p, double dpi)
{
    return TwipsRect{pixelsToTwips(p.x(), dpi), pixelsToTwips(p.y(), dpi), pixelsToTwips(p.width(), dpi),
                     pixelsToTwips(p.height(), dpi)};
}

QSize innerSize(const QSize &outer, const QMargins &frame)
{
    return QSize(std::max(0, outer.width() - frame.left() - frame.right()),
                 std::max(0, outer.height() - frame.top() - frame.bottom()));
}

QSize outerSize(const QSize &inner, const QMargins &frame)
{
    return QSize(inner.width() + frame.left() + frame.right(), inner.height() + frame.top() + frame.bottom());
}

QPoint centredIn(const QRect &area, const QSize &size)
{
    return QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QRect keptInside(const QRect &rect, const QRect &area)
{
    QRect r = rect;
    // Left and top are corrected last so that they win when the rectangle is larger than the area.
    // With an area from 0 to 99, a rectangle at 50 of width 120 moves to -20, then to 0.
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

} // namespace ui
