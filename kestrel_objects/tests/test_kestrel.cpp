// The library's application object: its library-wide switches, the
// connection it opens, the databases it defines and loads, and the CSV export
// of a recordset.

#include "database/clsKestrel.h"

#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"
#include "definitions_support.h"

#include "connection/clsConnection.h"
#include "connection/itfProgress.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include "TestSupport.h"
#include "database_fixture.h"
#include "test_connection_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using com::Variant;

namespace {

/// A recordset of fabricated rows with the fields and types given.
ado::RecordsetPtr madeRecordset(const std::vector<std::pair<QString, int>> &fields,
                                const std::vector<std::vector<Variant>> &rows)
{
    auto rs = ado::Recordset::create();
    // The recordset has no source behind it, so the appended fields are its whole structure and
    // must be there before Open. A text field needs a size and gets 50; the other types take 0.
    for (const auto &[name, type] : fields) rs->Fields()->Append(name, type, type == ado::adVarWChar ? 50 : 0);
    rs->Open();
    for (const auto &row : rows) {
        rs->AddNew();
        for (size_t i = 0; i < row.size(); ++i) rs->Fields()->Item(int(i))->setValue(row[i]);
        rs->Update();
    }
    return rs;
}

// Gives each test a temporary folder of its own, deleted with the fixture, so no test finds
// another's export.csv. written() reads raw bytes, because the tests also check line ends and
// character encoding.
class CsvExport : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("export.csv")); }
    QByteArray written() const { return readFileBytes(path()); }
    QTemporaryDir folder;
};

} // namespace

// The switches are static, so they belong to the whole process and not to an instance. The
// constructor of a second instance puts the two validity switches back to true, even for code that
// still uses the first.
TEST(Kestrel, EveryNewInstanceTurnsTheJoinValiditySwitchesBackOn)
{
    clsKestrel first;
    clsKestrel::setUseQueryValidParents(false);
    clsKestrel::setUseQueryValidLinkOthers(false);
    clsKestrel::setUseDirectJoinQueryMode(true);

    clsKestrel second;

    EXPECT_TRUE(clsKestrel::UseQueryValidParents());
    EXPECT_TRUE(clsKestrel::UseQueryValidLinkOthers());
    EXPECT_TRUE(clsKestrel::UseDirectJoinQueryMode()) << "the direct-join switch is not one of the five";
    // No constructor resets this switch, so the test turns it off itself; left on, it would reach
    // tests that run later in the same process.
    clsKestrel::setUseDirectJoinQueryMode(false);
}

TEST(Kestrel, WhatADefinitionClassLeavesOutTheLibraryLeavesEmpty)
{
    // A table class that only names its table, and a database class that
    // lists nothing, are complete classes: the library's own members do nothing.
    class tblNote final : public itfDefTable {
    public:
        void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Note")); }
    };
    class Notes final : public itfDefDatabase {
    public:
        void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblNote>()); }
    };
    class Nothing final : public itfDefDatabase {};
    // The database without tables gives the number of system tables, so the comparison below still
    // holds when that number changes.
    const auto none = clsKestrel::DefineDatabase(std::make_shared<Nothing>(), QStringLiteral("Vuoto"));

    const auto notes = clsKestrel::DefineDatabase(std::make_shared<Notes>(), QStringLiteral("Note"));

    EXPECT_EQ(notes->Tables()->Count(), none->Tables()->Count() + 1) << "the system tables and the notes";
    const auto note = notes->Tables()->Item(Variant(QStringLiteral("Note")));
    QStringList columns;
    // Columns are counted from 1, so the loop runs up to and including Count. The order matters
    // too: the OID column comes before the signature column.
    for (int i = 1; i <= note->Columns()->Count(); ++i) columns << note->Columns()->Item(i)->Name();
    EXPECT_EQ(columns, (QStringList{note->OIDColumnName(), note->SignatureColumnName()})) << "the system columns alone";
    EXPECT_EQ(note->References()->Count(), 0);
    EXPECT_EQ(note->DataNotificationObject(), nullptr) << "no table class hears the rows";
}

TEST(Kestrel, TheStructureVersionIsWrittenInTheLocaleNumberFormat)
{
    {
        com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
        EXPECT_EQ(clsKestrel::GetStructVersion(), QStringLiteral("3,1"));
    }
    com::ScopedUserLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_EQ(clsKestrel::GetStructVersion(), QStringLiteral("3.1"));
}

class KestrelConnection : public kotest::OnEngine {};

TEST_P(KestrelConnection, DefineConnectionConnectsOrRaisesTheConnectionError)
{
    const auto cn = clsKestrel::DefineConnection(connectionString(), {}, {}, {}, kind());

    EXPECT_TRUE(cn->Connected());
    EXPECT_EQ(cn->TableCacheSize(), 5);
    EXPECT_TRUE(cn->ExistTable(QStringLiteral("Articoli")));
    // Opening an SQLite file can create the file but not its folders, so a path below the absent
    // no/such must fail. SQLite is used here on each engine's run, since no server is needed for
    // the failure.
    const com::ComError e = raisedError([&] {
        clsKestrel::DefineConnection(QStringLiteral("Provider=SQLite;Data Source=") + folder.filePath("no/such/x"), {},
                                     {}, {}, krxtSQLite);
    });
    EXPECT_EQ(e.number(), int32_t(0x80047FF3));
}

INSTANTIATE_TEST_SUITE_P(Engines, KestrelConnection, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

namespace {

/// A shop of one table.
class OneTableShop final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(kotest::tableClass("Articoli", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(QStringLiteral("Codice"), krxdText, 10);
        }));
    }
};

} // namespace

class KestrelDatabase : public ::testing::Test, public kotest::ScratchArchive {};

// The definition is named Negozio and the file negozio.old.sqlite. The loaded name is negozio.old,
// so it comes from the file, and just the part after the last dot is cut off.
TEST_F(KestrelDatabase, ALoadedDatabaseIsNamedAfterItsFileWithoutTheLastExtension)
{
    ASSERT_NO_FATAL_FAILURE(createEmpty(krxtSQLite, QStringLiteral("negozio.old.sqlite")));
    const auto cn = clsKestrel::DefineConnection(connectionString(), {}, {}, {}, krxtSQLite);
    // The file starts empty. DB_CheckUpdate has to create the tables in it first, or LoadDatabase
    // would find no tblArticoli.
    clsKestrel::DefineDatabase(std::make_shared<OneTableShop>(), QStringLiteral("Negozio"))->DB_CheckUpdate(*cn);

    const auto loaded = clsKestrel::LoadDatabase(*cn);

    EXPECT_EQ(loaded->AppName().toString(), QStringLiteral("negozio.old"));
    EXPECT_TRUE(loaded->Tables()->Exist(QStringLiteral("tblArticoli")));
    const com::ComError unnamed = raisedError([] { clsKestrel::DefineDatabase(std::make_shared<OneTableShop>(), {}); });
    EXPECT_EQ(unnamed.number(), kotest::libraryError(krxrInvalidArgument));
}

// A separator inside a name or a text value becomes a space, so a reader can split on it without
// quotes: B;C turns into B C and x;y into x y. The separator also follows the last value, which
// gives each line an empty last column.
TEST_F(CsvExport, EachValueAndTheHeaderEndWithTheSeparatorWhichValuesAndNamesLose)
{
    const auto rs = madeRecordset({{QStringLiteral("A"), ado::adInteger}, {QStringLiteral("B;C"), ado::adVarWChar}},
                                  {{Variant(1), Variant("x;y")}});

    clsKestrel::ExportRecordsetCSV(rs, path(), QStringLiteral(";"), true);

    EXPECT_EQ(written(), QByteArray("A;B C;\r\n1;x y;\r\n"));
}

// The sequence B,A picks the fields and their order. The first row joins uno and 1 to uno1; in the
// second row B is Null and adds nothing, so the line is just 2.
TEST_F(CsvExport, WithoutSeparatorValuesFollowEachOtherAndTheSequenceChoosesTheFields)
{
    const auto rs = madeRecordset({{QStringLiteral("A"), ado::adInteger}, {QStringLiteral("B"), ado::adVarWChar}},
                                  {{Variant(1), Variant("uno")}, {Variant(2), Variant::null()}});

    clsKestrel::ExportRecordsetCSV(rs, path(), {}, false, nullptr, QStringLiteral("B,A"));

    EXPECT_EQ(written(), QByteArray("uno1\r\n2\r\n"));
}

// True is written as 1 and the number with the locale's comma, 12,5. Dates keep a fixed
// year/month/day order, and the time uses dots, 13.45.07. Without a header argument no header line
// is written. The accented letters take one byte each, so the file is not UTF-8.
TEST_F(CsvExport, ValuesAreWrittenAsTheParameterTextOfTheirType)
{
    com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
    const auto rs = madeRecordset({{QStringLiteral("Si"), ado::adBoolean},
                                   {QStringLiteral("Prezzo"), ado::adDouble},
                                   {QStringLiteral("Giorno"), ado::adDBDate},
                                   {QStringLiteral("Quando"), ado::adDate},
                                   {QStringLiteral("Nome"), ado::adVarWChar}},
                                  {{Variant(true), Variant(12.5), Variant(com::makeDate(2024, 1, 31, 0, 0, 0)),
                                    Variant(com::makeDate(2024, 1, 31, 13, 45, 7)), Variant("àè")}});

    clsKestrel::ExportRecordsetCSV(rs, path(), QStringLiteral(";"));

    EXPECT_EQ(written(), QByteArray("1;12,5;2024/01/31;2024/01/31 13.45.07;\xE0\xE8;\r\n"));
}

// The header is written before the rows, and the progress is asked before a row is written, so a
// stop at row 1 of 2 leaves the header alone. The end call must still come, or a progress display
// would stay open.
TEST_F(CsvExport, AProgressThatStopsAtTheFirstRowLeavesTheHeaderAndStillEnds)
{
    const auto rs = madeRecordset({{QStringLiteral("A"), ado::adInteger}}, {{Variant(1)}, {Variant(2)}});
    auto progress = std::make_shared<kotest::ScriptedProgress>(1);

    clsKestrel::ExportRecordsetCSV(rs, path(), QStringLiteral(","), true, progress);

    EXPECT_EQ(written(), QByteArray("A,\r\n"));
    EXPECT_EQ(progress->calls, QStringList({"start 1018 2", "progress 1018 1/2", "end 1018 2"}));
}

TEST_F(CsvExport, AnOldFileIsReplacedAndAnUnknownFieldRaisesLeavingWhatWasWritten)
{
    writeFileBytes(path(), "vecchio contenuto\r\n");
    const auto rs = madeRecordset({{QStringLiteral("A"), ado::adInteger}}, {{Variant(7)}});

    // Field A exists and holds 7, yet nothing of the row reaches the file when Z is not found. The
    // old content is gone by then, since the file is emptied before the failure.
    EXPECT_THROW(clsKestrel::ExportRecordsetCSV(rs, path(), QStringLiteral(";"), false, nullptr, QStringLiteral("A,Z")),
                 com::ComError);

    EXPECT_EQ(written(), QByteArray());
    clsKestrel::ExportRecordsetCSV(rs, path(), QStringLiteral(";"));
    EXPECT_EQ(written(), QByteArray("7;\r\n"));
}
