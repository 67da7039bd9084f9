#pragma once

// Where the image manager puts a picture in its view, in twips: its size in
// each zoom mode, its place, which scroll bars show and their ranges, and a
// page's fitted print size. Pure arithmetic, so that the rules are tested
// without a window.
//
//     kforms::imaging::ViewRoom room{.width = 8445, .height = 5070, .frame = 0, .barWidth = 255, .barHeight = 255};
//     auto at = kforms::imaging::placePicture({6000, 9000}, true, kforms::imaging::ZoomMode::Area, room);
//     // at.size {3380, 5070}: the whole picture in the area's height

#include <QSizeF>

#include <cstdint>

namespace kforms::imaging {

enum class ZoomMode { Auto, Area, Percent75, Percent50 };

/// The view area and what it counts with: the panel's size, the window's
/// frame (outer width less inner width) and the scroll bars' thickness.
struct ViewRoom {
    double width = 0, height = 0;
    double frame = 0;
    double barWidth = 0;    // the vertical bar's width
    double barHeight = 0;   // the horizontal bar's height
};

struct PicturePlace {
    QSizeF size;
    double left = 0, top = 0;
    bool horizontalBar = false, verticalBar = false;
    /// The ranges the bars scroll over (before SetScrollMax's limit).
    double horizontalRange = 0, verticalRange = 0;
};

/// The picture of natural size `natural` in the room: stretched by the zoom
/// mode when `zoom`, else at its own size; sizes rounded to whole twips.
PicturePlace placePicture(QSizeF natural, bool zoom, ZoomMode mode, const ViewRoom &room);

/// A scroll range as a 16-bit bar holds it: the maximum, and the twips one
/// unit of the bar stands for.
struct ScrollRange {
    int16_t max = 0;
    double ratio = 1;
};
ScrollRange scrollMax(double range);

/// The printed size of a picture shown at `shown` on a page of `page`
/// (twips): fitted to the page's width, or its height when the width would
/// make it too tall; a picture that fits as shown prints as shown.
QSizeF fittedPrintSize(QSizeF shown, QSizeF page);

} // namespace kforms::imaging
