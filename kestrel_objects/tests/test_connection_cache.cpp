// The connection's caches: slots of data sources per table, from which a new
// data source can take over rows already read, and the map of copied rows
// that one multi-row operation keeps.

#include "multiuser_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefReferences.h"

#include "ado/Recordset.h"

using com::Variant;
using Internal = clsConnectionInternal;

namespace {

// Gives each test a connection with three cache slots per table, and two ways to open a data
// source on the same table. A test fills the cache itself through source() and the internal calls,
// or lets cachedSource() enter the data source by opening it. The connection is made anew in
// SetUp, so settings and cache entries do not pass from one test to the next.
class ConnectionCache : public kotest::SharedArchive {
protected:
    void SetUp() override
    {
        SharedArchive::SetUp();
        articoli = table(QStringLiteral("Articoli"));
        cn = workstation(oloLockEditRow, vybFalse);
        // The tests' keys rest on this size: slots 0 to 2 are in use, and the counter sits at the
        // next number, under 3Articoli.
        cn->setTableCacheSize(3);
    }
    /// An open data source that does not offer itself to the cache, so that
    /// the test alone fills it.
    std::shared_ptr<clsDataSource> source()
    {
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, articoli, cn, oqoSimple);
        ds->setDataCacheable(false);
        ds->OpenData();
        return ds;
    }

    /// An open data source of one row on the connection given, which puts
    /// itself into that connection's cache.
    std::shared_ptr<clsDataSource> cachedSource(const std::shared_ptr<clsConnection> &connection)
    {
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, articoli, connection, oqoSimple);
        // Set before OpenData, since it is the reading that enters the data source into the cache.
        ds->setDataCacheable(true);
        ds->SetSelection(articoli->OIDColumnName() + QStringLiteral(" = 1"), {});
        ds->OpenData();
        return ds;
    }

    std::shared_ptr<clsTable> articoli;
    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(ConnectionCache, SlotsPerTableAreLimitedAndFewerWhenSharingIsUnsafe)
{
    struct SizeCase { int16_t set, read; };
    // The size is kept within 1 to 100: 150 reads back as 100, 0 and -5 as 1. The case of 7 comes
    // last because the slot count checked next relies on it.
    for (const SizeCase c : {SizeCase{0, 1}, {150, 100}, {-5, 1}, {7, 7}}) {
        cn->setTableCacheSize(c.set);
        EXPECT_EQ(cn->TableCacheSize(), c.read) << c.set;
    }
    EXPECT_EQ(Internal::TableCacheSlots(*cn), 7);
    cn->setUseTransaction(true);
    EXPECT_EQ(Internal::TableCacheSlots(*cn), 1) << "transactions keep rows of their own";
    // Taken back first, so that the drop to one slot below is due to the access type alone.
    cn->setUseTransaction(false);
    cn->setAccessType(kratSingleUser);
    EXPECT_EQ(Internal::TableCacheSlots(*cn), 1);
    // Slot 0 goes by the bare table name; a later slot puts its number in front.
    EXPECT_EQ(Internal::CacheSlotKey(QStringLiteral("Articoli"), 0), QStringLiteral("Articoli"));
    EXPECT_EQ(Internal::CacheSlotKey(QStringLiteral("Articoli"), 2), QStringLiteral("2Articoli"));
}

TEST_P(ConnectionCache, AddsFillSlotZeroThenSlotOneAndCountTheLastSlot)
{
    // Held in locals until the test ends: the cache does not keep a data source alive, and an
    // entry goes with its data source.
    const auto first = source(), second = source(), third = source();

    // One add makes two entries, Articoli for slot 0 and 3Articoli for the counter, which holds
    // the number of the slot filled last.
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), first);
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 2) << "the data source and the counter";
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("Articoli")), first);
    EXPECT_EQ(Internal::CacheCounter(*cn, QStringLiteral("Articoli")), Variant(int16_t(0)));
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("3Articoli")), nullptr) << "the counter key holds no data source";

    Internal::CacheDataSource(*cn, QStringLiteral("articoli"), second);
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("1Articoli")), second) << "keys compare without regard to case";
    EXPECT_EQ(Internal::CacheCounter(*cn, QStringLiteral("Articoli")), Variant(int16_t(1)));

    // Slot 2 stays empty although three slots are in use: once slot 0 is taken, a further add goes
    // to slot 1. The entries are then Articoli, 1Articoli and 3Articoli, which gives the count of
    // 3 below.
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), third);
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("1Articoli")), third) << "slot 1 is replaced";
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("Articoli")), first);
    EXPECT_TRUE(cn->TestCachedDataSource(first));
    EXPECT_FALSE(cn->TestCachedDataSource(second));
    EXPECT_TRUE(cn->TestCachedRecordset(third));
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 3);
}

TEST_P(ConnectionCache, ADataSourceCountsAsCachedOnlyInASlotOfItsOwnTableInUse)
{
    // Held under a key that is not one of its table's slots in use, a data
    // source is not cached for its table: under another table's name, in a
    // slot beyond those in use, or after its slot was given to another.
    const auto held = source(), other = source();
    // The key is the name the data source is stored under; cached is the answer expected when the
    // connection is asked about it.
    struct Case { const char *what; QString key; bool cached; };
    const Case cases[] = {
        {"slot 0 of its table", QStringLiteral("Articoli"), true},
        {"the name without regard to case", QStringLiteral("ARTICOLI"), true},
        {"another table's slot", QStringLiteral("Clienti"), false},
        {"a numeric key", QStringLiteral("1"), false},
    };
    for (const auto &c : cases) {
        // Emptied for each case, or the entry left by the case before could still answer for held.
        cn->ReleaseCache();
        Internal::CacheDataSource(*cn, c.key, held);
        // The question is answered from the data source's own table, Articoli, so an entry under
        // Clienti is not found although it holds this very data source.
        EXPECT_EQ(cn->TestCachedDataSource(held), c.cached) << c.what;
        EXPECT_FALSE(cn->TestCachedDataSource(other)) << c.what;
    }

    cn->ReleaseCache();
    // Added first to occupy slot 0, so that held lands in slot 1, the slot that a smaller size
    // puts out of use.
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), other);
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), held);
    ASSERT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("1Articoli")), held);
    EXPECT_TRUE(cn->TestCachedDataSource(held)) << "slot 1 of three";
    cn->setTableCacheSize(1);
    EXPECT_FALSE(cn->TestCachedDataSource(held)) << "slot 1 is no longer in use";
    EXPECT_TRUE(cn->TestCachedDataSource(other));
    // Back to three slots, so that the next add reaches slot 1 instead of staying in slot 0.
    cn->setTableCacheSize(3);

    // Being in slot 0 already does not stop this add: it goes on to slot 1 and pushes held out of
    // the only slot it had.
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), other);
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("1Articoli")), other) << "slot 1 given to another";
    EXPECT_FALSE(cn->TestCachedDataSource(held));
}

TEST_P(ConnectionCache, OneSlotWhenSharingIsUnsafe)
{
    // Set before anything is cached, because the change to single user empties the cache.
    cn->setAccessType(kratSingleUser);
    const auto first = source(), second = source();

    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), first);
    // With one slot both adds go to slot 0, so second replaces first and the counter stays at 0.
    // The counter's key starts with the number of slots, here 1, and so is the name that slot 1
    // bears when more slots are in use.
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), second);

    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("Articoli")), second);
    EXPECT_EQ(Internal::CacheCounter(*cn, QStringLiteral("Articoli")), Variant(int16_t(0)));
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 2) << "slot 0 and the counter key 1Articoli";
}

TEST_P(ConnectionCache, RemovalFormsTakeOutOneDataSourceOrAName)
{
    const auto ds = source();
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), ds);
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), ds);
    ASSERT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("1Articoli")), ds) << "the same data source in slot 1 as well";
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), ds);
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 3) << "already in slot 1: nothing changes";

    // Takes the data source out of one slot per call, lowest first, so the copy in slot 1
    // survives.
    EXPECT_TRUE(Internal::UncacheDataSource(*cn, ds));
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("Articoli")), nullptr) << "out of the first slot holding it";
    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("1Articoli")), ds);

    // Caching null under a table's name removes instead of adding. Slot 0 is already empty here,
    // so it is the entry in slot 1 that goes, and of the two entries left only 3Articoli remains.
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), nullptr);
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 1) << "the counter stays";
    cn->ReleaseCache();
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 0);
    // Has no expectation of its own: the test passes if removing an unknown name raises no error.
    Internal::RemoveCacheEntry(*cn, Variant(QStringLiteral("missing")));
}

TEST_P(ConnectionCache, OnlyClientCursorsAreCached)
{
    const auto ds = source();
    // Changed on a data source that is already open, so the cursor location that counts is the one
    // found at the time of the add. The add is then passed over without an error.
    clsDataSourceInternal::GetRecordsetNoRefresh(*ds)->setCursorLocation(ado::adUseServer);

    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), ds);

    EXPECT_EQ(Internal::CachedDataSource(*cn, QStringLiteral("Articoli")), nullptr);
}

TEST_P(ConnectionCache, SingleUserAccessAndTheTransactionSettingReleaseTheCache)
{
    const auto first = source(), second = source();
    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), first);
    // Calling the setter is enough to empty the cache, even without a change of value: the first
    // test gets seven slots from the same set-up, which it would not with transactions on.
    cn->setUseTransaction(false);
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 0);

    Internal::CacheDataSource(*cn, QStringLiteral("Articoli"), second);
    // Multi-user access leaves both entries, slot 0 and the counter, in place; only the change to
    // single user below releases them.
    cn->setAccessType(kratMultiUser);
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 2);
    cn->setAccessType(kratSingleUser);
    EXPECT_EQ(Internal::CachedDataSourceCount(*cn), 0);
}

TEST_P(ConnectionCache, CopiedRowsAreFoundByTableReferenceAndSourceValue)
{
    auto locked = table(QStringLiteral("vy_LockedRows"));
    // Two references of one table, so that the same source value can be looked up under each.
    const auto loggedUser = locked->References()->Item(QStringLiteral("LoggedUser"));
    const auto dataTable = locked->References()->Item(QStringLiteral("DataTable"));
    EXPECT_TRUE(Internal::MultipleOperationCacheGet(*cn, *articoli, Variant(4711), nullptr).isEmpty()) << "no cache open";
    Internal::MultipleOperationCacheAdd(*cn, *articoli, Variant(4711), Variant(12), nullptr);
    EXPECT_FALSE(cn->MultipleOperationCacheStarted()) << "adding opens nothing";

    cn->MultipleOperationCacheStart();
    // Repeats the add made before the start. Had that one been kept, this one would raise
    // vbErrKeyExists.
    Internal::MultipleOperationCacheAdd(*cn, *articoli, Variant(4711), Variant(12), nullptr);
    // The same value 4711 as above, yet no clash, because table and reference are part of the key.
    // For the same reason the lookup through dataTable below finds nothing.
    Internal::MultipleOperationCacheAdd(*cn, *locked, Variant(4711), Variant(13), loggedUser.get());
    EXPECT_EQ(Internal::MultipleOperationCacheGet(*cn, *articoli, Variant(4711), nullptr), Variant(12));
    EXPECT_EQ(Internal::MultipleOperationCacheGet(*cn, *locked, Variant(4711), loggedUser.get()), Variant(13));
    EXPECT_TRUE(Internal::MultipleOperationCacheGet(*cn, *locked, Variant(4711), dataTable.get()).isEmpty());
    // A second add under a taken key raises an error and does not overwrite: the lookups of 4711
    // further down still find 12, not 14.
    EXPECT_EQ(raisedError([&] { Internal::MultipleOperationCacheAdd(*cn, *articoli, Variant(4711), Variant(14), nullptr); }).number(),
              com::vbErrKeyExists);

    // A source key is its text: a number and its text are one key, texts
    // compare without regard to case, and another writing is another key.
    const auto get = [&](const Variant &key) { return Internal::MultipleOperationCacheGet(*cn, *articoli, key, nullptr); };
    Internal::MultipleOperationCacheAdd(*cn, *articoli, Variant(QStringLiteral("Ab-7")), Variant(15), nullptr);
    Internal::MultipleOperationCacheAdd(*cn, *articoli, Variant(QStringLiteral("-7")), Variant(16), nullptr);
    // Traced by text: int16_t 4711 and 4711.0 both read as 4711 and find 12, while 04711 and a
    // leading blank make other keys. The number -7 finds the 16 stored under the text -7, and 7
    // finds nothing.
    const struct {
        Variant key;
        Variant expected;
    } keys[] = {{Variant(QStringLiteral("4711")), Variant(12)}, {Variant(int16_t(4711)), Variant(12)},
                {Variant(4711.0), Variant(12)},           {Variant(QStringLiteral("04711")), Variant()},
                {Variant(QStringLiteral(" 4711")), Variant()}, {Variant(QStringLiteral("aB-7")), Variant(15)},
                {Variant(-7), Variant(16)},               {Variant(QStringLiteral("-07")), Variant()},
                {Variant(7), Variant()}};
    for (const auto &k : keys) EXPECT_EQ(get(k.key), k.expected) << k.key.toString().toStdString();
    EXPECT_EQ(raisedError([&] {
                  Internal::MultipleOperationCacheAdd(*cn, *articoli, Variant(QStringLiteral("4711")), Variant(14), nullptr);
              }).number(),
              com::vbErrKeyExists);

    cn->MultipleOperationCacheStart();
    EXPECT_EQ(Internal::MultipleOperationCacheGet(*cn, *articoli, Variant(4711), nullptr), Variant(12)) << "starting again keeps it";
    auto partner = workstation();
    // Unlike a plain start, this replaces the cache that is open and records the partner
    // connection; stopping clears both.
    cn->MultipleOperationCacheStartEx(partner);
    EXPECT_TRUE(Internal::MultipleOperationCacheGet(*cn, *articoli, Variant(4711), nullptr).isEmpty()) << "a new one is empty";
    EXPECT_EQ(Internal::MultipleOperationCacheConnection(*cn), partner);
    cn->MultipleOperationCacheStop();
    EXPECT_FALSE(cn->MultipleOperationCacheStarted());
    EXPECT_EQ(Internal::MultipleOperationCacheConnection(*cn), nullptr);
}

// Copies numbered in step with their rows are held as runs: each is found
// with its own value and kind however the runs formed, broke and joined,
// and none is taken twice.
TEST_P(ConnectionCache, CopiesNumberedInStepAreEachFoundWithTheirOwnValue)
{
    cn->MultipleOperationCacheStart();
    const auto add = [&](int32_t key, const Variant &copy) {
        Internal::MultipleOperationCacheAdd(*cn, *articoli, Variant(key), copy, nullptr);
    };
    // Keys 1 to 5 hold 101 to 105. In step means that copy minus key stays the same, here 100.
    for (int32_t key = 1; key <= 5; ++key) add(key, Variant(int32_t(100 + key)));  // a run
    // 300 - 7 is 293, so this copy cannot join the run with difference 100, even once key 6 closes
    // the gap.
    add(7, Variant(int32_t(300)));                                                 // a gap, another number
    add(6, Variant(int32_t(106)));  // ends the first run; 7 does not follow on from it
    add(8, Variant(int32_t(301)));  // 7 and 8 start a run
    add(11, Variant(int32_t(401)));
    // 399 - 9 is 390, the difference of key 11 but not the 293 of keys 7 and 8, which would need
    // 302 here.
    add(9, Variant(int32_t(399)));   // does not follow on from 7-8
    add(10, Variant(int32_t(400)));  // 9 and 10 start a run; 11, added before them, stays single
    // Added as 22, 21, 20, so each key lies below the one before it, while the difference stays
    // 500.
    for (int32_t key = 22; key >= 20; --key) add(key, Variant(int32_t(500 + key)));  // descending
    // The copies 7, 8 and 9 are in step with keys 30 to 32, but the last is an int32_t. Joined to
    // the run, it would come back as the wrong kind.
    add(30, Variant(int16_t(7)));
    add(31, Variant(int16_t(8)));
    add(32, Variant(int32_t(9)));  // another kind: no run of the two
    add(40, Variant(QStringLiteral("K40")));
    add(41, Variant(QStringLiteral("K41")));

    // The last five keys were never added and lie right beside stored ones, such as 19 and 23
    // around 20 to 22. A run reaching one too far would return a copy for them.
    const struct {
        int32_t key;
        Variant copy;
    } expected[] = {{1, Variant(int32_t(101))}, {3, Variant(int32_t(103))}, {5, Variant(int32_t(105))},
                    {6, Variant(int32_t(106))}, {7, Variant(int32_t(300))}, {8, Variant(int32_t(301))},
                    {9, Variant(int32_t(399))}, {10, Variant(int32_t(400))}, {11, Variant(int32_t(401))},
                    {20, Variant(int32_t(520))}, {21, Variant(int32_t(521))}, {22, Variant(int32_t(522))},
                    {30, Variant(int16_t(7))}, {31, Variant(int16_t(8))}, {32, Variant(int32_t(9))},
                    {40, Variant(QStringLiteral("K40"))}, {41, Variant(QStringLiteral("K41"))},
                    {0, Variant()}, {12, Variant()}, {19, Variant()}, {23, Variant()}, {33, Variant()}};
    for (const auto &e : expected) {
        const Variant found = Internal::MultipleOperationCacheGet(*cn, *articoli, Variant(e.key), nullptr);
        EXPECT_EQ(found, e.copy) << e.key;
        // Checked apart from the value, so that the test does not depend on whether comparing two
        // variants takes their kind into account.
        EXPECT_EQ(int(found.kind()), int(e.copy.kind())) << e.key;
    }
    // Picks keys at the start, middle and end of runs as well as single ones: 1, 4 and 6 lie in
    // the run 1 to 6, while 32 and 41 stand alone. A key inside a run must count as taken just
    // like one stored by itself.
    for (int32_t key : {1, 4, 6, 8, 10, 21, 31, 32, 41})
        EXPECT_EQ(raisedError([&] { add(key, Variant(int32_t(900))); }).number(), com::vbErrKeyExists) << key;
    EXPECT_EQ(Internal::MultipleOperationCacheGet(*cn, *articoli, Variant(QStringLiteral("4")), nullptr),
              Variant(int32_t(104)))
        << "a number's text is the number";
    cn->MultipleOperationCacheStop();
}

TEST_P(ConnectionCache, TheOutermostRollbackEndsTheCopyACommitDoesNot)
{
    cn->MultipleOperationCacheStart();
    cn->BeginTrans(true);
    cn->CommitTrans();
    EXPECT_TRUE(cn->MultipleOperationCacheStarted());

    cn->BeginTrans(true);
    // A second level, so that the first rollback ends only the inner one and the second reaches
    // the outermost.
    cn->BeginTrans(true);
    cn->RollbackTrans();
    EXPECT_TRUE(cn->MultipleOperationCacheStarted()) << "an inner level";
    cn->RollbackTrans();
    EXPECT_FALSE(cn->MultipleOperationCacheStarted());

    // Started again because the rollback has ended the copy; otherwise the check after Disconnect
    // would prove nothing.
    cn->MultipleOperationCacheStart();
    cn->Disconnect(false);
    EXPECT_FALSE(cn->MultipleOperationCacheStarted()) << "disconnecting resets the caches";
}

TEST_P(ConnectionCache, AConnectionAndTheDataSourcesItHoldsGoOnceTheProgramLetsGoOfThem)
{
    struct Case {
        const char *name;
        bool login;
        bool connectionFirst;
    };
    for (const Case &c : {Case{"data source first", false, false}, Case{"connection first", false, true},
                          Case{"logged in", true, false}}) {
        SCOPED_TRACE(c.name);
        // Weak pointers watch both objects without keeping them alive. The data source owns its
        // connection and the connection's cache refers back to the data source, so if both links
        // owned, neither object would ever go.
        std::weak_ptr<clsConnection> connectionGone;
        std::weak_ptr<clsDataSource> sourceGone;
        {
            auto own = workstation(oloLockEditRow, vybFalse);
            if (c.login) login(*own, QStringLiteral("mario"), QStringLiteral("PC1"));
            auto ds = cachedSource(own);
            ASSERT_TRUE(own->TestCachedDataSource(ds));
            connectionGone = own;
            sourceGone = ds;
            // Without these resets the locals go in reverse order of declaration, ds before own,
            // which is the order of the other cases. Here the connection's pointer goes first,
            // leaving the data source as its owner.
            if (c.connectionFirst) {
                own.reset();
                ds.reset();
            }
        }
        EXPECT_TRUE(sourceGone.expired());
        EXPECT_TRUE(connectionGone.expired());
    }
}

TEST_P(ConnectionCache, ACachedDataSourceKeepsItsConnectionAndLeavesTheCacheWhenGone)
{
    auto own = workstation(oloLockEditRow, vybFalse);
    auto ds = cachedSource(own);
    ASSERT_TRUE(own->TestCachedDataSource(ds));
    // Counted while the program still holds the connection, to compare with the count after the
    // refresh.
    const int32_t rows = ds->RowCount(true);
    const std::weak_ptr<clsConnection> connection = own;
    own.reset();
    ASSERT_FALSE(connection.expired()) << "owned by the data source the program keeps";
    ds->Refresh(false, true);
    EXPECT_EQ(ds->RowCount(true), rows);
    EXPECT_TRUE(connection.lock()->TestCachedDataSource(ds)) << "cached again by the new reading";

    // Gone from the program, gone from the cache: only the counter entry stays.
    own = connection.lock();
    ds.reset();
    EXPECT_EQ(Internal::CachedDataSource(*own, QStringLiteral("Articoli")), nullptr);
    EXPECT_EQ(Internal::CachedDataSourceCount(*own), 1);
}

// Runs each TEST_P above once for every engine in kEngines, with engineName supplying the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ConnectionCache, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
