// The data grid control bound to 100k articles up to its first painted
// page with its totals, against the same rows in a bare grid and one
// SELECT SUM per summable column.
//
// BM_GridBindArticles opens a data source on the articles (every column, in
// code order), binds it to the data grid control shown on a form
// (ManageDataSource: columns from the table's declarations and grid
// settings, the totals strip laid out), runs the totals countdown's end (one
// pass over a clone of the recordset) and paints. Its baseline opens the
// same data source, binds its recordset to a bare ui::DataGrid, paints, and
// sums each summable column with one SELECT SUM through sqlite3. The two are
// timed in turns, pass by pass, in thread CPU time; the median of the
// passes' ratios is x_baseline. Target: at most 1.5.
//
// BM_GridRebind binds the same data source to one control 100 times a
// pass, four passes, and reports the process's resident memory growth over
// them as rss_growth_kb, and over the last pass as rss_growth_last100_kb,
// each after the allocator gave its free pages back, the event loop's
// work done between two bindings: rebinding keeps nothing of the earlier
// bindings, so the last pass grows by nothing once the allocator's pools
// and the paint caches are warm.

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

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

double timeBareGrid()
{
    const double start = benchratio::threadSeconds();
    auto ds = openArticles();
    {
        QWidget form;
        form.resize(1000, 600);
        auto *grid = new ui::DataGrid(&form);
        grid->setGeometry(0, 0, 1000, 560);
        grid->setDataSource(ds->Recordset());
        form.show();
        benchmark::DoNotOptimize(form.grab());
        sqlite3 *h = benchdata::openRaw(archive().path);
        for (const QString &field : ds->GetCalculableSumFields().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            sqlite3_stmt *s = nullptr;
            const QByteArray sql = "SELECT SUM(" + field.toUtf8() + ") FROM Articoli";
            benchdata::check(sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr), h);
            sqlite3_step(s);
            benchmark::DoNotOptimize(sqlite3_column_double(s, 0));
            sqlite3_finalize(s);
        }
        sqlite3_close_v2(h);
    }
    ds->CloseData(true);
    return benchratio::threadSeconds() - start;
}

void bindAndTotal(vy::ctlVyDataGrid *grid, QWidget &form, std::shared_ptr<clsDataSource> &ds)
{
    grid->ManageDataSource(ds);
    if (!form.isVisible()) form.show();
    auto *countdown = grid->findChild<ui::TimerControl *>(QStringLiteral("tmRefresh"));
    if (!countdown->Enabled()) throw std::runtime_error("no totals countdown");
    emit countdown->Timer();
    benchmark::DoNotOptimize(form.grab());
}

double timeControl()
{
    const double start = benchratio::threadSeconds();
    auto ds = openArticles();
    {
        QWidget form;
        form.setObjectName(QStringLiteral("frmBench"));
        form.resize(1000, 600);
        auto *grid = new vy::ctlVyDataGrid(&form);
        grid->setGeometry(0, 0, 1000, 600);
        bindAndTotal(grid, form, ds);
        std::shared_ptr<clsDataSource> none;
        grid->ManageDataSource(none);
    }
    ds->CloseData(true);
    return benchratio::threadSeconds() - start;
}

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

/// The resident memory once the allocator has handed its free pages back.
long trimmedResidentKb()
{
    malloc_trim(0);
    return residentKb();
}

void BM_GridBindArticles(benchmark::State &state)
{
    archive();
    timeControl();   // the first showing loads fonts and styles once for the run
    benchratio::timeInTurns(state, timeBareGrid, timeControl, "x_baseline", "bare_ms");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GridRebind(benchmark::State &state)
{
    archive();
    QWidget form;
    form.setObjectName(QStringLiteral("frmBench"));
    form.resize(1000, 600);
    auto *grid = new vy::ctlVyDataGrid(&form);
    grid->setGeometry(0, 0, 1000, 600);
    auto ds = openArticles();
    bindAndTotal(grid, form, ds);
    bindAndTotal(grid, form, ds);
    const long before = trimmedResidentKb();
    long lastPass = before;
    long lastGrowth = 0;
    for (auto _ : state) {
        const double start = benchratio::threadSeconds();
        for (int i = 0; i < 100; ++i) {
            auto again = ds;
            bindAndTotal(grid, form, again);
            // What the bindings post (repaints, deferred calls) is handled
            // as the program's event loop handles it between two of them;
            // unhandled, the queue alone would grow.
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(benchratio::threadSeconds() - start);
        const long now = trimmedResidentKb();
        lastGrowth = now - lastPass;
        lastPass = now;
    }
    // Memory the allocator keeps for reuse is given back first, so that
    // what stays is what the bindings keep; the last hundred show whether
    // it still grows once the allocator's pools are warm.
    state.counters["rss_growth_kb"] = double(lastPass - before);
    state.counters["rss_growth_last100_kb"] = double(lastGrowth);
}

} // namespace

BENCHMARK(BM_GridBindArticles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_GridRebind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
