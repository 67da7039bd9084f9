// The system tables of the multi-user services as the structure check makes
// them: physical tables with their key, columns and unique indexes, a row
// per table in the registry, and the upgrade of an archive of an older
// structure.

#include "multiuser_fixture.h"

#include "database/clsTables.h"
#include "definitions/clsDefIndexes.h"
#include "util/modGlobal_catalog.h"
#include "util/modGlobal_names.h"

using com::Variant;
using kotest::SharedArchive;

namespace {

class SystemTables : public SharedArchive {
protected:
    SystemTables() { createStructure = false; }
};

} // namespace

TEST_P(SystemTables, TheCheckCreatesEveryTableWithItsColumnsAndUniqueIndexes)
{
    auto cn = workstation();

    db->CheckUpdate(*cn);

    EXPECT_EQ(cn->State(), krcsReady);
    struct Expected {
        const char *table;
        QStringList columns;
    };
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
        ASSERT_TRUE(cn->ExistTable(name)) << e.table;
        for (const QString &column : e.columns)
            EXPECT_TRUE(modGlobal::ExistSchemaColumn(*cn, name, column)) << e.table << "." << column.toStdString();
        const auto indexes = table(name)->Indexes();
        for (int i = 1; i <= indexes->Count(); ++i) {
            QString found;
            bool unique = false;
            EXPECT_TRUE(modGlobal::ExistCatalogIndex(modGlobal::CatalogSource(*cn), name,
                                                     modGlobal::GetIndexName(name, indexes->Item(i)->Name()), {}, found,
                                                     unique))
                << e.table;
            EXPECT_TRUE(unique) << e.table;
        }
    }
    EXPECT_EQ(rowCount(QStringLiteral("vy_MainProperties")), db->Tables()->Count());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='vy_LockedRows'")).toDouble(), 3.1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Articoli'")).toDouble(), 1);
}

TEST_P(SystemTables, TheUniqueIndexesKeepLocksAndLoginsExclusive)
{
    auto cn = workstation();
    db->CheckUpdate(*cn);
    const QString lock = QStringLiteral("INSERT INTO vy_LockedRows (RowOID, DateTime, OID_LoggedUser, OID_DataTable) "
                                        "VALUES (7, '2024-01-01 10:00:00', %1, 3)");
    admin->execute(lock.arg(1));

    EXPECT_THROW(admin->execute(lock.arg(2)), com::ComError) << "one lock per table and row, whoever holds it";
    const QString user = QStringLiteral("INSERT INTO vy_LoggedUsers (ComputerName, UserName, Logged, StartLogged, "
                                        "EndLoggedLast, TemporaryAccess) VALUES ('PC', 'mario', 0, '2024-01-01 10:00:00', "
                                        "'2024-01-01 10:00:00', 0)");
    admin->execute(user);
    EXPECT_THROW(admin->execute(user), com::ComError) << "one row per user and computer";
}

TEST_P(SystemTables, ASecondCheckLeavesTheArchiveAsItIs)
{
    auto cn = workstation();
    db->CheckUpdate(*cn);
    const Variant oid = scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='vy_DataChanges'"));

    db->CheckUpdate(*cn);

    EXPECT_EQ(rowCount(QStringLiteral("vy_MainProperties")), db->Tables()->Count());
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='vy_DataChanges'")).toLong(),
              oid.toLong());
}

TEST_P(SystemTables, AnOldChangeTableGetsItsNewReferenceColumnsWithTheirValues)
{
    auto cn = workstation();
    db->CheckUpdate(*cn);
    // The structure of archives up to 1.7: the references were named Table and User.
    admin->execute(QStringLiteral("DROP TABLE vy_DataChanges"));
    admin->execute(QStringLiteral("CREATE TABLE vy_DataChanges (OID %1, DateTime %2, Signature %3, OID_Table %4, "
                                  "OID_User %4)")
                       .arg(modGlobal::GetAutoincFieldTypeForSQL(kind),
                            modGlobal::GetADODataTypeNameForSQL(krxdDateTime, 0, kind, modGlobal::kNotNull, false),
                            modGlobal::GetADODataTypeNameForSQL(krxdDouble, 0, kind, modGlobal::kNullable, false),
                            modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, kind, modGlobal::kNullable, false)));
    admin->execute(QStringLiteral("INSERT INTO vy_DataChanges (DateTime, Signature, OID_Table, OID_User) "
                                  "VALUES ('2024-01-01 10:00:00', 4.5, 12, 4)"));
    admin->execute(QStringLiteral("UPDATE vy_MainProperties SET Version=1.7 WHERE Name='vy_DataChanges'"));

    auto upgrading = workstation();
    db->CheckUpdate(*upgrading);

    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_DataTable FROM vy_DataChanges")).toLong(), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_DataUser FROM vy_DataChanges")).toLong(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='vy_DataChanges'")).toDouble(), 3.1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SystemTables, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
