#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace ui {

/// A rectangle in twips, as the old runtime's Left, Top, Width and Height.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

/// A rectangle in twips as whole pixels at `dpi`: each of the four values is
/// rounded on its own (halves to even), as the old runtime places controls.
QRect pixelsFromTwips(const TwipsRect &twips, double dpi);
/// Pixels as twips (exact multiples of the twips in a pixel).
TwipsRect twipsFromPixels(const QRect &pixels, double dpi);

/// A window's inner (client) size from its outer size and frame; never
/// negative.
QSize innerSize(const QSize &outer, const QMargins &frame);
/// A window's outer size from its inner size and frame.
QSize outerSize(const QSize &inner, const QMargins &frame);

/// The top-left corner that centres `size` on `area` (halves rounded down,
/// as integer division does).
QPoint centredIn(const QRect &area, const QSize &size);
/// `rect` moved, not resized, so that as much of it as possible lies inside
/// `area`: past the right or bottom edge it moves back, and its top-left
/// corner never leaves the area.
QRect keptInside(const QRect &rect, const QRect &area);

} // namespace ui
