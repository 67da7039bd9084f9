// Workstations writing the same row: a value read before another
// workstation's write is refused or read again, never written over that
// write, whether the row is locked for its edit or not, whether the writes
// race from several processes at once, and whether the row is written by a
// data source or by a plain recordset of the connection.

#include "multiuser_fixture.h"

#include "connection/modGlobal_recordset.h"

#include "ado/Recordset.h"

using com::Variant;

namespace {

class ConcurrentWrites : public kotest::ShopInUse {
protected:
    /// luigi, logged in at the counter in a process of his own.
    std::unique_ptr<kotest::PeerWorkstation> luigiAtTheCounter()
    {
        auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
        EXPECT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
        return luigi;
    }
};

/// What the row holds after mario's till adds one to the price it works on.
struct StaleEdit {
    const char *name;
    Kestrel_LockMode lock;
    /// EditRow before the price is read: the edit must start from the
    /// stored row. Otherwise the price was read before luigi's write.
    bool editFirst;
};
constexpr StaleEdit kStaleEdits[] = {
    {"locked, read before the write", oloLockEditRow, false},
    {"locked, edited before reading", oloLockEditRow, true},
    {"unlocked, read before the write", oloLockNone, false},
    {"unlocked, edited before reading", oloLockNone, true},
};

} // namespace

TEST_P(ConcurrentWrites, AnEditNeverWritesOverWhatAnotherWorkstationStoredSinceTheRowWasRead)
{
    auto luigi = luigiAtTheCounter();
    int n = 0;
    for (const auto &c : kStaleEdits) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("S%1").arg(++n);
        addArticle(code, {}, 10.0);
        auto ds = articoli->GetDataSource(mario, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setMultiUserDataLock(c.lock);
        ASSERT_TRUE(ds->RowFirst());
        const double readBefore = ds->ColValue(QStringLiteral("Prezzo")).toDouble();
        ASSERT_EQ(luigi->send(QStringLiteral("set ") + code + QStringLiteral(" Prezzo 20")), QStringLiteral("ok"));

        if (c.editFirst) {
            // Taking the row for its edit reads what is stored now.
            ds->EditRow();
            const double price = ds->ColValue(QStringLiteral("Prezzo")).toDouble();
            EXPECT_EQ(price, 20.0);
            ds->setColValue(QStringLiteral("Prezzo"), Variant(price + 1));
            ds->UpdateRow();
            EXPECT_EQ(this->price(code), 21.0);
        } else {
            try {
                ds->setColValue(QStringLiteral("Prezzo"), Variant(readBefore + 1));
                ds->UpdateRow();
                ADD_FAILURE() << "a price read before luigi's write was written over it";
            } catch (const com::ComError &e) {
                EXPECT_TRUE(e.description().contains(QStringLiteral("Ultima modifica dell'utente [luigi]")))
                    << e.description().toStdString();
            }
            if (ds->RowChanging()) ds->CancelRow();
            EXPECT_EQ(this->price(code), 20.0);
        }
    }
    luigi->send(QStringLiteral("exit"));
}

namespace {

struct Race {
    const char *name;
    Kestrel_LockMode lock;
    int tills;
};
constexpr Race kRaces[] = {
    {"four tills without locks", oloLockNone, 4},
    {"two tills locking the row", oloLockEditRow, 2},
};
constexpr int kAttemptsPerTill = 25;

} // namespace

TEST_P(ConcurrentWrites, IncrementsRacingFromSeveralProcessesAreAllStoredAndNoneTwice)
{
    int n = 0;
    for (const auto &race : kRaces) {
        SCOPED_TRACE(race.name);
        const QString code = QStringLiteral("R%1").arg(++n);
        addArticle(code, {}, 0.0);
        std::vector<std::unique_ptr<kotest::PeerWorkstation>> tills;
        for (int i = 1; i <= race.tills; ++i) {
            tills.push_back(peer(QStringLiteral("CASSA%1").arg(i), QStringLiteral("cassiere%1").arg(i), race.lock));
            ASSERT_EQ(tills.back()->send(QStringLiteral("login")), QStringLiteral("ok"));
        }

        // Every till starts at once, and reports the increments it wrote.
        for (auto &till : tills)
            till->post(QStringLiteral("increment ") + code + QLatin1Char(' ') + QString::number(kAttemptsPerTill));
        int reported = 0;
        for (auto &till : tills) {
            const QString answer = till->answer(300000);
            ASSERT_TRUE(answer.startsWith(QStringLiteral("ok "))) << answer.toStdString();
            reported += answer.mid(3).toInt();
        }

        EXPECT_GT(reported, 0);
        EXPECT_EQ(price(code), double(reported)) << "increments reported written: " << reported;
        for (auto &till : tills) till->send(QStringLiteral("exit"));
    }
}

TEST_P(ConcurrentWrites, APlainRecordsetOfTheConnectionWritesOverNoChangeMadeElsewhere)
{
    auto luigi = luigiAtTheCounter();
    addArticle(QStringLiteral("P1"), QStringLiteral("vite"), 10.0);
    for (const auto access : {kratSingleUser, kratMultiUser}) {
        SCOPED_TRACE(access == kratSingleUser ? "single-user" : "multi-user");
        auto mine = std::make_shared<clsConnection>();
        mine->ConnectEx(connectionString(), {}, {}, {}, kind(), nullptr, 0, access, vybDefault, oloLockNone,
                        mlmInfrastructure, {}, vybFalse);
        const auto read = [&] {
            return mine->GetRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'P1'"), db,
                                      QStringLiteral("Articoli"));
        };
        const auto write = [&](const ado::RecordsetPtr &rs, const char *column, const Variant &value) {
            rs->Fields()->Item(QString::fromLatin1(column))->setValue(value);
            modGlobal::UpdateRecordset(rs, *mine, false);
        };

        // The price changed elsewhere since it was read: refused.
        auto rs = read();
        ASSERT_EQ(luigi->send(QStringLiteral("set P1 Prezzo 20")), QStringLiteral("ok"));
        EXPECT_THROW(write(rs, "Prezzo", Variant(11.0)), com::ComError);
        rs->CancelUpdate();
        EXPECT_EQ(price(QStringLiteral("P1")), 20.0);

        // Only another column changed elsewhere: the price is written, the other column kept.
        rs = read();
        ASSERT_EQ(luigi->send(QStringLiteral("set P1 Descrizione bullone")), QStringLiteral("ok"));
        write(rs, "Prezzo", Variant(21.0));
        EXPECT_EQ(price(QStringLiteral("P1")), 21.0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'P1'")).toString(),
                  QStringLiteral("bullone"));

        // A caller that asks for the key alone writes whatever is stored.
        rs = read();
        ASSERT_EQ(luigi->send(QStringLiteral("set P1 Prezzo 30")), QStringLiteral("ok"));
        rs->Properties()->Item(QStringLiteral("Update Criteria"))->setValue(int32_t(ado::adCriteriaKey));
        write(rs, "Prezzo", Variant(12.0));
        EXPECT_EQ(price(QStringLiteral("P1")), 12.0);
        mine->Disconnect(true);
    }
    luigi->send(QStringLiteral("exit"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentWrites, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
