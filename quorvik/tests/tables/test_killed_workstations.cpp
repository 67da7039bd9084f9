// A workstation of the shop entering supplies or sales, on a connection
// that keeps its transactions off (the program's default, and always a
// shared SQLite archive's), killed at random moments or left without disk
// space: after each, every row belongs to its document and every finished
// document is whole, each article's stock is the sum of its movements, and
// the payments are the cash book's.
//
// The workstation is a process of its own, forked from the test after the
// archive is set up: it opens its own connection, enters documents one
// after the other and tells the test by a pipe when it is connected and
// when a document is done. The moments of the kills spread over the
// measured length of one document.

#include "delivery/SupplierShop.h"

#include "../support/PurchaseSequence.h"
#include "../support/SaleSequence.h"
#include "../support/SeededRandom.h"
#include "../support/SharedChecks.h"

#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using qvtest::SeededRandom;

/// What the archive holds after a workstation stopped.
struct Count {
    double orphanRows = 0;      ///< rows whose document is not stored
    double looseLinks = 0;      ///< links to rows or documents not stored
    double stock = 0;           ///< the article's stock
    double movedStock = 0;      ///< its stock at the start plus its rows' loads less its rows' unloads
    double paid = 0;            ///< the payments' amounts
    double cashBook = 0;        ///< the cash book's opening movements
    double payments = 0;        ///< how many payments
    double movements = 0;       ///< how many opening movements
    double torn = 0;            ///< finished documents whose totals or payment do not match their rows
    double finished = 0;        ///< documents confirmed
    double inEntry = 0;         ///< documents stored while being entered, not yet confirmed
};

class KilledWorkstation : public qvtest::SupplierShop {
protected:
    void SetUp() override
    {
        qvtest::SupplierShop::SetUp();
        if (HasFatalFailure()) return;
        add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}, {"PEC", "rossi@pec.it"}});
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Quantità=1000"));
    }

    /// One document of the road, entered on the workstation's connection.
    using Road = std::function<void(const std::shared_ptr<clsConnection> &, int)>;

    /// A supply as its form enters it: the header written first, then its
    /// rows, its payment, and the confirmation.
    Road supplyRoad()
    {
        return [this](const std::shared_ptr<clsConnection> &ws, int i) {
            qvtest::PurchaseSequence supply(ws, table(QStringLiteral("Forniture")));
            clsDataSource &header = supply.document();
            header.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
            header.SetReference(QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA"));
            header.SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
            header.setColValue(QStringLiteral("Documento"), QStringLiteral("F-%1-%2").arg(getpid()).arg(i));
            header.UpdateRow();
            supply.add(article, "QuantitàCarico", 2, 8);
            supply.add(article, "QuantitàCarico", 3, 7.5);
            supply.pay("RI.BA. 30/60/90");
            supply.confirm();
        };
    }
    /// A receipt as the sales form confirms it.
    Road saleRoad()
    {
        return [this](const std::shared_ptr<clsConnection> &ws, int) {
            qvtest::SaleSequence sale(ws, table(QStringLiteral("Vendite")));
            sale.header(QStringLiteral("C1"), QStringLiteral("SCONTRINO FISCALE"));
            sale.add({article, 2});
            sale.add({article, 1});
            sale.pay(QStringLiteral("CONTANTI"));
            sale.confirm();
        };
    }

    /// The workstation: connects, says 'c', then enters documents saying
    /// 'd' after each, until it is killed; 'e' and its end on a failure.
    /// `diskLeftBytes` >= 0: from its document on, the archive's log may
    /// grow by that many bytes only; it enters that one document and says
    /// how many bytes it wrote.
    pid_t startWorkstation(const Road &road, int fd, long diskLeftBytes = -1)
    {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        const auto tell = [fd](char c) { (void)!write(fd, &c, 1); };
        try {
            // A computer of its own: the one stopped before is still logged in.
            modOSWinUtil::OverrideLocalComputerName(computer());
            auto ws = std::make_shared<clsConnection>();
            ws->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybFalse,
                          oloLockEditRow);
            ws->UserLogin(QStringLiteral("anna"), database);
            quorvik::program().connection = ws;
            // Nobody else holds a lock: a lock row refused for the full disk
            // is not waited on as another workstation's would be.
            if (diskLeftBytes >= 0) ws->setLockTimeout(0);
            const qint64 logBefore = logSize();
            if (diskLeftBytes >= 0) fillTheDisk(logBefore + diskLeftBytes);
            tell('c');
            for (int i = 0;; ++i) {
                road(ws, i);
                tell('d');
                if (diskLeftBytes < 0) continue;
                // How much the document wrote, for the test to measure by.
                const qint64 written = logSize() - logBefore;
                (void)!write(fd, &written, sizeof written);
                break;
            }
        } catch (const com::ComError &e) {
            if (diskLeftBytes < 0) std::fprintf(stderr, "workstation: %s\n", e.description().toUtf8().constData());
            tell('e');
        }
        // Nothing of the test's own state is torn down here.
        _exit(0);
    }

    /// The archive's log of changes, where every write goes first.
    qint64 logSize() const
    {
        const QFileInfo log(sqliteFile() + QStringLiteral("-wal"));
        return log.exists() ? log.size() : 0;
    }
    /// From here on no file of this process grows beyond `bytes`: the
    /// archive's log of changes fills the disk there.
    static void fillTheDisk(qint64 bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    QString computer() const { return QStringLiteral("CASSA%1").arg(m_round); }
    /// The workstation stopped is logged out as an administrator does for
    /// a computer that went down: its locks go with it.
    void logOutStopped()
    {
        cn->UserLogoutOther(database, QStringLiteral("anna"), computer(), false);
        ++m_round;
    }
    QString sqliteFile() const { return connectionString.section(QStringLiteral("Data Source="), 1).section(u';', 0, 0); }

    /// The next signal of the workstation, waiting at most `ms`; 0 when none.
    static char heard(int fd, int ms)
    {
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        if (poll(&p, 1, ms) == 1 && read(fd, &c, 1) == 1) return c;
        return 0;
    }

    double scalar(const QString &sql)
    {
        const auto rs = cn->ExecuteQueryDirect(sql);
        const com::Variant v = rs->Fields()->Item(0)->Value();
        return v.isNullish() ? 0 : v.toDouble();
    }

    /// The counts, read on a connection of the test's own.
    Count count(bool sales)
    {
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
        const QString header = sales ? QStringLiteral("Vendite") : QStringLiteral("Forniture");
        const QString rowTable = sales ? QStringLiteral("DettagliVendite") : QStringLiteral("DettagliForniture");
        const QString payments = sales ? QStringLiteral("PagamentiCliente") : QStringLiteral("AcquistoFornitori");
        const auto headerTable = table(header);
        const auto rows = headerTable->References()->Item(QStringLiteral("Dettagli"));
        const QString links = rows->CrossReferenceTableName();
        const QString toDocument = rows->CrossContainerReference()->UniqueContainerRefOIDColName(false);
        const QString toRow = rows->CrossReferencedReference()->UniqueContainerRefOIDColName(false);
        const QString payment = headerTable->ReferenceOIDColumnName(QStringLiteral("Pagamento"));
        const QString quantity = sales ? QStringLiteral("QuantitàScarico") : QStringLiteral("QuantitàCarico");
        const QString rowsOf = QStringLiteral("(SELECT COALESCE(SUM(r.%1), 0) FROM %2 r, %3 l WHERE l.%4 = h.OID AND l.%5 = r.OID)")
                                   .arg(quantity, rowTable, links, toDocument, toRow);

        Count c;
        c.orphanRows = scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OID NOT IN (SELECT l.%2 FROM %3 l, %4 h WHERE l.%5 = h.OID)")
                                  .arg(rowTable, toRow, links, header, toDocument));
        c.looseLinks = scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 NOT IN (SELECT OID FROM %3) OR %4 NOT IN (SELECT OID FROM %5)")
                                  .arg(links, toDocument, header, toRow, rowTable));
        c.stock = scalar(QStringLiteral("SELECT Quantità FROM Articoli"));
        const double rowsMoved = scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2").arg(quantity, rowTable));
        c.movedStock = 1000 + (sales ? -rowsMoved : rowsMoved);
        c.paid = scalar(QStringLiteral("SELECT COALESCE(SUM(Importo), 0) FROM ") + payments);
        c.payments = scalar(QStringLiteral("SELECT COUNT(*) FROM ") + payments);
        c.cashBook = scalar(QStringLiteral("SELECT COALESCE(SUM(ImportoMovimento), 0) FROM PrimaNota WHERE Ambito = 1"));
        c.movements = scalar(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE Ambito = 1"));
        c.finished = scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Archiviato <> 0").arg(header));
        c.inEntry = scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Archiviato = 0").arg(header));
        c.torn = scalar(QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE Archiviato <> 0 AND (h.QuantitàTotale <> %2 "
                                       "OR NOT EXISTS (SELECT 1 FROM %3 p WHERE p.OID = h.%4 "
                                       "AND ABS(p.Importo - h.ImportoTotale - h.ImportoTotaleIVA) < 0.005))")
                            .arg(header, rowsOf, payments, payment));
        return c;
    }

    /// Every row with its document and every finished document whole; the
    /// stock and the cash book in step. A sale is never left half entered:
    /// it is written as one.
    void expectWhole(const Count &c, bool sales)
    {
        // Each payment is a whole document's: a supply of 2 at 8.00 and 3
        // at 7.50 is 38.50 and 8.47 of VAT at 22%; a receipt of 3 at 10.00
        // is 30.00 and 6.60 of VAT.
        EXPECT_NEAR(c.paid, c.payments * (sales ? 36.60 : 46.97), 0.005);
        EXPECT_EQ(c.orphanRows, 0);
        EXPECT_EQ(c.looseLinks, 0);
        EXPECT_EQ(c.torn, 0);
        EXPECT_EQ(c.stock, c.movedStock);
        EXPECT_NEAR(c.paid, c.cashBook, 0.005);
        EXPECT_EQ(c.payments, c.movements);
        if (sales) {
            EXPECT_EQ(c.inEntry, 0);
        }
    }

    int m_round = 0;

    /// `kills` workstations of the road, each killed at a random moment of
    /// its first document (the first one once it is done); the counts
    /// after each.
    void killAtRandomMoments(const Road &road, bool sales, int kills)
    {
        SeededRandom random;
        Clock::duration documentLength{};
        int beforeDone = 0;
        for (int round = 0; round < kills; ++round) {
            SCOPED_TRACE("kill " + std::to_string(round));
            cn->Disconnect(true);
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            const pid_t pid = startWorkstation(road, pipeFds[1]);
            close(pipeFds[1]);
            const char connected = heard(pipeFds[0], 60000);
            EXPECT_EQ(connected, 'c');
            const auto start = Clock::now();
            if (round == 0) {
                // The first workstation measures how long a document takes.
                EXPECT_EQ(heard(pipeFds[0], 60000), 'd');
                documentLength = Clock::now() - start;
            } else {
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(documentLength).count();
                std::this_thread::sleep_for(std::chrono::microseconds(
                    std::uniform_int_distribution<long long>(0, us)(random.engine)));
            }
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            const char after = heard(pipeFds[0], 0);
            EXPECT_NE(after, 'e') << "the workstation failed before it was killed";
            if (round > 0 && after != 'd') ++beforeDone;
            close(pipeFds[0]);

            const Count c = count(sales);
            expectWhole(c, sales);
            if (HasFailure()) return;
            logOutStopped();
        }
        const Count c = count(sales);
        std::printf("%s, %s: %d kills (%d inside the first document, one document %lld us): %.0f documents "
                    "finished, %.0f being entered, 0 torn; stock %.0f\n",
                    sales ? "sales" : "supplies", GetParam().name, kills, beforeDone,
                    (long long)std::chrono::duration_cast<std::chrono::microseconds>(documentLength).count(),
                    c.finished, c.inEntry, c.stock);
        EXPECT_GT(c.finished, 0);
    }

    /// `times` workstations of the road whose disk fills at a random point
    /// of their document: each write refused leaves the archive in step.
    void fillTheDiskAtRandomPoints(const Road &road, bool sales, int times)
    {
        SeededRandom random;
        int refused = 0;
        long documentBytes = 0;
        for (int round = 0; round < times; ++round) {
            SCOPED_TRACE("full disk " + std::to_string(round));
            cn->Disconnect(true);
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            // The first workstation has the disk to itself and measures
            // what a document writes; the others run out of it within that.
            const long left = round == 0 ? 1L << 40 : std::uniform_int_distribution<long>(0, documentBytes)(random.engine);
            const pid_t pid = startWorkstation(road, pipeFds[1], left);
            close(pipeFds[1]);
            EXPECT_EQ(heard(pipeFds[0], 60000), 'c');
            const char end = heard(pipeFds[0], 60000);
            EXPECT_TRUE(end == 'd' || end == 'e') << int(end);
            if (end == 'e') ++refused;
            if (round == 0) {
                EXPECT_EQ(end, 'd');
                qint64 written = 0;
                EXPECT_EQ(read(pipeFds[0], &written, sizeof written), ssize_t(sizeof written));
                documentBytes = long(written);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status)) << "the workstation aborted";
            close(pipeFds[0]);

            expectWhole(count(sales), sales);
            if (HasFailure()) return;
            logOutStopped();
        }
        EXPECT_GT(refused, 0);
        std::printf("%s, %s: %d full disks (one document writes %ld bytes), %d documents refused\n",
                    sales ? "sales" : "supplies", GetParam().name, times - 1, documentBytes, refused);
    }
};

constexpr int kKills = 20;
constexpr int kFullDisks = 21;  // the first measures

} // namespace

TEST_P(KilledWorkstation, SuppliesKilledAtRandomMomentsLeaveEveryRowWithItsDocumentAndTheStockAndCashBookInStep)
{
    killAtRandomMoments(supplyRoad(), false, kKills);
}

TEST_P(KilledWorkstation, SalesKilledAtRandomMomentsAreWholeOrAbsent)
{
    killAtRandomMoments(saleRoad(), true, kKills);
}

INSTANTIATE_TEST_SUITE_P(Engines, KilledWorkstation, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

class WorkstationOnAFullDisk : public KilledWorkstation {};

TEST_P(WorkstationOnAFullDisk, SuppliesRefusedForAFullDiskLeaveTheArchiveInStep)
{
    fillTheDiskAtRandomPoints(supplyRoad(), false, kFullDisks);
}

TEST_P(WorkstationOnAFullDisk, SalesRefusedForAFullDiskAreAbsent)
{
    fillTheDiskAtRandomPoints(saleRoad(), true, kFullDisks);
}

// Tills switched on at the same moment: each opens the archive and logs in,
// waiting for the others' locks as any statement does.
class TillsSwitchedOn : public KilledWorkstation {};

TEST_P(TillsSwitchedOn, TillsOpeningTheArchiveAtTheSameMomentAllConnect)
{
    constexpr int kTills = 4, kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The last connection gone, the file is back to its plain journal,
        // which the first to open switches again.
        cn->Disconnect(true);
        int go[2], said[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(said), 0);
        std::vector<pid_t> tills;
        for (int i = 0; i < kTills; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                char c = 0;
                (void)!read(go[0], &c, 1);
                char answer = 'c';
                try {
                    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA%1-%2").arg(round).arg(i));
                    auto ws = std::make_shared<clsConnection>();
                    ws->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybFalse,
                                  oloLockEditRow);
                    // As the program starts: its definition checked against the archive.
                    auto own = clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), QStringLiteral("Quorvik"));
                    own->setEventNotificationObject(answers);
                    own->DB_CheckUpdate(*ws);
                    ws->UserLogin(QStringLiteral("anna"), own);
                } catch (const com::ComError &e) {
                    std::fprintf(stderr, "till: %s\n", e.description().toUtf8().constData());
                    answer = 'e';
                }
                (void)!write(said[1], &answer, 1);
                _exit(0);
            }
            tills.push_back(pid);
        }
        close(go[0]);
        close(said[1]);
        const char start[kTills] = {};
        (void)!write(go[1], start, kTills);
        close(go[1]);
        for (int i = 0; i < kTills; ++i) EXPECT_EQ(heard(said[0], 60000), 'c');
        for (const pid_t pid : tills) waitpid(pid, nullptr, 0);
        close(said[0]);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TillsSwitchedOn, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// The disk is the SQLite archive's: a MariaDB server's disk is the server's.
INSTANTIATE_TEST_SUITE_P(SQLite, WorkstationOnAFullDisk, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

// A data source that goes while its row is in edit gives the row up and
// releases its lock; when the release is refused (the archive's disk full,
// here a rule of the archive standing in for it) nobody is asked about an
// object that is going, no failure of it outlives it, and the next login of
// the workstation clears the lock it left.
class LockNotReleased : public KilledWorkstation {};

TEST_P(LockNotReleased, ARowGivenUpWhoseLockCannotGoLeavesTheNextLoginFree)
{
    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA9"));
    const auto workstation = [this] {
        auto ws = std::make_shared<clsConnection>();
        ws->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybFalse,
                      oloLockEditRow);
        ws->setLockTimeout(0);
        ws->UserLogin(QStringLiteral("anna"), database);
        return ws;
    };
    auto ws = workstation();
    auto articles = table(QStringLiteral("Articoli"))->GetDataSource(ws, QStringLiteral("1=1"));
    ASSERT_TRUE(articles->RowFirst());
    articles->EditRow();
    articles->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Olio nuovo"));
    const auto locks = [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM vy_LockedRows")); };
    ASSERT_EQ(locks(), 1);
    {
        const qvtest::RefusedWrite refused(*cn, QStringLiteral("DELETE ON vy_LockedRows"));
        answers->answers.clear();
        articles.reset();
    }
    EXPECT_EQ(locks(), 1) << "the lock stayed";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Descrizione = 'Olio nuovo'")), 0);

    ws->Disconnect(true);
    ws.reset();
    std::shared_ptr<clsConnection> again;
    try {
        again = workstation();
    } catch (const com::ComError &e) {
        ADD_FAILURE() << "the next login was refused: " << e.description().toStdString();
    }
    EXPECT_EQ(locks(), 0) << "the login cleared the lock its workstation left";
    if (again) again->Disconnect(true);
}

INSTANTIATE_TEST_SUITE_P(Engines, LockNotReleased, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// The archive on a small file system of its own, filled up to a random
// point of a supply: the disk refuses every file of the archive at once
// (its log of changes, its index of the log, the file itself), as a
// shop's full disk does. Each supply refused leaves the stock equal to its
// rows; once the space is back, a new workstation of the same program logs
// in. Mounting needs root: elsewhere the tests are skipped, saying so.
class WorkstationOnASmallDisk : public KilledWorkstation {
protected:
    void SetUp() override
    {
        KilledWorkstation::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        m_disk = folder.filePath(QStringLiteral("disco"));
        ASSERT_TRUE(QDir().mkpath(m_disk));
        if (::mount("tmpfs", QFile::encodeName(m_disk).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0777")
            != 0)
            GTEST_SKIP() << "a small file system is mounted by root only (mount: " << std::strerror(errno) << ")";
        m_mounted = true;
        cn->Disconnect(true);
        const QString file = sqliteFile();
        const QString moved = m_disk + QStringLiteral("/") + QFileInfo(file).fileName();
        ASSERT_TRUE(QFile::copy(file, moved));
        connectionString.replace(file, moved);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
    }
    void TearDown() override
    {
        KilledWorkstation::TearDown();
        if (m_mounted) ::umount2(QFile::encodeName(m_disk).constData(), MNT_DETACH);
    }

    /// Bytes the small disk has left.
    qint64 diskLeft() const
    {
        struct statvfs s {};
        return ::statvfs(QFile::encodeName(m_disk).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : 0;
    }
    /// A file that takes all but `left` bytes of the disk.
    void fillTheDiskBut(qint64 left)
    {
        QFile filler(m_disk + QStringLiteral("/riempitivo"));
        EXPECT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray block(4096, '\0');
        while (diskLeft() > left && filler.write(block) == block.size()) filler.flush();
    }
    void emptyTheDisk() { QFile::remove(m_disk + QStringLiteral("/riempitivo")); }

    /// A workstation in a process of its own: it connects and logs in
    /// ('c'), waits for the test to fill the disk, enters a supply ('d', or
    /// 'e' when refused), waits for the test to give the space back, then
    /// logs in once more as a new workstation of the same program ('l', or
    /// 'x' when refused).
    pid_t startSupplier(int said, int goOn)
    {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        const auto tell = [said](char c) { (void)!write(said, &c, 1); };
        const auto login = [this] {
            auto ws = std::make_shared<clsConnection>();
            ws->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybFalse,
                          oloLockEditRow);
            ws->UserLogin(QStringLiteral("anna"), database);
            return ws;
        };
        modOSWinUtil::OverrideLocalComputerName(computer());
        try {
            auto ws = login();
            quorvik::program().connection = ws;
            ws->setLockTimeout(0);
            tell('c');
            char c = 0;
            (void)!read(goOn, &c, 1);
            try {
                supplyRoad()(ws, 0);
                tell('d');
            } catch (const com::ComError &e) {
                std::fprintf(stderr, "supply refused: %s\n", e.description().toUtf8().constData());
                tell('e');
            }
            (void)!read(goOn, &c, 1);
            try {
                ws->Disconnect(true);
            } catch (const com::ComError &) {
                // Gone either way: the next login finds what it left.
            }
            ws.reset();
            auto again = login();
            again->Disconnect(true);
            tell('l');
        } catch (const com::ComError &e) {
            std::fprintf(stderr, "workstation: %s\n", e.description().toUtf8().constData());
            tell('x');
        }
        _exit(0);
    }

    QString m_disk;
    bool m_mounted = false;
};

TEST_P(WorkstationOnASmallDisk, ASupplyOnAFullDiskLeavesTheStockEqualToItsRowsAndTheNextLoginWorks)
{
    // A workstation gone early leaves its pipe unread: no signal for that.
    std::signal(SIGPIPE, SIG_IGN);
    SeededRandom random;
    qint64 documentBytes = 0;
    int refused = 0;
    constexpr int kRounds = 25;  // the first measures
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        cn->Disconnect(true);
        int said[2], goOn[2];
        ASSERT_EQ(pipe(said), 0);
        ASSERT_EQ(pipe(goOn), 0);
        const pid_t pid = startSupplier(said[1], goOn[0]);
        close(said[1]);
        close(goOn[0]);
        EXPECT_EQ(heard(said[0], 60000), 'c');
        const qint64 before = diskLeft();
        // Up to twice what a supply takes: the disk fills at any point of it
        // (the log of changes grows in steps), or not at all.
        if (round > 0) fillTheDiskBut(std::uniform_int_distribution<qint64>(0, 2 * documentBytes)(random.engine));
        (void)!write(goOn[1], "f", 1);
        const char end = heard(said[0], 60000);
        EXPECT_TRUE(end == 'd' || end == 'e') << int(end);
        if (round == 0) {
            EXPECT_EQ(end, 'd');
            documentBytes = before - diskLeft();
        }
        if (end == 'e') ++refused;
        emptyTheDisk();
        (void)!write(goOn[1], "g", 1);
        EXPECT_EQ(heard(said[0], 60000), 'l') << "a new workstation logs in once the space is back";
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the workstation aborted";
        close(said[0]);
        close(goOn[1]);

        expectWhole(count(false), false);
        if (HasFailure()) return;
        logOutStopped();
    }
    EXPECT_GT(refused, 0);
    std::printf("supplies on a small disk: %d rounds (one supply takes %lld bytes), %d refused\n", kRounds - 1,
                (long long)documentBytes, refused);
}

INSTANTIATE_TEST_SUITE_P(SQLite, WorkstationOnASmallDisk, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);
