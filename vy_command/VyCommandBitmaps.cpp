#include "vy_command/VyCommandBitmaps.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vy {

namespace {

// The outline of a bar inside `r`: rounded ends where the shape asks for
// them, square ends elsewhere.
QPainterPath barPath(const QRectF &r, BarShape shape)
{
    const qreal radius = r.height() / 2;
    QPainterPath rounded;
    rounded.addRoundedRect(r, radius, radius);
    if (shape == BarShape::Base) return rounded;
    QPainterPath square;
    if (shape == BarShape::ComboLeft) square.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
    else square.addRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
    return rounded.united(square).simplified();
}

// The bar's box: half a pixel in from the top and left edges, room for the
// shadow at the right and bottom; a square end runs past the edge, so that
// the bar fills the last column and no outline closes it.
QRectF barRect(QSize size, BarShape shape)
{
    const qreal left = shape == BarShape::ComboRight ? -1.0 : 0.5;
    const qreal right = shape == BarShape::ComboLeft ? size.width() + 1.0 : size.width() - 2.5;
    return QRectF(left, 0.5, right - left, size.height() - 3.5);
}

} // namespace

QImage drawPresetBitmap(QSize size, BarShape shape, bool on)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF bar = barRect(size, shape);

    // Soft shadow at the lower right: a few widening, fading copies.
    for (int i = 3; i >= 1; --i) {
        const qreal offset = 0.5 + i * 0.5;
        p.fillPath(barPath(bar.translated(offset, offset), shape), QColor(40, 40, 60, 24 + 16 * (3 - i)));
    }

    // Body: lighter blues at rest, deeper blues when pressed.
    QLinearGradient body(bar.topLeft(), bar.bottomLeft());
    if (on) {
        body.setColorAt(0.0, QColor(24, 62, 138));
        body.setColorAt(0.55, QColor(33, 86, 175));
        body.setColorAt(1.0, QColor(52, 112, 200));
    } else {
        body.setColorAt(0.0, QColor(112, 170, 240));
        body.setColorAt(0.5, QColor(52, 118, 214));
        body.setColorAt(1.0, QColor(28, 80, 172));
    }
    const QPainterPath path = barPath(bar, shape);
    p.fillPath(path, body);

    // Shine: a pale band along the top edge at rest, along the bottom when
    // pressed, so the pressed bar looks pushed in.
    p.save();
    p.setClipPath(path);
    const qreal bandHeight = bar.height() * 0.45;
    const QRectF band = on ? QRectF(bar.left() + 3, bar.bottom() - bandHeight, bar.width() - 6, bandHeight - 1.5)
                           : QRectF(bar.left() + 3, bar.top() + 1.5, bar.width() - 6, bandHeight);
    QLinearGradient shine(band.topLeft(), band.bottomLeft());
    const QColor strong(255, 255, 255, on ? 110 : 190);
    const QColor none(255, 255, 255, 0);
    shine.setColorAt(0.0, on ? none : strong);
    shine.setColorAt(1.0, on ? strong : none);
    const qreal r = std::min(band.height() / 2, bar.height() / 2);
    QPainterPath bandPath;
    bandPath.addRoundedRect(band, r, r);
    p.fillPath(bandPath, shine);
    p.restore();

    // Outline.
    p.setPen(QPen(on ? QColor(10, 36, 96) : QColor(18, 58, 140), 1.0));
    p.drawPath(path);
    p.end();
    return img;
}

const ui::PictureResources &commandResources()
{
    static const ui::PictureResources resources = [] {
        ui::PictureResources r;
        for (int type = ictBigBase; type < kDefaultCommandTypeCount; ++type) {
            const PresetBitmaps *p = presetBitmaps(type);
            for (bool on : {false, true}) {
                const QString name = QString::fromLatin1(on ? p->onName : p->offName);
                if (r.contains(name)) continue;
                r.add(name, [p, on] { return drawPresetBitmap(p->size, p->shape, on); });
            }
        }
        return r;
    }();
    return resources;
}

QImage toolboxPicture()
{
    // A small bar with its caption line, on the toolbox's grey.
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    const QImage bar = ui::maskedImage(drawPresetBitmap(QSize(16, 11), BarShape::Base, false), 0xFFFFFF);
    QPainter p(&img);
    p.drawImage(QPoint(0, 2), bar);
    p.fillRect(QRect(5, 6, 6, 1), Qt::white);
    return img;
}

} // namespace vy
