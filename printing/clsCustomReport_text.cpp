// The page object's text members: wrapped, centred, right-aligned and
// vertical text, and text written into a spreadsheet's cells.

#include "printing/clsCustomReport.h"

#include "printing/report_p.h"
#include "printing/TextBreaks.h"

#include "com/Runtime.h"

#include <algorithm>

namespace printing {

namespace {

// The cell's value as the spreadsheet kind types it: a number for a numeric
// text, for the one kind a date for a text such as 31/12/2024, else the text.
com::Variant cellValue(const QString &text, bool excel)
{
    const com::Variant v(text);
    if (vb::IsNumeric(v)) return vb::CDbl(v);
    if (excel && text.size() > 5 && vb::IsDate(v) && !text.at(2).isDigit() && !text.at(5).isDigit())
        return vb::CDate(v);
    return v;
}

} // namespace

// Kept apart from the class so that the line search reads as one algorithm.
class CustomReportText {
public:
    CustomReportText(clsCustomReport &r, ReportSurface &s) : report(r), surface(s) {}

    double width(const QString &t) { return surface.textWidth(t); }

    // The first n characters of `text` whose width comes to about `wrap`:
    // a search that halves its step each time it turns round.
    int searchLine(const QString &text, double wrap, double &w)
    {
        int n = int(text.size());
        if (w != wrap) {
            n = std::min(int(detail::roundEven(wrap / w * n)), int(text.size()));
            w = width(detail::trimRight(text.left(n)));
            int step = int(detail::roundEven(n / 2.0));
            bool forward = false;
            while (n <= text.size()) {
                double d = 0;
                if (w == wrap) break;
                if (w > wrap) {
                    n -= step;
                    d = -width(text.mid(n, step));
                    if (forward) step = int(detail::roundEven(step / 2.0));
                    forward = false;
                } else {
                    step = std::min(step, int(text.size()) - n);
                    if (step > 0) {
                        d = width(text.mid(n, step));
                        n += step;
                        if (!forward) step = int(detail::roundEven(step / 2.0));
                    }
                    forward = true;
                }
                if (step == 0) break;
                w += d;
            }
        }
        // A line always takes one character at least, or a first character
        // wider than the whole width would print nothing for ever; it is
        // as wide as that character.
        if (n < 1) {
            n = 1;
            w = width(detail::trimRight(text.left(1)));
        }
        return n;
    }

    float print(float nY, float nX, const QString &source, float nWrapLen, bool keepBreaks, float nMaxWrapHeight,
                bool bCenter)
    {
        QString text = normaliseBreaks(source, keepBreaks);
        const double x0 = double(report.CurX()) + nX;
        double y = double(report.CurY()) + nY;
        const double h = surface.textHeight(QStringLiteral("|"));
        double used = 0;
        double widest = 0;
        while (!text.isEmpty()) {
            const qsizetype cr = keepBreaks ? text.indexOf(QLatin1Char('\r')) : -1;
            bool mustBreak = cr >= 0;
            const QString piece = mustBreak ? text.left(cr) : text;
            double w = 0;
            if (nWrapLen > 0 || mustBreak) {
                try {
                    w = width(piece);
                    if (nWrapLen > 0 && w > nWrapLen) mustBreak = true;
                } catch (const com::ComError &) {
                    w = report.ReportWidth();
                    mustBreak = true;
                }
            }
            QString line, rest;
            if (!mustBreak) {
                line = text;
                w = width(text);
            } else if (nWrapLen == 0 || w <= nWrapLen) {
                line = detail::trimRight(piece);
                rest = cr >= 0 ? text.mid(cr + 1) : QString();
            } else {
                // The search runs within the piece, so a line never takes
                // the text's own line end with it.
                const int n = searchLine(piece, nWrapLen, w);
                const qsizetype blank = piece.left(n).lastIndexOf(QLatin1Char(' '));
                if (blank >= 0) {
                    line = detail::trimRight(piece.left(blank));
                    w -= width(QStringLiteral(" "));
                    rest = text.mid(blank + 1);
                } else {
                    line = detail::trimRight(piece.left(n));
                    rest = text.mid(n);
                }
            }
            double x = x0;
            double lineWidth = w;
            if (bCenter && nWrapLen > w) {
                x += (nWrapLen - w) / 2;
                lineWidth = w + (nWrapLen - w) / 2;
            }
            surface.printText(x, y, line);
            const float taken = float(h + (y - report.CurY()));
            if (taken > report.m_rowDimText) report.m_rowDimText = taken;
            while (rest.startsWith(QLatin1Char('\r'))) rest.remove(0, 1);
            while (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
            widest = std::max(widest, lineWidth);
            text = rest;
            if (!text.isEmpty()) {
                if (nMaxWrapHeight > 0) {
                    used += h;
                    if (nMaxWrapHeight < used + h) break;
                }
                y += h;
            }
        }
        return float(widest);
    }

    clsCustomReport &report;
    ReportSurface &surface;
};

float clsCustomReport::TxtOut(float nY, float nX, const QString &text, float nWrapLen, bool bMantainOriginalWrap,
                              float nMaxWrapHeight, bool bCenter)
{
    BeginModuleOutput();
    if (usesSheet()) {
        const QString value = normaliseBreaks(text, bMantainOriginalWrap);
        // Cells count from 1; the application makes whole numbers of the
        // positions, halves to even.
        const int row = int(detail::roundEven(double(CurY()) + nY));
        const int column = int(detail::roundEven(double(CurX()) + nX));
        surface().writeCell(row, column, cellValue(value, m_appKind.contains(QLatin1String("Excel"))));
        return 0;
    }
    return CustomReportText(*this, surface()).print(nY, nX, text, nWrapLen, bMantainOriginalWrap, nMaxWrapHeight,
                                                    bCenter);
}

float clsCustomReport::TxtOutC(float nY, const QString &text, float nWrapLen, bool bMantainOriginalWrap,
                               float nMaxWrapHeight)
{
    if (nWrapLen == 0) nWrapLen = m_reportWidth - m_moduleX;
    return TxtOut(nY, 0, text, nWrapLen, bMantainOriginalWrap, nMaxWrapHeight, true);
}

float clsCustomReport::TxtOutR(float nY, float nEndX, const QString &text)
{
    BeginModuleOutput();
    ReportSurface &s = surface();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    const double w = s.textWidth(text);
    s.printText(double(CurX()) + nEndX - w, double(CurY()) + nY, text);
    return float(w);
}

float clsCustomReport::TxtOutV(float nY, float nX, const QString &text, bool bDownToUp, bool bBaseToLastChar)
{
    BeginModuleOutput();
    ReportSurface &s = surface();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    const double w = s.textWidth(text);
    const double h = s.textHeight(text);
    const double x = double(CurX()) + nX;
    double y = double(CurY()) + nY;
    // Turned, the text is h wide and w tall; from its base it rises.
    if (bBaseToLastChar) y = y - w + h;
    s.printTurnedText(x, y, h, w, text, bDownToUp);
    return float(w);
}

} // namespace printing
