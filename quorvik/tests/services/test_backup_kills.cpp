// A backup run killed at random moments, in a process of its own forked
// after each round's sale: the file under the backup's name is at every
// moment a whole backup, the previous one or the new one, never one the
// run left half built; and a restore refuses a file that is not a whole
// backup, saying so, with the working archive left as it was.
//
// The moments of the kills spread over the measured length of one run of
// the same kind, and a little beyond.

#include "BackupRunFixture.h"

#include "../support/SeededRandom.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;
using qvtest::SeededRandom;

class KilledBackup : public qvtest::BackupRun {
protected:
    void SetUp() override
    {
        BackupRun::SetUp();
        saleOn(QDate(2026, 1, 10));
        saleOn(QDate(2026, 2, 20), 2);
        cashMovementOn(QDate(2026, 2, 1), 50);
    }

    /// Every movement up to the end of the year, added to the backup there is.
    static quorvik::BackupRestoreChoices period()
    {
        quorvik::BackupRestoreChoices c;
        c.ToDateSel = com::fromQDateTime(QDateTime(QDate(2026, 12, 31), QTime()));
        return c;
    }

    /// A run in a child process with an archive connection of its own: it
    /// says 'c' once connected, then 'd' when the run ended without an
    /// error ('e' with one).
    pid_t startRun(const quorvik::BackupRestoreChoices &choices, int fd)
    {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        const auto tell = [fd](char c) { (void)!write(fd, &c, 1); };
        try {
            open();
            tell('c');
            run(choices);
            tell(host.errors.isEmpty() ? 'd' : 'e');
        } catch (const com::ComError &e) {
            std::fprintf(stderr, "backup: %s\n", e.description().toUtf8().constData());
            tell('e');
        }
        // Nothing of the test's own state is torn down here.
        _exit(0);
    }

    /// The sales the backup under its name holds, opened as a restore
    /// opens it; -1 when it is not a whole backup.
    int salesInBackup()
    {
        if (!quorvik::BackupArchiveIsWhole(backupFile())) return -1;
        const int sales = count(backupArchive(), u"Vendite"_s);
        closeBackupArchive();
        return sales;
    }

    /// A whole backup first, made here; then each round a sale more in the
    /// working archive and a run of `choices` killed at a random moment
    /// (the first round's run goes to its end, measuring its length). After
    /// each the backup holds the sales of the backup before or those of
    /// the working archive, and nothing else.
    void killAtRandomMoments(const quorvik::BackupRestoreChoices &choices, int kills)
    {
        run(whole());
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        int saved = salesInBackup();
        ASSERT_EQ(saved, 2);

        SeededRandom random;
        Clock::duration runLength{};
        int whole = 0;
        for (int round = 0; round <= kills; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            saleOn(QDate(2026, 3, 1 + round));
            const int selling = count(*cn, u"Vendite"_s);
            host.release();
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            const pid_t pid = startRun(choices, pipeFds[1]);
            close(pipeFds[1]);
            EXPECT_EQ(heard(pipeFds[0], 60000), 'c');
            const auto start = Clock::now();
            if (round == 0) {
                EXPECT_EQ(heard(pipeFds[0], 120000), 'd');
                runLength = Clock::now() - start;
            } else {
                // A few kills come once the run has ended: both ends are seen.
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(runLength).count() * 5 / 4;
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<long long>(0, us)(random.engine)));
            }
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            const char end = heard(pipeFds[0], 0);
            close(pipeFds[0]);
            EXPECT_NE(end, 'e') << "the run failed before it was killed";

            open();
            ASSERT_TRUE(QFileInfo::exists(backupFile())) << "the backup has its name at every moment";
            const int now = salesInBackup();
            EXPECT_TRUE(now == saved || now == selling) << now << " sales; before " << saved << ", selling " << selling;
            if (now == selling) ++whole;
            saved = now;
            if (HasFailure()) return;
        }
        std::printf("%s, %s: %d kills over a run of %lld us, %d backups finished\n",
                    choices.AllData ? "whole" : "period", GetParam().name, kills,
                    (long long)std::chrono::duration_cast<std::chrono::microseconds>(runLength).count(), whole);
    }
};

constexpr int kKills = 10;

} // namespace

TEST_P(KilledBackup, AWholeBackupKilledAtRandomMomentsLeavesAWholeBackupUnderItsName)
{
    killAtRandomMoments(whole(), kKills);
}

TEST_P(KilledBackup, APeriodBackupKilledAtRandomMomentsLeavesAWholeBackupUnderItsName)
{
    killAtRandomMoments(period(), kKills);
}

// What a run left unfinished, or a file that is no backup at all, under
// the backup's name: a whole and a period restore each refuse it, naming
// the file, before the working archive is let go or changed.
TEST_P(KilledBackup, ARestoreRefusesABackupThatIsNotWhole)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    const QString saved = backupFile() + u".saved"_s;
    ASSERT_TRUE(QFile::copy(backupFile(), saved));
    struct Case {
        const char *name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"a backup that never finished", [&] { quorvik::MarkBackupArchiveWhole(backupFile(), false); }},
        {"a file that is no backup", [&] {
             QFile f(backupFile());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("non un archivio");
         }},
    };
    for (const Case &c : cases) {
        for (const bool wholeRestore : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (wholeRestore ? ", whole" : ", period"));
            QFile::remove(backupFile());
            ASSERT_TRUE(QFile::copy(saved, backupFile()));
            c.damage();
            host.boxes.clear();
            host.releases = 0;
            auto choices = wholeRestore ? whole(true) : period();
            choices.Restore = true;
            run(choices);
            EXPECT_EQ(host.lastBox(), u"Archivio di ripristino (backup) non completo: il salvataggio che lo ha "_s
                                      u"prodotto non è terminato\r\rArchivio: "_s
                                          + backupFile());
            EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
            EXPECT_EQ(host.releases, 0);
            EXPECT_EQ(count(*cn, u"Vendite"_s), 2);
        }
    }
}

// A working archive that is no local file keeps its rows in a whole
// restore: its question says the saved rows are added to them.
TEST_P(KilledBackup, AWholeRestoreSaysWhetherItAddsToTheWorkingArchive)
{
    run(whole());
    ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
    host.boxes.clear();
    host.answers = {7};
    run(whole(true));
    ASSERT_FALSE(host.boxes.empty());
    const QString adding = GetParam().kind == krxtSQLite
                               ? QString()
                               : u"I dati salvati verranno aggiunti a quelli presenti nell'archivio di lavoro, che "_s
                                 u"non viene svuotato: giacenze degli articoli e totali di clienti e fornitori saranno "_s
                                 u"poi ricalcolati dai documenti.\r\r"_s;
    EXPECT_EQ(host.boxes.front().prompt,
              u"Verranno ripristinati i dati dall'archivio:\r"_s + backupFile() + u"\r\r"_s + adding + u"Confermi ?"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, KilledBackup, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
