// The main window's data view on 10k, 100k and 1M articles.
//
// BM_SectionArticles/N times RefreshDetailView on the section "Articoli" of
// N articles up to
// the first painted page of the window (the section's data source made,
// its first page of rows read and the rows counted, grid, data panel and
// search bar bound, the window drawn),
// against the same section query opened through clsTable::GetDataSource
// with the first page's values read (what any view of the rows costs at
// least). The two are timed in turns, in thread CPU time, each starting
// with no data source of the table alive; the median of the passes' ratios
// is x_getdatasource. Target: at most 1.3. Beside each pass it steps the
// first page of the section's own query (its text taken from the section's
// data source) through sqlite3 on its own handle, prepared anew as any
// opening prepares it: the median of the ratios to that is x_sqlite, the
// figure the section's paging aims at (at most 3); close_ms is the median
// time the section took to close again, outside the timing. In the same
// turns it shows the text the section's first page was read by in a bare
// Qt program (BM_SectionBareQt below): x_bareqt, the median of the ratios
// to that, aims at most at 1.5. The row count and the data panel come after
// that first paint: complete_ms is the median time they took then, and
// x_bareqt_complete the ratio of the section with them to the bare program.
// It also reports what
// the process holds in resident memory with the section open beyond what it
// holds with no section shown (rss_over_empty_mb; target at 1M: at most 50),
// whether the section's rows beyond its first page are still unread
// when the window is drawn (rows_pending: 1), and how many statements the
// last opening ran on SQLite (statements; QUORVIK_BENCH_STATEMENTS names a
// file to write their texts to).
//
// BM_SectionBareQt/N times that bare Qt program alone: the text the
// section "Articoli" of N articles read its first page by, in a
// QSqlQueryModel on Qt's SQLite driver shown in a QTableView of the
// section grid's size, to its first paint (rows_read: what the model read).
//
// BM_SectionArticlesMariaDB/N is the same on the test server's archive
// (MARIADB_TEST_* as the tests take them): x_getdatasource against the data
// source reading every row at once (what the section cost before it read
// on demand there), x_server against the first page of the section's own
// query with a LIMIT read through the engine on a connection of its own,
// rss_over_empty_mb and rows_pending as above.
//
// BM_SectionArticlesTotals/N shows the section "Articoli" of N articles,
// then ends the totals strip's countdown and lets the event loop run, as
// the window does 750 ms after its first page: the strip filled takes
// totals_ms, against the same sums asked of sqlite3 on a handle of its own
// (one SELECT SUM a summed column: x_sums, the ratio of the medians of the
// passes), and the process then holds rss_over_empty_mb beyond what it holds
// with no section shown (target at 1M: at most 50), with rows_pending 1
// while the rows beyond the first page are still unread.
//
// BM_SectionSwitching (on 100k articles) switches sections 100 times (articles, customers,
// sales, departments in turn) in each of 12 rounds, after one warm-up of 300
// switches, and reports the heap in use and the resident memory each round
// grew by (heap_growth_kb, rss_growth_kb). Target: no growth. The first few
// hundred switches fill caches of a fixed size (the heap grows by about
// 300 KB, then stops): a shorter warm-up shows them in the first rounds.
//
// BM_PanelGroupSwitching chooses the article's group tabs in the data panel
// 99 times (Prezzi, Codici, GENERALE in turn) in each of 12 rounds, after a
// warm-up of as many, and reports what the heap and the resident memory grew by
// each round, with Qt's pixmap cache off (it fills up to its own limit).
// Target: no growth.

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "BareQtSection.h"
#include "BenchRatio.h"
#include "OffscreenMain.h"
#include "ProgramArchive.h"
#include "RawSqlite.h"
#include "ServerNumbers.h"
#include "StatementTrace.h"

#include "testing/MariaDbTestServer.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"

#include <QApplication>
#include <QPixmapCache>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The archive the switching benchmarks use.
constexpr int kSwitchingArticles = 100000;
/// Rows of the first page the baseline reads: as many as the grid shows.
constexpr int kPageRows = 40;

/// The article 000000 the archives copy, through the articles table.
void addModelArticle(clsTable &articles, const std::shared_ptr<clsConnection> &cn, const com::Variant &sector)
{
    articles.GetDataSource(cn, QStringLiteral("1 = 0"))
        ->AddRow({{QStringLiteral("Codice"), QStringLiteral("000000")},
                  {QStringLiteral("Descrizione"), QStringLiteral("Articolo 0")},
                  {QStringLiteral("Settore"), QStringLiteral("OID:") + sector.toString()},
                  {QStringLiteral("PrezzoAcquisto"), 1.5},
                  {QStringLiteral("PercentualeRicarico"), 30.0},
                  {QStringLiteral("PrezzoVendita"), 1.95}});
}

/// The program's window showing the section `node` names.
struct SectionWindow {
    quorvik::frmMain *window = nullptr;
    quorvik::SectionNode node;

    void openWindow()
    {
        window = new quorvik::frmMain;
        window->Show();
        // After the first showing, which puts the window where the user left it.
        window->Move(0, 0, 15000, 11000);
        window->dataView().selectedNode = [this](quorvik::SectionNode &n) {
            n = node;
            return !node.Key.isNull();
        };
    }
    void show(const QString &key)
    {
        node = quorvik::SectionNode{key, key};
        window->RefreshDetailView();
    }
    /// The window and what it holds of the archive gone.
    void closeWindow()
    {
        if (!window) return;
        clear();
        delete window;
        window = nullptr;
    }
    /// No section shown and no data source alive.
    void clear()
    {
        node = quorvik::SectionNode{};
        window->RefreshDetailView();
        window->dataView().m_objCurDataSource.reset();
        window->dataView().m_objCurDSEvents.reset();
    }
};

/// The program's archive with `articles` articles: one added through the
/// articles table, the others copies of it with their own code.
struct Shop : SectionWindow {
    benchdata::ProgramArchive archive;
    const int articles;

    explicit Shop(int count) : archive(QStringLiteral("dataview%1.sqlite").arg(count)), articles(count)
    {
        addModelArticle(*archive.articles, archive.connection, archive.scalar(QStringLiteral("SELECT MIN(OID) FROM Settori")));
        QStringList columns;
        auto info = archive.connection->ExecuteQueryDirect(QStringLiteral("PRAGMA table_info(Articoli)"));
        for (; !info->EOF_(); info->MoveNext()) {
            const QString name = info->Fields()->Item(com::Variant(QStringLiteral("name")))->Value().toString();
            if (name != QStringLiteral("OID")) columns << name;
        }
        QStringList values;
        for (const QString &c : columns) {
            if (c == QStringLiteral("Codice")) values << QStringLiteral("printf('%06d', n.i)");
            else if (c == QStringLiteral("Descrizione")) values << QStringLiteral("'Articolo ' || n.i");
            else values << QStringLiteral("a.\"%1\"").arg(c);
        }
        QStringList quoted;
        for (const QString &c : columns) quoted << QStringLiteral("\"%1\"").arg(c);
        archive.connection->ExecuteQueryDirect(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Articoli (%2) SELECT %3 FROM n, Articoli a WHERE a.Codice = '000000'")
                .arg(articles - 1)
                .arg(quoted.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        openWindow();
    }
    Shop(const Shop &) = delete;
    Shop &operator=(const Shop &) = delete;
    // The window first: it holds the archive's connection, and the archive
    // takes its temporary folder with it.
    ~Shop() { closeWindow(); }
};

/// The archives made on SQLite, by size, and on the test server.
std::map<int, std::unique_ptr<Shop>> &shops()
{
    static std::map<int, std::unique_ptr<Shop>> made;
    return made;
}
/// One archive and window per size, made at first use (and kept until the
/// run ends, as the window holds the archive's connection), and the
/// program's archive; the others' sections are closed, so that their rows
/// do not add up in memory.
Shop &shop(int articles)
{
    benchtrace::install();
    for (auto &[count, other] : shops())
        if (count != articles) other->clear();
    std::unique_ptr<Shop> &s = shops()[articles];
    if (!s) s = std::make_unique<Shop>(articles);
    // The program's archive is the last one made: this one again.
    else s->archive.makeProgramsOwn();
    return *s;
}

/// Statements the last section opened ran on SQLite.
long sectionStatements = 0;
/// What the last section shown owed after its first paint (its row count
/// and its data panel) took, in seconds.
double sectionCompletion = 0;

/// The section "Articoli" shown from none to its first paint; the texts of
/// the statements it ran go to `texts` when given (outside the timing).
template <class S>
double timeSection(S &s, std::vector<std::string> *texts = nullptr)
{
    s.clear();
    const benchtrace::Recording recording(texts != nullptr);
    const double start = benchratio::threadSeconds();
    s.show(QStringLiteral("Articoli"));
    benchmark::DoNotOptimize(s.window->grab());
    const double seconds = benchratio::threadSeconds() - start;
    const double completing = benchratio::threadSeconds();
    s.window->dataView().completeSection();
    sectionCompletion = benchratio::threadSeconds() - completing;
    sectionStatements = recording.statements();
    if (texts) *texts = recording.texts();
    return seconds;
}

/// The section's query as the program composed it, and the text its first
/// page was read by: the statement after the probe of the query's fields
/// (its text with LIMIT 0) that starts as the probe, which the data layer
/// ordered for reading on.
struct SectionSql {
    QString query;
    QString firstPage;
};

SectionSql sectionSql(const QString &query, const std::vector<std::string> &texts)
{
    SectionSql sql{query, {}};
    const std::string limit = " LIMIT 0";
    for (size_t i = 0; i < texts.size() && sql.firstPage.isEmpty(); ++i) {
        const std::string &probe = texts[i];
        if (probe.size() <= limit.size() || probe.compare(probe.size() - limit.size(), limit.size(), limit) != 0) continue;
        const std::string start = probe.substr(0, probe.find(" ORDER BY "));
        for (size_t j = i + 1; j < texts.size() && sql.firstPage.isEmpty(); ++j)
            if (texts[j].compare(0, start.size(), start) == 0) sql.firstPage = QString::fromStdString(texts[j]);
    }
    return sql;
}

/// A baseline timed in turns with the section: its ratio's counter and one
/// pass of it, in seconds.
struct Baseline {
    const char *ratioName;
    std::function<double(const SectionSql &)> seconds;
};

template <class S>
double timeDataSource(S &s)
{
    s.clear();
    const double start = benchratio::threadSeconds();
    {
        auto ds = s.archive.articles->GetDataSource(s.archive.connection, oqoComplete, false, {}, {}, {}, 0, {},
                                                    vybDefault, vybDefault, {}, true, false, {}, {}, false, false,
                                                    false);
        ds->OpenData();
        auto rs = ds->Recordset();
        int rows = 0;
        for (rs->MoveFirst(); !rs->EOF_() && rows < kPageRows; rs->MoveNext(), ++rows)
            for (int c = 0; c < rs->Fields()->Count(); ++c) benchmark::DoNotOptimize(rs->Fields()->Item(com::Variant(int32_t(c)))->Value());
    }
    return benchratio::threadSeconds() - start;
}

/// The first page of `sql` stepped through sqlite3: prepared, its first
/// rows' values read, finalised.
double timeFirstPageDirectly(sqlite3 *db, const QByteArray &sql)
{
    const double start = benchratio::threadSeconds();
    sqlite3_stmt *st = nullptr;
    benchraw::check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr), db);
    for (int rows = 0; rows < kPageRows && sqlite3_step(st) == SQLITE_ROW; ++rows)
        for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_value(st, c));
    sqlite3_finalize(st);
    return benchratio::threadSeconds() - start;
}

long residentKb();

/// The section shown against the data source reading every row and, in
/// the same turns, against each of `baselines` (the section query's first
/// page read otherwise): the median ratio to each under its name, with what
/// the section holds beyond none and whether rows are left to read.
template <class S>
void measureSection(benchmark::State &state, S &s, const std::vector<Baseline> &baselines)
{
    if (s.archive.scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toLong() != s.articles)
        state.SkipWithError("the archive lacks its articles");
    std::vector<std::string> texts;
    timeSection(s, &texts);
    const SectionSql sql = sectionSql(s.window->dataView().m_objCurDataSource->LastQuery(), texts);
    // What an open section holds beyond no section at all, each measured
    // with the freed memory given back.
    s.clear();
    malloc_trim(0);
    const long emptyKb = residentKb();
    timeSection(s);
    malloc_trim(0);
    state.counters["rss_over_empty_mb"] = double(residentKb() - emptyKb) / 1024.0;
    std::vector<std::vector<double>> ratios(baselines.size());
    std::vector<double> seconds(baselines.size()), closings, completions, wholeRatios;
    benchratio::timeInTurns(
        state,
        [&] {
            // The section the last turn showed, closed.
            const double closing = benchratio::threadSeconds();
            s.clear();
            closings.push_back(benchratio::threadSeconds() - closing);
            for (size_t i = 0; i < baselines.size(); ++i) seconds[i] = baselines[i].seconds(sql);
            return timeDataSource(s);
        },
        [&] {
            const double section = timeSection(s);
            for (size_t i = 0; i < baselines.size(); ++i) ratios[i].push_back(section / seconds[i]);
            completions.push_back(sectionCompletion);
            if (!baselines.empty()) wholeRatios.push_back((section + sectionCompletion) / seconds.back());
            return section;
        },
        "x_getdatasource", "getdatasource_ms");
    state.counters["close_ms"] = benchratio::median(closings) * 1000;
    state.counters["complete_ms"] = benchratio::median(completions) * 1000;
    if (!wholeRatios.empty())
        state.counters[std::string(baselines.back().ratioName) + "_complete"] = benchratio::median(wholeRatios);
    for (size_t i = 0; i < baselines.size(); ++i) state.counters[baselines[i].ratioName] = benchratio::median(ratios[i]);
    const auto &shown = s.window->dataView().m_objCurDataSource;
    state.counters["rows_pending"] = shown->Recordset()->RowsPending() ? 1 : 0;
    if (shown->RowCount(false) != s.articles) state.SkipWithError("the view does not count every article");
}

/// The section's first page as a bare Qt program shows it: its text in a
/// model shown in a table view of the grid's size, painted once; the view
/// and model let go outside the timing.
double timeBareQt(const benchbareqt::Archive &archive, const SectionSql &sql, const QSize &size, int *rowsRead = nullptr)
{
    const double start = benchratio::threadSeconds();
    auto shown = std::make_unique<benchbareqt::Shown>(archive, sql.firstPage, size);
    const double seconds = benchratio::threadSeconds() - start;
    if (rowsRead) *rowsRead = shown->rowsRead();
    return shown->rowsRead() > 0 ? seconds : 0;
}

void BM_SectionArticles(benchmark::State &state)
{
    Shop &s = shop(int(state.range(0)));
    sqlite3 *db = benchraw::openRaw(s.archive.path);
    const benchbareqt::Archive qt(s.archive.path);
    const QSize gridSize = s.window->dataView().dgView->size();
    measureSection(state, s,
                   {{"x_sqlite", [&](const SectionSql &sql) { return timeFirstPageDirectly(db, sql.query.toUtf8()); }},
                    {"x_bareqt", [&](const SectionSql &sql) {
                         const double seconds = timeBareQt(qt, sql, gridSize);
                         if (seconds == 0) state.SkipWithError("Qt's SQLite driver did not show the section's first page");
                         return seconds;
                     }}});
    state.counters["statements"] = double(sectionStatements);
    sqlite3_close_v2(db);
}

/// The section's first page in a bare Qt program, on the same archive and
/// at the same size as BM_SectionArticles shows it.
void BM_SectionBareQt(benchmark::State &state)
{
    Shop &s = shop(int(state.range(0)));
    std::vector<std::string> texts;
    timeSection(s, &texts);
    const SectionSql sql = sectionSql(s.window->dataView().m_objCurDataSource->LastQuery(), texts);
    const QSize gridSize = s.window->dataView().dgView->size();
    s.clear();
    if (sql.firstPage.isEmpty()) {
        state.SkipWithError("the section's first page was read by no statement after its probe");
        return;
    }
    const benchbareqt::Archive qt(s.archive.path);
    int rows = 0;
    for (auto _ : state) {
        const double seconds = timeBareQt(qt, sql, gridSize, &rows);
        if (seconds == 0) {
            state.SkipWithError("Qt's SQLite driver did not show the section's first page");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["rows_read"] = rows;
}

/// The section's totals strip filled: its countdown ended and the events
/// it posts handled; false when there is no countdown or strip to fill.
bool showTotals(SectionWindow &s)
{
    vy::ctlVyDataGrid *grid = s.window->dataView().dgView;
    auto *countdown = grid ? grid->findChild<ui::TimerControl *>(QStringLiteral("tmRefresh")) : nullptr;
    if (!countdown) return false;
    emit countdown->Timer();
    QCoreApplication::processEvents();
    return grid->TotalsGrid()->Cols() > 1;
}

void BM_SectionArticlesTotals(benchmark::State &state)
{
    Shop &s = shop(int(state.range(0)));
    s.clear();
    malloc_trim(0);
    const long emptyKb = residentKb();
    sqlite3 *db = benchraw::openRaw(s.archive.path);
    std::vector<double> strips, sums;
    for (auto _ : state) {
        s.show(QStringLiteral("Articoli"));
        QCoreApplication::processEvents();
        const double start = benchratio::threadSeconds();
        if (!showTotals(s)) {
            state.SkipWithError("the section shows no totals");
            break;
        }
        const double strip = benchratio::threadSeconds() - start;
        state.SetIterationTime(strip);
        strips.push_back(strip);
        const double direct = benchratio::threadSeconds();
        const QString fields = s.window->dataView().m_objCurDataSource->GetCalculableSumFields();
        for (const QString &field : fields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QByteArray sql = "SELECT SUM(\"" + field.toUtf8() + "\") FROM Articoli";
            sqlite3_stmt *st = nullptr;
            benchraw::check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr), db);
            sqlite3_step(st);
            benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
            sqlite3_finalize(st);
        }
        sums.push_back(benchratio::threadSeconds() - direct);
    }
    sqlite3_close_v2(db);
    malloc_trim(0);
    state.counters["rss_over_empty_mb"] = double(residentKb() - emptyKb) / 1024.0;
    state.counters["totals_ms"] = benchratio::median(strips) * 1000;
    state.counters["x_sums"] = benchratio::median(strips) / benchratio::median(sums);
    const auto &shown = s.window->dataView().m_objCurDataSource;
    state.counters["rows_pending"] = shown && shown->Recordset()->RowsPending() ? 1 : 0;
}

/// The program's archive on the test server with `articles` articles: one
/// added through the articles table, the others copies of it.
struct ServerShop : SectionWindow {
    quorvik::testing::ScopedMariaDbDatabase server;
    struct {
        std::shared_ptr<clsConnection> connection = std::make_shared<clsConnection>();
        std::shared_ptr<clsDatabase> database;
        std::shared_ptr<clsTable> articles;
        com::Variant scalar(const QString &sql) const { return connection->ExecuteQueryDirect(sql)->Fields()->Item(0)->Value(); }
    } archive;
    const int articles;

    explicit ServerShop(int count) : articles(count)
    {
        quorvik::program() = quorvik::ProgramState();
        auto &cn = archive.connection;
        cn->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
        archive.database = clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), QStringLiteral("Quorvik"));
        archive.database->setEventNotificationObject(std::make_shared<benchdata::Unattended>());
        archive.database->DB_CheckUpdate(*cn);
        quorvik::ProgramState &state = quorvik::program();
        state.database = archive.database;
        state.connection = cn;
        state.DatabaseType = krxtODBC;
        archive.articles = archive.database->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
        addModelArticle(*archive.articles, cn, scalar(QStringLiteral("SELECT MIN(OID) FROM Settori")));
        QStringList columns, values;
        const auto described = cn->ExecuteQueryDirect(QStringLiteral("SELECT * FROM Articoli WHERE 1 = 0"));
        for (int i = 0; i < described->Fields()->Count(); ++i) {
            const QString c = described->Fields()->Item(com::Variant(int32_t(i)))->Name();
            if (c == QStringLiteral("OID")) continue;
            columns << QLatin1Char('`') + c + QLatin1Char('`');
            if (c == QStringLiteral("Codice")) values << QStringLiteral("LPAD(n, 6, '0')");
            else if (c == QStringLiteral("Descrizione")) values << QStringLiteral("CONCAT('Articolo ', n)");
            else values << QStringLiteral("a.`") + c + QLatin1Char('`');
        }
        int places = 1;
        for (long reach = 10; reach < articles; reach *= 10) ++places;
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Articoli (%1) SELECT %2 FROM Articoli a, %3 "
                                              "WHERE a.Codice = '000000' AND n < %4")
                                   .arg(columns.join(u','), values.join(u','), benchdata::numbersTable(places))
                                   .arg(articles));
        openWindow();
    }
    ServerShop(const ServerShop &) = delete;
    ServerShop &operator=(const ServerShop &) = delete;
    // The window and the connection before the server's database is dropped.
    ~ServerShop()
    {
        closeWindow();
        archive.connection->Disconnect(true);
        quorvik::program() = quorvik::ProgramState();
    }
    com::Variant scalar(const QString &sql) const { return archive.scalar(sql); }
};

std::map<int, std::unique_ptr<ServerShop>> &serverShops()
{
    static std::map<int, std::unique_ptr<ServerShop>> made;
    return made;
}

/// The first page of `sql` with a LIMIT, read through the engine.
double timeFirstPageOnServer(ado::engine::Connection &e, const QString &sql)
{
    const double start = benchratio::threadSeconds();
    auto rs = e.query(sql + QStringLiteral(" LIMIT %1").arg(kPageRows));
    while (rs->next())
        for (size_t c = 0; c < rs->columns().size(); ++c) benchmark::DoNotOptimize(rs->value(int(c)));
    return benchratio::threadSeconds() - start;
}

void BM_SectionArticlesMariaDB(benchmark::State &state)
{
    const int articles = int(state.range(0));
    std::unique_ptr<ServerShop> &made = serverShops()[articles];
    try {
        if (!made) made = std::make_unique<ServerShop>(articles);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    ServerShop &s = *made;
    quorvik::program().database = s.archive.database;
    quorvik::program().connection = s.archive.connection;
    quorvik::program().DatabaseType = krxtODBC;
    const auto direct = s.server.connect();
    measureSection(state, s, {{"x_server", [&](const SectionSql &sql) { return timeFirstPageOnServer(*direct, sql.query); }}});
    s.clear();
}

long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapKb() { return long(mallinfo2().uordblks / 1024); }

void BM_SectionSwitching(benchmark::State &state)
{
    Shop &s = shop(kSwitchingArticles);
    const QString keys[] = {QStringLiteral("Articoli"), QStringLiteral("Clienti"), QStringLiteral("Vendite"),
                            QStringLiteral("Reparti")};
    const auto switchTimes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            s.show(keys[i % 4]);
            QCoreApplication::processEvents();
        }
    };
    static bool warm = false;
    if (!warm) switchTimes(300);
    warm = true;
    for (auto _ : state) {
        malloc_trim(0);
        const long heapBefore = heapKb(), rssBefore = residentKb();
        switchTimes(100);
        malloc_trim(0);
        state.counters["heap_growth_kb"] = double(heapKb() - heapBefore);
        state.counters["rss_growth_kb"] = double(residentKb() - rssBefore);
    }
}

void BM_PanelGroupSwitching(benchmark::State &state)
{
    Shop &s = shop(kSwitchingArticles);
    s.show(QStringLiteral("Articoli"));
    vy::ctlVyDataPanel *panel = s.window->dataView().DataPanel;
    const QString groups[] = {QStringLiteral("Prezzi"), QStringLiteral("Codici"), QStringLiteral("GENERALE")};
    const auto switchTimes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            panel->SetActiveGroup(com::Variant(groups[i % 3]));
            QCoreApplication::processEvents();
        }
    };
    switchTimes(99);
    if (!panel->ExistFieldControl(QStringLiteral("Descrizione"))) state.SkipWithError("the panel shows no article");
    // The style keeps pictures of the combo boxes it paints in Qt's pixmap
    // cache, keyed by each new box's palette: that cache is bounded by its
    // own limit (and drops the keys of evicted pictures on its timer), not
    // by the switching, so the rounds run with it off.
    const int pixmapCacheLimit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(0);
    for (auto _ : state) {
        malloc_trim(0);
        const long heapBefore = heapKb(), rssBefore = residentKb();
        switchTimes(99);
        malloc_trim(0);
        state.counters["heap_growth_kb"] = double(heapKb() - heapBefore);
        state.counters["rss_growth_kb"] = double(residentKb() - rssBefore);
    }
    QPixmapCache::setCacheLimit(pixmapCacheLimit);
}

} // namespace

BENCHMARK(BM_SectionBareQt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_SectionArticles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7)->Arg(10000)->Arg(100000);
// A pass at 1M: an archive of a million articles is made first.
BENCHMARK(BM_SectionArticles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Arg(1000000);
BENCHMARK(BM_SectionArticlesMariaDB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SectionArticlesMariaDB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Arg(1000000);
BENCHMARK(BM_SectionArticlesTotals)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Arg(1000000);
BENCHMARK(BM_SectionSwitching)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(12);
BENCHMARK(BM_PanelGroupSwitching)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(12);

int main(int argc, char **argv)
{
    // A benchmark leaves nothing behind: the archives' files (the million
    // articles' among them) and the server's databases go with their shops.
    return runBenchmarksOffscreen(argc, argv, [] {
        serverShops().clear();
        shops().clear();
    });
}
