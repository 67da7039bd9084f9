#pragma once

// A run through the program's tables against the same writes through
// sqlite3: the archive is copied before the run (outside the timing), every
// table of the two files is compared row by row afterwards (outside the
// timing too), and the rows the run inserted and updated are written into a
// twin of the copy with prepared statements in one transaction: an INSERT
// per new row, an UPDATE of all columns per changed one. The tables' side
// reports its best CPU time as a ratio of the best raw one ("x_raw"), the
// raw writes running beside each pass so that both see the same load, and
// the statements the run sent to sqlite3 per document row
// ("statements_per_row", StatementTrace.h) beside those the raw writes need
// ("statements").
//
// A scene names its archive and its run:
//
//     struct Scene {
//         using Archive = ...;                   // a ProgramArchive, made per pass
//         static constexpr int rows = ...;       // the document's rows
//         static void run(Archive &);            // the timed work
//         static bool complete(Archive &);       // it stored what it should
//     };
//
// and registers its pair of benchmarks once:
//
//     const bool registered = rawreplay::registerPair<Scene>("BM_RawX", "BM_X");

#include "BenchRatio.h"
#include "RawSqlite.h"
#include "StatementTrace.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace rawreplay {

using benchraw::check;
using benchraw::openRaw;

/// Copies a database file with the engine's backup.
inline void copyDatabase(const QString &from, const QString &to)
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

inline bool sameValue(sqlite3_value *a, sqlite3_value *b)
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

inline void compare(const Snapshot &before, const Snapshot &after, Changes &out)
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

/// Whether two files hold the same tables, columns and rows, value by value.
inline bool sameRows(const Snapshot &a, const Snapshot &b)
{
    if (a.columns != b.columns || a.rows.size() != b.rows.size()) return false;
    for (const auto &[table, byId] : a.rows) {
        const auto other = b.rows.find(table);
        if (other == b.rows.end() || other->second.size() != byId.size()) return false;
        for (const auto &[id, row] : byId) {
            const auto it = other->second.find(id);
            if (it == other->second.end() || it->second.values.size() != row.values.size()) return false;
            for (size_t c = 0; c < row.values.size(); ++c)
                if (!sameValue(row.values[c], it->second.values[c])) return false;
        }
    }
    return true;
}

/// The changes' rows through prepared, bound statements, inside a
/// transaction the caller opened with the keys deferred: the tables come in
/// name order, not in the order of their links, so the keys are checked at
/// the commit.
inline void writeRows(sqlite3 *h, const Changes &changes)
{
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
}

inline void writeRaw(sqlite3 *h, const Changes &changes)
{
    check(sqlite3_exec(h, "BEGIN; PRAGMA defer_foreign_keys=ON", nullptr, nullptr, nullptr), h);
    writeRows(h, changes);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
}

/// One run of the scene through the tables: its CPU seconds, the archive
/// as it was before it and what it wrote.
template <class Scene>
struct Pass {
    QTemporaryDir dir;
    QString before = dir.filePath(QStringLiteral("prima.sqlite"));
    Snapshot stored, written;
    Changes changes;
    /// Zero when the run did not store what it should, or asked.
    double seconds = 0;
    /// The statements the run sent to sqlite3.
    long traced = 0;

    Pass()
    {
        typename Scene::Archive archive;
        copyDatabase(archive.path, before);
        double spent = 0;
        {
            const benchtrace::Recording recording;
            const double start = benchratio::threadSeconds();
            Scene::run(archive);
            spent = benchratio::threadSeconds() - start;
            traced = recording.statements();
        }
        if (Scene::complete(archive) && archive.notices->questions == 0) seconds = spent;
        stored.read(before);
        written.read(archive.path);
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

/// The raw writes of one run, timed alone.
template <class Scene>
void raw(benchmark::State &state)
{
    const Pass<Scene> pass;
    for (auto _ : state) state.SetIterationTime(pass.raw());
    state.counters["statements"] = pass.changes.statements;
}

/// The runs through the tables, each beside its raw writes.
template <class Scene>
void throughTables(benchmark::State &state)
{
    double best = 0, rawBest = 0;
    benchratio::eachPass<Pass<Scene>>(state, benchratio::kRunIncomplete, [&](const Pass<Scene> &pass) {
        benchratio::keepLeast(best, pass.seconds);
        benchratio::keepLeast(rawBest, pass.raw());
        state.counters["statements"] = pass.changes.statements;
        state.counters["statements_per_row"] = double(pass.traced) / Scene::rows;
    });
    benchratio::reportRatio(state, best, rawBest, "x_raw");
}

/// The scene's raw writes and its runs through the tables, five passes
/// each, timed by hand.
template <class Scene>
bool registerPair(const char *rawName, const char *tablesName)
{
    benchtrace::install();
    return benchratio::registerHandTimed({{rawName, raw<Scene>}, {tablesName, throughTables<Scene>}});
}

} // namespace rawreplay
