// Inserting rows through a recordset (AddNew, values, Update written
// through to SQLite) against the same rows through a raw prepared
// statement, in one transaction each. BM_RecordsetInsert reports its time
// as a ratio of the raw one measured in the same run: the best pass of
// each, in CPU time of the inserting thread, as wall time and averages on
// a shared machine drift with its load.

#include "BenchRatio.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/TextValues.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

constexpr int kRows = 100000;

const char *const kCreate =
    "CREATE TABLE Articoli (OID INTEGER PRIMARY KEY AUTOINCREMENT, Codice VARCHAR(20) COLLATE NOCASE, "
    "Descrizione VARCHAR(60) COLLATE NOCASE, Quantita INTEGER, Prezzo CURRENCY, Data DATETIME, Attivo BIT, "
    "Peso FLOAT, Scaffale SMALLINT, Note VARCHAR(100) COLLATE NOCASE, Fornitore INTEGER)";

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

// A fresh database with the table, for each timed pass.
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

double g_rawBest = 0;  // CPU of the best pass of BM_RawSqliteInsert

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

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
    check(sqlite3_prepare_v2(h,
                             "INSERT INTO Articoli (Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, Scaffale, "
                             "Note, Fornitore) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &s, nullptr),
          h);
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

void BM_RawSqliteInsert(benchmark::State &state)
{
    items();
    double best = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        sqlite3 *h = nullptr;
        // The same opening as the engine's: no mutex, WAL, NORMAL sync, keys on.
        check(sqlite3_open_v2(db->path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), h);
        check(sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr), h);
        state.ResumeTiming();
        const double start = benchratio::threadSeconds();

        insertRaw(h);

        best = std::min(best, benchratio::threadSeconds() - start);
        state.PauseTiming();
        sqlite3_close_v2(h);
        db.reset();
        state.ResumeTiming();
    }
    g_rawBest = best;
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordsetInsert(benchmark::State &state)
{
    using namespace ado;
    using com::Variant;
    items();
    double best = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        auto cn = Connection::create();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + db->path);
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(QStringLiteral("SELECT * FROM Articoli WHERE 1 = 0"), Variant(cn), adOpenStatic, adLockOptimistic);
        const QString names[] = {QStringLiteral("Codice"),   QStringLiteral("Descrizione"), QStringLiteral("Quantita"),
                                 QStringLiteral("Prezzo"),   QStringLiteral("Data"),        QStringLiteral("Attivo"),
                                 QStringLiteral("Peso"),     QStringLiteral("Scaffale"),    QStringLiteral("Note"),
                                 QStringLiteral("Fornitore")};
        FieldPtr f[10];
        for (int i = 0; i < 10; ++i) f[i] = rs->Fields()->Item(names[i]);
        state.ResumeTiming();
        const double start = benchratio::threadSeconds();

        insertThroughRecordset(*cn, *rs, f);

        best = std::min(best, benchratio::threadSeconds() - start);
        benchmark::DoNotOptimize(rs->RecordCount());
        state.PauseTiming();
        rs.reset();
        cn.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    benchratio::reportRatio(state, best, g_rawBest, "ratio_to_raw");
}

} // namespace

// The raw baseline runs first so that the recordset's ratio can be taken.
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RecordsetInsert)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
