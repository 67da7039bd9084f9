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

// Halves of a pixel go to the even neighbour, as positions in twips become
// pixels.
int half(int length) { return int(ui::roundHalfEven(length / 2.0)); }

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
        if (picCurrent) {
            // The canvas starts as the button face; a disabled button's
            // picture is ANDed onto it instead of copied.
            QImage canvas(w, h, QImage::Format_RGB32);
            canvas.fill(ui::colorFromOle(ui::vbButtonFace));
            const QImage pic = picCurrent->image().convertToFormat(QImage::Format_RGB32);
            QPainter p(&canvas);
            p.setCompositionMode(enabled ? QPainter::CompositionMode_Source
                                         : QPainter::RasterOp_SourceAndDestination);
            const int inset = borderOnFocus ? 1 : 0;
            const QRect area(inset, inset, w - 2 * inset, h - 2 * inset);
            if (stretch) p.drawImage(area, pic); // nearest pixel: the mask colour stays exact
            else p.drawImage(area.topLeft(), pic, QRect(QPoint(0, 0), area.size()));
            p.end();
            surface = canvas;
            surfaceMaskColor = maskColor;
            maskedSurface = ui::maskedImage(surface, surfaceMaskColor);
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
        f.setPointSizeF(down ? font->Size() - 0.5 : font->Size());
        f.setItalic(font->Italic());
        f.setStrikeOut(font->Strikethrough());
        f.setWeight(QFont::Weight(std::clamp<int>(font->Weight(), 1, 1000)));
        labelFont = f;
        labelColor = down ? moveForeColor : hasFocus ? focusColor : mouseOver ? moveForeColor : color;
        labelText = ui::symbolCaption(caption, font->Name());
        const int w = q->width();
        const int h = q->height();
        // A caption as wide as the control or wider wraps within it, less a
        // pixel on each side.
        QSize size = labelSize(false, 0);
        labelWrap = size.width() >= w;
        if (labelWrap) size = labelSize(true, w - 2);
        const int inset = borderOnFocus ? 1 : 0;
        labelRect = QRect(half(w - 2 * inset - size.width()) + inset, half(h - 2 * inset - size.height()) + inset,
                          size.width(), size.height());
        labelVisible = true;
        labelEnabled = enabled;
        updateShape();
        q->update();
    });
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
    if (!maskedSurface.isNull()) shape = QRegion(QBitmap::fromImage(maskedSurface.createAlphaMask()));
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
        if (d->labelEnabled) {
            p.setPen(ui::colorFromOle(d->labelColor));
            p.drawText(d->labelRect, flags, d->labelText);
        } else {
            // Greyed text, embossed as disabled labels are.
            p.setPen(ui::colorFromOle(ui::vb3DHighlight));
            p.drawText(d->labelRect.translated(1, 1), flags, d->labelText);
            p.setPen(ui::colorFromOle(ui::vbGrayText));
            p.drawText(d->labelRect, flags, d->labelText);
        }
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
    if (e->type() == QEvent::EnabledChange && d->initialized) {
        // The host may enable or disable the surface itself.
        d->enabled = !testAttribute(Qt::WA_ForceDisabled);
        d->resize();
    }
}

QImage ctlVyCommand::surfaceImage() const { return d->maskedSurface; }
ui::PicturePtr ctlVyCommand::currentPicture() const { return d->picCurrent; }
bool ctlVyCommand::borderVisible() const { return d->borderShown; }
bool ctlVyCommand::captionVisible() const { return d->labelVisible; }
QString ctlVyCommand::captionText() const { return d->labelText; }
QRect ctlVyCommand::captionRect() const { return d->labelRect; }
QColor ctlVyCommand::captionColor() const { return ui::colorFromOle(d->labelColor); }
QFont ctlVyCommand::captionFont() const { return d->labelFont; }
bool ctlVyCommand::backgroundTransparent() const { return d->transparent; }

} // namespace vy
