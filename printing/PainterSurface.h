#pragma once

// Report surfaces drawn with QPainter: the printer (a QPrinter that the
// printer catalog prepared; each job is a printout, or a PDF file in
// tests) and picture surfaces (a QImage at a given resolution: the preview
// pages, and pictures a caller hands in).
//
//     auto page = std::make_shared<printing::PictureSurface>(96);
//     page->setPhysicalSize(210, 297);
//     page->setScale(210, 297);
//     page->printText(10, 10, u"Prova"_s);
//     QImage image = page->image();

#include "printing/ReportSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace printing {

class PainterSurface : public ReportSurface {
public:
    ~PainterSurface() override;

    double scaleWidth() const override { return m_scaleW; }
    double scaleHeight() const override { return m_scaleH; }
    void setScale(double width, double height) override;
    double pixelSize() const override;

    QString fontName() const override;
    void setFontName(const QString &name) override;
    double fontSize() const override { return m_font.pointSizeF(); }
    void setFontSize(double points) override;
    bool fontBold() const override { return m_font.bold(); }
    void setFontBold(bool on) override { m_font.setBold(on); m_metrics.reset(); }
    bool fontItalic() const override { return m_font.italic(); }
    void setFontItalic(bool on) override { m_font.setItalic(on); m_metrics.reset(); }
    bool fontUnderline() const override { return m_font.underline(); }
    void setFontUnderline(bool on) override { m_font.setUnderline(on); m_metrics.reset(); }
    void setColor(uint32_t rgb) override { m_rgb = rgb; }

    double textWidth(const QString &text) override;
    double textHeight(const QString &text) override;
    void printText(double x, double y, const QString &text) override;
    void printTurnedText(double x, double y, double width, double height, const QString &text,
                         bool downToUp) override;
    void line(double x1, double y1, double x2, double y2) override;
    void box(double x1, double y1, double x2, double y2, BoxMode mode, int64_t rgb = -1) override;
    void circle(double x, double y, double radius, bool filled) override;
    bool drawImage(const QString &file, double x, double y, double width, double height, double sourceWidth = 0,
                   double sourceHeight = 0) override;
    void imageSize(const QString &file, double &width, double &height) override;

    // A late-bound face for scripts (DirectObject): the type name only.
    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

protected:
    PainterSurface();
    /// The device drawn on, and the painter active on it (begun on first use).
    virtual QPaintDevice &device() = 0;
    /// The painter on the device, begun on first use; every drawing call
    /// takes it, after beforeDrawing.
    QPainter &painter();
    virtual void beforeDrawing() {}
    void endPainting();
    double unitsX() const;   // device pixels per unit of the scale
    double unitsY() const;
    /// The device's resolution in dots per inch.
    virtual double dpi() const = 0;

private:
    double fontPixels() const;
    QFont deviceFont() const;
    /// The font's metrics on the device, kept until the font changes.
    const QFontMetricsF &metrics();

    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
    QString m_requestedFamily;
    uint32_t m_rgb = 0;
    double m_scaleW = 0, m_scaleH = 0;
};

/// The printer of the catalog, one job from the first drawing to endDoc.
class PrinterSurface final : public PainterSurface {
public:
    /// `deviceName` is a printer of ui::printerCatalog().
    explicit PrinterSurface(const QString &deviceName);
    ~PrinterSurface() override;
    Kind kind() const override { return Kind::Printer; }
    QString typeName() const override { return QStringLiteral("Printer"); }
    double physicalWidth() const override;
    double physicalHeight() const override;
    void setPhysicalSize(double, double) override {}
    int orientation() const override;
    void setOrientation(int orientation) override;
    void clear() override {}
    void newPage() override;
    void endDoc() override;
    QString deviceName() const { return m_deviceName; }
    /// Paper of a size of its own (a continuous-form module), in
    /// millimetres of the portrait page; the next page takes it.
    void setCustomPaper(double widthMm, double heightMm);
    /// True while the paper is one setCustomPaper gave.
    bool customPaper() const;
    /// Back to a paper of the standard sizes.
    void setStandardPaper(int pageSizeId);

protected:
    QPaintDevice &device() override;
    double dpi() const override;
    void beforeDrawing() override;

private:
    QString m_deviceName;
    std::unique_ptr<QPrinter> m_printer;
    // A page break waits for the next drawing: a job that ends right after
    // one has no blank last page.
    bool m_pageBreakPending = false;
};

/// A picture: a white image of the physical size at `dpi`.
class PictureSurface : public PainterSurface {
public:
    explicit PictureSurface(double dpi);
    ~PictureSurface() override;
    Kind kind() const override { return Kind::Picture; }
    QString typeName() const override { return QStringLiteral("PictureBox"); }
    double physicalWidth() const override { return m_widthMm; }
    double physicalHeight() const override { return m_heightMm; }
    void setPhysicalSize(double widthMm, double heightMm) override;
    void clear() override;
    /// The drawing as it stands.
    QImage image();

protected:
    QPaintDevice &device() override;
    double dpi() const override { return m_dpi; }

private:
    double m_dpi;
    double m_widthMm = 0, m_heightMm = 0;
    QImage m_image;
};

} // namespace printing
