// Copying and deleting a whole selection of 10,000 rows on SQLite.
//
// BM_CopySelectedRows copies the 10,000 articles of one archive into the
// empty twin of another with CopySelectedRows, as the program's archive
// tools do: each article is looked up in the destination by its unique code
// and added, and the ten categories the articles point at are copied once
// each, all in one transaction. BM_RawSqliteCopy does the same work with
// prepared sqlite3 statements: read the articles, look each one up by its
// code, copy its category on first sight, insert it.
//
// BM_DeleteSelectedRows deletes the 10,000 articles of an archive, a tenth
// of them with a variant (a child row), with DeleteSelectedRows in one
// transaction. BM_RawSqliteDelete reads the articles, deletes each one's
// variants and then the article with prepared statements.
//
// Each library pass runs its raw twin beside it, so that both see the same
// load of a shared machine; the ratio ("x_raw") is best over best, CPU time
// of the working thread on both sides.
//
// BM_DeleteSelectedRowsMemory deletes 10k and 30k articles the same way and
// reports the heap each delete needs at its highest above the raw delete's,
// per deleted row.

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

#include "ArticlesArchive.h"
#include "BenchRatio.h"
#include "StatementTrace.h"

#include "ado/Recordset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unordered_map>

namespace {

constexpr int kRows = 10000;

using benchdata::check;
using benchdata::openRaw;

class Categories final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Categorie")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("CategoriaCodice"));
    }
};

class Articles final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Articoli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40);
        col.Add(QStringLiteral("Prezzo"), krxdDouble);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ArticoloCodice"));
    }
};

class Variants final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Varianti"));
        identity.setParentTableName(QStringLiteral("Articoli"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
    }
};

class Shop final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<Categories>());
        list.Add(std::make_shared<Articles>());
        list.Add(std::make_shared<Variants>());
    }
};

/// The shop's database definition, made once: its physical names.
struct Definition {
    Definition() : database(clsKestrel::DefineDatabase(std::make_shared<Shop>(), QStringLiteral("Negozio")))
    {
        const auto articles = database->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
        categoryColumn = articles->ReferenceOIDColumnName(QStringLiteral("Categoria")).toUtf8();
        parentColumn = database->Tables()->Item(com::Variant(QStringLiteral("Varianti")))->ParentOIDColumnName().toUtf8();
    }
    std::shared_ptr<clsDatabase> database;
    QByteArray categoryColumn, parentColumn;
};

const Definition &definition()
{
    static const Definition d;
    return d;
}

void exec(sqlite3 *h, const QByteArray &sql) { check(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), h); }

sqlite3_stmt *prepare(sqlite3 *h, const QByteArray &sql)
{
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr), h);
    return s;
}

/// Runs a prepared statement with its bound values to its end; resets it.
void run(sqlite3 *h, sqlite3_stmt *s)
{
    check(sqlite3_step(s), h);
    sqlite3_reset(s);
}

/// An SQLite file of the shop's tables, made by the library's structure
/// check; with `articles` (a number of them), filled outside the library:
/// ten categories and the articles, every tenth with a variant.
struct ShopArchive : benchdata::CheckedArchive {
    explicit ShopArchive(const QString &name, int articles) : CheckedArchive(name, definition().database, vybTrue)
    {
        if (articles > 0) fill(articles);
    }

    void fill(int articles) const
    {
        sqlite3 *h = openRaw(path);
        exec(h, "BEGIN");
        for (int c = 1; c <= 10; ++c)
            exec(h, QStringLiteral("INSERT INTO Categorie (OID, Codice, Nome) VALUES (%1, 'C%1', 'Categoria %1')")
                        .arg(c)
                        .toUtf8());
        sqlite3_stmt *article = prepare(h, "INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, "
                                               + definition().categoryColumn + ") VALUES (?, ?, ?, ?, ?)");
        sqlite3_stmt *variant =
            prepare(h, "INSERT INTO Varianti (" + definition().parentColumn + ", Nome) VALUES (?, ?)");
        for (int i = 1; i <= articles; ++i) {
            const QByteArray code = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
            const QByteArray description = QStringLiteral("Articolo %1").arg(i).toUtf8();
            sqlite3_bind_int(article, 1, i);
            sqlite3_bind_text(article, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(article, 3, description.constData(), int(description.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(article, 4, i % 100);
            sqlite3_bind_int(article, 5, i % 10 + 1);
            run(h, article);
            if (i % 10 == 0) {
                sqlite3_bind_int(variant, 1, i);
                sqlite3_bind_text(variant, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                run(h, variant);
            }
        }
        sqlite3_finalize(article);
        sqlite3_finalize(variant);
        exec(h, "COMMIT");
        sqlite3_close_v2(h);
    }

    std::shared_ptr<clsDataSource> articles(const QString &where = {}) const
    {
        return definition().database->Tables()->Item(com::Variant(QStringLiteral("Articoli")))
            ->GetDataSource(connection, DataSourceQuery{.where = where, .orderBy = QStringLiteral("Codice")});
    }

    int count(const char *table) const
    {
        const auto rs = connection->ExecuteQueryDirectSys(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        return rs->Fields()->Item(0)->Value().toLong();
    }
};

// The timed parts are functions of their own so that a profiler can be
// pointed at them alone.
[[gnu::noinline]] void copyRaw(sqlite3 *from, sqlite3 *to)
{
    const QByteArray category = definition().categoryColumn;
    sqlite3_stmt *read = prepare(from, "SELECT a.Codice, a.Descrizione, a.Prezzo, c.Codice, c.Nome FROM Articoli a LEFT "
                                       "JOIN Categorie c ON c.OID = a." + category + " ORDER BY a.Codice");
    sqlite3_stmt *findArticle = prepare(to, "SELECT OID FROM Articoli WHERE Codice = ?");
    sqlite3_stmt *findCategory = prepare(to, "SELECT OID FROM Categorie WHERE Codice = ?");
    sqlite3_stmt *addCategory = prepare(to, "INSERT INTO Categorie (Codice, Nome) VALUES (?, ?)");
    sqlite3_stmt *addArticle =
        prepare(to, "INSERT INTO Articoli (Codice, Descrizione, Prezzo, " + category + ") VALUES (?, ?, ?, ?)");
    std::unordered_map<std::string, sqlite3_int64> categories;
    exec(to, "BEGIN");
    while (sqlite3_step(read) == SQLITE_ROW) {
        const std::string categoryCode(reinterpret_cast<const char *>(sqlite3_column_text(read, 3)));
        auto known = categories.find(categoryCode);
        if (known == categories.end()) {
            sqlite3_bind_text(findCategory, 1, categoryCode.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_int64 oid = 0;
            if (sqlite3_step(findCategory) == SQLITE_ROW) oid = sqlite3_column_int64(findCategory, 0);
            sqlite3_reset(findCategory);
            if (oid == 0) {
                sqlite3_bind_value(addCategory, 1, sqlite3_column_value(read, 3));
                sqlite3_bind_value(addCategory, 2, sqlite3_column_value(read, 4));
                run(to, addCategory);
                oid = sqlite3_last_insert_rowid(to);
            }
            known = categories.emplace(categoryCode, oid).first;
        }
        sqlite3_bind_value(findArticle, 1, sqlite3_column_value(read, 0));
        const bool found = sqlite3_step(findArticle) == SQLITE_ROW;
        sqlite3_reset(findArticle);
        if (found) continue;
        for (int c = 0; c < 3; ++c) sqlite3_bind_value(addArticle, c + 1, sqlite3_column_value(read, c));
        sqlite3_bind_int64(addArticle, 4, known->second);
        run(to, addArticle);
    }
    exec(to, "COMMIT");
    for (sqlite3_stmt *s : {read, findArticle, findCategory, addCategory, addArticle}) sqlite3_finalize(s);
}

[[gnu::noinline]] void deleteRaw(sqlite3 *h)
{
    const QByteArray parent = definition().parentColumn;
    sqlite3_stmt *read = prepare(h, "SELECT OID FROM Articoli ORDER BY Codice");
    sqlite3_stmt *children = prepare(h, "SELECT OID FROM Varianti WHERE " + parent + " = ?");
    sqlite3_stmt *deleteVariant = prepare(h, "DELETE FROM Varianti WHERE OID = ?");
    sqlite3_stmt *deleteArticle = prepare(h, "DELETE FROM Articoli WHERE OID = ?");
    exec(h, "BEGIN");
    std::vector<sqlite3_int64> articles;
    while (sqlite3_step(read) == SQLITE_ROW) articles.push_back(sqlite3_column_int64(read, 0));
    for (const sqlite3_int64 oid : articles) {
        sqlite3_bind_int64(children, 1, oid);
        std::vector<sqlite3_int64> variants;
        while (sqlite3_step(children) == SQLITE_ROW) variants.push_back(sqlite3_column_int64(children, 0));
        sqlite3_reset(children);
        for (const sqlite3_int64 variant : variants) {
            sqlite3_bind_int64(deleteVariant, 1, variant);
            run(h, deleteVariant);
        }
        sqlite3_bind_int64(deleteArticle, 1, oid);
        run(h, deleteArticle);
    }
    exec(h, "COMMIT");
    for (sqlite3_stmt *s : {read, children, deleteVariant, deleteArticle}) sqlite3_finalize(s);
}

[[gnu::noinline]] bool copyThroughDataSource(clsDataSource &from, clsDataSource &to)
{
    return from.CopySelectedRows(to);
}

[[gnu::noinline]] bool deleteThroughDataSource(clsDataSource &rows) { return rows.DeleteSelectedRows(); }

double timeRawCopy()
{
    const ShopArchive origin(QStringLiteral("origine.sqlite"), kRows);
    const ShopArchive target(QStringLiteral("destinazione.sqlite"), 0);
    sqlite3 *from = openRaw(origin.path);
    sqlite3 *to = openRaw(target.path);
    const double start = benchratio::threadSeconds();
    copyRaw(from, to);
    const double seconds = benchratio::threadSeconds() - start;
    sqlite3_close_v2(from);
    sqlite3_close_v2(to);
    return seconds;
}

double timeRawDelete()
{
    const ShopArchive shop(QStringLiteral("negozio.sqlite"), kRows);
    sqlite3 *h = openRaw(shop.path);
    const double start = benchratio::threadSeconds();
    deleteRaw(h);
    const double seconds = benchratio::threadSeconds() - start;
    sqlite3_close_v2(h);
    return seconds;
}

void BM_RawSqliteCopy(benchmark::State &state)
{
    for (auto _ : state) state.SetIterationTime(timeRawCopy());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_CopySelectedRows(benchmark::State &state)
{
    benchtrace::install();
    double best = 0, rawBest = 0;
    long statements = 0;
    for (auto _ : state) {
        const double raw = timeRawCopy();
        if (rawBest == 0 || raw < rawBest) rawBest = raw;
        const ShopArchive origin(QStringLiteral("origine.sqlite"), kRows);
        const ShopArchive target(QStringLiteral("destinazione.sqlite"), 0);
        const auto from = origin.articles();
        const auto to = target.articles(QStringLiteral("1 = 0"));
        const benchtrace::Recording recording;
        const double start = benchratio::threadSeconds();
        copyThroughDataSource(*from, *to);
        const double seconds = benchratio::threadSeconds() - start;
        statements = recording.statements();
        state.SetIterationTime(seconds);
        if (best == 0 || seconds < best) best = seconds;
        if (target.count("Articoli") != kRows || target.count("Categorie") != 10)
            state.SkipWithError("the rows were not all copied");
    }
    benchratio::reportRatio(state, best, rawBest, "x_raw");
    state.counters["statements_per_row"] = double(statements) / kRows;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CopySelectedRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_RawSqliteDelete(benchmark::State &state)
{
    for (auto _ : state) state.SetIterationTime(timeRawDelete());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteDelete)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DeleteSelectedRows(benchmark::State &state)
{
    double best = 0, rawBest = 0;
    for (auto _ : state) {
        const double raw = timeRawDelete();
        if (rawBest == 0 || raw < rawBest) rawBest = raw;
        const ShopArchive shop(QStringLiteral("negozio.sqlite"), kRows);
        const auto rows = shop.articles();
        const double start = benchratio::threadSeconds();
        deleteThroughDataSource(*rows);
        const double seconds = benchratio::threadSeconds() - start;
        state.SetIterationTime(seconds);
        if (best == 0 || seconds < best) best = seconds;
        if (shop.count("Articoli") != 0 || shop.count("Varianti") != 0)
            state.SkipWithError("the rows were not all deleted");
    }
    benchratio::reportRatio(state, best, rawBest, "x_raw");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DeleteSelectedRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// ------------------------------------------------------------------ memory of a long delete

/// The heap in use at its highest while `work` runs, above what it was
/// before, sampled by a thread of its own every millisecond.
template <class Work>
double peakHeapDuring(Work &&work)
{
    malloc_trim(0);
    const size_t start = mallinfo2().uordblks;
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{start};
    std::thread sampler([&] {
        while (!done.load()) {
            const size_t now = mallinfo2().uordblks;
            if (now > peak.load()) peak.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    const size_t end = mallinfo2().uordblks;
    done.store(true);
    sampler.join();
    return double(std::max(peak.load(), end)) - double(start);
}

// The heap a delete of the whole selection needs above the raw delete's, per
// deleted row, at 10k and 30k rows: a figure that stays as the rows grow
// means nothing is kept per row.
void BM_DeleteSelectedRowsMemory(benchmark::State &state)
{
    const int rows = int(state.range(0));
    double raw = 0, library = 0;
    for (auto _ : state) {
        {
            const ShopArchive shop(QStringLiteral("negozio.sqlite"), rows);
            sqlite3 *h = openRaw(shop.path);
            raw = peakHeapDuring([&] { deleteRaw(h); });
            sqlite3_close_v2(h);
        }
        const ShopArchive shop(QStringLiteral("negozio.sqlite"), rows);
        const auto selection = shop.articles();
        library = peakHeapDuring([&] { deleteThroughDataSource(*selection); });
        if (shop.count("Articoli") != 0) state.SkipWithError("the rows were not all deleted");
    }
    state.counters["raw_peak_per_row"] = raw / rows;
    state.counters["peak_per_row"] = library / rows;
    state.counters["extra_per_row"] = (library - raw) / rows;
}
BENCHMARK(BM_DeleteSelectedRowsMemory)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
