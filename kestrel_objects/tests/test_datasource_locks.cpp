// A data source's row and table locks between two workstations: the row one
// of them holds is refused to the other with the holder named, the lock
// text tells who holds it, a table lock taken until the next write lets go
// when the row is written, and one events object holds one row at a time
// unless the locks are manual.

#include "multiuser_fixture.h"

#include "database/clsDatabase.h"
#include "util/modGlobal_errors.h"

using com::Variant;

namespace {

class DataSourceLocks : public kotest::ShopInUse {
protected:
    std::shared_ptr<clsDataSource> article(const QString &code)
    {
        auto ds = articoli->GetDataSource(mario, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
};

} // namespace

TEST_P(DataSourceLocks, TheOtherWorkstationIsRefusedARowHeldHereWithTheHolderNamedAndNothingWritten)
{
    const Variant oid = addArticle(QStringLiteral("A1"));
    auto ds = article(QStringLiteral("A1"));
    ds->LockRow(true);
    EXPECT_TRUE(ds->LockedRowByThis());
    EXPECT_TRUE(ds->LockedRowByConnection());
    EXPECT_FALSE(ds->LockedRowByOther()) << "a lock of this very connection";
    EXPECT_TRUE(modGlobal::IsSameOID(ds->RowOIDLocked(), oid));

    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    const QString refused = luigi->send(QStringLiteral("set A1 Prezzo 9"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("error 8004007C "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("Blocco dati fallito per l'OID [") + oid.toString() + QStringLiteral("], ")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("[mario]"))) << refused.toStdString();
    EXPECT_EQ(price(QStringLiteral("A1")), 1.0) << "the refused workstation wrote nothing";

    // Released, the other workstation writes.
    ds->LockRow(false);
    EXPECT_TRUE(ds->RowOIDLocked().isEmpty());
    EXPECT_FALSE(ds->LockedRowByThis());
    EXPECT_EQ(luigi->send(QStringLiteral("set A1 Prezzo 9")), QStringLiteral("ok"));
    EXPECT_EQ(price(QStringLiteral("A1")), 9.0);
    luigi->send(QStringLiteral("exit"));
}

TEST_P(DataSourceLocks, ARowHeldElsewhereIsReportedWithItsHolderAndRefusedHere)
{
    const Variant oid = addArticle(QStringLiteral("B1"));
    auto ds = article(QStringLiteral("B1"));
    EXPECT_EQ(ds->LockRowInfo(), QStringLiteral("I dati non risultano bloccati."));
    EXPECT_TRUE(ds->LockRowValidate(Variant::missing(), true));

    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("lock ") + oid.toString()), QStringLiteral("ok"));

    EXPECT_TRUE(ds->LockedRowByOther());
    EXPECT_TRUE(ds->LockedRow());
    EXPECT_TRUE(ds->IsLockedOID(oid));
    EXPECT_FALSE(ds->LockedRowByConnection());
    EXPECT_FALSE(ds->LockedRowByThis());
    const QString info = ds->LockRowInfo();
    EXPECT_TRUE(info.startsWith(QStringLiteral("Dati bloccati dall'utente [luigi], Oggetto: Articoli [")
                                + oid.toString() + QLatin1Char(']')))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Computer: BANCO"))) << info.toStdString();
    EXPECT_EQ(ds->LockRowInfo(oid), info);
    EXPECT_FALSE(ds->LockRowValidate(Variant::missing(), true));

    // Locking it here waits, asks, and is refused with the holder named.
    ds->setMultiUserDataLock(oloLockEditRow);
    answerer->answers = {true};
    try {
        ds->LockRow(true);
        ADD_FAILURE() << "a row another workstation holds was locked";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kCancelledErrorNumber);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Blocco dati fallito per l'OID [") + oid.toString()))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("[luigi]"))) << e.description().toStdString();
    }
    EXPECT_FALSE(ds->LockedRowByThis());
    EXPECT_TRUE(ds->RowOIDLocked().isEmpty());

    // A change of the row is refused the same way and the row stays as stored.
    answerer->answers = {true};
    EXPECT_THROW(ds->setColValue(QStringLiteral("Prezzo"), Variant(5.0)), com::ComError);
    EXPECT_FALSE(ds->RowEditing());
    EXPECT_EQ(price(QStringLiteral("B1")), 1.0);

    ASSERT_EQ(luigi->send(QStringLiteral("unlock ") + oid.toString()), QStringLiteral("ok"));
    EXPECT_FALSE(ds->LockedRowByOther());
    luigi->send(QStringLiteral("exit"));
}

TEST_P(DataSourceLocks, ATableLockTakenUntilTheWriteIsTakenOnceAndLetGoWhenTheRowIsWritten)
{
    addArticle(QStringLiteral("C1"));
    auto ds = article(QStringLiteral("C1"));
    EXPECT_FALSE(ds->LockTable(true, true)) << "a new table lock";
    EXPECT_TRUE(ds->LockTable(true, true)) << "already held: nothing done";
    QString computer, user;
    com::Date when;
    bool byThis = false;
    EXPECT_TRUE(ds->LockedTable(0, computer, user, when, byThis));
    EXPECT_TRUE(byThis);

    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("refuse")), QStringLiteral("ok")) << "luigi gives up waiting when asked";
    const QString refused = luigi->send(QStringLiteral("locktable"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("error "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("[mario]"))) << refused.toStdString();

    // The rows that follow the write (children, containers) still find the table held.
    bool heldAfterWrite = false;
    const auto follower = std::make_shared<int>(0);
    ds->Events()->OnExAfterUpdateRow.connect(follower, [&](clsDataSource &row, bool, bool, bool) {
        QString c, u;
        com::Date w;
        bool mine = false;
        heldAfterWrite = row.LockedTable(0, c, u, w, mine) && mine;
    });
    ds->setColValue(QStringLiteral("Prezzo"), Variant(2.0));
    ds->UpdateRow();
    EXPECT_TRUE(heldAfterWrite) << "the table lock went before the rows that follow the write";
    EXPECT_FALSE(ds->LockedTable(0, computer, user, when, byThis)) << "the write let the table lock go";
    EXPECT_FALSE(byThis);
    EXPECT_EQ(luigi->send(QStringLiteral("locktable")), QStringLiteral("ok"));

    // Held elsewhere: waited for, reported with its holder, and not taken.
    EXPECT_TRUE(ds->LockedTable(0, computer, user, when, byThis));
    EXPECT_EQ(user, QStringLiteral("luigi"));
    EXPECT_EQ(computer, QStringLiteral("BANCO"));
    EXPECT_TRUE(ds->LockTable(true, true));
    EXPECT_FALSE(ds->LockedTable(0, computer, user, when, byThis) && byThis);
    EXPECT_EQ(luigi->send(QStringLiteral("unlocktable")), QStringLiteral("ok"));

    // A table lock without the update rule lives until it is released.
    EXPECT_FALSE(ds->LockTable(true));
    ds->setColValue(QStringLiteral("Prezzo"), Variant(3.0));
    ds->UpdateRow();
    EXPECT_TRUE(luigi->send(QStringLiteral("locktable")).startsWith(QStringLiteral("error ")));
    EXPECT_TRUE(ds->LockTable(false));
    EXPECT_EQ(luigi->send(QStringLiteral("locktable")), QStringLiteral("ok"));
    luigi->send(QStringLiteral("exit"));
}

TEST_P(DataSourceLocks, ATableLockTakenUntilTheWriteIsLetGoByACancelAfterTheRowsThatFollowIt)
{
    addArticle(QStringLiteral("C2"));
    auto ds = article(QStringLiteral("C2"));
    ds->setColValue(QStringLiteral("Prezzo"), Variant(2.0));
    ASSERT_FALSE(ds->LockTable(true, true));
    const auto heldByThis = [](clsDataSource &row) {
        QString computer, user;
        com::Date when;
        bool mine = false;
        return row.LockedTable(0, computer, user, when, mine) && mine;
    };
    // As after a write, the rows that follow the cancel still find the table held.
    QStringList heard;
    const auto follower = std::make_shared<int>(0);
    ds->Events()->OnExAfterCancelRow.connect(follower, [&](clsDataSource &row, bool, bool, bool) {
        heard << QStringLiteral("after cancel: %1").arg(heldByThis(row) ? "held" : "free");
    });
    ds->Events()->OnStateChange.connect(follower, [&](clsDataSource &row, bool &, QString &) {
        heard << QStringLiteral("state change: %1").arg(heldByThis(row) ? "held" : "free");
    });

    EXPECT_TRUE(ds->CancelRow());

    EXPECT_EQ(heard, (QStringList{QStringLiteral("after cancel: held"), QStringLiteral("state change: held")}));
    EXPECT_FALSE(heldByThis(*ds)) << "the cancel let the table lock go";
    EXPECT_EQ(price(QStringLiteral("C2")), 1.0);
}

TEST_P(DataSourceLocks, OneEventsObjectHoldsOneRowUnlessTheLocksAreManual)
{
    const Variant a = addArticle(QStringLiteral("D1"));
    const Variant b = addArticle(QStringLiteral("D2"));
    for (const auto mode : {oloLockEditRow, oloLockManual}) {
        SCOPED_TRACE(int(mode));
        auto ds = articoli->GetDataSource(mario, QStringLiteral("Codice LIKE 'D%'"), QStringLiteral("Codice"));
        ds->setMultiUserDataLock(mode);
        ASSERT_TRUE(ds->RowFirst());
        ds->LockRow(true);
        ds->LockRow(true);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + clsDatabase::GetSysTableName_LockedRows()), 1)
            << "locking the same row twice registers it once";
        // The events object keeps the row; the move itself releases under a
        // row-lock mode, so the second row is locked through an explicit move
        // of the lock.
        ds->LockRow(true, b);
        EXPECT_TRUE(ds->LockedRowByConnection(b));
        ds->LockRow(false, b);
        ASSERT_TRUE(ds->RowNext());
        ds->LockRow(true);
        EXPECT_TRUE(ds->LockedRowByThis(b));
        EXPECT_EQ(ds->LockedRowByConnection(a), mode == oloLockManual) << "the first row stays held only when manual";
        ds->LockRow(false, a);
        ds->LockRow(false);
        EXPECT_FALSE(ds->LockedRowByConnection(b));
        // Releasing with nothing held does nothing.
        EXPECT_NO_THROW(ds->LockRow(false));
        EXPECT_TRUE(ds->RowOIDLocked().isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + clsDatabase::GetSysTableName_LockedRows()), 0);
    }
}

// Under locks for the edit a row held for it is in change before any of its
// values is: a move gives that up, which the data source hears as a cancel.
TEST_P(DataSourceLocks, ARowHeldForItsEditIsInChangeAndAMoveCancelsIt)
{
    addArticle(QStringLiteral("E1"));
    addArticle(QStringLiteral("E2"));
    auto ds = articoli->GetDataSource(mario, QStringLiteral("Codice LIKE 'E%'"), QStringLiteral("Codice"));
    ds->setMultiUserDataLock(oloLockEditRow);
    int cancels = 0;
    const auto owner = std::make_shared<int>(0);
    ds->Events()->OnCancelRow.connect(owner, [&cancels](clsDataSource &) { ++cancels; });
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_FALSE(ds->RowChanging());
    ds->LockRow(true);

    EXPECT_TRUE(ds->RowChanging());
    ASSERT_TRUE(ds->RowNext());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(ds->RowChanging());
    ds->Events()->OnCancelRow.disconnect(owner.get());
}

TEST_P(DataSourceLocks, ARowOfASystemTableIsNeverLocked)
{
    auto ds = table(clsDatabase::GetSysTableName_LockedRows())->GetDataSource(mario);
    try {
        ds->LockRow(true, Variant(int32_t(7)));
        ADD_FAILURE() << "a system table row was locked";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInhibitedOperation);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Blocco dati fallito per l'OID [7], ")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("Blocco dei dati non supportato nelle tabelle di sistema")));
    }
    EXPECT_FALSE(ds->LockedRow(Variant(int32_t(7))));
    EXPECT_TRUE(ds->LockRowValidate(Variant(int32_t(7))));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceLocks, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
