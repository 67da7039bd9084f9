// Reading an open selection, in the kestrel_bench executable.
//
// BM_DataSourceOpenWalk opens a data source on 100k rows of 10 columns,
// sorted by a text column, and reads every column of every row through
// ColValue by name; BM_RawSqliteWalk runs the same query through the sqlite3
// C API and reads the same values into the same kinds of value (text as
// QString, numbers and dates as numbers). The data source runs the raw walk
// beside each of its own passes and reports its time as a ratio of the raw
// one (ratio_to_raw), the best pass of each in CPU time of the reading
// thread. Target: at most 2.

#include "ArticlesArchive.h"
#include "BenchRatio.h"

#include "datasource/clsDataSource.h"

#include "com/TextValues.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

constexpr int kWalkRows = 100000;

using benchdata::check;

/// The archive of the walks: the table created by the structure check and
/// filled through the sqlite3 C API, descriptions in no particular order.
class WalkArchive : public benchdata::ArticlesArchive {
public:
    WalkArchive() : ArticlesArchive(QStringLiteral("walk.sqlite"), QStringLiteral("Passeggiata"), krxdCurrency) { fill(); }

private:
    void fill()
    {
        sqlite3 *h = nullptr;
        check(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), h);
        sqlite3_stmt *s = benchdata::prepareInsert(h);
        check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
        for (int i = 0; i < kWalkRows; ++i) {
            const QByteArray code = QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
            // A scrambled order, so that the sort has work to do.
            const QByteArray text = QStringLiteral("Articolo %1 di prova").arg((i * 7919) % kWalkRows).toUtf8();
            const QByteArray date = com::formatIsoDate(com::makeDate(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24)).toUtf8();
            const QByteArray note = QStringLiteral("nota %1").arg(i).toUtf8();
            sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, i % 500);
            sqlite3_bind_double(s, 4, double(i % 100000) / 100);
            sqlite3_bind_text(s, 5, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 6, i % 3 == 0 ? -1 : 0);
            sqlite3_bind_double(s, 7, i * 0.25);
            sqlite3_bind_int(s, 8, i % 100);
            if (i % 4 == 0) sqlite3_bind_null(s, 9);
            else sqlite3_bind_text(s, 9, note.constData(), int(note.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 10, i % 97);
            check(sqlite3_step(s), h);
            sqlite3_reset(s);
        }
        check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
        sqlite3_finalize(s);
        sqlite3_close_v2(h);
    }
};

WalkArchive &walkArchive()
{
    static WalkArchive a;
    return a;
}

/// "yyyy-mm-dd hh:nn:ss" as a date.
com::Date isoDateNumber(const unsigned char *t)
{
    const auto number = [t](int at, int digits) {
        int v = 0;
        for (int k = 0; k < digits; ++k) v = v * 10 + (t[at + k] - '0');
        return v;
    };
    return com::makeDate(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2));
}

[[gnu::noinline]] int64_t walkRaw(sqlite3 *h)
{
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h,
                             "SELECT Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, Scaffale, Note, "
                             "Fornitore FROM Articoli ORDER BY Descrizione",
                             -1, &s, nullptr),
          h);
    int64_t sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c : {0, 1, 8}) {
            const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(s, c));
            const QString value = text ? QString::fromUtf16(text, sqlite3_column_bytes16(s, c) / 2) : QString();
            sum += value.size();
        }
        for (int c : {2, 5, 7, 9}) sum += sqlite3_column_int(s, c);
        for (int c : {3, 6}) sum += int64_t(sqlite3_column_double(s, c));
        // The date as a number, as the data source reads it: its text taken
        // apart (the form the table was written in) into a date.
        const auto *date = sqlite3_column_text(s, 4);
        if (date && sqlite3_column_bytes(s, 4) == 19) sum += int64_t(isoDateNumber(date).serial);
    }
    sqlite3_finalize(s);
    return sum;
}

[[gnu::noinline]] int64_t walkDataSource(clsTable &table, const std::shared_ptr<clsConnection> &connection)
{
    // Uncached, so that every pass reads the rows again.
    const auto ds = table.GetDataSource(connection, oqoSimple, false, {}, QStringLiteral("Descrizione"), {}, 0, {},
                                        vybFalse);
    ds->OpenData();
    int64_t sum = 0;
    for (bool more = !ds->EOF_(); more; more = ds->RowNext()) {
        for (const com::Variant &name : benchdata::kArticleColumns) sum += ds->ColValue(name).isNull() ? 0 : 1;
    }
    ds->CloseData();
    return sum;
}

/// The raw walk on a connection of its own: the thread's CPU seconds.
double timeRawWalk(sqlite3 *h)
{
    const double start = benchratio::threadSeconds();
    benchmark::DoNotOptimize(walkRaw(h));
    return benchratio::threadSeconds() - start;
}

sqlite3 *openRaw(const WalkArchive &a)
{
    sqlite3 *h = nullptr;
    check(sqlite3_open_v2(a.path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), h);
    return h;
}

void BM_RawSqliteWalk(benchmark::State &state)
{
    sqlite3 *h = openRaw(walkArchive());
    for (auto _ : state) state.SetIterationTime(timeRawWalk(h));
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kWalkRows);
}
BENCHMARK(BM_RawSqliteWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DataSourceOpenWalk(benchmark::State &state)
{
    WalkArchive &a = walkArchive();
    sqlite3 *h = openRaw(a);
    double best = 1e9, rawBest = 1e9;
    for (auto _ : state) {
        // The raw walk runs beside each pass, so that both see the same
        // load of a shared machine.
        rawBest = std::min(rawBest, timeRawWalk(h));
        const double start = benchratio::threadSeconds();
        benchmark::DoNotOptimize(walkDataSource(*a.table, a.connection));
        const double seconds = benchratio::threadSeconds() - start;
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kWalkRows);
    benchratio::reportRatio(state, best, rawBest, "ratio_to_raw");
}
BENCHMARK(BM_DataSourceOpenWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
