/*
 * Computes sizes, positions and scroll ranges for a page image, keeping no state between calls.
 * Sizes are rounded to whole numbers, while centring offsets stay unrounded. An image larger than
 * its area has its overhang passed from arrange to scrollRange, which fits it to a bar's 16-bit
 * maximum.
 */
#include "printing/previewGeometry.h"

#include "ui/runtime/Twips.h"

#include <algorithm>
#include <cmath>

namespace printing::preview {

namespace {

double round(double v) { return double(ui::roundHalfEven(v)); }

} // namespace

Size zoomedSize(Zoom zoom, double w, double h, double cw, double ch, double fw)
{
    switch (zoom) {
    case Zoom::Area: {
        const double w0 = round(cw - fw), h0 = round(ch);
        // Full height is tried first: 16000 x 12000 in 6000 x 9000 would be 12000 wide, so the
        // width decides and gives 6000 x 4500.
        if (std::trunc(w / (h / h0)) > w0) return {w0, round(h / (w / w0))};
        return {round(w / (h / h0)), h0};
    }
    case Zoom::Auto: {
        const double width = round(cw - fw);
        return {width, round(h / (w / width))};
    }
    case Zoom::Double: return {round(2 * w), round(2 * h)};
    case Zoom::Triple: return {round(3 * w), round(3 * h)};
    case Zoom::None: break;
    }
    return {0, 0};
}

ScrollRange scrollRange(double range)
{
    if (range <= 32767) return {int16_t(range), 1.0};
    // 65534 twips give maximum 32767 and factor 2.
    return {32767, range / 32767};
}

Arrangement arrange(double iw, double ih, double cw, double ch, double fw, double barWidth, double barHeight)
{
    Arrangement a;
    if (iw > cw) {
        a.horizontalBar = true;
        a.horizontal = scrollRange(round(iw - cw + barWidth + fw));
    }
    if (ih > ch) {
        a.verticalBar = true;
        a.vertical = scrollRange(round(ih - ch + barHeight));
        a.top = 0;
        // Centred in what the vertical bar leaves: cw 10000, iw 8000 and barWidth 300 give 850.
        a.left = cw - barWidth > iw ? (cw - iw - barWidth) / 2 : 0;
    } else {
        a.top = ih < ch ? (ch - ih) / 2 : 0;
        a.left = iw < cw ? (cw - iw) / 2 : 0;
    }
    return a;
}

// std::clamp requires minimum <= maximum.
int clampTarget(int target, int minimum, int maximum) { return std::clamp(target, minimum, maximum); }

Size printedSize(double iw, double ih, double pw0, double ph0)
{
    const double pw = round(pw0);
    const double ph = round(ih / (iw / pw));
    if (ph0 >= ph) {
        if (ih <= ph && iw <= pw) return {round(iw), round(ih)};
        return {pw, ph};
    }
    // Here the height decides: 12000 x 16000 within 10000 x 12000 becomes 9000 x 12000.
    const double height = round(ph0);
    return {round(iw / (ih / height)), height};
}

} // namespace printing::preview
