// Data-change tracking between workstations: the change row of a table in
// vy_DataChanges, the signatures that say who changed what and when, the
// comparison with the signature a connection saw last, and the registry
// OIDs that name tables in the system tables.

#include "multiuser_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "util/modGlobal_errors.h"

#include "com/Runtime.h"

#include <QThread>

#include <cmath>

using com::Variant;

namespace {

// The error that GetTableOID raises when the registry holds more than one row for the same
// physical table.
constexpr int32_t kWrongStruct = int32_t(0x800400C8);

/// Counts the table's data-changed events.
struct ChangeCounter final : TableEventsListener {
    int changes = 0;
    void OnDataChanged(const std::shared_ptr<clsDataSource> &ds) override
    {
        // Only calls that carry no data source are counted, so an event raised by a particular
        // data source leaves the counter as it was.
        if (!ds) ++changes;
    }
};

// The tests lean on what ShopInUse supplies: mario as a connection already logged in, articoli as
// the table that changes, and admin for SQL that goes round the library's own bookkeeping.
class DataChanges : public kotest::ShopInUse {
protected:
    /// Adds an article through a data source of the connection. Signatures
    /// tell changes apart by the millisecond: the next change waits for the
    /// clock to move on.
    void addArticle(clsConnection &cn, const QString &code)
    {
        // The condition 1=0 matches no row, so the data source opens empty and serves only to add
        // the article.
        articoli->GetDataSource(cn.shared_from_this(), QStringLiteral("1=0"))
            ->AddRow({{QStringLiteral("Codice"), Variant(code)}});
        QThread::msleep(2);
    }
    // Runs one comparison and keeps what it found in lastUser, lastSignature and lastDate, which
    // describe the latest call only. Unless testOnly is set, the call also moves the connection's
    // remembered signature forward, so two calls in a row can give different answers. The first
    // call that meets a change row only sets the starting point and returns false.
    bool changed(clsConnection &cn, clsTable &t, bool testOnly = false, bool withParents = false)
    {
        // The outputs start from fresh locals and lastUser is emptied, so nothing found by an
        // earlier comparison can pass for a result of this one.
        double signature = 0;
        Variant date;
        lastUser.reset();
        const bool result = clsConnectionInternal::CheckTableDataChanges(cn, t, lastUser, testOnly, withParents, signature, date);
        lastSignature = signature;
        lastDate = date;
        return result;
    }
    int changeRows() const { return rowCount(QStringLiteral("vy_DataChanges")); }

    std::shared_ptr<clsDataSource> lastUser;
    double lastSignature = 0;
    Variant lastDate;
};

} // namespace

TEST(Signatures, SplitIntoTheUsersOIDAndTheTimeOfDay)
{
    clsConnection cn;

    // The whole part of a signature is the user's OID and the fraction is the time of day: 27.5625
    // is user 27 at 0.5625 of a day, or 13:30. Both numbers are exact in binary, so plain equality
    // is enough.
    EXPECT_EQ(cn.GetUserOIDFromSignature(27.5625), Variant(27.0));
    EXPECT_EQ(cn.GetTimeFromSignature(27.5625), 0.5625);
    EXPECT_EQ(cn.GetUserOIDFromSignature(0.25), Variant(0.0));
    // The serial of a date counts days, so taking off its floor leaves the time of day in the same
    // form as the signature.
    const double before = vb::Now().toDate().serial;
    const double signature = cn.GetCurrentSignature();
    EXPECT_LT(signature, 1) << "without a logged user the time alone";
    // The tolerance is two seconds, written as a fraction of the 86400 seconds in a day.
    EXPECT_NEAR(signature, before - std::floor(before), 2.0 / 86400);
    // Binary doubles cannot hold 11 decimals exactly: the scaled value is a
    // whole number up to rounding noise.
    const double scaled = signature * 1e11;
    EXPECT_NEAR(scaled, std::round(scaled), 1e-3) << "cut to 11 decimals";
}

TEST(Signatures, EachOfOneConnectionIsLaterThanTheOneBefore)
{
    // Changes made one after the other within one millisecond must still
    // tell the other workstations apart: each carries its own signature.
    clsConnection cn;
    double previous = cn.GetCurrentSignature();
    // The loop has no pause, unlike addArticle, so several calls can fall within the same
    // millisecond and the clock alone could not make every signature greater than the last.
    for (int i = 0; i < 200; ++i) {
        const double signature = cn.GetCurrentSignature();
        ASSERT_GT(signature, previous) << "signature " << i;
        previous = signature;
    }
}

TEST(Signatures, NoConnectionOfTheProgramMakesOneAnotherMadeAlready)
{
    // A link opened on a second archive stamps its structure's rows in a
    // burst, ahead of the clock; the working connection's next change, a
    // moment later by the clock, is still later than all of them.
    clsConnection link, working;
    double latest = 0;
    for (int i = 0; i < 1000; ++i) latest = link.GetCurrentSignature();
    // The working connection has made no signature yet. For its first one to be later than the
    // link's whole burst, the last signature given out has to be known across the program and not
    // per connection.
    const double next = working.GetCurrentSignature();
    // Without a login both signatures are bare fractions of a day, so multiplying their difference
    // by the 86400000 milliseconds of a day gives the gap in milliseconds.
    EXPECT_GT(next, latest) << "the link's last stamp lies " << std::lround((latest - next) * 86400000.0)
                            << " ms after the working connection's";
}

TEST_P(DataChanges, TheSignatureCarriesTheLoggedUser)
{
    const double signature = mario->GetCurrentSignature();

    EXPECT_EQ(mario->GetUserOIDFromSignature(signature).toLong(), loginOID(*mario).toLong());
    EXPECT_LT(mario->GetTimeFromSignature(signature), 1);
    addArticle(*mario, QStringLiteral("A1"));
    // The table holds just the one article, so the query needs no condition. Cutting off the
    // fraction removes the time and leaves the user's OID.
    EXPECT_EQ(std::trunc(scalar(QStringLiteral("SELECT vy_Signature FROM Articoli")).toDouble()),
              loginOID(*mario).toDouble())
        << "rows are stamped with the writer's signature";
}

TEST_P(DataChanges, AChangeOfAnotherProcessIsSeenOnceThroughItsSignature)
{
    EXPECT_FALSE(changed(*mario, *articoli)) << "a table without a change row is never changed";
    // The peer is another process driven by text commands. The prefix this-> is required, because
    // inside its own initializer the name peer already means the new variable.
    auto peer = this->peer(QStringLiteral("BANCO"), QStringLiteral("piero"));
    ASSERT_EQ(peer->send(QStringLiteral("login")), QStringLiteral("ok"));
    EXPECT_EQ(peer->send(QStringLiteral("changed")), QStringLiteral("ok 0"));

    EXPECT_TRUE(peer->send(QStringLiteral("add P1")).startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(changeRows(), 1);
    EXPECT_FALSE(changed(*mario, *articoli)) << "the first look only remembers the signature";

    EXPECT_TRUE(peer->send(QStringLiteral("add P2")).startsWith(QStringLiteral("ok ")));
    ASSERT_TRUE(changed(*mario, *articoli));
    // Exact equality is intended: the comparison must hand back the stored signature itself, not a
    // value computed again.
    EXPECT_EQ(lastSignature, scalar(QStringLiteral("SELECT Signature FROM vy_DataChanges")).toDouble());
    ASSERT_TRUE(lastUser);
    EXPECT_EQ(lastUser->ColValue(QStringLiteral("UserName")), Variant("piero"));
    EXPECT_EQ(lastUser->ColValue(QStringLiteral("ComputerName")), Variant("BANCO"));
    EXPECT_EQ(lastDate.toDate().serial, scalar(QStringLiteral("SELECT DateTime FROM vy_DataChanges")).toDate().serial);
    EXPECT_FALSE(changed(*mario, *articoli)) << "seen once";

    addArticle(*mario, QStringLiteral("M1"));
    EXPECT_EQ(changeRows(), 1) << "one row per table";
    // The peer has not looked since the change row came into being, yet it reports mario's change
    // at once. Its own additions do not count as news to it.
    EXPECT_EQ(peer->send(QStringLiteral("changed")), QStringLiteral("ok 1 mario"));
    QString computer, user;
    com::Date date;
    // This call tells who made the last recorded change even when it was the asking connection:
    // mario gets his own name and computer back.
    ASSERT_TRUE(mario->MultiUserDataChangesInfo(*articoli, computer, user, date));
    EXPECT_EQ(user, QStringLiteral("mario"));
    EXPECT_EQ(computer, QStringLiteral("CASSA1"));
}

TEST_P(DataChanges, TestOnlyKeepsReportingTheSameChange)
{
    auto anna = workstation();
    login(*anna, QStringLiteral("anna"), QStringLiteral("UFFICIO"));
    addArticle(*anna, QStringLiteral("A1"));
    // This look only remembers the signature of A1. Without it the checks below would be the first
    // to meet the change row and would report nothing.
    changed(*mario, *articoli);
    addArticle(*anna, QStringLiteral("A2"));

    // With testOnly set the remembered signature stays where it was, so a second look finds the
    // same difference. The first look without it stores the new signature, and after that nothing
    // differs.
    EXPECT_TRUE(changed(*mario, *articoli, true));
    EXPECT_TRUE(changed(*mario, *articoli, true));
    EXPECT_TRUE(changed(*mario, *articoli, false));
    EXPECT_FALSE(changed(*mario, *articoli, false));
}

TEST_P(DataChanges, AChangedParentMakesTheChildAndItsListenersKnow)
{
    auto servizi = table(QStringLiteral("Servizi"));
    auto listener = std::make_shared<ChangeCounter>();
    articoli->addEventListener(listener);
    auto anna = workstation();
    login(*anna, QStringLiteral("anna"), QStringLiteral("UFFICIO"));
    addArticle(*anna, QStringLiteral("A1"));
    // Servizi gets a change row of its own without any row being added, so the next look has a
    // signature to remember for the child as well as for its parent Articoli.
    clsConnectionInternal::SetTableDataChanged(*anna, *servizi);
    EXPECT_FALSE(changed(*mario, *servizi, false, true));

    addArticle(*anna, QStringLiteral("A2"));

    // This look has to come before the one with the parents, which remembers the new signature of
    // Articoli and so uses up the difference.
    EXPECT_FALSE(changed(*mario, *servizi, false, false)) << "without the parents only the table itself";
    EXPECT_TRUE(changed(*mario, *servizi, false, true));
    // The listener sits on Articoli while the question was asked about Servizi: the check of the
    // child told the parent's listeners, and did so once.
    EXPECT_EQ(listener->changes, 1);
}

TEST_P(DataChanges, SystemTablesAndConnectionsWithoutLoginRecordNothing)
{
    // Two separate reasons to record nothing: the table is one of the library's own, or the
    // connection has no logged user whose OID the change row could carry.
    clsConnectionInternal::SetTableDataChanged(*mario, *table(QStringLiteral("vy_LoggedUsers")));
    auto anonymous = workstation();
    clsConnectionInternal::SetTableDataChanged(*anonymous, *articoli);

    EXPECT_EQ(changeRows(), 0);
    EXPECT_FALSE(changed(*anonymous, *articoli));
}

TEST_P(DataChanges, RowsThatTwoWorkstationsAddedAtOnceBecomeOne)
{
    auto anna = workstation();
    login(*anna, QStringLiteral("anna"), QStringLiteral("UFFICIO"));
    const Variant oid = mario->GetTableOID(*articoli);
    const QString insert = QStringLiteral("INSERT INTO vy_DataChanges (DateTime, Signature, OID_DataTable, OID_DataUser) "
                                          "VALUES ('2024-01-01 10:00:00', %1, %2, %3)");
    // Two rows for one table are planted by hand, as they arise when two workstations both find no
    // row and both insert one.
    admin->execute(insert.arg(QStringLiteral("1.5"), oid.toString(), loginOID(*mario).toString()));
    admin->execute(insert.arg(QStringLiteral("2.5"), oid.toString(), loginOID(*anna).toString()));

    clsConnectionInternal::RecordTableDataChange(*anna, oid, 0);

    ASSERT_EQ(changeRows(), 1);
    // The planted signatures are 1.5 and 2.5, so a value below 2 would be the first row still
    // untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Signature FROM vy_DataChanges")).toDouble() < 2, false)
        << "the first row was updated with the new signature";
    // The planted first row named mario, so finding anna here shows that the user was rewritten
    // along with the signature.
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_DataUser FROM vy_DataChanges")).toLong(),
              loginOID(*anna).toLong());
}

TEST_P(DataChanges, InsideATransactionAChangeIsOnlyRemembered)
{
    auto cn = workstation(oloLockEditRow, vybTrue);
    login(*cn, QStringLiteral("luca"), QStringLiteral("CASSA3"));
    addArticle(*mario, QStringLiteral("A1"));
    // This look remembers the signature of A1, so the last check of the test has a starting point
    // to differ from.
    EXPECT_FALSE(changed(*cn, *articoli));
    const double before = scalar(QStringLiteral("SELECT Signature FROM vy_DataChanges")).toDouble();

    cn->BeginTrans();
    cn->LockOID(articoli, Variant(int32_t(1)), true);
    addArticle(*cn, QStringLiteral("L1"));
    cn->RollbackTrans();

    EXPECT_EQ(scalar(QStringLiteral("SELECT Signature FROM vy_DataChanges")).toDouble(), before)
        << "no change row is written inside the transaction";
    EXPECT_EQ(rowCount(QStringLiteral("Articoli")), 1);
    // The stored signature has not moved, so this answer comes from the connection's own memory of
    // the table it locked and changed.
    EXPECT_TRUE(changed(*cn, *articoli)) << "after the rollback the locked table is read again";
}

TEST_P(DataChanges, TableOIDsComeFromTheRegistry)
{
    const Variant oid = mario->GetTableOID(*articoli);
    EXPECT_EQ(oid.toLong(), scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='Articoli'")).toLong());
    // A system table has no row in the registry, and its name serves as its identifier.
    EXPECT_EQ(mario->GetTableOID(*table(QStringLiteral("vy_LockedRows"))), Variant("vy_LockedRows"));

    auto servizi = table(QStringLiteral("Servizi"));
    const Variant first = mario->GetTableOID(*servizi);
    // The registry's own rows that name the table go with its row.
    const auto unregister = [&] {
        const QString oid = scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='Servizi'")).toString();
        // Rows that point to the table's OID go before the row that owns it, so none is left
        // pointing at nothing.
        admin->execute(QStringLiteral("DELETE FROM vy_References WHERE OID_ContainerTable=") + oid);
        admin->execute(QStringLiteral("DELETE FROM vy_Inheritances WHERE OID_ChildTable=") + oid);
        admin->execute(QStringLiteral("DELETE FROM vy_MainProperties WHERE OID=") + oid);
    };
    unregister();
    // A fresh connection is needed, since mario already holds an OID for Servizi and would answer
    // without asking the registry.
    const Variant registered = workstation()->GetTableOID(*servizi);
    EXPECT_EQ(registered.toLong(), scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='Servizi'")).toLong())
        << "a table missing from the registry is registered";

    unregister();
    // Registry names have the form object:table. Both rows end in the same physical name, so the
    // lookup matches two rows and raises an error instead of picking one.
    for (const char *name : {"Vecchio:Servizi", "Nuovo:Servizi"}) {
        admin->execute(QStringLiteral("INSERT INTO vy_MainProperties (Name, Description, DateCreate, DateModify, Version) "
                                      "VALUES ('%1', '', '2024-01-01 00:00:00', '2024-01-01 00:00:00', 1)")
                           .arg(QString::fromLatin1(name)));
    }
    const com::ComError twice = raisedError([&] { workstation()->GetTableOID(*servizi); });
    EXPECT_EQ(twice.number(), kWrongStruct);
    EXPECT_TRUE(twice.description().endsWith(QStringLiteral("Troppi records per la Tabella [Servizi]")));
    // The row behind this OID has been deleted in the meantime, yet mario still answers with it:
    // the OID is looked up once per connection.
    EXPECT_EQ(mario->GetTableOID(*servizi), first) << "a connection keeps the OID it found";

    auto numbered = workstation();
    numbered->setMissingStructTableInfo(true);
    // Places count from 0, so the last table has the number Count() - 1 and Articoli, the last but
    // one, has Count() - 2. With ten tables that would be 8.
    EXPECT_EQ(numbered->GetTableOID(*articoli), Variant(int16_t(db->Tables()->Count() - 2)))
        << "without a registry a table is numbered by its place from 0";
}

INSTANTIATE_TEST_SUITE_P(Engines, DataChanges, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
