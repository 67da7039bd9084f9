#include "vy_command/VyCommandBitmaps.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vy {

namespace {

// The outline of a bar inside `r`: half circles at the ends the shape
// rounds, straight edges at the others.
QPainterPath barPath(const QRectF &r, BarShape shape)
{
    const qreal radius = r.height() / 2;
    const bool roundLeft = shape != BarShape::ComboRight;
    const bool roundRight = shape != BarShape::ComboLeft;
    QPainterPath path;
    path.moveTo(roundLeft ? r.left() + radius : r.left(), r.top());
    if (roundRight) {
        path.lineTo(r.right() - radius, r.top());
        path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -180);
    } else {
        path.lineTo(r.topRight());
        path.lineTo(r.bottomRight());
    }
    if (roundLeft) {
        path.lineTo(r.left() + radius, r.bottom());
        path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 270, -180);
    } else {
        path.lineTo(r.bottomLeft());
    }
    path.closeSubpath();
    return path;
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
    // Drawn on a see-through ground: the edges that antialiasing softens
    // fade into whatever lies behind the button instead of into white, which
    // showed as a pale rim on grey and dark panels.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF bar = barRect(size, shape);

    // Soft shadow at the lower right: a few widening, fading copies. At a
    // square end it runs to the edge like the bar, for the bar beside it.
    for (int i = 3; i >= 1; --i) {
        const qreal offset = 0.5 + i * 0.5;
        QRectF shadow = bar.translated(offset, offset);
        if (shape == BarShape::ComboRight) shadow.setLeft(bar.left());
        p.fillPath(barPath(shadow, shape), QColor(40, 40, 60, 24 + 16 * (3 - i)));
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
    // pressed, so the pressed bar looks pushed in. It keeps clear of a
    // rounded end and runs through a square one, so that the bands of a left
    // and a right bar side by side meet at the joint.
    p.save();
    p.setClipPath(path);
    const qreal bandHeight = bar.height() * 0.45;
    const qreal left = shape == BarShape::ComboRight ? bar.left() : bar.left() + 3;
    const qreal right = shape == BarShape::ComboLeft ? bar.right() : bar.right() - 3;
    const QRectF band = on ? QRectF(left, bar.bottom() - bandHeight, right - left, bandHeight - 1.5)
                           : QRectF(left, bar.top() + 1.5, right - left, bandHeight);
    QLinearGradient shine(band.topLeft(), band.bottomLeft());
    const QColor strong(255, 255, 255, on ? 110 : 190);
    const QColor none(255, 255, 255, 0);
    shine.setColorAt(0.0, on ? none : strong);
    shine.setColorAt(1.0, on ? strong : none);
    p.fillPath(barPath(band, shape), shine);
    p.restore();

    // Outline.
    p.setPen(QPen(on ? QColor(10, 36, 96) : QColor(18, 58, 140), 1.0));
    p.drawPath(path);
    p.end();

    // The ground stays white where nothing was drawn, so that the white mask
    // colour keeps finding it.
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (qAlpha(line[x]) == 0) line[x] = qRgba(255, 255, 255, 0);
        }
    }
    return out;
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
