/*
 * Draws text, lines, boxes, circles and pictures with a QPainter, either on a printer or on an
 * image in memory. Callers give positions in the units of the current scale, and unitsX() and
 * unitsY() turn them into device pixels. The drawing methods get their painter from painter(),
 * which starts it on first use and lets the surface act just before drawing; the printer uses that
 * moment to carry out a page break put off earlier. The painter then stays open across calls until
 * endPainting(), which has to run before the device is replaced or destroyed.
 */
#include "printing/PainterSurface.h"

#include "ui/controls/Printing.h"
#include "ui/runtime/Appearance.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace printing {

namespace {

constexpr double kMmPerInch = 25.4;

QColor colorOf(uint32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }

} // namespace

// ---------------------------------------------------------------- painter surfaces

PainterSurface::PainterSurface()
{
    setFontName(QStringLiteral("Arial"));
    m_font.setPointSizeF(10);
}

PainterSurface::~PainterSurface() = default;

QPainter &PainterSurface::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        // When begin() fails the painter is discarded before the error is raised, so the next call
        // tries again instead of returning a painter that is not active.
        if (!m_painter->begin(&device())) {
            m_painter.reset();
            com::raiseError(482, QStringLiteral("Printer"), QStringLiteral("Errore della stampante"));
        }
        // Bars and boxes meet edge to edge: no blending at their borders.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    // Runs on every call, not just the first, so a page break asked for between two drawings is
    // made before the second one.
    beforeDrawing();
    return *m_painter;
}

void PainterSurface::endPainting()
{
    if (m_painter) m_painter->end();
    m_painter.reset();
}

// Gives the width and height of the whole page in the caller's units. A value of 0 or less puts
// that axis back to millimetres.
void PainterSurface::setScale(double width, double height)
{
    m_scaleW = width;
    m_scaleH = height;
}

double PainterSurface::unitsX() const
{
    // Device pixels per unit. A 210 mm page at 600 dpi is about 4961 pixels wide; with a scale
    // width of 11906 twips that makes 0.417 pixels a twip, without a scale 23.6 pixels a
    // millimetre.
    return m_scaleW > 0 ? physicalWidth() / kMmPerInch * dpi() / m_scaleW : dpi() / kMmPerInch;
}

double PainterSurface::unitsY() const
{
    return m_scaleH > 0 ? physicalHeight() / kMmPerInch * dpi() / m_scaleH : dpi() / kMmPerInch;
}

double PainterSurface::pixelSize() const { return 1.0 / unitsX(); }

QString PainterSurface::fontName() const
{
    // The old fonts are shown in faces of the same metrics: asking for
    // Arial and getting Liberation Sans is having Arial.
    const QString shown = QFontInfo(deviceFont()).family();
    // When the system supplies the very family the substitution chose, the caller gets back the
    // name it asked for; otherwise it gets the name of the face really in use.
    if (shown.compare(m_font.family(), Qt::CaseInsensitive) == 0) return m_requestedFamily;
    return shown;
}

void PainterSurface::setFontName(const QString &name)
{
    m_requestedFamily = name;
    m_font.setFamily(ui::substituteFamily(name));
    // The cached metrics belong to the former font and would give wrong widths and heights; the
    // next metrics() call builds them anew.
    m_metrics.reset();
}

void PainterSurface::setFontSize(double points)
{
    // A size of 0 or less is ignored and the current one stays.
    if (points > 0) m_font.setPointSizeF(points);
    m_metrics.reset();
}

const QFontMetricsF &PainterSurface::metrics()
{
    // Measured against the device, so the results are in its pixels; textWidth and textHeight
    // divide them by the units to answer in the caller's scale.
    if (!m_metrics) m_metrics.emplace(deviceFont(), &device());
    return *m_metrics;
}

QFont PainterSurface::deviceFont() const
{
    QFont f = m_font;
    // Text keeps its size on the page whatever the scale: the point size
    // counts on the device, the scale only moves the positions.
    f.setPointSizeF(m_font.pointSizeF());
    return f;
}

double PainterSurface::textWidth(const QString &text)
{
    return metrics().horizontalAdvance(text) / unitsX();
}

double PainterSurface::textHeight(const QString &text)
{
    // An empty text still counts as one line, and a closing newline adds one: "a\n" is two lines
    // high.
    const int lines = std::max<int>(1, int(text.count(QLatin1Char('\n'))) + 1);
    return metrics().height() * lines / unitsY();
}

void PainterSurface::printText(double x, double y, const QString &text)
{
    // Leaves before painter() is called, so an empty text does not set off a waiting page break.
    if (text.isEmpty()) return;
    QPainter &p = painter();
    p.setFont(deviceFont());
    p.setPen(colorOf(m_rgb));
    // The caller's y is the top of the text while drawText wants the baseline, hence the ascent.
    p.drawText(QPointF(x * unitsX(), y * unitsY() + metrics().ascent()), text);
}

void PainterSurface::printTurnedText(double x, double y, double width, double height, const QString &text,
                                     bool downToUp)
{
    QPainter &p = painter();
    const QRectF area(x * unitsX(), y * unitsY(), width * unitsX(), height * unitsY());
    // The painter outlives this call, so the shift and the rotation must be undone or everything
    // drawn later would be turned too.
    p.save();
    p.fillRect(area, Qt::white);
    // After the turn the text runs along the area's height and its lines grow into the area:
    // upwards from the bottom-left corner at -90 degrees, downwards from the top-right corner at
    // 90.
    p.translate(downToUp ? area.bottomLeft() : area.topRight());
    p.rotate(downToUp ? -90 : 90);
    p.setFont(deviceFont());
    p.setPen(colorOf(m_rgb));
    const QFontMetricsF m(deviceFont(), &device());
    p.drawText(QPointF(0, m.ascent()), text);
    p.restore();
}

void PainterSurface::line(double x1, double y1, double x2, double y2)
{
    QPainter &p = painter();
    // Pen width 0 is Qt's cosmetic pen: one device pixel wide whatever the resolution.
    p.setPen(QPen(colorOf(m_rgb), 0));
    p.drawLine(QPointF(x1 * unitsX(), y1 * unitsY()), QPointF(x2 * unitsX(), y2 * unitsY()));
}

void PainterSurface::box(double x1, double y1, double x2, double y2, BoxMode mode, int64_t rgb)
{
    QPainter &p = painter();
    // A negative rgb stands for the surface's current colour.
    const QColor c = colorOf(rgb >= 0 ? uint32_t(rgb) : m_rgb);
    // The two corners may come in any order; normalized() makes width and height positive.
    const QRectF r = QRectF(QPointF(x1 * unitsX(), y1 * unitsY()), QPointF(x2 * unitsX(), y2 * unitsY())).normalized();
    if (mode == Filled) {
        p.fillRect(r, c);
        return;
    }
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    if (r.width() == 0 || r.height() == 0) p.drawLine(r.topLeft(), r.bottomRight());
    else p.drawRect(r);
}

void PainterSurface::circle(double x, double y, double radius, bool filled)
{
    QPainter &p = painter();
    p.setPen(QPen(colorOf(m_rgb), 0));
    p.setBrush(filled ? QBrush(colorOf(m_rgb)) : QBrush(Qt::NoBrush));
    // The radius is scaled on each axis by itself, so a scale with unequal units draws an ellipse.
    p.drawEllipse(QPointF(x * unitsX(), y * unitsY()), radius * unitsX(), radius * unitsY());
}

void PainterSurface::imageSize(const QString &file, double &width, double &height)
{
    // An unreadable picture reports 0 x 0.
    width = height = 0;
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) return;
    // The natural size as the old pictures gave it: their size in
    // hundredths of a millimetre taken as twips, reduced with the page.
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    const double himetricW = image.width() / dpmX * 100000.0;
    const double himetricH = image.height() / dpmY * 100000.0;
    const double r = physicalHeight() > 0 && kind() != Kind::Printer ? scaleHeight() / physicalHeight() : 1.0;
    // For example, a picture 96 pixels wide at 96 dpi is one inch, 2540 hundredths of a
    // millimetre; taken as twips that is 2540 * 25.4 / 1440 = 44.8. On a surface other than the
    // printer, a scale height twice the physical height halves it to 22.4.
    width = himetricW * kMmPerInch / 1440.0 / r;
    height = himetricH * kMmPerInch / 1440.0 / r;
}

bool PainterSurface::drawImage(const QString &file, double x, double y, double width, double height,
                               double sourceWidth, double sourceHeight)
{
    QImageReader reader(file);
    const QImage image = reader.read();
    // A failed read returns false before the painter is touched, so nothing is drawn and no
    // waiting page break is made.
    if (image.isNull()) return false;
    QPainter &p = painter();
    const QRectF target(x * unitsX(), y * unitsY(), width * unitsX(), height * unitsY());
    QRectF source(0, 0, image.width(), image.height());
    if (sourceWidth > 0 && sourceHeight > 0) {
        // A part of the picture from its top-left corner, in its natural size.
        double naturalW = 0, naturalH = 0;
        imageSize(file, naturalW, naturalH);
        // The target is the size the whole picture would have, and it shrinks with the part taken.
        // With a natural size of 40 x 20, a source of 20 x 20 and a target of 100 x 50, the left
        // half is drawn 50 x 50. A source larger than the picture is held to all of it.
        source.setWidth(std::min(1.0, sourceWidth / naturalW) * image.width());
        source.setHeight(std::min(1.0, sourceHeight / naturalH) * image.height());
        QRectF part = target;
        part.setWidth(target.width() * source.width() / image.width());
        part.setHeight(target.height() * source.height() / image.height());
        p.drawImage(part, image, source);
        return true;
    }
    p.drawImage(target, image, source);
    return true;
}

QString PainterSurface::typeName() const { return QStringLiteral("PictureBox"); }

// Access by name finds no members here: each name gives the unknown id, and invoke() raises an
// error whatever the id.
com::DispId PainterSurface::idOfName(const QString &) const { return com::kDispIdUnknown; }

com::Variant PainterSurface::invoke(com::DispId, com::DispKind, std::span<com::Variant>)
{
    com::raiseError(com::vbErrNoSuchMember);
}

// ---------------------------------------------------------------- printer

PrinterSurface::PrinterSurface(const QString &deviceName)
    : m_deviceName(deviceName), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    ui::configurePrintJob(*m_printer, ui::PrinterInfo{deviceName, {}, {}}, QStringLiteral("Report"));
    // Full page mode puts the origin at the corner of the sheet, matching the full rectangle that
    // physicalWidth() and physicalHeight() measure. It comes before the margins because otherwise
    // Qt holds them to the printer's minimum and refuses 0.
    m_printer->setFullPage(true);
    m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PrinterSurface::~PrinterSurface()
{
    // The base class's painter outlives m_printer during destruction, so it has to be ended here
    // while its device still exists.
    endPainting();
}

QPaintDevice &PrinterSurface::device() { return *m_printer; }

double PrinterSurface::dpi() const { return m_printer->resolution(); }

double PrinterSurface::physicalWidth() const
{
    // The full rectangle follows the orientation: A4 in landscape is 297 mm wide.
    return m_printer->pageLayout().fullRect(QPageLayout::Millimeter).width();
}

double PrinterSurface::physicalHeight() const
{
    return m_printer->pageLayout().fullRect(QPageLayout::Millimeter).height();
}

int PrinterSurface::orientation() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void PrinterSurface::setOrientation(int orientation)
{
    m_printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void PrinterSurface::newPage()
{
    // Starts the document if nothing has been drawn yet and carries out a break still waiting, so
    // two calls in a row leave an empty page between them. The new break is only noted, and the
    // next drawing makes it.
    painter();
    m_pageBreakPending = true;
}

void PrinterSurface::beforeDrawing()
{
    if (!m_pageBreakPending) return;
    m_pageBreakPending = false;
    m_printer->newPage();
}

void PrinterSurface::endDoc()
{
    // A break with nothing drawn after it is dropped, so the job does not end in a blank sheet.
    m_pageBreakPending = false;
    endPainting();
}

void PrinterSurface::setCustomPaper(double widthMm, double heightMm)
{
    // ExactMatch keeps a size close to a standard one from being rounded to it. A size that equals
    // a standard one, such as 210 x 297, still becomes that standard, and customPaper() then
    // answers false.
    m_printer->setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                                     QPageSize::ExactMatch));
}

bool PrinterSurface::customPaper() const { return m_printer->pageLayout().pageSize().id() == QPageSize::Custom; }

void PrinterSurface::setStandardPaper(int pageSizeId)
{
    m_printer->setPageSize(QPageSize(QPageSize::PageSizeId(pageSizeId)));
}

// ---------------------------------------------------------------- pictures

PictureSurface::PictureSurface(double dpi) : m_dpi(dpi) {}

// Ends the painter while m_image, which it draws on, still exists.
PictureSurface::~PictureSurface() { endPainting(); }

void PictureSurface::setPhysicalSize(double widthMm, double heightMm)
{
    // The painter works on the image about to be dropped, so it is ended first. The next device()
    // call makes a blank page of the new size.
    endPainting();
    m_widthMm = widthMm;
    m_heightMm = heightMm;
    m_image = QImage();
}

QPaintDevice &PictureSurface::device()
{
    if (m_image.isNull()) {
        // A4 at 96 dpi gives 794 x 1123 pixels. At least one pixel each way keeps the image from
        // being null, so the painter can begin even before a size is set.
        const int w = std::max(1, int(std::lround(m_widthMm / kMmPerInch * m_dpi)));
        const int h = std::max(1, int(std::lround(m_heightMm / kMmPerInch * m_dpi)));
        m_image = QImage(w, h, QImage::Format_RGB32);
        // Qt turns point sizes into pixels by the image's own resolution, so it must agree with
        // m_dpi for text to have its right size on the page.
        m_image.setDotsPerMeterX(int(std::lround(m_dpi / 0.0254)));
        m_image.setDotsPerMeterY(int(std::lround(m_dpi / 0.0254)));
        // A new QImage holds undefined pixels until it is filled.
        m_image.fill(Qt::white);
    }
    return m_image;
}

void PictureSurface::clear()
{
    endPainting();
    // The image keeps its size; one not made yet needs nothing, since device() creates it white.
    if (!m_image.isNull()) m_image.fill(Qt::white);
}

QImage PictureSurface::image()
{
    // Closes the painter so the picture is complete when handed out; device() then supplies a
    // white page if nothing was ever drawn.
    endPainting();
    device();
    return m_image;
}

} // namespace printing
