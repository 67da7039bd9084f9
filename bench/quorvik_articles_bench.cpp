// Adding articles to the program's archive, as the article form and the
// imports do.
//
// BM_AddArticles/N adds N articles to a new SQLite archive of the program
// (defined, created and seeded outside the timing) through the articles
// table's AddRow, in one transaction: each article gets the new-article
// defaults (the blank store, the default unit, its quick code), its
// automatic code at the write, its sector's VAT code, and the price rules
// run on its cost, markup and price (the final price with VAT, the markup
// the price implies, the list price, the customised lists), then the write
// with the price history. BM_RawInsertArticles/N inserts the very rows the library stored
// (read back outside the timing) into the same table of a twin archive with
// one prepared sqlite3 statement in one transaction; BM_AddArticles runs it
// beside each pass and reports its best time as a ratio of the best raw one
// ("x_raw"), CPU time of the working thread on both sides. It also reports
// the cost of one article ("us_per_article") and, at 10,000, that cost as
// a ratio of the one at 1,000 ("x_per_article_1000"). Target: at most 1.2.

#include "quorvik/schema/db.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ArticlesArchive.h"
#include "ProgramArchive.h"
#include "BenchRatio.h"

#include "ado/Recordset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

using benchdata::check;
using benchdata::openRaw;

using benchdata::ProgramArchive;

[[gnu::noinline]] void addThroughTheTable(ProgramArchive &shop, int count)
{
    auto ds = shop.articles->GetDataSource(shop.connection, QStringLiteral("1 = 0"));
    const QString sector =
        QStringLiteral("OID:") + shop.scalar(QStringLiteral("SELECT OID FROM Settori")).toString();
    shop.connection->BeginTrans();
    for (int i = 0; i < count; ++i) {
        const double cost = 1 + (i % 100) * 0.37;
        ds->AddRow({{QStringLiteral("Descrizione"), QStringLiteral("Articolo %1").arg(i)},
                    {QStringLiteral("Settore"), sector},
                    {QStringLiteral("PrezzoAcquisto"), cost},
                    {QStringLiteral("PercentualeRicarico"), 30.0},
                    {QStringLiteral("PrezzoVendita"), std::round(cost * 130) / 100}});
    }
    shop.connection->CommitTrans();
}

/// The stored articles, every column, as sqlite3 reads them.
struct StoredRows {
    std::vector<std::string> columns;
    std::vector<std::vector<sqlite3_value *>> rows;
    StoredRows() = default;
    StoredRows(const StoredRows &) = delete;
    ~StoredRows()
    {
        for (auto &row : rows)
            for (sqlite3_value *v : row) sqlite3_value_free(v);
    }
};

void readBack(const QString &path, StoredRows &out)
{
    sqlite3 *h = openRaw(path);
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, "SELECT * FROM Articoli", -1, &s, nullptr), h);
    for (int c = 0; c < sqlite3_column_count(s); ++c) out.columns.emplace_back(sqlite3_column_name(s, c));
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<sqlite3_value *> row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
        out.rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
}

[[gnu::noinline]] void insertRaw(sqlite3 *h, const StoredRows &stored)
{
    std::string sql = "INSERT INTO Articoli (";
    std::string marks;
    for (size_t c = 0; c < stored.columns.size(); ++c) {
        sql += (c ? ",\"" : "\"") + stored.columns[c] + "\"";
        marks += c ? ",?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr), h);
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    for (const auto &row : stored.rows) {
        for (size_t c = 0; c < row.size(); ++c) sqlite3_bind_value(s, int(c + 1), row[c]);
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    sqlite3_finalize(s);
}

/// The stored rows inserted into a fresh twin archive: the thread's CPU seconds.
double timeRawInsert(const StoredRows &stored)
{
    double seconds = 0;
    {
        ProgramArchive twin(QStringLiteral("gemello.sqlite"));
        twin.connection->Disconnect(true);
        sqlite3 *h = openRaw(twin.path);
        const double start = benchratio::threadSeconds();
        insertRaw(h, stored);
        seconds = benchratio::threadSeconds() - start;
        sqlite3_close_v2(h);
    }
    return seconds;
}

std::map<int64_t, double> &bestPerArticle()
{
    static std::map<int64_t, double> best;
    return best;
}

void BM_RawInsertArticles(benchmark::State &state)
{
    const int count = int(state.range(0));
    StoredRows stored;
    {
        ProgramArchive shop(QStringLiteral("negozio.sqlite"));
        addThroughTheTable(shop, count);
        shop.connection->Disconnect(true);
        readBack(shop.path, stored);
    }
    for (auto _ : state) state.SetIterationTime(timeRawInsert(stored));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RawInsertArticles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_AddArticles(benchmark::State &state)
{
    const int count = int(state.range(0));
    double best = 0, rawBest = 0;
    for (auto _ : state) {
        StoredRows stored;
        {
            ProgramArchive shop(QStringLiteral("negozio.sqlite"));
            const double start = benchratio::threadSeconds();
            addThroughTheTable(shop, count);
            const double seconds = benchratio::threadSeconds() - start;
            state.SetIterationTime(seconds);
            if (best == 0 || seconds < best) best = seconds;
            if (shop.count() != count || shop.notices->questions != 0)
                state.SkipWithError("the articles were not all added without questions");
            shop.connection->Disconnect(true);
            readBack(shop.path, stored);
        }
        // The raw insert runs beside each pass, so that both see the same
        // load of a shared machine.
        const double raw = timeRawInsert(stored);
        if (rawBest == 0 || raw < rawBest) rawBest = raw;
    }
    benchratio::reportRatio(state, best, rawBest, "x_raw");
    const double perArticle = best / count;
    state.counters["us_per_article"] = perArticle * 1e6;
    bestPerArticle()[count] = perArticle;
    if (count == 10000 && bestPerArticle().count(1000))
        state.counters["x_per_article_1000"] = perArticle / bestPerArticle()[1000];
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddArticles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
