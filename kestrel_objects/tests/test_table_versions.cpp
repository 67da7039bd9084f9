// What decides whether an upgrade touches a table: the stored version
// against the declared one to six decimals, a newer stored version as a
// question that, confirmed, changes nothing; the list of tables checked
// already; and a table whose physical name changed, renamed with its rows.

#include "database_fixture.h"
#include "declared_table.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "table/clsTable.h"

using com::Variant;

namespace {

/// Shelves, declared at a version and under a physical name of the test's choice.
class Shelves final : public itfDefDatabase {
public:
    // A double, so that versions such as 1.1, which have no exact binary form, come up in the
    // comparison.
    double version = 1;
    // The name of the table in the database, separate from the object name, which stays Scaffali.
    QString physicalName = QStringLiteral("Scaffali");
    void Define(clsDefTables &list) override
    {
        list.Add(kotest::declaredTable(
            [this](clsDefTableIdentity &i) {
                // The object name stays fixed while the physical name may change. This gives the
                // upgrade a way to recognise the table: the registry row reads Scaffali while the
                // two agree and Scaffali:Ripiani after the rename.
                i.setObjectName(QStringLiteral("Scaffali"));
                i.setTableName(physicalName);
                i.setVersion(version);
            },
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                col.Add(QStringLiteral("Codice"), krxdText, 10);
            }));
    }
};

// Keeps the declaration between calls of define(), so a changed field looks like a later release
// on the same archive.
class TableVersions : public kotest::EmptyArchive {
protected:
    // Makes new notifications each time, so answers must be set after this call; those set earlier
    // belong to the replaced object.
    std::shared_ptr<clsDatabase> define()
    {
        notes = std::make_shared<kotest::Notifications>();
        return clsKestrel::DefineDatabase(shelves, QStringLiteral("Scaffali"), notes);
    }
    std::shared_ptr<clsTable> shelvesTable(const std::shared_ptr<clsDatabase> &db) const
    {
        return db->Tables()->Item(Variant(QStringLiteral("Scaffali")));
    }
    double storedVersion() const
    {
        // Matches by prefix, because after a rename the row's name is Scaffali:Ripiani.
        return scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name LIKE 'Scaffali%'")).toDouble();
    }

    std::shared_ptr<Shelves> shelves = std::make_shared<Shelves>();
    std::shared_ptr<kotest::Notifications> notes;
};

} // namespace

TEST_P(TableVersions, AStoredVersionIsComparedToSixDecimals)
{
    shelves->version = 1.1;
    define()->DB_CheckUpdate(*connect());
    struct Case {
        double stored;
        bool asked;
    };
    // Declared is 1.1. Stored 1.1000004 rounds to 1.100000 and counts as equal, while 1.100001
    // differs in the sixth decimal and is newer, so it raises the question.
    const Case cases[] = {{1.1000004, false}, {1.100001, true}, {1.2, true}, {1.1, false}};
    for (const Case &c : cases) {
        // Ten significant digits are needed: with Qt's default of six, both 1.1000004 and 1.100001
        // would be written as 1.1.
        admin->execute(QStringLiteral("UPDATE vy_MainProperties SET Version=%1 WHERE Name='Scaffali'")
                           .arg(c.stored, 0, 'g', 10));
        const auto db = define();
        // False lets the check go on past the question, here without any effect on the table.
        notes->answers = {false};

        const bool checked = shelvesTable(db)->DB_CheckUpdate(*connect());

        EXPECT_EQ(notes->questions.size(), c.asked ? 1 : 0) << c.stored;
        if (c.asked) {
            EXPECT_TRUE(notes->questions[0].startsWith(QStringLiteral("%1 Tabella [").arg(krxrInvalidTableVersion)))
                << notes->questions[0].toStdString();
        }
        // Confirmed or not asked: nothing to do, nothing written.
        EXPECT_FALSE(checked) << c.stored;
        // A newer stored version is not lowered to the declared 1.1.
        EXPECT_DOUBLE_EQ(storedVersion(), c.stored);
    }
}

// Two checks share one list of names; the second finds the table in it and returns false.
TEST_P(TableVersions, ATableCheckedAlreadyIsLeftAlone)
{
    define()->DB_CheckUpdate(*connect());
    shelves->version = 2;
    const auto db = define();
    const auto cn = connect();
    QString checked;

    EXPECT_TRUE(shelvesTable(db)->DB_CheckUpdate(*cn, true, false, false, false, false, false, &checked));
    // Puts the version back to 1 against a declared 2, so by version alone the second check would
    // have work to do. The list is what stops it.
    admin->execute(QStringLiteral("UPDATE vy_MainProperties SET Version=1 WHERE Name='Scaffali'"));
    EXPECT_FALSE(shelvesTable(db)->DB_CheckUpdate(*cn, true, false, false, false, false, false, &checked));

    EXPECT_EQ(checked, QStringLiteral(",Scaffali,"));
    EXPECT_DOUBLE_EQ(storedVersion(), 1);
}

// Changes name and version together, so the stored version is older and the upgrade takes the
// table on.
TEST_P(TableVersions, ATableWhosePhysicalNameChangedIsRenamedWithItsRows)
{
    define()->DB_CheckUpdate(*connect());
    admin->execute(QStringLiteral("INSERT INTO Scaffali (Codice) VALUES ('S1'), ('S2')"));
    shelves->physicalName = QStringLiteral("Ripiani");
    shelves->version = 2;

    define()->DB_CheckUpdate(*connect());

    EXPECT_FALSE(tableExists(QStringLiteral("Scaffali")));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Ripiani ORDER BY Codice")), QStringList({"S1", "S2"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Name FROM vy_MainProperties WHERE Name LIKE 'Scaffali%'")),
              QStringList{QStringLiteral("Scaffali:Ripiani")});
    EXPECT_DOUBLE_EQ(storedVersion(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableVersions, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
