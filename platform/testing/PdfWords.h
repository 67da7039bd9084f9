#pragma once

// The words of a PDF file page by page with their boxes, as poppler's
// pdftotext -bbox places them: for tests that check where a printout put
// its texts.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorviktest {

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;   // millimetres from the page's top left
};

inline std::vector<std::vector<PdfWord>> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<std::vector<PdfWord>> pages;
    static const QRegularExpression page(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                                        "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    auto it = page.globalMatch(html);
    const double mm = 25.4 / 72;
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.emplace_back();
            continue;
        }
        pages.back().push_back({m.captured(5), m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                                m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
    }
    return pages;
}

} // namespace quorviktest
