/*
 * Keeps a picture box's drawing in an image as large as its inner widget and converts positions
 * between the box's scale and pixels. Line and Print turn scale units into pixels, paint into the
 * image and ask the inner widget to repaint, which lays the image over the back colour. The scale
 * and the current position are shared state: Print starts at the current position, which Line and
 * Cls move as well. Frame has only the border styles in common with the box.
 */
#include "ui/plain/PictureBox.h"

#include "ui/runtime/UiErrors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

namespace ui {

namespace {

const QString kPictureBox = QStringLiteral("PictureBox");

} // namespace

// The inside of the border: shows the drawing and holds the contained
// controls.
class PictureBox::Client final : public QWidget {
public:
    explicit Client(PictureBox *box) : QWidget(box), m_box(box) {}

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        // The canvas is transparent where nothing was drawn, so the back colour has to be laid
        // down first.
        p.fillRect(e->rect(), colorFromOle(m_box->m_backColor));
        if (!m_box->m_canvas.isNull()) p.drawImage(QPoint(0, 0), m_box->m_canvas);
    }
    void resizeEvent(QResizeEvent *) override { m_box->ensureCanvas(); }

private:
    PictureBox *m_box;
};

PictureBox::PictureBox(QWidget *parent) : QFrame(parent), m_client(new Client(this))
{
    auto *layout = new QVBoxLayout(this);
    // Without margins the client fills just what the frame leaves inside its border.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_client);
    setBorderStyle(vbFixedSingle);
}

PictureBox::~PictureBox() = default;

QWidget *PictureBox::client() const { return m_client; }

void PictureBox::setBorderStyle(int16_t style)
{
    if (style != vbBSNone && style != vbFixedSingle) throw uiError(uiErrInvalidPropertyValue, kPictureBox);
    m_borderStyle = style;
    setFrameStyle(style == vbFixedSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    if (style == vbFixedSingle) setLineWidth(2);
}

void PictureBox::setBackColor(OleColor color)
{
    m_backColor = color;
    Cls();
}

void PictureBox::setDrawWidth(int16_t pixels)
{
    if (pixels < 1) throw uiError(uiErrInvalidPropertyValue, kPictureBox);
    m_drawWidth = pixels;
}

void PictureBox::setScaleMode(int16_t mode)
{
    if (mode < vbUser || mode > vbCentimeters || mode == vbCharacters)
        throw uiError(uiErrInvalidPropertyValue, kPictureBox);
    if (mode == vbUser && m_scaleMode != vbUser) {
        // A user scale starts as the scale in use.
        const double w = ScaleWidth(), h = ScaleHeight();
        m_userLeft = 0;
        m_userTop = 0;
        m_userWidth = w;
        m_userHeight = h;
    }
    // Set last, since ScaleWidth and ScaleHeight above must still answer in the old unit. At 96
    // dpi a client 200 pixels wide in twips becomes a user scale 3000 wide, again 15 units a
    // pixel.
    m_scaleMode = mode;
}

// A user scale spreads its fixed size over the client's present size, so its factor changes with a
// resize; in the other modes the factor comes from the screen's dpi. A negative user size gives a
// negative factor, which turns the axis round.
double PictureBox::unitsPerPixel(Axis axis) const
{
    if (m_scaleMode == vbUser) {
        const int px = axis == Axis::X ? m_client->width() : m_client->height();
        const double size = axis == Axis::X ? m_userWidth : m_userHeight;
        return px > 0 ? size / px : 0;
    }
    const double dpi = axis == Axis::X ? screenDpiX() : screenDpiY();
    return convertScale(1, vbPixels, ScaleModeConstants(m_scaleMode), axis, dpi);
}

double PictureBox::ScaleLeft() const { return m_scaleMode == vbUser ? m_userLeft : 0; }
double PictureBox::ScaleTop() const { return m_scaleMode == vbUser ? m_userTop : 0; }
double PictureBox::ScaleWidth() const
{
    return m_scaleMode == vbUser ? m_userWidth : m_client->width() * unitsPerPixel(Axis::X);
}
double PictureBox::ScaleHeight() const
{
    return m_scaleMode == vbUser ? m_userHeight : m_client->height() * unitsPerPixel(Axis::Y);
}

void PictureBox::setScaleLeft(double v)
{
    // The switch comes first: on entering the user scale setScaleMode fills all four user values
    // from the scale in use and would overwrite a value stored before it.
    setScaleMode(vbUser);
    m_userLeft = v;
}
void PictureBox::setScaleTop(double v)
{
    setScaleMode(vbUser);
    m_userTop = v;
}
void PictureBox::setScaleWidth(double v)
{
    // A width of zero would make toPixels divide by zero. The test precedes the switch, so a
    // refused value leaves the mode as it was.
    if (v == 0) throw uiError(uiErrInvalidPropertyValue, kPictureBox);
    setScaleMode(vbUser);
    m_userWidth = v;
}
void PictureBox::setScaleHeight(double v)
{
    if (v == 0) throw uiError(uiErrInvalidPropertyValue, kPictureBox);
    setScaleMode(vbUser);
    m_userHeight = v;
}

// The corners may run either way: Scale(0, 100, 200, 0) sets a height of -100, so y grows upwards.
// In a client 50 pixels high that is -2 units a pixel, and toPixels puts y = 100 at pixel 0 and y
// = 0 at pixel 50.
void PictureBox::Scale(double x1, double y1, double x2, double y2)
{
    setScaleLeft(x1);
    setScaleTop(y1);
    setScaleWidth(x2 - x1);
    setScaleHeight(y2 - y1);
}

QPointF PictureBox::toPixels(double x, double y) const
{
    return {(x - ScaleLeft()) / unitsPerPixel(Axis::X), (y - ScaleTop()) / unitsPerPixel(Axis::Y)};
}

void PictureBox::ensureCanvas()
{
    const QSize size = m_client->size();
    // An empty size leaves the canvas alone: a box collapsed to nothing keeps its drawing, and a
    // canvas not made yet stays null, which the drawing methods test for.
    if (m_canvas.size() == size || size.isEmpty()) return;
    // A larger inside keeps what was drawn; the new part is empty.
    QImage grown(size, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    if (!m_canvas.isNull()) QPainter(&grown).drawImage(QPoint(0, 0), m_canvas);
    m_canvas = grown;
}

void PictureBox::Cls()
{
    ensureCanvas();
    if (!m_canvas.isNull()) m_canvas.fill(Qt::transparent);
    m_currentX = ScaleLeft();
    m_currentY = ScaleTop();
    m_client->update();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, int64_t color, LineMode mode)
{
    ensureCanvas();
    const QColor c = colorFromOle(color < 0 ? m_foreColor : OleColor(color));
    if (!m_canvas.isNull()) {
        QPainter p(&m_canvas);
        const QPointF a = toPixels(x1, y1);
        const QPointF b = toPixels(x2, y2);
        p.setPen(QPen(c, m_drawWidth, Qt::SolidLine, Qt::SquareCap));
        if (mode == Plain) {
            p.drawLine(a, b);
        } else {
            // The corners may come in any order, and a negative scale swaps them too.
            const QRectF r = QRectF(a, b).normalized();
            // One pixel more each way takes in the far edge: from 0 to 10 the fill covers pixels 0
            // to 10, eleven of them.
            if (mode == FilledBox) p.fillRect(r.adjusted(0, 0, 1, 1), c);
            else p.drawRect(r);
        }
    }
    // The position moves even when there was no canvas to draw on.
    m_currentX = x2;
    m_currentY = y2;
    m_client->update();
}

void PictureBox::Print(const QString &text, bool newLine)
{
    ensureCanvas();
    if (!m_canvas.isNull()) {
        QPainter p(&m_canvas);
        p.setFont(font());
        p.setPen(colorFromOle(m_foreColor));
        const QPointF at = toPixels(m_currentX, m_currentY);
        // The rectangle is as large as the canvas but starts at the current position, so text
        // starting inside is cut at the canvas edge and not wrapped.
        p.drawText(QRectF(at, QSizeF(m_canvas.width(), m_canvas.height())), Qt::AlignLeft | Qt::AlignTop, text);
    }
    if (newLine) {
        m_currentX = ScaleLeft();
        // Where y grows upwards TextHeight is negative, so the next line still lies lower in the
        // box.
        m_currentY += TextHeight(text);
    } else {
        m_currentX += TextWidth(text);
    }
    m_client->update();
}

double PictureBox::TextWidth(const QString &text) const
{
    return QFontMetricsF(font()).horizontalAdvance(text) * unitsPerPixel(Axis::X);
}

double PictureBox::TextHeight(const QString &text) const
{
    // Counts line ends, not lines, hence the one added: "a\nb" is two lines high, and an empty
    // text is one, so printing it still moves down a line.
    return QFontMetricsF(font()).height() * (text.count(QLatin1Char('\n')) + 1) * unitsPerPixel(Axis::Y);
}

QImage PictureBox::image() const
{
    QImage out(m_client->size(), QImage::Format_ARGB32);
    out.fill(colorFromOle(m_backColor));
    if (!m_canvas.isNull()) QPainter(&out).drawImage(QPoint(0, 0), m_canvas);
    return out;
}

// ---------------------------------------------------------------- Frame

Frame::Frame(QWidget *parent) : QGroupBox(parent) {}

void Frame::setBorderStyle(int16_t style)
{
    if (style != vbBSNone && style != vbFixedSingle) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("Frame"));
    m_borderStyle = style;
    // The style is a plain field that paintEvent reads, so the repaint must be asked for.
    update();
}

void Frame::paintEvent(QPaintEvent *e)
{
    // Without a border the frame only holds its controls.
    if (m_borderStyle == vbBSNone) return;
    QGroupBox::paintEvent(e);
}

} // namespace ui
