// The data panel's lookups of typed text on 100k articles on MariaDB,
// each against the single statement that answers it, run directly through
// the same connection in the same run (wall time in turns, the server
// works in its own process; x_baseline is the median of the passes'
// ratios). Targets: at most 2 each.
//
// BM_PanelTypedLookups/ContentHelp: "ART0500" typed in a new article's code;
// one pass is one tick of the content-help timer up to the list filled
// (ten codes). Baseline: the codes beginning with the text, in code order,
// at most 11, read, as the data source writes the statement.
//
// BM_PanelTypedLookups/Uniqueness: an existing code typed in a new article;
// one pass is the changed-field pass that finds the stored row (the
// question answered No). Baseline: the row of that code, at most 1, read,
// as the data source writes the statement.
//
// BM_PanelTaxesReload: the taxes' grid of an article with 500 taxes
// reloaded (ReloadReference). Baseline: the same rows read through the data
// source the grid reads them from, cell by cell as the grid writes them.
//
// Needs the MariaDB test server (scripts/mariadb-test-server start and its
// environment file sourced, as for the tests).

#include "ServerNumbers.h"

#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "vy_data_panel/ctlVyDataPanel.h"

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

#include "ado/Recordset.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kArticles = 100000;
constexpr int kTaxes = 500;

using benchdata::column;

class tblAliquote final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Aliquote")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        column(col, "Codice", krxdText, 10);
        column(col, "Descrizione", krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

class tblArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Articoli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        column(col, "Codice", krxdText, 20);
        column(col, "Descrizione", krxdText, 60);
        inx.Add(QStringLiteral("Codice"), true);
        ref.Add(QStringLiteral("Aliquote"), QStringLiteral("Aliquote"), true, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
    }
};

class ShopDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblAliquote>());
        tables.Add(std::make_shared<tblArticoli>());
    }
};

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The archive on the test server: 100k articles ART000001 ..., 500 taxes,
/// all of them the taxes of the first article.
struct Archive {
    quorvik::testing::ScopedMariaDbDatabase server;
    std::shared_ptr<clsConnection> cn = std::make_shared<clsConnection>();
    std::shared_ptr<clsDatabase> db;

    Archive()
    {
        cn->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
        db = clsKestrel::DefineDatabase(std::make_shared<ShopDefinition>(), QStringLiteral("Negozio"));
        db->DB_CheckUpdate(*cn);
        const QString numbers = benchdata::numbersTable(5);
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) SELECT CONCAT('ART', LPAD(n, 6, "
                                              "'0')), CONCAT('Articolo ', n) FROM ")
                               + numbers + QStringLiteral(" WHERE n <= ") + QString::number(kArticles));
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Aliquote (Codice, Descrizione) SELECT CONCAT('A', n), "
                                              "CONCAT('Aliquota ', n) FROM ")
                               + numbers + QStringLiteral(" WHERE n <= ") + QString::number(kTaxes));
        auto first = table("Articoli")->GetDataSource(cn, QStringLiteral("Codice = 'ART000001'"));
        auto taxes = table("Aliquote")->GetDataSource(cn, QStringLiteral("1=1"));
        first->SetReference(QStringLiteral("Aliquote"), taxes);
        first->UpdateRow(false);
    }
    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(com::Variant(QString::fromLatin1(name)));
    }
};

Archive &archive()
{
    static Archive *a = new Archive;
    return *a;
}

/// One statement run directly, its rows read; their count.
int readDirect(const QString &sql, int fields)
{
    auto rs = archive().cn->ExecuteQueryDirect(sql);
    int rows = 0;
    for (; !rs->EOF_(); rs->MoveNext()) {
        for (int f = 0; f < fields; ++f) benchmark::DoNotOptimize(rs->Fields()->Item(f)->Value());
        ++rows;
    }
    return rows;
}

/// The panel on a shown window over the articles' first row.
struct Panel {
    QWidget form;
    vy::ctlVyDataPanel *panel = new vy::ctlVyDataPanel(&form);
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    std::shared_ptr<clsDataSource> ds;

    Panel()
    {
        ui::setPrompts(prompts);
        form.setObjectName(QStringLiteral("frmArticoli"));
        form.resize(900, 600);
        panel->setGeometry(0, 0, 880, 580);
        ds = archive().table("Articoli")->GetDataSource(archive().cn, QStringLiteral("Codice = 'ART000001'"));
        panel->ManageDataSource(ds);
        form.show();
        QCoreApplication::processEvents();
    }
    QLineEdit *code() const { return qobject_cast<QLineEdit *>(panel->GetFieldControl(QStringLiteral("Codice"))); }
    /// A new article whose code editor holds the text, focused.
    void newRowTyped(const QString &text)
    {
        if (ds->RowAdding()) panel->Cancel();
        panel->AddNew();
        QCoreApplication::processEvents();
        code()->setFocus();
        QCoreApplication::processEvents();
        code()->setText(text);
    }
};

Panel &panel()
{
    static Panel *p = new Panel;
    return *p;
}

double timeContentHelp()
{
    Panel &p = panel();
    p.newRowTyped(QStringLiteral("ART0500"));
    p.code()->setCursorPosition(7);
    auto *timer = p.panel->findChild<ui::TimerControl *>(QStringLiteral("tmListFieldHelp"));
    auto *list = p.panel->findChild<ui::ListBox *>(QStringLiteral("lstSelectionFieldHelp"));
    timer->setEnabled(true);
    const double start = wallSeconds();
    emit timer->Timer();
    const double took = wallSeconds() - start;
    if (!list->isVisible() || list->ListCount() != 10)
        throw std::runtime_error("the content help listed " + std::to_string(list->ListCount()) + " codes");
    return took;
}

double timeContentHelpDirect()
{
    const double start = wallSeconds();
    // As the data source writes it: the code, the OID and the row signature.
    const int rows = readDirect(QStringLiteral("SELECT Articoli.Codice,Articoli.OID AS OID,Articoli.vy_Signature AS "
                                               "vy_Signature FROM Articoli AS Articoli WHERE (Articoli.Codice LIKE "
                                               "'ART0500%') ORDER BY Articoli.Codice LIMIT 11"),
                                3);
    if (rows != 11) throw std::runtime_error("the direct statement read " + std::to_string(rows) + " codes");
    return wallSeconds() - start;
}

double timeUniqueness()
{
    Panel &p = panel();
    p.newRowTyped(QStringLiteral("ART050000"));
    p.panel->GetFieldControl(QStringLiteral("Descrizione"))->setFocus();   // the code is written on leaving
    // The written code would be checked on the function timer's next tick:
    // the pass timed here is that check, run once.
    p.panel->findChild<ui::TimerControl *>(QStringLiteral("tmFunc"))->setEnabled(false);
    QCoreApplication::processEvents();
    p.prompts->clear();
    p.prompts->answerMsgBox(ui::vbNo);
    QString changed = QStringLiteral("Codice,");
    const double start = wallSeconds();
    p.panel->ProcessChangedFields(changed, false, false);
    const double took = wallSeconds() - start;
    if (p.prompts->msgBoxes().size() != 1) throw std::runtime_error("the existing code was not found");
    return took;
}

double timeUniquenessDirect()
{
    const double start = wallSeconds();
    // As the data source writes it: the whole row of the code.
    const int rows = readDirect(QStringLiteral("SELECT Articoli.* FROM Articoli AS Articoli WHERE (Articoli.Codice = "
                                               "'ART050000') LIMIT 1"),
                                4);
    if (rows != 1) throw std::runtime_error("the direct statement found no row");
    return wallSeconds() - start;
}

void BM_PanelTypedLookups_ContentHelp(benchmark::State &state)
{
    timeContentHelp();
    benchratio::timeInTurns(state, timeContentHelpDirect, timeContentHelp, "x_baseline", "direct_ms");
}
BENCHMARK(BM_PanelTypedLookups_ContentHelp)->Name("BM_PanelTypedLookups/ContentHelp")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_PanelTypedLookups_Uniqueness(benchmark::State &state)
{
    timeUniqueness();
    benchratio::timeInTurns(state, timeUniquenessDirect, timeUniqueness, "x_baseline", "direct_ms");
}
BENCHMARK(BM_PanelTypedLookups_Uniqueness)->Name("BM_PanelTypedLookups/Uniqueness")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(60);

double timeTaxesReload()
{
    Panel &p = panel();
    if (p.ds->RowAdding()) p.panel->Cancel();
    QCoreApplication::processEvents();
    const double start = wallSeconds();
    p.panel->ReloadReference();
    const double took = wallSeconds() - start;
    auto *grid = qobject_cast<ui::MSFlexGrid *>(p.panel->GetFieldControl(QStringLiteral("Aliquote")));
    if (!grid || grid->Rows() != kTaxes + 1) throw std::runtime_error("the grid does not hold the 500 taxes");
    return took;
}

double timeTaxesThroughDataSource()
{
    Panel &p = panel();
    const double start = wallSeconds();
    auto rows = p.ds->GetReference(QStringLiteral("Aliquote"), {}, com::Variant::missing(), vybDefault);
    rows->setSelFields(QStringLiteral("Codice"));
    rows->setExcludeMultipleReferenceCountFields(true);
    int read = 0;
    for (rows->RowFirst(); !rows->EOF_(); rows->RowNext()) {
        benchmark::DoNotOptimize(rows->FormattedColValue(com::Variant(QStringLiteral("Codice"))));
        benchmark::DoNotOptimize(rows->FormattedColValue(com::Variant(QStringLiteral("Descrizione"))));
        benchmark::DoNotOptimize(rows->RowOID(false));
        ++read;
    }
    if (read != kTaxes) throw std::runtime_error("the data source read " + std::to_string(read) + " taxes");
    return wallSeconds() - start;
}

void BM_PanelTaxesReload(benchmark::State &state)
{
    timeTaxesReload();
    benchratio::timeInTurns(state, timeTaxesThroughDataSource, timeTaxesReload, "x_baseline", "datasource_ms");
}
BENCHMARK(BM_PanelTaxesReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
