// The web library against baselines in the same run:
// - BM_WebRead10k: 10,000 articles read through the ASP stub over loopback,
//   compressed, from the test web data engine (a process of its own over an
//   SQLite file), against the same query on the same file through
//   KestrelObjects; wall time (the pages' work is another process's), the
//   median of the passes, one of each in turn ("x_sqlite").
// - BM_XmlToRecordset10k: the pages' reply of those rows made a recordset by
//   the web library against the data access objects loading the same text
//   into a recordset themselves; CPU time of the thread ("x_ado_load").
// - BM_StalledWait: a request waiting a second on a server that does not
//   answer: the share of a core the process used meanwhile ("cpu_share").

#include "BenchRatio.h"

#include "../kestrel_web/tests/shop_archive.h"
#include "../kestrel_web/tests/webdata_fixture.h"

#include "kestrel_web/clsKestrelWeb.h"
#include "kestrel_web/clsWebConnectionStub.h"
#include "kestrel_web/modWebXml_p.h"

#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "net/InetControl.h"
#include "xml/XmlDomObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kArticles = 10000;

struct Shop {
    QTemporaryDir folder;
    std::shared_ptr<clsDatabase> db = kwtest::shopDatabase();
    std::shared_ptr<clsDatabase> webDb = kwtest::shopDatabase();
    std::shared_ptr<clsConnection> local;
    std::unique_ptr<kwtest::WebDataServer> server;
    net::InetControl inet;
    std::shared_ptr<clsConnection> web;

    Shop()
    {
        const QString file = folder.filePath(QStringLiteral("negozio.sqlite"));
        local = kwtest::openShopArchive(krxtSQLite, file, db);
        kwtest::fillShop(*local, kArticles);
        server = std::make_unique<kwtest::WebDataServer>(kwtest::WebDataServer::Options{
            .archive = QStringLiteral("sqlite:") + file, .folder = folder.filePath(QStringLiteral("web")), .aspOnly = true});
        web = kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), webDb, server->url(), &inet);
    }
};

// Made on first use and ended before the application object, whose event
// loop the web connection and the server's process need to close.
std::unique_ptr<Shop> g_shop;

Shop &shop()
{
    if (!g_shop) g_shop = std::make_unique<Shop>();
    return *g_shop;
}

// Every value of every row, as a list shows them.
int64_t walk(const ado::RecordsetPtr &rs)
{
    int64_t seen = 0;
    const int columns = rs->Fields()->Count();
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
        for (int c = 0; c < columns; ++c) seen += rs->Fields()->Item(c)->Value().isNull() ? 0 : 1;
    return seen;
}

const QString kAll = QStringLiteral("SELECT * FROM Articoli");

double wallSeconds(const std::function<void()> &f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WebRead10k(benchmark::State &state)
{
    Shop &s = shop();
    std::vector<double> web, local;
    for (auto _ : state) {
        local.push_back(wallSeconds([&] {
            auto rs = s.local->GetRecordset(kAll);
            if (rs->RecordCount() != kArticles) state.SkipWithError("the archive lacks rows");
            benchmark::DoNotOptimize(walk(rs));
        }));
        web.push_back(wallSeconds([&] {
            auto rs = s.web->GetRecordset(kAll);
            if (rs->RecordCount() != kArticles) state.SkipWithError("the pages gave fewer rows");
            benchmark::DoNotOptimize(walk(rs));
        }));
    }
    state.counters["ms_web"] = benchratio::median(web) * 1000;
    state.counters["ms_sqlite"] = benchratio::median(local) * 1000;
    state.counters["x_sqlite"] = benchratio::median(web) / benchratio::median(local);
}
BENCHMARK(BM_WebRead10k)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

QString replyOfTheRows()
{
    auto rs = shop().local->GetRecordset(kAll);
    auto doc = com::CreateObject(QStringLiteral("MSXML.DOMDocument"));
    rs->Save(com::Variant(doc), ado::adPersistXML);
    QString xml = com::getProperty(doc, QStringLiteral("xml")).toString();
    return xml.mid(xml.indexOf(QLatin1String("<xml ")));
}

void BM_XmlToRecordset10k(benchmark::State &state)
{
    const QString reply = replyOfTheRows();
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        double t = benchratio::threadSeconds();
        {
            auto doc = com::CreateObject(QStringLiteral("MSXML.DOMDocument"));
            com::callMethod(doc, QStringLiteral("loadXML"), {com::Variant(reply)});
            auto rs = ado::Recordset::create();
            rs->Open(com::Variant(doc));
            benchmark::DoNotOptimize(rs->RecordCount());
        }
        theirs.push_back(benchratio::threadSeconds() - t);
        t = benchratio::threadSeconds();
        {
            auto rs = kweb::modWeb::WEB_GetRecordsetFromADOXML(reply, QStringLiteral("Articoli"), nullptr);
            benchmark::DoNotOptimize(rs->RecordCount());
        }
        ours.push_back(benchratio::threadSeconds() - t);
    }
    state.counters["ms_web"] = benchratio::median(ours) * 1000;
    state.counters["ms_ado"] = benchratio::median(theirs) * 1000;
    state.counters["x_ado_load"] = benchratio::median(ours) / benchratio::median(theirs);
}
BENCHMARK(BM_XmlToRecordset10k)->Iterations(7)->Unit(benchmark::kMillisecond);

// Stops the wait once it has lasted its second.
class StopAfter final : public itfProgress {
public:
    explicit StopAfter(int ms) : m_ms(ms) { m_clock.start(); }
    bool OnStopped() override { return m_clock.elapsed() >= m_ms; }

private:
    int m_ms;
    QElapsedTimer m_clock;
};

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_StalledWait(benchmark::State &state)
{
    Shop &s = shop();
    auto stub = std::dynamic_pointer_cast<kweb::clsWebConnectionStub>(s.web->CustomConnection());
    s.inet.setRequestTimeout(0);
    const auto table = s.webDb->Tables()->Item(com::Variant("Articoli"));
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        s.server->fault(QStringLiteral("stall"), QStringLiteral("TableCheckUpdate"));
        stub->OnSetProgress(std::make_shared<StopAfter>(1000));
        const double c0 = processSeconds();
        wall += wallSeconds([&] {
            try {
                stub->OnTableCheckUpdate(table);
            } catch (const com::ComError &) {
                // The stop that ends the wait.
            }
        });
        cpu += processSeconds() - c0;
        stub->OnSetProgress(nullptr);
    }
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_StalledWait)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_shop.reset();
    return 0;
}
