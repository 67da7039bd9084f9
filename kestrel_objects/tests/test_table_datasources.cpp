// The data sources a table hands out: the options and selection they are
// bound with, whether their data may be cached, the announcement of the
// selection to the table class, and that they are returned closed.

#include "datasource_fixture.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

/// The articles' table class: counts the selections it is told of.
class SelectionRecorder final : public itfSetData {
public:
    // Public so that a test can set it back to zero and count only the calls of its own data
    // sources.
    int selections = 0;
    void OnSelect(clsDataSource &) override { ++selections; }
};

class TableDataSources : public DataSourceArchive {
protected:
    // The recorder has to be in place before the fixture opens its database, because SetUp uses it
    // as soon as the base class has finished.
    void setDataHook(const std::shared_ptr<kotest::dsarchive::tblArticoli> &articles) override
    {
        recorder = std::make_shared<SelectionRecorder>();
        articles->setData = recorder;
    }
    void SetUp() override
    {
        // The base call comes first: it runs setDataHook, which creates the recorder that is reset
        // below.
        DataSourceArchive::SetUp();
        // The structure check reads rows of its own.
        recorder->selections = 0;
    }
    std::shared_ptr<SelectionRecorder> recorder;
};

} // namespace

TEST_P(TableDataSources, AGroupByAloneSelectsItsFieldsWithoutSystemColumns)
{
    // Four ways of asking: a group by alone, a group by with its own select list, an explicit
    // request to exclude system columns, and none of these as the control.
    const auto grouped = articoli->GetDataSource(cn, oqoSimple, false, {}, {}, QStringLiteral("Quantita"));
    const auto listed = articoli->GetDataSource(cn, oqoSimple, false, {}, {}, QStringLiteral("Quantita"), 0,
                                                QStringLiteral("Quantita, COUNT(*) AS N"));
    const auto askedSys = articoli->GetDataSource(cn, oqoSimple, false, {}, {}, {}, 0, {}, vybDefault, vybTrue);
    const auto plain = articoli->GetDataSource(cn, oqoSimple);

    // With no select list the group by fields become the list, while a list that is given is kept
    // as it stands. Either way the system columns are left out, since they are not among the
    // grouped fields.
    EXPECT_EQ(grouped->SelFields(), QStringLiteral("Quantita"));
    EXPECT_TRUE(grouped->ExcludeAllSysField());
    EXPECT_EQ(listed->SelFields(), QStringLiteral("Quantita, COUNT(*) AS N"));
    EXPECT_TRUE(listed->ExcludeAllSysField());
    EXPECT_TRUE(askedSys->ExcludeAllSysField());
    EXPECT_FALSE(plain->ExcludeAllSysField());
    grouped->OpenData();
    EXPECT_EQ(grouped->RecordsetRecordCount(), 7);  // quantities 0 to 6
}

TEST_P(TableDataSources, CachingFollowsTheOptionAndTheKindOfTable)
{
    struct Case {
        const char *table;
        Kestrel_OptionBoolean useCache;
        bool cacheable;
    };
    // The default caches Articoli but not vy_MainProperties, and an explicit option overrides it
    // in both directions. The last case passes a number that is nonzero yet different from
    // vybTrue, so a plain test for nonzero would fail here.
    const Case cases[] = {
        {"Articoli", vybDefault, true},
        {"vy_MainProperties", vybDefault, false},
        {"Articoli", vybFalse, false},
        {"vy_MainProperties", vybTrue, true},
        // Only True itself turns caching on.
        {"Articoli", Kestrel_OptionBoolean(1), false},
    };
    for (const Case &c : cases) {
        const auto table = db->Tables()->Item(Variant(QString::fromLatin1(c.table)));

        const auto ds = table->GetDataSource(cn, oqoSimple, false, {}, {}, {}, 0, {}, c.useCache);

        EXPECT_EQ(ds->DataCacheable(), c.cacheable) << c.table << " " << int(c.useCache);
    }
}

TEST_P(TableDataSources, TheSelectionIsStoredAndAnnouncedButNotRead)
{
    // The arguments are positional, so a shift by one place can still compile. The properties
    // checked below show that filter, order, row limit and flags each arrive where they belong.
    const auto ds = articoli->GetDataSource(cn, oqoSimple, false, QStringLiteral("Prezzo <= 10"),
                                            QStringLiteral("Prezzo DESC"), {}, 3, {}, vybDefault, vybDefault, {}, true,
                                            false, {}, {}, true, true);

    // Exactly one: SetUp cleared the count, and asking for the data source announces the selection
    // although no row has been read.
    EXPECT_EQ(recorder->selections, 1);
    EXPECT_TRUE(ds->DataClosed());
    EXPECT_EQ(ds->SelWhere(), QStringLiteral("Prezzo <= 10"));
    EXPECT_EQ(ds->SelOrderBy(), QStringLiteral("Prezzo DESC"));
    EXPECT_EQ(ds->SelMaxRows(), 3);
    EXPECT_TRUE(ds->ReadOnly());
    EXPECT_TRUE(ds->JoinChildTableSupport());
    // Only now are rows read. The stored selection takes effect as a whole: prices up to 10,
    // highest first, cut off after three rows, which puts A010 on top.
    ds->OpenData();
    EXPECT_EQ(ds->RecordsetRecordCount(), 3);
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A010"));
}

TEST_P(TableDataSources, AnAnnouncementCanBeLeftOut)
{
    // The closing true suppresses the announcement. The data source itself is not needed, so the
    // result is dropped.
    articoli->GetDataSource(cn, oqoSimple, false, {}, {}, {}, 0, {}, vybDefault, vybDefault, {}, true, false, {}, {},
                            false, false, true);

    EXPECT_EQ(recorder->selections, 0);
}

TEST_P(TableDataSources, AMissingInformationLevelIsTheConnectionsChoice)
{
    // The setting is read when the data source is made, not when it is used. Both levels are
    // compared after the setting has gone back to false, and the first data source still keeps
    // oqoSimple.
    cn->setUseSimpleInfoDataSource(true);
    const auto simple = articoli->GetDataSource(cn, oqoMissingParam);
    cn->setUseSimpleInfoDataSource(false);
    const auto complete = articoli->GetDataSource(cn, oqoMissingParam);

    EXPECT_EQ(simple->CompleteInfo(), oqoSimple);
    EXPECT_EQ(complete->CompleteInfo(), oqoComplete);
}

TEST_P(TableDataSources, TheConnectionAloneGivesClosedDataWithCompleteInformation)
{
    // Set to the opposite of the expected result: if the short call passed the choice on to the
    // connection, as oqoMissingParam does, the level would be oqoSimple.
    cn->setUseSimpleInfoDataSource(true);

    const auto ds = articoli->GetDataSource(cn);

    EXPECT_TRUE(ds->DataClosed()) << "nothing is read yet";
    EXPECT_EQ(ds->CompleteInfo(), oqoComplete) << "not left to the connection";
    EXPECT_EQ(recorder->selections, 1);
}

TEST_P(TableDataSources, WithoutAConnectionNoDataSourceIsMade)
{
    // The call fails before the table class is told of a selection, so the recorder stays at zero.
    EXPECT_THROW(articoli->GetDataSource(nullptr, oqoSimple), com::ComError);

    EXPECT_EQ(recorder->selections, 0);
}

// Each test above runs once per engine, and engineName makes the runs distinguishable in the
// output.
INSTANTIATE_TEST_SUITE_P(Engines, TableDataSources, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
