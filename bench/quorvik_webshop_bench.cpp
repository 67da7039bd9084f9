// The web shop's publishing against a baseline in the same run:
// - BM_PublishArticles200: 200 articles of the program's archive published
//   to the web shop through its server pages on loopback (the web library's
//   test engine, a process of its own over an SQLite file): each article's
//   web row looked up by code, filled and written, its sector found once per
//   sector; against the same 200 rows written by plain row adds through the
//   same web connection. Wall time (the pages' work is another process's),
//   the median of the passes, one of each in turn ("x_plain"); the shop's
//   articles are emptied before each pass so both write new rows.

#include "BenchRatio.h"
#include "ProgramArchive.h"

#include "../kestrel_web/tests/webdata_fixture.h"

#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/services/web/WebShopDatabase.h"
#include "quorvik/services/web/WebShopPublisher.h"

#include "database/clsDataLink.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kArticles = 200;

struct Shop {
    benchdata::ProgramArchive local{QStringLiteral("quorvik.sqlite")};
    QTemporaryDir folder;
    std::shared_ptr<clsConnection> webFile;
    std::unique_ptr<kwtest::WebDataServer> server;
    std::shared_ptr<clsDataSource> articles;

    Shop()
    {
        local.logIn();
        quorvik::program().CurrentOperatorName = QStringLiteral("Amministratore");
        local.addArticles(kArticles, QLatin1Char('A'), 3);
        articles = local.articles->GetDataSource(local.connection, oqoComplete, false, QStringLiteral("1=1"),
                                                 QStringLiteral("Codice"));
        // The shop's archive made by its definition, then served.
        const QString file = folder.filePath(QStringLiteral("negozioweb.sqlite"));
        ado::engine::OpenParams p;
        p.database = file;
        p.create = true;
        ado::engine::openSqlite(p);
        webFile = std::make_shared<clsConnection>();
        webFile->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + file, {}, {}, {}, krxtSQLite);
        clsKestrel::DefineDatabase(std::make_shared<quorvik::web::WebShopDatabase>(), QStringLiteral("Rundell"))
            ->DB_CheckUpdate(*webFile);
        QDir().mkpath(folder.filePath(QStringLiteral("web")));
        server = std::make_unique<kwtest::WebDataServer>(kwtest::WebDataServer::Options{
            .archive = QStringLiteral("sqlite:") + file, .folder = folder.filePath(QStringLiteral("web"))});
        quorvik::program().options.WebServiceURL = server->url();
    }
    void emptyShop() { webFile->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli")); }
    int webArticles() const
    {
        return webFile->ExecuteQueryDirect(QStringLiteral("SELECT COUNT(*) FROM Articoli"))->Fields()->Item(0)->Value().toInteger();
    }
};

// Made on first use and ended before the application object, whose event
// loop the web connection and the server's process need to close.
std::unique_ptr<Shop> g_shop;

double wallSeconds(const std::function<void()> &f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PublishArticles200(benchmark::State &state)
{
    if (!g_shop) g_shop = std::make_unique<Shop>();
    Shop &s = *g_shop;
    std::vector<double> published, plain;
    for (auto _ : state) {
        s.emptyShop();
        auto link = quorvik::modGlobal::OpenWebDataLink();
        if (!link) {
            state.SkipWithError("no link to the shop");
            return;
        }
        published.push_back(wallSeconds([&] {
            quorvik::web::WebShopPublisher publisher(link);
            publisher.openCatalogue({});
            for (bool more = s.articles->RowFirst(); more; more = s.articles->RowNext()) publisher.publish(*s.articles, false);
        }));
        if (s.webArticles() != kArticles) state.SkipWithError("the shop lacks articles");

        s.emptyShop();
        // The same rows, as plain adds with the values the publishing gave.
        auto sectors = link->GetDataSource(QStringLiteral("Settori"));
        sectors->RowFirst();
        const com::Variant sector = sectors->RowOID();
        auto operators = link->GetDataSource(QStringLiteral("Operatori"));
        operators->RowFirst();
        const com::Variant seller = operators->RowOID();
        plain.push_back(wallSeconds([&] {
            auto web = link->GetDataSource(QStringLiteral("Articoli"));
            for (bool more = s.articles->RowFirst(); more; more = s.articles->RowNext())
                web->AddRow({{QStringLiteral("Codice"), s.articles->ColValue(QStringLiteral("Codice"))},
                             {QStringLiteral("Descrizione"), s.articles->ColValue(QStringLiteral("Descrizione"))},
                             {QStringLiteral("Settore"), sector},
                             {QStringLiteral("Operatore"), seller},
                             {QStringLiteral("PrezzoVendita"), s.articles->ColValueNum(QStringLiteral("PrezzoFinale"))},
                             {QStringLiteral("Dettagli"), s.articles->ColValueStr(QStringLiteral("Dettagli"))},
                             {QStringLiteral("Disponibilità"), s.articles->ColValueStr(QStringLiteral("Quantità"))},
                             {QStringLiteral("Produttore"), QString()},
                             {QStringLiteral("Immagine"), QString()},
                             {QStringLiteral("ImmagineAnteprima"), QString()},
                             {QStringLiteral("Promozione"), true}});
        }));
        if (s.webArticles() != kArticles) state.SkipWithError("the plain adds lack articles");
    }
    state.counters["ms_publish"] = benchratio::median(published) * 1000;
    state.counters["ms_plain"] = benchratio::median(plain) * 1000;
    state.counters["x_plain"] = benchratio::median(published) / benchratio::median(plain);
}
BENCHMARK(BM_PublishArticles200)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_shop.reset();
    return 0;
}
