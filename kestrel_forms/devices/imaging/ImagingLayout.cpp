/*
 * Works out in twips how a picture is sized, centred and scrolled in the view, and how large it
 * prints. The zoom mode gives the size first, and only then is the rounded size compared with the
 * room to choose bars and offsets. Nothing is kept between calls.
 */
#include "kestrel_forms/devices/imaging/ImagingLayout.h"

#include "ui/runtime/Twips.h"

#include <cmath>

namespace kforms::imaging {

namespace {

double whole(double twips) { return double(ui::roundHalfEven(twips)); }

QSizeF zoomedSize(QSizeF natural, ZoomMode mode, const ViewRoom &room)
{
    const double w = natural.width(), h = natural.height();
    // A picture without width or height has no proportions to keep, and the divisions below need
    // both.
    if (w <= 0 || h <= 0) return natural;
    switch (mode) {
    case ZoomMode::Area: {
        const double available = room.width - room.frame, visible = room.height;
        // In a room 8445 by 5070 without frame, a picture 12000 by 3000 would be 20280 wide at
        // full height, so the width decides: 8445 by 2111.25.
        if (std::floor(w * visible / h) > available) return {available, h * available / w};
        return {w * visible / h, visible};
    }
    case ZoomMode::Auto: {
        const double available = room.width - room.frame - room.barWidth;
        const double height = h * available / w;
        // A picture narrower than the area keeps its size.
        if (h <= height && w <= available) return natural;
        return {available, height};
    }
    case ZoomMode::Percent75: return {0.75 * w, 0.75 * h};
    case ZoomMode::Percent50: return {0.5 * w, 0.5 * h};
    }
    return natural;
}

} // namespace

PicturePlace placePicture(QSizeF natural, bool zoom, ZoomMode mode, const ViewRoom &room)
{
    PicturePlace at;
    const QSizeF size = zoom ? zoomedSize(natural, mode, room) : natural;
    at.size = QSizeF(whole(size.width()), whole(size.height()));
    const double w = at.size.width(), h = at.size.height();
    if (w > room.width) {
        at.horizontalBar = true;
        at.horizontalRange = w - room.width + room.barWidth + room.frame;
    }
    if (h > room.height) {
        at.verticalBar = true;
        at.verticalRange = h - room.height + room.barHeight;
        // Centring leaves out the strip under the vertical bar: 8445 less 255 is 8190, so a
        // picture 6000 wide starts at 1095.
        const double beside = room.width - room.barWidth;
        at.left = w < beside ? whole((beside - w) / 2) : 0;
        at.top = 0;
    } else {
        at.top = h >= room.height ? 0 : whole((room.height - h) / 2);
        at.left = w >= room.width ? 0 : whole((room.width - w) / 2);
    }
    return at;
}

ScrollRange scrollMax(double range)
{
    if (range < 32768) return {int16_t(std::max(0.0, std::round(range))), 1};
    // The bar stays at its 16-bit limit and each unit covers more twips: a range of 65534 gives a
    // ratio of 2.
    return {32767, range / 32767};
}

QSizeF fittedPrintSize(QSizeF shown, QSizeF page)
{
    const double pw = std::trunc(page.width()), ph = std::trunc(page.height());
    const double w = shown.width(), h = shown.height();
    if (w <= 0 || h <= 0) return shown;
    double width = pw, height = std::trunc(h * width / w);
    if (height <= ph) {
        if (w <= width && h <= height) return shown;
        return {width, height};
    }
    // At full width, 10000 by 20000 on a page 12000 by 16000 would be 24000 tall, so it prints
    // 8000 by 16000.
    height = ph;
    width = std::trunc(w * height / h);
    return {width, height};
}

} // namespace kforms::imaging
