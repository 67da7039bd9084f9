#include "kestrel_forms/common/WaitingAnimation.h"

#include "ui/controls/ImageList.h"

#include "com/Variant.h"

#include <QPainter>
#include <QPainterPath>

namespace kforms {

namespace {
constexpr int kSize = 32;
}

// One frame of the hourglass: the sand runs from the top bulb to the bottom
// one over the frames, and the last frames turn the glass over.
QPixmap hourglassFrame(int frame, int frames)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int turning = frame - (frames - 2); // 1 and 2 on the last two frames
    p.translate(16, 16);
    if (turning > 0) p.rotate(60.0 * turning);
    p.translate(-16, -16);
    const QColor wood(0x80, 0x50, 0x20);
    const QColor glass(0xE8, 0xF0, 0xF8);
    const QColor sand(0xE0, 0xB0, 0x40);
    QPainterPath bulbs;
    bulbs.moveTo(9, 5);
    bulbs.lineTo(23, 5);
    bulbs.cubicTo(23, 12, 17, 14, 17, 16);
    bulbs.cubicTo(17, 18, 23, 20, 23, 27);
    bulbs.lineTo(9, 27);
    bulbs.cubicTo(9, 20, 15, 18, 15, 16);
    bulbs.cubicTo(15, 14, 9, 12, 9, 5);
    p.setPen(QPen(QColor(0x40, 0x40, 0x60), 1));
    p.setBrush(glass);
    p.drawPath(bulbs);
    const double run = turning > 0 ? 1.0 : double(frame - 1) / double(frames - 3);
    p.setClipPath(bulbs);
    p.setPen(Qt::NoPen);
    p.setBrush(sand);
    const double top = 6 + 9 * run;        // the top bulb empties downwards
    p.drawRect(QRectF(8, top, 16, 15.5 - top));
    const double heap = 10 * run;          // the bottom one fills upwards
    p.drawRect(QRectF(8, 27 - heap, 16, heap));
    if (run < 1.0) p.drawRect(QRectF(15.5, 15, 1, 12));
    p.setClipping(false);
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(6, 2, 20, 3), 1, 1);
    p.drawRoundedRect(QRectF(6, 27, 20, 3), 1, 1);
    return pixmap;
}

void addHourglassFrames(ui::ImageList &list, int frames)
{
    for (int frame = 1; frame <= frames; ++frame) list.ListImages().Add(com::Variant::missing(), {}, hourglassFrame(frame, frames));
}

} // namespace kforms
