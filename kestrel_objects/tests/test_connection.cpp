// Opening, closing, cloning and reconnecting a connection on real databases,
// the options it derives while connecting, the connection strings it hands
// to the data layer for every DBMS kind, and its failures.

#include "test_connection_fixture.h"

#include "connection/clsConnectionEvents.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/itfCustomConnection.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "ado/Connection.h"

#include <QStringList>

using com::ComError;
using com::Variant;

namespace {

constexpr int32_t kConnectFailed = int32_t(0x80047FF3);

/// Records the connection's events in order.
struct EventLog : ConnectionEventsListener {
    QStringList events;
    void OnConnected() override { events << QStringLiteral("Connected"); }
    void OnDisconnect() override { events << QStringLiteral("Disconnect"); }
};

/// Records the events it is told of, of those it hears.
struct HeardLog : ConnectionEventsListener {
    explicit HeardLog(unsigned heard = HearsAll) : ConnectionEventsListener(heard) {}
    QStringList events;
    void OnConnected() override { events << QStringLiteral("Connected"); }
    void OnDisconnect() override { events << QStringLiteral("Disconnect"); }
    void OnQueryComplete(const QString &, const QString &, float) override { events << QStringLiteral("Complete"); }
};

class ConnectionOnEngine : public kotest::OnEngine {};

} // namespace

TEST_P(ConnectionOnEngine, OpensInEachAccessModeWithItsDataLayerMode)
{
    struct AccessCase { Kestrel_AccessType access; int mode; };
    const AccessCase cases[] = {{kratSingleUser, 11}, {kratMultiUser, 19}, {kratReadOnly, 17}};

    for (const AccessCase &c : cases) {
        auto cn = connect(c.access);

        EXPECT_EQ(cn->State(), krcsReady);
        EXPECT_TRUE(cn->Connected());
        EXPECT_EQ(cn->AccessType(), c.access);
        EXPECT_EQ(cn->ADOConnection()->Mode(), c.mode);
        EXPECT_EQ(cn->LockType(), ado::adLockOptimistic) << "connecting leaves the lock type alone";
        auto rs = cn->GetRecordset(QStringLiteral("SELECT Codice FROM Articoli ORDER BY Codice"));
        ASSERT_EQ(rs->RecordCount(), 3);
        EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Codice"))->Value(), Variant("A1"));
    }
}

TEST_P(ConnectionOnEngine, ReadOnlyConnectionRefusesWritesAndStaysUsable)
{
    auto cn = connect(kratReadOnly);
    const QString update = QStringLiteral("UPDATE Articoli SET Prezzo = 2");

    const ComError e = raisedError([&] { cn->ExecuteQueryDirect(update); });

    EXPECT_TRUE(e.description().endsWith(QStringLiteral(", QUERY ERROR [") + update + QLatin1Char(']')))
        << e.description().toStdString();
    EXPECT_EQ(count(QStringLiteral("Prezzo = 2")), 0);
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
}

TEST_P(ConnectionOnEngine, SystemConnectionIsSeparateOnlyOnAServerWithTransactions)
{
    auto withTransactions = connect(kratMultiUser, vybTrue);
    auto without = connect(kratMultiUser, vybFalse);

    const bool server = kind() == krxtODBC;
    EXPECT_EQ(withTransactions->ADOConnectionSys() != withTransactions->ADOConnection(), server);
    EXPECT_EQ(withTransactions->ADOConnectionSys()->State(), ado::adStateOpen);
    EXPECT_EQ(without->ADOConnectionSys(), without->ADOConnection());
    EXPECT_EQ(withTransactions->UseDirectSqlForDDL(), server) << "a local file changes its structure through the catalog";
    EXPECT_EQ(withTransactions->AutoIncFieldsNeedResync(), server);
}

TEST_P(ConnectionOnEngine, MultiUserOnALocalFileLeavesTransactionsOffUnlessAsked)
{
    auto byDefault = connect(kratMultiUser, vybDefault);
    auto asked = connect(kratMultiUser, vybTrue);

    EXPECT_EQ(byDefault->UseTransaction(), kind() != krxtSQLite);
    EXPECT_TRUE(asked->UseTransaction());
    EXPECT_EQ(asked->ADOConnectionSys() == asked->ADOConnection(), kind() == krxtSQLite)
        << "a local file never gets a second handle";
}

TEST_P(ConnectionOnEngine, DisconnectTellsListenersAndClosesOnlyWhenForced)
{
    auto cn = std::make_shared<clsConnection>();
    auto log = std::make_shared<EventLog>();
    cn->Events()->addListener(log);
    cn->ConnectEx(connectionString(), {}, {}, {}, kind());

    cn->Disconnect(false);

    EXPECT_EQ(log->events, QStringList({QStringLiteral("Connected"), QStringLiteral("Disconnect")}));
    EXPECT_EQ(cn->State(), krcsClosed);
    EXPECT_TRUE(cn->Connected()) << "the data-layer connection stays open";
    const ComError closed = raisedError([&] { cn->ExecuteQueryDirect(QStringLiteral("SELECT * FROM Articoli")); });
    EXPECT_EQ(closed.number(), int32_t(0x8004007C));
    EXPECT_TRUE(closed.description().contains(QStringLiteral("La connessione risulta chiusa")));

    cn->CloseConnection();

    EXPECT_FALSE(cn->Connected());
    EXPECT_EQ(cn->ADOConnection()->State(), ado::adStateClosed);
}

TEST_P(ConnectionOnEngine, AListenerIsToldOnlyOfTheEventsItHears)
{
    auto cn = std::make_shared<clsConnection>();
    const auto all = std::make_shared<HeardLog>();
    const auto closing = std::make_shared<HeardLog>(ConnectionEventsListener::HearsDisconnect);
    const auto queries =
        std::make_shared<HeardLog>(ConnectionEventsListener::HearsConnected | ConnectionEventsListener::HearsQueryComplete);
    for (const auto &log : {all, closing, queries}) cn->Events()->addListener(log);
    cn->ConnectEx(connectionString(), {}, {}, {}, kind());
    cn->GetRecordset(QStringLiteral("SELECT Codice FROM Articoli"));
    cn->Disconnect(false);

    EXPECT_EQ(all->events, QStringList({QStringLiteral("Connected"), QStringLiteral("Complete"), QStringLiteral("Disconnect")}));
    EXPECT_EQ(closing->events, QStringList{QStringLiteral("Disconnect")});
    EXPECT_EQ(queries->events, QStringList({QStringLiteral("Connected"), QStringLiteral("Complete")}));
}

TEST_P(ConnectionOnEngine, ReconnectKeepsTheStoredLoginAndResetsTheCacheSize)
{
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(connectionString(), {}, {}, {}, kind(), nullptr, 50, kratMultiUser, vybTrue, oloLockEditRow);
    const QString login = cn->DBUserID();
    cn->CloseConnection();

    cn->Reconnect();

    EXPECT_EQ(cn->State(), krcsReady);
    EXPECT_EQ(cn->DBUserID(), login);
    EXPECT_EQ(cn->TableCacheSize(), 5);
    EXPECT_EQ(cn->MultiUserDataLock(), oloLockEditRow);
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
}

TEST_P(ConnectionOnEngine, CloneHasItsOwnConnectionAndTransactions)
{
    auto cn = connect(kratMultiUser, vybTrue);

    auto copy = cn->Clone();
    copy->BeginTrans();
    copy->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli"));

    EXPECT_NE(copy->ADOConnection(), cn->ADOConnection());
    EXPECT_EQ(copy->ProviderType(), kind());
    EXPECT_EQ(copy->AccessType(), kratMultiUser);
    EXPECT_EQ(cn->TransStartedCount(), 0);
    copy->RollbackTrans();
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
}

TEST_P(ConnectionOnEngine, FailedConnectionIsReportedOnceAndLeavesTheObjectReusable)
{
    auto cn = std::make_shared<clsConnection>();
    const QString missing = QStringLiteral("Provider=SQLite;Data Source=") + folder.filePath(QStringLiteral("manca.sqlite"));

    const ComError e = raisedError([&] { cn->ConnectEx(missing, {}, {}, {}, krxtSQLite); });

    EXPECT_EQ(e.number(), kConnectFailed);
    EXPECT_EQ(e.source(), QStringLiteral("KestrelObjects"));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("[clsConnection] \rConnessione [Provider=SQLite;Data Source=")))
        << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("] non riuscita, ")));
    EXPECT_EQ(cn->State(), krcsClosed);
    EXPECT_FALSE(cn->Connected());

    cn->ConnectEx(connectionString(), {}, {}, {}, kind());

    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
}

TEST_P(ConnectionOnEngine, StatementErrorCarriesTheStatementOnceAndTheConnectionGoesOn)
{
    auto cn = connect();
    const QString bad = QStringLiteral("SELECT Nessuna FROM Articoli");

    const ComError e = raisedError([&] { cn->ExecuteQueryDirect(bad); });

    const QString suffix = QStringLiteral(", QUERY ERROR [") + bad + QLatin1Char(']');
    EXPECT_TRUE(e.description().endsWith(suffix)) << e.description().toStdString();
    EXPECT_EQ(e.description().count(QStringLiteral("QUERY ERROR")), 1);
    EXPECT_FALSE(cn->Querying());
    EXPECT_EQ(cn->QueryingCommand(), bad) << "the failed query stays described";
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionOnEngine, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// ------------------------------------------------------------------ failures of one engine

class ConnectionOnMariaDb : public kotest::DatabaseFixture {
protected:
    void SetUp() override { createDatabase(krxtODBC); }
};

TEST_F(ConnectionOnMariaDb, WrongPasswordIsRefusedWithoutShowingIt)
{
    const auto &srv = quorvik::testing::mariaDbServer();
    auto cn = std::make_shared<clsConnection>();
    const QString string = quorvik::testing::mariaDbOdbcConnectionString(server->name());

    const ComError e = raisedError(
        [&] { cn->ConnectEx(QStringLiteral("Provider=MSDASQL;") + string, srv.user, QStringLiteral("Sbagliata!"), {}, krxtODBC); });

    EXPECT_EQ(e.number(), kConnectFailed);
    EXPECT_FALSE(e.description().contains(QStringLiteral("Sbagliata!"))) << e.description().toStdString();
    EXPECT_FALSE(cn->Connected());

    cn->ConnectEx(QStringLiteral("Provider=MSDASQL;") + string, srv.user, srv.password, {}, krxtODBC);

    EXPECT_TRUE(cn->Connected());
}

TEST_F(ConnectionOnMariaDb, TextsJoinWithPipesOnEveryConnection)
{
    auto cn = connect(kratMultiUser, vybTrue);

    for (const QString &sql : {QStringLiteral("SELECT Codice || '-' || Descrizione AS t FROM Articoli WHERE Codice = 'A1'")}) {
        auto main = cn->ExecuteQueryDirect(sql);
        auto sys = cn->ExecuteQueryDirectSys(sql);

        EXPECT_EQ(main->Fields()->Item(0)->Value(), Variant("A1-Vite"));
        EXPECT_EQ(sys->Fields()->Item(0)->Value(), Variant("A1-Vite"));
    }
}

class ConnectionOnSqlite : public kotest::DatabaseFixture {
protected:
    void SetUp() override { createDatabase(krxtSQLite); }
};

TEST_F(ConnectionOnSqlite, FileLockedByAnotherProgramIsReportedAsAFailedConnection)
{
    // Another program holds the file exclusively.
    admin->execute(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    admin->execute(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION"));
    admin->execute(QStringLiteral("UPDATE Articoli SET Prezzo = 0"));
    auto cn = std::make_shared<clsConnection>();

    const ComError e = raisedError([&] { cn->ConnectEx(connectionString() + QStringLiteral(";Busy Timeout=100")); });

    EXPECT_EQ(e.number(), kConnectFailed);
    EXPECT_TRUE(e.description().contains(QStringLiteral("locked"))) << e.description().toStdString();
    EXPECT_FALSE(cn->Connected());

    admin.reset();  // the other program ends, its change undone
    cn->ConnectEx(connectionString());

    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Prezzo > 0"))->RecordCount(), 3);
}

TEST_F(ConnectionOnSqlite, MalformedConnectionStringsAreReportedAsFailedConnections)
{
    const char *strings[] = {"Provider=SQLite;Data Source", "Provider=SQLite;;=;", "Provider=;Data Source=;Password",
                             "vyDatabaseType=8;vyEncryptedPwd"};
    auto cn = std::make_shared<clsConnection>();
    for (const char *string : strings) {
        const ComError e = raisedError([&] { cn->ConnectEx(QString::fromUtf8(string)); });

        EXPECT_EQ(e.number(), kConnectFailed) << string;
        EXPECT_TRUE(e.description().contains(QStringLiteral("] non riuscita, "))) << e.description().toStdString();
        EXPECT_EQ(cn->State(), krcsClosed);
        EXPECT_FALSE(cn->Connected());
    }

    cn->ConnectEx(connectionString());

    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
}

TEST_F(ConnectionOnSqlite, KindAndFileComeFromTheConnectionString)
{
    auto cn = std::make_shared<clsConnection>();

    cn->ConnectEx(connectionString());

    EXPECT_EQ(cn->ProviderType(), krxtSQLite);
    EXPECT_EQ(cn->ADOConnection()->Provider(), QStringLiteral("SQLite"));
    EXPECT_EQ(cn->GetConnectionFile(), file());
    EXPECT_EQ(cn->GetConnectionWorkPath(), folder.path());
}

// ------------------------------------------------------------------ options and strings, no database

namespace {

/// A connection whose options were set by a connection attempt that the
/// missing provider refused.
std::shared_ptr<clsConnection> attempted(Kestrel_DatabaseType kind, const QString &string, const QString &user = {},
                                         const QString &password = {}, Kestrel_AccessType access = kratSingleUser,
                                         Kestrel_OptionBoolean useTransaction = vybDefault,
                                         Kestrel_LockMode lock = oloLockDefault, int16_t cacheSize = 0)
{
    auto cn = std::make_shared<clsConnection>();
    try {
        cn->ConnectEx(string, user, password, {}, kind, nullptr, cacheSize, access, useTransaction, lock);
    } catch (const ComError &) {
        // Expected: no such provider exists here; the options stay.
    }
    return cn;
}

/// Answers the library's questions.
struct Answers {
    explicit Answers(int answer)
    {
        modLibTools::SetMessageBoxHandler([this, answer](const QString &prompt, int, const QString &) {
            prompts << prompt;
            return answer;
        });
    }
    ~Answers() { modLibTools::SetMessageBoxHandler({}); }
    QStringList prompts;
};

} // namespace

TEST(ConnectionOptions, ProvidersThatDoNotExistHereAreReportedWithTheStringWithoutPasswords)
{
    struct Case { Kestrel_DatabaseType kind; const char *string; const char *shown; };
    const Case cases[] = {
        {krxtMSJet, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Dati\\Negozio.mdb;Password=segreta",
         "Connessione [Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Dati\\Negozio.mdb;Jet OLEDB:Database Password=] non riuscita, "},
        {krxtMSSQL, "Provider=SQLOLEDB;Data Source=server;Initial Catalog=negozio;User ID=sa;Password=segreta",
         "Connessione [Provider=SQLOLEDB;Data Source=server;Initial Catalog=negozio; User ID=sa; Password=] non riuscita, "},
        {krxtOracle, "Provider=MSDAORA;Data Source=negozio", "Connessione [Provider=MSDAORA;Data Source=negozio] non riuscita, "},
    };
    for (const Case &c : cases) {
        clsConnection cn;

        const ComError e = raisedError([&] { cn.ConnectEx(QString::fromUtf8(c.string), {}, {}, {}, c.kind); });

        EXPECT_EQ(e.number(), kConnectFailed);
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.shown))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("Provider cannot be found")));
        EXPECT_FALSE(e.description().contains(QStringLiteral("segreta")));
        EXPECT_EQ(cn.State(), krcsClosed);
        EXPECT_FALSE(cn.Connected());
    }
}

TEST(ConnectionOptions, NoPartOfAPasswordReachesTheFailureText)
{
    // Passwords holding ";", written without braces (cut at the ";") and with
    // them, under every key that names a password; the kind comes from the
    // provider entry.
    const char *const strings[] = {
        "Provider=SQLOLEDB;Data Source=server;User ID=sa;Password=se;greta",
        "Provider=SQLOLEDB;Data Source=server;User ID=sa;Password={se;greta}",
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\negozio.mdb;Jet OLEDB:Database Password=se;greta",
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\negozio.mdb;Jet OLEDB:Database Password={se;greta}",
        "Provider=MSDAORA;Data Source=negozio;PWD=se;greta",
    };
    for (const char *string : strings) {
        clsConnection cn;

        const ComError e = raisedError([&] { cn.ConnectEx(QString::fromUtf8(string)); });

        EXPECT_EQ(e.number(), kConnectFailed);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Connessione ["))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("greta"))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("se;"))) << e.description().toStdString();
    }
}

TEST(ConnectionOptions, DataLayerStringsOfEveryKind)
{
    struct Case {
        Kestrel_DatabaseType kind;
        const char *string;
        const char *user;
        const char *password;
        const char *expected;
    };
    const Case cases[] = {
        // A bare file path gets the source key.
        {krxtMSJet, "C:\\Dati\\Negozio.mdb", "", "", "Data Source=C:\\Dati\\Negozio.mdb"},
        {krxtMSJet, "C:\\Dati\\Negozio.mdb", "", "pw", "Data Source=C:\\Dati\\Negozio.mdb;Jet OLEDB:Database Password=pw"},
        // A login on Jet needs the workgroup file beside the database; the
        // login itself goes to the open call.
        {krxtMSJet, "Data Source=C:\\Dati\\Negozio.mdb", "admin", "pw",
         "Data Source=C:\\Dati\\Negozio.mdb;Jet OLEDB:System Database=C:\\Dati\\Negozio.mdb.mdw"},
        {krxtMSJet, "Data Source=C:\\Dati\\Negozio.mdb;Jet OLEDB:System Database=C:\\Sys.mdw", "admin", "pw",
         "Data Source=C:\\Dati\\Negozio.mdb;Jet OLEDB:System Database=C:\\Sys.mdw;Jet OLEDB:Database Password=pw"},
        {krxtMSSQL, "negozio", "", "", "Data Source=(local); Initial Catalog=negozio; Integrated Security=SSPI"},
        {krxtMSSQL, "Data Source=srv;Initial Catalog=negozio", "sa", "", "Data Source=srv;Initial Catalog=negozio; User ID=sa"},
        {krxtMSSQL, "Data Source=srv;Initial Catalog=negozio", "sa", "pw",
         "Data Source=srv;Initial Catalog=negozio; User ID=sa; Password=pw"},
        {krxtOracle, "Data Source=negozio", "scott", "tiger", "Data Source=negozio"},
        {krxtSQLite, "/home/u/negozio.sqlite", "", "", "Data Source=/home/u/negozio.sqlite"},
    };
    for (const Case &c : cases) {
        auto cn = attempted(c.kind, QString::fromUtf8(c.string), QString::fromUtf8(c.user), QString::fromUtf8(c.password));

        EXPECT_EQ(cn->GetConnectionStringADO(), QString::fromUtf8(c.expected)) << c.string;
    }
}

TEST(ConnectionOptions, HierarchicalWrapperReplacesTheProviderEntryAndProviderCanBeAdded)
{
    auto cn = attempted(krxtMSSQL, QStringLiteral("Data Source=srv;Provider=SQLOLEDB;Initial Catalog=negozio"), QStringLiteral("sa"));
    cn->setEnableShape(true);

    EXPECT_EQ(cn->GetConnectionStringADO(false, true),
              QStringLiteral("Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=srv;Initial Catalog=negozio"));
    EXPECT_EQ(cn->GetConnectionStringADO(true, true), QStringLiteral("Data Source=srv;Provider=SQLOLEDB;Initial Catalog=negozio"));

    auto jet = attempted(krxtMSJet, QStringLiteral("C:\\Dati\\Negozio.mdb"));
    EXPECT_EQ(jet->GetConnectionStringADO(false, false, true),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Dati\\Negozio.mdb"));
}

TEST(ConnectionOptions, JetLoginWithoutADatabaseFileAsksBeforeGoingOn)
{
    QString string = QStringLiteral("Jet OLEDB:Engine Type=5");
    {
        Answers yes(modLibTools::vbYes);

        EXPECT_EQ(clsConnectionInternal::AddSecurityToConnectionString(krxtMSJet, string, QString(), QStringLiteral("admin")),
                  QStringLiteral(".mdw"));

        ASSERT_EQ(yes.prompts.size(), 1);
        EXPECT_TRUE(yes.prompts[0].contains(QStringLiteral("Nome del database (Jet) non identificato")));
        EXPECT_TRUE(yes.prompts[0].endsWith(QStringLiteral("Continuare ?")));
        EXPECT_EQ(string, QStringLiteral("Jet OLEDB:Engine Type=5;Jet OLEDB:System Database=.mdw"));
    }
    Answers no(modLibTools::vbNo);
    QString again = QStringLiteral("Jet OLEDB:Engine Type=5");

    const ComError e = raisedError([&] { clsConnectionInternal::AddSecurityToConnectionString(krxtMSJet, again, QString(), QStringLiteral("admin")); });

    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidArgument);
}

TEST(ConnectionOptions, ConnectingDerivesTheOptions)
{
    auto single = attempted(krxtMSJet, QStringLiteral("C:\\Negozio.mdb"), {}, {}, kratSingleUser, vybDefault, oloLockEditRow, 0);
    EXPECT_EQ(single->MultiUserDataLock(), oloLockNone) << "single-user has no row locks";
    EXPECT_EQ(single->TableCacheSize(), 1);
    EXPECT_TRUE(single->ReduceRelationsIndexing());
    EXPECT_FALSE(single->UseDirectSqlForDDL());
    EXPECT_TRUE(single->AutoIncFieldSupported());
    EXPECT_EQ(single->CacheReleaseTime(), 60);
    EXPECT_TRUE(clsConnectionInternal::TemporaryUser(*single)) << "no user name given";
    EXPECT_TRUE(single->UserName().isEmpty());

    auto multi = attempted(krxtMSJet, QStringLiteral("C:\\Negozio.mdb"), {}, {}, kratMultiUser, vybDefault, oloLockEditRow, 101);
    EXPECT_EQ(multi->MultiUserDataLock(), oloLockEditRow);
    EXPECT_TRUE(multi->MultiUserPessimisticAccess());
    EXPECT_FALSE(multi->UseTransaction()) << "multi-user Jet defaults to no transactions";
    EXPECT_EQ(multi->TableCacheSize(), 100);
    EXPECT_FALSE(multi->UserName().isEmpty()) << "the system user stands in for a missing name";

    auto server = attempted(krxtMSSQL, QStringLiteral("Data Source=srv"), {}, {}, kratMultiUser, vybDefault, oloLockDefault, 100);
    EXPECT_TRUE(server->UseTransaction());
    EXPECT_EQ(server->MultiUserDataLock(), oloLockNone) << "the default lock mode is stored as none";
    EXPECT_EQ(server->TableCacheSize(), 100);
    EXPECT_TRUE(server->UseDirectSqlForDDL());
    EXPECT_FALSE(server->ReduceRelationsIndexing());
}

TEST(ConnectionOptions, EmptyCredentialsKeepTheStoredOnesAndTheStringCarriesTheRest)
{
    auto cn = attempted(krxtMSSQL, QStringLiteral("Data Source=srv;User ID=sa;Password=pw;vyUserSchema=dbo"));
    EXPECT_EQ(cn->DBUserID(), QStringLiteral("sa"));
    EXPECT_EQ(cn->UserSchema(), QStringLiteral("dbo"));
    EXPECT_EQ(cn->ConnectionString(), QStringLiteral("Data Source=srv"));

    try {
        cn->ConnectEx(QStringLiteral("Data Source=altro"), {}, {}, {}, krxtMSSQL);
    } catch (const ComError &) {
    }

    EXPECT_EQ(cn->DBUserID(), QStringLiteral("sa"));
    EXPECT_EQ(cn->ConnectionString(), QStringLiteral("Data Source=altro"));
    EXPECT_EQ(cn->GetConnectionStringADO(), QStringLiteral("Data Source=altro; User ID=sa; Password=pw"));
    EXPECT_EQ(cn->ConnectionStringCustom(),
              QStringLiteral("Data Source=altro;User ID=sa;Password=pw;vyUserSchema=dbo;vyDatabaseType=1"));
}

TEST(ConnectionOptions, DatabasePasswordServesWhenThereIsNoLogin)
{
    auto cn = attempted(krxtUnknown, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\N.mdb;vyEncryptedDatabasePwd=011"));

    EXPECT_EQ(cn->ProviderType(), krxtMSJet) << "the kind comes from the provider entry";
    EXPECT_EQ(cn->GetConnectionStringADO(), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\N.mdb;Jet OLEDB:Database Password=abc"));
}

TEST(ConnectionOptions, AccessTypeChoosesTheLockTypeButMissingStructureInfoDoesNot)
{
    clsConnection cn;
    struct Case { Kestrel_AccessType access; int lock; };
    for (const Case &c : {Case{kratMultiUser, 2}, Case{kratReadOnly, 1}, Case{kratSingleUser, 3}}) {
        cn.setAccessType(c.access);
        EXPECT_EQ(cn.LockType(), c.lock);
    }
    cn.setAccessType(kratMultiUser);

    cn.setMissingStructTableInfo(true);

    EXPECT_EQ(cn.AccessType(), kratSingleUser);
    EXPECT_EQ(cn.LockType(), 2);
}

TEST(ConnectionOptions, IdentityResyncDependsOnTheKind)
{
    struct Case { Kestrel_DatabaseType kind; bool resync; };
    const Case cases[] = {{krxtMSSQL, false}, {krxtMSJet351, false}, {krxtMSJet, false}, {krxtSQLite, false},
                          {krxtODBC, true},   {krxtOracle, true},    {krxtUnknown, true}, {krxtCustom, true}};
    clsConnection cn;
    for (const Case &c : cases) {
        cn.setProviderType(c.kind);
        EXPECT_EQ(cn.AutoIncFieldsNeedResync(), c.resync) << int(c.kind);
    }
}

TEST(ConnectionOptions, TableCacheSizeStaysWithinItsBounds)
{
    clsConnection cn;
    const std::pair<int16_t, int16_t> cases[] = {{0, 1}, {-3, 1}, {7, 7}, {100, 100}, {150, 100}};
    for (auto [in, out] : cases) {
        cn.setTableCacheSize(in);
        EXPECT_EQ(cn.TableCacheSize(), out) << in;
    }
}

TEST(ConnectionOptions, ReconnectingANeverConnectedConnectionIsRefused)
{
    clsConnection cn;

    const ComError e = raisedError([&] { cn.Reconnect(); });

    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidOperation);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Riconnessione non valida")));
    EXPECT_EQ(raisedError([&] { cn.ADOConnection(); }).number(), modGlobal::kErrorBase + krxrInvalidOperation);
    EXPECT_TRUE(raisedError([&] { cn.ADOConnectionSys(); }).description().contains(QStringLiteral("Connessione di sistema chiusa")));
}

TEST(ConnectionOptions, CompleteNamesCarryTheUserSchema)
{
    clsConnection cn;
    EXPECT_EQ(cn.GetCompleteName(QStringLiteral("Articoli")), QStringLiteral("Articoli"));

    cn.setUserSchema(QStringLiteral("negozio"));

    EXPECT_EQ(cn.GetCompleteName(QStringLiteral("Articoli")), QStringLiteral("negozio.Articoli"));
}

// ------------------------------------------------------------------ custom connections

namespace {

/// A provider that serves every query from a fabricated recordset.
class FakeProvider : public itfCustomConnection {
public:
    ado::RecordsetPtr OnGetRecordsetEx(const QString &query, const QString &table,
                                       const std::shared_ptr<clsConnection> &) override
    {
        queries << query + QLatin1Char('|') + table;
        if (fail) throw ComError(int32_t(0x80004005), QStringLiteral("Fake"), QStringLiteral("servizio non raggiungibile"));
        auto rs = ado::Recordset::create();
        rs->Fields()->Append(QStringLiteral("Codice"), ado::adVarWChar, 10);
        rs->Open();
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Codice"))->setValue(Variant("X1"));
        rs->Update();
        return rs;
    }
    void OnStopProgress() override { ++stops; }

    QStringList queries;
    bool fail = false;
    int stops = 0;
};

struct QueryLog : ConnectionEventsListener {
    QStringList events;
    void OnQueryStart() override { events << QStringLiteral("Start"); }
    void OnQuerying(bool &) override { events << QStringLiteral("Querying"); }
    void OnQueryEnd(bool completed) override { events << (completed ? QStringLiteral("End(True)") : QStringLiteral("End(False)")); }
    void OnQueryComplete(const QString &, const QString &, float) override { events << QStringLiteral("Complete"); }
};

} // namespace

TEST(CustomConnection, WithoutAProviderTheConnectionFails)
{
    clsConnection cn;

    const ComError e = raisedError([&] { cn.ConnectEx(QStringLiteral("Servizio=1"), {}, {}, {}, krxtCustom); });

    EXPECT_EQ(e.number(), kConnectFailed);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Connessione [] non riuscita, [clsConnection] - ")));
    EXPECT_TRUE(e.description().contains(QStringLiteral("Interfaccia di gestione personalizzata (Custom) non specificata")));
}

TEST(CustomConnection, QueriesGoToTheProviderWithTheirEvents)
{
    auto provider = std::make_shared<FakeProvider>();
    auto log = std::make_shared<QueryLog>();
    clsConnection cn;
    cn.Events()->addListener(log);
    cn.ConnectEx(QStringLiteral("Servizio=1"), {}, {}, {}, krxtCustom, provider);

    auto rs = cn.GetRecordset(QStringLiteral("SELECT * FROM Articoli"), nullptr, QStringLiteral("Articoli"));

    EXPECT_TRUE(cn.IsCustom());
    EXPECT_TRUE(cn.Connected());
    EXPECT_EQ(cn.ADOConnectionSys(), nullptr);
    EXPECT_EQ(rs->Fields()->Item(0)->Value(), Variant("X1"));
    EXPECT_EQ(provider->queries, QStringList{QStringLiteral("SELECT * FROM Articoli|Articoli")});
    EXPECT_EQ(log->events, QStringList({QStringLiteral("Start"), QStringLiteral("Querying"), QStringLiteral("Complete"),
                                        QStringLiteral("End(True)")}));
    EXPECT_EQ(cn.ProviderTransactionSupported(), vybDefault);
}

TEST(CustomConnection, AFailingProviderStillEndsTheQuery)
{
    auto provider = std::make_shared<FakeProvider>();
    provider->fail = true;
    auto log = std::make_shared<QueryLog>();
    clsConnection cn;
    cn.Events()->addListener(log);
    cn.ConnectEx(QStringLiteral("Servizio=1"), {}, {}, {}, krxtCustom, provider);

    const ComError e = raisedError([&] { cn.GetRecordset(QStringLiteral("SELECT 1")); });

    EXPECT_EQ(e.description(), QStringLiteral("servizio non raggiungibile"));
    EXPECT_EQ(log->events.last(), QStringLiteral("End(True)"));
    EXPECT_FALSE(cn.Querying());
    cn.setProgressStop(true);
    EXPECT_EQ(provider->stops, 1);
}
