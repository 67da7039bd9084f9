// The cross table's rebuild on MariaDB, against reading the same base rows.
//
// BM_CrossTableRebuild: 2,000 Y items (rows) by 10 X items (columns), both
// references of 20,000 base rows (one per cell), with totals on both axes,
// bound to a shown control; one pass is one Refresh, from the start of the
// rebuild to its end. Its baseline reads the same base rows through a data
// source of the same selection and takes ColValue of the three fields of
// every row. Both are timed in turns in wall time (the server works in its
// own process); x_baseline is the median of the passes' ratios, base_ms the
// baseline's mean time. Target: at most 3.
//
// BM_CrossTableRebuildMemory: passes of 20 rebuilds of the same binding
// after two to warm the allocator and the paint caches; rss_growth_kb is the
// process's resident memory growth over all passes and rss_growth_last20_kb
// over the last one, each after the allocator gave its free pages back.
// Target: the last pass grows by nothing beyond the allocator's noise.
//
// BM_CrossTableTyping: 200 values typed into the cells of the first 20 rows
// of the same control (the editor over each cell, its text committed), each
// changing the one base row behind the cell; its baseline writes 200 values
// into as many base rows of the same table through a data source (a value
// set, the row written). Timed in turns; target: at most 2.
//
// Needs the MariaDB test server (scripts/mariadb-test-server start and its
// environment file sourced, as for the tests).

#include "ServerNumbers.h"

#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include "testing/MariaDbTestServer.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <malloc.h>

namespace {

constexpr int kRows = 2000;
constexpr int kCols = 10;

using benchdata::column;

class tblItems final : public itfDefTable {
public:
    explicit tblItems(QString name) : m_name(std::move(name)) {}
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(m_name); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        column(col, "Codice", krxdText, 10);
        column(col, "Descrizione", krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true);
    }

private:
    QString m_name;
};

class tblValori final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Valori")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        column(col, "Qta", krxdDouble);
        constexpr auto level = krulUserMissingParam;
        ref.Add(QStringLiteral("Riga"), QStringLiteral("Righe"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"), level, level, level, {}, vybDefault, 0);
        ref.Add(QStringLiteral("Colonna"), QStringLiteral("Colonne"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"), level, level, level, {}, vybDefault, 0);
    }
};

class Definition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblItems>(QStringLiteral("Righe")));
        tables.Add(std::make_shared<tblItems>(QStringLiteral("Colonne")));
        tables.Add(std::make_shared<tblValori>());
    }
};

/// The archive on the test server: the items and a base row for every cell,
/// written in a few statements.
struct Archive {
    quorvik::testing::ScopedMariaDbDatabase server;
    std::shared_ptr<clsConnection> cn = std::make_shared<clsConnection>();
    std::shared_ptr<clsDatabase> db;
    Archive()
    {
        cn->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
        db = clsKestrel::DefineDatabase(std::make_shared<Definition>(), QStringLiteral("Tabelle"));
        db->DB_CheckUpdate(*cn);
        const QString numbers = benchdata::numbersTable(4);
        for (const auto &[name, count] : {std::pair{"Righe", kRows}, {"Colonne", kCols}})
            cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO %1 (Codice, Descrizione) SELECT CONCAT('C', LPAD(n, 5, "
                                                  "'0')), CONCAT('%1 ', LPAD(n, 5, '0')) FROM %2 WHERE n <= %3")
                                       .arg(QString::fromLatin1(name), numbers)
                                       .arg(count));
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Valori (Qta, OID_Riga, OID_Colonna) SELECT (r.OID + c.OID) "
                                              "% 7, r.OID, c.OID FROM Righe r, Colonne c"));
    }
    std::shared_ptr<clsTable> table(const QString &name) const { return db->Tables()->Item(com::Variant(name)); }
    std::shared_ptr<clsDataSource> values() const
    {
        // With complete information the references' captions come with the rows.
        return table(QStringLiteral("Valori"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=1"));
    }
};

Archive &archive()
{
    static Archive *a = new Archive;
    return *a;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The base rows read as the rebuild reads them: every row, three fields.
double timeReading()
{
    const double start = wallSeconds();
    auto ds = archive().values();
    int rows = 0;
    for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
        benchmark::DoNotOptimize(ds->ColValue(QStringLiteral("Riga")));
        benchmark::DoNotOptimize(ds->ColValue(QStringLiteral("Colonna")));
        benchmark::DoNotOptimize(ds->ColValue(QStringLiteral("Qta")));
        ++rows;
    }
    if (rows != kRows * kCols) throw std::runtime_error("read " + std::to_string(rows) + " base rows");
    return wallSeconds() - start;
}

/// A shown control bound to every base row, built once.
struct Host {
    QWidget form;
    vy::ctlVyBidimData *grid = new vy::ctlVyBidimData(&form);
    std::shared_ptr<clsDataSource> base = archive().values();
    Host()
    {
        form.setObjectName(QStringLiteral("frmBench"));
        form.resize(1000, 700);
        grid->setGeometry(0, 0, 1000, 700);
        form.show();
        std::shared_ptr<clsDataSource> none;
        std::shared_ptr<kforms::clsGridSetting> noSetting;
        grid->SetDataEx(base, QStringLiteral("Qta"), QStringLiteral("Colonna"), QStringLiteral("Riga"), {},
                        com::Variant::missing(), none, none, noSetting, false, false, oxyAll, oxyNone);
        if (grid->GetGridValueRows() != kRows || grid->GetGridValueCols() != kCols)
            throw std::runtime_error("the grid has " + std::to_string(grid->GetGridValueRows()) + " by "
                                     + std::to_string(grid->GetGridValueCols()) + " cells");
    }
    double rebuild()
    {
        const double start = wallSeconds();
        grid->Refresh();
        return wallSeconds() - start;
    }
};

/// As many base rows written directly, those of the rows 21 to 40: the rows
/// the control shows stay as it read them (a row written behind its back
/// would be written again by the library's differential update).
double timeWriting(double value)
{
    const double start = wallSeconds();
    auto ds = archive().table(QStringLiteral("Valori"))
                  ->GetDataSource(archive().cn, oqoSimple, false, QStringLiteral("OID_Riga BETWEEN 21 AND 40"));
    int rows = 0;
    for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
        ds->setColValue(QStringLiteral("Qta"), com::Variant(value));
        ds->UpdateRow();
        ++rows;
    }
    if (rows != 200) throw std::runtime_error("wrote " + std::to_string(rows) + " base rows");
    return wallSeconds() - start;
}

/// The same values typed into the control's cells.
double timeTyping(Host &host, double value)
{
    auto *editor = host.grid->findChild<ui::MaskEdBox *>(QStringLiteral("mebValue"));
    const QString text = QString::number(value);
    // Each pass enters its first cell anew.
    host.grid->MoveToItem(com::Variant(QStringLiteral("Righe %1").arg(21, 5, 10, QLatin1Char('0'))),
                          com::Variant(QStringLiteral("Colonne %1").arg(1, 5, 10, QLatin1Char('0'))));
    const double start = wallSeconds();
    for (int r = 1; r <= 20; ++r)
        for (int c = 1; c <= kCols; ++c) {
            host.grid->MoveToItem(com::Variant(QStringLiteral("Righe %1").arg(r, 5, 10, QLatin1Char('0'))),
                                  com::Variant(QStringLiteral("Colonne %1").arg(c, 5, 10, QLatin1Char('0'))));
            if (!editor->isVisible())
                throw std::runtime_error("no editor over the cell");
            editor->setText(text);
            host.grid->CommitEditingData();
            if (host.grid->CurrentVaue().toString() != text)
                throw std::runtime_error("the cell was not written");
        }
    return wallSeconds() - start;
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

long trimmedResidentKb()
{
    QCoreApplication::processEvents();
    malloc_trim(0);
    return residentKb();
}

void BM_CrossTableRebuild(benchmark::State &state)
{
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    Host host;
    timeReading();   // the first read warms the server's caches for both
    benchratio::timeInTurns(state, timeReading, [&host] { return host.rebuild(); }, "x_baseline", "base_ms");
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
    ui::setPrompts(nullptr);
}

void BM_CrossTableTyping(benchmark::State &state)
{
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    Host host;
    host.form.activateWindow();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    host.grid->InternalGrid()->setFocus();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    double value = 10;
    timeWriting(value);
    benchratio::timeInTurns(
        state, [&value] { return timeWriting(value += 1); }, [&host, &value] { return timeTyping(host, value += 1); },
        "x_baseline", "base_ms");
    state.SetItemsProcessed(state.iterations() * 200);
    ui::setPrompts(nullptr);
}

void BM_CrossTableRebuildMemory(benchmark::State &state)
{
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    Host host;
    host.rebuild();
    host.rebuild();
    const long before = trimmedResidentKb();
    long lastPass = before, lastGrowth = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int i = 0; i < 20; ++i) seconds += host.rebuild();
        state.SetIterationTime(seconds);
        const long now = trimmedResidentKb();
        lastGrowth = now - lastPass;
        lastPass = now;
    }
    state.counters["rss_growth_kb"] = double(lastPass - before);
    state.counters["rss_growth_last20_kb"] = double(lastGrowth);
    ui::setPrompts(nullptr);
}

} // namespace

BENCHMARK(BM_CrossTableRebuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CrossTableTyping)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CrossTableRebuildMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
