// The connection's caches: slots of data sources per table, from which a new
// data source can take over rows already read, and the map of copied rows
// that one multi-row operation keeps.

#include "multiuser_fixture.h"

#include "definitions/clsDefReferences.h"

#include "ado/Recordset.h"

using com::Variant;

namespace {

class ConnectionCache : public kotest::SharedArchive {
protected:
    void SetUp() override
    {
        SharedArchive::SetUp();
        articoli = table(QStringLiteral("Articoli"));
        cn = workstation(oloLockEditRow, vybFalse);
        cn->setTableCacheSize(3);
    }
    std::shared_ptr<clsDataSource> source() { return articoli->GetDataSource(cn); }

    std::shared_ptr<clsTable> articoli;
    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(ConnectionCache, SlotsPerTableAreLimitedAndFewerWhenSharingIsUnsafe)
{
    struct SizeCase { int16_t set, read; };
    for (const SizeCase c : {SizeCase{0, 1}, {150, 100}, {-5, 1}, {7, 7}}) {
        cn->setTableCacheSize(c.set);
        EXPECT_EQ(cn->TableCacheSize(), c.read) << c.set;
    }
    EXPECT_EQ(cn->TableCacheSlots(), 7);
    cn->setUseTransaction(true);
    EXPECT_EQ(cn->TableCacheSlots(), 1) << "transactions keep rows of their own";
    cn->setUseTransaction(false);
    cn->setAccessType(kratSingleUser);
    EXPECT_EQ(cn->TableCacheSlots(), 1);
    EXPECT_EQ(clsConnection::CacheSlotKey(QStringLiteral("Articoli"), 0), QStringLiteral("Articoli"));
    EXPECT_EQ(clsConnection::CacheSlotKey(QStringLiteral("Articoli"), 2), QStringLiteral("2Articoli"));
}

TEST_P(ConnectionCache, AddsFillSlotZeroThenSlotOneAndCountTheLastSlot)
{
    const auto first = source(), second = source(), third = source();

    cn->CacheDataSource(QStringLiteral("Articoli"), first);
    EXPECT_EQ(cn->CachedDataSourceCount(), 2) << "the data source and the counter";
    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("Articoli")), first);
    EXPECT_EQ(cn->CacheCounter(QStringLiteral("Articoli")), Variant(int16_t(0)));
    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("3Articoli")), nullptr) << "the counter key holds no data source";

    cn->CacheDataSource(QStringLiteral("articoli"), second);
    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("1Articoli")), second) << "keys compare without regard to case";
    EXPECT_EQ(cn->CacheCounter(QStringLiteral("Articoli")), Variant(int16_t(1)));

    cn->CacheDataSource(QStringLiteral("Articoli"), third);
    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("1Articoli")), third) << "slot 1 is replaced";
    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("Articoli")), first);
    EXPECT_TRUE(cn->TestCachedDataSource(first));
    EXPECT_FALSE(cn->TestCachedDataSource(second));
    EXPECT_TRUE(cn->TestCachedRecordset(third));
    EXPECT_EQ(cn->CachedDataSourceCount(), 3);
}

TEST_P(ConnectionCache, OneSlotWhenSharingIsUnsafe)
{
    cn->setAccessType(kratSingleUser);
    const auto first = source(), second = source();

    cn->CacheDataSource(QStringLiteral("Articoli"), first);
    cn->CacheDataSource(QStringLiteral("Articoli"), second);

    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("Articoli")), second);
    EXPECT_EQ(cn->CacheCounter(QStringLiteral("Articoli")), Variant(int16_t(0)));
    EXPECT_EQ(cn->CachedDataSourceCount(), 2) << "slot 0 and the counter key 1Articoli";
}

TEST_P(ConnectionCache, RemovalFormsTakeOutOneDataSourceOrAName)
{
    const auto ds = source();
    cn->CacheDataSource(QStringLiteral("Articoli"), ds);
    cn->CacheDataSource(QStringLiteral("Articoli"), ds);
    ASSERT_EQ(cn->CachedDataSource(QStringLiteral("1Articoli")), ds) << "the same data source in slot 1 as well";
    cn->CacheDataSource(QStringLiteral("Articoli"), ds);
    EXPECT_EQ(cn->CachedDataSourceCount(), 3) << "already in slot 1: nothing changes";

    cn->CacheDataSource({}, ds);
    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("Articoli")), nullptr) << "out of the first slot holding it";
    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("1Articoli")), ds);

    cn->CacheDataSource(QStringLiteral("Articoli"), nullptr);
    EXPECT_EQ(cn->CachedDataSourceCount(), 1) << "the counter stays";
    cn->ReleaseCache();
    EXPECT_EQ(cn->CachedDataSourceCount(), 0);
    cn->RemoveCacheEntry(Variant(QStringLiteral("missing")));
}

TEST_P(ConnectionCache, OnlyClientCursorsAreCached)
{
    const auto ds = source();
    ds->GetRecordsetNoRefresh()->setCursorLocation(ado::adUseServer);

    cn->CacheDataSource(QStringLiteral("Articoli"), ds);

    EXPECT_EQ(cn->CachedDataSource(QStringLiteral("Articoli")), nullptr);
}

TEST_P(ConnectionCache, SingleUserAccessAndTheTransactionSettingReleaseTheCache)
{
    cn->CacheDataSource(QStringLiteral("Articoli"), source());
    cn->setUseTransaction(false);
    EXPECT_EQ(cn->CachedDataSourceCount(), 0);

    cn->CacheDataSource(QStringLiteral("Articoli"), source());
    cn->setAccessType(kratMultiUser);
    EXPECT_EQ(cn->CachedDataSourceCount(), 2);
    cn->setAccessType(kratSingleUser);
    EXPECT_EQ(cn->CachedDataSourceCount(), 0);
}

TEST_P(ConnectionCache, CopiedRowsAreFoundByTableReferenceAndSourceValue)
{
    auto locked = table(QStringLiteral("vy_LockedRows"));
    const auto loggedUser = locked->References()->Item(QStringLiteral("LoggedUser"));
    const auto dataTable = locked->References()->Item(QStringLiteral("DataTable"));
    EXPECT_TRUE(cn->MultipleOperationCacheGet(*articoli, Variant(4711), nullptr).isEmpty()) << "no cache open";
    cn->MultipleOperationCacheAdd(*articoli, Variant(4711), Variant(12), nullptr);
    EXPECT_FALSE(cn->MultipleOperationCacheStarted()) << "adding opens nothing";

    cn->MultipleOperationCacheStart();
    cn->MultipleOperationCacheAdd(*articoli, Variant(4711), Variant(12), nullptr);
    cn->MultipleOperationCacheAdd(*locked, Variant(4711), Variant(13), loggedUser.get());
    EXPECT_EQ(cn->MultipleOperationCacheGet(*articoli, Variant(4711), nullptr), Variant(12));
    EXPECT_EQ(cn->MultipleOperationCacheGet(*locked, Variant(4711), loggedUser.get()), Variant(13));
    EXPECT_TRUE(cn->MultipleOperationCacheGet(*locked, Variant(4711), dataTable.get()).isEmpty());
    EXPECT_EQ(raisedError([&] { cn->MultipleOperationCacheAdd(*articoli, Variant(4711), Variant(14), nullptr); }).number(),
              com::vbErrKeyExists);

    cn->MultipleOperationCacheStart();
    EXPECT_EQ(cn->MultipleOperationCacheGet(*articoli, Variant(4711), nullptr), Variant(12)) << "starting again keeps it";
    auto partner = workstation();
    cn->MultipleOperationCacheStartEx(partner);
    EXPECT_TRUE(cn->MultipleOperationCacheGet(*articoli, Variant(4711), nullptr).isEmpty()) << "a new one is empty";
    EXPECT_EQ(cn->MultipleOperationCacheConnection(), partner);
    cn->MultipleOperationCacheStop();
    EXPECT_FALSE(cn->MultipleOperationCacheStarted());
    EXPECT_EQ(cn->MultipleOperationCacheConnection(), nullptr);
}

TEST_P(ConnectionCache, TheOutermostRollbackEndsTheCopyACommitDoesNot)
{
    cn->MultipleOperationCacheStart();
    cn->BeginTrans(true);
    cn->CommitTrans();
    EXPECT_TRUE(cn->MultipleOperationCacheStarted());

    cn->BeginTrans(true);
    cn->BeginTrans(true);
    cn->RollbackTrans();
    EXPECT_TRUE(cn->MultipleOperationCacheStarted()) << "an inner level";
    cn->RollbackTrans();
    EXPECT_FALSE(cn->MultipleOperationCacheStarted());

    cn->MultipleOperationCacheStart();
    cn->Disconnect(false);
    EXPECT_FALSE(cn->MultipleOperationCacheStarted()) << "disconnecting resets the caches";
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionCache, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
