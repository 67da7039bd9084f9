#pragma once

// The hand-drawn baseline the print benchmarks measure against: an A4 PDF
// without margins at 1,200 dots an inch, painted in Liberation Sans 10 pt,
// with the millimetre and the font's ascent in device units.

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace benchratio {

struct PdfBaseline {
    explicit PdfBaseline(const QString &path) : pdf(path)
    {
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(1200);
        p.begin(&pdf);
        font.setPointSizeF(10);
        p.setFont(font);
        ascent = QFontMetricsF(font, &pdf).ascent();
    }

    QPdfWriter pdf;
    QPainter p;
    QFont font{QStringLiteral("Liberation Sans")};
    const double mm = 1200 / 25.4;
    double ascent = 0;
};

} // namespace benchratio
