// Row and table locks between workstations: taken and refused through the
// lock tables' unique index, asked about after the wait, released on unlock,
// at the end of a transaction, at logout and when another workstation logs
// the holder out, and cleared when a crashed workstation's user logs in again.

#include "multiuser_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "connection/itfProgress.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefColumns.h"

#include "com/Runtime.h"

#include <QTimer>

#include <chrono>
#include <cmath>

using com::Variant;

namespace {

// Raised when a lock attempt is given up, by an answer, by a stop, or because there is nobody to
// ask. The peer process reports the same number as error 8004007C.
constexpr int32_t kCancelled = int32_t(0x8004007C);

// Puts a second user next to mario, whose connection comes from the base fixture. anna is a
// workstation in the same process with her own connection and the computer name UFFICIO, so the
// tests can play both sides of a lock in turn.
class Locks : public kotest::ShopInUse {
protected:
    void SetUp() override
    {
        ShopInUse::SetUp();
        anna = workstation();
        login(*anna, QStringLiteral("anna"), QStringLiteral("UFFICIO"));
    }

    // Counts the lock rows of all holders. Table locks are in here too, as rows with RowOID 0, but
    // locks on custom text keys are kept in vy_LockedCustomRows and are not counted.
    int lockRows(const QString &where = {}) const { return rowCount(QStringLiteral("vy_LockedRows"), where); }

    std::shared_ptr<clsConnection> anna;
};

} // namespace

TEST_P(Locks, ALockIsOneRowNamingTableRowAndHolder)
{
    QString computer, user;
    com::Date date;
    // The row is stamped while the lock is taken, the connection notes its
    // own time once it is: they lie no further apart than the call lasted
    // (plus the whole second a column may keep).
    const auto started = std::chrono::steady_clock::now();
    mario->LockOID(articoli, Variant(int32_t(7)), true);
    const double lasted = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const com::Variant firstDate = scalar(QStringLiteral("SELECT DateTime FROM vy_LockedRows"));
    ASSERT_TRUE(mario->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, false));
    const com::Date firstHeld = date;
    // Date serials count days, so the difference is turned into seconds with 86400.
    EXPECT_LE(std::abs(firstHeld.serial - firstDate.toDate().serial) * 86400.0, lasted + 1.0);
    mario->LockOID(articoli, Variant(int32_t(7)), true);

    ASSERT_EQ(lockRows(), 1) << "locking again adds no row";
    EXPECT_EQ(scalar(QStringLiteral("SELECT DateTime FROM vy_LockedRows")).toDate().serial, firstDate.toDate().serial)
        << "the row keeps its first stamp";
    EXPECT_EQ(scalar(QStringLiteral("SELECT RowOID FROM vy_LockedRows")).toLong(), 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_DataTable FROM vy_LockedRows")).toLong(),
              mario->GetTableOID(*articoli).toLong());
    // The holder is stored as a login, not as a user name, so the lock belongs to one session on
    // one computer.
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_LoggedUser FROM vy_LockedRows")).toLong(),
              loginOID(*mario).toLong());
    EXPECT_TRUE(mario->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, false));
    EXPECT_EQ(computer, modOSWinUtil::GetLocalComputerName());
    EXPECT_EQ(user, QStringLiteral("mario"));
    EXPECT_EQ(date.serial, firstHeld.serial) << "the first lock's time stays";

    // Locks are not counted: one unlock is enough after two calls that locked the row.
    mario->LockOID(articoli, Variant(int32_t(7)), false);
    EXPECT_EQ(lockRows(), 0);
    EXPECT_FALSE(mario->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, true));
}

TEST_P(Locks, NoValueAndNothingHeldDoNothing)
{
    // A row that has no key, Empty or Null, gives nothing to lock; both calls return without an
    // error and add no row.
    for (const Variant &none : {Variant(), Variant::null()}) {
        mario->LockOID(articoli, none, true);
        mario->LockOID(articoli, none, false);
    }
    anna->LockOID(articoli, Variant(int32_t(3)), true);
    // mario unlocks a row that anna holds. The call raises nothing, and her row stays.
    mario->LockOID(articoli, Variant(int32_t(3)), false);

    EXPECT_EQ(lockRows(), 1) << "only the holder's own rows can go";
}

TEST_P(Locks, AnotherHoldersLockIsRefusedWithTheQuestionAndItsTexts)
{
    anna->LockOID(articoli, Variant(int32_t(7)), true);
    answerer->answers = {false, false, false};  // retry three times, then the preset

    // In these questions false means try again and true means give up. The list runs out after
    // three answers, so the fourth question is answered by its own preset, which is true by then,
    // and the lock is refused. The 0 at the end leaves no wait before a question is asked.
    const com::ComError refused = raisedError([&] { mario->LockOID(articoli, Variant(int32_t(7)), true, false, 0); });

    EXPECT_EQ(refused.number(), kCancelled);
    ASSERT_EQ(answerer->questions.size(), 4u);
    const QString first = answerer->questions[0].text;
    EXPECT_TRUE(first.startsWith(QStringLiteral("< DATI BLOCCATI >\r\rI dati risultano già in uso dall'utente [anna]\r"
                                                "Contesto: Articoli di magazzino\rComputer: UFFICIO\rData/Ora: ")));
    EXPECT_TRUE(first.endsWith(QStringLiteral("\r\rRiprovare ?")));
    // The attempt count appears from the second question on; the error text then carries the final
    // count of 4.
    EXPECT_FALSE(first.contains(QStringLiteral("Tentativi")));
    EXPECT_TRUE(answerer->questions[1].text.endsWith(QStringLiteral("\rTentativi: 2\r\rRiprovare ?")));
    EXPECT_FALSE(answerer->questions[2].preset);
    EXPECT_TRUE(answerer->questions[3].preset) << "the fourth question offers to give up";
    EXPECT_TRUE(refused.description().endsWith(QStringLiteral("\rTentativi: 4")));
    EXPECT_EQ(lockRows(), 1);

    QString computer, user;
    com::Date date;
    EXPECT_TRUE(mario->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, true));
    EXPECT_EQ(user, QStringLiteral("anna"));
    EXPECT_EQ(computer, QStringLiteral("UFFICIO"));
    EXPECT_TRUE(clsConnectionInternal::GetLockInfoText(*mario, articoli, Variant(int32_t(7)))
                    .startsWith(QStringLiteral("Dati bloccati dall'utente [anna], Oggetto: Articoli [7], Computer: "
                                               "UFFICIO, Data/Ora: ")));
    EXPECT_EQ(clsConnectionInternal::GetLockInfoText(*mario, articoli, Variant(int32_t(8))), QStringLiteral("I dati non risultano bloccati."));
}

TEST_P(Locks, RetryAfterTheHolderLetGoTakesTheLock)
{
    anna->LockOID(articoli, Variant(int32_t(7)), true);
    // Runs while the question is open, so the row is free by the time the retry comes. Just one
    // answer is ready; a second question would mean that the retry had failed.
    answerer->beforeAnswer = [&] { anna->LockOID(articoli, Variant(int32_t(7)), false); };
    answerer->answers = {false};

    mario->LockOID(articoli, Variant(int32_t(7)), true, false, 0);

    EXPECT_EQ(answerer->questions.size(), 1u);
    EXPECT_EQ(lockRows(), 1);
    QString computer, user;
    com::Date date;
    ASSERT_TRUE(anna->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, true));
    EXPECT_EQ(user, QStringLiteral("mario"));
}

TEST_P(Locks, TheProgramsStopEndsTheWaitForAnotherHolder)
{
    // Plays a program that is told to stop during the wait. It answers true on the third look, so
    // the count proves that the wait keeps asking and quits at the first yes.
    struct StopOnThirdLook final : itfProgress {
        int looks = 0;
        bool OnStopped() override { return ++looks >= 3; }
    };
    const auto progress = std::make_shared<StopOnThirdLook>();
    mario->setDefaultProgress(progress);
    anna->LockOID(articoli, Variant(int32_t(7)), true);

    const com::ComError stopped =
        raisedError([&] { mario->LockOID(articoli, Variant(int32_t(7)), true, false, 30); });

    EXPECT_EQ(stopped.number(), kCancelled);
    EXPECT_EQ(progress->looks, 3);
    EXPECT_TRUE(answerer->questions.empty()) << "stopped before the wait was over";
    EXPECT_EQ(lockRows(), 1);
}

TEST_P(Locks, EnglishDatabaseTellsTheLockInEnglish)
{
    // The language is set on the database object, and it changes the message that mario's
    // connection shows. Articoli di magazzino stays as it is, because it is the table's own
    // description and not a library text.
    db->setLocaleLanguage(ollEnglish);
    anna->LockOID(articoli, Variant(int32_t(7)), true);
    answerer->answers = {true};

    raisedError([&] { mario->LockOID(articoli, Variant(int32_t(7)), true, false, 0); });

    ASSERT_EQ(answerer->questions.size(), 1u);
    EXPECT_TRUE(answerer->questions[0].text.startsWith(QStringLiteral(
        "< LOCKED DATA >\r\rThe data are already in use by the user [anna]\rContext: Articoli di magazzino\r"
        "Computer: UFFICIO\rDate/Time: ")));
    EXPECT_TRUE(answerer->questions[0].text.endsWith(QStringLiteral("\r\rRiprovare ?")));
}

TEST_P(Locks, WithoutAnyoneToAskARowLockIsRefusedAtOnce)
{
    // Without a notification object no question can be asked, so the row lock ends as a
    // cancellation. LockOIDValidate is the form for callers that want False in place of the error.
    db->setEventNotificationObject(nullptr);
    anna->LockOID(articoli, Variant(int32_t(7)), true);

    EXPECT_EQ(raisedError([&] { mario->LockOID(articoli, Variant(int32_t(7)), true, false, 2); }).number(), kCancelled);
    EXPECT_FALSE(mario->LockOIDValidate(articoli, Variant(int32_t(7)), true)) << "or answers False when asked to";
    EXPECT_TRUE(mario->LockOIDValidate(articoli, Variant(int32_t(8)), false));
}

TEST_P(Locks, WithoutRowLocksOnlyOwnLocksAndTableLocksAreSeen)
{
    // This workstation works without row locks, so it does not look at the rows others hold,
    // though it still sees a table lock. mario, who uses row locks, does see anna's lock on row 7.
    auto free = workstation(oloLockNone);
    login(*free, QStringLiteral("luca"), QStringLiteral("MAGAZZINO"));
    anna->LockOID(articoli, Variant(int32_t(7)), true);
    anna->LockTable(articoli, true);
    QString computer, user;
    com::Date date;

    EXPECT_FALSE(free->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, true));
    EXPECT_TRUE(free->LockedTable(articoli, computer, user, date, true));
    EXPECT_TRUE(mario->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, true));
    EXPECT_FALSE(mario->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, false))
        << "without testing the other workstations only own locks count";
}

TEST_P(Locks, TableLocksAndRowLocksAreIndependent)
{
    // A table lock is a row with RowOID 0 beside the row locks. It neither shows up as a lock on
    // row 7 nor keeps mario from taking that row; code that needs both must ask for both.
    anna->LockTable(articoli, true);
    QString computer, user;
    com::Date date;

    EXPECT_FALSE(mario->LockedOID(articoli, Variant(int32_t(7)), computer, user, date, true));
    mario->LockOID(articoli, Variant(int32_t(7)), true);
    EXPECT_TRUE(mario->LockedTable(articoli, computer, user, date, true));
    EXPECT_EQ(user, QStringLiteral("anna"));
    EXPECT_EQ(lockRows(QStringLiteral("RowOID=0")), 1);

    answerer->answers = {true};
    raisedError([&] { mario->LockTable(articoli, true, false, 0); });
    ASSERT_EQ(answerer->questions.size(), 1u);
    EXPECT_TRUE(answerer->questions[0].text.startsWith(QStringLiteral("< TABELLA BLOCCATA >\r\rI dati risultano già in "
                                                                      "uso dall'utente [anna]\rContesto: ")));
    EXPECT_FALSE(answerer->questions[0].preset) << "a table question offers to retry";
}

TEST_P(Locks, TableWaitWithoutAnyoneToAskEndsWhenTheHolderLetsGoOrTheProgramStops)
{
    db->setEventNotificationObject(nullptr);
    anna->LockTable(articoli, true);
    // Both connections live in this thread, so the timer can fire only if the waiting LockTable
    // lets events run. Without that, anna could not let go and the wait would not end.
    QTimer::singleShot(50, [&] { anna->LockTable(articoli, false); });

    // Unlike a row lock, a table lock without anyone to ask keeps trying, even with a wait of 0.
    mario->LockTable(articoli, true, false, 0);
    EXPECT_EQ(lockRows(QStringLiteral("RowOID=0")), 1);
    QString computer, user;
    com::Date date;
    ASSERT_TRUE(anna->LockedTable(articoli, computer, user, date, true));
    EXPECT_EQ(user, QStringLiteral("mario"));

    // Now mario holds the table and anna waits. QueryingBreak, called on her own connection, ends
    // that wait with the cancellation error.
    QTimer::singleShot(50, [&] { anna->QueryingBreak(); });
    EXPECT_EQ(raisedError([&] { anna->LockTable(articoli, true, false, 0); }).number(), kCancelled);
}

TEST_P(Locks, ReleaseAllDeletesEveryLockAndStopsWritingLockRows)
{
    mario->LockOID(articoli, Variant(int32_t(1)), true);
    mario->LockOID(articoli, Variant(int32_t(2)), true);
    anna->LockOID(articoli, Variant(int32_t(3)), true);

    mario->LockReleaseAll();
    EXPECT_EQ(lockRows(), 1);
    mario->LockOID(articoli, Variant(int32_t(4)), true);
    EXPECT_EQ(lockRows(), 1) << "until the next login locks are kept in memory only";
    QString computer, user;
    com::Date date;
    EXPECT_TRUE(mario->LockedOID(articoli, Variant(int32_t(4)), computer, user, date, false));

    anna->setMultiUserDataLock(oloLockNone);
    EXPECT_EQ(lockRows(), 0) << "turning row locks off releases them";
}

TEST_P(Locks, LocksOfTheTransactionsDayStayUntilItEnds)
{
    auto cn = workstation(oloLockEditRow, vybTrue);
    login(*cn, QStringLiteral("luca"), QStringLiteral("CASSA3"));
    ASSERT_TRUE(cn->UseTransaction());
    QString computer, user;
    com::Date date;

    // Ends the transaction once by commit and once by rollback on the same connection. The second
    // round also depends on the first one leaving no lock behind.
    for (const bool commit : {true, false}) {
        // Row 1 is locked before the transaction and row 2 inside it, and both are unlocked inside
        // it. The release has to wait for the end: another user who got the row earlier could work
        // on data that is not committed yet or is about to be rolled back.
        cn->LockOID(articoli, Variant(int32_t(1)), true);
        cn->BeginTrans();
        cn->LockOID(articoli, Variant(int32_t(2)), true);
        cn->LockOID(articoli, Variant(int32_t(2)), false);
        cn->LockOID(articoli, Variant(int32_t(1)), false);

        // The transaction began today: both locks protect its rows until it ends.
        EXPECT_TRUE(cn->LockedOID(articoli, Variant(int32_t(2)), computer, user, date, false));
        EXPECT_TRUE(cn->LockedOID(articoli, Variant(int32_t(1)), computer, user, date, false));
        // A server has a system connection of its own: the lock rows are
        // there for the others at once, outside the transaction.
        if (kind() != krxtSQLite) {
            EXPECT_EQ(lockRows(), 2);
        }
        if (commit) cn->CommitTrans();
        else cn->RollbackTrans();

        // The end of the transaction carries out the unlocks that were put off, both in the lock
        // table and in what the connection itself remembers.
        EXPECT_EQ(lockRows(), 0);
        EXPECT_FALSE(cn->LockedOID(articoli, Variant(int32_t(2)), computer, user, date, false));
        EXPECT_FALSE(cn->LockedOID(articoli, Variant(int32_t(1)), computer, user, date, false));
    }
}

TEST_P(Locks, ATableWithACustomKeyIsLockedByItsTextKey)
{
    auto servizi = table(QStringLiteral("Servizi"));
    // Makes the OID of Servizi a custom column, so its key is text. Such locks go to
    // vy_LockedCustomRows, whose RowOID holds the key unchanged, while vy_LockedRows stays empty.
    clsDefColumnInternal::SetCustomDefinition(*servizi->OIDColumn(), QStringLiteral("Ore"), servizi->Columns());
    ASSERT_TRUE(servizi->OIDColumn()->CustomField());
    // A key made to close its literal: it must stay one value.
    const Variant key(QStringLiteral("A' OR 'x'='x\\"));

    anna->LockOID(servizi, key, true);
    ASSERT_EQ(rowCount(QStringLiteral("vy_LockedCustomRows")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RowOID FROM vy_LockedCustomRows")), key);
    EXPECT_EQ(lockRows(), 0);
    QString computer, user;
    com::Date date;
    EXPECT_TRUE(mario->LockedOID(servizi, key, computer, user, date, true));
    // If the quote inside the key had ended the literal, the value left would be A. Asking for A
    // must therefore find nothing.
    EXPECT_FALSE(mario->LockedOID(servizi, Variant(QStringLiteral("A")), computer, user, date, true));

    answerer->answers = {true};
    EXPECT_EQ(raisedError([&] { mario->LockOID(servizi, key, true, false, 0); }).number(), kCancelled);
    anna->UserLogout(false);
    EXPECT_EQ(rowCount(QStringLiteral("vy_LockedCustomRows")), 0);
}

// ---------------------------------------------------------------- two processes

TEST_P(Locks, AnotherProcessesLockIsRefusedUntilItsLogoutOrItsForcedLogout)
{
    // The call needs this-> because the new variable has the same name as the function and hides
    // it.
    auto peer = this->peer(QStringLiteral("BANCO"), QStringLiteral("piero"));
    // The peer is driven by text commands. It answers ok, with results after it, or error with the
    // number in hex and the message.
    ASSERT_EQ(peer->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(peer->send(QStringLiteral("lock 7")), QStringLiteral("ok"));
    answerer->answers = {true};

    EXPECT_EQ(raisedError([&] { mario->LockOID(articoli, Variant(int32_t(7)), true, false, 0); }).number(), kCancelled);
    ASSERT_EQ(answerer->questions.size(), 1u);
    EXPECT_TRUE(answerer->questions[0].text.contains(QStringLiteral("[piero]\rContesto: Articoli di magazzino\r"
                                                                    "Computer: BANCO\r")));

    // And the other way round: the peer meets mario's lock and gives up
    // at its fourth question.
    mario->LockOID(articoli, Variant(int32_t(8)), true);
    const QString refused = peer->send(QStringLiteral("lock 8"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("error 8004007C "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("I dati risultano già in uso dall'utente [mario]")));
    EXPECT_TRUE(peer->send(QStringLiteral("questions")).startsWith(QStringLiteral("ok 4 ")));

    // The peer's logout frees row 7, so mario gets it without a question; with row 8 he then holds
    // two.
    ASSERT_EQ(peer->send(QStringLiteral("logout")), QStringLiteral("ok"));
    mario->LockOID(articoli, Variant(int32_t(7)), true, false, 0);
    EXPECT_EQ(lockRows(), 2);

    ASSERT_EQ(peer->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(peer->send(QStringLiteral("lock 9")), QStringLiteral("ok"));
    // Logs piero out at BANCO from mario's side, without a command to the peer. His lock on row 9
    // goes with the login, so mario can take the row. The peer's own logout afterwards must cope
    // with locks that are gone.
    mario->UserLogoutOther(db, QStringLiteral("piero"), QStringLiteral("BANCO"), false);
    mario->LockOID(articoli, Variant(int32_t(9)), true, false, 0);
    EXPECT_EQ(lockRows(QStringLiteral("RowOID=9")), 1);
    EXPECT_EQ(peer->send(QStringLiteral("logout")), QStringLiteral("ok")) << "its own locks are gone already";
}

TEST_P(Locks, AnInsertThatKeepsFailingWithNothingInTheWayIsRaisedNotRetriedForever)
{
    // Two roads to a lock insert that fails again once the lock tables were
    // found free: a workstation without row locks does not look at another's
    // lock row, and a text key never fits an integer column. Each must end
    // with the insert's own failure, in a process of its own so that a loop
    // that never ends fails the test instead of hanging it.
    mario->LockOID(articoli, Variant(int32_t(7)), true);
    auto withoutRowLocks = peer(QStringLiteral("BANCO"), QStringLiteral("piero"), oloLockNone);
    ASSERT_EQ(withoutRowLocks->send(QStringLiteral("login")), QStringLiteral("ok"));
    auto withRowLocks = peer(QStringLiteral("RETRO"), QStringLiteral("gino"));
    ASSERT_EQ(withRowLocks->send(QStringLiteral("login")), QStringLiteral("ok"));
    // The pointer is borrowed: the two peers above own their processes and outlive the loop.
    struct Road {
        kotest::PeerWorkstation *workstation;
        const char *command;
    };

    for (const Road &road : {Road{withoutRowLocks.get(), "lock 7"}, Road{withRowLocks.get(), "lock abc"}}) {
        const QString reply = road.workstation->send(QString::fromLatin1(road.command), 30000);

        EXPECT_TRUE(reply.startsWith(QStringLiteral("error "))) << road.command << ": " << reply.toStdString();
        // A cancellation would suggest that somebody holds the row; the insert's own error tells
        // the caller what really failed.
        EXPECT_FALSE(reply.startsWith(QStringLiteral("error 8004007C"))) << road.command << ": not a cancellation";
        EXPECT_EQ(road.workstation->send(QStringLiteral("questions"), 30000), QStringLiteral("ok 0"))
            << road.command << ": nobody is asked about a lock nobody holds";
    }
    EXPECT_EQ(lockRows(), 1) << "mario's lock stays his";
}

TEST_P(Locks, LocksOfACrashedWorkstationStayUntilItsUserLogsInThereAgain)
{
    {
        auto peer = this->peer(QStringLiteral("BANCO"), QStringLiteral("piero"));
        ASSERT_EQ(peer->send(QStringLiteral("login")), QStringLiteral("ok"));
        ASSERT_EQ(peer->send(QStringLiteral("lock 5")), QStringLiteral("ok"));
        ASSERT_EQ(peer->send(QStringLiteral("locktable")), QStringLiteral("ok"));
        // The process ends without a logout, so its login and lock rows stay in the database, as
        // they would after a power cut.
        ASSERT_TRUE(peer->sendAndWaitForExit(QStringLiteral("crash")));
    }
    QString computer, user;
    com::Date date;
    EXPECT_TRUE(mario->LockedOID(articoli, Variant(int32_t(5)), computer, user, date, true)) << "no lock expires";
    EXPECT_EQ(user, QStringLiteral("piero"));

    // A new connection in this process plays the restarted computer. It logs in with the same user
    // and computer names as the crashed one, which is how the old locks are recognised as its own.
    auto restarted = workstation();
    answerer->answers = {false};  // yes, a restart after a crash
    login(*restarted, QStringLiteral("piero"), QStringLiteral("BANCO"));

    EXPECT_EQ(answerer->questions.size(), 1u);
    EXPECT_EQ(lockRows(), 0);
    EXPECT_FALSE(mario->LockedOID(articoli, Variant(int32_t(5)), computer, user, date, true));
    EXPECT_FALSE(mario->LockedTable(articoli, computer, user, date, true));
}

INSTANTIATE_TEST_SUITE_P(Engines, Locks, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
