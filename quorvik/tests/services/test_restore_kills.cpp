// A restore run stopped midway, in a process of its own forked from the
// test and killed there: at a chosen point of its copy, then at random
// moments over the measured length of a whole run and a little beyond,
// each quarter of that time a case of its own; and right after its last
// step (the restored file put in place, or its rows committed). The
// archive restored holds some five thousand rows (a month's cash book);
// the server's, a fifth of them. After each kill the working archive is
// the one before the restore or the one a whole run makes, never between,
// and the next start tells which: that a restore did not end where the
// archive is as before, nothing where it is restored.
//
// Each kind of restore is tried: the whole archive into a working SQLite
// file (every row, or only the articles with stock, which fills a new file
// table by table), the whole archive added to a server's archive, and a
// month's movements into either.

#include "BackupRunFixture.h"

#include "../support/SeededRandom.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/RestoreUnderWay.h"

#include "connection/ScopedTransaction.h"

#include "ado/engine/Engine.h"
#include "os/UserSettings.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

/// The cash-book movements of February besides the month's own: a shop's
/// month in the SQLite file; fewer on the server, where each row a restore
/// adds is a round trip. A case runs a whole restore and kills more: a
/// longer one would not end within the suite's minute on two cores.
int monthRows(Kestrel_DatabaseType engine) { return engine == krxtSQLite ? 5000 : 1000; }

/// One kind of restore.
struct RestoreKind {
    const char *name;
    bool whole;
    /// Whole: only the articles with stock (an SQLite archive is then filled table by table).
    bool articlesWithStock;
    /// Only an SQLite archive has this road.
    bool sqliteOnly;
};

constexpr RestoreKind kKinds[] = {
    {"the whole archive", true, false, false},
    {"the whole archive, articles with stock only", true, true, true},
    {"February's movements", false, false, false},
};

/// What every business table holds, its keys and signatures aside (a
/// server gives the rows it adds new keys each time): a digest, and the
/// rows of each table to tell what differs.
struct ArchiveState {
    QByteArray digest;
    QString counts;
    bool operator==(const ArchiveState &o) const { return digest == o.digest; }
};

class KilledRestore : public qvtest::BackupRun {
protected:
    void SetUp() override
    {
        BackupRun::SetUp();
        if (HasFatalFailure()) return;
        saleOn(QDate(2026, 1, 10));
        saleOn(QDate(2026, 2, 20), 2);
        cashMovementOn(QDate(2026, 2, 1), 50);
        ASSERT_NO_FATAL_FAILURE(monthOfCashMovements());
        run(whole());
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        // Since the backup: a sale of March, then February moved out of
        // the archive (its many movements first, by hand, then the month by
        // the program).
        saleOn(QDate(2026, 3, 1));
        cn->ExecuteQueryDirect(u"DELETE FROM PrimaNota WHERE Descrizione LIKE 'Incasso %'"_s);
        auto removal = february();
        removal.Restore = false;
        removal.RemoveOnly = true;
        removal.DelData = true;
        run(removal);
        ASSERT_EQ(host.errors.join(u'|').toStdString(), "");
        ASSERT_EQ(count(*cn, u"PrimaNota"_s, u"DataMovimento >= '2026-02-01' AND DataMovimento < '2026-03-01'"_s), 0);
        ASSERT_NO_FATAL_FAILURE(keepTheArchive());
    }
    void TearDown() override
    {
        closeBackupArchive();
        m_snapshot.reset();
        BackupRun::TearDown();
    }

    static quorvik::BackupRestoreChoices february()
    {
        quorvik::BackupRestoreChoices c;
        c.Restore = true;
        c.FromDateSel = com::fromQDateTime(QDateTime(QDate(2026, 2, 1), QTime()));
        c.ToDateSel = com::fromQDateTime(QDateTime(QDate(2026, 2, 28), QTime()));
        return c;
    }
    static quorvik::BackupRestoreChoices choicesOf(const RestoreKind &kind)
    {
        if (!kind.whole) return february();
        auto c = whole(true);
        c.AllOnly_ConGiacenza = kind.articlesWithStock;
        return c;
    }

    /// February's movements of the cash book, each as the movement of the
    /// 1st written by the program, copied by the archive itself under a
    /// description of its own ("Incasso 0", "Incasso 1" ...): two equal
    /// movements of a day are one.
    void monthOfCashMovements()
    {
        QStringList columns = columnsOf(u"PrimaNota"_s);
        columns.removeIf([](const QString &c) { return c.compare(u"OID"_s, Qt::CaseInsensitive) == 0; });
        const qsizetype description = columns.indexOf(u"Descrizione"_s);
        const bool sqlite = GetParam().kind == krxtSQLite;
        const auto selecting = [&](const QString &described) {
            QStringList values = columns;
            values.replace(description, described);
            return u"INSERT INTO PrimaNota ("_s + columns.join(u',') + u") SELECT "_s + values.join(u',');
        };
        cn->ExecuteQueryDirect(selecting(u"'Incasso 0'"_s) + u" FROM PrimaNota WHERE Descrizione = 'Versamento'"_s);
        for (int made = 1, rows = monthRows(GetParam().kind); made < rows;) {
            const int more = std::min(made, rows - made);
            // Each row copied is numbered on from those there are.
            const QString number = sqlite ? u"CAST(SUBSTR(Descrizione, 9) AS INTEGER) + %1"_s.arg(made)
                                           : u"CAST(SUBSTRING(Descrizione, 9) AS UNSIGNED) + %1"_s.arg(made);
            cn->ExecuteQueryDirect(selecting(sqlite ? u"'Incasso ' || ("_s + number + u')'
                                                    : u"CONCAT('Incasso ', "_s + number + u')')
                                   + u" FROM PrimaNota WHERE Descrizione LIKE 'Incasso %' LIMIT %1"_s.arg(more));
            made += more;
        }
        ASSERT_EQ(count(*cn, u"PrimaNota"_s, u"Descrizione LIKE 'Incasso %'"_s), monthRows(GetParam().kind));
    }

    /// The archive as it is now, to be put back before each restore.
    void keepTheArchive()
    {
        host.release();
        if (GetParam().kind == krxtSQLite) {
            ASSERT_TRUE(QFile::copy(archiveFile(), archiveFile() + u".prima"_s));
        } else {
            m_snapshot = std::make_unique<quorvik::testing::ScopedMariaDbDatabase>();
            const auto admin = server->connect();
            for (const QString &table : serverTables(*admin)) {
                admin->execute(u"CREATE TABLE `%1`.`%3` LIKE `%2`.`%3`"_s.arg(m_snapshot->name(), server->name(), table));
                admin->execute(u"INSERT INTO `%1`.`%3` SELECT * FROM `%2`.`%3`"_s.arg(m_snapshot->name(), server->name(), table));
            }
        }
        open();
    }
    /// Puts the archive kept back.
    void putTheArchiveBack()
    {
        host.release();
        if (GetParam().kind == krxtSQLite) {
            for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s, u".partial"_s, u".partial-wal"_s, u".partial-shm"_s})
                QFile::remove(archiveFile() + suffix);
            ASSERT_TRUE(QFile::copy(archiveFile() + u".prima"_s, archiveFile()));
        } else {
            const auto admin = server->connect();
            admin->execute(u"SET FOREIGN_KEY_CHECKS = 0"_s);
            for (const QString &table : serverTables(*admin)) {
                admin->execute(u"DELETE FROM `%1`.`%2`"_s.arg(server->name(), table));
                admin->execute(u"INSERT INTO `%1`.`%3` SELECT * FROM `%2`.`%3`"_s.arg(server->name(), m_snapshot->name(), table));
            }
        }
        open();
    }
    QStringList serverTables(ado::engine::Connection &admin) const
    {
        QStringList tables;
        const auto rs = admin.query(u"SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "_s
                                    u"AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"_s.arg(server->name()));
        while (rs->next()) tables << rs->value(0).toString();
        return tables;
    }

    ArchiveState state()
    {
        ArchiveState s;
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QStringList names = businessTables();
        names.sort();
        names.removeDuplicates();
        for (const QString &table : names) {
            const auto rs = cn->ExecuteQueryDirect(u"SELECT * FROM "_s + table);
            QStringList kept;
            for (int i = 0; i < rs->Fields()->Count(); ++i) {
                const QString name = rs->Fields()->Item(com::Variant(int32_t(i)))->Name();
                if (!name.startsWith(u"OID"_s, Qt::CaseInsensitive) && !name.startsWith(u"vy_"_s, Qt::CaseInsensitive))
                    kept << name;
            }
            QStringList rows;
            for (; !rs->EOF_(); rs->MoveNext()) {
                QStringList values;
                for (const QString &column : kept) {
                    const com::Variant v = rs->Fields()->Item(com::Variant(column))->Value();
                    values << (v.isNullish() ? u"<null>"_s : v.toString());
                }
                rows << values.join(u'|');
            }
            rows.sort();
            hash.addData((table + u'\n' + rows.join(u'\n') + u'\n').toUtf8());
            if (!rows.isEmpty()) s.counts += table + u' ' + QString::number(rows.size()) + u' ';
        }
        s.digest = hash.result();
        return s;
    }

    /// A restore of `choices` in a child process with an archive connection
    /// of its own: it says 'c' once connected, then 'd' when the run ended
    /// without an error ('e' with one). It kills itself as the progress
    /// window shows a text holding `killAt`, when one is given.
    pid_t startRestore(const quorvik::BackupRestoreChoices &choices, int fd, const QString &killAt = {})
    {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        const auto tell = [fd](char c) { (void)!write(fd, &c, 1); };
        try {
            open();
            if (!killAt.isEmpty())
                host.shown = [killAt](const QString &text) {
                    if (text.contains(killAt)) raise(SIGKILL);
                };
            tell('c');
            run(choices);
            if (!host.errors.isEmpty()) std::fprintf(stderr, "restore: %s\n", host.errors.join(u'|').toUtf8().constData());
            else if (host.lastBox() != u"OPERAZIONE COMPLETATA."_s)
                std::fprintf(stderr, "restore ended with: %s\n", host.lastBox().toUtf8().constData());
            tell(host.errors.isEmpty() ? 'd' : 'e');
        } catch (const com::ComError &e) {
            std::fprintf(stderr, "restore: %s\n", e.description().toUtf8().constData());
            tell('e');
        }
        // Nothing of the test's own state is torn down here.
        _exit(0);
    }

    /// A child killed while it wrote the user settings leaves their lock
    /// file behind, naming the pid it was forked with, which is this
    /// process's: the settings would wait half a minute for it to go stale.
    /// A till killed so is another process, whose lock its next start takes
    /// at once.
    static void forgetTheKilledChildsSettingsLock()
    {
        QFile::remove(vb::SettingsFilePath(quorvik::kExecutableName) + u".lock"_s);
    }

    /// A run of `choices` in a child process, killed as the progress window
    /// shows a text holding `killAt`, which it must reach (`reached` names it).
    void killedAt(const quorvik::BackupRestoreChoices &choices, const QString &killAt, const char *reached)
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = startRestore(choices, fds[1], killAt);
        close(fds[1]);
        EXPECT_EQ(heard(fds[0], 60000), 'c');
        int status = 0;
        waitpid(pid, &status, 0);
        forgetTheKilledChildsSettingsLock();
        EXPECT_EQ(heard(fds[0], 0), 0) << "the run ended before " << reached;
        close(fds[0]);
        EXPECT_TRUE(WIFSIGNALED(status));
    }

    /// The state after a whole restore of `choices`, run in a child process
    /// from the archive kept; how long it took.
    ArchiveState restoredWhole(const quorvik::BackupRestoreChoices &choices, Clock::duration &length)
    {
        putTheArchiveBack();
        host.release();
        int fds[2];
        if (pipe(fds) != 0) return {};
        const pid_t pid = startRestore(choices, fds[1]);
        close(fds[1]);
        EXPECT_EQ(heard(fds[0], 60000), 'c');
        const auto start = Clock::now();
        EXPECT_EQ(heard(fds[0], 600000), 'd');
        length = Clock::now() - start;
        waitpid(pid, nullptr, 0);
        close(fds[0]);
        open();
        EXPECT_EQ(toldAtTheStart(), QString()) << "a restore that ended leaves nothing to tell";
        EXPECT_EQ(count(*cn, u"PrimaNota"_s, u"Descrizione LIKE 'Incasso %'"_s), monthRows(GetParam().kind))
            << "the month is restored";
        return state();
    }

    /// What the next start tells, as it asks: before the archive opens, then
    /// once it is open.
    QString toldAtTheStart()
    {
        const QString first = quorvik::StoppedRestoreNotice();
        return first.isEmpty() ? quorvik::StoppedRestoreNotice(database.get(), cn.get()) : first;
    }
    /// What the next start tells of a restore from the test's backup left
    /// under way, at the clock of the fixture.
    QString stoppedNotice() const
    {
        return u"Il ripristino dei dati dall'archivio:\r"_s + backupFile()
               + u"\ravviato il 14/03/2026 alle 10:00 non è terminato: il programma è stato chiuso prima della fine."_s
                 u"\r\rUn ripristino non terminato non lascia nulla di sé: l'archivio di lavoro è com'era prima del "_s
                 u"ripristino. Per ripristinare i dati ripetere il ripristino."_s;
    }

    /// The files a restore makes on its way (the copy of the backup it
    /// reads, the archive it fills), none of which may outlive it.
    QStringList leftOver() const
    {
        QStringList files = QDir(m_temporary.path()).entryList(QDir::Files);
        if (QFileInfo::exists(archiveFile() + u".partial"_s)) files << archiveFile() + u".partial"_s;
        return files;
    }

    bool skipped(const RestoreKind &kind) const { return kind.sqliteOnly && GetParam().kind != krxtSQLite; }
    void killedAtRandomMoments(const RestoreKind &kind, int quarter);

    QTemporaryDir m_temporary;
    quorviktest::ScopedEnv m_temp{"TEMP", m_temporary.path().toLocal8Bit()};
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> m_snapshot;
};

/// The kills of each kind at random moments over a quarter of the time a
/// whole run takes and a little beyond (a whole run's length and a
/// quarter, in four): eight kills of each kind in all.
constexpr int kKillsPerQuarter = 2;

} // namespace

// Killed as the copy reaches the cash book, after the month's sale and its
// payment: the archive is as before, and the next start tells of the
// restore that did not end, once, removing what it was making. (A whole
// restore into an SQLite file copies the backup as one file: it has no
// table to be killed at, only the random moments below.)
TEST_P(KilledRestore, ARestoreKilledAsItCopiesTheCashBookLeavesTheArchiveAsBeforeAndTheNextStartSaysSo)
{
    const ArchiveState before = state();
    for (const RestoreKind &kind : kKinds) {
        if (skipped(kind) || (kind.whole && !kind.articlesWithStock && GetParam().kind == krxtSQLite)) continue;
        SCOPED_TRACE(kind.name);
        ASSERT_NO_FATAL_FAILURE(putTheArchiveBack());
        host.release();
        killedAt(choicesOf(kind), kind.whole ? u"<PrimaNota>"_s : u"<Prima Nota>"_s, "the cash book");

        open();
        const ArchiveState now = state();
        EXPECT_TRUE(now == before) << "before: " << before.counts.toStdString() << "\nnow:    " << now.counts.toStdString();
        EXPECT_EQ(toldAtTheStart().toStdString(), stoppedNotice().toStdString());
        EXPECT_EQ(toldAtTheStart(), QString()) << "told once";
        EXPECT_EQ(leftOver(), QStringList());
    }
}

// A run that takes a period's movements out of the archive they came from
// killed among its deletions, once the month's sales are gone and before
// their payments and cash-book entries go: a backup of March that deletes
// them from the working archive, a restore of February that deletes them
// from the backup. The archive deleted from keeps the month whole (the run
// did not end), never the month's other cash movements without its sale.
TEST_P(KilledRestore, AMonthTakenOutOfItsArchiveByARunKilledAmongTheDeletionsStaysThereWhole)
{
    const QString kept = backupFile() + u".prima"_s;
    ASSERT_TRUE(QFile::copy(backupFile(), kept));
    struct Case {
        const char *name;
        bool restore;
        QDate from, to;
    };
    const Case cases[] = {
        {"March saved and deleted from the working archive", false, QDate(2026, 3, 1), QDate(2026, 3, 31)},
        {"February restored and deleted from the backup", true, QDate(2026, 2, 1), QDate(2026, 2, 28)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(putTheArchiveBack());
        // A deposit of March beside the sale's payment.
        if (!c.restore) cashMovementOn(QDate(2026, 3, 2), 30);
        closeBackupArchive();
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s}) QFile::remove(backupFile() + suffix);
        ASSERT_TRUE(QFile::copy(kept, backupFile()));
        const QString day = u"'"_s + c.from.toString(u"yyyy-MM-dd"_s) + u"' AND %1 < '"_s
                            + c.to.addDays(1).toString(u"yyyy-MM-dd"_s) + u"'"_s;
        const auto month = [&](clsConnection &on) {
            return QString::number(count(on, u"Vendite"_s, u"Data >= "_s + day.arg(u"Data"_s))) + u" sales, "_s
                   + QString::number(count(on, u"PagamentiCliente"_s, u"DataDocumento >= "_s + day.arg(u"DataDocumento"_s)))
                   + u" payments, "_s
                   + QString::number(count(on, u"PrimaNota"_s, u"DataMovimento >= "_s + day.arg(u"DataMovimento"_s)))
                   + u" cash-book entries"_s;
        };
        clsConnection &deletedFrom = c.restore ? backupArchive() : *cn;
        const QString whole = month(deletedFrom);
        ASSERT_FALSE(whole.startsWith(u"0 sales"_s)) << whole.toStdString();
        closeBackupArchive();
        host.release();

        auto choices = february();
        choices.Restore = c.restore;
        choices.FromDateSel = com::fromQDateTime(QDateTime(c.from, QTime()));
        choices.ToDateSel = com::fromQDateTime(QDateTime(c.to, QTime()));
        choices.DelData = true;
        killedAt(choices, u"Eliminazione dati <Pagamenti Clienti>"_s, "the payments' deletion");

        open();
        EXPECT_EQ(month(c.restore ? backupArchive() : *cn).toStdString(), whole.toStdString());
        closeBackupArchive();
        EXPECT_EQ(toldAtTheStart(), QString()) << "the month was in the working archive";
    }
}

// A restore stopped right after its last step, before it noted itself
// whole, or right before that step: its file put in place of the working
// SQLite file, or its rows committed into the working archive (a period's
// restore, a whole one into a server's archive). The steps are the ones a
// run takes, in a process of its own that ends there. The next start
// tells nothing where the step was taken (the archive is the restored
// one), and of a restore that did not end where it was not.
TEST_P(KilledRestore, ARestoreStoppedAtItsLastStepIsToldAsTheArchiveIs)
{
    struct Case {
        const char *name;
        bool swap;
        bool taken;
    };
    const Case cases[] = {
        {"stopped after its file was put in place", true, true},
        {"stopped before its file was put in place", true, false},
        {"stopped after its commit", false, true},
        {"stopped before its commit", false, false},
    };
    for (const Case &c : cases) {
        if (c.swap && GetParam().kind != krxtSQLite) continue;
        SCOPED_TRACE(c.name);
        const QString built = archiveFile() + u".partial"_s;
        if (c.swap) {
            host.release();
            ASSERT_TRUE(QFile::copy(archiveFile(), built));
        }
        const pid_t pid = fork();
        if (pid == 0) {
            // Nothing of the test's own state is torn down here.
            auto *underWay = new quorvik::RestoreUnderWay(backupFile(), {built});
            if (c.swap) {
                underWay->swapping(built, archiveFile());
                if (c.taken) std::rename(QFile::encodeName(built).constData(), QFile::encodeName(archiveFile()).constData());
            } else {
                auto *whole = new ScopedTransaction(*cn, true);
                underWay->committing(*database, *cn);
                if (c.taken) whole->commit();
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (c.swap) open();

        EXPECT_EQ(toldAtTheStart().toStdString(), c.taken ? "" : stoppedNotice().toStdString());
        EXPECT_EQ(toldAtTheStart(), QString()) << "told once";
        EXPECT_FALSE(QFileInfo::exists(built));
    }
}

// Each kind and each quarter of the run's time is a case of its own, so
// that each ends well within the suite's minute.
void KilledRestore::killedAtRandomMoments(const RestoreKind &kind, int quarter)
{
    if (skipped(kind)) GTEST_SKIP() << "a road of the SQLite file only";
    const ArchiveState before = state();
    const auto choices = choicesOf(kind);
    Clock::duration length{};
    const ArchiveState after = restoredWhole(choices, length);
    ASSERT_FALSE(after == before) << "the restore changes the archive";
    SeededRandom random;
    // A few kills come once the run has ended: both ends are seen.
    const long long span = std::chrono::duration_cast<std::chrono::microseconds>(length).count() * 5 / 4 / 4;
    int restored = 0, told = 0;
    for (int round = 1; round <= kKillsPerQuarter; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(putTheArchiveBack());
        host.release();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = startRestore(choices, fds[1]);
        close(fds[1]);
        EXPECT_EQ(heard(fds[0], 60000), 'c');
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long long>(quarter * span, (quarter + 1) * span)(random.engine)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        forgetTheKilledChildsSettingsLock();
        EXPECT_NE(heard(fds[0], 0), 'e') << "the run failed before it was killed";
        close(fds[0]);

        open();
        const ArchiveState now = state();
        const QString notice = toldAtTheStart();
        EXPECT_TRUE(now == before || now == after) << "before: " << before.counts.toStdString()
                                                   << "\nafter:  " << after.counts.toStdString()
                                                   << "\nnow:    " << now.counts.toStdString();
        if (now == after) {
            ++restored;
            EXPECT_EQ(notice.toStdString(), "") << "the archive is the restored one";
        } else if (!notice.isEmpty()) {
            // Killed before it noted the restore, the run leaves nothing to tell.
            ++told;
            EXPECT_EQ(notice.toStdString(), stoppedNotice().toStdString());
        }
        EXPECT_EQ(leftOver(), QStringList());
        if (HasFailure()) return;
    }
    std::printf("%s, %s, quarter %d: %d kills, a whole run of %lld ms, %d restored whole, %d told at the next start\n",
                kind.name, GetParam().name, quarter + 1, kKillsPerQuarter,
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(length).count(), restored, told);
}

TEST_P(KilledRestore, AWholeRestoreKilledInTheFirstQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[0], 0);
}
TEST_P(KilledRestore, AWholeRestoreKilledInTheSecondQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[0], 1);
}
TEST_P(KilledRestore, AWholeRestoreKilledInTheThirdQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[0], 2);
}
TEST_P(KilledRestore, AWholeRestoreKilledAsItEndsLeavesTheArchiveAsBeforeOrWhollyRestoredAndSaysWhich)
{
    killedAtRandomMoments(kKinds[0], 3);
}

TEST_P(KilledRestore, ARestoreOfTheArticlesWithStockKilledInTheFirstQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[1], 0);
}
TEST_P(KilledRestore, ARestoreOfTheArticlesWithStockKilledInTheSecondQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[1], 1);
}
TEST_P(KilledRestore, ARestoreOfTheArticlesWithStockKilledInTheThirdQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[1], 2);
}
TEST_P(KilledRestore, ARestoreOfTheArticlesWithStockKilledAsItEndsLeavesTheArchiveAsBeforeOrWhollyRestoredAndSaysWhich)
{
    killedAtRandomMoments(kKinds[1], 3);
}

TEST_P(KilledRestore, APeriodRestoreKilledInTheFirstQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[2], 0);
}
TEST_P(KilledRestore, APeriodRestoreKilledInTheSecondQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[2], 1);
}
TEST_P(KilledRestore, APeriodRestoreKilledInTheThirdQuarterOfItsRunLeavesTheArchiveAsBeforeOrWhollyRestored)
{
    killedAtRandomMoments(kKinds[2], 2);
}
TEST_P(KilledRestore, APeriodRestoreKilledAsItEndsLeavesTheArchiveAsBeforeOrWhollyRestoredAndSaysWhich)
{
    killedAtRandomMoments(kKinds[2], 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, KilledRestore, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
