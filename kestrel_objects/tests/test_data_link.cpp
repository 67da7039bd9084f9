// The data link that binds a database to a connection, and the small value
// objects of the data-source parts.

#include "database_fixture.h"

#include "database/clsDatabase.h"
#include "database/clsDataLink.h"
#include "database/clsDefTables.h"
#include "database/clsItemCount.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include <limits>

using com::Variant;

namespace {

class Clienti final : public itfDefTable {
public:
    // Only the table name is given, and the table then answers to the same word as its object
    // name, which the lookups by name below rely on.
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Clienti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 30);
        col.Add(QStringLiteral("Citta"), krxdText, 30);
    }
};

class Anagrafe final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override { list.Add(std::make_shared<Clienti>()); }
};

class DataLink : public kotest::EmptyArchive {};

} // namespace

TEST_P(DataLink, ChecksItsDatabaseAndGivesDataSourcesByObjectName)
{
    const auto cn = connect();
    const auto link = clsKestrel::DefineDataLink(clsKestrel::DefineDatabase(std::make_shared<Anagrafe>(), QStringLiteral("Anagrafe")), cn);

    // The archive starts empty, and this check creates Clienti. The INSERT that follows would fail
    // without it.
    link->CheckUpdateDatabase();
    admin->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta) VALUES ('Rossi', 'Roma'), ('Bianchi', 'Pisa')"));
    const auto ds = link->GetDataSource(QStringLiteral("Clienti"), {.where = QStringLiteral("Citta='Pisa'")});

    EXPECT_TRUE(tableExists(QStringLiteral("Clienti")));
    ASSERT_EQ(ds->RowCount(), 1);
    EXPECT_EQ(ds->ColValue(QStringLiteral("Nome")).toString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(ds->Connection(), cn);
    // Lookup by object name ignores case, while Name() gives back the spelling of the definition.
    EXPECT_EQ(link->Table(QStringLiteral("clienti"))->Name(), QStringLiteral("Clienti"));
    // An unknown name raises an error, so callers need not test the result for null.
    EXPECT_EQ(raisedError([&] { link->Table(QStringLiteral("Fornitori")); }).number(), int32_t(0x80047FF3));

    // Query options left out are settled by the connection, as the table's own are not.
    EXPECT_EQ(link->GetDataSource(QStringLiteral("Clienti"))->CompleteInfo(), oqoComplete);
    // The setting is read when a data source is made: the same call gives complete information
    // before this line and simple information after it.
    cn->setUseSimpleInfoDataSource(true);
    EXPECT_EQ(link->GetDataSource(QStringLiteral("Clienti"))->CompleteInfo(), oqoSimple);
    const auto ordered = link->GetDataSource(QStringLiteral("Clienti"), oqoSimple, false, {}, QStringLiteral("Nome DESC"));
    // Descending order puts Rossi before Bianchi, so the first row alone shows that the order was
    // applied.
    EXPECT_EQ(ordered->ColValue(QStringLiteral("Nome")).toString(), QStringLiteral("Rossi"));

    // The database's own form takes the table by name and asks for complete information.
    const auto roma = link->Database()->GetDataSource(Variant(QStringLiteral("clienti")), cn, {}, QStringLiteral("Citta='Roma'"));
    // The connection is still set to simple information, so the complete form cannot come from its
    // setting.
    EXPECT_EQ(roma->CompleteInfo(), oqoComplete);
    EXPECT_EQ(roma->ColValue(QStringLiteral("Nome")).toString(), QStringLiteral("Rossi"));
}

// Only the first engine of the list is used here, unlike the suites that run on all of kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, DataLink, ::testing::Values(kotest::kEngines[0]), kotest::engineName);

TEST(DataLinkUndefined, EveryMemberNeedsTheDatabaseAndTheConnection)
{
    // A link made directly, without DefineDataLink, has neither database nor connection, and its
    // members answer with an error that the caller can catch.
    clsDataLink link;

    EXPECT_EQ(raisedError([&] { link.Table(QStringLiteral("Clienti")); }).number(), com::vbErrObjectNotSet);
    EXPECT_EQ(raisedError([&] { link.CheckUpdateDatabase(); }).number(), com::vbErrObjectNotSet);
    EXPECT_EQ(raisedError([&] { link.GetDataSource(QStringLiteral("Clienti")); }).number(), com::vbErrObjectNotSet);
}

TEST(ItemCount, CountsUpAndDownWithinThe32BitRange)
{
    clsItemCount counter;
    EXPECT_EQ(counter.AddCount(), 1);
    counter.setCount(3);
    // The count may go below zero: 3 less 5 gives -2.
    EXPECT_EQ(counter.SubCount(5), -2);

    // Starting a count sets the name and puts the count at 1, not 0, whatever it was before; here
    // it replaces -2.
    EXPECT_TRUE(counter.StartCount(QStringLiteral("x")).isEmpty());
    EXPECT_EQ(counter.Count(), 1);
    EXPECT_EQ(counter.Name(), QStringLiteral("x"));
    EXPECT_TRUE(counter.Tag().isEmpty());

    // One more than 2147483647 does not fit 32 bits. The overflow has to be noticed before the new
    // value is stored, so the count stays as it was.
    counter.setCount(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(raisedError([&] { counter.AddCount(); }).number(), com::vbErrOverflow);
    EXPECT_EQ(counter.Count(), std::numeric_limits<int32_t>::max()) << "unchanged by the overflow";
    counter.setCount(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(raisedError([&] { counter.SubCount(); }).number(), com::vbErrOverflow);
}

TEST(EventLevels, ResetClearsEverythingButTheProcessingLevel)
{
    clsEventLevelNotifyData levels;
    // The fields get values other than zero and false first, so the checks after Reset() cannot
    // succeed merely because nothing was ever set.
    levels.intBaseLevel = 3;
    levels.lngCount = 4;
    levels.lngUpdateCount = 70000;
    levels.intBeforeUpdateLevelError = 1;
    levels.blnDeleting = true;
    levels.intProcessingLevel = 2;

    levels.Reset();

    EXPECT_EQ(levels.intBaseLevel, 0);
    EXPECT_EQ(levels.lngCount, 0);
    EXPECT_EQ(levels.lngUpdateCount, 0);
    EXPECT_EQ(levels.intBeforeUpdateLevelError, 0);
    EXPECT_FALSE(levels.blnDeleting);
    // The processing level is the one field that keeps its value, here 2, so a reset in the middle
    // of processing does not lose it.
    EXPECT_EQ(levels.intProcessingLevel, 2);
}
