// The ODBC engine on the MariaDB server that the test command starts.

#include "AdoTestSupport.h"

#include "ado/engine/Engine.h"
#include "com/TextValues.h"
#include "testing/MariaDbTestServer.h"

#include <chrono>
#include <thread>

using namespace ado::engine;
using com::Variant;
using quorvik::testing::ScopedMariaDbDatabase;

namespace {

using adotest::errorOf;

// Runs the text and copies its rows out at once. The recordset is a temporary that lives to the
// end of the return statement, so no open result is left on the connection for the next statement
// to run beside.
std::vector<std::vector<Variant>> rowsOf(Connection &cn, const QString &sql, std::span<const Variant> params = {})
{
    return readRows(*cn.query(sql, params));
}

// Takes the first column of the first row and ignores the rest. With no row, or a row without
// columns, it gives an empty Variant, so a comparison with an expected value fails as a normal
// check instead of reading past the end.
Variant scalar(Connection &cn, const QString &sql, std::span<const Variant> params = {})
{
    const auto rows = rowsOf(cn, sql, params);
    if (rows.empty() || rows.front().empty()) return Variant();
    return rows.front().front();
}

// The driver name configured for the test server. Errors are expected to carry it twice: in
// brackets at the start of the description and, bare, as the source.
QString driverSource() { return quorvik::testing::mariaDbServer().odbcDriver; }

// GoogleTest builds a new fixture object for each test, so tables made by one test are not in the
// way of another that uses the same names, such as t or k.
class OdbcEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database must exist first: the connection is opened through it and starts with it as
        // the current database.
        db = std::make_unique<ScopedMariaDbDatabase>();
        cn = db->connect();
    }

    // Declared before the connection, so that the connection closes first.
    std::unique_ptr<ScopedMariaDbDatabase> db;
    std::unique_ptr<Connection> cn;
};

TEST_F(OdbcEngine, ConnectsAndDescribesTheServer)
{
    EXPECT_EQ(cn->engineName(), "ODBC");
    EXPECT_EQ(cn->dbmsName(), "MariaDB");
    EXPECT_EQ(cn->userName(), quorvik::testing::mariaDbServer().user);
    EXPECT_FALSE(cn->transactionDdl()); // MySQL commits at every DDL statement
    // A backtick inside a name is doubled and the whole is wrapped in backticks, so the name
    // cannot end early. Letters outside ASCII pass unchanged.
    EXPECT_EQ(cn->quoteIdentifier("Quantità`x"), "`Quantità``x`");
    // Asks the server rather than the client which database is current, so a connection opened
    // without one would be noticed.
    EXPECT_EQ(scalar(*cn, "SELECT DATABASE()"), Variant(db->name()));
}

TEST_F(OdbcEngine, WrongPasswordIsALoginFailure)
{
    OpenParams p = db->openParams();
    // Adding to the configured password gives one that differs from it, whatever the configuration
    // holds.
    p.password += "wrong";

    const com::ComError e = errorOf([&] { openOdbc(p); });

    EXPECT_EQ(e.number(), EngineErrors::kLoginFailed);
    // 1045 is the server's own "access denied" code. It must survive beside the engine's number,
    // since callers can read either.
    EXPECT_EQ(e.nativeError(), 1045);
    EXPECT_TRUE(e.description().startsWith("[" + driverSource() + "] ")) << e.description().toStdString();
    // Descriptions end up in logs and message boxes, so the password that was tried must not
    // appear in them.
    EXPECT_FALSE(e.description().contains(p.password));
    // The failure comes before any statement is run, so there is no SQL text to report.
    EXPECT_TRUE(e.sql().isEmpty());
}

// The semicolon, equals sign and braces all have a meaning in a connection string, so a password
// holding them shows whether values are quoted and unquoted correctly on the way to the driver.
// The test goes through ado::Connection, because it is the parsing of whole connection strings
// that matters here.
TEST_F(OdbcEngine, APasswordWithSemicolonsBracesAndEqualsReachesTheDriverWhole)
{
    const auto &server = quorvik::testing::mariaDbServer();
    // Accounts belong to the server and not to a database, so the name is derived from this test's
    // database. Taking at most 20 characters of it keeps the user name within 21.
    const QString user = "u" + db->name().right(20);
    const QString password = "a;b}c=d{e";
    cn->execute("CREATE USER '" + user + "'@'%' IDENTIFIED BY '" + password + "'");
    // Removes the account on each way out of the test, including the early return of a failed
    // ASSERT. Dropping the test database would leave the account on the server.
    struct DropUser {
        Connection &cn;
        QString user;
        ~DropUser() { cn.execute("DROP USER IF EXISTS '" + user + "'@'%'"); }
    } dropUser{*cn, user};
    cn->execute("GRANT SELECT ON `" + db->name() + "`.* TO '" + user + "'@'%'");
    // Holds no credentials, so that each case below can supply them in its own way.
    const QString base = QStringLiteral("Provider=MSDASQL;Driver={%1};Server=%2;Port=%3;Database={%4}")
                             .arg(server.odbcDriver, server.host)
                             .arg(server.port)
                             .arg(db->name());
    // One way of handing over the credentials. The label in road goes into the failure trace, and
    // empty userID and password mean that the connection string alone carries them.
    struct Case {
        const char *road;
        QString connectionString, userID, password;
    };
    // Inside braces a closing brace is written twice and an opening one once: {a;b}}c=d{e} reads
    // as a;b}c=d{e. The third string also has a space after its closing brace, which must not
    // become part of the password.
    const Case cases[] = {
        {"passed apart", base, user, password},
        {"ODBC's keys, the value in braces", base + ";UID=" + user + ";PWD={a;b}}c=d{e}", {}, {}},
        {"OLE DB's keys, the value in braces", base + ";User ID=" + user + ";Password={a;b}}c=d{e} ", {}, {}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.road);
        auto session = ado::Connection::create();
        ASSERT_NO_THROW(session->Open(c.connectionString, c.userID, c.password));
        // CURRENT_USER() names the account the server matched, not the name the client sent, so
        // this proves that the login used the new account. Its host part is the % given in CREATE
        // USER.
        EXPECT_EQ(session->Execute("SELECT CURRENT_USER()")->Fields()->Item(0)->Value(), Variant(user + "@%"));
        EXPECT_EQ(session->DefaultDatabase(), db->name());
    }
    // The password is checked: its first piece alone is refused.
    const com::ComError refused =
        errorOf([&] { ado::Connection::create()->Open(base + ";UID=" + user + ";PWD={a}", {}, {}); });
    EXPECT_EQ(refused.nativeError(), 1045);
}

// Inserts all the texts first and reads them back in a second loop, so each value is fetched by
// its own key from a table that holds the others too.
TEST_F(OdbcEngine, BoundTextRoundTripsExactly)
{
    cn->execute("CREATE TABLE t (id INT PRIMARY KEY, s LONGTEXT)");
    // The second text needs its explicit length: 6 letters, the NUL and 5 letters make 12, and
    // without it the conversion would stop at the NUL. The emoji takes two UTF-16 units, which a
    // conversion working unit by unit would break. The last text is 20000 characters but 40000
    // bytes in UTF-8, so sizes counted in characters and in bytes differ.
    const QString texts[] = {
        "O'Brien said \"no\"; DROP TABLE t; --",
        QString::fromUtf16(u"before\0after", 12),
        "Quantità, perché, €, ß, Ωμέγα",
        "C:\\path\\with\\backslashes\\",
        QString::fromUtf16(u"emoji \U0001F600 beyond the BMP"),
        "",
        QString(20000, QChar(u'è')), // longer than one read buffer
    };

    for (int i = 0; i < int(std::size(texts)); ++i) {
        const Variant params[] = {int32_t(i), texts[i]};
        EXPECT_EQ(cn->execute("INSERT INTO t (id, s) VALUES (?, ?)", params), 1);
    }

    for (int i = 0; i < int(std::size(texts)); ++i) {
        const Variant id[] = {int32_t(i)};
        const Variant got = scalar(*cn, "SELECT s FROM t WHERE id = ?", id);
        // The empty text must come back as a string as well, not as null or as an empty Variant.
        ASSERT_TRUE(got.isString()) << i;
        EXPECT_EQ(got.rawString(), texts[i]) << "case " << i;
    }
    const Variant quoted[] = {texts[0]};
    // Uses the text with quotes and a DROP TABLE as a search value. A count of 1 shows that it was
    // compared as data and that the table is still there.
    EXPECT_EQ(scalar(*cn, "SELECT COUNT(*) FROM t WHERE s = ?", quoted), Variant(int32_t(1)));
}

TEST_F(OdbcEngine, CurrencyAndDecimalsRoundTrip)
{
    cn->execute("CREATE TABLE m (id INT PRIMARY KEY, c DECIMAL(19,4), w DECIMAL(16,5))");
    // The scaled integer counts ten-thousandths: 1 is 0.0001 and -5000 is -0.5. INT64_MAX is
    // 922337203685477.5807, which has 19 digits and fills DECIMAL(19,4) exactly; a detour through
    // a double would lose its last digits.
    const com::Currency values[] = {
        com::Currency::fromScaled(1), com::Currency::fromScaled(-5000), com::Currency::fromScaled(12345678),
        com::Currency::fromScaled(INT64_MAX), com::Currency::fromScaled(INT64_MIN), com::Currency::fromScaled(0),
    };
    for (int i = 0; i < int(std::size(values)); ++i) {
        const Variant params[] = {int32_t(i), values[i]};
        cn->execute("INSERT INTO m (id, c) VALUES (?, ?)", params);
    }
    // 123456789 scaled is 12345.6789, and the server adds 0.00001 to get 12345.67891. The fifth
    // decimal can be lost if the column is read as a Currency.
    const Variant wide[] = {Variant(com::Currency::fromScaled(123456789))};
    cn->execute("UPDATE m SET w = ? + 0.00001 WHERE id = 0", wide);

    auto rs = cn->query("SELECT c, w FROM m ORDER BY id");

    EXPECT_EQ(rs->columns()[0].type, adCurrency);
    EXPECT_EQ(rs->columns()[1].type, adNumeric); // five decimals do not fit a Currency
    for (int i = 0; i < int(std::size(values)); ++i) {
        ASSERT_TRUE(rs->next());
        EXPECT_EQ(rs->value(0), Variant(values[i])) << "case " << i;
        // The UPDATE touched id 0 alone, so w is still null in the other rows.
        if (i == 0) EXPECT_EQ(rs->value(1), Variant(12345.67891));
        else EXPECT_TRUE(rs->value(1).isNull());
    }
}

TEST_F(OdbcEngine, DatesTimesAndOtherTypesRoundTrip)
{
    cn->execute("CREATE TABLE v (id INT PRIMARY KEY, dt DATETIME, d DATE, tm TIME, b BIT, i SMALLINT, "
                "l INT, f DOUBLE, r FLOAT, bin LONGBLOB, u TINYINT UNSIGNED)");
    // A leap day with a time close to midnight, so that a wrong calendar step or a shift by a time
    // zone would change the date as well as the time.
    const com::Date when = com::makeDate(2024, 2, 29, 23, 59, 58);
    // The length 6 is given because the first byte is a NUL, which would otherwise end the data.
    // With the 20000 bytes added below, the value has 20006 bytes, among them quotes and a
    // backslash that would need escaping in SQL text.
    QByteArray bytes("\0\x01\xff'\"\\", 6);
    bytes += QByteArray(20000, '\x7f');
    // The same date and time goes to the DATETIME, DATE and TIME columns, and each is expected to
    // keep its own part. The byte array is bound as binary data, unlike an array of Variants,
    // which is refused.
    const Variant params[] = {int32_t(1), when, when, when, true, int16_t(-32768), int32_t(-2147483647), 1.0 / 3,
                              1.5f, Variant(com::SafeArray::fromBytes(bytes)), uint8_t(255)};
    cn->execute("INSERT INTO v VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", params);
    cn->execute("INSERT INTO v (id, b) VALUES (2, ?)", std::vector<Variant>{false});
    // Mixes Variant::null() and an empty Variant on purpose: both must be stored as NULL.
    const Variant nulls[] = {int32_t(3), Variant::null(), Variant(), Variant::null(), Variant::null()};
    cn->execute("INSERT INTO v (id, dt, d, b, bin) VALUES (?, ?, ?, ?, ?)", nulls);

    auto rs = cn->query("SELECT dt, d, tm, b, i, l, f, r, bin, u FROM v ORDER BY id");

    // Follows the order of the SELECT list, not of the table: l and f come here as columns 5 and
    // 6. BIT has to arrive as a Boolean, while TINYINT UNSIGNED stays a number.
    const int types[] = {adDBTimeStamp, adDBDate, adDBTime, adBoolean, adSmallInt,
                         adInteger,     adDouble, adSingle, adLongVarBinary, adUnsignedTinyInt};
    for (size_t c = 0; c < std::size(types); ++c) EXPECT_EQ(rs->columns()[c].type, types[c]) << "column " << c;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->value(0), Variant(when));
    EXPECT_EQ(rs->value(1), Variant(com::makeDate(2024, 2, 29)));
    // A time without a date is placed on 30 December 1899, day zero of Automation dates, so its
    // numeric value is just the fraction of a day.
    EXPECT_EQ(rs->value(2), Variant(com::makeDate(1899, 12, 30, 23, 59, 58)));
    EXPECT_EQ(rs->value(3), Variant(true));
    EXPECT_EQ(rs->value(4), Variant(int16_t(-32768)));
    EXPECT_EQ(rs->value(5), Variant(int32_t(-2147483647)));
    // Compared exactly. One third has no finite decimal form, so a detour through text with too
    // few digits would fail here.
    EXPECT_EQ(rs->value(6), Variant(1.0 / 3));
    EXPECT_EQ(rs->value(7), Variant(1.5f));
    ASSERT_TRUE(rs->value(8).isArray());
    EXPECT_EQ(rs->value(8).array().bytes(), bytes);
    EXPECT_EQ(rs->value(9), Variant(uint8_t(255)));
    ASSERT_TRUE(rs->next());
    // Row 2 shows that a stored false is read as false and not as null.
    EXPECT_EQ(rs->value(3), Variant(false));
    ASSERT_TRUE(rs->next());
    // Row 3: the positions of dt, d, b and bin, the four columns that were given a null.
    for (int c : {0, 1, 3, 8}) EXPECT_TRUE(rs->value(c).isNull()) << "column " << c;
    EXPECT_FALSE(rs->next());
}

TEST_F(OdbcEngine, IdentityIsPerConnection)
{
    cn->execute("CREATE TABLE a (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))");
    auto other = db->connect();

    cn->execute("INSERT INTO a (s) VALUES ('x')");
    cn->execute("INSERT INTO a (s) VALUES ('y')");
    other->execute("INSERT INTO a (s) VALUES ('z')");

    // The two connections share one counter: cn is given 1 and 2, then other is given 3. The
    // insert by other comes last, yet cn must still report 2, so the value cannot be taken from
    // the table's highest id.
    EXPECT_EQ(cn->lastInsertId(), Variant(int32_t(2)));
    EXPECT_EQ(other->lastInsertId(), Variant(int32_t(3)));
    EXPECT_EQ(scalar(*cn, "SELECT s FROM a WHERE id = 2"), Variant("y"));
}

// MySQL by default counts the rows an UPDATE changed, which is 0 when the values are identical.
// The engine has to give the count of matched rows, since a caller takes 0 to mean that the row is
// gone or was altered by someone else.
TEST_F(OdbcEngine, UpdateCountsMatchedRows)
{
    cn->execute("CREATE TABLE u (id INT PRIMARY KEY, s VARCHAR(10))");
    cn->execute("INSERT INTO u VALUES (1, 'same'), (2, 'same'), (3, 'other')");

    // Writing identical values still matches the rows: not a concurrency failure.
    EXPECT_EQ(cn->execute("UPDATE u SET s = 'same' WHERE id <= 2"), 2);
    EXPECT_EQ(cn->execute("UPDATE u SET s = 'x' WHERE id = 99"), 0);
    EXPECT_EQ(cn->execute("DELETE FROM u WHERE s = 'same'"), 2);
}

TEST_F(OdbcEngine, TransactionsCommitAndRollBack)
{
    // InnoDB is named because the test needs an engine with transactions; a table without them
    // would keep the row after the rollback.
    cn->execute("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    // This connection stays in autocommit, so each SELECT on it sees what is committed at that
    // moment and not an older snapshot.
    auto other = db->connect();

    cn->beginTransaction();
    EXPECT_TRUE(cn->inTransaction());
    cn->execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM t"), Variant(int32_t(0))); // not yet committed
    cn->rollback();
    EXPECT_FALSE(cn->inTransaction());
    EXPECT_EQ(scalar(*cn, "SELECT COUNT(*) FROM t"), Variant(int32_t(0)));

    cn->beginTransaction();
    cn->execute("INSERT INTO t VALUES (2)");
    cn->commit();
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM t"), Variant(int32_t(1)));

    // Autocommit is back after the transaction.
    cn->execute("INSERT INTO t VALUES (3)");
    // The count goes from 1 to 2 with no commit by cn, so the insert of 3 was committed on its
    // own.
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM t"), Variant(int32_t(2)));
    // A commit with no transaction open has to raise an error and not pass silently. The commit
    // above already ended the last one.
    EXPECT_EQ(errorOf([&] { cn->commit(); }).number(), EngineErrors::kGeneric);
}

TEST_F(OdbcEngine, TwoConnectionsSeeEachOthersCommittedRows)
{
    cn->execute("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10)) ENGINE=InnoDB");
    auto other = db->connect();

    cn->execute("INSERT INTO t VALUES (1, 'from a')");
    other->execute("INSERT INTO t VALUES (2, 'from b')");

    // Each connection must see the other's row as well as its own. ORDER BY fixes the order, so
    // the lists can be compared whole.
    EXPECT_EQ(rowsOf(*other, "SELECT s FROM t ORDER BY id"),
              (std::vector<std::vector<Variant>>{{Variant("from a")}, {Variant("from b")}}));
    EXPECT_EQ(rowsOf(*cn, "SELECT s FROM t ORDER BY id"), rowsOf(*other, "SELECT s FROM t ORDER BY id"));
}

TEST_F(OdbcEngine, InterruptFromAnotherThreadCancelsALongQuery)
{
    const auto start = std::chrono::steady_clock::now();
    // The pause gives the main thread time to get into the query. An interrupt sent before that
    // would find nothing running and have no effect.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cn->interrupt();
    });

    // Both the query and the first fetch are inside the call, because the cancellation may surface
    // in either one.
    const com::ComError e = errorOf([&] {
        auto rs = cn->query("SELECT SLEEP(10)");
        rs->next();
    });
    // The thread uses cn, so it must be finished before the connection is used again. A
    // std::thread destroyed while still joinable would end the whole program.
    canceller.join();

    EXPECT_EQ(e.number(), EngineErrors::kCanceled) << e.description().toStdString();
    EXPECT_EQ(e.sql(), "SELECT SLEEP(10)");
    // The query would take 10 seconds if left alone. Ending in under 5 shows that it was cut short
    // and not just reported as cancelled afterwards.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(scalar(*cn, "SELECT 1"), Variant(int32_t(1))); // the connection is still usable
    cn->interrupt(); // nothing running: no effect
    // An interrupt sent while idle must not be kept and then cancel the next statement.
    EXPECT_EQ(scalar(*cn, "SELECT 2"), Variant(int32_t(2)));
}

TEST_F(OdbcEngine, CommandTimeoutStopsAStatement)
{
    // The timeout is in seconds: 1 second against a statement of 5. The limit of 4 seconds further
    // down leaves room for a slow server and still proves that the statement did not run to its
    // end.
    cn->setCommandTimeout(1);
    const auto start = std::chrono::steady_clock::now();

    const com::ComError e = errorOf([&] { rowsOf(*cn, "SELECT SLEEP(5)"); });

    EXPECT_EQ(e.number(), int32_t(0x80040E31)) << e.description().toStdString(); // query timeout expired
    EXPECT_EQ(e.sql(), "SELECT SLEEP(5)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // Zero means no limit. SLEEP(1.2) runs past the former 1 second, so it would fail if the old
    // timeout were still in force.
    cn->setCommandTimeout(0);
    EXPECT_EQ(scalar(*cn, "SELECT SLEEP(1.2)"), Variant(int32_t(0)));
}

TEST_F(OdbcEngine, ALongerCommandTimeoutLetsALongerQueryFinish)
{
    // The driver gives up on a silent socket a moment after the command
    // timeout the connection opened with; a longer one set later must hold.
    OpenParams p = db->openParams();
    // The three numbers depend on each other: the 4 seconds of the query lie above the 1 second
    // set at opening and below the 10 set afterwards.
    p.commandTimeout = 1;
    auto shortLived = openOdbc(p);
    shortLived->setCommandTimeout(10);

    EXPECT_EQ(scalar(*shortLived, "SELECT SLEEP(4)"), Variant(int32_t(0))) << "SLEEP gives 0 when not interrupted";
}

// Adds a small set of tables to the fixture. The catalog tests compare complete lists of tables
// and keys, so a table added here changes what they expect.
class OdbcEngineCatalog : public OdbcEngine {
protected:
    void SetUp() override
    {
        OdbcEngine::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the code would go on and use a connection that may not be there.
        if (HasFatalFailure()) return;
        // The parent is created before the child, whose foreign key refers to it. Its columns
        // cover an integer key, a limited text, a currency and a long text, each expected under a
        // different ADO type.
        cn->execute("CREATE TABLE parent (id INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(20) NOT NULL, "
                    "price DECIMAL(19,4) DEFAULT 0, note TEXT, UNIQUE INDEX ix_code (code)) ENGINE=InnoDB");
        cn->execute("CREATE TABLE child (id INT PRIMARY KEY, parent_id INT, "
                    "CONSTRAINT fk_child_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE) "
                    "ENGINE=InnoDB");
        // "_" is a wildcard in catalog patterns: vyXkey must not match vy_key.
        cn->execute("CREATE TABLE vy_key (b INT, a INT, PRIMARY KEY (b, a))");
        cn->execute("CREATE TABLE vyXkey (id INT)");
    }

    // The values of one column of a rowset, by ADO column name.
    static std::vector<QString> column(SchemaKind kind, const std::vector<SchemaRow> &rows, const QString &name)
    {
        // The name's position in the list of column names is also its position in each row. An
        // unknown name gives an index past the end, where at() throws instead of handing back a
        // neighbouring cell.
        const auto &cols = schemaColumns(kind);
        const size_t at = size_t(std::find(cols.begin(), cols.end(), name) - cols.begin());
        std::vector<QString> out;
        // A null is written as <null>, so that it cannot be mistaken for an empty string in a
        // comparison.
        for (const auto &r : rows) out.push_back(r.at(at).isNull() ? QStringLiteral("<null>") : r.at(at).toString());
        return out;
    }
};

TEST_F(OdbcEngineCatalog, TablesRowsetWithRestrictions)
{
    // Restrictions go by position, here catalog, schema, name and type. An empty Variant leaves
    // its position open, and the ones at the end can be left out.
    const Variant byName[] = {Variant(), Variant(), Variant("vy_key")};
    const Variant bySchema[] = {Variant(), Variant("vy"), Variant()};
    const Variant byType[] = {Variant(), Variant(), Variant(), Variant("TABLE")};

    const auto one = cn->schema(SchemaKind::Tables, byName);
    const auto all = cn->schema(SchemaKind::Tables, byType);

    // With "_" taken as a wildcard, vyXkey would match too and there would be two rows.
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].size(), schemaColumns(SchemaKind::Tables).size());
    EXPECT_EQ(one[0][0], Variant(db->name())); // TABLE_CATALOG: MySQL's catalog is the database
    EXPECT_TRUE(one[0][1].isNull());            // TABLE_SCHEMA: none
    EXPECT_EQ(one[0][2], Variant("vy_key"));
    EXPECT_EQ(one[0][3], Variant("TABLE"));
    auto names = column(SchemaKind::Tables, all, "TABLE_NAME");
    // Sorted here so that the test does not depend on the order of the rowset. By character code
    // "X" comes before "_", hence vyXkey before vy_key.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{"child", "parent", "vyXkey", "vy_key"}));
    // MySQL has no schemas: rows without one match no schema restriction.
    EXPECT_TRUE(cn->schema(SchemaKind::Tables, bySchema).empty());
}

TEST_F(OdbcEngineCatalog, TablesRowsetListsOnlyTheArchivesDatabaseNotOnesNamedAlike)
{
    // The database's name with one "_" changed: a LIKE on the name (where
    // "_" is any character) would take it for the archive's own.
    QString alike = db->name();
    const qsizetype at = alike.lastIndexOf(u'_');
    // Also stops the test when the name has no underscore: lastIndexOf then gives -1, which must
    // not be used as an index below.
    ASSERT_GT(at, 5);
    alike[at] = u'x';
    cn->execute(QStringLiteral("CREATE DATABASE `%1`").arg(alike));
    // The second database lies outside the one the fixture manages, so it needs its own clean-up,
    // which also runs when a check ends the test early.
    struct Drop {
        Connection &cn;
        QString name;
        ~Drop() { cn.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)); }
    } drop{*cn, alike};
    cn->execute(QStringLiteral("CREATE TABLE `%1`.intrusa (id INT)").arg(alike));

    const Variant byName[] = {Variant(), Variant(), Variant("intrusa")};
    EXPECT_TRUE(cn->schema(SchemaKind::Tables, byName).empty()) << "a table of another database";
    // The list without restrictions must keep to the current database as well, not just the search
    // by name.
    auto names = column(SchemaKind::Tables, cn->schema(SchemaKind::Tables), "TABLE_NAME");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{"child", "parent", "vyXkey", "vy_key"}));
    const Variant upper[] = {Variant(), Variant(), Variant("PARENT")};
    EXPECT_EQ(cn->schema(SchemaKind::Tables, upper).size(), 1u) << "names match without regard to case";
}

TEST_F(OdbcEngineCatalog, ColumnsRowsetDescribesEachColumn)
{
    const Variant restrict[] = {Variant(), Variant(), Variant("parent")};

    const auto rows = cn->schema(SchemaKind::Columns, restrict);

    const auto kind = SchemaKind::Columns;
    EXPECT_EQ(column(kind, rows, "COLUMN_NAME"), (std::vector<QString>{"id", "code", "price", "note"}));
    EXPECT_EQ(column(kind, rows, "ORDINAL_POSITION"), (std::vector<QString>{"1", "2", "3", "4"}));
    // DECIMAL(19,4) fits a Currency and is described as one. VARCHAR and TEXT differ too: the
    // first is a text of limited length, the second a long one.
    EXPECT_EQ(column(kind, rows, "DATA_TYPE"),
              (std::vector<QString>{QString::number(adInteger), QString::number(adVarWChar),
                                    QString::number(adCurrency), QString::number(adLongVarWChar)}));
    // The indexes follow the column order checked above: 1 is code, 2 is price and 3 is note.
    EXPECT_EQ(column(kind, rows, "CHARACTER_MAXIMUM_LENGTH")[1], "20");
    EXPECT_EQ(column(kind, rows, "NUMERIC_PRECISION")[2], "19");
    EXPECT_EQ(column(kind, rows, "NUMERIC_SCALE")[2], "4");
    const auto nullable = column(kind, rows, "IS_NULLABLE");
    // Compared with the text a Variant gives for the same Boolean, so the test does not depend on
    // how true and false are spelled.
    EXPECT_EQ(nullable[1], Variant(false).toString());
    EXPECT_EQ(nullable[3], Variant(true).toString());
    EXPECT_EQ(column(kind, rows, "COLUMN_HASDEFAULT")[2], Variant(true).toString());
}

TEST_F(OdbcEngineCatalog, IndexesRowsetMarksPrimaryAndUniqueIndexes)
{
    // For indexes the table name is the fifth restriction, not the third as for tables and
    // columns.
    const Variant parent[] = {Variant(), Variant(), Variant(), Variant(), Variant("parent")};
    const Variant composite[] = {Variant(), Variant(), Variant(), Variant(), Variant("vy_key")};

    const auto rows = cn->schema(SchemaKind::Indexes, parent);
    const auto all = cn->schema(SchemaKind::Indexes);

    const auto kind = SchemaKind::Indexes;
    // There is one row for each column of an index. Both indexes of parent have a single column,
    // which gives two rows.
    ASSERT_EQ(rows.size(), 2u);
    const auto names = column(kind, rows, "INDEX_NAME");
    // Does not assume which index comes first: if PRIMARY is row 0 the other is row 1, and the
    // reverse.
    const size_t pk = names[0] == "PRIMARY" ? 0 : 1, ix = 1 - pk;
    EXPECT_EQ(names[ix], "ix_code");
    EXPECT_EQ(column(kind, rows, "PRIMARY_KEY")[pk], Variant(true).toString());
    EXPECT_EQ(column(kind, rows, "PRIMARY_KEY")[ix], Variant(false).toString());
    EXPECT_EQ(column(kind, rows, "UNIQUE")[ix], Variant(true).toString());
    EXPECT_EQ(column(kind, rows, "COLUMN_NAME")[ix], "code");
    // The key was declared as (b, a), so its columns must come in that order. A rowset sorted by
    // column name would give a, b.
    EXPECT_EQ(column(kind, cn->schema(kind, composite), "COLUMN_NAME"), (std::vector<QString>{"b", "a"}));
    // Without a table restriction every table's indexes are listed.
    const auto tables = column(kind, all, "TABLE_NAME");
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "child"), 2); // its key and the foreign key's index
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "parent"), 2);
}

TEST_F(OdbcEngineCatalog, ForeignKeysRowsetListsKeyColumnsAndRules)
{
    // A foreign key has a table at each end: the third restriction names the table referred to,
    // and the sixth the one that holds the key.
    const Variant byChild[] = {Variant(), Variant(), Variant(), Variant(), Variant(), Variant("child")};
    const Variant byParent[] = {Variant(), Variant(), Variant("parent")};

    const auto rows = cn->schema(SchemaKind::ForeignKeys, byChild);

    const auto kind = SchemaKind::ForeignKeys;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(column(kind, rows, "PK_TABLE_NAME")[0], "parent");
    EXPECT_EQ(column(kind, rows, "PK_COLUMN_NAME")[0], "id");
    EXPECT_EQ(column(kind, rows, "FK_TABLE_NAME")[0], "child");
    EXPECT_EQ(column(kind, rows, "FK_COLUMN_NAME")[0], "parent_id");
    EXPECT_EQ(column(kind, rows, "FK_NAME")[0], "fk_child_parent");
    EXPECT_EQ(column(kind, rows, "DELETE_RULE")[0], "CASCADE");
    // The constraint says nothing about updates, so the default rule is expected, next to the
    // CASCADE it does declare for deletes.
    EXPECT_EQ(column(kind, rows, "UPDATE_RULE")[0], "NO ACTION");
    EXPECT_EQ(column(kind, rows, "ORDINAL")[0], "1");
    // The same key must be found from the parent's side and with no restriction, as it is the one
    // foreign key in the database.
    EXPECT_EQ(cn->schema(kind, byParent).size(), 1u);
    EXPECT_EQ(cn->schema(kind).size(), 1u);
}

TEST_F(OdbcEngineCatalog, ForeignKeysRowsetListsEachKeysColumnsTogetherInTheirOrder)
{
    // Several two-column keys to one table: the driver orders by the
    // column's place in its key, so the keys' first columns may come before
    // any second one; a reader that groups a key's rows as they come would
    // split every key.
    cn->execute("CREATE TABLE pair (a INT, b INT, PRIMARY KEY (a, b)) ENGINE=InnoDB");
    // For "w" this adds the columns wa and wb and the constraint fk_w from (wa, wb) to pair (a,
    // b). The loop makes four such keys.
    QString keys;
    for (const char *side : {"w", "x", "y", "z"})
        keys += QStringLiteral(", %1a INT, %1b INT, CONSTRAINT fk_%1 FOREIGN KEY (%1a, %1b) REFERENCES pair (a, b)")
                    .arg(QLatin1String(side));
    cn->execute(QStringLiteral("CREATE TABLE refs (id INT PRIMARY KEY%1) ENGINE=InnoDB").arg(keys));
    const Variant byRefs[] = {Variant(), Variant(), Variant(), Variant(), Variant(), Variant("refs")};

    const auto rows = cn->schema(SchemaKind::ForeignKeys, byRefs);

    const auto kind = SchemaKind::ForeignKeys;
    const auto names = column(kind, rows, "FK_NAME"), columns = column(kind, rows, "FK_COLUMN_NAME");
    const auto ordinals = column(kind, rows, "ORDINAL");
    // Four keys of two columns make 8 rows. This must be fatal, because the loop reads rows i and
    // i + 1 together.
    ASSERT_EQ(rows.size(), 8u);
    QStringList seen;
    for (size_t i = 0; i < rows.size(); i += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], names[i + 1]);
        EXPECT_FALSE(seen.contains(names[i])) << "a key listed in two places";
        seen << names[i];
        // Drops the three characters of "fk_": fk_w leaves w, from which the expected column names
        // wa and wb are built.
        const QString side = names[i].mid(3);
        EXPECT_EQ(columns[i], side + "a");
        EXPECT_EQ(columns[i + 1], side + "b");
        EXPECT_EQ(ordinals[i], "1");
        EXPECT_EQ(ordinals[i + 1], "2");
    }
}

TEST_F(OdbcEngineCatalog, ResultColumnsNameTheirBaseTableAndKey)
{
    // Covers a plain key column, a renamed column, a price and a computed value, read through a
    // table alias. The base names must be the real table and column, not p or c.
    auto rs = cn->query("SELECT p.id, p.code AS c, p.price, p.id + 1 AS expr FROM parent p");

    const auto &cols = rs->columns();
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[1].name, "c");
    EXPECT_EQ(cols[1].baseTable, "parent");
    EXPECT_EQ(cols[1].baseColumn, "code");
    EXPECT_EQ(cols[1].definedSize, 20);
    EXPECT_FALSE(cols[1].nullable);
    EXPECT_TRUE(cols[0].keyColumn);
    EXPECT_TRUE(cols[0].autoIncrement);
    EXPECT_FALSE(cols[1].keyColumn);
    EXPECT_TRUE(cols[1].writable);
    // A computed value comes from no table column, so there is nothing an update could write back
    // to.
    EXPECT_TRUE(cols[3].baseTable.isEmpty());
    EXPECT_FALSE(cols[3].writable);
    // The columns come in key order. A table without a primary key gives an empty list and no
    // error.
    EXPECT_EQ(cn->primaryKey("vy_key"), (std::vector<QString>{"b", "a"}));
    EXPECT_TRUE(cn->primaryKey("vyXkey").empty());
}

// One failing statement with the ADO number, the server's own code and a piece of text that are
// expected from it.
struct ErrorCase {
    const char *sql;
    int32_t number;
    int native;
    const char *words; // what the library looks for in the description
};

TEST_F(OdbcEngineCatalog, ErrorsCarryAdoNumbersAndTheFailingSql)
{
    // These two rows set up the conflicts: code 'A' is taken, parent 1 has a child, and there is
    // no parent 99.
    cn->execute("INSERT INTO parent (id, code) VALUES (1, 'A')");
    cn->execute("INSERT INTO child VALUES (1, 1)");
    // A duplicate key carries the generic number while the other broken constraints carry the
    // integrity one, so a caller has to tell a duplicate by the native code or the wording.
    const ErrorCase cases[] = {
        {"INSERT INTO parent (id, code) VALUES (2, 'A')", EngineErrors::kGeneric, 1062, "duplicat"},
        {"INSERT INTO child VALUES (2, 99)", EngineErrors::kIntegrity, 1452, " integrit"},
        {"UPDATE parent SET id = 5 WHERE id = 1", EngineErrors::kIntegrity, 1451, " integrit"},
        {"INSERT INTO parent (id, code) VALUES (3, NULL)", EngineErrors::kIntegrity, 1048, " integrit"},
        {"SELECT nothere FROM parent", EngineErrors::kSyntaxOrColumn, 1054, "nothere"},
        {"SELEC 1", EngineErrors::kSyntaxOrColumn, 1064, "syntax"},
        {"SELECT * FROM missing_table", EngineErrors::kNoTable, 1146, "missing_table"},
        {"DROP TABLE missing_table", EngineErrors::kNoTable, 1051, "missing_table"},
    };

    // Each statement fails and leaves the data as it was, so the cases do not depend on their
    // order.
    for (const ErrorCase &c : cases) {
        const com::ComError e = errorOf([&] { cn->execute(c.sql); });
        EXPECT_EQ(e.number(), c.number) << c.sql << ": " << e.description().toStdString();
        EXPECT_EQ(e.nativeError(), c.native) << c.sql;
        EXPECT_TRUE(e.description().contains(c.words, Qt::CaseInsensitive)) << e.description().toStdString();
        EXPECT_TRUE(e.description().startsWith("[" + driverSource() + "] ")) << e.description().toStdString();
        EXPECT_EQ(e.source(), driverSource());
        EXPECT_EQ(e.sql(), c.sql);
    }
}

TEST_F(OdbcEngineCatalog, LockConflictSaysDeadlock)
{
    cn->execute("INSERT INTO parent (id, code) VALUES (1, 'A')");
    auto other = db->connect();
    // Shortens the wait for a row lock, 50 seconds by default, so that the conflict shows after
    // about one second. It applies to this session alone.
    other->execute("SET SESSION innodb_lock_wait_timeout = 1");
    cn->beginTransaction();
    // The open transaction keeps the lock on this row until the rollback, so the update from the
    // other connection has to wait and then give up.
    cn->execute("UPDATE parent SET code = 'B' WHERE id = 1");

    const com::ComError e = errorOf([&] { other->execute("UPDATE parent SET code = 'C' WHERE id = 1"); });
    cn->rollback();

    EXPECT_EQ(e.nativeError(), 1205);
    EXPECT_EQ(e.number(), EngineErrors::kGeneric);
    // The server's message for 1205 speaks of a lock wait timeout and not of a deadlock, so the
    // word has to come from the engine. The spaces on both sides demand a separate word inside the
    // sentence.
    EXPECT_TRUE(e.description().toLower().contains(" deadlock ")) << e.description().toStdString();
}

// A text with markers is prepared once per connection and run again with
// other values: every run must read and write as a text run afresh would.
TEST_F(OdbcEngine, ATextWithMarkersRunAgainReadsAndWritesAsItsValuesSay)
{
    cn->execute("CREATE TABLE k (id INT PRIMARY KEY, s VARCHAR(10))");
    const QString insert = "INSERT INTO k (id, s) VALUES (?, ?)";
    const QString byKey = "SELECT * FROM k WHERE id = ?";
    for (int i = 1; i <= 3; ++i) {
        const Variant row[] = {int32_t(i), QString("r%1").arg(i)};
        EXPECT_EQ(cn->execute(insert, row), 1);
    }
    const Variant one[] = {int32_t(1)}, two[] = {int32_t(2)}, three[] = {int32_t(3)}, none[] = {int32_t(9)};

    // Each key its own row; a text whose earlier rows are still unread runs
    // beside them.
    auto first = cn->query(byKey, one);
    // Runs the same text with key 2 while the result for key 1 is still open. The next line then
    // reads r1 from the first, so the second run must not have closed it or replaced its rows.
    EXPECT_EQ(rowsOf(*cn, byKey, two), (std::vector<std::vector<Variant>>{{Variant(int32_t(2)), Variant("r2")}}));
    EXPECT_EQ(readRows(*first), (std::vector<std::vector<Variant>>{{Variant(int32_t(1)), Variant("r1")}}));
    first.reset();
    EXPECT_TRUE(rowsOf(*cn, byKey, none).empty());

    // A write that fails leaves the text to run well with other values.
    const Variant duplicate[] = {int32_t(2), Variant("again")};
    const com::ComError e = errorOf([&] { cn->execute(insert, duplicate); });
    EXPECT_EQ(e.nativeError(), 1062);
    // The error quotes the text with its markers, as the caller passed it.
    EXPECT_EQ(e.sql(), insert);
    const Variant fourth[] = {int32_t(4), Variant("r4")};
    EXPECT_EQ(cn->execute(insert, fourth), 1);

    // The end of a transaction, either way, keeps the texts running.
    cn->beginTransaction();
    const Variant fifth[] = {int32_t(5), Variant("r5")};
    EXPECT_EQ(cn->execute(insert, fifth), 1);
    // Takes row 5 away again, so the same insert can be repeated below without a duplicate key.
    cn->rollback();
    EXPECT_TRUE(rowsOf(*cn, byKey, std::span<const Variant>(fifth, 1)).empty());
    cn->beginTransaction();
    EXPECT_EQ(cn->execute(insert, fifth), 1);
    cn->commit();
    EXPECT_EQ(scalar(*cn, "SELECT s FROM k WHERE id = ?", fifth), Variant("r5"));

    // Columns added by this connection or by another one are read with the
    // rows of the same text.
    cn->execute("ALTER TABLE k ADD COLUMN n INT DEFAULT 7");
    // SELECT * gave two columns when this text was first run. The description has to be taken
    // anew, or the third column would be missing.
    auto widened = cn->query(byKey, three);
    ASSERT_EQ(widened->columns().size(), 3u);
    EXPECT_EQ(widened->columns()[2].name, "n");
    EXPECT_EQ(readRows(*widened), (std::vector<std::vector<Variant>>{{Variant(int32_t(3)), Variant("r3"), Variant(int32_t(7))}}));
    widened.reset();
    // This change comes from another connection, so cn gets no sign of it and cannot rely on
    // having seen the ALTER itself.
    db->connect()->execute("ALTER TABLE k ADD COLUMN m VARCHAR(5) DEFAULT 'x'");
    const auto again = cn->query(byKey, three);
    ASSERT_EQ(again->columns().size(), 4u);
    EXPECT_EQ(again->columns()[3].name, "m");
    EXPECT_EQ(readRows(*again),
              (std::vector<std::vector<Variant>>{{Variant(int32_t(3)), Variant("r3"), Variant(int32_t(7)), Variant("x")}}));
}

// A row read by its key with the key written in runs one statement prepared
// for every key: each text must read what it says, and only a condition that
// is the key alone may stand for its number.
TEST_F(OdbcEngine, TextsReadingARowByItsKeyReadWhatTheySay)
{
    // OID_Padre begins with the key's name, so a match on the first letters would take a condition
    // on it for one on the key: OID_Padre=1 finds r2 and r3, while OID=1 finds r1.
    cn->execute("CREATE TABLE k (OID INT PRIMARY KEY, OID_Padre INT, s VARCHAR(30))");
    cn->execute("INSERT INTO k VALUES (1, NULL, 'r1'), (2, 1, 'r2'), (3, 1, 'r3'), (4, 2, 'r4')");
    cn->execute("CREATE TABLE n (OID INT PRIMARY KEY, s VARCHAR(30))");
    // These values look like key conditions themselves. A literal holding one must reach the
    // server unchanged, or the search for it finds nothing.
    cn->execute("INSERT INTO n VALUES (1, 'a WHERE OID=2'), (2, 'a WHERE (n.OID=3)')");
    using Rows = std::vector<std::vector<Variant>>;
    const Rows none;
    struct Case {
        const char *sql;
        Rows rows;
    };
    // The expected rows are what the server gives for the text as written. The value 02 equals 2
    // and still finds r2, while 21474836470 is beyond a 32-bit integer and must find nothing, not
    // wrap round to some other key.
    const Case cases[] = {
        {"SELECT s FROM k WHERE (k.OID=2)", {{Variant("r2")}}},
        {"SELECT s FROM k WHERE (k.OID=3)", {{Variant("r3")}}},
        {"SELECT s FROM k WHERE OID=4 ORDER BY s", {{Variant("r4")}}},
        {"SELECT s FROM k WHERE (k.OID_Padre=1) ORDER BY k.s DESC", {{Variant("r3")}, {Variant("r2")}}},
        {"SELECT s FROM k WHERE (k.OID=9)", none},
        // The key and more, or another condition after it.
        {"SELECT s FROM k WHERE (k.OID=2) OR (k.OID=3) ORDER BY s", {{Variant("r2")}, {Variant("r3")}}},
        {"SELECT s FROM k WHERE k.OID=2 AND s='r2'", {{Variant("r2")}}},
        {"SELECT s FROM k WHERE k.OID=2 OR k.OID=4 ORDER BY s", {{Variant("r2")}, {Variant("r4")}}},
        // Numbers that are no key a marker could take.
        {"SELECT s FROM k WHERE (k.OID=02)", {{Variant("r2")}}},
        {"SELECT s FROM k WHERE (k.OID=0)", none},
        {"SELECT s FROM k WHERE (k.OID=21474836470)", none},
        // A key inside a field's subquery, before the outer condition or alone.
        {"SELECT (SELECT i.s FROM k AS i WHERE i.OID=2) AS x FROM k WHERE k.OID=3", {{Variant("r2")}}},
        {"SELECT s, (SELECT COUNT(*) FROM k AS i WHERE i.OID=1) AS c FROM k ORDER BY s",
         {{Variant("r1"), Variant(int32_t(1))},
          {Variant("r2"), Variant(int32_t(1))},
          {Variant("r3"), Variant(int32_t(1))},
          {Variant("r4"), Variant(int32_t(1))}}},
        {"SELECT s FROM k WHERE (k.OID=1) ORDER BY (SELECT 2)", {{Variant("r1")}}},
        // A condition like the key's inside a literal or a comment.
        {"SELECT OID FROM n WHERE s='a WHERE OID=2'", {{Variant(int32_t(1))}}},
        {"SELECT OID FROM n WHERE s='a WHERE (n.OID=3)'", {{Variant(int32_t(2))}}},
        {"SELECT s FROM k WHERE s=' WHERE OID=2 ORDER BY s'", none},
        {"SELECT s FROM k WHERE (k.OID=1) AND s<>' WHERE (k.OID=3)'", {{Variant("r1")}}},
        {"SELECT s FROM k WHERE k.OID=3 -- WHERE OID=2", {{Variant("r3")}}},
        {"SELECT s FROM k WHERE k.OID=3 # WHERE OID=2", {{Variant("r3")}}},
        {"SELECT s FROM k WHERE k.OID=4 /* WHERE OID=2 */", {{Variant("r4")}}},
    };
    // The second round runs the same texts once the first has left its statements prepared, so a
    // statement kept for one text and wrongly used for another would show.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            const Rows got = rowsOf(*cn, c.sql);
            EXPECT_EQ(got, c.rows) << c.sql << ", round " << round;
        }
    }

    // This has the form of a read by key but names a column that does not exist. The error must
    // quote the text as the caller wrote it, with the number 2 in place and not a marker.
    const QString failing = "SELECT nothere FROM k WHERE (k.OID=2)";
    const com::ComError e = errorOf([&] { rowsOf(*cn, failing); });
    EXPECT_EQ(e.nativeError(), 1054);
    EXPECT_EQ(e.sql(), failing);
    EXPECT_TRUE(e.description().contains("nothere")) << e.description().toStdString();
}

TEST_F(OdbcEngine, ValuesThatCannotBeBoundAreRefused)
{
    cn->execute("CREATE TABLE t (id INT)");
    // A list of Variants has no single SQL value to stand for it, unlike an array of bytes.
    const Variant params[] = {Variant(com::SafeArray::fromList({Variant(1), Variant(2)}))};

    const com::ComError e = errorOf([&] { cn->execute("INSERT INTO t VALUES (?)", params); });

    EXPECT_EQ(e.number(), com::vbErrTypeMismatch);
    // The refusal must leave nothing behind, not even a row with a null.
    EXPECT_EQ(scalar(*cn, "SELECT COUNT(*) FROM t"), Variant(int32_t(0)));
}

} // namespace
