// A data source whose query loses a deadlock between two real sessions on
// the server: the user is asked whether to try again; Yes reads the rows once
// the other session is done, No reports the failure.

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include <QThread>

#include <thread>

using kotest::DataSourceArchive;

namespace {

class DataSourceDeadlock : public DataSourceArchive {
protected:
    void TearDown() override { modLibTools::SetMessageBoxHandler({}); }

    /// Opens the articles of code A002 while this connection holds A001 and
    /// another session holds A002 and waits for A001: the server gives up
    /// this connection's transaction, the lighter of the two.
    std::shared_ptr<clsDataSource> openInDeadlock()
    {
        auto other = server->connect();
        const long otherSession = [&] {
            auto rs = other->query(QStringLiteral("SELECT CONNECTION_ID()"));
            return rs->next() ? long(rs->value(0).toDouble()) : 0L;
        }();
        // Locks on the rows it changes alone.
        other->execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        other->execute(QStringLiteral("START TRANSACTION"));
        other->execute(QStringLiteral("UPDATE Articoli SET Quantita = Quantita + 1 WHERE Codice > 'A100'"));
        other->execute(QStringLiteral("UPDATE Articoli SET Quantita = Quantita + 1 WHERE Codice = 'A002'"));

        cn->ExecuteQueryDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE"));
        cn->BeginTrans(true);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Quantita = Quantita + 1 WHERE Codice = 'A001'"));
        std::thread waiting([&] {
            other->execute(QStringLiteral("UPDATE Articoli SET Quantita = Quantita + 1 WHERE Codice = 'A001'"));
            other->execute(QStringLiteral("COMMIT"));
        });
        // Wait until the server runs the other session's update of A001: it
        // cannot end while this connection holds the row, and whichever of the
        // two asks for its lock last, the server gives up this connection's
        // transaction, the lighter one.
        const QString running = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                               "WHERE ID = %1 AND INFO LIKE '%A001%'")
                                    .arg(otherSession);
        for (int tries = 0; tries < 500 && scalar(running).toLong() == 0; ++tries) QThread::msleep(10);
        auto ds = source(articoli, QStringLiteral("Codice = 'A002'"));
        try {
            ds->OpenData();
        } catch (...) {
            waiting.join();
            cn->RollbackTrans(true);
            throw;
        }
        waiting.join();
        cn->RollbackTrans(true);
        return ds;
    }
    QStringList prompts;
};

} // namespace

TEST_P(DataSourceDeadlock, TheUserIsAskedToTryAgainAndYesReadsTheRows)
{
    modLibTools::SetMessageBoxHandler([this](const QString &prompt, int, const QString &) {
        prompts << prompt;
        return int(modLibTools::vbYes);
    });
    const auto ds = openInDeadlock();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("Accesso ai dati fallito, RITENTARE ?"))) << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("Deadlock"), Qt::CaseInsensitive));
    EXPECT_EQ(ds->RowCount(), 1);
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A002"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Quantita")).toLong(), 2 % 7 + 1) << "the other session's change is read";
}

TEST_P(DataSourceDeadlock, NoReportsTheFailureAndTheDataSourceOpensLater)
{
    modLibTools::SetMessageBoxHandler([this](const QString &prompt, int, const QString &) {
        prompts << prompt;
        return int(modLibTools::vbNo);
    });
    std::shared_ptr<clsDataSource> ds;
    const com::ComError e = raisedError([&] { ds = openInDeadlock(); });
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrReadDataError);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Accesso ai dati fallito, RITENTARE ?"))) << e.description().toStdString();

    auto again = source(articoli, QStringLiteral("Codice = 'A002'"));
    EXPECT_EQ(again->RowCount(true), 1) << "nothing is left locked";
}

INSTANTIATE_TEST_SUITE_P(Server, DataSourceDeadlock, ::testing::Values(kotest::kEngines[1]), kotest::engineName);
