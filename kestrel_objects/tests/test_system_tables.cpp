// The system tables of the multi-user services as the structure check makes
// them: physical tables with their key, columns and unique indexes, a row in
// the registry for each application table, and the upgrade of an archive of
// an older structure.

#include "multiuser_fixture.h"

#include "connection/modGlobal_catalog.h"
#include "database/clsTables.h"
#include "definitions/clsDefIndexes.h"
#include "util/modGlobal_names.h"

using com::Variant;
using kotest::SharedArchive;

namespace {

// Every test here starts from an archive whose structure has not been made. With the flag off,
// each one calls DB_CheckUpdate itself before it touches a table, so the check is what is under
// test and not part of the setup.
class SystemTables : public SharedArchive {
protected:
    SystemTables() { createStructure = false; }
};

} // namespace

TEST_P(SystemTables, TheCheckCreatesEveryTableWithItsColumnsAndUniqueIndexes)
{
    auto cn = workstation();

    db->DB_CheckUpdate(*cn);

    EXPECT_EQ(cn->State(), krcsReady);
    struct Expected {
        const char *table;
        QStringList columns;
    };
    // The comparison runs one way: a listed column missing from the table fails the test, while a
    // column the table has beyond this list goes unnoticed. A column added to a system table must
    // be added here to be covered.
    const Expected expected[] = {
        {"vy_LoggedUsers", {"OID", "vy_Signature", "ComputerName", "UserName", "Logged", "StartLogged", "EndLoggedLast",
                            "TemporaryAccess"}},
        {"vy_LockedRows", {"OID", "vy_Signature", "RowOID", "DateTime", "OID_LoggedUser", "OID_DataTable"}},
        {"vy_LockedCustomRows", {"OID", "vy_Signature", "RowOID", "DateTime", "OID_LoggedUser", "OID_DataTable"}},
        {"vy_DataChanges", {"OID", "vy_Signature", "DateTime", "Signature", "OID_DataTable", "OID_DataUser"}},
        {"vy_MainProperties", {"OID", "vy_Signature", "Name", "Description", "DateCreate", "DateModify", "Version"}},
    };
    for (const Expected &e : expected) {
        const QString name = QString::fromLatin1(e.table);
        // This is fatal, unlike the column checks below: without the table, they would only repeat
        // the same failure for each of its columns.
        ASSERT_TRUE(cn->ExistTable(name)) << e.table;
        for (const QString &column : e.columns)
            EXPECT_TRUE(modGlobal::ExistSchemaColumn(*cn, name, column)) << e.table << "." << column.toStdString();
        // The indexes come from the table's definition and are then looked up in the engine's
        // catalog by name, so an index that is declared but not made is caught. Positions run from
        // 1 up to and including Count().
        const auto indexes = table(name)->Indexes();
        for (int i = 1; i <= indexes->Count(); ++i) {
            // The key index stands for the primary key the table is created with.
            if (indexes->Item(i)->Primary()) continue;
            QString found;
            // Reset for each index, so a true left by the previous one cannot pass for this one.
            bool unique = false;
            EXPECT_TRUE(modGlobal::ExistCatalogIndex(modGlobal::CatalogSource(*cn), name, indexes->Item(i)->Name(), {},
                                                     found, unique))
                << e.table;
            EXPECT_TRUE(unique) << e.table;
        }
    }
    // System tables are known by name: only application tables are registered.
    EXPECT_EQ(rowCount(QStringLiteral("vy_MainProperties")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 1);
    // The archive's structure version is separate from the Version of an application table: the
    // same check leaves 3.1 for the first and 1 for Articoli.
    EXPECT_EQ(db->DB_GetStructVersion(*cn), 3.1);
}

TEST_P(SystemTables, TheUniqueIndexesKeepLocksAndLoginsExclusive)
{
    auto cn = workstation();
    db->DB_CheckUpdate(*cn);
    // The rows refer to a logged user and a registered table, as the
    // library's own do.
    const QString user = QStringLiteral("INSERT INTO vy_LoggedUsers (ComputerName, UserName, Logged, StartLogged, "
                                        "EndLoggedLast, TemporaryAccess) VALUES ('PC', '%1', 0, '2024-01-01 10:00:00', "
                                        "'2024-01-01 10:00:00', 0)");
    // Both users sit at the computer 'PC' and both inserts must pass, so the unique index has to
    // span user and computer together, not the computer alone.
    admin->execute(user.arg(QStringLiteral("mario")));
    admin->execute(user.arg(QStringLiteral("luigi")));
    const QString oidOf = QStringLiteral("SELECT OID FROM vy_LoggedUsers WHERE UserName='%1'");
    // The text is filled in two steps. The first arg() call puts the OID of Articoli in place of
    // %2 and puts "%1" back in place of itself, which leaves that marker free for the user's OID
    // in each later lock.arg().
    const QString lock = QStringLiteral("INSERT INTO vy_LockedRows (RowOID, DateTime, OID_LoggedUser, OID_DataTable) "
                                        "VALUES (7, '2024-01-01 10:00:00', %1, %2)")
                             .arg(QStringLiteral("%1"),
                                  scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='Articoli'")).toString());
    admin->execute(lock.arg(scalar(oidOf.arg(QStringLiteral("mario"))).toString()));

    // Row 7 of Articoli is already locked by mario, and only the user differs here. An index that
    // included OID_LoggedUser would let this second lock in.
    EXPECT_THROW(admin->execute(lock.arg(scalar(oidOf.arg(QStringLiteral("luigi"))).toString())), com::ComError)
        << "one lock per table and row, whoever holds it";
    EXPECT_THROW(admin->execute(user.arg(QStringLiteral("mario"))), com::ComError) << "one row per user and computer";
}

TEST_P(SystemTables, ASecondCheckLeavesTheArchiveAsItIs)
{
    auto cn = workstation();
    db->DB_CheckUpdate(*cn);
    // The row count alone would not show a registry row deleted and written again, since it would
    // still be 2. The OID, compared before and after, does.
    const Variant oid = scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='Servizi'"));

    db->DB_CheckUpdate(*cn, true, true);

    EXPECT_EQ(rowCount(QStringLiteral("vy_MainProperties")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='Servizi'")).toLong(), oid.toLong());
}

TEST_P(SystemTables, OldTablesGetTheirNewReferenceColumnsWithTheirValues)
{
    // Archives up to 1.7 named the references of the change table Table and
    // User, those up to 1.6 the locked table's reference Table. The stored
    // structure version tells the system tables what they are upgraded from.
    struct UpgradeCase {
        const char *table;
        const char *columns;  // beside the key, with their types
        const char *values;
        // A pair need not be a renamed column: OID_LoggedUser of vy_LockedCustomRows has the same
        // name before and after, and is listed to show that its value survives the upgrade.
        const char *moved[2][2];  // new column, expected value
    };
    // The values 12 and 4 differ on purpose within each table: if the upgrade crossed the two
    // references, OID_DataTable would read 4 and fail.
    const UpgradeCase cases[] = {
        {"vy_DataChanges", "DateTime {date}, Signature {double}, OID_Table {int}, OID_User {int}",
         "(DateTime, Signature, OID_Table, OID_User) VALUES ('2024-01-01 10:00:00', 4.5, 12, 4)",
         {{"OID_DataTable", "12"}, {"OID_DataUser", "4"}}},
        {"vy_LockedCustomRows", "RowOID {text}, DateTime {date}, OID_LoggedUser {int}, OID_Table {int}",
         "(RowOID, DateTime, OID_LoggedUser, OID_Table) VALUES ('A1', '2024-01-01 10:00:00', 4, 12)",
         {{"OID_DataTable", "12"}, {"OID_LoggedUser", "4"}}},
    };
    auto cn = workstation();
    // The first check makes a complete current archive. Only the two tables under test are then
    // dropped and rebuilt in their old shape, so the rest of the archive is already up to date
    // when the upgrade runs.
    db->DB_CheckUpdate(*cn);
    for (const UpgradeCase &c : cases) {
        const QString name = QString::fromLatin1(c.table);
        admin->execute(QStringLiteral("DROP TABLE ") + name);
        QString columns = QString::fromLatin1(c.columns);
        // The markers stand for type names that differ between engines. Dates and texts are made
        // NOT NULL, numbers nullable.
        columns.replace(QStringLiteral("{date}"),
                        modGlobal::GetADODataTypeNameForSQL(krxdDateTime, 0, kind(), modGlobal::kNotNull, false))
            .replace(QStringLiteral("{double}"),
                     modGlobal::GetADODataTypeNameForSQL(krxdDouble, 0, kind(), modGlobal::kNullable, false))
            .replace(QStringLiteral("{int}"),
                     modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, kind(), modGlobal::kNullable, false))
            .replace(QStringLiteral("{text}"),
                     modGlobal::GetADODataTypeNameForSQL(krxdText, 255, kind(), modGlobal::kNotNull, false));
        admin->execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (OID ")
                       + modGlobal::GetAutoincFieldTypeForSQL(kind()) + QStringLiteral(", ") + columns + QLatin1Char(')'));
        admin->execute(QStringLiteral("INSERT INTO ") + name + QLatin1Char(' ') + QString::fromLatin1(c.values));
    }
    // This must come after the first check, which stores the current version, and before the
    // second, which has to find 1.6 to take the tables for old ones.
    admin->execute(QStringLiteral("UPDATE vy_Parameters SET Value='1.6' WHERE Name='DBStructVersion'"));

    auto upgrading = workstation();
    db->DB_CheckUpdate(*upgrading, true, true);

    for (const UpgradeCase &c : cases) {
        const QString name = QString::fromLatin1(c.table);
        for (const auto &moved : c.moved) {
            // No WHERE is needed because each old table was given exactly one row. Reading the
            // value as text lets one expected string serve whatever numeric type the engine
            // returns.
            EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(moved[0]), name)).toString(),
                      QString::fromLatin1(moved[1]))
                << c.table << "." << moved[0];
        }
    }
    EXPECT_EQ(db->DB_GetStructVersion(*upgrading), 3.1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SystemTables, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
