// Deleting and copying a selection is all or nothing on every kind of
// archive: a workstation killed in the middle of a thousand rows leaves every
// row where it was, and the same run left to finish moves them all.

#include "multiuser_fixture.h"

#include <QStringList>

namespace {

constexpr int kBulkRows = 1000;
/// The row at which the workstation is killed.
constexpr int kHalfway = kBulkRows / 2;
const QString kBulkCodes = QStringLiteral("Codice LIKE 'K%'");

/// The archive the copies go to: empty, with the shop's tables.
class CopyArchive : public kotest::ScratchArchive {
public:
    void create(Kestrel_DatabaseType kind, clsDatabase &db)
    {
        ASSERT_NO_FATAL_FAILURE(createEmpty(kind, QStringLiteral("copia.sqlite")));
        auto cn = connect(kratMultiUser);
        db.DB_CheckUpdate(*cn);
        cn->Disconnect(true);
    }
    int articles() const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE ") + kBulkCodes).toLong();
    }
    using ScratchArchive::connectionString;
};

class BulkOperations : public kotest::SharedArchive {
protected:
    void SetUp() override
    {
        SharedArchive::SetUp();
        QStringList rows;
        for (int i = 1; i <= kBulkRows; ++i) rows << QStringLiteral("('K%1', %2)").arg(i, 4, 10, QLatin1Char('0')).arg(i);
        admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Prezzo) VALUES ") + rows.join(QLatin1Char(',')));
    }

    int articles() const { return rowCount(QStringLiteral("Articoli"), kBulkCodes); }

    /// A workstation of its own process that runs `command` on the bulk
    /// articles and is killed when it reaches the row halfway.
    void killHalfway(const QString &command)
    {
        auto till = peer(QStringLiteral("CASSA9"), QStringLiteral("magazzino"));
        ASSERT_EQ(till->send(QStringLiteral("login")), QStringLiteral("ok"));
        till->post(command.arg(kHalfway));
        ASSERT_EQ(till->answer(300000), QStringLiteral("halted %1").arg(kHalfway));
        till->kill();
    }

    /// The same command let run to its end by the same workstation started
    /// again, which says so when asked at its login (its locks of before go).
    void runToTheEnd(const QString &command)
    {
        auto till = peer(QStringLiteral("CASSA9"), QStringLiteral("magazzino"));
        ASSERT_EQ(till->send(QStringLiteral("accept")), QStringLiteral("ok"));
        ASSERT_EQ(till->send(QStringLiteral("login")), QStringLiteral("ok"));
        EXPECT_EQ(till->send(command.arg(0), 300000), QStringLiteral("ok"));
        till->send(QStringLiteral("exit"));
    }
};

} // namespace

TEST_P(BulkOperations, ADeleteKilledHalfwayLeavesEveryRowAndOneLeftToFinishDeletesThemAll)
{
    ASSERT_NO_FATAL_FAILURE(killHalfway(QStringLiteral("deletebulk %1")));
    EXPECT_EQ(articles(), kBulkRows) << "the rows deleted before the kill stayed deleted";

    ASSERT_NO_FATAL_FAILURE(runToTheEnd(QStringLiteral("deletebulk %1")));
    EXPECT_EQ(articles(), 0);
}

TEST_P(BulkOperations, ACopyKilledHalfwayLeavesNoRowCopiedAndOneLeftToFinishCopiesThemAll)
{
    CopyArchive copy;
    ASSERT_NO_FATAL_FAILURE(copy.create(kind(), *db));
    const QString command = QStringLiteral("copybulk %1 ") + copy.connectionString();

    ASSERT_NO_FATAL_FAILURE(killHalfway(command));
    EXPECT_EQ(copy.articles(), 0) << "the rows copied before the kill stayed copied";
    EXPECT_EQ(articles(), kBulkRows);

    ASSERT_NO_FATAL_FAILURE(runToTheEnd(command));
    EXPECT_EQ(copy.articles(), kBulkRows);
}

INSTANTIATE_TEST_SUITE_P(Engines, BulkOperations, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
