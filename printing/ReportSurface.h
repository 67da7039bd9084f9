#pragma once

// What the report page object draws on and measures with: the printer, a
// preview page, a picture surface or a spreadsheet sheet. Positions and
// sizes are in the surface's user scale, which the page object sets to
// millimetres of the sheet (ScaleWidth x ScaleHeight); the physical size is
// the surface's own, in millimetres, so that the two give the reduction of a
// preview page.
//
//     surface.setScale(210, 297);                       // one unit = 1 mm
//     surface.setFontName(u"Arial"_s);
//     surface.printText(20, 30, u"Totale"_s);          // top-left of the text
//     surface.box(10, 10, 60, 20, ReportSurface::Filled);
//
// Text, lines and fills use the surface's colour (ForeColor and FillColor
// of the old surfaces, kept equal by the page object). Spreadsheet sheets
// take only cell writes: every drawing member of a sheet raises the
// automation error 438, which reaches the script.

#include "com/Dispatch.h"

#include <QString>

#include <cstdint>

namespace printing {

class ReportSurface : public com::IDispatchable {
public:
    enum class Kind { Printer, PreviewPage, Picture, Sheet };
    enum BoxMode { Outline, Filled };

    ~ReportSurface() override;

    virtual Kind kind() const = 0;

    // Scale (the platform's scale mode 6 and a user scale of millimetres).
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
    virtual void setScale(double width, double height) = 0;
    /// The surface's physical size in millimetres (a window's or a page's);
    /// a printer's is its paper in the current orientation.
    virtual double physicalWidth() const = 0;
    virtual double physicalHeight() const = 0;
    /// Sizes a preview page or picture (printers keep their paper).
    virtual void setPhysicalSize(double widthMm, double heightMm) = 0;
    /// One device pixel in millimetres of the user scale.
    virtual double pixelSize() const = 0;
    /// The printer's orientation: 1 portrait, 2 landscape.
    virtual int orientation() const { return 1; }
    virtual void setOrientation(int) {}
    /// Clears the drawing (Cls, or loading an empty picture).
    virtual void clear() = 0;

    // Font and colour.
    /// The family the surface shows for the one last requested: the request
    /// itself when the surface has that font, another family when not.
    virtual QString fontName() const = 0;
    virtual void setFontName(const QString &name) = 0;
    /// Points, possibly fractional.
    virtual double fontSize() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontBold(bool on) = 0;
    virtual bool fontItalic() const = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual bool fontUnderline() const = 0;
    virtual void setFontUnderline(bool on) = 0;
    /// 0x00BBGGRR.
    virtual void setColor(uint32_t rgb) = 0;

    // Measuring and drawing.
    virtual double textWidth(const QString &text) = 0;
    virtual double textHeight(const QString &text) = 0;
    /// One line of text with its top-left corner at (x, y), background left
    /// transparent.
    virtual void printText(double x, double y, const QString &text) = 0;
    /// The text turned a quarter, black pixels of the colour on white,
    /// opaque, in the box of `width` x `height` at (x, y): read from bottom
    /// to top when `downToUp`, else from top to bottom.
    virtual void printTurnedText(double x, double y, double width, double height, const QString &text,
                                 bool downToUp) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    /// A rectangle between two corners in the surface's colour, or in
    /// `rgb` when given (>= 0).
    virtual void box(double x1, double y1, double x2, double y2, BoxMode mode, int64_t rgb = -1) = 0;
    virtual void circle(double x, double y, double radius, bool filled) = 0;
    /// An image file; false when it cannot be read. `sourceWidth` and
    /// `sourceHeight` (> 0) take that part of the picture from its top-left
    /// corner, in the picture's natural size in scale units.
    virtual bool drawImage(const QString &file, double x, double y, double width, double height,
                           double sourceWidth = 0, double sourceHeight = 0) = 0;
    /// The natural size of an image file in scale units (0 x 0 unreadable).
    virtual void imageSize(const QString &file, double &width, double &height) = 0;

    // Pages (printers).
    virtual void newPage() {}
    virtual void endDoc() {}

    // Cells (sheets).
    /// Writes one cell, row and column from 1: a text, a number (Double) or
    /// a date, as the page object typed it.
    virtual void writeCell(int row, int column, const com::Variant &value);

protected:
    [[noreturn]] static void raiseNoSuchMember();
};

using ReportSurfacePtr = std::shared_ptr<ReportSurface>;

} // namespace printing
