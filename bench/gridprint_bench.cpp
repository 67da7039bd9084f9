// The cross-table printer against drawing the same page content directly.
//
// BM_GridPrint: a cross table of 2,000 rows by 10 value columns (titles,
// corner, values as short texts) printed with the default sizes to a PDF
// file printer of the test catalog. Its baseline draws the same texts and
// the same cell outlines (two boxes of four lines per cell, as the grid
// border asks) with QPainter into a QPdfWriter, breaking pages after the
// same number of rows. Both are wall times in turns, x_baseline the median
// of the passes' ratios, base_ms the baseline's mean. Target: at most 3.

#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "grid_print/modCustomReport_grid.h"

#include "ui/controls/Printing.h"
#include "ui/data/FlexGrid.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRows = 2000, kCols = 10;

double seconds(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fill(ui::MSFlexGrid &grid)
{
    grid.setRows(kRows + 1);
    grid.setCols(kCols + 1);
    grid.setTextMatrix(0, 0, QStringLiteral("SETTORE / LISTINO"));
    for (int c = 1; c <= kCols; ++c) grid.setTextMatrix(0, c, QStringLiteral("Listino %1").arg(c));
    for (int r = 1; r <= kRows; ++r) {
        grid.setTextMatrix(r, 0, QStringLiteral("Settore %1").arg(r));
        for (int c = 1; c <= kCols; ++c) grid.setTextMatrix(r, c, QString::number(r * c % 97) + QStringLiteral(",5"));
    }
}

// The same outlines and texts, 23 rows a page on A4 upright, in millimetres.
double drawDirectly(const ui::MSFlexGrid &grid, const QString &file)
{
    const auto start = std::chrono::steady_clock::now();
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(600);
    QPainter p(&pdf);
    const double mm = 600 / 25.4;
    QFont font(QStringLiteral("Arial"), 8);
    p.setFont(font);
    const auto cell = [&](double y, double x, double h, double w, const QString &text) {
        for (double b : {0.0, 0.25}) {
            const QRectF r((5 + x + b) * mm, (10 + y + b) * mm, w * mm, h * mm);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        p.drawText(QRectF((6 + x) * mm, (11 + y) * mm, (w - 1) * mm, (h - 1) * mm), Qt::AlignHCenter | Qt::TextWordWrap,
                   text);
    };
    int onPage = 0;
    for (int r = 1; r <= kRows; ++r) {
        if (onPage == 0) {
            p.drawText(QPointF(6 * mm, 15 * mm), QStringLiteral("GRIGLIA: SETTORE / LISTINO"));
            for (int c = 1; c <= kCols; ++c) cell(15, 30 + 16 * (c - 1), 15, 16, grid.TextMatrix(0, c));
        }
        const double y = 30 + 11 * onPage;
        cell(y, 0, 11, 30, grid.TextMatrix(r, 0));
        for (int c = 1; c <= kCols; ++c) cell(y, 30 + 16 * (c - 1), 11, 16, grid.TextMatrix(r, c));
        if (++onPage == 23 && r < kRows) {
            pdf.newPage();
            onPage = 0;
        }
    }
    p.end();
    return seconds(start);
}

void BM_GridPrint(benchmark::State &state)
{
    QTemporaryDir dir;
    ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{QStringLiteral("Ufficio")}));
    ui::MSFlexGrid grid;
    fill(grid);
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    benchratio::timeInTurns(
        state, [&] { return drawDirectly(grid, direct); },
        [&] {
            const auto start = std::chrono::steady_clock::now();
            vy::modCustomReport::PrintFlexGrid(grid, {}, com::Variant(QStringLiteral("Ufficio")), 1, false, false, {});
            return seconds(start);
        },
        "x_baseline", "base_ms");
    ui::setPrinterCatalog(nullptr);
}

} // namespace

BENCHMARK(BM_GridPrint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
