// Paging through a recordset of 100,000 rows in the data grid against
// walking the same rows directly.
//
// BM_GridScroll100k binds the grid to a recordset and pages through it with
// its scroll bar, reading after each page the text of every cell in view
// through the grid's model, as painting the page would ask; painting itself
// is left out, as it measures the font rasteriser, the same for any way of
// reading rows. BM_GridPageDown100k pages with the Page Down key instead,
// which also moves the current row and with it the recordset. The baseline
// of both walks a second recordset over the same table with MoveNext,
// reading every field of as many rows as the page showed as text.
//
// The machine is shared, and its load moves the time of a whole pass by a
// factor of two: the grid and the baseline therefore take turns page by
// page, each timed in thread CPU time, so that both see the same load. The
// ratio x_baseline is the median of the passes' ratios.
// BM_RecordsetWalk100k shows the baseline's time alone.

#include "BenchRatio.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Appearance.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "ado/engine/Engine.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "OffscreenMain.h"

#include <algorithm>

namespace {

constexpr int kRows = 100000;

class Archive {
public:
    Archive()
    {
        ado::engine::OpenParams p;
        p.database = m_dir.filePath(QStringLiteral("bench.sqlite"));
        p.create = true;
        auto eng = ado::engine::openSqlite(p);
        eng->execute(QStringLiteral(
            "CREATE TABLE Articoli (OID INTEGER PRIMARY KEY AUTOINCREMENT, Codice VARCHAR(20) COLLATE NOCASE, "
            "Descrizione VARCHAR(60) COLLATE NOCASE, Quantita INTEGER, Prezzo CURRENCY, Data DATETIME, Attivo BIT)"));
        eng->execute(QStringLiteral(
            "INSERT INTO Articoli (Codice, Descrizione, Quantita, Prezzo, Data, Attivo) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT printf('ART%06d', i), 'Articolo numero ' || i || ' di prova', i % 500, (i * 137 % 10000000) / 100.0, "
            "date('2020-01-01', '+' || (i % 1500) || ' days'), -(i % 3 = 0) FROM n")
                         .arg(kRows));
        m_path = p.database;
    }

    ado::RecordsetPtr open()
    {
        auto cn = ado::Connection::create();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + m_path);
        auto rs = ado::Recordset::create();
        rs->setCursorLocation(ado::adUseClient);
        rs->Open(QStringLiteral("SELECT * FROM Articoli ORDER BY OID"), com::Variant(cn), ado::adOpenStatic,
                 ado::adLockOptimistic);
        return rs;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

Archive &archive()
{
    static Archive a;
    return a;
}

QString textOf(const com::Variant &v) { return v.isNullish() ? QString() : v.toString(); }

std::vector<ado::FieldPtr> fieldsOf(const ado::Recordset &rs)
{
    std::vector<ado::FieldPtr> fields;
    for (int i = 0; i < rs.Fields()->Count(); ++i) fields.push_back(rs.Fields()->Item(i));
    return fields;
}

/// The baseline: `rows` rows read field by field, starting over at the end.
[[gnu::noinline]] void walk(ado::Recordset &rs, const std::vector<ado::FieldPtr> &fields, int rows)
{
    for (int i = 0; i < rows; ++i) {
        if (rs.EOF_()) rs.MoveFirst();
        for (const ado::FieldPtr &f : fields) benchmark::DoNotOptimize(textOf(f->Value()));
        rs.MoveNext();
    }
}

enum class Paging { ScrollBar, PageDownKey };

/// One page of the grid: the cells in view read, then the next page. The
/// rows read; `last` when they were the last ones.
[[gnu::noinline]] int readPage(QTableView &view, Paging paging, bool &last)
{
    const QAbstractItemModel *m = view.model();
    const int rows = m->rowCount(), cols = m->columnCount();
    const int top = view.rowAt(0);
    int bottom = view.rowAt(view.viewport()->height() - 1);
    if (bottom < 0) bottom = rows - 1;
    for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::DisplayRole));
    last = bottom >= rows - 1;
    if (last) return bottom - top + 1;
    if (paging == Paging::ScrollBar) {
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&view, &down);
    }
    return bottom - top + 1;
}

void BM_RecordsetWalk100k(benchmark::State &state)
{
    auto rs = archive().open();
    const auto fields = fieldsOf(*rs);
    for (auto _ : state) {
        rs->MoveFirst();
        walk(*rs, fields, kRows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void pageTheGrid(benchmark::State &state, Paging paging)
{
    auto walked = archive().open();
    const auto fields = fieldsOf(*walked);
    auto rs = archive().open();
    ui::DataGrid grid;
    grid.resize(800, 600);
    grid.show();
    grid.setDataSource(rs);
    auto *view = grid.findChild<QTableView *>();
    std::vector<double> ratios;
    double walkTotal = 0;
    int pages = 0, read = 0;
    for (auto _ : state) {
        rs->MoveFirst();
        walked->MoveFirst();
        double gridTime = 0, walkTime = 0;
        pages = 0;
        read = 0;
        for (bool last = false; !last; ++pages) {
            double start = benchratio::threadSeconds();
            const int rows = readPage(*view, paging, last);
            const double mid = benchratio::threadSeconds();
            walk(*walked, fields, rows);
            gridTime += mid - start;
            walkTime += benchratio::threadSeconds() - mid;
            read += rows;
        }
        ratios.push_back(gridTime / walkTime);
        walkTotal += walkTime;
        state.SetIterationTime(gridTime);
    }
    if (read < kRows) state.SkipWithError("the grid did not show every row");
    if (paging == Paging::PageDownKey && rs->AbsolutePosition() < kRows - 100)
        state.SkipWithError("the grid did not move the recordset to its end");
    std::sort(ratios.begin(), ratios.end());
    state.counters["pages"] = pages;
    state.counters["walk_ms"] = walkTotal * 1e3 / double(state.iterations());
    state.counters["x_baseline"] = ratios[ratios.size() / 2];
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GridScroll100k(benchmark::State &state) { pageTheGrid(state, Paging::ScrollBar); }
void BM_GridPageDown100k(benchmark::State &state) { pageTheGrid(state, Paging::PageDownKey); }

} // namespace

BENCHMARK(BM_RecordsetWalk100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScroll100k)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);
BENCHMARK(BM_GridPageDown100k)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
