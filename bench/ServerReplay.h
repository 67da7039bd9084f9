#pragma once

// A run through the program's tables on the MariaDB test server against the
// same writes made directly, the server's twin of RawReplay.h: before the
// run (outside the timing) the archive's database is copied into another,
// table by table, and its rows are read; after it, what the run inserted
// and updated is found by comparing the rows by their primary key, and
// written into a new copy of the archive as it was (a twin) in one
// transaction by prepared
// statements with bound values on an engine connection of its own (the data
// layer's ODBC road, no library above it): an INSERT per new row, an UPDATE
// of all columns per changed one. The tables' side reports its best wall
// time as a ratio of the best direct one ("x_direct": what a user waits,
// the server's work and the round trips included) and the same in the
// client's CPU time ("x_direct_cpu"), the direct writes running beside each
// pass; and from the server's own counters, the statements the run sent per
// document row ("statements_per_row": each a round trip), of them the
// reads and the writes, and the prepared statements made anew
// ("prepares_per_row"), beside the statements of the direct writes
// ("statements").
//
// A scene is the one of RawReplay.h, its archive made on the server:
//
//     const bool registered = serverreplay::registerPair<Scene>("BM_DirectX", "BM_X");

#include "BenchRatio.h"

#include "testing/MariaDbTestServer.h"

#include "ado/engine/Engine.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace serverreplay {

using ado::engine::Connection;
using com::Variant;

inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline QString quoted(const QString &name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

/// The base tables of a database, each with its primary key's columns.
inline std::map<QString, std::vector<QString>> tablesOf(Connection &e, const QString &database)
{
    std::map<QString, std::vector<QString>> tables;
    const std::vector<Variant> where{Variant(database)};
    auto t = e.query(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = ? "
                                    "AND TABLE_TYPE = 'BASE TABLE'"),
                     where);
    while (t->next()) tables[t->value(0).toString()];
    auto k = e.query(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.STATISTICS WHERE "
                                    "TABLE_SCHEMA = ? AND INDEX_NAME = 'PRIMARY' ORDER BY TABLE_NAME, SEQ_IN_INDEX"),
                     where);
    while (k->next()) tables[k->value(0).toString()].push_back(k->value(1).toString());
    return tables;
}

/// Copies every table of the database `from` into the empty `to`, rows
/// and indexes (not the foreign keys: the rows come in name order).
inline void copyTables(Connection &e, const QString &from, const QString &to,
                       const std::map<QString, std::vector<QString>> &tables)
{
    for (const auto &[name, key] : tables) {
        const QString source = quoted(from) + QLatin1Char('.') + quoted(name);
        const QString target = quoted(to) + QLatin1Char('.') + quoted(name);
        e.execute(QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" LIKE ") + source);
        e.execute(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" SELECT * FROM ") + source);
    }
}

/// Every row of every base table of a database, by table and key.
struct Snapshot {
    struct Table {
        std::vector<QString> columns;
        std::map<QString, std::vector<Variant>> rows;
    };
    std::map<QString, Table> tables;

    void read(Connection &e, const QString &database)
    {
        for (const auto &[name, key] : tablesOf(e, database)) {
            auto rs = e.query(QStringLiteral("SELECT * FROM ") + quoted(database) + QLatin1Char('.') + quoted(name));
            Table &table = tables[name];
            std::vector<size_t> keyAt;
            for (const auto &c : rs->columns()) {
                for (const QString &k : key)
                    if (k.compare(c.name, Qt::CaseInsensitive) == 0) keyAt.push_back(table.columns.size());
                table.columns.push_back(c.name);
            }
            // A table without a key: its whole row tells it apart.
            if (keyAt.empty())
                for (size_t c = 0; c < table.columns.size(); ++c) keyAt.push_back(c);
            while (rs->next()) {
                std::vector<Variant> row;
                for (size_t c = 0; c < table.columns.size(); ++c) row.push_back(rs->value(int(c)));
                QString id;
                for (size_t c : keyAt) id += row[c].toString() + QChar(0x1f);
                table.rows.emplace(id, std::move(row));
            }
        }
    }
};

/// What the run wrote: per table, the rows it added and the rows it changed.
struct Changes {
    struct Table {
        std::vector<QString> columns, key;
        std::vector<const std::vector<Variant> *> inserted, updated;
    };
    std::map<QString, Table> tables;
    int statements = 0;

    Changes(const Snapshot &before, const Snapshot &after, const std::map<QString, std::vector<QString>> &keys)
    {
        for (const auto &[name, table] : after.tables) {
            const auto old = before.tables.find(name);
            Table changes;
            changes.columns = table.columns;
            changes.key = keys.at(name);
            for (const auto &[id, row] : table.rows) {
                const std::vector<Variant> *was = nullptr;
                if (old != before.tables.end())
                    if (const auto it = old->second.rows.find(id); it != old->second.rows.end()) was = &it->second;
                if (!was) changes.inserted.push_back(&row);
                else if (*was != row) changes.updated.push_back(&row);
            }
            statements += int(changes.inserted.size() + changes.updated.size());
            if (!changes.inserted.empty() || !changes.updated.empty()) tables.emplace(name, std::move(changes));
        }
    }

    /// The rows written into the twin through `e`, in one transaction.
    void write(Connection &e) const
    {
        e.beginTransaction();
        for (const auto &[name, t] : tables) {
            QString columns, marks, set, where;
            for (const QString &c : t.columns) {
                columns += (columns.isEmpty() ? QString() : QStringLiteral(",")) + quoted(c);
                marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
                set += (set.isEmpty() ? QString() : QStringLiteral(",")) + quoted(c) + QStringLiteral("=?");
            }
            std::vector<size_t> keyAt;
            for (const QString &k : t.key)
                for (size_t c = 0; c < t.columns.size(); ++c)
                    if (t.columns[c].compare(k, Qt::CaseInsensitive) == 0) {
                        keyAt.push_back(c);
                        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + quoted(k) + QStringLiteral("=?");
                    }
            if (!t.updated.empty() && keyAt.empty()) throw std::runtime_error("a row changed in a table without a key");
            const QString insert = QStringLiteral("INSERT INTO ") + quoted(name) + QStringLiteral(" (") + columns
                                   + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
            for (const auto *row : t.inserted) e.execute(insert, *row);
            const QString update = QStringLiteral("UPDATE ") + quoted(name) + QStringLiteral(" SET ") + set
                                   + QStringLiteral(" WHERE ") + where;
            for (const auto *row : t.updated) {
                std::vector<Variant> values = *row;
                for (size_t c : keyAt) values.push_back((*row)[c]);
                e.execute(update, values);
            }
        }
        e.commit();
    }
};

/// The server's counters of the statements its clients sent.
struct ServerCounters {
    double questions = 0, reads = 0, writes = 0, prepares = 0;

    static ServerCounters read(Connection &e)
    {
        ServerCounters c;
        auto rs = e.query(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('Questions', 'Com_select', "
                                         "'Com_insert', 'Com_update', 'Com_delete', 'Com_stmt_prepare')"));
        while (rs->next()) {
            const QString name = rs->value(0).toString();
            const double v = rs->value(1).toDouble();
            if (name == QLatin1String("Questions")) c.questions = v;
            else if (name == QLatin1String("Com_select")) c.reads = v;
            else if (name == QLatin1String("Com_stmt_prepare")) c.prepares = v;
            else c.writes += v;
        }
        return c;
    }
    ServerCounters operator-(const ServerCounters &o) const
    {
        // The SHOW that read the later counters is one question of them.
        return {questions - o.questions - 1, reads - o.reads, writes - o.writes, prepares - o.prepares};
    }
};

/// One run of the scene through the tables on the server.
template <class Scene>
struct Pass {
    typename Scene::Archive archive;
    /// The archive as it was before the run.
    quorvik::testing::ScopedMariaDbDatabase before;
    std::unique_ptr<Connection> admin = archive.server.connect();
    std::map<QString, std::vector<QString>> keys;
    Snapshot stored, written;
    std::unique_ptr<Changes> changes;
    /// Zero when the run did not store what it should, or asked.
    double seconds = 0, cpu = 0;
    ServerCounters sent;

    Pass()
    {
        const QString database = archive.server.name();
        keys = tablesOf(*admin, database);
        copyTables(*admin, database, before.name(), keys);
        stored.read(*admin, database);
        const ServerCounters start = ServerCounters::read(*admin);
        const double wall = wallSeconds(), thread = benchratio::threadSeconds();
        Scene::run(archive);
        const double spent = wallSeconds() - wall, spentCpu = benchratio::threadSeconds() - thread;
        sent = ServerCounters::read(*admin) - start;
        if (Scene::complete(archive) && archive.notices->questions == 0) {
            seconds = spent;
            cpu = spentCpu;
        }
        written.read(*admin, database);
        changes = std::make_unique<Changes>(stored, written, keys);
    }
    /// The same rows written into a new copy of the archive as it was: wall
    /// and CPU seconds.
    std::pair<double, double> direct() const
    {
        const quorvik::testing::ScopedMariaDbDatabase twin;
        copyTables(*admin, before.name(), twin.name(), keys);
        const auto e = twin.connect();
        const double wall = wallSeconds(), thread = benchratio::threadSeconds();
        changes->write(*e);
        return {wallSeconds() - wall, benchratio::threadSeconds() - thread};
    }
};

/// The direct writes of one run, timed alone.
template <class Scene>
void direct(benchmark::State &state)
{
    try {
        const Pass<Scene> pass;
        for (auto _ : state) state.SetIterationTime(pass.direct().first);
        state.counters["statements"] = pass.changes->statements;
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

/// The runs through the tables, each beside its direct writes.
template <class Scene>
void throughTables(benchmark::State &state)
{
    try {
        double best = 0, bestCpu = 0, directBest = 0, directCpuBest = 0;
        benchratio::eachPass<Pass<Scene>>(state, benchratio::kRunIncomplete, [&](const Pass<Scene> &pass) {
            benchratio::keepLeast(best, pass.seconds);
            benchratio::keepLeast(bestCpu, pass.cpu);
            const auto [wall, cpu] = pass.direct();
            benchratio::keepLeast(directBest, wall);
            benchratio::keepLeast(directCpuBest, cpu);
            state.counters["statements"] = pass.changes->statements;
            state.counters["statements_per_row"] = pass.sent.questions / Scene::rows;
            state.counters["reads_per_row"] = pass.sent.reads / Scene::rows;
            state.counters["writes_per_row"] = pass.sent.writes / Scene::rows;
            state.counters["prepares_per_row"] = pass.sent.prepares / Scene::rows;
            state.counters["cpu_share"] = pass.cpu / pass.seconds;
        });
        benchratio::reportRatio(state, best, directBest, "x_direct");
        benchratio::reportRatio(state, bestCpu, directCpuBest, "x_direct_cpu");
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

/// The scene's direct writes and its runs through the tables.
template <class Scene>
bool registerPair(const char *directName, const char *tablesName)
{
    return benchratio::registerHandTimed({{directName, direct<Scene>}, {tablesName, throughTables<Scene>}});
}

} // namespace serverreplay
