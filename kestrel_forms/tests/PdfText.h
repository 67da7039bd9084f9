#pragma once

// What a printout says and where, and the bars a reader finds on its pages: the words of a PDF file of the test
// printers as poppler's pdftotext reads them, in millimetres from each
// page's top left corner.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include <zbar.h>

namespace kftest {

struct PdfWord {
    QString text;
    double x, y;   // the word's top left corner
    int page;      // from 1
    double xMax = 0, yMax = 0;
};

inline std::vector<PdfWord> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    int page = 0;
    const double mm = 25.4 / 72;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) ++page;
        else words.push_back({m.captured(5), m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm, page,
                              m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
    }
    return words;
}

inline const PdfWord *findWord(const std::vector<PdfWord> &words, const QString &text)
{
    for (const PdfWord &w : words)
        if (w.text == text) return &w;
    return nullptr;
}

/// The words of a printout from top to bottom, page after page.
inline QStringList printedLines(const QString &pdf)
{
    auto words = pdfWords(pdf);
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return a.page != b.page ? a.page < b.page : a.y < b.y - 0.1;
    });
    QStringList out;
    for (const PdfWord &w : words) out << w.text;
    return out;
}

// What a barcode reader finds on a picture: "TYPE:data" per symbol.
inline QStringList decodeBars(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < grey.height(); ++y) pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(unsigned(grey.width()), unsigned(grey.height()), "Y800", pixels.constData(),
                      static_cast<unsigned long>(pixels.size()));
    scanner.scan(image);
    QStringList found;
    for (auto sym = image.symbol_begin(); sym != image.symbol_end(); ++sym)
        found << QString::fromStdString(sym->get_type_name() + ":" + sym->get_data());
    found.sort();
    return found;
}

// A page of a PDF file as pdftoppm draws it.
inline QImage pdfPage(const QString &pdf, int page, const QString &folder)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("pagina"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    p.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace kftest
