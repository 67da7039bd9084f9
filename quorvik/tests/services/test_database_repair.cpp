/*
 * Runs the database repair on a SQLite archive with no window: a host object records prompts and
 * progress texts and hands back scripted answers. The fixture makes a sale, so the archive holds a
 * row, and fills the inputs of the repair. One test lets a repair finish and reads the result on a
 * new connection; the other cancels at the first prompt, then repairs a truncated file and
 * compares its bytes.
 */
#include "BackupRunFixture.h"

#include "quorvik/services/DatabaseRepair.h"

using namespace Qt::StringLiterals;

namespace {

class RecordingRepairHost final : public quorvik::RepairHost {
public:
    QStringList boxes, texts;
    // Taken from the front, one per prompt. Once the queue is empty msgBox returns 1, so a test
    // lists answers just up to the last one that matters.
    std::deque<int> answers;
    int releases = 0;
    std::function<void()> release;
    int msgBox(const QString &prompt, int) override
    {
        boxes << prompt;
        if (answers.empty()) return 1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void beep() override {}
    void setBusy(bool) override {}
    void showProgress(const QString &text) override { texts << text; }
    std::shared_ptr<itfProgress> progress() override { return nullptr; }
    void closeProgress() override {}
    // Counts the call, then runs the routine borrowed from the base fixture. `release` must be set
    // before a repair gets here: calling an empty std::function throws std::bad_function_call.
    void releaseDatabase() override
    {
        ++releases;
        release();
    }
    std::shared_ptr<itfNotifyEvent> notifications() override { return nullptr; }
};

class DatabaseRepair : public qvtest::BackupRun {
protected:
    void SetUp() override
    {
        BackupRun::SetUp();
        saleOn(QDate(2026, 2, 20));
        repairHost.release = host.release;
        inputs.workFolder = folder.path();
        inputs.backupFolder = backupFolder;
        inputs.databaseType = krxtSQLite;
    }
    /// The archive's file read again on a connection of the test's own.
    std::shared_ptr<clsConnection> reopened() const
    {
        auto again = std::make_shared<clsConnection>();
        again->ConnectEx(connectionString, {}, {}, {}, krxtSQLite);
        return again;
    }
    static int indexes(clsConnection &on, const QString &name)
    {
        return count(on, u"sqlite_master"_s, u"type='index' AND name='"_s + name + u"'"_s);
    }
    RecordingRepairHost repairHost;
    quorvik::RepairInputs inputs;
};

TEST_P(DatabaseRepair, CompactsTheArchiveAndTheCheckPutsTheIndexBack)
{
    // Names beginning with sqlite_ are left out because SQLite makes those indexes itself for
    // UNIQUE and PRIMARY KEY constraints and refuses to drop them.
    const QString index = cn->ExecuteQueryDirect(u"SELECT name FROM sqlite_master WHERE type='index' AND "_s
                                                 u"tbl_name='Articoli' AND name NOT LIKE 'sqlite_%' LIMIT 1"_s)
                              ->Fields()
                              ->Item(com::Variant(int32_t(0)))
                              ->Value()
                              .toString();
    ASSERT_FALSE(index.isEmpty());
    cn->ExecuteQueryDirect(u"DROP INDEX "_s + index);
    const QString stale = folder.filePath(u"Quorvik.sqlite.NEW"_s);
    QFile leftover(stale);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("rimasto");
    leftover.close();

    quorvik::RepairDatabase(inputs, repairHost);

    EXPECT_EQ(repairHost.releases, 1);
    EXPECT_EQ(repairHost.boxes.back().toStdString(), "OPERAZIONE COMPLETATA.");
    EXPECT_TRUE(repairHost.texts.contains(u"Ripristino Database in corso..."_s));
    EXPECT_FALSE(QFileInfo::exists(stale)) << "the stale target is gone, the compacted file in place";
    EXPECT_FALSE(QFileInfo::exists(stale + u"._"_s));
    const auto again = reopened();
    EXPECT_EQ(indexes(*again, index), 1) << "the complete check makes the index again";
    EXPECT_EQ(count(*again, u"Vendite"_s), 1);
    again->Disconnect(true);
}

TEST_P(DatabaseRepair, CancelOrADamagedFileLeaveTheArchiveAsItWas)
{
    // The 2 answers the first prompt and ends that run: one box, no release. The queue is then
    // empty, so the second repair below gets 1 at its prompts.
    repairHost.answers = {2};
    quorvik::RepairDatabase(inputs, repairHost);
    EXPECT_EQ(repairHost.releases, 0);
    EXPECT_EQ(repairHost.boxes.size(), 1);

    // A truncated copy of the archive as the archive to repair.
    const QString damaged = folder.filePath(u"danneggiato/Quorvik.sqlite"_s);
    QDir().mkpath(QFileInfo(damaged).path());
    QFile whole(archiveFile());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // A third of the file, for example 30000 bytes of 90000: the beginning is intact, the pages
    // after the cut are missing.
    const QByteArray half = whole.read(whole.size() / 3);
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(half);
    cut.close();
    inputs.workFolder = QFileInfo(damaged).path();
    repairHost.boxes.clear();

    quorvik::RepairDatabase(inputs, repairHost);

    ASSERT_EQ(repairHost.boxes.size(), 2);
    EXPECT_NE(repairHost.boxes.back().toStdString(), "OPERAZIONE COMPLETATA.");
    QFile after(damaged);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), half) << "the damaged file stays as it was";
}

// One engine only: the fixture connects as krxtSQLite and the checks read sqlite_master.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseRepair, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
