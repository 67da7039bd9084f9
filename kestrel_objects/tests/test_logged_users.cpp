// Logged users on a shared archive: the login row of a user on a computer,
// the refusal of a second login of the same user on the same computer unless
// it is a restart, the logout in its forms, and who sees whom.

#include "multiuser_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "database/clsTables.h"
#include "util/modGlobal_errors.h"

#include "ado/Connection.h"
#include "com/Runtime.h"

using com::Variant;
using kotest::SharedArchive;

namespace {

// The hex literal is above the largest int32_t and so unsigned; the cast turns it into the
// negative number that ComError::number() is compared with, here -2147221380. A refused second
// login raises it.
constexpr int32_t kCancelled = int32_t(0x8004007C);
// ChangeUser raises this one when it has no earlier connection or no database to work on.
constexpr int32_t kInvalidOperation = int32_t(0x80040071);

// The two helpers read vy_LoggedUsers without going through the connection under test, so they
// still answer after that connection has been closed or logged out.
class LoggedUsers : public SharedArchive {
protected:
    // Counts logged-out rows too: after UserLogout(false) it still gives 1, after UserLogout(true)
    // 0.
    int rows() const { return rowCount(QStringLiteral("vy_LoggedUsers")); }
    // A null result reads as not logged in, so false alone does not tell a row marked as logged
    // out from a deleted one. Tests that care check rows() as well.
    bool logged(const QString &user, const QString &computer) const
    {
        const Variant v = scalar(QStringLiteral("SELECT Logged FROM vy_LoggedUsers WHERE UserName='%1' AND ComputerName='%2'")
                                     .arg(user, computer));
        return !v.isNullish() && v.toBool();
    }
};

} // namespace

TEST_P(LoggedUsers, FirstLoginAddsTheRowLoggedInSinceNow)
{
    auto cn = workstation();
    // A date serial counts days, so times 86400 it counts seconds: half a day, 0.5, becomes 43200.
    // The floor drops the fraction, because a start time stored in whole seconds could otherwise
    // seem earlier than this reading.
    const double before = std::floor(vb::Now().toDate().serial * 86400.0);

    login(*cn, QStringLiteral("mario"), QStringLiteral("CASSA1"));

    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1")));
    const Variant start = scalar(QStringLiteral("SELECT StartLogged FROM vy_LoggedUsers"));
    const Variant end = scalar(QStringLiteral("SELECT EndLoggedLast FROM vy_LoggedUsers"));
    // The doubles are compared exactly: a fresh row must hold the same moment as its start and as
    // its last end.
    EXPECT_EQ(start.toDate().serial, end.toDate().serial);
    // The extra second absorbs rounding when the stored time is turned back into a serial.
    EXPECT_GE(start.toDate().serial * 86400.0, before - 1);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT TemporaryAccess FROM vy_LoggedUsers")).toBool());
    // ASSERT rather than EXPECT, since the next line dereferences the login row.
    ASSERT_TRUE(clsConnectionInternal::LoginRow(*cn));
    EXPECT_EQ(clsConnectionInternal::LoginRow(*cn)->ColValue(QStringLiteral("UserName")), Variant("mario"));
}

TEST_P(LoggedUsers, SecondLoginOfALoggedUserAsksWhetherItIsARestart)
{
    auto first = workstation();
    login(*first, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    auto second = workstation();
    answerer->answers = {true};  // not a restart

    // The login must fail by raising, not by quietly returning; raisedError hands the error back
    // so that its number and text can be compared with the question asked.
    const com::ComError refused =
        raisedError([&] { login(*second, QStringLiteral("mario"), QStringLiteral("CASSA1")); });

    EXPECT_EQ(refused.number(), kCancelled);
    ASSERT_EQ(answerer->questions.size(), 1u);
    const QString &question = answerer->questions[0].text;
    EXPECT_EQ(answerer->questions[0].type, oqmtDataLocked);
    EXPECT_TRUE(answerer->questions[0].preset) << "the preset answer refuses";
    EXPECT_TRUE(question.startsWith(QStringLiteral("< UTENTE GIA' CONNESSO >\r\rL'utente [mario] del computer [CASSA1] "
                                                   "risulta già connesso, data/ora di connessione [")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("]\r\rSi tratta di riavvio dopo un'interruzione anomala ?")));
    // Cuts the text just before its closing query. What is left, heading and connection time
    // included, must be the end of the error description, which may carry something in front of
    // it.
    const QString message = question.left(question.indexOf(QStringLiteral("\r\rSi tratta")));
    EXPECT_TRUE(refused.description().endsWith(message)) << "the error carries the message without the question";
    // The refusal leaves both sides as they were: the second connection gets no login row, and the
    // row of the first stays logged in.
    EXPECT_FALSE(clsConnectionInternal::LoginRow(*second));
    EXPECT_TRUE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1")));
    EXPECT_EQ(rows(), 1);

    // The same connection tries again after its refusal, so a failed login must leave it usable.
    // Only the answer differs: false lets the login through.
    answerer->answers = {false};  // a restart after a crash
    login(*second, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    ASSERT_TRUE(clsConnectionInternal::LoginRow(*second));
    EXPECT_EQ(rows(), 1) << "the restart takes the row over";
}

TEST_P(LoggedUsers, WithoutANotificationObjectASecondLoginIsRefused)
{
    auto first = workstation();
    login(*first, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    db->setEventNotificationObject(nullptr);
    auto second = workstation();

    // With nobody to ask, the login ends as if the answer had been that it is no restart: it
    // raises the same number and does not go ahead.
    EXPECT_EQ(raisedError([&] { login(*second, QStringLiteral("mario"), QStringLiteral("CASSA1")); }).number(),
              kCancelled);
}

TEST_P(LoggedUsers, EnglishDatabaseTellsInEnglishButAsksInItalian)
{
    auto first = workstation();
    login(*first, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    db->setLocaleLanguage(ollEnglish);
    auto second = workstation();

    // The returned error is dropped, as only the recorded question matters here. The language is
    // set on the database after the first login, so it is the second one that meets it.
    raisedError([&] { login(*second, QStringLiteral("mario"), QStringLiteral("CASSA1")); });

    ASSERT_EQ(answerer->questions.size(), 1u);
    const QString &question = answerer->questions[0].text;
    EXPECT_TRUE(question.startsWith(QStringLiteral("< CONSUMER ALREADY CONNECTED >\r\rUser [mario] from computer "
                                                   "[CASSA1] already result connected, date/time of connection [")));
    EXPECT_TRUE(question.endsWith(QStringLiteral("Si tratta di riavvio dopo un'interruzione anomala ?")));
}

TEST_P(LoggedUsers, TemporaryLoginNeitherAsksNorStays)
{
    auto first = workstation();
    // ChangeUser takes the pointer by reference and can fill it in, so it gets a local copy and
    // the fixture's own db stays out of its reach.
    std::shared_ptr<clsDatabase> database = db;
    // The temporary flag is the third argument of ChangeUser, which is called directly here, so
    // the computer name has to be set by hand first. The override names no connection and holds
    // for the second workstation too, which makes this the same user on the same computer.
    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA1"));
    first->ChangeUser(QStringLiteral("ospite"), database, true);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT TemporaryAccess FROM vy_LoggedUsers")).toBool());

    auto second = workstation();
    second->ChangeUser(QStringLiteral("ospite"), database, true);
    EXPECT_TRUE(answerer->questions.empty()) << "a temporary login does not block a second one";

    // Only the second connection logs out, and with false, which would keep the row of an ordinary
    // user. No row is left all the same, so the first connection has none of its own either.
    second->UserLogout(false);
    EXPECT_EQ(rows(), 0) << "a temporary user's row goes at logout";
}

TEST_P(LoggedUsers, LogoutMarksTheRowOrDeletesItWithItsLocks)
{
    auto cn = workstation();
    login(*cn, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    // With false the row survives and only its Logged mark is cleared, while the connection
    // forgets its login row.
    cn->UserLogout(false);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1")));
    EXPECT_FALSE(clsConnectionInternal::LoginRow(*cn));
    // Greater or equal, because login and logout can fall within the same stored instant.
    EXPECT_GE(scalar(QStringLiteral("SELECT EndLoggedLast FROM vy_LoggedUsers")).toDate().serial,
              scalar(QStringLiteral("SELECT StartLogged FROM vy_LoggedUsers")).toDate().serial);

    // Logs the same connection in again, so that the deleting form of logout starts from a
    // logged-in user who also holds a lock.
    login(*cn, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    auto articoli = table(QStringLiteral("Articoli"));
    cn->LockOID(articoli, Variant(int32_t(7)), true);
    ASSERT_EQ(rowCount(QStringLiteral("vy_LockedRows")), 1);

    cn->UserLogout(true);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(rowCount(QStringLiteral("vy_LockedRows")), 0);
    // The user came in through an ordinary login, so the flag comes from UserLogout(true). Code
    // that uses the connection again finds it still set.
    EXPECT_TRUE(clsConnectionInternal::TemporaryUser(*cn)) << "the flag stays set";
}

TEST_P(LoggedUsers, LogoutOfOthersSelectsByUserAndComputerOrTakesEveryone)
{
    auto a = workstation();
    login(*a, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    auto b = workstation();
    login(*b, QStringLiteral("anna"), QStringLiteral("CASSA2"));
    auto c = workstation();
    login(*c, QStringLiteral("anna"), QStringLiteral("UFFICIO"));
    auto articoli = table(QStringLiteral("Articoli"));
    b->LockOID(articoli, Variant(int32_t(1)), true);
    c->LockOID(articoli, Variant(int32_t(2)), true);

    // With both names given only the matching row is touched. False keeps that row, so three
    // remain, yet its lock goes: of the two locks only the one taken from UFFICIO is left.
    a->UserLogoutOther(db, QStringLiteral("anna"), QStringLiteral("CASSA2"), false);
    EXPECT_FALSE(logged(QStringLiteral("anna"), QStringLiteral("CASSA2")));
    EXPECT_TRUE(logged(QStringLiteral("anna"), QStringLiteral("UFFICIO")));
    EXPECT_EQ(rowCount(QStringLiteral("vy_LockedRows")), 1) << "anna's lock on CASSA2 is gone";

    // An empty computer name matches any computer. Both of anna's rows are deleted, the one
    // already logged out included, which takes the count from three to one.
    a->UserLogoutOther(db, QStringLiteral("anna"), {}, true);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rowCount(QStringLiteral("vy_LockedRows")), 0);

    // With both names empty there is no selection left, and the caller is not spared.
    a->UserLogoutOther(db, {}, {}, false);
    EXPECT_FALSE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1"))) << "the caller's own row included";
}

TEST_P(LoggedUsers, WorkstationsSeeEachOther)
{
    auto a = workstation();
    login(*a, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    auto b = workstation();
    login(*b, QStringLiteral("anna"), QStringLiteral("UFFICIO"));
    auto c = workstation();
    login(*c, QStringLiteral("luca"), QStringLiteral("MAGAZZINO"));
    // Luca's row stays but is no longer logged in: from here there are three rows and two
    // logged-in users, and the counts below depend on that difference.
    c->UserLogout(false);

    EXPECT_TRUE(a->UserLogged(db, QStringLiteral("anna"), QStringLiteral("UFFICIO")));
    // An empty user name asks whether anybody is logged in on that computer.
    EXPECT_TRUE(a->UserLogged(db, {}, QStringLiteral("UFFICIO")));
    EXPECT_FALSE(a->UserLogged(db, QStringLiteral("luca"), {}));
    // Both names must match in one and the same row: anna is logged in and CASSA1 is in use, but
    // not together.
    EXPECT_FALSE(a->UserLogged(db, QStringLiteral("anna"), QStringLiteral("CASSA1")));
    EXPECT_EQ(a->GetLoggedUsersCount(db, false), 2);
    // True leaves the caller's own row out of the count, so two logged-in users become one.
    EXPECT_EQ(a->GetLoggedUsersCount(db, true), 1);
    EXPECT_EQ(c->GetLoggedUsersCount(db, true), 2) << "without a login row every logged user counts";
    // GetUsersDS with false lists the logged-in users only; with true, as below, it lists the
    // logged-out ones too, three names in all.
    EXPECT_EQ(a->GetUsersDS(db, false)->RowCount(), 2);
    const auto all = b->GetUsersDS(db, true);
    QStringList names;
    for (bool more = all->RowFirst(); more; more = all->RowNext())
        names << all->ColValue(QStringLiteral("UserName")).toString();
    // Sorted before comparing, so the test does not depend on the order in which an engine returns
    // the rows.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("anna"), QStringLiteral("luca"), QStringLiteral("mario")}));
}

TEST_P(LoggedUsers, HostileNamesAreOnlyValues)
{
    // A name made to close the literal and add a condition of its own.
    const QString hostile = QStringLiteral("x' OR 'a'='a\\");
    auto a = workstation();
    login(*a, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    auto b = workstation();
    login(*b, hostile, QStringLiteral("CASSA'2"));

    EXPECT_EQ(rows(), 2);
    // The apostrophes and the final backslash must come back as part of the name, in the user and
    // in the computer alike.
    EXPECT_TRUE(a->UserLogged(db, hostile, QStringLiteral("CASSA'2")));
    // Had the name been cut at its first apostrophe, a user x would be found here.
    EXPECT_FALSE(a->UserLogged(db, QStringLiteral("x"), {}));
    // Were the OR read as a condition, it would hold for mario's row too and the deletion would
    // leave no rows instead of one.
    a->UserLogoutOther(db, hostile, {}, true);
    EXPECT_EQ(rows(), 1) << "only the hostile user's row went";
}

TEST_P(LoggedUsers, LogoutOverALostConnectionLeavesTheRowLoggedIn)
{
    auto cn = workstation();
    login(*cn, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    // Same user and computer as the login before it, which for an ordinary login is the case that
    // raises the restart question.
    cn->ADOConnection()->Close();

    // Must not raise. The connection drops its login row, but the row in the archive keeps its
    // Logged mark, and that is the state in which a later login of the same user asks about a
    // restart.
    cn->UserLogout(false);

    EXPECT_FALSE(clsConnectionInternal::LoginRow(*cn));
    EXPECT_TRUE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1")));
}

TEST_P(LoggedUsers, FirstQueryOnAnApplicationTableLogsTheUserIn)
{
    auto cn = std::make_shared<clsConnection>();
    // Has to be set before the login, which here happens inside OpenData and not through an
    // explicit call.
    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA1"));
    cn->ConnectEx(connectionString(), {}, {}, {}, kind(), nullptr, 0, kratMultiUser, vybDefault, oloLockEditRow,
                  mlmInfrastructure, QStringLiteral("mario"), vybFalse);
    EXPECT_EQ(rows(), 0) << "connecting does not log in";

    // The system table must be opened before Articoli: once the user is logged in, this check
    // could no longer show anything.
    table(QStringLiteral("vy_LoggedUsers"))->GetDataSource(cn)->OpenData();
    EXPECT_EQ(rows(), 0) << "a system table does not log in";
    table(QStringLiteral("Articoli"))->GetDataSource(cn)->OpenData();

    EXPECT_TRUE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1")));
    cn->Disconnect(false);
    EXPECT_FALSE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1"))) << "disconnecting logs out";
}

TEST_P(LoggedUsers, AConnectionForReadingReadsWithoutLoggingIn)
{
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(connectionString(), {}, {}, {}, kind(), nullptr, 0, kratReadOnly, vybDefault, oloLockNone,
                  mlmInfrastructure, QStringLiteral("mario"), vybFalse);

    // The same read of an application table logs in a multi-user connection; a user name was given
    // here too, so it is the read-only access that makes the difference.
    table(QStringLiteral("Articoli"))->GetDataSource(cn)->OpenData();

    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(clsConnectionInternal::LoginRow(*cn));
    cn->Disconnect(false);
}

TEST_P(LoggedUsers, ConnectionWithoutAUserNameNeverWritesARow)
{
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(connectionString(), {}, {}, {}, kind());
    // Makes the premise certain: the arguments left out of ConnectEx leave the user name empty.
    ASSERT_TRUE(cn->UserName().isEmpty());

    table(QStringLiteral("Articoli"))->GetDataSource(cn)->AddRow({{QStringLiteral("Codice"), Variant("A1")}});
    std::shared_ptr<clsDatabase> database = db;
    // Even a direct request to register the login, after a write to an application table, must
    // leave no row when there is no user name.
    clsConnectionInternal::RegisterUserLogin(*cn, database);

    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(clsConnectionInternal::LoginRow(*cn));
}

TEST_P(LoggedUsers, ChangeUserNeedsAConnectionAndADatabase)
{
    auto never = std::make_shared<clsConnection>();
    std::shared_ptr<clsDatabase> database = db;
    const com::ComError noConnection = raisedError([&] { never->ChangeUser(QStringLiteral("mario"), database); });
    EXPECT_EQ(noConnection.number(), kInvalidOperation);
    EXPECT_TRUE(noConnection.description().endsWith(
        QStringLiteral("Nessuna connessione precedente o dati di connessione non completi.")));

    auto cn = workstation();
    // The workstation is connected but has not logged in, so there is no login row from which the
    // missing database could be taken.
    std::shared_ptr<clsDatabase> none;
    const com::ComError noDatabase = raisedError([&] { cn->ChangeUser(QStringLiteral("mario"), none); });
    EXPECT_EQ(noDatabase.number(), kInvalidOperation);
    EXPECT_TRUE(noDatabase.description().endsWith(
        QStringLiteral("Nessun accesso precedente o informazioni sul database mancanti.")));

    login(*cn, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    // Now mario's login row supplies the database, so a null pointer is accepted and filled in.
    // Mario is logged out as anna logs in on the same computer.
    cn->ChangeUser(QStringLiteral("anna"), none);
    EXPECT_EQ(none, db) << "the login row's database is handed back";
    EXPECT_FALSE(logged(QStringLiteral("mario"), QStringLiteral("CASSA1")));
    EXPECT_TRUE(logged(QStringLiteral("anna"), QStringLiteral("CASSA1")));
}

TEST_P(LoggedUsers, ChangingTheSchemaLogsTheUserOutAndDeletesTheRow)
{
    auto cn = workstation();
    login(*cn, QStringLiteral("mario"), QStringLiteral("CASSA1"));

    // The setter has to compare before acting: setting the current value again must not cost the
    // user the login.
    cn->setUserSchema(cn->UserSchema());
    EXPECT_TRUE(clsConnectionInternal::LoginRow(*cn)) << "the same schema changes nothing";
    cn->setUserSchema(QStringLiteral("altro"));

    EXPECT_FALSE(clsConnectionInternal::LoginRow(*cn));
    // The row is deleted, not just marked as logged out as UserLogout(false) would do.
    EXPECT_EQ(rows(), 0);
}

// Runs each test above once for each engine in kEngines, so the SQL and the expected values in
// them must hold on all of those engines.
INSTANTIATE_TEST_SUITE_P(Engines, LoggedUsers, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
