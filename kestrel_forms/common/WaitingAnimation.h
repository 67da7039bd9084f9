#pragma once

// The waiting animation of the library's windows: an hourglass of 32 x 32
// pixels whose sand runs down over the frames and which turns over on the
// last two.
//
//     addHourglassFrames(*imgMsg, 9);      // the image list's pictures 1 .. 9
//     imgHourglass->setPixmap(imgMsg->ListImages().Item(com::Variant(frame))->Picture());

#include <QPixmap>

namespace ui {
class ImageList;
}

namespace kforms {

/// Frame `frame` (from 1) of an animation of `frames` pictures (at least 4).
QPixmap hourglassFrame(int frame, int frames);
/// Appends the `frames` pictures of the animation to the image list.
void addHourglassFrames(ui::ImageList &list, int frames);

} // namespace kforms
