// A connection whose transaction the engine ends by itself: a commit that
// fails on a full disk, a server that crashes or shuts down in the middle of
// a transaction. The connection's count of transactions follows the engine,
// so that the next transaction is a real one, and it can reconnect. The
// server faults run on a private server of the test's own.

#include "test_connection_fixture.h"

#include "testing/MariaDbTestServer.h"

#include "ado/Connection.h"

#include <QFileInfo>

using com::ComError;

namespace {

using kotest::FileSizeLimit;

// Articles enough to take some hundred kilobytes, in one statement.
const QString kManyArticles = QStringLiteral(
    "INSERT INTO Articoli (Codice, Descrizione, Prezzo) "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "SELECT 'X' || i, substr(hex(randomblob(40)), 1, 50), i FROM n");

/// The provider's error of a write past the process's file size limit, as
/// the caller receives it: SQLite's SQLITE_IOERR_WRITE (10 + 3 x 256, the
/// system's EFBIG is not ENOSPC) under the data layer's generic failure.
void expectFailedWrite(const ComError &e)
{
    EXPECT_EQ(e.number(), int32_t(0x80004005));
    EXPECT_EQ(e.source(), QStringLiteral("SQLite"));
    EXPECT_EQ(e.description(), QStringLiteral("[SQLite] disk I/O error"));
    EXPECT_EQ(e.nativeError(), 778);
}

class FailedCommitOnSqlite : public kotest::DatabaseFixture {
protected:
    void SetUp() override { createDatabase(krxtSQLite); }
    /// The error of committing the connection's transaction, which wrote
    /// the articles, on a disk too full for it.
    ComError commitOnAFullDisk(clsConnection &cn)
    {
        const qint64 written = std::max(QFileInfo(file()).size(), QFileInfo(file() + QStringLiteral("-wal")).size());
        FileSizeLimit full(rlim_t(written + 16384));
        return raisedError([&] { cn.CommitTrans(); });
    }
};

} // namespace

TEST_F(FailedCommitOnSqlite, AFullDiskEndsTheTransactionAndTheNextOneIsReal)
{
    auto cn = connect(kratMultiUser, vybTrue);
    cn->BeginTrans();
    cn->ExecuteQueryDirect(kManyArticles);

    const ComError e = commitOnAFullDisk(*cn);

    expectFailedWrite(e);
    EXPECT_EQ(cn->TransStartedCount(), 0) << "the engine ended the transaction";
    EXPECT_EQ(count(), 3) << "nothing of it was stored";
    cn->BeginTrans();
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli"));
    cn->RollbackTrans();
    EXPECT_EQ(count(), 3) << "the next transaction rolls back for real";
}

TEST_F(FailedCommitOnSqlite, ATableOfATransactionAFullDiskEndedIsNotSeenOnceAnotherConnectionBringsTheVersionBack)
{
    // What the connection has read of the schema followed the table made in
    // the transaction; the engine took it back with the transaction, and
    // another connection's change then gives the schema the version it had.
    auto cn = connect(kratMultiUser, vybTrue);
    const auto asked = [&](int kind, int at, const QString &name, const QString &column) {
        std::vector<com::Variant> restrictions(size_t(at + 1));
        restrictions[size_t(at)] = com::Variant(name);
        const ado::RecordsetPtr rs =
            cn->ADOConnectionSys()->OpenSchema(kind, com::Variant(com::SafeArray::fromList(std::move(restrictions))));
        QStringList found;
        for (; !rs->EOF_(); rs->MoveNext()) found << rs->Fields()->Item(column)->Value().toString();
        rs->Close();
        return found.join(QLatin1Char(','));
    };
    const auto listed = [&](const QString &table) { return asked(ado::adSchemaTables, 2, table, QStringLiteral("TABLE_NAME")); };
    const auto indexed = [&](const QString &index) { return asked(ado::adSchemaIndexes, 2, index, QStringLiteral("TABLE_NAME")); };
    cn->BeginTrans();
    EXPECT_EQ(indexed(QStringLiteral("NomeBozza")), QString());
    EXPECT_EQ(listed(QStringLiteral("Bozze")), QString());
    cn->ExecuteQueryDirect(QStringLiteral("CREATE TABLE Bozze (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT NomeBozza UNIQUE (Nome))"));
    EXPECT_EQ(listed(QStringLiteral("Bozze")), QStringLiteral("Bozze"));
    EXPECT_EQ(indexed(QStringLiteral("NomeBozza")), QStringLiteral("Bozze"));
    cn->ExecuteQueryDirect(kManyArticles);
    expectFailedWrite(commitOnAFullDisk(*cn));
    admin->execute(QStringLiteral("CREATE TABLE Altro (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT NomeBozza UNIQUE (Nome))"));
    EXPECT_EQ(listed(QStringLiteral("Bozze")), QString());
    EXPECT_EQ(indexed(QStringLiteral("NomeBozza")), QStringLiteral("Altro"));
}

namespace {

class ServerFaultsOfAConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            server = std::make_unique<quorvik::testing::PrivateMariaDbServer>();
            auto admin = ado::engine::openOdbc(server->openParams());
            admin->execute(QStringLiteral("CREATE TABLE Articoli (Codice VARCHAR(20) PRIMARY KEY, Prezzo INT)"));
            admin->execute(QStringLiteral("INSERT INTO Articoli VALUES ('A1', 1), ('B2', 2)"));
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(server->adoConnectionString(), {}, {}, {}, krxtODBC, nullptr, 0, kratMultiUser, vybTrue);
    }

    int total()
    {
        auto rs = cn->GetRecordset(QStringLiteral("SELECT SUM(Prezzo) FROM Articoli"));
        return rs->Fields()->Item(0)->Value().toLong();
    }

    std::unique_ptr<quorvik::testing::PrivateMariaDbServer> server;
    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_F(ServerFaultsOfAConnection, ACommitFailedByACrashEndsTheTransaction)
{
    cn->BeginTrans();
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = Prezzo * 10"));

    server->kill();
    raisedError([&] { cn->CommitTrans(); });

    EXPECT_EQ(cn->TransStartedCount(), 0);
    server->start();
    cn->Reconnect();
    EXPECT_EQ(total(), 3) << "the crash rolled the update back";
    cn->BeginTrans();
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli"));
    cn->RollbackTrans();
    EXPECT_EQ(total(), 3) << "the next transaction rolls back for real";
}

TEST_F(ServerFaultsOfAConnection, AConnectionReconnectsAfterItsServerShutDownInATransaction)
{
    cn->BeginTrans();
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = 0"));

    server->stop();
    server->start();
    cn->Reconnect();

    EXPECT_TRUE(cn->Connected());
    EXPECT_FALSE(cn->TransStarted());
    EXPECT_EQ(total(), 3);
}
