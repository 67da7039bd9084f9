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

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include "ado/engine/Engine.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTables = 60;
constexpr int kColumns = 20;

/// Table n: a code, a description and columns of the common types; a unique
/// index on the code and one on two columns; a reference to the table
/// before it and, on every fifth table, a multiple reference to the first.
class Generated final : public itfDefTable {
public:
    explicit Generated(int n) : m_n(n) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Tabella%1").arg(m_n, 2, 10, QLatin1Char('0')));
        identity.setDescription(QStringLiteral("Tabella numero %1").arg(m_n));
        identity.setVersion(1 + m_n % 3);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        static const Kestrel_DataType kTypes[] = {krxdText,    krxdInteger, krxdDouble, krxdDateTime,
                                                  krxdBoolean, krxdCurrency, krxdSmallInt, krxdLargeText};
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Descrizione"), krxdText, 80);
        for (int c = 2; c < kColumns; ++c) {
            const Kestrel_DataType type = kTypes[c % 8];
            col.Add(QStringLiteral("Campo%1").arg(c), type, type == krxdText ? 40 : 0, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, false);
        }
        inx.Add(QStringLiteral("Codice"), true);
        inx.Add(QStringLiteral("Descrizione,Campo2"));
        if (m_n > 0) ref.Add(QStringLiteral("Precedente"), QStringLiteral("Tabella%1").arg(m_n - 1, 2, 10, QLatin1Char('0')));
        if (m_n > 0 && m_n % 5 == 0) ref.Add(QStringLiteral("Collegate"), QStringLiteral("Tabella00"), true);
    }

private:
    int m_n;
};

class Generator final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        for (int n = 0; n < kTables; ++n) list.Add(std::make_shared<Generated>(n));
    }
};

/// The archive, created and checked once for the process.
class Archive {
public:
    Archive()
    {
        ado::engine::OpenParams p;
        p.database = m_dir.filePath(QStringLiteral("bench.sqlite"));
        p.create = true;
        ado::engine::openSqlite(p);
        connection = std::make_shared<clsConnection>();
        connection->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + p.database, {}, {}, {}, krxtSQLite);
        clsKestrel::DefineDatabase(std::make_shared<Generator>(), QStringLiteral("Banco"))->DB_CheckUpdate(*connection);
    }
    std::shared_ptr<clsConnection> connection;

private:
    QTemporaryDir m_dir;
};

Archive &archive()
{
    static Archive a;
    return a;
}

void BM_Define(benchmark::State &state)
{
    const auto definition = std::make_shared<Generator>();
    for (auto _ : state) benchmark::DoNotOptimize(clsKestrel::DefineDatabase(definition, QStringLiteral("Banco")));
}
BENCHMARK(BM_Define)->Unit(benchmark::kMillisecond);

void BM_DefineAndCheck(benchmark::State &state)
{
    clsConnection &cn = *archive().connection;
    const auto definition = std::make_shared<Generator>();
    for (auto _ : state) {
        const auto db = clsKestrel::DefineDatabase(definition, QStringLiteral("Banco"));
        db->DB_CheckUpdate(cn);
        benchmark::DoNotOptimize(db);
    }
    state.counters["tables"] = kTables;
}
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

} // namespace

BENCHMARK_MAIN();
