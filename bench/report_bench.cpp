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
        sqlite3 *h = benchdata::openRaw(made->path);
        sqlite3_stmt *s = benchdata::prepareInsert(h);
        benchdata::check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
        for (int i = 1; i <= kRows; ++i) {
            const QByteArray code = QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
            const QByteArray text = QStringLiteral("Articolo %1 di prova").arg(i).toUtf8();
            sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, i % 500);
            sqlite3_bind_double(s, 4, double(i) / 4);
            sqlite3_bind_text(s, 5, "2024-05-01 10:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 6, 0);
            sqlite3_bind_double(s, 7, i * 0.25);
            sqlite3_bind_int(s, 8, i % 100);
            sqlite3_bind_text(s, 9, "nota", -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 10, i % 97);
            benchdata::check(sqlite3_step(s), h);
            sqlite3_reset(s);
        }
        benchdata::check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
        sqlite3_finalize(s);
        sqlite3_close_v2(h);
        ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(made->dir.path(), QStringList{"Ufficio"}));
        return made;
    }();
    return *a;
}

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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
    QPdfWriter pdf(a.dir.filePath(QStringLiteral("baseline.pdf")));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    QPainter p(&pdf);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10);
    p.setFont(font);
    const double mm = 1200 / 25.4;
    const double ascent = QFontMetricsF(font, &pdf).ascent();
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
    const long before = residentKb();
    benchratio::timeInTurns(state, painted, report, "x_baseline", "baseline_ms");
    state.counters["rss_growth_kb"] = double(residentKb() - before);
}
BENCHMARK(BM_Report1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
