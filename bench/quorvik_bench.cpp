// The program's start of its archive.
//
// BM_OpenArchive times OpenApplicationDatabase on an SQLite archive that is
// up to date (made and seeded once, before the timing): the profile's
// connection string split, the program's database defined from its
// definition, the connection opened, the structure check that finds
// nothing to change, the old-layout test, the conversion currency, the
// relative paths and the connection options, with the progress window
// shown. After each opening the session is released outside the timing.
// Beside each opening it runs the library's start of its 60-table archive
// as a program starts it: the definition pass, the connection opened on a
// file that no other connection holds, as the program's is, and the check
// that changes nothing (BM_DefineAndCheck's work, which runs on a
// connection already open). It reports the opening's best time as a ratio
// of that one's best ("x_define_check"), CPU time of the working thread on
// both sides; both close their connection and free their database outside
// the timing.
// Target: at most 2.
//
// BM_FirstStart times a new user's first start: the archive's empty file
// made and OpenApplicationDatabase on it, which creates every table and
// index and writes the first rows, in a folder of its own at each pass.
// Beside each it runs the CREATE TABLE and CREATE INDEX statements that
// archive ended with (read from its catalogue outside the timing) through
// sqlite3 on a new file in one transaction, and reports the ratio of the
// best times ("x_ddl"); and beside that a raw replay of everything the
// start wrote: the same statements and then every row of every table it
// holds (the library's registry rows and the default rows), with prepared,
// bound inserts in the same transaction ("x_replay", target: at most 2).
// The replayed file is checked to hold the start's rows, value by value,
// outside the timing; "statements_sent" counts what the start sent to
// sqlite3 (QUORVIK_BENCH_STATEMENTS names a file for their texts).
// BM_FirstStartReplay times that replay alone.

#include "quorvik/app/OpenApplicationDatabase.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"

#include "ui/runtime/Appearance.h"
#include "ui/runtime/Prompts.h"

#include "BenchRatio.h"
#include "GeneratedArchive.h"
#include "RawReplay.h"
#include "RawSqlite.h"
#include "StatementTrace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "OffscreenMain.h"

namespace {

using quorvik::program;

/// The archive of the program's profile.
QString archivePath() { return QDir(program().profile.RootDir).filePath(QStringLiteral("Quorvik.sqlite")); }

/// A new user's first start: the archive's file is made, so nothing is
/// asked for it, and opening it makes its tables.
bool startFirstTime(ui::RecordingPrompts &prompts)
{
    QDir().mkpath(program().profile.RootDir);
    clsConnection().CreateDatabase(krxtSQLite, archivePath());
    prompts.answerMsgBox(ui::vbNo); // the activity data: later
    prompts.answerMsgBox(ui::vbNo); // the default VAT rate: as it is
    return quorvik::OpenApplicationDatabase();
}

/// The user's folders of a program that has run once: its settings and its
/// archive, made and seeded, the activity named so that no question comes.
class StartedProgram {
public:
    StartedProgram()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
        ui::setPrompts(m_prompts);
        restart();
        if (!startFirstTime(*m_prompts)) throw std::runtime_error("the archive did not open");
        program().database->DB_SetParam(*program().connection, QStringLiteral("SYS_Name"),
                                        QStringLiteral("Banco di prova"), com::Variant(QStringLiteral("Banco di prova")));
        release();
    }
    void restart()
    {
        program() = quorvik::ProgramState();
        quorvik::LoadConfiguration();
    }
    void release()
    {
        if (program().connection) program().connection->Disconnect(true);
        restart();
    }
    bool askedNothing() const { return m_prompts->msgBoxes().size() == 2; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<ui::RecordingPrompts> m_prompts = std::make_shared<ui::RecordingPrompts>();
};

/// The library's archive, made and checked once, with no connection left
/// on it.
const QString &closedArchive()
{
    static const QString path = [] {
        static benchdata::CheckedArchive archive(
            QStringLiteral("opened.sqlite"),
            clsKestrel::DefineDatabase(std::make_shared<benchdata::Generator>(), QStringLiteral("Banco")));
        archive.connection->Disconnect(true);
        return archive.path;
    }();
    return path;
}

/// A started archive: its database and its open connection, released by
/// the caller outside the timing, as the program's session is.
struct Started {
    std::shared_ptr<clsDatabase> database;
    std::shared_ptr<clsConnection> connection;
};

/// The library's start of its archive: defined, connected as the program
/// connects, checked.
Started openDefineAndCheck(const std::shared_ptr<benchdata::Generator> &definition)
{
    Started s{clsKestrel::DefineDatabase(definition, QStringLiteral("Banco")), std::make_shared<clsConnection>()};
    s.connection->Connect(krxtSQLite, closedArchive(), {}, {}, nullptr, 5, kratSingleUser, true, oloLockDefault,
                          QString(), vybDefault);
    s.database->DB_CheckUpdate(*s.connection);
    return s;
}

/// Hands the memory freed by the session just released back to the
/// system. The allocator otherwise merges those blocks at the next large
/// request, which would charge one side's release to the other's start;
/// afterwards each starts as on a heap of its own.
void settleFreedMemory() { malloc_trim(0); }

void BM_OpenArchive(benchmark::State &state)
{
    static StartedProgram started;
    const auto baselineDefinition = std::make_shared<benchdata::Generator>();
    double best = 0, baselineBest = 0;
    for (auto _ : state) {
        const double start = benchratio::threadSeconds();
        const bool opened = quorvik::OpenApplicationDatabase();
        const double seconds = benchratio::threadSeconds() - start;
        state.PauseTiming();
        if (!opened) state.SkipWithError("the archive did not open");
        started.release();
        settleFreedMemory();
        const double baselineStart = benchratio::threadSeconds();
        Started baselineStarted = openDefineAndCheck(baselineDefinition);
        const double baseline = benchratio::threadSeconds() - baselineStart;
        baselineStarted.connection->Disconnect(true);
        baselineStarted = {};
        settleFreedMemory();
        if (best == 0 || seconds < best) best = seconds;
        if (baselineBest == 0 || baseline < baselineBest) baselineBest = baseline;
        state.ResumeTiming();
    }
    if (!started.askedNothing()) state.SkipWithError("an opening asked the user something");
    benchratio::reportRatio(state, best, baselineBest, "x_define_check");
    // The best times themselves, in milliseconds, for the figures beside the ratio.
    state.counters["best_ms"] = best * 1e3;
    state.counters["baseline_best_ms"] = baselineBest * 1e3;
}

/// The CREATE TABLE statements of an archive, then its CREATE INDEX ones,
/// as its catalogue keeps them.
std::vector<std::string> createStatements(const QString &path)
{
    sqlite3 *db = benchraw::openRaw(path);
    std::vector<std::string> out;
    sqlite3_stmt *st = nullptr;
    benchraw::check(sqlite3_prepare_v2(db,
                                       "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND type IN ('table', 'index') "
                                       "AND substr(name, 1, 7) <> 'sqlite_' "
                                       "ORDER BY type = 'index', rowid",
                                       -1, &st, nullptr),
                    db);
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return out;
}

/// The same statements through sqlite3 on a new file, in one transaction,
/// followed by the rows of `rows` when given.
double createDirectly(const std::vector<std::string> &statements, const QString &path,
                      const rawreplay::Changes *rows = nullptr)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(path + suffix);
    sqlite3 *db = nullptr;
    const double start = benchratio::threadSeconds();
    benchraw::check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                    db);
    sqlite3_close_v2(db);
    db = benchraw::openRaw(path);
    benchraw::check(sqlite3_exec(db, "BEGIN; PRAGMA defer_foreign_keys=ON", nullptr, nullptr, nullptr), db);
    for (const std::string &sql : statements) benchraw::check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    if (rows) rawreplay::writeRows(db, *rows);
    benchraw::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double seconds = benchratio::threadSeconds() - start;
    sqlite3_close_v2(db);
    return seconds;
}

/// The library keeps where the user's settings are once it has read them:
/// one new user for every first start, whose archive goes before each.
QTemporaryDir &newUser()
{
    static QTemporaryDir user;
    static const bool set = [] {
        qputenv("XDG_CONFIG_HOME", user.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", user.filePath(QStringLiteral("data")).toLocal8Bit());
        return true;
    }();
    (void)set;
    QDir(user.filePath(QStringLiteral("data"))).removeRecursively();
    program() = quorvik::ProgramState();
    quorvik::LoadConfiguration();
    return user;
}

void BM_FirstStart(benchmark::State &state)
{
    benchtrace::install();
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    double best = 0, baselineBest = 0, replayBest = 0;
    size_t statements = 0;
    int inserted = 0;
    long sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir &user = newUser();
        settleFreedMemory();
        state.ResumeTiming();
        double seconds = 0;
        bool opened = false;
        {
            const benchtrace::Recording recording;
            const double start = benchratio::threadSeconds();
            opened = startFirstTime(*prompts);
            seconds = benchratio::threadSeconds() - start;
            sent = recording.statements();
        }
        state.PauseTiming();
        if (!opened) state.SkipWithError("the archive did not open");
        const QString made = archivePath();
        if (program().connection) program().connection->Disconnect(true);
        program() = quorvik::ProgramState();
        const auto ddl = createStatements(made);
        statements = ddl.size();
        const rawreplay::Snapshot none;
        rawreplay::Snapshot written;
        written.read(made);
        rawreplay::Changes rows;
        rawreplay::compare(none, written, rows);
        settleFreedMemory();
        const double baseline = createDirectly(ddl, user.filePath(QStringLiteral("direct.sqlite")));
        settleFreedMemory();
        const QString replayed = user.filePath(QStringLiteral("replay.sqlite"));
        const double replay = createDirectly(ddl, replayed, &rows);
        rawreplay::Snapshot again;
        again.read(replayed);
        if (!rawreplay::sameRows(written, again)) state.SkipWithError("the replay does not hold the first start's rows");
        benchratio::keepLeast(best, seconds);
        benchratio::keepLeast(baselineBest, baseline);
        benchratio::keepLeast(replayBest, replay);
        inserted = rows.statements;
        state.ResumeTiming();
    }
    if (prompts->msgBoxes().size() != 2 * size_t(state.iterations()))
        state.SkipWithError("a first start asked the user something else");
    benchratio::reportRatio(state, best, baselineBest, "x_ddl");
    benchratio::reportRatio(state, best, replayBest, "x_replay");
    state.counters["best_ms"] = best * 1e3;
    state.counters["baseline_best_ms"] = baselineBest * 1e3;
    state.counters["replay_best_ms"] = replayBest * 1e3;
    state.counters["statements"] = double(statements);
    state.counters["rows"] = double(inserted);
    state.counters["statements_sent"] = double(sent);
}

/// The raw replay alone, timed by hand: a first start made once, then
/// everything it wrote (its CREATE statements and every row of every table,
/// the library's registry included) through sqlite3 on a new file in one
/// transaction, with prepared, bound inserts.
void BM_FirstStartReplay(benchmark::State &state)
{
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    QTemporaryDir &user = newUser();
    if (!startFirstTime(*prompts)) {
        state.SkipWithError("the archive did not open");
        return;
    }
    const QString made = archivePath();
    program().connection->Disconnect(true);
    program() = quorvik::ProgramState();
    const auto ddl = createStatements(made);
    const rawreplay::Snapshot none;
    rawreplay::Snapshot written;
    written.read(made);
    rawreplay::Changes rows;
    rawreplay::compare(none, written, rows);
    const QString replayed = user.filePath(QStringLiteral("replay.sqlite"));
    for (auto _ : state) state.SetIterationTime(createDirectly(ddl, replayed, &rows));
    rawreplay::Snapshot again;
    again.read(replayed);
    if (!rawreplay::sameRows(written, again)) state.SkipWithError("the replay does not hold the first start's rows");
    state.counters["statements"] = double(ddl.size());
    state.counters["rows"] = double(rows.statements);
}

using benchdata::BM_DefineAndCheck;

} // namespace

BENCHMARK(BM_DefineAndCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstStartReplay)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
