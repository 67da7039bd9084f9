// The data save of a working SQLite archive of 200 MB, which is saved as a
// copy of its file (a snapshot under a temporary name, then renamed),
// against a plain copy of the same file in the same run.

#include "BenchRatio.h"
#include "ProgramArchive.h"

#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/BackupRestore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

/// Answers every question Yes, chooses the folder given, shows nothing.
class SilentHost final : public quorvik::BackupHost {
public:
    explicit SilentHost(QString folder) : m_folder(std::move(folder)) {}
    QStringList errors;
    int msgBox(const QString &, int buttons, const QString &) override { return (buttons & 7) == 4 ? 6 : 1; }
    QString chooseFolder(const QString &) override { return m_folder; }
    void showProgress(const QString &) override {}
    std::shared_ptr<itfProgress> progress() override { return nullptr; }
    void closeProgress() override {}
    void showError(const QString &message) override { errors << message; }
    void setStatus(const QString &) override {}
    void closeBackupLink() override {}
    void setConflictContext(bool, bool) override {}
    std::shared_ptr<itfDataConflict> conflicts() override { return nullptr; }
    std::shared_ptr<itfNotifyEvent> notifications() override { return nullptr; }
    void releaseDatabase() override {}
    bool reopenDatabase() override { return true; }
    void endProgram() override {}
    int runAndWait(const QString &) override { return 0; }
    bool open(const QString &) override { return true; }

private:
    QString m_folder;
};

/// Fills the archive to about `megabytes` with rows of a side table of its own.
void fill(benchdata::ProgramArchive &archive, int megabytes)
{
    const int rows = megabytes * 1024;  // about 1 KB a row
    archive.connection->ExecuteQueryDirect(QStringLiteral("CREATE TABLE Riempimento (Testo TEXT)"));
    archive.connection->ExecuteQueryDirect(
        QStringLiteral("INSERT INTO Riempimento (Testo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) SELECT printf('%d-%.1000c', i, 'x') FROM n")
            .arg(rows));
}

void BM_BackupWholeFile(benchmark::State &state)
{
    benchdata::ProgramArchive archive(QStringLiteral("Quorvik.sqlite"));
    fill(archive, 200);
    quorvik::ProgramState &program = quorvik::program();
    program.profile.RootDir = archive.dir.path();
    const QString folder = archive.dir.filePath(QStringLiteral("salvataggi"));
    QDir().mkpath(folder);
    program.options.BackupDir = folder;
    SilentHost host(folder);
    quorvik::BackupRestoreChoices whole;
    whole.AllData = true;
    const QString plain = archive.dir.filePath(QStringLiteral("copia.sqlite"));
    const QString saved = quorvik::BackupFilePath(folder);

    const auto copyFile = [&] {
        QFile::remove(plain);
        QElapsedTimer t;
        t.start();
        QFile::copy(archive.path, plain);
        return double(t.nsecsElapsed()) * 1e-9;
    };
    const auto backup = [&] {
        QFile::remove(saved + QStringLiteral(".OLD"));
        QElapsedTimer t;
        t.start();
        quorvik::BackupRestoreData(whole, host);
        return double(t.nsecsElapsed()) * 1e-9;
    };
    benchratio::timeInTurns(state, copyFile, backup, "x_file_copy", "file_copy_ms");
    if (!host.errors.isEmpty()) state.SkipWithError(host.errors.first().toStdString().c_str());
    state.counters["archive_mb"] = double(QFileInfo(archive.path).size()) / (1024 * 1024);
}
BENCHMARK(BM_BackupWholeFile)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
