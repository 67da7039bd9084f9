// Connections through ODBC to a server that fails under them: frozen
// (stopped, not gone), killed or shut down by the test. Each test runs a
// private server of its own, never the shared one other tests use.

#include "AdoTestSupport.h"

#include "ado/engine/Engine.h"
#include "ado/engine/Reach.h"
#include "testing/PrivateServerTest.h"

#include <QElapsedTimer>

using namespace ado;
using namespace adotest;
using com::ComError;
using com::Variant;

namespace {

// What a call may take past its own timeout: the read that waits on the
// socket, a moment for the driver and a machine under load.
constexpr qint64 kMarginMs = 3000;

class ServerFaults : public quorvik::testing::PrivateServerTest {
protected:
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

namespace {

/// The changes of reach the process heard, in order (true: reachable again).
class HeardReach {
public:
    HeardReach()
    {
        ado::engine::setReachListener([this](bool reachable) { changes.push_back(reachable); });
    }
    ~HeardReach() { ado::engine::setReachListener(nullptr); }
    std::vector<bool> changes;
};

int count(engine::Connection &cn, const QString &sql)
{
    auto rs = cn.query(sql);
    return rs->next() ? rs->value(0).toLong() : -1;
}

} // namespace

// The server stops under an open connection and starts again: what meets it
// gone says that the database is out of reach (heard once by the process,
// however many statements fail), and once it answers the same connection
// runs again on a session made anew, set up as the first one was (texts
// joined with "||", commits of others read inside a transaction) and with
// its statements with markers prepared again.
TEST_F(ServerFaults, AConnectionOpensItsSessionAgainOnceItsServerIsBack)
{
    auto cn = engine::openOdbc(server->openParams());
    HeardReach heard;
    cn->execute(QStringLiteral("CREATE TABLE t (a INT)"));
    const auto insert = [&](int a) {
        const Variant v[] = {Variant(a)};
        cn->execute(QStringLiteral("INSERT INTO t VALUES (?)"), v);
    };
    insert(1);

    server->stop();
    const ComError write = errorOf([&] { insert(2); });
    const ComError read = errorOf([&] { count(*cn, QStringLiteral("SELECT COUNT(*) FROM t")); });
    EXPECT_TRUE(engine::isUnreachableFailure(write.description())) << write.description().toStdString();
    EXPECT_TRUE(engine::isUnreachableFailure(read.description())) << read.description().toStdString();
    EXPECT_TRUE(engine::databaseUnreachable());
    EXPECT_EQ(heard.changes, std::vector<bool>{false});

    server->start();
    auto other = engine::openOdbc(server->openParams());
    insert(3);
    EXPECT_FALSE(engine::databaseUnreachable());
    EXPECT_EQ(heard.changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(count(*cn, QStringLiteral("SELECT SUM(a) FROM t")), 4) << "the rows of 1 and 3";
    EXPECT_EQ(count(*cn, QStringLiteral("SELECT CASE WHEN 'a' || 'b' = 'ab' THEN 1 ELSE 0 END")), 1);
    cn->beginTransaction();
    EXPECT_EQ(count(*cn, QStringLiteral("SELECT COUNT(*) FROM t")), 2);
    other->execute(QStringLiteral("INSERT INTO t VALUES (5)"));
    EXPECT_EQ(count(*cn, QStringLiteral("SELECT COUNT(*) FROM t")), 3) << "a commit of another session is read";
    cn->commit();
}

// The server goes away inside a transaction: the transaction is over (the
// server rolled it back), and no statement runs outside it unnoticed, as if
// it were still open, until its owner has heard so; then the connection
// works again.
TEST_F(ServerFaults, ATransactionLostWithItsServerIsNotContinuedOnANewSession)
{
    auto cn = connect();
    cn->Execute(QStringLiteral("CREATE TABLE t (a INT)"));
    cn->Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("UPDATE t SET a = 2"));

    server->stop();
    server->start();
    const ComError inside = errorOf([&] { cn->Execute(QStringLiteral("UPDATE t SET a = a + 10")); });
    const ComError still = errorOf([&] { cn->Execute(QStringLiteral("UPDATE t SET a = a + 100")); });

    EXPECT_TRUE(engine::isUnreachableFailure(inside.description())) << inside.description().toStdString();
    EXPECT_TRUE(engine::isUnreachableFailure(still.description())) << still.description().toStdString();
    EXPECT_FALSE(cn->InTransaction());
    errorOf([&] { cn->RollbackTrans(); });
    EXPECT_EQ(value(*cn), 1) << "nothing of the transaction, nor after it";
    cn->Execute(QStringLiteral("UPDATE t SET a = 7"));
    EXPECT_EQ(value(*cn), 7);
}
