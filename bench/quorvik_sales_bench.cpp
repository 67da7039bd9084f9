// Confirming a receipt of 50 rows through the program's tables, as the
// sales form does it.
//
// BM_ConfirmSale50 plays the form's sequence (the tests' sale helper): a
// transaction begun without forcing, the document, 50 warehouse rows on 50
// articles through the document's owned reference (prices from the rules,
// totals, stock and sales totals moved at each row), the payment with its
// instalment and cash-book movement, Archiviato set, the document written
// and numbered, commit. The archive (the program's, with a customer and the
// 50 articles) is made outside the timing, and a twin of it is taken before
// the sale. BM_RawSale50 writes into the twin the very rows the sale
// inserted and updated (every table compared row by row, outside the
// timing) with prepared sqlite3 statements in one transaction: an INSERT
// per new row, an UPDATE of all columns per changed one. BM_ConfirmSale50
// runs it beside each pass and reports its best time as a ratio of the best
// raw one ("x_raw"), CPU time of the working thread on both sides.

#include "ProgramArchive.h"
#include "BenchRatio.h"

#include "../quorvik/tests/support/SaleSequence.h"

#include "datasource/clsDataSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using benchdata::check;
using benchdata::openRaw;
using benchdata::ProgramArchive;

constexpr int kRows = 50;

/// The shop the sale is made in: a customer and 50 articles priced 10.00
/// with 1,000 in stock.
struct Shop : ProgramArchive {
    Shop() : ProgramArchive(QStringLiteral("negozio.sqlite"))
    {
        quorvik::program().CurrentOperatorOID = scalar(QStringLiteral("SELECT OID FROM Operatori WHERE Nome = 'Amministratore'"));
        table(QStringLiteral("Clienti"))
            ->GetDataSource(connection, QStringLiteral("1 = 0"))
            ->AddRow({{QStringLiteral("RagioneSociale"), QStringLiteral("Rossi Mario")},
                      {QStringLiteral("Codice"), QStringLiteral("C1")},
                      {QStringLiteral("PEC"), QStringLiteral("rossi@pec.it")}});
        const QString sector = QStringLiteral("OID:") + scalar(QStringLiteral("SELECT OID FROM Settori")).toString();
        auto ds = articles->GetDataSource(connection, QStringLiteral("1 = 0"));
        for (int i = 0; i < kRows; ++i)
            items.push_back(ds->AddRow({{QStringLiteral("Codice"), QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'))},
                                        {QStringLiteral("Descrizione"), QStringLiteral("Articolo %1").arg(i)},
                                        {QStringLiteral("Settore"), sector},
                                        {QStringLiteral("PercentualeRicarico"), 30.0},
                                        {QStringLiteral("PrezzoVendita"), 10.0},
                                        {QStringLiteral("Quantità"), 1000.0}}));
    }
    std::vector<com::Variant> items;
};

[[gnu::noinline]] void confirmSale(Shop &shop)
{
    qvtest::SaleSequence sale(shop.connection, shop.table(QStringLiteral("Vendite")));
    sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
    for (int i = 0; i < kRows; ++i) sale.add({shop.items[size_t(i)], double(1 + i % 3)});
    sale.pay(QStringLiteral("CONTANTI"));
    sale.confirm();
}

/// Copies a database file with the engine's backup.
void copyDatabase(const QString &from, const QString &to)
{
    sqlite3 *source = openRaw(from);
    sqlite3 *target = nullptr;
    check(sqlite3_open_v2(to.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), target);
    sqlite3_backup *b = sqlite3_backup_init(target, "main", source, "main");
    if (!b) check(sqlite3_errcode(target), target);
    check(sqlite3_backup_step(b, -1), target);
    sqlite3_backup_finish(b);
    sqlite3_close_v2(target);
    sqlite3_close_v2(source);
}

/// A row's column values as sqlite3 read them.
struct Row {
    std::vector<sqlite3_value *> values;
};

bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    if (sqlite3_value_type(a) != sqlite3_value_type(b)) return false;
    switch (sqlite3_value_type(a)) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: return sqlite3_value_double(a) == sqlite3_value_double(b);
    default:
        return sqlite3_value_bytes(a) == sqlite3_value_bytes(b)
               && std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(sqlite3_value_bytes(a))) == 0;
    }
}

/// Every row of every table, by table and rowid.
struct Snapshot {
    std::map<std::string, std::vector<std::string>> columns;
    std::map<std::string, std::map<int64_t, Row>> rows;
    Snapshot() = default;
    Snapshot(const Snapshot &) = delete;
    ~Snapshot()
    {
        for (auto &[table, byId] : rows)
            for (auto &[id, row] : byId)
                for (sqlite3_value *v : row.values) sqlite3_value_free(v);
    }
    void read(const QString &path)
    {
        sqlite3 *h = openRaw(path);
        std::vector<std::string> tables;
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                 -1, &s, nullptr),
              h);
        while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        for (const std::string &table : tables) {
            check(sqlite3_prepare_v2(h, ("SELECT rowid, * FROM \"" + table + "\"").c_str(), -1, &s, nullptr), h);
            auto &names = columns[table];
            for (int c = 1; c < sqlite3_column_count(s); ++c) names.emplace_back(sqlite3_column_name(s, c));
            auto &byId = rows[table];
            while (sqlite3_step(s) == SQLITE_ROW) {
                Row row;
                for (int c = 1; c < sqlite3_column_count(s); ++c) row.values.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
                byId.emplace(sqlite3_column_int64(s, 0), std::move(row));
            }
            sqlite3_finalize(s);
        }
        sqlite3_close_v2(h);
    }
};

/// What the sale wrote: per table, the rows it added and the rows it changed.
struct Changes {
    struct Table {
        std::vector<std::string> columns;
        std::vector<std::pair<int64_t, const Row *>> inserted, updated;
    };
    std::map<std::string, Table> tables;
    int statements = 0;
};

void compare(const Snapshot &before, const Snapshot &after, Changes &out)
{
    for (const auto &[table, byId] : after.rows) {
        const auto old = before.rows.find(table);
        Changes::Table changes;
        changes.columns = after.columns.at(table);
        for (const auto &[id, row] : byId) {
            const Row *was = nullptr;
            if (old != before.rows.end()) {
                const auto it = old->second.find(id);
                if (it != old->second.end()) was = &it->second;
            }
            if (!was) {
                changes.inserted.emplace_back(id, &row);
                continue;
            }
            for (size_t c = 0; c < row.values.size(); ++c)
                if (!sameValue(row.values[c], was->values[c])) {
                    changes.updated.emplace_back(id, &row);
                    break;
                }
        }
        out.statements += int(changes.inserted.size() + changes.updated.size());
        if (!changes.inserted.empty() || !changes.updated.empty()) out.tables.emplace(table, std::move(changes));
    }
}

[[gnu::noinline]] void writeRaw(sqlite3 *h, const Changes &changes)
{
    // The tables come in name order, not in the order of their links: the
    // keys are checked at the commit.
    check(sqlite3_exec(h, "BEGIN; PRAGMA defer_foreign_keys=ON", nullptr, nullptr, nullptr), h);
    for (const auto &[table, t] : changes.tables) {
        std::string insert = "INSERT INTO \"" + table + "\" (rowid", marks = "?", update = "UPDATE \"" + table + "\" SET ";
        for (size_t c = 0; c < t.columns.size(); ++c) {
            insert += ",\"" + t.columns[c] + "\"";
            marks += ",?";
            update += (c ? ",\"" : "\"") + t.columns[c] + "\"=?";
        }
        insert += ") VALUES (" + marks + ")";
        update += " WHERE rowid=?";
        const auto run = [&](const std::string &sql, const std::vector<std::pair<int64_t, const Row *>> &rows,
                             bool idFirst) {
            if (rows.empty()) return;
            sqlite3_stmt *s = nullptr;
            check(sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr), h);
            for (const auto &[id, row] : rows) {
                const int shift = idFirst ? 2 : 1;
                sqlite3_bind_int64(s, idFirst ? 1 : int(row->values.size()) + 1, id);
                for (size_t c = 0; c < row->values.size(); ++c) sqlite3_bind_value(s, int(c) + shift, row->values[c]);
                check(sqlite3_step(s), h);
                sqlite3_reset(s);
            }
            sqlite3_finalize(s);
        };
        run(insert, t.inserted, true);
        run(update, t.updated, false);
    }
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
}

/// One sale through the tables: its CPU seconds, the archive as it was
/// before it and what it wrote.
struct Pass {
    QTemporaryDir dir;
    QString before = dir.filePath(QStringLiteral("prima.sqlite"));
    Snapshot stored, written;
    Changes changes;
    /// Zero when the sale did not end with its rows stored, or asked.
    double seconds = 0;

    Pass()
    {
        Shop shop;
        copyDatabase(shop.path, before);
        const double start = benchratio::threadSeconds();
        confirmSale(shop);
        const double spent = benchratio::threadSeconds() - start;
        const bool complete = shop.scalar(QStringLiteral("SELECT COUNT(*) FROM DettagliVendite")).toInteger() == kRows
                              && shop.scalar(QStringLiteral("SELECT COUNT(*) FROM Vendite WHERE Archiviato <> 0")).toInteger() == 1;
        if (complete && shop.notices->questions == 0) seconds = spent;
        stored.read(before);
        written.read(shop.path);
        compare(stored, written, changes);
    }
    /// The same rows written into a copy of the archive as it was: CPU seconds.
    double raw() const
    {
        const QString twin = dir.filePath(QStringLiteral("gemello.sqlite"));
        QFile::remove(twin);
        copyDatabase(before, twin);
        sqlite3 *h = openRaw(twin);
        const double start = benchratio::threadSeconds();
        writeRaw(h, changes);
        const double spent = benchratio::threadSeconds() - start;
        sqlite3_close_v2(h);
        return spent;
    }
};

void BM_RawSale50(benchmark::State &state)
{
    const Pass pass;
    for (auto _ : state) state.SetIterationTime(pass.raw());
    state.counters["statements"] = pass.changes.statements;
}
BENCHMARK(BM_RawSale50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ConfirmSale50(benchmark::State &state)
{
    double best = 0, rawBest = 0;
    for (auto _ : state) {
        const Pass pass;
        if (pass.seconds == 0) {
            state.SkipWithError("the sale was not stored whole, or it asked a question");
            break;
        }
        state.SetIterationTime(pass.seconds);
        if (best == 0 || pass.seconds < best) best = pass.seconds;
        // The raw writes run beside each pass, so that both see the same
        // load of a shared machine.
        const double raw = pass.raw();
        if (rawBest == 0 || raw < rawBest) rawBest = raw;
        state.counters["statements"] = pass.changes.statements;
    }
    benchratio::reportRatio(state, best, rawBest, "x_raw");
}
BENCHMARK(BM_ConfirmSale50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
