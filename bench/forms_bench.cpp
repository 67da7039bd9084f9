// The row browser opened on 100k rows of 10 columns.
//
// BM_DataSourceOpen opens a data source on the articles (every column, in
// code order) and reads its rows: what any list of them costs at least.
// BM_RowBrowserOpen does the same and then shows the rows in the row browser
// (ShowRecordset, modeless) up to its first painted page: the search bar
// bound, the grid's columns built from the table's declarations and grid
// settings, the window laid out and drawn. It times the two in turns, pass by
// pass, in thread CPU time, so that both see the same load of the shared
// machine, and reports the median of the passes' ratios as x_baseline.
// Target: at most 1.3.
//
// BM_RowBrowserToLastRow opens the browser as above, then moves to the last
// row (Ctrl+End in the grid) and paints again; its x_open ratio against the
// browser opened without the move shows that reaching the end costs no work
// per row of the grid: the grid reads only the rows it shows.

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "datasource/clsDataSource.h"

#include "ui/data/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kRows = 100000;

/// The articles' archive with 100k rows written in one statement.
benchdata::ArticlesArchive &archive()
{
    static benchdata::ArticlesArchive *a = benchdata::filledArticlesArchive(QStringLiteral("browser.sqlite"), kRows);
    return *a;
}

/// The selection every benchmark reads, uncached so that each pass reads it again.
std::shared_ptr<clsDataSource> openArticles()
{
    auto &a = archive();
    auto ds = a.table->GetDataSource(a.connection, oqoComplete, false, QStringLiteral("1=1"), QStringLiteral("Codice"),
                                     {}, 0, {}, vybFalse);
    ds->OpenData();
    return ds;
}

/// Opens the browser on the rows and, once its grid shows them, runs
/// `then` and closes it.
void browse(std::shared_ptr<clsDataSource> ds, const std::function<void(kforms::frmDataGrid &)> &then)
{
    kforms::frmDataGrid browser;
    std::function<void()> poll = [&] {
        auto *grid = browser.findChild<ui::DataGrid *>(QStringLiteral("dgView"));
        if (!browser.isVisible() || !grid->DataSource()) {
            QTimer::singleShot(0, &browser, poll);
            return;
        }
        benchmark::DoNotOptimize(browser.grab());   // the first painted page
        if (then) then(browser);
        browser.Unload();
    };
    QTimer::singleShot(0, &browser, poll);
    QWidget *parent = nullptr;
    browser.ShowRecordset(ds, -1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"), false, parent,
                          true, false, com::Variant::missing(), true, {}, vybDefault);
}

double timeOpen()
{
    const double start = benchratio::threadSeconds();
    auto ds = openArticles();
    benchmark::DoNotOptimize(ds->RowCount(false));
    ds->CloseData(true);
    return benchratio::threadSeconds() - start;
}

double timeBrowser(const std::function<void(kforms::frmDataGrid &)> &then = {})
{
    const double start = benchratio::threadSeconds();
    auto ds = openArticles();
    browse(ds, then);
    ds->CloseData(true);
    return benchratio::threadSeconds() - start;
}

void toLastRow(kforms::frmDataGrid &browser)
{
    auto *grid = browser.findChild<ui::DataGrid *>(QStringLiteral("dgView"));
    QWidget *view = grid->focusProxy() ? grid->focusProxy() : grid;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(view, &down);
    benchmark::DoNotOptimize(browser.grab());
    if (grid->DataSource()->AbsolutePosition() != kRows) throw std::runtime_error("the grid did not reach the last row");
}

void BM_DataSourceOpen(benchmark::State &state)
{
    archive();
    for (auto _ : state) state.SetIterationTime(timeOpen());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RowBrowserOpen(benchmark::State &state)
{
    archive();
    timeBrowser();   // the first showing loads fonts and styles once for the run
    benchratio::timeInTurns(state, timeOpen, [] { return timeBrowser(); }, "x_baseline", "open_ms");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RowBrowserToLastRow(benchmark::State &state)
{
    archive();
    timeBrowser();
    benchratio::timeInTurns(state, [] { return timeBrowser(); }, [] { return timeBrowser(toLastRow); }, "x_open");
}

} // namespace

BENCHMARK(BM_DataSourceOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_RowBrowserOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_RowBrowserToLastRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
