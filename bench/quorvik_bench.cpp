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

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include "OffscreenMain.h"

namespace {

using quorvik::program;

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
        // The first start makes the archive: its file is there, so nothing is asked for it.
        QDir().mkpath(program().profile.RootDir);
        clsConnection().CreateDatabase(krxtSQLite, QDir(program().profile.RootDir).filePath(QStringLiteral("Quorvik.sqlite")));
        m_prompts->answerMsgBox(ui::vbNo);  // the activity data: later
        m_prompts->answerMsgBox(ui::vbNo);  // the default VAT rate: as it is
        if (!quorvik::OpenApplicationDatabase()) throw std::runtime_error("the archive did not open");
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

using benchdata::BM_DefineAndCheck;

} // namespace

BENCHMARK(BM_DefineAndCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char **argv) { return runBenchmarksOffscreen(argc, argv); }
