// Rows read by their key on MariaDB through the data access objects, against
// the same reads through the ODBC driver itself: one statement prepared once,
// its key bound and run again for each row, every column fetched.
//
// BM_MariaDbRawLookup: the baseline, straight ODBC calls.
// BM_MariaDbCommandLookup: a Command with its key as a parameter, run once per
// key (the road of the library's reads and writes with bound values).
// BM_MariaDbRecordsetLookupByText/0, /1: a recordset opened and closed per
// key on a text with the key written in, its columns named as a data source
// names them or all of them by a star (names unquoted, as the library writes
// them for this DBMS).
// Each reports "ratio_to_raw", thread CPU seconds of its best pass over the
// baseline's best pass, the baseline run after each of its passes.
//
// BM_MariaDbPagedWalk: a list of 100,000 rows ordered by its unique NOT NULL
// code, read by a recordset that reads on demand (a page of 200 rows per
// statement, each after the last row met) and walked from its first row to
// its last, every field read; "ratio_to_raw" in wall time against
// BM_MariaDbRawWalk, the same query read whole through the driver itself
// (what the server's work and the transfer cost at least), run after each
// pass.
//
// Needs the MariaDB test server (scripts/mariadb-test-server start and its
// environment file sourced, as for the tests).

#include "BenchRatio.h"
#include "KeyedLookups.h"
#include "ServerReplay.h"

#include "testing/MariaDbTestServer.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 2000;
constexpr int kLookups = 2000;

int keyOf(int i) { return int(int64_t(i) * 7919 % kRows) + 1; }

struct Shop {
    quorvik::testing::ScopedMariaDbDatabase db;
    Shop()
    {
        auto cn = db.connect();
        cn->execute(QStringLiteral("CREATE TABLE Articoli (OID INTEGER PRIMARY KEY AUTO_INCREMENT, Codice VARCHAR(20), "
                                   "Descrizione VARCHAR(60), Quantita INTEGER, Prezzo DECIMAL(19,4), Data DATETIME, "
                                   "Attivo BIT, Peso DOUBLE, Scaffale SMALLINT, Note VARCHAR(100), Fornitore INTEGER)"),
                    {});
        cn->beginTransaction();
        for (int i = 0; i < kRows; i += 100) {
            QString values;
            for (int k = i; k < i + 100; ++k) {
                if (k > i) values += QLatin1Char(',');
                values += QStringLiteral("('ART%1','Articolo numero %1 di prova',%2,%3.25,'2024-%4-%5 10:20:00',%6,%7,%8,%9,%10)")
                              .arg(k, 6, 10, QLatin1Char('0'))
                              .arg(k % 500)
                              .arg(k % 1000)
                              .arg(1 + k % 12)
                              .arg(1 + k % 28)
                              .arg(k % 3 == 0 ? 1 : 0)
                              .arg(k * 0.25)
                              .arg(k % 100)
                              .arg(k % 4 == 0 ? QStringLiteral("NULL") : QStringLiteral("'nota %1'").arg(k))
                              .arg(k % 97);
            }
            cn->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, "
                                       "Scaffale, Note, Fornitore) VALUES ")
                            + values,
                        {});
        }
        cn->commit();
    }
};

Shop &shop()
{
    static Shop s;
    return s;
}

constexpr int kListRows = 100000;

/// A long list of its own: codes L000001... unique and NOT NULL, as an
/// archive's article codes.
struct LongList {
    LongList()
    {
        auto cn = shop().db.connect();
        cn->execute(QStringLiteral("CREATE TABLE Lista (OID INTEGER PRIMARY KEY AUTO_INCREMENT, Codice VARCHAR(20) NOT NULL, "
                                   "Descrizione VARCHAR(60), Quantita INTEGER, Prezzo DECIMAL(19,4), "
                                   "CONSTRAINT Lista_Codice UNIQUE (Codice))"),
                    {});
        // The server's own sequence of numbers.
        cn->execute(QStringLiteral("INSERT INTO Lista (Codice, Descrizione, Quantita, Prezzo) SELECT CONCAT('L', LPAD(seq, 6, "
                                   "'0')), CONCAT('Voce ', seq), seq MOD 500, seq / 4 FROM seq_1_to_%1")
                        .arg(kListRows),
                    {});
    }
};

const LongList &longList()
{
    static LongList l;
    return l;
}

const char *const kListQuery = "SELECT * FROM Lista ORDER BY Codice";

// ------------------------------------------------------------------ the driver itself

void ok(SQLRETURN rc, const char *what)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw std::runtime_error(std::string("ODBC call failed: ") + what);
}

/// A connection of the driver itself to the benchmarks' database, with one statement.
struct RawConnection {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;

    RawConnection()
    {
        const auto &server = quorvik::testing::mariaDbServer();
        ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), "env");
        ok(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), "version");
        ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), "dbc");
        const QString text = shop().db.odbcConnectionString() + QStringLiteral(";UID=") + server.user
                             + QStringLiteral(";PWD={") + server.password + QStringLiteral("};CHARSET=utf8mb4");
        const std::string utf8 = text.toStdString();
        ok(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(utf8.c_str())), SQL_NTS,
                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
           "connect");
        ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), "stmt");
    }
    ~RawConnection()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;
};

struct RawLookup : RawConnection {
    SQLINTEGER key = 0;

    RawLookup()
    {
        ok(SQLPrepare(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>("SELECT * FROM Articoli WHERE OID = ?")),
                      SQL_NTS),
           "prepare");
        ok(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &key, 0, nullptr), "bind");
    }

    // Each column in its natural C++ form, texts as wide characters.
    [[gnu::noinline]] void run()
    {
        for (int i = 0; i < kLookups; ++i) {
            key = keyOf(i);
            ok(SQLExecute(stmt), "execute");
            if (SQL_SUCCEEDED(SQLFetch(stmt))) {
                SQLINTEGER number = 0;
                SQLDOUBLE real = 0;
                SQLWCHAR text[128];
                SQL_TIMESTAMP_STRUCT when{};
                SQLLEN got = 0;
                for (SQLUSMALLINT c = 1; c <= 11; ++c) {
                    switch (c) {
                    case 2: case 3: case 5: case 10:
                        ok(SQLGetData(stmt, c, SQL_C_WCHAR, text, sizeof text, &got), "text");
                        benchmark::DoNotOptimize(QString::fromUtf16(reinterpret_cast<const char16_t *>(text),
                                                                    got > 0 ? got / 2 : 0));
                        break;
                    case 6: ok(SQLGetData(stmt, c, SQL_C_TYPE_TIMESTAMP, &when, sizeof when, &got), "date"); break;
                    case 8: ok(SQLGetData(stmt, c, SQL_C_DOUBLE, &real, sizeof real, &got), "real"); break;
                    default: ok(SQLGetData(stmt, c, SQL_C_SLONG, &number, sizeof number, &got), "number"); break;
                    }
                    benchmark::DoNotOptimize(number);
                }
            }
            ok(SQLFreeStmt(stmt, SQL_CLOSE), "close");
        }
    }
};

/// The long list read whole by the driver, each column bound once as a text.
struct RawWalk : RawConnection {
    [[gnu::noinline]] void run()
    {
        ok(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(kListQuery)), SQL_NTS), "query");
        SQLSMALLINT columns = 0;
        ok(SQLNumResultCols(stmt, &columns), "columns");
        std::vector<std::array<SQLCHAR, 128>> texts(static_cast<size_t>(columns));
        std::vector<SQLLEN> lengths(static_cast<size_t>(columns));
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
            ok(SQLBindCol(stmt, c, SQL_C_CHAR, texts[c - 1].data(), SQLLEN(texts[c - 1].size()), &lengths[c - 1]), "bind");
        while (SQL_SUCCEEDED(SQLFetch(stmt))) benchmark::DoNotOptimize(texts.front()[0]);
        ok(SQLFreeStmt(stmt, SQL_UNBIND), "unbind");
        ok(SQLFreeStmt(stmt, SQL_CLOSE), "close");
    }
};

// ------------------------------------------------------------------ the data access objects

ado::ConnectionPtr connected()
{
    auto cn = ado::Connection::create();
    cn->Open(shop().db.adoConnectionString());
    return cn;
}

using keyedlookups::readFields;

template <class Body>
void againstRaw(benchmark::State &state, Body body)
{
    RawLookup raw;
    double best = 1e9, rawBest = 1e9;
    for (auto _ : state) {
        const double start = benchratio::threadSeconds();
        body();
        best = std::min(best, benchratio::threadSeconds() - start);
        state.PauseTiming();
        const double rawStart = benchratio::threadSeconds();
        raw.run();
        rawBest = std::min(rawBest, benchratio::threadSeconds() - rawStart);
        state.ResumeTiming();
    }
    benchratio::reportRatio(state, best, rawBest, "ratio_to_raw");
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_MariaDbRawLookup(benchmark::State &state)
{
    RawLookup raw;
    for (auto _ : state) raw.run();
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_MariaDbCommandLookup(benchmark::State &state)
{
    const auto cn = connected();
    keyedlookups::KeyCommand byKey(cn, QStringLiteral("SELECT * FROM Articoli WHERE OID = ?"));
    againstRaw(state, [&] { byKey.lookUp(kLookups, keyOf); });
}

void BM_MariaDbRecordsetLookupByText(benchmark::State &state)
{
    const auto cn = connected();
    const auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    againstRaw(state, [&] {
        keyedlookups::lookUpByText(*rs, cn, state.range(0) == 0, QStringLiteral("OID"), kLookups, keyOf);
    });
}

void BM_MariaDbRawWalk(benchmark::State &state)
{
    longList();
    RawWalk raw;
    for (auto _ : state) raw.run();
    state.SetItemsProcessed(state.iterations() * kListRows);
}

void BM_MariaDbPagedWalk(benchmark::State &state)
{
    longList();
    const auto cn = connected();
    RawWalk raw;
    double best = 0, rawBest = 0;
    int rows = 0;
    for (auto _ : state) {
        const double start = serverreplay::wallSeconds();
        const auto rs = ado::Recordset::create();
        rs->setCursorLocation(ado::adUseClient);
        rs->setReadOnDemand(200);
        rs->Open(com::Variant(QString::fromLatin1(kListQuery)), com::Variant(cn), ado::adOpenStatic, ado::adLockReadOnly,
                 ado::adOptionUnspecified);
        for (rows = 0; !rs->EOF_(); rs->MoveNext(), ++rows) readFields(*rs);
        rs->Close();
        benchratio::keepLeast(best, serverreplay::wallSeconds() - start);
        state.PauseTiming();
        const double rawStart = serverreplay::wallSeconds();
        raw.run();
        benchratio::keepLeast(rawBest, serverreplay::wallSeconds() - rawStart);
        state.ResumeTiming();
    }
    if (rows != kListRows) state.SkipWithError("the walk did not meet every row once");
    benchratio::reportRatio(state, best, rawBest, "ratio_to_raw");
    state.SetItemsProcessed(state.iterations() * kListRows);
}

} // namespace

BENCHMARK(BM_MariaDbRawWalk)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MariaDbPagedWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MariaDbRawLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MariaDbCommandLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MariaDbRecordsetLookupByText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
