// The reference box's lookup on 100k customers on MariaDB, against the
// same stages' queries run directly through the connection.
//
// BM_ReferenceLookup: a sale's customer box on a shown form, entered, with
// "ROS" typed; one pass is one tick of the lookup timer up to the moment
// the help, filled and placed, is shown under the box (the pop-up is then
// closed and the next pass begins). The customers' codes are numbers, so the code
// stage (codes beginning with "ROS") finds nothing and the description
// stage (names beginning with "ROS", in name order through the index on
// the name, as the program's customers have) fills the help with 15 rows
// and " ... ". Its baseline runs those two statements as the data source
// writes them (the stage's fields, its order, 16 rows) through the same
// connection and reads their rows. Both are timed in turns in wall time (the server works
// in its own process); x_baseline is the median of the passes' ratios,
// lookup_ms the box's mean time. Targets: at most 2, and well under the
// 150 ms the timer waits.
//
// Needs the MariaDB test server (scripts/mariadb-test-server start and its
// environment file sourced, as for the tests).

#include "ServerNumbers.h"

#include "BenchRatio.h"
#include "OffscreenMain.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsTables.h"
#include "database/clsKestrel.h"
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
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kCustomers = 100000;

using benchdata::column;

class tblClienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Clienti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        column(col, "Codice", krxdText, 10);
        column(col, "RagioneSociale", krxdText, 60);
        inx.Add(QStringLiteral("Codice"), true);
        // The program's customers are found by name through an index that begins with it.
        inx.Add(QStringLiteral("RagioneSociale"), false);
    }
};

class tblVendite final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Vendite")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        column(col, "Numero", krxdInteger);
        constexpr auto level = krulUserMissingParam;
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, QStringLiteral("Codice"),
                QStringLiteral("RagioneSociale"), level, level, level, {}, vybDefault, 0);
    }
};

class ShopDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblClienti>());
        tables.Add(std::make_shared<tblVendite>());
    }
};

/// The archive on the test server: 100k customers named ROSSI, BIANCHI,
/// ROSA and VERDI in turn, and one sale without customer.
struct Archive {
    quorvik::testing::ScopedMariaDbDatabase server;
    std::shared_ptr<clsConnection> cn = std::make_shared<clsConnection>();
    std::shared_ptr<clsDatabase> db;

    Archive()
    {
        cn->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
        db = clsKestrel::DefineDatabase(std::make_shared<ShopDefinition>(), QStringLiteral("Negozio"));
        db->DB_CheckUpdate(*cn);
        cn->ExecuteQueryDirect(
            QStringLiteral("INSERT INTO Clienti (Codice, RagioneSociale) SELECT CAST(n AS CHAR), CONCAT(CASE n % 4 "
                           "WHEN 0 THEN 'ROSSI ' WHEN 1 THEN 'BIANCHI ' WHEN 2 THEN 'ROSA ' ELSE 'VERDI ' END, n) "
                           "FROM %1 WHERE n <= %2")
                .arg(benchdata::numbersTable(5))
                .arg(kCustomers));
        table(QStringLiteral("Vendite"))
            ->GetDataSource(cn, QStringLiteral("1=0"))
            ->AddRow({{QStringLiteral("Numero"), com::Variant(int32_t(1))}});
    }
    std::shared_ptr<clsTable> table(const QString &name) const { return db->Tables()->Item(com::Variant(name)); }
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

/// The two stages' statements as the box runs them, their rows read.
double timeDirectStages()
{
    auto &a = archive();
    const QString oid = a.table(QStringLiteral("Clienti"))->OIDColumnName(false);
    // As the data source writes them: the stage's fields and the row signature,
    // the begins-with condition, the order of the searched column, 16 rows.
    const QString stages[] = {
        QStringLiteral("SELECT Clienti.Codice,Clienti.RagioneSociale,Clienti.%1,Clienti.vy_Signature AS vy_Signature "
                       "FROM Clienti AS Clienti WHERE (Clienti.Codice LIKE 'ROS%') ORDER BY Clienti.Codice LIMIT 16"),
        QStringLiteral("SELECT Clienti.RagioneSociale,Clienti.Codice,Clienti.%1,Clienti.vy_Signature AS vy_Signature "
                       "FROM Clienti AS Clienti WHERE (Clienti.RagioneSociale LIKE 'ROS%') ORDER BY "
                       "Clienti.RagioneSociale LIMIT 16"),
    };
    const double start = wallSeconds();
    int rows = 0;
    for (const QString &sql : stages) {
        auto rs = a.cn->ExecuteQueryDirect(sql.arg(oid));
        for (; !rs->EOF_(); rs->MoveNext()) {
            for (int f = 0; f < 4; ++f) benchmark::DoNotOptimize(rs->Fields()->Item(f)->Value());
            ++rows;
        }
    }
    if (rows != 16) throw std::runtime_error("the direct stages read " + std::to_string(rows) + " rows");
    return wallSeconds() - start;
}

/// The shown form with the entered box, "ROS" typed.
struct Box {
    ui::Form form;
    vy::ctlVyDataReference *box = new vy::ctlVyDataReference(&form);
    QLineEdit *next = new QLineEdit(&form);
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();

    Box()
    {
        ui::setPrompts(prompts);
        form.setObjectName(QStringLiteral("frmVendite"));
        form.resize(500, 200);
        box->setGeometry(10, 10, 300, 24);
        next->setGeometry(10, 80, 200, 24);
        auto &a = archive();
        box->ManageReference(a.table(QStringLiteral("Vendite"))->GetDataSource(a.cn, QStringLiteral("1=1")),
                             com::Variant(QStringLiteral("Cliente")));
        form.Show();
    }
    /// The form active, the box entered with "ROS" typed, the timer stopped.
    void prepare()
    {
        form.activateWindow();
        for (int i = 0; i < 200 && !form.isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        box->SetFocusReference();
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() != box->txtRefContent()) throw std::runtime_error("the box has no focus");
        box->txtRefContent()->setText(QStringLiteral("ROS"));
        box->tmFieldHelp()->setEnabled(false);
    }
};

Box &box()
{
    static Box *b = new Box;
    return *b;
}

/// The moment the help pop-up, filled and placed, is shown.
class ShowWatch final : public QObject {
public:
    double shownAt = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show) shownAt = wallSeconds();
        return false;
    }
};

ui::Form *helpPopup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmFieldHelp")) return qobject_cast<ui::Form *>(w);
    return nullptr;
}

/// One tick of the lookup timer up to the filled help shown under the box;
/// the pop-up is closed once it waits modally.
double timeLookup()
{
    Box &b = box();
    ShowWatch watch;
    if (ui::Form *help = helpPopup()) help->installEventFilter(&watch);
    bool waited = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ui::Form *help = helpPopup();
        if (!help || !help->isShownModal()) return;
        waited = true;
        poll.stop();
        help->Unload();
    });
    poll.start();
    b.prepare();
    b.box->tmFieldHelp()->setEnabled(true);
    const double start = wallSeconds();
    emit b.box->tmFieldHelp()->Timer();
    poll.stop();
    if (ui::Form *help = helpPopup()) help->removeEventFilter(&watch);
    if (!waited) {
        std::string shown;
        for (const auto &m : b.prompts->msgBoxes()) shown += " " + m.prompt.toStdString();
        throw std::runtime_error("the lookup showed no help:" + shown);
    }
    // The first pass creates the pop-up: it is watched from the next one on.
    return (watch.shownAt > 0 ? watch.shownAt : wallSeconds()) - start;
}

void BM_ReferenceLookup(benchmark::State &state)
{
    archive();
    timeLookup();   // the first showing loads fonts and styles once for the run
    double total = 0;
    benchratio::timeInTurns(state, timeDirectStages, [&] {
        const double t = timeLookup();
        total += t;
        return t;
    }, "x_baseline", "direct_ms");
    if (state.iterations()) state.counters["lookup_ms"] = total * 1e3 / double(state.iterations());
}
BENCHMARK(BM_ReferenceLookup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
