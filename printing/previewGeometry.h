#pragma once

// The preview window's geometry, in twips, as pure functions: the zoomed
// size of the page image, the scroll ranges and where the image sits in the
// visible area, the target of a scroll key, and the size the current page
// is printed at.

#include <cstdint>

namespace printing::preview {

enum class Zoom { None, Auto, Area, Double, Triple };

struct Size {
    double width = 0, height = 0;
};

/// The page of natural size w x h zoomed for a visible area cw x ch whose
/// frame is fw wide; None gives 0 x 0 (the image keeps its natural size).
Size zoomedSize(Zoom zoom, double w, double h, double cw, double ch, double fw);

/// A scroll bar for a range of twips: its maximum and twips per unit.
struct ScrollRange {
    int16_t maximum = 0;
    double factor = 1;
};
ScrollRange scrollRange(double range);

/// Where an image of iw x ih sits in an area of cw x ch, and the bars it needs.
struct Arrangement {
    double left = 0, top = 0;
    bool horizontalBar = false, verticalBar = false;
    ScrollRange horizontal, vertical;
};
Arrangement arrange(double iw, double ih, double cw, double ch, double fw, double barWidth, double barHeight);

/// A scroll target clamped to the bar's ends.
int clampTarget(int target, int minimum, int maximum);

/// The size the shown page is printed at, within the printer's inner
/// width pw0 and height ph0, for an image shown at iw x ih.
Size printedSize(double iw, double ih, double pw0, double ph0);

} // namespace printing::preview
