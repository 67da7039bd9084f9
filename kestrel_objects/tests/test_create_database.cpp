// Making new databases and changing passwords: an SQLite file or a MariaDB
// database made from a creation string, the texts of the kinds whose server
// is not reachable here, and passwords that never reach an error, a
// question, the log or the trace.

#include "multiuser_schema.h"
#include "test_connection_fixture.h"

#include "util/modGlobal_creation.h"
#include "util/modLibTools.h"

#include "ado/Connection.h"

#include <QFile>

using com::Variant;

namespace {

// The hexadecimal literal does not fit an int32_t, so the cast wraps it to a negative number:
// 0x80040071 becomes -2147221391. The tests compare it with ComError::number() in that signed
// form.
constexpr int32_t kInvalidOperation = int32_t(0x80040071);
constexpr int32_t kProviderNotFound = int32_t(0x800A0E7A);

/// Answers the library's "Continuare ?" questions and keeps them.
class Questions {
public:
    explicit Questions(int answer)
    {
        // The handler keeps a pointer to this object and a copy of the answer, so the object must
        // stay where it is and must not be copied while its handler is installed.
        modLibTools::SetMessageBoxHandler([this, answer](const QString &prompt, int, const QString &) {
            asked << prompt;
            return answer;
        });
    }
    // Clears the handler instead of putting back an earlier one. When two of these are nested, the
    // outer one stops answering as soon as the inner one is gone.
    ~Questions() { modLibTools::SetMessageBoxHandler({}); }
    QStringList asked;
};

/// Runs a statement on the server when the test ends, whatever happened.
struct CleanUp {
    // Held by reference, so the connection has to outlive this object. Declaring it after the
    // connection is enough, because locals are destroyed in reverse order.
    ado::engine::Connection &server;
    QString statement;
    // Destructors are noexcept by default, so an error leaving this one would terminate the whole
    // test program.
    ~CleanUp()
    {
        try {
            server.execute(statement);
        } catch (const com::ComError &) {
            // Cleaning up must not hide the result of the test itself.
        }
    }
};

/// The whole text of a file; empty when it is missing.
QString fileText(const QString &path) { return QString::fromLatin1(readFileBytes(path)); }

} // namespace

TEST(DatabaseCreationTexts, PreparedStringsStatementsAndQuestion)
{
    struct PrepareCase { Kestrel_DatabaseType type; const char *in, *out; };
    // A bare path gets "Data Source=" in front, a list of entries is kept as it is, and the
    // provider follows from the kind. A string that already names its provider comes back
    // unchanged, and an unknown kind adds no provider.
    const PrepareCase prepare[] = {
        {krxtMSJet, "C:\\Dati\\Negozio.mdb", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Dati\\Negozio.mdb"},
        {krxtSQLite, "/home/u/negozio.sqlite", "Provider=SQLite;Data Source=/home/u/negozio.sqlite"},
        {krxtMSSQL, "Server=SRV;Database=Negozio", "Provider=SQLOLEDB;Server=SRV;Database=Negozio"},
        {krxtSQLite, "Provider=SQLite;Data Source=a.sqlite", "Provider=SQLite;Data Source=a.sqlite"},
        {krxtUnknown, "negozio", "Data Source=negozio"},
    };
    for (const PrepareCase &c : prepare)
        EXPECT_EQ(modGlobal::PrepareCreationString(c.type, QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

    // Several spellings fill the same field: "Data Source" and "Server" both give the server, so
    // SRV2, read last, wins over SRV1. "Initial Catalog" gives the database and "FILE" the data
    // file.
    const modGlobal::ServerCreationEntries e = modGlobal::ParseServerCreationEntries(QStringLiteral(
        "Provider=SQLOLEDB;Data Source=SRV1;Initial Catalog=Negozio;Server=SRV2;FILE=D:\\n.mdf;UID=sa;Pwd=segreta;"
        "Integrated Security=SSPI"));
    EXPECT_EQ(e.server, QStringLiteral("SRV2")) << "a later entry replaces an earlier one";
    EXPECT_EQ(e.database, QStringLiteral("Negozio"));
    EXPECT_EQ(e.dataFile, QStringLiteral("D:\\n.mdf"));
    EXPECT_EQ(e.login, QStringLiteral("sa"));
    EXPECT_EQ(e.password, QStringLiteral("segreta"));
    EXPECT_EQ(e.integratedSecurity, QStringLiteral("SSPI"));

    // The comparison is exact, down to the two blanks before FILENAME. The database name serves
    // twice, in brackets as the identifier and in quotes as the logical file name.
    EXPECT_EQ(modGlobal::GetCreateDatabaseStatement(QStringLiteral("Negozio"), QStringLiteral("D:\\n.mdf")),
              QStringLiteral("CREATE DATABASE [Negozio] ON PRIMARY (NAME = 'Negozio',  FILENAME = 'D:\\n.mdf')"));
    EXPECT_EQ(modGlobal::GetMissingDataFileQuestion(QStringLiteral("Negozio"), QStringLiteral("C:\\L\\Negozio.mdf")),
              QStringLiteral("Nome del file fisico mancante nella stringa di connessione, specificare per esempio "
                             "'INITIAL FILE NAME=[FilePath\\]Negozio.mdf' oppure 'FILE=[FilePath\\]Negozio.mdf'\r\r"
                             "Continuando verrà creato il seguente file:\rC:\\L\\Negozio.mdf"));

    struct PasswordCase { const char *newPassword, *oldPassword, *statement; };
    // The new password comes before the old one, and an empty one is written as the word Null.
    // With both empty there is nothing to change, so the statement itself is empty.
    const PasswordCase passwords[] = {
        {"nuova", "vecchia", "ALTER DATABASE PASSWORD nuova vecchia"},
        {"", "vecchia", "ALTER DATABASE PASSWORD Null vecchia"},
        {"nuova", "", "ALTER DATABASE PASSWORD nuova Null"},
        {"", "", ""},
    };
    for (const PasswordCase &c : passwords)
        EXPECT_EQ(modGlobal::GetDatabasePasswordStatement(QString::fromLatin1(c.newPassword),
                                                          QString::fromLatin1(c.oldPassword)),
                  QString::fromLatin1(c.statement));
}

TEST(DatabaseCreation, AnSQLiteArchiveFromItsPathAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("nuovo.sqlite"));
    clsConnection maker;

    maker.CreateDatabase(krxtUnknown, path);

    EXPECT_TRUE(QFile::exists(path)) << "the kind comes from the extension";
    EXPECT_EQ(maker.State(), krcsClosed) << "creating does not connect";
    // A second connection opens the new file and runs the shop's schema update on it, which shows
    // that the file is a usable database and not just a name on disk.
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + path, {}, {}, {}, krxtSQLite);
    auto db = kotest::shopDatabase();
    db->DB_CheckUpdate(*cn);
    EXPECT_TRUE(cn->ExistTable(QStringLiteral("vy_LoggedUsers")));
    EXPECT_NE(raisedError([&] { maker.CreateDatabase(krxtSQLite, path); }).number(), 0) << "an existing file stays";
}

TEST(DatabaseCreation, ALoginOnAnArchiveWithoutUsersAsksWhetherToGoOn)
{
    QTemporaryDir folder;
    clsConnection maker;
    {
        // The block ends the life of this handler before the second half of the test installs the
        // one that answers no.
        Questions yes(modLibTools::vbYes);
        maker.CreateDatabase(krxtSQLite, folder.filePath(QStringLiteral("a.sqlite")), QStringLiteral("mario"),
                             QStringLiteral("s3greta"));
        // ASSERT stops the test here when no question came, because the next lines index asked[0].
        ASSERT_EQ(yes.asked.size(), 1);
        EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("Impossibile attivare la sicurezza per l'utente mario , "
                                                         "l'errore è: ")));
        EXPECT_TRUE(yes.asked[0].endsWith(QStringLiteral("Continuare ?")));
        EXPECT_FALSE(yes.asked[0].contains(QStringLiteral("s3greta")));
    }
    // Answering yes lets the call return normally, and the file made before the login failed is
    // kept.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("a.sqlite"))));

    // Answering no turns the same failure into an error. A new file name is needed, since creating
    // over an existing file fails by itself and would hide what is tested.
    Questions no(modLibTools::vbNo);
    EXPECT_EQ(raisedError([&] {
                  maker.CreateDatabase(krxtSQLite, folder.filePath(QStringLiteral("b.sqlite")), QStringLiteral("mario"),
                                       QStringLiteral("s3greta"));
              }).number(),
              kInvalidOperation);
}

TEST(DatabaseCreation, KindsWithoutAReachableServerReportTheirProvider)
{
    clsConnection maker;
    // Both kinds get the same string and must fail for want of their provider, so the test passes
    // only on a machine where neither provider is found. No Questions object is installed here to
    // answer a prompt.
    for (const Kestrel_DatabaseType kind : {krxtMSJet, krxtMSSQL}) {
        const com::ComError e = raisedError([&] {
            maker.CreateDatabase(kind, QStringLiteral("Data Source=SRV;Initial Catalog=Negozio;FILE=D:\\n.mdf"),
                                 QStringLiteral("sa"), QStringLiteral("s3greta"));
        });
        EXPECT_EQ(e.number(), kProviderNotFound) << kind;
        EXPECT_FALSE(e.description().contains(QStringLiteral("s3greta")));
    }
}

TEST(DatabaseCreation, AMariaDBDatabaseOnTheServer)
{
    quorvik::testing::ScopedMariaDbDatabase scope;
    // Built on the scope's own database name, so that it does not collide with the database the
    // scope itself uses.
    const QString name = scope.name() + QStringLiteral("_nuovo");
    auto server = scope.connect();
    // Declared after the server connection, so it runs while that is still open, and before
    // CreateDatabase, so the database is dropped even when a later step throws. IF EXISTS covers a
    // creation that failed.
    const CleanUp drop{*server, QStringLiteral("DROP DATABASE IF EXISTS `") + name + QLatin1Char('`')};
    clsConnection maker;

    maker.CreateDatabase(krxtODBC, quorvik::testing::mariaDbAdoConnectionString(name));

    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(quorvik::testing::mariaDbAdoConnectionString(name), {}, {}, {}, krxtODBC);
    auto db = kotest::shopDatabase();
    db->DB_CheckUpdate(*cn);
    EXPECT_TRUE(cn->ExistTable(QStringLiteral("vy_LockedRows")));
    // The capitals in the literal must still find the one row of the table. In MariaDB that
    // depends on the collation in force for the column.
    auto rs = cn->GetRecordset(QStringLiteral("SELECT COUNT(*) FROM vy_MainProperties WHERE Name='ARTICOLI'"));
    EXPECT_EQ(rs->Fields()->Item(0)->Value().toLong(), 1) << "text compares without regard to case";
}

TEST(DatabasePasswords, AnArchiveWithoutPasswordsChangesNothingAndReconnects)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.sqlite"));
    clsConnection{}.CreateDatabase(krxtSQLite, path);
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + path, {}, {}, {}, krxtSQLite);
    const QString trace = folder.filePath(QStringLiteral("trace.txt"));
    // Tracing starts after the connection is open, so the file covers the password changes and the
    // reconnecting.
    modLibTools::SetTraceFile(trace);

    // No new and no old password is the case where GetDatabasePasswordStatement gives an empty
    // text. The query below proves that the connection really works and does not merely report
    // that it is connected.
    cn->ChangeDatabasePassword({});
    EXPECT_TRUE(cn->Connected());
    cn->ExecuteQueryDirect(QStringLiteral("SELECT 1"));

    {
        Questions no(modLibTools::vbNo);
        const com::ComError e = raisedError([&] { cn->ChangeDatabasePassword(QStringLiteral("p4ss'w0rd")); });
        EXPECT_EQ(e.number(), kInvalidOperation);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Impossibile cambiare la password al database, l'errore è: ")));
        EXPECT_FALSE(e.description().contains(QStringLiteral("p4ss'w0rd")));
        ASSERT_EQ(no.asked.size(), 1);
        EXPECT_FALSE(no.asked[0].contains(QStringLiteral("p4ss'w0rd")));
    }
    Questions yes(modLibTools::vbYes);
    cn->ChangeDatabasePassword(QStringLiteral("p4ss'w0rd"));
    EXPECT_TRUE(cn->Connected()) << "going on reconnects";
    // Naming a user selects the other message, about "l'utente mario" and not about the database.
    // Inside the lambda, refuse takes over from yes; afterwards no handler is left.
    const com::ComError user = raisedError([&] {
        Questions refuse(modLibTools::vbNo);
        cn->ChangeDatabasePassword(QStringLiteral("n3w"), QStringLiteral("mario"), QStringLiteral("p4ss'w0rd"));
    });
    EXPECT_TRUE(user.description().contains(QStringLiteral("Impossibile cambiare la password per l'utente mario , "
                                                           "l'errore è: ")));
    modLibTools::SetTraceFile({});
    const QString traced = fileText(trace);
    // Without this check an empty or missing trace would pass the two checks below without proving
    // anything.
    EXPECT_FALSE(traced.isEmpty());
    // Searches just for the part before the quote, so a copy of the password with its quote
    // doubled or escaped is found as well.
    EXPECT_FALSE(traced.contains(QStringLiteral("p4ss")));
    EXPECT_FALSE(traced.contains(QStringLiteral("n3w")));
}

TEST(DatabasePasswords, AServerUserChangesThePasswordWithTheOldOne)
{
    quorvik::testing::ScopedMariaDbDatabase scope;
    auto admin = scope.connect();
    // At most 21 characters, which keeps the name within MariaDB's limit for user names while the
    // end of the scope's name still tells the users of different runs apart.
    const QString user = QStringLiteral("u") + scope.name().right(20);
    const CleanUp dropUser{*admin, QStringLiteral("DROP USER IF EXISTS '") + user + QStringLiteral("'@'%'")};
    admin->execute(QStringLiteral("CREATE USER '") + user + QStringLiteral("'@'%' IDENTIFIED BY 'vecchia'"));
    admin->execute(QStringLiteral("GRANT ALL PRIVILEGES ON `") + scope.name() + QStringLiteral("`.* TO '") + user
                   + QStringLiteral("'@'%'"));
    auto cn = std::make_shared<clsConnection>();
    // This connection uses the scope's own account, not the new user. Changing the user's password
    // therefore does not touch the credentials it is connected with.
    cn->ConnectEx(scope.adoConnectionString(), {}, {}, {}, krxtODBC);
    QTemporaryDir folder;
    const QString trace = folder.filePath(QStringLiteral("trace.txt"));
    modLibTools::SetTraceFile(trace);
    // Tries a fresh login as the new user, since the open connection says nothing about that
    // user's password. A ComError counts as a refusal; other exceptions fail the test.
    const auto opensWith = [&](const QString &password) {
        auto session = ado::Connection::create();
        try {
            session->Open(cn->GetConnectionStringADO(false, true, true), user, password);
            return true;
        } catch (const com::ComError &) {
            return false;
        }
    };

    {
        Questions no(modLibTools::vbNo);
        // The wrong old password must be refused although the connection belongs to another
        // account, which shows that the old password is really checked.
        const com::ComError wrong = raisedError(
            [&] { cn->ChangeDatabasePassword(QStringLiteral("nuova"), user, QStringLiteral("sbagliata")); });
        EXPECT_TRUE(wrong.description().contains(QStringLiteral("Impossibile cambiare la password per l'utente ") + user));
        EXPECT_FALSE(wrong.description().contains(QStringLiteral("sbagliata")));
    }
    // The quote and the backslash both have a meaning inside a MariaDB literal. The login below
    // succeeds only if the server stored exactly these characters.
    cn->ChangeDatabasePassword(QStringLiteral("n'u\\ova"), user, QStringLiteral("vecchia"));

    EXPECT_TRUE(opensWith(QStringLiteral("n'u\\ova")));
    EXPECT_FALSE(opensWith(QStringLiteral("vecchia")));
    EXPECT_TRUE(cn->Connected()) << "the connection itself is left as it is";
    modLibTools::SetTraceFile({});
    // "ova" is the tail after the backslash, so it is found however the rest was escaped. It also
    // covers "nuova" from the refused attempt.
    EXPECT_FALSE(fileText(trace).contains(QStringLiteral("ova")));
    EXPECT_FALSE(fileText(trace).contains(QStringLiteral("vecchia")));
}
