// How the command button paints itself: the picture composed on a canvas of
// the control's size, which becomes the surface's picture and, through the
// mask colour, its shape; the raised border; the caption laid out over it.

#include "vy_command/vycommand_p.h"

#include "ui/runtime/Appearance.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <climits>

namespace vy {

namespace {

constexpr int kTextFlags = Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignTop;
constexpr double kSmallestCaption = 6.0;

// Halves of a pixel go to the even neighbour, as positions in twips become
// pixels.
int half(int length) { return int(ui::roundHalfEven(length / 2.0)); }

// A disabled button shows its picture in light greys, its see-through parts
// left as they are, so that it sits on any background without a box round
// it.
void greyOut(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 150 + qGray(line[x]) * 35 / 100;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
}

// The greyed caption of a disabled button: dark on a light picture, light on
// a dark one, drawn once and sharp, so that it reads on the bar.
QColor disabledCaptionColor(const QImage &surface, const QRect &label, const QPalette &palette)
{
    double sum = 0;
    int n = 0;
    for (int y = std::max(label.top(), 0); y <= std::min(label.bottom(), surface.height() - 1); ++y) {
        for (int x = std::max(label.left(), 0); x <= std::min(label.right(), surface.width() - 1); ++x) {
            const QRgb c = surface.pixel(x, y);
            if (qAlpha(c) < 128) continue;
            sum += qGray(c);
            ++n;
        }
    }
    const double ground = n > 0 ? sum / n : palette.color(QPalette::Window).lightness();
    return ground > 128 ? QColor(80, 80, 80) : QColor(220, 220, 220);
}

} // namespace

void ctlVyCommand::Impl::resize()
{
    if (inResize) return;
    const int w = q->width();
    const int h = q->height();
    if (w == 0 || h == 0) return;
    inResize = true;
    guarded("Resize", [&] {
        if (!initialized) initializeFirst();
        const int inset = borderOnFocus ? 1 : 0;
        const SurfaceKey key{w, h, inset, picCurrent.get(), maskColor, stretch};
        if (picCurrent && key == surfaceKey && !surfaceEnabled.isNull()) {
            if (!enabled && surfaceDisabled.isNull()) {
                surfaceDisabled = surfaceEnabled;
                greyOut(surfaceDisabled);
            }
            maskedSurface = enabled ? surfaceEnabled : surfaceDisabled;
        } else if (picCurrent) {
            // The canvas starts as the button face and takes the picture as
            // it is, see-through parts included.
            QImage canvas(w, h, QImage::Format_ARGB32);
            canvas.fill(ui::colorFromOle(ui::vbButtonFace));
            QPainter p(&canvas);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            const QRect area(inset, inset, w - 2 * inset, h - 2 * inset);
            const QImage &pic = picCurrent->image();
            if (stretch) p.drawImage(area, pic); // nearest pixel: the mask colour stays exact
            else p.drawImage(area.topLeft(), pic, QRect(QPoint(0, 0), area.size()));
            p.end();
            surface = canvas;
            surfaceMaskColor = maskColor;
            maskedSurface = ui::maskedImage(surface, surfaceMaskColor);
            surfaceKey = key;
            surfaceEnabled = maskedSurface;
            surfaceDisabled = QImage();
            surfaceRegionValid = false;
            ++surfaceDrawings;
            if (!enabled) {
                greyOut(maskedSurface);
                surfaceDisabled = maskedSurface;
            }
        }
        showBorder(hasFocus && borderOnFocus);
        viewCaption(false);
    });
    inResize = false;
    updateShape();
    q->update();
}

void ctlVyCommand::Impl::initializeFirst()
{
    guarded("InitializzeFirst", [&] {
        initialized = true;
        labelText.clear(); // the label's design text is never shown
        q->QWidget::setEnabled(enabled);
        changeType(commandType);
        q->ChangePicture(picOff); // inside the repaint this only stores it
        viewCaption(false);
    });
}

void ctlVyCommand::ChangePicture(ui::PicturePtr picture)
{
    guarded("ChangePicture", [&] {
        d->picCurrent = std::move(picture);
        d->resize();
    });
}

void ctlVyCommand::ShowBorder(bool show)
{
    d->showBorder(show);
}

void ctlVyCommand::Impl::showBorder(bool show)
{
    guarded("ShowBorder", [&] {
        // Without a picture the border is the button's only outline; with
        // BorderOnFocus it is always there, the picture inset inside it.
        borderShown = !picCurrent || borderOnFocus ? true : show;
        updateShape();
        q->update();
    });
}

QSize ctlVyCommand::Impl::labelSize(bool wrap, int wrapWidth) const
{
    const QFontMetrics fm(labelFont);
    if (!wrap) return fm.size(Qt::TextShowMnemonic, labelText);
    const QRect r = fm.boundingRect(QRect(0, 0, wrapWidth, INT_MAX), kTextFlags | Qt::TextWordWrap, labelText);
    return QSize(wrapWidth, r.height());
}

void ctlVyCommand::Impl::viewCaption(bool down)
{
    guarded("ViewCaption", [&] {
        labelVisible = false;
        if (caption.isEmpty()) {
            updateShape();
            q->update();
            return; // the label stays hidden with its last text
        }
        if (!font) throw com::ComError::runtime(com::vbErrObjectNotSet);
        // Name, character set, size, italic, strikethrough, bold and weight;
        // never underline.
        QFont f(font->Name());
        f.setPointSizeF(font->Size());
        f.setItalic(font->Italic());
        f.setStrikeOut(font->Strikethrough());
        f.setWeight(QFont::Weight(std::clamp<int>(font->Weight(), 1, 1000)));
        labelFont = f;
        labelColor = down ? moveForeColor : hasFocus ? focusColor : mouseOver ? moveForeColor : color;
        const QString shown = ui::symbolCaption(caption, font->Name());
        labelText = shown;
        const int w = q->width();
        const int h = q->height();
        const int inset = borderOnFocus ? 1 : 0;
        QSize size = fitCaption(w, h - 2 * inset);
        if (down) {
            // Pressed, the caption is half a point smaller than it shows at
            // rest.
            labelFont.setPointSizeF(labelFont.pointSizeF() - 0.5);
            labelText = shown;
            size = fitCaption(w, h - 2 * inset);
        }
        labelRect = QRect(half(w - 2 * inset - size.width()) + inset, half(h - 2 * inset - size.height()) + inset,
                          size.width(), size.height());
        labelVisible = true;
        labelEnabled = enabled;
        updateShape();
        q->update();
    });
}

int ctlVyCommand::Impl::roomAcross(int textHeight) const
{
    // The width of the picture's opaque part along the caption's rows, the
    // same on both sides of the middle: rounded ends leave less room than the
    // control's width.
    const int w = q->width();
    const int h = q->height();
    if (maskedSurface.size() != q->size()) return w - 2;
    const int middle = w / 2;
    int half = middle;
    const int top = std::max(0, (h - textHeight) / 2);
    const int bottom = std::min(h - 1, top + textHeight - 1);
    for (int y = top; y <= bottom; ++y) {
        int left = 0;
        while (left < middle && qAlpha(maskedSurface.pixel(left, y)) < 128) ++left;
        int right = w - 1;
        while (right > middle && qAlpha(maskedSurface.pixel(right, y)) < 128) --right;
        half = std::min({half, middle - left, right - middle});
    }
    return std::max(2 * half - 2, 0);
}

QSize ctlVyCommand::Impl::fitCaption(int w, int h)
{
    CaptionFit from{labelText, labelFont, w, h, q->height(), surfaceDrawings, maskedSurface.size(), ui::screenDpiY()};
    if (from == fittedFrom) {
        labelWrap = fitted.wrap;
        labelText = fitted.text;
        labelFont = fitted.font;
        return fitted.size;
    }
    const QSize size = layOutCaption(w, h);
    fittedFrom = std::move(from);
    fitted = {size, labelWrap, labelText, labelFont};
    return size;
}

QSize ctlVyCommand::Impl::layOutCaption(int w, int h)
{
    // A caption as wide as the control or wider wraps within it, less a
    // pixel on each side. One that even so runs past the picture's ends or
    // its edges (a word longer than a small look) is drawn smaller, down to
    // 6 points, and past that cut with an ellipsis: it never runs over the
    // ends of the button.
    const QString full = labelText;
    for (;;) {
        QSize size = labelSize(false, 0);
        labelWrap = size.width() >= w;
        int textWidth = size.width();
        if (labelWrap) {
            size = labelSize(true, w - 2);
            textWidth = QFontMetrics(labelFont)
                            .boundingRect(QRect(0, 0, w - 2, INT_MAX), kTextFlags | Qt::TextWordWrap, full)
                            .width();
        }
        if (textWidth <= roomAcross(size.height()) && size.height() <= h) return size;
        if (labelFont.pointSizeF() - 0.5 < kSmallestCaption) break;
        labelFont.setPointSizeF(labelFont.pointSizeF() - 0.5);
    }
    labelWrap = false;
    const int room = roomAcross(QFontMetrics(labelFont).height());
    labelText = QFontMetrics(labelFont).elidedText(full, Qt::ElideRight, room, Qt::TextShowMnemonic);
    const QSize size = labelSize(false, 0);
    return QSize(std::min(size.width(), std::max(room, 0)), size.height());
}

void ctlVyCommand::Impl::refresh()
{
    guarded("Refresh", [&] {
        q->update();
        viewCaption(false);
    });
}

void ctlVyCommand::Refresh() { d->refresh(); }

void ctlVyCommand::Impl::updateShape()
{
    // The window takes the shape of the picture's opaque pixels, the border
    // and the caption, so that clicks on see-through pixels reach what lies
    // below; during Click the whole rectangle is opaque.
    if (!transparent || q->width() == 0 || q->height() == 0) {
        q->clearMask();
        return;
    }
    QRegion shape;
    // Greying keeps every pixel's alpha: both looks share one region.
    if (!maskedSurface.isNull()) {
        if (!surfaceRegionValid) {
            surfaceRegion = QRegion(QBitmap::fromImage(maskedSurface.createAlphaMask()));
            surfaceRegionValid = true;
        }
        shape = surfaceRegion;
    }
    if (borderShown) {
        const int w = q->width();
        const int h = q->height();
        shape += QRect(0, 0, w, 1);
        shape += QRect(0, h - 1, w, 1);
        shape += QRect(0, 0, 1, h);
        shape += QRect(w - 1, 0, 1, h);
    }
    if (labelVisible) shape += labelRect;
    shape &= q->rect();
    if (shape.isEmpty()) q->clearMask();
    else q->setMask(shape);
}

void ctlVyCommand::paintEvent(QPaintEvent *)
{
    // The surface keeps its own image; painting only shows it.
    QPainter p(this);
    if (!d->surface.isNull()) {
        if (d->transparent) {
            p.drawImage(QPoint(0, 0), d->maskedSurface);
        } else {
            p.fillRect(rect(), ui::colorFromOle(ui::vbButtonFace));
            p.drawImage(QPoint(0, 0), d->surface);
        }
    }
    if (d->borderShown) {
        const int w = width();
        const int h = height();
        p.setPen(Qt::white);
        p.drawLine(0, 0, 0, h - 1);     // lnLeft
        p.drawLine(0, 0, w - 1, 0);     // lnTop
        p.setPen(Qt::black);
        p.drawLine(w - 1, 0, w - 1, h - 1); // lnRight
        p.drawLine(0, h - 1, w - 1, h - 1); // lnBottom
    }
    if (d->labelVisible) {
        const int flags = kTextFlags | (d->labelWrap ? Qt::TextWordWrap : 0);
        p.setFont(d->labelFont);
        p.setPen(captionColor());
        p.drawText(d->labelRect, flags, d->labelText);
    }
}

void ctlVyCommand::resizeEvent(QResizeEvent *e)
{
    UserControl::resizeEvent(e);
    d->resize();
}

void ctlVyCommand::showEvent(QShowEvent *e)
{
    UserControl::showEvent(e);
    d->resize();
}

void ctlVyCommand::changeEvent(QEvent *e)
{
    UserControl::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // The host (or the form's design, before the first paint) may enable
        // or disable the surface itself; the first paint applies the state
        // kept here.
        d->enabled = !testAttribute(Qt::WA_ForceDisabled);
        if (d->initialized) d->resize();
    }
}

QImage ctlVyCommand::surfaceImage() const { return d->maskedSurface; }
ui::PicturePtr ctlVyCommand::currentPicture() const { return d->picCurrent; }
bool ctlVyCommand::borderVisible() const { return d->borderShown; }
bool ctlVyCommand::captionVisible() const { return d->labelVisible; }
QString ctlVyCommand::captionText() const { return d->labelText; }
QRect ctlVyCommand::captionRect() const { return d->labelRect; }
QColor ctlVyCommand::captionColor() const
{
    if (d->labelEnabled) return ui::colorFromOle(d->labelColor);
    return disabledCaptionColor(d->maskedSurface, d->labelRect, palette());
}
QFont ctlVyCommand::captionFont() const { return d->labelFont; }
bool ctlVyCommand::backgroundTransparent() const { return d->transparent; }

} // namespace vy
