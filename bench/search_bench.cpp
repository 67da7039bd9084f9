// The search bar on 100k articles against the data source doing the same
// work by itself.
//
// BM_ShortSearchQuery: a bar bound to the articles' closed data (query
// mode, the 200-row limit) runs ApplySearch as a query for the articles
// whose description contains "Articolo 5", the rows closed before each
// pass; its baseline opens the same WHERE and row limit through a data
// source of clsTable.GetDataSource. Target: at most 1.3.
//
// BM_ShortSearchSeek: a bar bound to the 100k articles read (seek mode)
// seeks, with search-next, the rows whose code begins with "ART09999" from
// the first row to the last match; its baseline calls the data source's own
// FindRow with the same criterion as many times. Target: at most 1.3.
//
// Both are timed in turns, pass by pass, in thread CPU time; the median of
// the passes' ratios is x_baseline.

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "vy_short_search/VyShortSearch.h"

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

benchdata::ArticlesArchive &archive()
{
    static benchdata::ArticlesArchive *a = benchdata::filledArticlesArchive(QStringLiteral("search.sqlite"), kRows);
    return *a;
}

std::shared_ptr<clsDataSource> articles(bool open)
{
    auto &a = archive();
    auto ds = a.table->GetDataSource(a.connection, oqoComplete, false, QStringLiteral("1=1"), QStringLiteral("Codice"),
                                     {}, 0, {}, vybFalse);
    if (open) ds->OpenData();
    return ds;
}

const QString kContained = QStringLiteral("Articolo 5");

// ---- the query ------------------------------------------------------------------------

double timeQueryBaseline()
{
    const double start = benchratio::threadSeconds();
    auto probe = articles(false);
    const QString where = probe->ColQueryString(com::Variant(QStringLiteral("Descrizione")), true,
                                                com::Variant(kContained), omcStrMatchInternal);
    auto &a = archive();
    auto ds = a.table->GetDataSource(a.connection, oqoComplete, false, QStringLiteral("1=1"), QStringLiteral("Codice"),
                                     {}, 0, {}, vybFalse);
    ds->setSelWhere(where);
    ds->setSelMaxRows(201);
    ds->OpenData();
    benchmark::DoNotOptimize(ds->RowCount(true));
    ds->CloseData(true);
    return benchratio::threadSeconds() - start;
}

/// A bar bound to the articles' closed data once for the run: query mode
/// under the 200-row limit.
vy::VyShortSearch &queryingBar()
{
    static std::shared_ptr<clsDataSource> ds = articles(false);
    static QWidget *form = [] {
        auto *f = new QWidget;
        f->setObjectName(QStringLiteral("frmBench"));
        auto *bar = new vy::VyShortSearch(f);
        bar->setObjectName(QStringLiteral("bar"));
        bar->ManageDataSource(ds);
        bar->setInteractiveMode(vy::simUserMode);
        bar->setSearchFieldName(QStringLiteral("Descrizione"));
        bar->setSearchCompare(omcStrMatchInternal);
        bar->setSearchValue(com::Variant(kContained));
        return f;
    }();
    return *form->findChild<vy::VyShortSearch *>(QStringLiteral("bar"));
}

double timeQueryBar()
{
    vy::VyShortSearch &bar = queryingBar();
    // Each pass reads the rows anew, as the baseline does.
    bar.DataSource()->CloseData(true);
    const double start = benchratio::threadSeconds();
    bool next = false, query = true, quiet = true;
    if (!bar.ApplySearch(next, query, quiet)) throw std::runtime_error("nothing found");
    benchmark::DoNotOptimize(bar.DataSource()->RowCount(true));
    return benchratio::threadSeconds() - start;
}

void BM_ShortSearchQuery(benchmark::State &state)
{
    archive();
    timeQueryBar();  // fonts, styles and the first statements once for the run
    benchratio::timeInTurns(state, timeQueryBaseline, timeQueryBar, "x_baseline", "baseline_ms");
}

// ---- the seek -------------------------------------------------------------------------

constexpr int kSeeks = 10;  // ART099990 .. ART099999: each seek reads on from the last

std::shared_ptr<clsDataSource> &readRows()
{
    static std::shared_ptr<clsDataSource> ds = articles(true);
    return ds;
}

double timeSeekBaseline()
{
    auto &ds = readRows();
    const QString where = ds->ColQueryString(com::Variant(QStringLiteral("Codice")), false,
                                             com::Variant(QStringLiteral("ART09999")), omcStrMatchInitial,
                                             com::Variant::missing(), QStringLiteral("%"), true);
    ds->RowFirst();
    const double start = benchratio::threadSeconds();
    for (int i = 0; i < kSeeks; ++i)
        if (!ds->FindRow(where, false, i > 0)) throw std::runtime_error("not found");
    return benchratio::threadSeconds() - start;
}

vy::VyShortSearch &seekingBar()
{
    static QWidget *form = [] {
        auto *f = new QWidget;
        f->setObjectName(QStringLiteral("frmBench"));
        auto *bar = new vy::VyShortSearch(f);
        bar->setObjectName(QStringLiteral("bar"));
        bar->ManageDataSource(readRows());
        bar->setInteractiveMode(vy::simUserMode);
        bar->setSearchFieldName(QStringLiteral("Codice"));
        bar->setSearchCompare(omcStrMatchInitial);
        bar->setSearchValue(com::Variant(QStringLiteral("ART09999")));
        return f;
    }();
    return *form->findChild<vy::VyShortSearch *>(QStringLiteral("bar"));
}

double timeSeekBar()
{
    vy::VyShortSearch &bar = seekingBar();
    readRows()->RowFirst();
    const double start = benchratio::threadSeconds();
    for (int i = 0; i < kSeeks; ++i) {
        bool next = i > 0, query = false, quiet = true;
        if (!bar.ApplySearch(next, query, quiet)) throw std::runtime_error("not found");
    }
    return benchratio::threadSeconds() - start;
}

void BM_ShortSearchSeek(benchmark::State &state)
{
    archive();
    timeSeekBar();
    benchratio::timeInTurns(state, timeSeekBaseline, timeSeekBar, "x_baseline", "baseline_ms");
}

} // namespace

BENCHMARK(BM_ShortSearchQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ShortSearchSeek)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
