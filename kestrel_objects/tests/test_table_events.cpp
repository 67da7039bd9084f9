// The events by which the data sources of one table hear of each other: the
// first answer to a question wins, every listener hears an event even when
// one fails and the failure reaches the raiser afterwards, and the counters
// of the data sources that use one recordset.

#include "datasource_fixture.h"

#include "table/clsTableInternal_p.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

// The number as it arrives in a ComError, base included. The listener raises with it and the
// refused sharing below reports the same one.
constexpr int32_t kInvalidOperation = modGlobal::kErrorBase + krxrInvalidOperation;

/// Answers the table's questions with its data source while none answered
/// yet; fails on a deleted row when told to, by throwing or by saving.
class Listener final : public TableEventsListener {
public:
    enum class Failure { None, Throw, Save };
    std::shared_ptr<clsDataSource> answer;
    Failure failure = Failure::None;
    QStringList heard;

    void OnQueryEditingDataSource(const std::shared_ptr<clsDataSource> &, Variant &oid,
                                  std::shared_ptr<clsDataSource> &returnDS, const std::shared_ptr<clsDataSource> &,
                                  bool &) override
    {
        heard << QStringLiteral("editing %1").arg(oid.toString());
        // An answer already given is left alone. Listeners are asked in turn with the same
        // returnDS, so this check is what lets the first one win.
        if (!returnDS) returnDS = answer;
    }
    void OnRowDeleted(const std::shared_ptr<clsDataSource> &, Variant &oid) override
    {
        heard << QStringLiteral("deleted %1").arg(oid.toString());
        // The same error takes two routes. Throw leaves the listener at once, while Save records
        // the error and returns normally, so the raiser learns of it only by looking at the saved
        // error.
        const com::ComError e(kInvalidOperation, QStringLiteral("Righe"), QStringLiteral("riga in uso"));
        if (failure == Failure::Throw) throw e;
        if (failure == Failure::Save) modGlobal::SaveError(e);
    }
};

class TableEvents : public DataSourceArchive {
protected:
    // Registers a new listener on articoli. The order of the calls is the order in which the
    // listeners are asked.
    std::shared_ptr<Listener> listen()
    {
        auto l = std::make_shared<Listener>();
        articoli->addEventListener(l);
        return l;
    }
};

} // namespace

TEST_P(TableEvents, TheFirstAnswerToAQuestionWins)
{
    const auto first = listen();
    const auto second = listen();
    std::shared_ptr<clsDataSource> editing;

    // Both listeners are asked but neither has an answer yet, so the result is false and the
    // pointer stays null.
    EXPECT_FALSE(articoli->QueryEditingDataSource(nullptr, Variant(7), editing));
    EXPECT_EQ(editing, nullptr);

    first->answer = source(articoli);
    second->answer = source(articoli);
    EXPECT_TRUE(articoli->QueryEditingDataSource(nullptr, Variant(7), editing));
    EXPECT_EQ(editing, first->answer);
    // The second listener heard the question too: an answer does not stop the round.
    EXPECT_EQ(second->heard.last(), QStringLiteral("editing 7"));
}

TEST_P(TableEvents, EveryListenerHearsAnEventBeforeAFailureReachesTheRaiser)
{
    for (const auto failure : {Listener::Failure::Throw, Listener::Failure::Save}) {
        // A saved error lives in global state, so each pass starts without one left over from
        // before.
        modGlobal::ClearError();
        const auto failing = listen();
        failing->failure = failure;
        const auto after = listen();
        Variant oid(12);

        // The failing listener was added before the other. That the later one still hears "deleted
        // 12" shows the failure is held back until the round is over.
        const com::ComError e = raisedError([&] { clsTableInternal::RaiseOnRowDeleted(*articoli, nullptr, oid); });

        EXPECT_EQ(e.number(), kInvalidOperation);
        EXPECT_TRUE(e.description().contains(QStringLiteral("riga in uso"))) << e.description().toStdString();
        EXPECT_EQ(after->heard, QStringList{QStringLiteral("deleted 12")});
    }
}

TEST_P(TableEvents, OneDataSourceAtATimeUsesARecordsetByReference)
{
    const auto owner = source(articoli, QStringLiteral("Prezzo <= 10"));
    owner->OpenData();
    // Opening its data makes the owner the first counted user of its own recordset, hence the
    // count of 1.
    ASSERT_TRUE(owner->UseRecordsetRef());
    ASSERT_EQ(owner->SharedData(), 1);

    // Counted already: nothing changes.
    clsTableInternal::UpdateShareCounter(*articoli, *owner, false);
    EXPECT_EQ(owner->SharedData(), 1);

    const auto borrower = source(articoli, QStringLiteral("Prezzo <= 10"));
    // The owner already holds the one permitted use by reference, so a second is refused, and the
    // refused attempt must not change the count.
    const com::ComError e = raisedError(
        [&] { clsDataSourceInternal::ShareDataByReference(*borrower, clsDataSourceInternal::SharedDataOf(*owner)); });
    EXPECT_EQ(e.number(), kInvalidOperation);
    EXPECT_TRUE(e.description().contains(
        QStringLiteral("La condivisione di dati tra più DataSource può causare problemi nella gestione degli eventi!")))
        << e.description().toStdString();
    EXPECT_EQ(owner->SharedData(), 1);

    // True releases the use: the count falls from 1 to 0 and the owner no longer marks itself as a
    // user.
    clsTableInternal::UpdateShareCounter(*articoli, *owner, true);
    EXPECT_EQ(owner->SharedData(), 0);
    EXPECT_FALSE(owner->UseRecordsetRef());
}

TEST_P(TableEvents, ClonesAreCountedWithoutLimitAndReleasedOnce)
{
    const auto owner = source(articoli, QStringLiteral("Prezzo <= 10"));
    owner->OpenData();
    const auto one = source(articoli, QStringLiteral("Prezzo <= 10"));
    const auto two = source(articoli, QStringLiteral("Prezzo <= 10"));

    // Clones are counted on the data source they were taken from, apart from uses by reference, so
    // several may exist at once.
    clsDataSourceInternal::ShareDataByClone(*one, clsDataSourceInternal::SharedDataOf(*owner));
    clsDataSourceInternal::ShareDataByClone(*two, clsDataSourceInternal::SharedDataOf(*owner));
    EXPECT_EQ(owner->ClonedData(), 2);
    EXPECT_TRUE(one->UseClonedData());

    clsTableInternal::UpdateCloneCounter(*articoli, *one, true);
    // Releasing the same clone again has no effect. The first call takes the owner from 2 to 1 and
    // clears the clone's mark; without that check the second would take away the count that
    // belongs to the other clone.
    clsTableInternal::UpdateCloneCounter(*articoli, *one, true);
    EXPECT_EQ(owner->ClonedData(), 1);
    EXPECT_FALSE(one->UseClonedData());
}

TEST_P(TableEvents, DataSourcesThatAreGoneLeaveNoListenerBehindInTheirTables)
{
    // A table with a parent: its data sources listen to both tables.
    const auto listeners = [&] {
        return std::pair(clsTableLibrary::Listeners(*servizi).size(), clsTableLibrary::Listeners(*articoli).size());
    };
    // This data source is gone at the end of the statement, but its entries may still be listed.
    // The baseline is taken afterwards and so includes them.
    source(servizi)->OpenData();
    const auto before = listeners();

    // Each data source dies within its own pass. If entries piled up, the counts would grow by
    // about fifty, far beyond the one extra allowed below.
    for (int i = 0; i < 50; ++i) source(servizi, QStringLiteral("Ore > %1").arg(i % 5))->OpenData();

    // The last one's entries stay until the next listener comes.
    EXPECT_LE(listeners().first, before.first + 1);
    EXPECT_LE(listeners().second, before.second + 1);
    // Kept in a variable so that it is alive while the listeners are counted. Its registration
    // clears out the dead entries, which brings both tables back to the baseline.
    const auto alive = source(servizi);
    alive->OpenData();
    EXPECT_EQ(listeners(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableEvents, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
