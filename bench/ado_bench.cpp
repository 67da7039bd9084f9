// The data access objects against raw sqlite3 doing the same work in the
// same run: inserting rows through a recordset and through a parameterised
// command, opening a sorted query and reading every field, looking rows up
// by key through a parameterised command and through texts with the key
// written in (a recordset opened per key), and filtering the open rows with
// LIKE (the raw side queries again). Each raw baseline is a benchmark of its
// own, and each of ours reports its time as a ratio of it ("ratio_to_raw"):
// the best pass of each in CPU time of the working thread, with a pass of
// the baseline run between two passes of ours, so that both meet the same
// load of a shared machine. The sorted open also reports the memory a
// client recordset holds per row against the payload of the row's values.
// Sorting the open rows on a text column and walking them is measured the
// same way against the sorted open ("x_open_sorted").

#include "BenchRatio.h"
#include "KeyedLookups.h"
#include "RawSqlite.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/TextValues.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace {

constexpr int kRows = 100000;
constexpr int kLookups = 10000;

const char *const kCreate =
    "CREATE TABLE Articoli (OID INTEGER PRIMARY KEY AUTOINCREMENT, Codice VARCHAR(20) COLLATE NOCASE, "
    "Descrizione VARCHAR(60) COLLATE NOCASE, Quantita INTEGER, Prezzo CURRENCY, Data DATETIME, Attivo BIT, "
    "Peso FLOAT, Scaffale SMALLINT, Note VARCHAR(100) COLLATE NOCASE, Fornitore INTEGER)";

const char *const kInsert = "INSERT INTO Articoli (Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, Scaffale, "
                            "Note, Fornitore) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *const kSorted = "SELECT * FROM Articoli ORDER BY Descrizione";
const char *const kByKey = "SELECT * FROM Articoli WHERE OID = ?";

struct Item {
    QString codice;
    QString descrizione;
    int32_t quantita;
    com::Currency prezzo;
    com::Date data;
    bool attivo;
    double peso;
    int16_t scaffale;
    QString note;
    int32_t fornitore;
};

const std::vector<Item> &items()
{
    static const std::vector<Item> rows = [] {
        std::vector<Item> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            out.push_back({QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')),
                           QStringLiteral("Articolo numero %1 di prova").arg(i), i % 500,
                           com::Currency::fromScaled(int64_t(i) * 137 % 10000000), com::makeDate(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0),
                           i % 3 == 0, i * 0.25, int16_t(i % 100), i % 4 == 0 ? QString() : QStringLiteral("nota %1").arg(i),
                           i % 97});
        }
        return out;
    }();
    return rows;
}

// What a row's values take in their own form, without any container: 4
// bytes for OID, Quantita and Fornitore, 8 for Prezzo, Data and Peso, 2 for
// Attivo and Scaffale, and 2 per character of text (the program holds text
// as UTF-16); Null takes nothing.
double payloadPerRow()
{
    double total = 0;
    for (const Item &r : items())
        total += 4 + 2 * (r.codice.size() + r.descrizione.size() + r.note.size()) + 4 + 8 + 8 + 2 + 8 + 2 + 4;
    return total / kRows;
}

using benchraw::check;
using benchraw::openRaw;

void bindText(sqlite3_stmt *s, int i, const QString &t)
{
    if (t.isNull()) sqlite3_bind_null(s, i);
    else sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * 2), SQLITE_STATIC);
}

// The timed parts are functions of their own so that a profiler can be
// pointed at them alone.
[[gnu::noinline]] void insertRaw(sqlite3 *h)
{
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, kInsert, -1, &s, nullptr), h);
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    for (const Item &r : items()) {
        bindText(s, 1, r.codice);
        bindText(s, 2, r.descrizione);
        sqlite3_bind_int(s, 3, r.quantita);
        sqlite3_bind_double(s, 4, r.prezzo.toDouble());
        const QByteArray date = com::formatIsoDate(r.data).toLatin1();
        sqlite3_bind_text(s, 5, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 6, r.attivo ? -1 : 0);
        sqlite3_bind_double(s, 7, r.peso);
        sqlite3_bind_int(s, 8, r.scaffale);
        bindText(s, 9, r.note);
        sqlite3_bind_int(s, 10, r.fornitore);
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    sqlite3_finalize(s);
}

// A fresh database with the table, for each timed pass of an insert.
struct Database {
    QTemporaryDir dir;
    QString path;
    Database()
    {
        path = dir.filePath(QStringLiteral("bench.sqlite"));
        ado::engine::OpenParams p;
        p.database = path;
        p.create = true;
        ado::engine::openSqlite(p)->execute(QString::fromLatin1(kCreate));
    }
};

// The database with every article, made once for the reading benchmarks.
const QString &filledDatabase()
{
    static Database db;
    static const bool filled = [] {
        sqlite3 *h = openRaw(db.path);
        insertRaw(h);
        sqlite3_close_v2(h);
        return true;
    }();
    (void)filled;
    return db.path;
}

ado::ConnectionPtr connectTo(const QString &path)
{
    auto cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + path);
    return cn;
}

// One row as the raw side reads it: each column in its natural C++ form.
struct RawRow {
    int64_t oid;
    QString codice;
    QString descrizione;
    int quantita;
    double prezzo;
    QString data;
    int attivo;
    double peso;
    int scaffale;
    QString note;
    int fornitore;
};

QString textOf(sqlite3_stmt *s, int i)
{
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

RawRow readRaw(sqlite3_stmt *s)
{
    return {sqlite3_column_int64(s, 0), textOf(s, 1), textOf(s, 2), sqlite3_column_int(s, 3), sqlite3_column_double(s, 4),
            textOf(s, 5), sqlite3_column_int(s, 6), sqlite3_column_double(s, 7), sqlite3_column_int(s, 8), textOf(s, 9),
            sqlite3_column_int(s, 10)};
}

using keyedlookups::readFields;

int keyOf(int i) { return int(int64_t(i) * 7919 % kRows) + 1; }

/// Runs `body` once per iteration with the timer paused around `setUp` and
/// `tearDown`; the best pass in thread CPU seconds. `rawPass`, when given,
/// runs one pass of the baseline after each (timer paused) and reports the
/// ratio of the best passes as `ratioName`.
template <class SetUp, class Body, class TearDown>
double bestPass(benchmark::State &state, SetUp setUp, Body body, TearDown tearDown,
                const std::function<double()> &rawPass = {}, const char *ratioName = "ratio_to_raw")
{
    double best = 1e9, rawBest = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        setUp();
        state.ResumeTiming();
        const double start = benchratio::threadSeconds();

        body();

        best = std::min(best, benchratio::threadSeconds() - start);
        state.PauseTiming();
        tearDown();
        if (rawPass) rawBest = std::min(rawBest, rawPass());
        state.ResumeTiming();
    }
    if (rawPass && state.iterations() > 0) benchratio::reportRatio(state, best, rawBest, ratioName);
    return best;
}

/// The thread CPU seconds of `body` alone.
template <class Body>
double timed(Body &&body)
{
    const double start = benchratio::threadSeconds();
    body();
    return benchratio::threadSeconds() - start;
}

// ------------------------------------------------------------------ inserts

// One pass of the raw insert into a new database: the seconds of the insert.
double rawInsertPass()
{
    Database db;
    sqlite3 *h = openRaw(db.path);
    const double seconds = timed([&] { insertRaw(h); });
    sqlite3_close_v2(h);
    return seconds;
}

void BM_RawSqliteInsert(benchmark::State &state)
{
    items();
    std::unique_ptr<Database> db;
    sqlite3 *h = nullptr;
    bestPass(
        state,
        [&] {
            db = std::make_unique<Database>();
            h = openRaw(db->path);
        },
        [&] { insertRaw(h); },
        [&] {
            sqlite3_close_v2(h);
            db.reset();
        });
    state.SetItemsProcessed(state.iterations() * kRows);
}

[[gnu::noinline]] void insertThroughRecordset(ado::Connection &cn, ado::Recordset &rs, const ado::FieldPtr (&f)[10])
{
    using com::Variant;
    cn.BeginTrans();
    for (const Item &r : items()) {
        rs.AddNew();
        f[0]->setValue(r.codice);
        f[1]->setValue(r.descrizione);
        f[2]->setValue(r.quantita);
        f[3]->setValue(r.prezzo);
        f[4]->setValue(r.data);
        f[5]->setValue(r.attivo);
        f[6]->setValue(r.peso);
        f[7]->setValue(r.scaffale);
        f[8]->setValue(r.note.isNull() ? Variant::null() : Variant(r.note));
        f[9]->setValue(r.fornitore);
        rs.Update();
    }
    cn.CommitTrans();
}

void BM_RecordsetInsert(benchmark::State &state)
{
    using namespace ado;
    items();
    std::unique_ptr<Database> db;
    ConnectionPtr cn;
    RecordsetPtr rs;
    FieldPtr f[10];
    bestPass(
        state,
        [&] {
            db = std::make_unique<Database>();
            cn = connectTo(db->path);
            rs = Recordset::create();
            rs->setCursorLocation(adUseClient);
            rs->Open(QStringLiteral("SELECT * FROM Articoli WHERE 1 = 0"), com::Variant(cn), adOpenStatic, adLockOptimistic);
            for (int i = 0; i < 10; ++i) f[i] = rs->Fields()->Item(i + 1);
        },
        [&] { insertThroughRecordset(*cn, *rs, f); },
        [&] {
            for (auto &x : f) x.reset();
            rs.reset();
            cn.reset();
            db.reset();
        },
        rawInsertPass);
    state.SetItemsProcessed(state.iterations() * kRows);
}

[[gnu::noinline]] void insertThroughCommand(ado::Connection &cn, ado::Command &cmd, const ado::ParameterPtr (&p)[10])
{
    using com::Variant;
    cn.BeginTrans();
    for (const Item &r : items()) {
        p[0]->setValue(r.codice);
        p[1]->setValue(r.descrizione);
        p[2]->setValue(r.quantita);
        p[3]->setValue(r.prezzo);
        p[4]->setValue(r.data);
        p[5]->setValue(r.attivo);
        p[6]->setValue(r.peso);
        p[7]->setValue(r.scaffale);
        p[8]->setValue(r.note.isNull() ? Variant::null() : Variant(r.note));
        p[9]->setValue(r.fornitore);
        cmd.Execute(nullptr, Variant::missing(), int(ado::adCmdText) | int(ado::adExecuteNoRecords));
    }
    cn.CommitTrans();
}

void BM_CommandInsert(benchmark::State &state)
{
    using namespace ado;
    items();
    std::unique_ptr<Database> db;
    ConnectionPtr cn;
    CommandPtr cmd;
    ParameterPtr p[10];
    const int types[10] = {adVarWChar, adVarWChar, adInteger, adCurrency, adDate, adBoolean, adDouble, adSmallInt,
                           adVarWChar, adInteger};
    bestPass(
        state,
        [&] {
            db = std::make_unique<Database>();
            cn = connectTo(db->path);
            cmd = Command::create();
            cmd->setActiveConnection(com::Variant(cn));
            cmd->setCommandText(QString::fromLatin1(kInsert));
            for (int i = 0; i < 10; ++i) {
                p[i] = cmd->CreateParameter(QString(), types[i], adParamInput, 100);
                cmd->Parameters()->Append(p[i]);
            }
        },
        [&] { insertThroughCommand(*cn, *cmd, p); },
        [&] {
            for (auto &x : p) x.reset();
            cmd.reset();
            cn.reset();
            db.reset();
        },
        rawInsertPass);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ------------------------------------------------------------------ sorted open

[[gnu::noinline]] std::vector<RawRow> readSortedRaw(sqlite3 *h)
{
    std::vector<RawRow> rows;
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, kSorted, -1, &s, nullptr), h);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) rows.push_back(readRaw(s));
    check(rc, h);
    sqlite3_finalize(s);
    return rows;
}

void BM_RawSqliteReadSorted(benchmark::State &state)
{
    sqlite3 *h = openRaw(filledDatabase());
    bestPass(state, [] {}, [&] { benchmark::DoNotOptimize(readSortedRaw(h).size()); }, [] {});
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kRows);
}

ado::RecordsetPtr openSorted(const ado::ConnectionPtr &cn)
{
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    rs->Open(QString::fromLatin1(kSorted), com::Variant(cn), ado::adOpenStatic, ado::adLockReadOnly);
    return rs;
}

[[gnu::noinline]] void openSortedAndRead(const ado::ConnectionPtr &cn)
{
    auto rs = openSorted(cn);
    while (!rs->EOF_()) {
        readFields(*rs);
        rs->MoveNext();
    }
}

void BM_RecordsetOpenSorted(benchmark::State &state)
{
    const auto cn = connectTo(filledDatabase());
    sqlite3 *h = openRaw(filledDatabase());
    bestPass(state, [] {}, [&] { openSortedAndRead(cn); }, [] {},
             [&] { return timed([&] { benchmark::DoNotOptimize(readSortedRaw(h).size()); }); });
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kRows);

    // The memory the open rows hold, taken apart from the timing.
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    auto rs = openSorted(cn);
    const size_t after = mallinfo2().uordblks;
    benchmark::DoNotOptimize(rs->RecordCount());
    const double perRow = double(after - before) / kRows;
    state.counters["bytes_per_row"] = perRow;
    state.counters["payload_per_row"] = payloadPerRow();
    state.counters["x_payload"] = perRow / payloadPerRow();
}

// ------------------------------------------------------------------ client sort

ado::RecordsetPtr openUnsorted(const ado::ConnectionPtr &cn)
{
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    rs->Open(QStringLiteral("SELECT * FROM Articoli"), com::Variant(cn), ado::adOpenStatic, ado::adLockReadOnly);
    return rs;
}

// What a list does when its user clicks a column header: sort the open
// rows, then show every one of them.
[[gnu::noinline]] void sortAndRead(ado::Recordset &rs)
{
    rs.setSort(QStringLiteral("Descrizione"));
    rs.MoveFirst();
    while (!rs.EOF_()) {
        readFields(rs);
        rs.MoveNext();
    }
}

// Against the same order asked of the database: the query opened with its
// ORDER BY and walked the same way.
void BM_ClientSort(benchmark::State &state)
{
    const auto cn = connectTo(filledDatabase());
    const auto rs = openUnsorted(cn);
    bestPass(
        state, [] {}, [&] { sortAndRead(*rs); }, [&] { rs->setSort(QString()); },
        [&] { return timed([&] { openSortedAndRead(cn); }); }, "x_open_sorted");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ------------------------------------------------------------------ lookups

[[gnu::noinline]] void lookUpRaw(sqlite3 *h, sqlite3_stmt *s)
{
    for (int i = 0; i < kLookups; ++i) {
        sqlite3_bind_int(s, 1, keyOf(i));
        const int rc = sqlite3_step(s);
        check(rc, h);
        if (rc == SQLITE_ROW) benchmark::DoNotOptimize(readRaw(s));
        sqlite3_reset(s);
    }
}

void BM_RawSqliteLookup(benchmark::State &state)
{
    sqlite3 *h = openRaw(filledDatabase());
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, kByKey, -1, &s, nullptr), h);
    bestPass(state, [] {}, [&] { lookUpRaw(h, s); }, [] {});
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_CommandLookup(benchmark::State &state)
{
    const auto cn = connectTo(filledDatabase());
    keyedlookups::KeyCommand byKey(cn, QString::fromLatin1(kByKey));
    sqlite3 *h = openRaw(filledDatabase());
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, kByKey, -1, &s, nullptr), h);
    bestPass(state, [] {}, [&] { byKey.lookUp(kLookups, keyOf); }, [] {},
             [&] { return timed([&] { lookUpRaw(h, s); }); });
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_RecordsetLookupByText(benchmark::State &state)
{
    const auto cn = connectTo(filledDatabase());
    const auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    sqlite3 *h = openRaw(filledDatabase());
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, kByKey, -1, &s, nullptr), h);
    bestPass(
        state, [] {},
        [&] { keyedlookups::lookUpByText(*rs, cn, state.range(0) == 0, QStringLiteral("[OID]"), kLookups, keyOf); },
        [] {},
             [&] { return timed([&] { lookUpRaw(h, s); }); });
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// ------------------------------------------------------------------ LIKE filter

[[gnu::noinline]] int filterRaw(sqlite3 *h)
{
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, "SELECT * FROM Articoli WHERE Descrizione LIKE '%99%'", -1, &s, nullptr), h);
    int n = 0, rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) ++n;
    check(rc, h);
    sqlite3_finalize(s);
    return n;
}

void BM_RawSqliteFilterLike(benchmark::State &state)
{
    sqlite3 *h = openRaw(filledDatabase());
    bestPass(state, [] {}, [&] { benchmark::DoNotOptimize(filterRaw(h)); }, [] {});
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kRows);
}

[[gnu::noinline]] int filterLike(ado::Recordset &rs)
{
    rs.setFilter(QStringLiteral("Descrizione LIKE '*99*'"));
    return rs.RecordCount();
}

void BM_FilterLike(benchmark::State &state)
{
    const auto cn = connectTo(filledDatabase());
    const auto rs = openSorted(cn);
    sqlite3 *h = openRaw(filledDatabase());
    bestPass(
        state, [] {}, [&] { benchmark::DoNotOptimize(filterLike(*rs)); },
        [&] { rs->setFilter(com::Variant(int32_t(ado::adFilterNone))); },
        [&] { return timed([&] { benchmark::DoNotOptimize(filterRaw(h)); }); });
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// Each raw baseline runs before the benchmarks measured against it.
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RecordsetInsert)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CommandInsert)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RawSqliteReadSorted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetOpenSorted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClientSort)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSqliteLookup)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CommandLookup)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetLookupByText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSqliteFilterLike)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FilterLike)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
