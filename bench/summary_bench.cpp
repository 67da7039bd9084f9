// The summary window's apply step on 50,000 sales, against the same sums
// read by a GROUP BY query.
//
// BM_SummaryApply50k: 50,000 sales of an SQLite archive, each of a month
// (the column Mese) and of one of 49 customers (the reference Cliente),
// with a total; the window shown on them with X the month, Y the customer
// and the total as the value; one pass is one ApplySettings(true), from the
// emptied grid to the grid built with its totals. The two columns have no
// unique index, so the database groups and sums (the grouped path). Its
// baseline runs the same sums by month and customer as a person sees them,
// "SELECT Mese, RagioneSociale, SUM(Totale) ... INNER JOIN Clienti ... GROUP
// BY Mese, RagioneSociale", through the connection and keeps the 588 sums
// in a map. Both are timed in turns on the thread's CPU; x_baseline is the
// median of the passes' ratios. Target: at most 3.
//
// BM_SummaryApply50kExpression: the same with X the expression MONTH(Data),
// which no column holds: the 50,000 rows come to the grid, which adds them
// into their cells (the composed path); the same baseline. For information.

#include "BenchRatio.h"
#include "OffscreenMain.h"
#include "ServerNumbers.h"

#include "kestrel_forms/analysis/frmBiDimGridAndGraph.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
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

#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kSales = 50000;
constexpr int kCustomers = 49;   // prime to 12: every month meets every customer

using benchdata::column;

class tblClienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Clienti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        column(col, "Codice", krxdText, 10);
        column(col, "RagioneSociale", krxdText, 60);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

class tblVendite final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Vendite")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        column(col, "Data", krxdDateTime);
        column(col, "Mese", krxdInteger);
        column(col, "Totale", krxdCurrency);
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, QStringLiteral("Codice"),
                QStringLiteral("RagioneSociale"), krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {},
                vybDefault, 0);
    }
};

class Shop final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblClienti>());
        tables.Add(std::make_shared<tblVendite>());
    }
};

/// The archive and the window shown on its sales, made once.
struct Archive {
    QTemporaryDir folder;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> db;
    std::unique_ptr<kforms::frmBiDimGridAndGraph> window;

    Archive()
    {
        if (!folder.isValid()) throw std::runtime_error("no temporary folder");
        ado::engine::OpenParams file;
        file.database = folder.filePath(QStringLiteral("negozio.sqlite"));
        file.create = true;
        ado::engine::openSqlite(file);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + file.database, {}, {}, {}, krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<Shop>(), QStringLiteral("Negozio"));
        db->DB_CheckUpdate(*cn);
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Clienti (Codice, RagioneSociale) SELECT 'C' || n, 'Cliente ' || n "
                                              "FROM ")
                               + benchdata::numbersTable(2) + QStringLiteral(" WHERE n <= %1").arg(kCustomers));
        cn->ExecuteQueryDirect(
            QStringLiteral("INSERT INTO Vendite (Data, Mese, Totale, OID_Cliente) SELECT "
                           "printf('2024-%02d-01 10:00:00', (n - 1) % 12 + 1), (n - 1) % 12 + 1, "
                           "0.35 * ((n - 1) % 7 + 1), (SELECT OID FROM Clienti WHERE Codice = 'C' || ((n - 1) % ")
            + QString::number(kCustomers) + QStringLiteral(" + 1)) FROM ") + benchdata::numbersTable(5)
            + QStringLiteral(" WHERE n <= ") + QString::number(kSales));
    }

    void open(const QString &x)
    {
        window.reset();
        auto sales = db->Tables()->Item(com::Variant(QStringLiteral("Vendite")))->GetDataSource(cn, QStringLiteral("1=1"));
        window = std::make_unique<kforms::frmBiDimGridAndGraph>();
        window->setBaseDataSource(sales, true);
        window->Load();
        window->show();
        QCoreApplication::processEvents();
        auto *cboX = ui::control<ui::ComboBox>(window.get(), "cboX");
        if (x == QLatin1String("Mese")) window->SelectXField(x);
        else cboX->setText(x);
        window->SelectYField(QStringLiteral("Cliente"));
        window->SelectValueField(QStringLiteral("Totale"));
    }

    double applyOnce()
    {
        const double start = benchratio::threadSeconds();
        window->ApplySettings(true);
        const double seconds = benchratio::threadSeconds() - start;
        auto *grid = ui::control<vy::ctlVyBidimData>(window.get(), "ctlBidimData");
        if (grid->GetGridValueRows() != kCustomers || grid->GetGridValueCols() != 12)
            throw std::runtime_error("the grid was not built");
        return seconds;
    }

    double groupByOnce() const
    {
        const double start = benchratio::threadSeconds();
        std::map<std::pair<int, QString>, double> sums;
        const auto rs = cn->GetRecordset(QStringLiteral(
            "SELECT Vendite.Mese, Clienti.RagioneSociale, SUM(Vendite.Totale) AS T FROM Vendite INNER JOIN Clienti "
            "ON Vendite.OID_Cliente = Clienti.OID GROUP BY Vendite.Mese, Clienti.RagioneSociale"));
        const auto field = [&rs](int i) { return rs->Fields()->Item(com::Variant(int32_t(i)))->Value(); };
        for (; !rs->EOF_(); rs->MoveNext()) sums[{field(0).toLong(), field(1).toString()}] = field(2).toDouble();
        benchmark::DoNotOptimize(sums);
        if (sums.size() != size_t(12 * kCustomers)) throw std::runtime_error("the sums are not all there");
        return benchratio::threadSeconds() - start;
    }
};

Archive &archive()
{
    static Archive a;
    return a;
}

void summaryApply(benchmark::State &state, const QString &x)
{
    Archive &a = archive();
    a.open(x);
    benchratio::timeInTurns(state, [&] { return a.groupByOnce(); }, [&] { return a.applyOnce(); }, "x_baseline",
                            "base_ms");
    // The window goes before the application does.
    a.window.reset();
}

void BM_SummaryApply50k(benchmark::State &state) { summaryApply(state, QStringLiteral("Mese")); }
void BM_SummaryApply50kExpression(benchmark::State &state) { summaryApply(state, QStringLiteral("MONTH(Data)")); }

BENCHMARK(BM_SummaryApply50k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SummaryApply50kExpression)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
