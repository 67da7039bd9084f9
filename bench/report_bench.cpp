// A report of 1,000 articles printed into a PDF file.
//
// BM_Report1000 runs the report runner over 1,000 articles with a page
// object set up as a profile would (50 rows of 5 mm per A4 page, a mask per
// page, three texts and a line per row), so that every row goes through the
// script engine, the data source's script face and the page object into the
// PDF printer. The baseline draws the same texts and lines with QPainter into
// a QPdfWriter. The two are timed in turns, pass by pass, in thread CPU time,
// and the median of the passes' ratios is x_baseline. Target: at most 4.
// rss_growth_kb is what the process's resident memory grew by over the
// report's passes after the first: pages are written as they end, so it
// stays near 0 whatever the number of pages.

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"
#include "PdfBaseline.h"

#include "kestrel_forms/reports/modCustomReport.h"

#include "datasource/clsDataSource.h"

#include "printing/clsCustomReport.h"

#include "ui/controls/Printing.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

constexpr int kRows = 1000;

const QString kScript = QStringLiteral(
    "Function PrintReportMask(ds, prn, bTotal)\r\n"
    "  prn.TxtOut 5, 0, \"Listino articoli - pagina \" & (prn.ReportModuleCount + 1)\r\n"
    "  PrintReportMask = True\r\n"
    "End Function\r\n"
    "Function PrintReportRow(dsRow, prn, nRow)\r\n"
    "  prn.TxtOut 0, 0, dsRow.ColValue(\"Codice\")\r\n"
    "  prn.TxtOut 0, 30, dsRow.ColValue(\"Descrizione\")\r\n"
    "  prn.TxtOut 0, 150, dsRow.ColValue(\"Prezzo\")\r\n"
    "  prn.LineOut 4.8, 0, 4.8, 180\r\n"
    "  PrintReportRow = True\r\n"
    "End Function\r\n");

benchdata::ArticlesArchive &archive()
{
    static benchdata::ArticlesArchive *a = [] {
        auto *made = new benchdata::ArticlesArchive(QStringLiteral("report.sqlite"), QStringLiteral("Negozio"),
                                                    krxdCurrency);
        benchdata::writeNumberedArticles(made->path, kRows);
        ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(made->dir.path(), QStringList{"Ufficio"}));
        return made;
    }();
    return *a;
}

double report()
{
    auto &a = archive();
    auto rows = a.table->GetDataSource(a.connection, QStringLiteral("1=1"), QStringLiteral("Codice"));
    const double start = benchratio::threadSeconds();
    auto prn = std::make_shared<printing::clsCustomReport>();
    prn->SetParameter(com::Variant(QStringLiteral("Ufficio")), 280, 190, 10, 10, 1, 5, 20, 270, QString(), 0, kScript,
                      false, QString(), QString(), QStringLiteral("Arial"));
    QString name, printer;
    const bool done = modCustomReport::PrintCustomReport(nullptr, rows, prn, {}, name, 0, false, 1, {}, nullptr, {}, {},
                                                         nullptr, false, printer, false);
    prn->EndReports();
    if (!done) throw std::runtime_error("the report stopped");
    return benchratio::threadSeconds() - start;
}

double painted()
{
    auto &a = archive();
    auto rows = a.table->GetDataSource(a.connection, QStringLiteral("1=1"), QStringLiteral("Codice"));
    const double start = benchratio::threadSeconds();
    benchratio::PdfBaseline sheet(a.dir.filePath(QStringLiteral("baseline.pdf")));
    QPdfWriter &pdf = sheet.pdf;
    QPainter &p = sheet.p;
    const double mm = sheet.mm, ascent = sheet.ascent;
    int onPage = 0, page = 0;
    auto header = [&] { p.drawText(QPointF(10 * mm, 15 * mm + ascent), QStringLiteral("Listino articoli - pagina %1").arg(++page)); };
    for (rows->RowFirst(); !rows->EOF_(); rows->RowNext()) {
        if (onPage == 50) {
            header();
            pdf.newPage();
            onPage = 0;
        }
        const double y = (30 + 5.0 * onPage) * mm;
        p.drawText(QPointF(10 * mm, y + ascent), rows->ColValueStr(com::Variant(QStringLiteral("Codice"))));
        p.drawText(QPointF(40 * mm, y + ascent), rows->ColValueStr(com::Variant(QStringLiteral("Descrizione"))));
        p.drawText(QPointF(160 * mm, y + ascent), rows->ColValueStr(com::Variant(QStringLiteral("Prezzo"))));
        p.drawLine(QPointF(10 * mm, y + 4.8 * mm), QPointF(190 * mm, y + 4.8 * mm));
        ++onPage;
    }
    header();
    p.end();
    return benchratio::threadSeconds() - start;
}

void BM_Report1000(benchmark::State &state)
{
    report();   // warms the fonts, the engine and the archive
    const long before = benchratio::residentKb();
    benchratio::timeInTurns(state, painted, report, "x_baseline", "baseline_ms");
    state.counters["rss_growth_kb"] = double(benchratio::residentKb() - before);
}
BENCHMARK(BM_Report1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
