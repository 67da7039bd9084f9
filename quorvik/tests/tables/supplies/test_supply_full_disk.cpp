// A supply whose write fails on a full disk, on a connection that keeps its
// transactions off and locks the rows it edits: the supply goes without
// taking the program down, its rules left alone by the data source that
// goes, its rollback unable to release its locks telling so to nobody from a
// destructor.

#include "../delivery/SupplierShop.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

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

/// From here on no file of this process may be written: a full disk.
void fillTheDisk()
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit none{};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
}

void liftTheLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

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
