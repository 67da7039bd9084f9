// The articles' fixed list layout of 1,000 rows printed into a PDF file.
//
// BM_FixedLayout1000 prints drArticoli over 1,000 article rows (code,
// description, stock and three prices a row, page header and footer with
// the page numbers, the count and the stock's sum at the end) on a PDF
// file printer through the banded report writer. The baseline draws the
// same texts (formatted the same way) and lines with QPainter into a
// QPdfWriter, 45 rows a page. The two are timed in turns in thread CPU
// time; x_baseline is the median of the passes' ratios. Target: at most 2.

#include "BenchRatio.h"
#include "OffscreenMain.h"
#include "PdfBaseline.h"

#include "quorvik/ui/printing/layouts/FixedLayoutDesigns.h"

#include "com/Runtime.h"
#include "printing/BandedReport.h"
#include "ui/controls/Printing.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;

QTemporaryDir &folder()
{
    static QTemporaryDir *dir = [] {
        auto *made = new QTemporaryDir;
        ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(made->path(), QStringList{"Ufficio"}));
        return made;
    }();
    return *dir;
}

std::shared_ptr<printing::ReportData> articles()
{
    static const auto data = [] {
        auto d = std::make_shared<printing::ReportData>();
        d->columns = {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Quantità"),
                      QStringLiteral("PrezzoVendita"), QStringLiteral("PrezzoAcquisto"),
                      QStringLiteral("PrezzoAcquistoMedio")};
        for (int i = 1; i <= kRows; ++i)
            d->rows.push_back({com::Variant(QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'))),
                               com::Variant(QStringLiteral("Articolo numero %1").arg(i)), com::Variant(double(i % 40)),
                               com::Variant(com::Currency::fromScaled(int64_t(i) * 12345)),
                               com::Variant(com::Currency::fromScaled(int64_t(i) * 8000)),
                               com::Variant(com::Currency::fromScaled(int64_t(i) * 8100))});
        return d;
    }();
    return data;
}

double layout()
{
    folder();
    const double start = benchratio::threadSeconds();
    auto report = quorvik::layouts::drArticoli();
    report->Title = QStringLiteral("Articoli");
    report->setDataSource(articles());
    report->printOn(QStringLiteral("Ufficio"));
    return benchratio::threadSeconds() - start;
}

QString money(const com::Variant &v) { return vb::Format(v, com::Variant(QStringLiteral("#,##0.00"))).toString(); }

double painted()
{
    const auto data = articles();
    const double start = benchratio::threadSeconds();
    benchratio::PdfBaseline sheet(folder().filePath(QStringLiteral("baseline.pdf")));
    QPdfWriter &pdf = sheet.pdf;
    QPainter &p = sheet.p;
    const double mm = sheet.mm, ascent = sheet.ascent;
    const int pages = (kRows + 44) / 45;
    const auto frame = [&](int page) {
        p.drawText(QPointF(10 * mm, 10 * mm + ascent), QStringLiteral("Articoli"));
        p.drawText(QPointF(170 * mm, 10 * mm + ascent), QStringLiteral("Pag. %1 / %2").arg(page).arg(pages));
        const char *headings[] = {"Codice", "Descrizione", "Giacenza", "Vendita", "Acquisto", "Acq. Medio"};
        for (int c = 0; c < 6; ++c) p.drawText(QPointF((10 + 32 * c) * mm, 18 * mm + ascent), QString::fromLatin1(headings[c]));
        p.drawLine(QPointF(10 * mm, 23 * mm), QPointF(200 * mm, 23 * mm));
        p.drawLine(QPointF(10 * mm, 282 * mm), QPointF(200 * mm, 282 * mm));
        p.drawText(QPointF(10 * mm, 283 * mm + ascent), QStringLiteral("30/12/2026"));
        p.drawText(QPointF(35 * mm, 283 * mm + ascent), QStringLiteral("09:00:00"));
        p.drawText(QPointF(170 * mm, 283 * mm + ascent), QStringLiteral("Pag. %1 / %2").arg(page).arg(pages));
    };
    int page = 1, onPage = 0;
    frame(page);
    for (const auto &row : data->rows) {
        if (onPage == 45) {
            pdf.newPage();
            frame(++page);
            onPage = 0;
        }
        const double y = (25 + 5.5 * onPage++) * mm + ascent;
        p.drawText(QPointF(10 * mm, y), row[0].toString());
        p.drawText(QPointF(42 * mm, y), row[1].toString());
        p.drawText(QPointF(74 * mm, y), vb::Format(row[2], com::Variant(QStringLiteral("#,##0.###"))).toString());
        for (int c = 3; c < 6; ++c) p.drawText(QPointF((10 + 32 * c) * mm, y), money(row[size_t(c)]));
    }
    p.drawText(QPointF(10 * mm, 270 * mm + ascent), QStringLiteral("Numero degli articoli: %1").arg(kRows));
    p.end();
    return benchratio::threadSeconds() - start;
}

void BM_FixedLayout1000(benchmark::State &state)
{
    layout(); // warms the fonts
    benchratio::timeInTurns(state, painted, layout, "x_baseline", "baseline_ms");
}
BENCHMARK(BM_FixedLayout1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
