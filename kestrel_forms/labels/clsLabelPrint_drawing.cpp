// The label page object's drawing members: text (wrapped, centred,
// right-aligned, turned), boxes, circles, lines, images and barcodes, all
// placed from the current label's top-left corner.

#include "kestrel_forms/labels/clsLabelPrint.h"

#include "kestrel_forms/common/modForm.h"

#include "printing/TextBreaks.h"
#include "printing/modBarcodeGenerator.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QCoreApplication>

#include <cmath>

namespace kforms {

namespace {

using printing::normaliseBreaks;
using printing::trimRight;

// The three colour bytes are equal, so the value is the same grey whether it is read as RGB or
// BGR.
constexpr int64_t kShadowGrey = 12632256; // RGB 192, 192, 192

// Halves to the even neighbour, as the language's whole-number division operands.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Lengths must fit a signed 16-bit count: 32767 passes, 32768 raises the overflow error. Negative
// values pass, so callers deal with those themselves.
void checkSixteenBits(qsizetype n)
{
    if (n > 32767) com::raiseError(com::vbErrOverflow);
}

} // namespace

// The line search of TxtOut, kept apart so that it reads as one algorithm.
class LabelText {
public:
    // Both members are references, so the object must not outlive the page or the surface. TxtOut
    // uses it as a temporary for one call.
    LabelText(clsLabelPrint &p, printing::ReportSurface &s) : prn(p), surface(s) {}

    double width(const QString &t) { return surface.textWidth(t); }
    double height(const QString &t)
    {
        // The text carries CR as its line end; it is measured with LF instead, on a copy, so the
        // caller's string keeps its CRs.
        QString lines = t;
        lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return surface.textHeight(lines);
    }

    // The longest prefix of `r` of about `wrap`, n its candidate length and
    // `l` its width: the step halves each time the prefix was too wide.
    int search(const QString &r, int n, double wrap, double l)
    {
        // With characters 1 wide, n = 10 and wrap = 4: the step starts at 5, n goes to 5 with step
        // 2 (2.5 rounds to even), then to 3 with step 1, then grows to 4, whose width equals wrap,
        // and the search stops.
        int step = roundEven(n / 2.0);
        // Growing leaves the step as it is. Shrinking with step 1 gives a step of 0, since 0.5
        // rounds to 0, and that ends the search. An n past the end of the text ends it too, which
        // is why the caller limits the result to the piece's size.
        while (n <= r.size() && step >= 1 && l != wrap) {
            if (l > wrap) {
                n -= step;
                step = roundEven(step / 2.0);
            } else {
                n += step;
            }
            checkSixteenBits(n);
            // Trailing blanks do not count towards the width. The max is needed because
            // QString::left returns the whole string for a negative length.
            l = width(trimRight(r.left(std::max(n, 0))));
        }
        // One character at least, or a first character wider than the
        // whole width would print nothing for ever.
        return std::max(n, 1);
    }

    // One line, centred in the wrap width when asked; its extent.
    double printLine(double x, double y, const QString &line, float wrap, bool center)
    {
        const double w = width(line);
        double extent = w;
        if (center && w < wrap) {
            x += (wrap - w) / 2;
            // The extent runs from the unshifted x to the end of the text: 20 + 15 = 35 in that
            // case.
            extent = w + (wrap - w) / 2;
        }
        surface.printText(x, y, line);
        return extent;
    }

    // Each pass takes one line off the front of r, prints it and moves y down, until r is empty or
    // maxHeight stops it. The result is the widest extent printed; empty text prints nothing,
    // returns 0 and leaves m_sngCurPosTextY alone.
    float print(float posY, float posX, const QString &text, float wrap, bool keepBreaks, float maxHeight, bool center)
    {
        QString r = normaliseBreaks(text, keepBreaks);
        // Checked after the breaks are normalised, as that is the text the int positions below run
        // over.
        checkSixteenBits(r.size());
        // A posX of -1 centres the text on the label by its full width before any wrapping: on a
        // label 100 wide, text of 40 starts at 30, and text of 120 would start at -10 and is put
        // at 0.
        if (posX == -1) {
            posX = float((prn.m_sngLabelWidth - width(r)) / 2);
            if (posX <= 0) posX = 0;
        }
        const double x0 = double(prn.originX()) + posX;
        const double top = prn.originY();
        // A posY of -1 starts at m_sngCurPosTextY, an offset from the label's top. The loop below
        // records tops of lines there, not bottoms.
        double y = top + (posY == -1 ? prn.m_sngCurPosTextY : posY);
        double widest = 0, total = 0;
        while (!r.isEmpty()) {
            int n = int(r.size());
            bool pending = false;
            // When breaks are kept, a CR limits this line to the text before it. A CR at position
            // 0 gives an empty line, which still moves y down.
            if (keepBreaks) {
                const qsizetype cr = r.indexOf(QLatin1Char('\r'));
                if (cr >= 0) {
                    n = int(cr);
                    pending = true;
                }
            }
            bool wraps = false;
            double l = 0;
            // A wrap of 0 or less skips the measuring and the line is not split. The width found
            // here goes on to search as its starting value.
            if (!pending && wrap > 0) {
                l = width(r.left(n));
                wraps = l > wrap;
            } else if (pending && wrap > 0) {
                const double w = width(r.left(n));
                if (w > wrap) {
                    l = w;
                    wraps = true;
                }
            }
            QString line;
            // Stays -1 when the rest of the text fits on this line; otherwise it is the index in r
            // where the following text starts.
            qsizetype restAt = -1;
            if (wraps) {
                // The search stays before a pending break: a line never
                // takes the text's own line end with it.
                const QString piece = pending ? r.left(n) : r;
                n = std::min(search(piece, n, wrap, l), int(piece.size()));
                // Breaks at the last blank before the cut: for "Hello big world" cut at 11, the
                // blank at 9 gives the line "Hello big" and the rest starts at 10 with "world".
                const qsizetype blank = r.left(n).lastIndexOf(QLatin1Char(' '));
                if (blank >= 0) {
                    line = r.left(blank);
                    restAt = blank + 1;
                } else {
                    // A word with no blank before the cut is split there. As n is at least 1, r
                    // gets shorter and the loop ends.
                    line = r.left(n);
                    restAt = n;
                }
            } else if (pending) {
                line = r.left(n);
                // The rest starts at the CR itself, which is removed with the leading characters
                // below.
                restAt = n;
            }
            const double x = x0;
            double extent = 0;
            if (restAt >= 0) {
                line = trimRight(line);
                extent = printLine(x, y, line, wrap, center);
                QString rest = r.mid(restAt);
                // CRs in a row are dropped together, then the blanks after them, so the next line
                // starts at its first other character. With a, CR, CR, b in r, the next line is b.
                qsizetype skip = 0;
                while (skip < rest.size() && rest.at(skip) == QLatin1Char('\r')) ++skip;
                rest = rest.mid(skip);
                skip = 0;
                while (skip < rest.size() && rest.at(skip) == QLatin1Char(' ')) ++skip;
                r = rest.mid(skip);
            } else {
                line = r;
                extent = printLine(x, y, line, wrap, center);
                r.clear();
            }
            // Grows only: text printed higher up the label does not move the recorded position
            // back.
            if (y - top > prn.m_sngCurPosTextY) prn.m_sngCurPosTextY = float(y - top);
            widest = std::max(widest, extent);
            if (r.isEmpty()) break;
            // An empty line is measured as a blank, so that it still takes up a line's height.
            const double h = height(line.isEmpty() ? QStringLiteral(" ") : line);
            if (maxHeight > 0) {
                total += height(r);
                if (h + total > maxHeight) break;
            }
            y += h;
        }
        return float(widest);
    }

    clsLabelPrint &prn;
    printing::ReportSurface &surface;
};

// A p_sngPosY or p_sngPosX of -1 is not a coordinate here: it asks for the recorded text position
// or for centring on the label.
float clsLabelPrint::TxtOut(float p_sngPosY, float p_sngPosX, const QString &p_strText, float p_sngWrapLen,
                            bool p_blnMantainOriginalWrap, float p_sngMaxWrapHeight, bool p_blnCenter)
{
    return LabelText(*this, surface())
        .print(p_sngPosY, p_sngPosX, p_strText, p_sngWrapLen, p_blnMantainOriginalWrap, p_sngMaxWrapHeight, p_blnCenter);
}

// The text ends at p_sngEndPosX: with an end of 50 and a width of 12 it starts at 38. It is one
// unwrapped line, -1 has no special meaning, and m_sngCurPosTextY is not moved.
float clsLabelPrint::TxtOutR(float p_sngPosY, float p_sngEndPosX, const QString &p_strText)
{
    printing::ReportSurface &s = surface();
    const double w = s.textWidth(p_strText);
    s.printText(double(originX()) + p_sngEndPosX - w, double(originY()) + p_sngPosY, p_strText);
    return float(w);
}

float clsLabelPrint::TxtOutC(float p_sngPosY, const QString &p_strText, float p_sngWrapLen,
                             bool p_blnMantainOriginalWrap, float p_sngMaxWrapHeight)
{
    // Centring happens line by line and only for lines narrower than the wrap width, so a wrap of
    // 0 would centre nothing. The label width stands in for it.
    if (p_sngWrapLen == 0) p_sngWrapLen = m_sngLabelWidth;
    return TxtOut(p_sngPosY, 0, p_strText, p_sngWrapLen, p_blnMantainOriginalWrap, p_sngMaxWrapHeight, true);
}

float clsLabelPrint::TxtOutV(float p_sngPosY, float p_sngPosX, const QString &p_strText, bool p_bDownToUp,
                             bool p_bBaseToLastChar)
{
    printing::ReportSurface &s = surface();
    const double w = s.textWidth(p_strText);
    const double h = s.textHeight(p_strText);
    const double x = double(originX()) + p_sngPosX;
    double y = double(originY()) + p_sngPosY;
    // Moves the block up by its turned height w and down by one line height h, so it ends one line
    // below the given position: y = 50, w = 30, h = 4 gives a top of 24 and an end at 54.
    if (p_bBaseToLastChar) y = y - w + h;
    // Turned a quarter, the block is h wide and w tall, opaque white.
    s.printTurnedText(x, y, h, w, p_strText, p_bDownToUp);
    return float(w);
}

void clsLabelPrint::BoxOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngDimX, bool p_blnFill,
                           bool p_blnShadow)
{
    using S = printing::ReportSurface;
    S &s = surface();
    const double x0 = double(originX()) + p_sngPosX, y0 = double(originY()) + p_sngPosY;
    const double x1 = x0 + p_sngDimX, y1 = y0 + p_sngDimY;
    // The shadow is left out when either side is shorter than 2. The sides are compared without
    // sign, as a box may be given with negative sizes.
    if (p_blnShadow && std::fabs(p_sngDimY) >= 2 && std::fabs(p_sngDimX) >= 2) {
        const double r = s.pixelSize();
        // Two grey strips 0.8 thick lie below the bottom edge and right of the right edge,
        // starting 0.8 in from the corner and one pixel further out. They are drawn first, so the
        // box itself comes on top.
        s.box(x0 + 0.8 + r, y1 + r, x1 + 0.8 + r, y1 + 0.8 + r, S::Filled, kShadowGrey);
        s.box(x1 + r, y0 + 0.8 + r, x1 + 0.8 + r, y1 + 0.8 + r, S::Filled, kShadowGrey);
    }
    if (p_blnFill) {
        s.box(x0, y0, x1, y1, S::Filled);
        return;
    }
    // The outline is four boxes without thickness, one for each edge, the same way LineOut draws
    // straight lines.
    s.box(x0, y0, x1, y0, S::Outline);
    s.box(x0, y1, x1, y1, S::Outline);
    s.box(x0, y0, x0, y1, S::Outline);
    s.box(x1, y0, x1, y1, S::Outline);
}

void clsLabelPrint::CircleOut(float p_sngPosY, float p_sngPosX, float p_sngRadius, bool p_blnFill)
{
    surface().circle(double(originX()) + p_sngPosX, double(originY()) + p_sngPosY, p_sngRadius, p_blnFill);
}

void clsLabelPrint::LineOut(float p_sngPosY, float p_sngPosX, float p_sngToPosY, float p_sngToPosX)
{
    printing::ReportSurface &s = surface();
    const double x1 = double(originX()) + p_sngPosX, y1 = double(originY()) + p_sngPosY;
    const double x2 = double(originX()) + p_sngToPosX, y2 = double(originY()) + p_sngToPosY;
    // Only slanted lines go to line(). Horizontal and vertical ones, and a line of no length, are
    // drawn as a flat box, like the edges of BoxOut.
    if (x1 != x2 && y1 != y2) s.line(x1, y1, x2, y2);
    else s.box(x1, y1, x2, y2, printing::ReportSurface::Outline);
}

void clsLabelPrint::ImageOut(const com::Variant &p_vntImage, float p_sngPosY, float p_sngPosX, float p_sngDimY,
                             float p_sngDimX, bool p_blnStretch)
{
    printing::ReportSurface &s = surface();
    // Pictures reach labels as files only: any other value is no picture.
    if (p_vntImage.varType() != com::vbString) com::raiseError(com::vbErrTypeMismatch);
    const QString given = p_vntImage.toString();
    QString path = modOSWinUtil::ResolveAppPath(given, QCoreApplication::applicationDirPath());
    // The path is tried as it stands first, then with forward slashes, since a backslash separates
    // folders on Windows but not elsewhere. The message shows the path as the script gave it.
    if (!modOSWinUtil::FileExists(path)) {
        QString slashed = path;
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!modOSWinUtil::FileExists(slashed))
            raiseMessage(QStringLiteral("Impossibile accedere al file dell'immagine: ") + given);
        path = slashed;
    }
    // Both start at 0, so a size that was not filled in is caught by the test below, which also
    // keeps zero out of the divisions further on.
    double naturalW = 0, naturalH = 0;
    s.imageSize(path, naturalW, naturalH);
    if (naturalW <= 0 || naturalH <= 0)
        raiseMessage(QStringLiteral("Immagine non accessibile o non valida: ") + given);

    const double x = double(originX()) + p_sngPosX, y = double(originY()) + p_sngPosY;
    double dimX = p_sngDimX, dimY = p_sngDimY;
    // Exactly one positive size with stretch: the other follows the picture's proportions. A
    // picture of 40 by 20 with dimX = 10 gets dimY = 20 / 40 * 10 = 5.
    if (p_blnStretch && ((dimX == 0) != (dimY == 0)) && (dimX > 0 || dimY > 0)) {
        if (dimY == 0) dimY = naturalH / naturalW * dimX;
        else dimX = naturalW / naturalH * dimY;
    }
    // A size still at 0 here means natural size for both, so without stretch a single given
    // dimension has no effect.
    if (dimX == 0 || dimY == 0) s.drawImage(path, x, y, naturalW, naturalH);
    else if (p_blnStretch) s.drawImage(path, x, y, dimX, dimY);
    // Not stretched: the part of the picture of that size, from its
    // top-left corner, at the picture's natural scale.
    else s.drawImage(path, x, y, naturalW, naturalH, dimX, dimY);
}

float clsLabelPrint::Barcode128bOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngBaseBarDimX,
                                    const QString &p_strCode)
{
    // The barcode functions take the vertical position before the horizontal one, both already
    // moved to the label's origin. Their result is returned unchanged.
    return modBarcodeGenerator::DrawBarcode128B(surface(), p_strCode, originY() + p_sngPosY, originX() + p_sngPosX,
                                                p_sngDimY, p_sngBaseBarDimX);
}

float clsLabelPrint::BarcodeEANOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngBaseBarDimX,
                                   const QString &p_strCode)
{
    return modBarcodeGenerator::DrawBarcodeEAN(surface(), p_strCode, originY() + p_sngPosY, originX() + p_sngPosX,
                                               p_sngDimY, p_sngBaseBarDimX);
}

} // namespace kforms
