// Starting a program on an archive that is up to date: its database of 60
// tables of 20 columns, with indexes and references, is defined from its
// table classes and checked against an SQLite archive created beforehand.
//
// BM_DefineAndCheck times one start: DefineDatabase (the definition pass
// over the 60 classes, the system tables and the cross-reference tables)
// and DB_CheckUpdate on an open connection, which finds the stored
// structure marks equal and touches nothing. Target: under one second per
// iteration. BM_Define times the definition pass alone, so that the
// check's share is the difference. BM_DefineAndCompleteCheck asks for the
// complete check instead: every table's columns, indexes and relations are
// compared with the archive's, which still needs no change.
//
// BM_DataSourceAddRows adds 10,000 rows of 10 columns to a table through a
// data source, as the program does: NewRow, ColValue for each column and
// UpdateRow, in one transaction. BM_RawSqliteInsert inserts the same rows
// into the same table of a twin archive with one prepared sqlite3 statement
// in one transaction; the data source runs that insert beside each of its
// own passes and reports its best time as a ratio of the best raw one
// ("x_raw"), CPU time of the working thread on both sides.
// The raw insert stores what the data source stores and hands SQLite the
// values as the data layer does: the row's signature as well, texts (all
// ASCII here, which the data layer binds as UTF-8) as UTF-8 that SQLite need
// not translate nor copy, dates as their text written
// digit by digit, True as 1. A baseline that translated UTF-16 or formatted
// dates through printf would time work the data source does not do.
// Target: at most 2.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ArticlesArchive.h"
#include "GeneratedArchive.h"
#include "BenchRatio.h"

#include "com/TextValues.h"

#include <QStringEncoder>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace {

using benchdata::archive;
using benchdata::Generator;
using benchdata::kTables;

void BM_Define(benchmark::State &state)
{
    const auto definition = std::make_shared<Generator>();
    for (auto _ : state) benchmark::DoNotOptimize(clsKestrel::DefineDatabase(definition, QStringLiteral("Banco")));
}
BENCHMARK(BM_Define)->Unit(benchmark::kMillisecond);

using benchdata::BM_DefineAndCheck;
BENCHMARK(BM_DefineAndCheck)->Unit(benchmark::kMillisecond);

void BM_DefineAndCompleteCheck(benchmark::State &state)
{
    clsConnection &cn = *archive().connection;
    const auto definition = std::make_shared<Generator>();
    for (auto _ : state) {
        const auto db = clsKestrel::DefineDatabase(definition, QStringLiteral("Banco"));
        db->DB_CheckUpdate(cn, false, true);
        benchmark::DoNotOptimize(db);
    }
    state.counters["tables"] = kTables;
}
BENCHMARK(BM_DefineAndCompleteCheck)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ adding rows

constexpr int kAddedRows = 10000;

/// The rows both sides add: the values of each row's ten columns.
const std::vector<std::vector<com::Variant>> &rows()
{
    static const std::vector<std::vector<com::Variant>> all = [] {
        std::vector<std::vector<com::Variant>> out;
        out.reserve(kAddedRows);
        for (int i = 0; i < kAddedRows; ++i) {
            out.push_back({com::Variant(QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0'))),
                           com::Variant(QStringLiteral("Articolo numero %1 di prova").arg(i)),
                           com::Variant(int32_t(i % 500)), com::Variant(double(i % 1000) * 1.25),
                           com::Variant(com::makeDate(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0)),
                           com::Variant(i % 3 == 0), com::Variant(i * 0.25), com::Variant(int16_t(i % 100)),
                           i % 4 == 0 ? com::Variant::null() : com::Variant(QStringLiteral("nota %1").arg(i)),
                           com::Variant(int32_t(i % 97))});
        }
        return out;
    }();
    return all;
}

/// A fresh archive with the articles' table, for one timed pass.
struct ShopArchive : benchdata::ArticlesArchive {
    ShopArchive() : ArticlesArchive(QStringLiteral("negozio.sqlite"), QStringLiteral("Negozio"), krxdDouble) {}
};

using benchdata::check;

/// "yyyy-mm-dd hh:nn:ss" at `out` (20 bytes); its length.
int isoDateText(com::Date date, char *out)
{
    const com::DateParts p = com::splitDate(date);
    const auto put = [&out](int at, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10) out[at + k] = char('0' + value % 10);
    };
    put(0, p.year, 4);
    put(5, p.month, 2);
    put(8, p.day, 2);
    put(11, p.hour, 2);
    put(14, p.minute, 2);
    put(17, p.second, 2);
    out[4] = out[7] = '-';
    out[10] = ' ';
    out[13] = out[16] = ':';
    return 19;
}

/// Binds one value; `text` holds what a text or a date binds until the step.
void bind(sqlite3_stmt *s, int i, const com::Variant &v, QByteArray &text)
{
    switch (v.kind()) {
    case com::Variant::Kind::String: {
        // Into the column's own buffer, kept from row to row as the data
        // layer keeps its statement's (UTF-8 takes at most three bytes a
        // UTF-16 unit).
        const QString &t = v.rawString();
        text.resize(t.size() * 3);
        QStringEncoder utf8(QStringEncoder::Utf8);
        const char *end = utf8.appendToBuffer(text.data(), t);
        sqlite3_bind_text(s, i, text.constData(), int(end - text.constData()), SQLITE_STATIC);
        break;
    }
    case com::Variant::Kind::Date:
        text.resize(20);
        sqlite3_bind_text(s, i, text.constData(), isoDateText(v.rawDate(), text.data()), SQLITE_STATIC);
        break;
    case com::Variant::Kind::Double: sqlite3_bind_double(s, i, v.rawDouble()); break;
    case com::Variant::Kind::Boolean: sqlite3_bind_int(s, i, v.rawBool() ? 1 : 0); break;
    case com::Variant::Kind::Null: sqlite3_bind_null(s, i); break;
    default: sqlite3_bind_int(s, i, v.toLong()); break;
    }
}

/// A signature as the connection writes one: a fraction of the day, its
/// milliseconds later for each row.
double signatureOf(int row) { return double(36000000 + row) / 86400000.0; }

// The timed parts are functions of their own so that a profiler can be
// pointed at them alone.
[[gnu::noinline]] void insertRaw(sqlite3 *h)
{
    sqlite3_stmt *s = benchdata::prepareSignedInsert(h);
    QByteArray texts[10];
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    int n = 0;
    for (const auto &row : rows()) {
        for (int c = 0; c < 10; ++c) bind(s, c + 1, row[size_t(c)], texts[c]);
        sqlite3_bind_double(s, 11, signatureOf(n++));
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    sqlite3_finalize(s);
}

[[gnu::noinline]] void addThroughDataSource(clsConnection &cn, clsDataSource &ds)
{
    cn.BeginTrans();
    for (const auto &row : rows()) {
        ds.NewRow();
        for (int c = 0; c < 10; ++c) ds.setColValue(benchdata::kArticleColumns[c], row[size_t(c)]);
        ds.UpdateRow();
    }
    cn.CommitTrans();
}

/// One raw insert of the rows into a fresh twin archive: the thread's CPU seconds.
double timeRawInsert()
{
    ShopArchive shop;
    sqlite3 *h = benchdata::openRaw(shop.path);
    const double start = benchratio::threadSeconds();
    insertRaw(h);
    const double seconds = benchratio::threadSeconds() - start;
    sqlite3_close_v2(h);
    return seconds;
}

void BM_RawSqliteInsert(benchmark::State &state)
{
    rows();
    for (auto _ : state) state.SetIterationTime(timeRawInsert());
    state.SetItemsProcessed(state.iterations() * kAddedRows);
}
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DataSourceAddRows(benchmark::State &state)
{
    rows();
    double best = 0, rawBest = 0;
    for (auto _ : state) {
        // The raw insert runs beside each pass, so that both see the same
        // load of a shared machine.
        const double raw = timeRawInsert();
        if (rawBest == 0 || raw < rawBest) rawBest = raw;
        ShopArchive shop;
        auto ds = shop.table->GetDataSource(shop.connection, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        const double start = benchratio::threadSeconds();
        addThroughDataSource(*shop.connection, *ds);
        const double seconds = benchratio::threadSeconds() - start;
        state.SetIterationTime(seconds);
        if (best == 0 || seconds < best) best = seconds;
        if (ds->RowCount(true) != kAddedRows) state.SkipWithError("the rows were not all added");
    }
    benchratio::reportRatio(state, best, rawBest, "x_raw");
    state.SetItemsProcessed(state.iterations() * kAddedRows);
}
BENCHMARK(BM_DataSourceAddRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
