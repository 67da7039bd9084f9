/*
 * Draws lines and shapes and holds Qt's scroll bar to 16-bit limits. The base class keeps the
 * border's colour, width and style and hands them to both drawings as one pen. A line keeps its
 * ends in twips and fits its widget around them, while a shape fills the widget it is given. The
 * scroll bar keeps Min and Max as set, passes Qt an ordered range and turns Qt's signals into
 * Change and Scroll.
 */
#include "ui/plain/Graphics.h"

#include "ui/runtime/Controls.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

namespace ui {

namespace {

Qt::PenStyle penStyle(int16_t style)
{
    switch (style) {
    case vbTransparent: return Qt::NoPen;
    case vbBSDash: return Qt::DashLine;
    case vbBSDot: return Qt::DotLine;
    case vbBSDashDot: return Qt::DashDotLine;
    case vbBSDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

void checkRange(int16_t value, int16_t low, int16_t high, const char *source)
{
    if (value < low || value > high) throw uiError(uiErrInvalidPropertyValue, QLatin1String(source));
}

} // namespace

// ---------------------------------------------------------------- Graphic

Graphic::Graphic(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a background of its own the widget lets what lies below show through wherever
    // nothing is drawn.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Graphic::setBorderColor(OleColor color)
{
    m_borderColor = color;
    update();
}

void Graphic::setBorderWidth(int16_t pixels)
{
    // metaObject() is virtual, so the error names the object's actual class, not this base.
    checkRange(pixels, 1, 8192, metaObject()->className());
    m_borderWidth = pixels;
    // A line refits its widget here; without that a thicker pen would be cut off at the old edges.
    borderWidthChanged();
    update();
}

void Graphic::setBorderStyle(int16_t style)
{
    checkRange(style, vbTransparent, vbBSDashDotDot, metaObject()->className());
    m_borderStyle = style;
    update();
}

QPen Graphic::borderPen() const
{
    return QPen(colorFromOle(m_borderColor), m_borderWidth, penStyle(m_borderStyle), Qt::FlatCap);
}

// ---------------------------------------------------------------- Line

void Line::setPoints(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    place();
}

void Line::place()
{
    // The widget covers the line with room for the pen on every side,
    // whichever way it is drawn (a rectangle of two points given right to
    // left, normalised, would leave out both end pixels).
    const int pad = BorderWidth();
    const QPoint a(twipsToPixelsX(m_x1), twipsToPixelsY(m_y1));
    const QPoint b(twipsToPixelsX(m_x2), twipsToPixelsY(m_y2));
    const QRect ends(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    // With a width of 3 and ends at 10,20 and 50,20 the widget starts at 7,17 and is 48 by 8
    // pixels.
    setGeometry(ends.adjusted(-pad, -pad, pad + 1, pad + 1));
    update();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(borderPen());
    // Painting counts from the widget's own corner, the ends from the container's. Both are
    // converted to pixels as in place(), so the line falls where the widget was fitted: 10,20 in a
    // widget at 7,17 is drawn at 3,3.
    const QPoint origin = geometry().topLeft();
    const QPoint a = QPoint(twipsToPixelsX(m_x1), twipsToPixelsY(m_y1)) - origin;
    const QPoint b = QPoint(twipsToPixelsX(m_x2), twipsToPixelsY(m_y2)) - origin;
    p.drawLine(a, b);
}

// ---------------------------------------------------------------- Shape

void Shape::setShape(int16_t shape)
{
    checkRange(shape, vbShapeRectangle, vbShapeRoundedSquare, "Shape");
    m_shape = shape;
    update();
}

void Shape::setFillColor(OleColor color)
{
    m_fillColor = color;
    update();
}

void Shape::setFillStyle(int16_t style)
{
    checkRange(style, vbFSSolid, vbFSTransparent, "Shape");
    m_fillStyle = style;
    update();
}

void Shape::setBackStyle(int16_t style)
{
    checkRange(style, 0, 1, "Shape");
    m_backStyle = style;
    update();
}

void Shape::setBackColor(OleColor color)
{
    m_backColor = color;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Relies on the order of ShapeConstants: from vbShapeOval on the shapes have curves to smooth,
    // while rectangle and square stay sharp.
    p.setRenderHint(QPainter::Antialiasing, m_shape >= vbShapeOval);
    // Squares and circles take the shorter side, centred.
    const qreal half = BorderWidth() / 2.0;
    // The pen is centred on the path, so the path moves in by half its width to keep the border
    // inside. A widget of 100 by 60 with a width of 4 gives 95.5 by 55.5 from 2,2; a square there
    // has a side of 55.5 and starts at 22,2.
    QRectF r = QRectF(rect()).adjusted(half, half, -half - 0.5, -half - 0.5);
    if (m_shape == vbShapeSquare || m_shape == vbShapeCircle || m_shape == vbShapeRoundedSquare) {
        const qreal side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    QPainterPath path;
    const qreal radius = std::min(r.width(), r.height()) / 6;
    switch (m_shape) {
    case vbShapeOval:
    case vbShapeCircle: path.addEllipse(r); break;
    case vbShapeRoundedRectangle:
    case vbShapeRoundedSquare: path.addRoundedRect(r, radius, radius); break;
    default: path.addRect(r); break;
    }
    // The order matters: a solid fill hides the back colour, and the border comes last so that
    // neither covers its inner half.
    if (m_backStyle == 1) p.fillPath(path, colorFromOle(m_backColor));
    if (m_fillStyle == vbFSSolid) p.fillPath(path, colorFromOle(m_fillColor));
    p.strokePath(path, borderPen());
}

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    applyRange();
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        // While the thumb is dragged Qt reports each new value; these are held back, and Change
        // comes from sliderReleased instead.
        if (!isSliderDown()) emit Change();
    });
    connect(this, &QScrollBar::sliderReleased, this, [this] { emit Change(); });
    connect(this, &QScrollBar::sliderMoved, this, [this] { emit Scroll(); });
}

int16_t ScrollBar::clamp16(int64_t value)
{
    // Clamped before the cast, which would wrap: 40000 becomes 32767, not -25536.
    return int16_t(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void ScrollBar::applyRange()
{
    // Qt needs the lower limit first, so a Min of 100 and a Max of 0 become the range 0 to 100
    // with both inversions on. A value outside the new range is moved to the nearest limit by Qt,
    // which raises Change too.
    setRange(std::min(m_min, m_max), std::max(m_min, m_max));
    setInvertedAppearance(m_min > m_max);
    setInvertedControls(m_min > m_max);
}

void ScrollBar::setMin(int64_t value)
{
    // Takes effect at once with the Max that stands, so the value can move before a setMax that
    // follows.
    m_min = clamp16(value);
    applyRange();
}

void ScrollBar::setMax(int64_t value)
{
    m_max = clamp16(value);
    applyRange();
}

void ScrollBar::setValue(int64_t value)
{
    // Compared with Qt's ordered limits, so it also holds when Min is above Max, and before the
    // value is narrowed to int.
    if (value < minimum() || value > maximum()) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("ScrollBar"));
    QScrollBar::setValue(int(value));
}

void ScrollBar::setSmallChange(int64_t value)
{
    // Only negative steps fail; those above 32767 are held there.
    if (value < 0) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("ScrollBar"));
    setSingleStep(clamp16(value));
}

void ScrollBar::setLargeChange(int64_t value)
{
    if (value < 0) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("ScrollBar"));
    setPageStep(clamp16(value));
}

} // namespace ui
