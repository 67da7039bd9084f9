// A supply whose writes fail on a full disk, or that is given up: it goes
// without taking the program down, each of its rows stored with the stock
// it moves or not at all, and nobody is told a C++ exception's text.

#include "../delivery/SupplierShop.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSourceEvents.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <iterator>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SupplyOnAFullDisk : public qvtest::SupplierShop {
protected:
    /// The shop's workstation as a till of a shared archive has it.
    void becomeWorkstation()
    {
        cn->Disconnect(true);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybDefault,
                      oloLockEditRow);
        cn->UserLogin(QStringLiteral("anna"), database);
        quorvik::program().connection = cn;
    }
    double scalar(const char *sql)
    {
        return cn->ExecuteQueryDirect(QString::fromUtf8(sql))->Fields()->Item(0)->Value().toDouble();
    }
};

/// From here on no file of this process grows beyond `bytes` (none is
/// written at all by default): a full disk.
void fillTheDisk(qint64 bytes = 0)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

void liftTheLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

// On a connection that keeps its transactions off and locks the rows it
// edits: the supply goes, its rules left alone by the data source that
// goes, its rollback unable to release its locks telling so to nobody from
// a destructor.
TEST_P(SupplyOnAFullDisk, ASupplyThatCouldNotBeWrittenGoesWithoutAborting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    // The program in a process of its own: an abort is that process's end.
    EXPECT_EXIT(
        {
            becomeWorkstation();
            auto invoice = supply();
            invoice->add(article, "QuantitàCarico", 10, 8);
            fillTheDisk();
            bool refused = false;
            try {
                invoice->confirm();
            } catch (const com::ComError &) {
                refused = true;
            }
            invoice.reset();
            liftTheLimit();
            // What was written before the disk filled (the connection writes at once) stays in step.
            const bool inStep = scalar("SELECT COUNT(*) FROM Forniture") == 0
                                && scalar("SELECT Quantità FROM Articoli")
                                       == 10 + scalar("SELECT COALESCE(SUM(QuantitàCarico), 0) FROM DettagliForniture");
            std::exit(refused && inStep ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(SQLite, SupplyOnAFullDisk, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

// A supply entered rows first and given up before its header is written,
// while the library's debug messages are on: the data source of the supply
// goes with its warning of a row given up, which names no row it can no
// longer reach. Its rows go with it, the stock back as it was, and what is
// left saved for the next failure to tell holds no C++ exception's text.
class SupplyGivenUp : public qvtest::SupplierShop {};

TEST_P(SupplyGivenUp, ASupplyGivenUpWhileTheLibraryDebugsTakesItsRowsAwayAndSavesNoExceptionText)
{
    modGlobal::ClearError();
    clsKestrel::setEnableDebug(true);
    {
        auto invoice = supply();
        invoice->add(article, "QuantitàCarico", 2, 8);
        invoice->add(article, "QuantitàCarico", 3, 7.5);
    }
    clsKestrel::setEnableDebug(false);

    const modGlobal::ErrorInfo saved = modGlobal::GetErrorInfo();
    EXPECT_FALSE(saved.Description.contains(QStringLiteral("bad_weak_ptr"))) << saved.Description.toStdString();
    modGlobal::ClearError();
    const auto value = [this](const char *sql) {
        return cn->ExecuteQueryDirect(QString::fromUtf8(sql))->Fields()->Item(0)->Value().toDouble();
    };
    EXPECT_EQ(value("SELECT COUNT(*) FROM DettagliForniture"), 0);
    EXPECT_EQ(value("SELECT Quantità FROM Articoli"), 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyGivenUp, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// The disk fills at each write of a supply in turn: the archive's log of
// changes, where every write goes first, may grow by one page more at each
// case, from nothing to what one whole supply writes, so that each write
// of the supply is refused once at each of its pages. Whatever the
// connection's mode, whichever of the supply's header or its rows is
// written first and whether a form hears the writes (which takes the
// library's whole road of a write), each case leaves the article's stock
// and loads equal to the rows stored, also once the user has confirmed
// again with the space back, and what the user is told is the program's
// message, never a C++ exception's.
namespace {

struct SweepMode {
    const char *name;
    Kestrel_AccessType access;
    Kestrel_OptionBoolean transactions;
    Kestrel_LockMode lock;
};

constexpr SweepMode kSweepModes[] = {
    {"the program on its own archive", kratSingleUser, vybFalse, oloLockDefault},
    {"a workstation of a shared archive", kratMultiUser, vybFalse, oloLockEditRow},
    {"a workstation with transactions", kratMultiUser, vybTrue, oloLockEditRow},
};

/// How a supply in a process of its own ended.
struct SweepEnd {
    char how = 0;      ///< 'd' confirmed, 'e' refused, 'x' a C++ exception, 0 the process ended otherwise
    qint64 written = 0;
    std::string told;
};

class SupplyWriteSweep : public qvtest::SupplierShop {
protected:
    QString file() const { return connectionString.section(QStringLiteral("Data Source="), 1).section(u';', 0, 0); }
    qint64 logSize() const
    {
        const QFileInfo log(file() + QStringLiteral("-wal"));
        return log.exists() ? log.size() : 0;
    }
    double scalar(const QString &sql)
    {
        const com::Variant v = cn->ExecuteQueryDirect(sql)->Fields()->Item(0)->Value();
        return v.isNullish() ? 0 : v.toDouble();
    }

    /// A supply of 2 at 8.00 and 3 at 7.50 paid in two instalments, in a
    /// process of its own, on a connection of `mode`, its header written
    /// before or after its rows, heard or not by a form; from its start the
    /// log may grow by `left` bytes only. Refused, it is confirmed once more
    /// with the space back.
    SweepEnd supplyInAProcess(const SweepMode &mode, bool headerFirst, qint64 left, bool heard = false)
    {
        int fds[2];
        if (pipe(fds) != 0) return {};
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            SweepEnd end{'e', 0, {}};
            try {
                cn = std::make_shared<clsConnection>();
                cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, mode.access,
                              mode.transactions, mode.lock);
                if (mode.access == kratMultiUser) cn->UserLogin(QStringLiteral("anna"), database);
                cn->setLockTimeout(0);
                quorvik::program().connection = cn;
                const qint64 before = logSize();
                fillTheDisk(before + left);
                std::unique_ptr<qvtest::PurchaseSequence> invoice;
                try {
                    invoice = supply();
                    // A form hears the writes of the supply and of its rows.
                    const auto form = std::make_shared<int>(0);
                    if (heard) {
                        invoice->document().Events()->OnUpdateRow.connect(form, [](clsDataSource &) {});
                        invoice->document().GetReference(QStringLiteral("Dettagli"))->Events()->OnUpdateRow.connect(
                            form, [](clsDataSource &) {});
                    }
                    if (headerFirst) invoice->document().UpdateRow();
                    invoice->add(article, "QuantitàCarico", 2, 8);
                    invoice->add(article, "QuantitàCarico", 3, 7.5);
                    invoice->pay("RI.BA. 30/60/90");
                    invoice->confirm();
                    end.how = 'd';
                } catch (const com::ComError &e) {
                    end.told = e.description().toStdString();
                } catch (const std::exception &e) {
                    end.how = 'x';
                    end.told = e.what();
                }
                liftTheLimit();
                // The space back, the user confirms once more what the form still shows.
                if (end.how == 'e' && invoice) {
                    try {
                        invoice->confirm();
                    } catch (const com::ComError &e) {
                        end.told += " | " + e.description().toStdString();
                    } catch (const std::exception &e) {
                        end.how = 'x';
                        end.told += std::string(" | ") + e.what();
                    }
                }
                invoice.reset();
                end.written = logSize() - before;
            } catch (const com::ComError &e) {
                end.told = "connection: " + e.description().toStdString();
            }
            (void)!write(fds[1], &end.how, 1);
            (void)!write(fds[1], &end.written, sizeof end.written);
            (void)!write(fds[1], end.told.data(), end.told.size());
            _exit(0);
        }
        close(fds[1]);
        SweepEnd end;
        if (read(fds[0], &end.how, 1) == 1 && read(fds[0], &end.written, sizeof end.written) == sizeof end.written) {
            char text[512];
            for (ssize_t n; (n = read(fds[0], text, sizeof text)) > 0;) end.told.append(text, size_t(n));
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status)) end.how = 0;
        return end;
    }

    /// Every write of the supply on a connection of `mode`, its header
    /// written first or last, refused in turn (each byte count of the log up
    /// to what the whole supply writes, a page at a time): the stock always
    /// equals the rows stored. Each order is swept unheard and heard by a
    /// form, or only as `heardOnly` says.
    void sweep(const SweepMode &mode, bool headerFirst, std::optional<bool> heardOnly = std::nullopt)
    {
        cn->Disconnect(true);
        const QString saved = file() + QStringLiteral(".prima");
        QFile::remove(saved);
        ASSERT_TRUE(QFile::copy(file(), saved));
        const auto fresh = [&] {
            for (const char *suffix : {"", "-wal", "-shm"}) QFile::remove(file() + QString::fromLatin1(suffix));
            return QFile::copy(saved, file());
        };
        // A page of the log and the header SQLite writes before it.
        const qint64 frame = 4096 + 24;
        for (const bool heard : {false, true}) {
            if (heardOnly && *heardOnly != heard) continue;
            SCOPED_TRACE(std::string(mode.name) + (headerFirst ? ", header first" : ", rows first") + (heard ? ", heard" : ""));
            ASSERT_TRUE(fresh());
            const SweepEnd whole = supplyInAProcess(mode, headerFirst, qint64(1) << 40, heard);
            ASSERT_EQ(whole.how, 'd') << whole.told;
            ASSERT_GT(whole.written, 0);
            int refused = 0;
            for (qint64 left = 0; left < whole.written; left += frame) {
                SCOPED_TRACE("log bytes left " + std::to_string(left));
                ASSERT_TRUE(fresh());
                const SweepEnd end = supplyInAProcess(mode, headerFirst, left, heard);
                EXPECT_TRUE(end.how == 'd' || end.how == 'e') << "the supply ended by " << int(end.how) << ": " << end.told;
                if (end.how == 'e') ++refused;
                EXPECT_EQ(end.told.find("bad_weak_ptr"), std::string::npos) << end.told;
                cn = std::make_shared<clsConnection>();
                cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
                const double rows = scalar(QStringLiteral("SELECT COALESCE(SUM(QuantitàCarico), 0) FROM DettagliForniture"));
                EXPECT_EQ(scalar(QStringLiteral("SELECT Quantità FROM Articoli")), 10 + rows) << end.told;
                EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(QuantitàTotaleCarichi, 0) FROM Articoli")), rows)
                    << end.told;
                cn->Disconnect(true);
                if (HasFailure()) break;
            }
            EXPECT_GT(refused, 0);
        }
        ASSERT_TRUE(fresh());
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
    }
};

} // namespace

// One case per kind of connection and order of the header, each sweeping
// every write of the supply; the longest sweep, a shared archive's header
// first, is a case unheard and one heard by a form.
TEST_P(SupplyWriteSweep, EachWriteOfASupplyRefusedForAFullDiskLeavesTheStockEqualToTheRowsStoredOnItsOwnArchive)
{
    sweep(kSweepModes[0], true);
    sweep(kSweepModes[0], false);
}

TEST_P(SupplyWriteSweep, EachWriteOfASupplyWithItsHeaderFirstRefusedForAFullDiskLeavesTheStockEqualToTheRowsStoredOnASharedArchive)
{
    sweep(kSweepModes[1], true, false);
}

TEST_P(SupplyWriteSweep, EachWriteOfASupplyWithItsHeaderFirstHeardByAFormRefusedForAFullDiskLeavesTheStockEqualToTheRowsStoredOnASharedArchive)
{
    sweep(kSweepModes[1], true, true);
}

TEST_P(SupplyWriteSweep, EachWriteOfASupplyWithItsHeaderLastRefusedForAFullDiskLeavesTheStockEqualToTheRowsStoredOnASharedArchive)
{
    sweep(kSweepModes[1], false);
}

TEST_P(SupplyWriteSweep, EachWriteOfASupplyWithItsHeaderFirstRefusedForAFullDiskLeavesTheStockEqualToTheRowsStoredWithTransactions)
{
    sweep(kSweepModes[2], true);
}

TEST_P(SupplyWriteSweep, EachWriteOfASupplyWithItsHeaderLastRefusedForAFullDiskLeavesTheStockEqualToTheRowsStoredWithTransactions)
{
    sweep(kSweepModes[2], false);
}
static_assert(std::size(kSweepModes) == 3, "a case per kind of connection");

INSTANTIATE_TEST_SUITE_P(SQLite, SupplyWriteSweep, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);
