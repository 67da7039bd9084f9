// Search profiles in the database's INI file: the list of a table's
// profiles with its deleted slots, private profiles, and criteria saved and
// loaded back in the user's formats.

#include "datasource_fixture.h"

#include "datasource/clsSearch.h"
#include "util/modGlobal_config.h"
#include "os/modOSWinUtil_ini.h"

#include "com/TextValues.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

// Saves, lists, deletes and loads search profiles, and reads the INI file directly to check what
// was written. Profiles live in numbered slots counted from 0: one section lists the descriptions
// by slot, and a section per slot holds the numbered criteria. SetUp points the configuration at
// the test's own folder before any search is made, and TearDown puts the earlier path back. The
// helpers listed() and profileKey() read those two kinds of section, so a change of section or key
// names has to be made there too.
class SearchProfiles : public DataSourceArchive {
protected:
    void SetUp() override
    {
        // The base class comes first because the folder used below belongs to the archive it
        // prepares. The earlier path is read before it is replaced, since TearDown needs it.
        DataSourceArchive::SetUp();
        previousConfig = modGlobal::GetConfigINIFilePath();
        modGlobal::SetConfigINIFilePath(folder.filePath(QStringLiteral("kestrel.ini")));
    }
    void TearDown() override { modGlobal::SetConfigINIFilePath(previousConfig); }

    std::shared_ptr<clsSearch> search() { return articoli->NewSearchEx(cn->ProviderType()); }
    QString listed(int n, const std::shared_ptr<clsSearch> &s)
    {
        return modOSWinUtil::ReadIniString(s->ConfigurationFile(), QStringLiteral("SearchProfiles_Articoli"),
                                           QStringLiteral("ProfileDescription%1").arg(n));
    }
    QString profileKey(int n, const QString &key, const std::shared_ptr<clsSearch> &s)
    {
        return modOSWinUtil::ReadIniString(s->ConfigurationFile(), QStringLiteral("Search_Articoli%1").arg(n), key);
    }
    QString previousConfig;
};

} // namespace

TEST_P(SearchProfiles, ProfilesAreSavedListedDeletedAndTheirSlotsReused)
{
    auto s = search();
    EXPECT_EQ(s->ConfigurationFile(), folder.filePath(QStringLiteral("Archivio.INI")));
    s->Add(QStringLiteral("Prezzo"), Variant(10.0), omcMatchGreater);
    s->setExtWhere(QStringLiteral("Quantita > 2"));
    // The bar separates the names in GetProfileDescriptions, so it is dropped from a description
    // when saved. Left in, one profile would read as two.
    s->SaveProfile(QStringLiteral("Cari|"));
    EXPECT_EQ(listed(0, s), QStringLiteral("Cari"));
    EXPECT_EQ(profileKey(0, QStringLiteral("Field_0"), s), QStringLiteral("Prezzo"));
    EXPECT_EQ(profileKey(0, QStringLiteral("Match_0"), s), QString::number(int(omcMatchGreater)));
    EXPECT_EQ(profileKey(0, QStringLiteral("ExtendedWhere"), s), QStringLiteral("Quantita > 2"));

    // The third argument makes the profile private. It takes slot 1 of the same list, told apart
    // by the prefix on its description, and shows up only when private profiles are asked for.
    s->SaveProfile(QStringLiteral("Miei"), false, true);
    s->SaveProfile(QStringLiteral("Economici"));
    EXPECT_EQ(listed(1, s), QStringLiteral("<*PRV*>Miei"));
    EXPECT_EQ(s->GetProfileDescriptions(), QStringLiteral("Cari|Economici"));
    EXPECT_EQ(s->GetProfileDescriptions(true), QStringLiteral("<*PRV*>Miei"));
    EXPECT_TRUE(s->ProfileExist(QStringLiteral("MIEI"), true));
    EXPECT_FALSE(s->ProfileExist(QStringLiteral("Miei")));

    // Deleting writes a marker over the description and does not renumber: Economici stays in slot
    // 2. The freed slot 1 is the one given to the next new description, so the list is not
    // extended while it has a gap.
    s->DeleteProfile(QStringLiteral("miei"), true);
    EXPECT_EQ(listed(1, s), QStringLiteral("<*-DeletedProfile-*>"));
    EXPECT_EQ(s->GetProfileDescriptions(), QStringLiteral("Cari|Economici")) << "the list reaches past the gap";
    EXPECT_EQ(s->GetDescriptionProfileID(QStringLiteral("Nuovi")), 1);
    s->SaveProfile(QStringLiteral("Nuovi"));
    EXPECT_EQ(listed(1, s), QStringLiteral("Nuovi"));

    // An unknown description resolves to the first free slot, and deleting it marks that slot.
    // Slots 0 to 2 are taken here, so the marker lands in 3.
    s->DeleteProfile(QStringLiteral("Mai salvato"));
    EXPECT_EQ(listed(3, s), QStringLiteral("<*-DeletedProfile-*>")) << "a free slot is marked";
}

TEST_P(SearchProfiles, LoadingReplacesTheCriteriaWithTheProfilesInTheirTypes)
{
    auto s = search();
    // The range is saved without its end, which is written as an empty To_0. The file cannot tell
    // a missing end from a Null one, so the loaded criterion has Null where this one has nothing,
    // and the two give different query texts.
    s->Add(QStringLiteral("Prezzo"), Variant(12.5), omcMatchFromTo);
    s->Add(QStringLiteral("Codice"), Variant(QStringLiteral("A1")), omcStrMatchInitial);
    s->setNeededNames(QStringLiteral("Descrizione"));
    s->SaveProfile(QStringLiteral("Fascia"));
    EXPECT_EQ(profileKey(0, QStringLiteral("To_0"), s), QString());

    auto loaded = search();
    loaded->Add(QStringLiteral("Quantita"), Variant(int32_t(3)));
    loaded->Add(QStringLiteral("Prezzo"), Variant(99.0));
    // Loading matches the description without case and then takes the spelling stored in the file.
    // Quantita goes because the profile does not name it, Prezzo changes from 99 to 12.5 and moves
    // up to position 1, and Codice is added as number 2.
    ASSERT_TRUE(loaded->LoadProfile(QStringLiteral("FASCIA")));
    EXPECT_EQ(loaded->Description(), QStringLiteral("Fascia"));
    ASSERT_EQ(loaded->Count(), 2) << "a field the profile does not name goes";
    EXPECT_EQ(loaded->Item(Variant(int32_t(1)))->FieldName(), QStringLiteral("Prezzo")) << "kept in its place";
    EXPECT_EQ(loaded->Item(Variant(int32_t(1)))->Value().toDouble(), 12.5);
    EXPECT_TRUE(loaded->Item(Variant(int32_t(1)))->ValueTo().isNull());
    EXPECT_EQ(loaded->Item(Variant(int32_t(2)))->MatchCriteria(), omcStrMatchInitial);
    EXPECT_EQ(loaded->NeededNames(), QStringLiteral("Descrizione"));
    EXPECT_TRUE(loaded->Item(Variant(int32_t(1)))->QueryString().contains(QStringLiteral("NULL")))
        << "an end saved empty is a range to Null";
    EXPECT_FALSE(s->Item(Variant(int32_t(1)))->QueryString().contains(QStringLiteral("NULL")));

    auto missing = search();
    missing->Add(QStringLiteral("Quantita"), Variant(int32_t(3)));
    // A profile that is not found returns false and leaves the criteria as they were, but the
    // description then reads "1".
    EXPECT_FALSE(missing->LoadProfile(QStringLiteral("Nessuno")));
    EXPECT_EQ(missing->Count(), 1);
    EXPECT_EQ(missing->Description(), QStringLiteral("1"));
    EXPECT_EQ(missing->NeededNames(), QString());
}

TEST_P(SearchProfiles, ValuesWrittenInTheUsersFormatsLoadBack)
{
    auto s = search();
    const QString file = s->ConfigurationFile();
    const QString list = QStringLiteral("SearchProfiles_Articoli");
    const QString section = QStringLiteral("Search_Articoli0");
    // The profile is written key by key, without SaveProfile, to hold values that a save would not
    // produce. The description must be listed too, because LoadProfile finds the slot through it.
    modOSWinUtil::WriteIniString(file, list, QStringLiteral("ProfileDescription0"), QStringLiteral("Scritto"));
    modOSWinUtil::WriteIniString(file, section, QStringLiteral("Field_0"), QStringLiteral("Prezzo"));
    modOSWinUtil::WriteIniString(file, section, QStringLiteral("Value_0"), QStringLiteral("7,25"));
    modOSWinUtil::WriteIniString(file, section, QStringLiteral("Match_0"), QStringLiteral("4"));
    modOSWinUtil::WriteIniString(file, section, QStringLiteral("Field_1"), QStringLiteral("Quantita"));
    modOSWinUtil::WriteIniString(file, section, QStringLiteral("Value_1"), QStringLiteral("2"));
    // A kind that is not a number falls back on the one read for the field before it, here that of
    // Prezzo. The order of the numbered keys therefore matters.
    modOSWinUtil::WriteIniString(file, section, QStringLiteral("Match_1"), QStringLiteral("?"));
    modOSWinUtil::WriteIniString(file, section, QStringLiteral("Field_2"), QStringLiteral("Sparito"));

    ASSERT_TRUE(s->LoadProfile(QStringLiteral("scritto")));
    ASSERT_EQ(s->Count(), 2) << "a field the table no longer has is passed over";
    EXPECT_EQ(s->Item(Variant(int32_t(1)))->Value().toDouble(), 7.25);
    EXPECT_EQ(s->Item(Variant(int32_t(2)))->MatchCriteria(), omcMatchGreater) << "an unreadable kind keeps the previous";
}

TEST_P(SearchProfiles, ReplacingAProfileUnderANewDescriptionKeepsItsSlot)
{
    auto s = search();
    for (const char *name : {"Uno", "Due", "Tre"}) {
        // Add updates the same criterion on each pass, so the three profiles have equal content
        // and differ by description and slot.
        s->Add(QStringLiteral("Quantita"), Variant(int32_t(1)));
        s->SaveProfile(QString::fromLatin1(name));
    }
    auto again = search();
    ASSERT_TRUE(again->LoadProfile(QStringLiteral("Tre")));
    // The second argument replaces the loaded profile: slot 2 is renamed in place. Without it a
    // new description takes a free slot, as Economici does in the first test.
    again->SaveProfile(QStringLiteral("Tre bis"), true);
    EXPECT_EQ(listed(2, again), QStringLiteral("Tre bis"));
    EXPECT_EQ(again->GetProfileDescriptions(), QStringLiteral("Uno|Due|Tre bis"));
}

// One engine is enough here, since the profiles are kept in the INI file and not in the tables.
INSTANTIATE_TEST_SUITE_P(Engines, SearchProfiles, ::testing::Values(kotest::kEngines[0]), kotest::engineName);
