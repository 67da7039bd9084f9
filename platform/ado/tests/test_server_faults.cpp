// Connections through ODBC to a server that fails under them: frozen
// (stopped, not gone), killed or shut down by the test. Each test runs a
// private server of its own, never the shared one other tests use.

#include "AdoTestSupport.h"

#include "ado/engine/Engine.h"
#include "testing/MariaDbTestServer.h"

#include <QElapsedTimer>

using namespace ado;
using namespace adotest;
using com::ComError;
using com::Variant;

namespace {

// What a call may take past its own timeout: the read that waits on the
// socket, a moment for the driver and a machine under load.
constexpr qint64 kMarginMs = 3000;

class ServerFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            server = std::make_unique<quorvik::testing::PrivateMariaDbServer>();
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
    }

    ConnectionPtr connect(int commandTimeout = 30, int connectionTimeout = 10)
    {
        auto cn = Connection::create();
        cn->setCommandTimeout(commandTimeout);
        cn->setConnectionTimeout(connectionTimeout);
        cn->Open(server->adoConnectionString());
        return cn;
    }
    static int value(Connection &cn)
    {
        return cn.Execute(QStringLiteral("SELECT a FROM t"))->Fields()->Item(0)->Value().toLong();
    }

    std::unique_ptr<quorvik::testing::PrivateMariaDbServer> server;
};

} // namespace

TEST_F(ServerFaults, AFrozenServerIsGivenUpWithinTheTimeouts)
{
    auto cn = connect(1, 2);
    cn->Execute(QStringLiteral("CREATE TABLE t (a INT)"));
    server->freeze();

    QElapsedTimer clock;
    clock.start();
    const ComError query = errorOf([&] { cn->Execute(QStringLiteral("INSERT INTO t VALUES (1)")); });
    const qint64 queryMs = clock.restart();
    auto other = Connection::create();
    other->setConnectionTimeout(2);
    errorOf([&] { other->Open(server->adoConnectionString()); });
    const qint64 openMs = clock.elapsed();
    server->thaw();

    EXPECT_EQ(query.number(), engine::EngineErrors::kTimeout) << query.description().toStdString();
    EXPECT_LT(queryMs, 1000 + kMarginMs) << "a query with a 1 s timeout";
    EXPECT_LT(openMs, 2000 + kMarginMs) << "a connection with a 2 s timeout";
    EXPECT_EQ(other->State(), adStateClosed);
}

TEST_F(ServerFaults, ATransactionEndsWithItsServerAndTheConnectionOpensAgain)
{
    auto cn = connect();
    cn->Execute(QStringLiteral("CREATE TABLE t (a INT)"));
    cn->Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("UPDATE t SET a = 2"));

    server->kill();
    errorOf([&] { cn->CommitTrans(); });

    EXPECT_FALSE(cn->InTransaction()) << "the crash ended the transaction";
    server->start();
    cn->Close();  // no rollback is sent to a session that is gone
    EXPECT_EQ(cn->State(), adStateClosed);
    cn->Open(server->adoConnectionString());
    EXPECT_EQ(value(*cn), 1) << "the server rolled the update back";
    cn->BeginTrans();
    cn->Execute(QStringLiteral("UPDATE t SET a = 3"));
    cn->RollbackTrans();
    EXPECT_EQ(value(*cn), 1) << "the next transaction rolls back for real";
}
