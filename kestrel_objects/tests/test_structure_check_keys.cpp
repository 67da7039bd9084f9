// The structure check's foreign keys to tables made later, renamed or rebuilt,
// keys and default rows waiting when a check stopped, and default rows
// whose referenced row is missing.
#include "structure_check_fixture.h"

using com::Variant;
using namespace sctest;

namespace {

/// Articoli's customer, a mandatory link to Clienti, which is made after it.
/// A reference's link is a key on a server only where relations are reduced.
void referToALaterTable(Shop &articoli, clsConnection &cn)
{
    constexpr auto level = krulUserMissingParam;
    articoli.references = [](clsDefReferences &ref) {
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, {}, {}, level, level, level, {},
                vybDefault, 1);
    };
    cn.setReduceRelationsIndexing(true);
}

/// The table's foreign keys as the catalog reads them ("name->table").
QStringList foreignKeysOf(clsConnection &cn, const QString &table)
{
    QStringList keys;
    const auto physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(cn).catalog(), table);
    for (int i = 0; i < physical->Keys()->Count(); ++i) {
        const auto key = physical->Keys()->Item(Variant(int32_t(i)));
        if (key->Type() == ado::adKeyForeign) keys << key->Name() + QStringLiteral("->") + key->RelatedTable();
    }
    return keys;
}

/// The table links to Zone, its link required when `minRequired` is 1.
void linkToZone(Shop &table, int minRequired)
{
    table.references = [minRequired](clsDefReferences &ref) {
        constexpr auto level = krulUserMissingParam;
        ref.Add(QStringLiteral("Zona"), QStringLiteral("Zone"), false, false, {}, {}, level, level, level, {},
                vybDefault, minRequired);
    };
}

/// Clienti's version 2 links it to Zone, a table added after it.
void giveClientiALinkToALaterTable(Shop &clienti, std::vector<std::shared_ptr<Shop>> &more)
{
    clienti.version = 2;
    linkToZone(clienti, 0);
    more = {std::make_shared<Shop>(QStringLiteral("Zone"), 1)};
}

/// The progress position at which the database's check reaches the table.
int32_t checkPositionOf(const clsDatabase &db, const QString &name)
{
    const auto tables = db.Tables();
    for (int32_t i = 1; i <= tables->Count(); ++i)
        if (tables->Item(Variant(i))->Name() == name) return i;
    ADD_FAILURE() << name.toStdString() << " is not a table of the database";
    return 0;
}

} // namespace

void StructureCheck::checkStoppedAtZonesTurn()
{
    const auto stopped = start();
    const auto stopAtZone = std::make_shared<kotest::ScriptedProgress>(checkPositionOf(*stopped, QStringLiteral("Zone")));
    EXPECT_EQ(raisedError([&] { stopped->DB_CheckUpdate(*cn, true, false, false, false, stopAtZone); }).number(),
              kCancelled);
    ASSERT_FALSE(tableExists(QStringLiteral("Zone")));
}

QStringList StructureCheck::referencedColumnsOf(const QString &table) const
{
    return column(kind() == krxtSQLite
                      ? QStringLiteral("SELECT \"table\" || '.' || \"to\" FROM pragma_foreign_key_list('%1')").arg(table)
                      : QStringLiteral("SELECT CONCAT(referenced_table_name, '.', referenced_column_name) FROM "
                                       "information_schema.key_column_usage WHERE table_schema=DATABASE() AND "
                                       "table_name='%1' AND referenced_table_name IS NOT NULL")
                            .arg(table));
}

// A new archive's table refers to a table made after it: its key is there
// at the end, as the catalog and the engine read it.
TEST_P(StructureCheck, ANewArchivesKeyToATableMadeLaterIsThere)
{
    referToALaterTable(*articoli, *cn);

    start()->DB_CheckUpdate(*cn);

    EXPECT_EQ(foreignKeysOf(*cn, QStringLiteral("Articoli")), QStringList{QStringLiteral("rl_ArticoliCliente->Clienti")});
    EXPECT_EQ(referencedColumnsOf(QStringLiteral("Articoli")), QStringList{QStringLiteral("Clienti.OID")});
}

// An upgrade adds a table whose key refers to a table that the same check
// renames afterwards (its physical name changed): the key refers to the
// new name, and the renamed table keeps its rows.
TEST_P(StructureCheck, ANewTablesKeyToATableRenamedLaterIsThere)
{
    articoli->name = QStringLiteral("Listino");
    start()->DB_CheckUpdate(*cn);
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C1')"));

    articoli->name = QStringLiteral("Articoli");
    referToALaterTable(*articoli, *cn);
    articoli->defaultRows = [&] {
        cn->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Articoli (Codice, OID_Cliente) VALUES ('A1', 1)"));
    };
    clienti->name = QStringLiteral("Anagrafiche");
    clienti->objectName = QStringLiteral("Clienti");
    start()->DB_CheckUpdate(*cn);

    EXPECT_FALSE(tableExists(QStringLiteral("Clienti")));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Anagrafiche")), QStringList{QStringLiteral("C1")});
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Articoli")), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(foreignKeysOf(*cn, QStringLiteral("Articoli")),
              QStringList{QStringLiteral("rl_ArticoliCliente->Anagrafiche")});
    EXPECT_EQ(referencedColumnsOf(QStringLiteral("Articoli")), QStringList{QStringLiteral("Anagrafiche.OID")});
}

// An upgrade gives Clienti a link to Zone, a table it adds after Clienti:
// Clienti, rebuilt for its new key where the engine takes keys only so,
// keeps its rows and the key Articoli has to it; its new key is made once
// Zone is there.
TEST_P(StructureCheck, AKeyToATableRebuiltLaterStaysAndItsNewKeyToALaterTableIsMade)
{
    referToALaterTable(*articoli, *cn);
    start()->DB_CheckUpdate(*cn);
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C1')"));
    admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, OID_Cliente) SELECT 'A1', OID FROM Clienti"));

    giveClientiALinkToALaterTable(*clienti, more);
    const auto db = start();
    db->DB_CheckUpdate(*cn);

    EXPECT_EQ(foreignKeysOf(*cn, QStringLiteral("Articoli")), QStringList{QStringLiteral("rl_ArticoliCliente->Clienti")});
    EXPECT_EQ(referencedColumnsOf(QStringLiteral("Articoli")), QStringList{QStringLiteral("Clienti.OID")});
    EXPECT_EQ(foreignKeysOf(*cn, QStringLiteral("Clienti")), QStringList{QStringLiteral("rl_ClientiZona->Zone")});
    EXPECT_EQ(column(QStringLiteral("SELECT Articoli.Codice FROM Articoli JOIN Clienti ON "
                                    "Clienti.OID = Articoli.OID_Cliente WHERE Clienti.Codice = 'C1'")),
              QStringList{QStringLiteral("A1")});
    EXPECT_EQ(db->DB_GetTablesStructID(*cn), db->GetTablesStructID());
}

// A check stopped while Clienti's new key waits for Zone leaves Clienti's
// old Version in the registry: the next start checks Clienti again and
// makes the key once Zone is there.
TEST_P(StructureCheck, AKeyWaitingWhenTheCheckStoppedIsMadeByTheNextStart)
{
    start()->DB_CheckUpdate(*cn);
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C1')"));
    giveClientiALinkToALaterTable(*clienti, more);
    cn->setReduceRelationsIndexing(true);

    ASSERT_NO_FATAL_FAILURE(checkStoppedAtZonesTurn());
    ASSERT_TRUE(columnsOf(QStringLiteral("Clienti")).contains(QStringLiteral("OID_Zona")));
    ASSERT_TRUE(foreignKeysOf(*cn, QStringLiteral("Clienti")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Clienti'")).toDouble(), 1);

    const auto next = start();
    next->DB_CheckUpdate(*cn);

    EXPECT_EQ(foreignKeysOf(*cn, QStringLiteral("Clienti")), QStringList{QStringLiteral("rl_ClientiZona->Zone")});
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti")), QStringList{QStringLiteral("C1")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Clienti'")).toDouble(), 2);
    EXPECT_EQ(next->DB_GetTablesStructID(*cn), next->GetTablesStructID());
}

// An upgrade adds Fornitori, whose default row is written by its class and
// whose key waits for Zone, added after it; the check stops at Zone's turn.
// Fornitori is left empty, so the next start writes its row once (a second
// one would break its unique code) and makes the key.
TEST_P(StructureCheck, ANewTablesDefaultRowsAreWrittenOnceWhenTheCheckStoppedBeforeItsKey)
{
    start()->DB_CheckUpdate(*cn);
    const auto fornitori = std::make_shared<Shop>(QStringLiteral("Fornitori"), 1);
    more = {fornitori, std::make_shared<Shop>(QStringLiteral("Zone"), 1)};
    linkToZone(*fornitori, 0);
    fornitori->defaultRows = [&] {
        cn->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Fornitori (Codice) VALUES ('F1')"));
    };
    cn->setReduceRelationsIndexing(true);

    ASSERT_NO_FATAL_FAILURE(checkStoppedAtZonesTurn());
    ASSERT_TRUE(tableExists(QStringLiteral("Fornitori")));
    EXPECT_TRUE(column(QStringLiteral("SELECT Codice FROM Fornitori")).isEmpty());
    EXPECT_TRUE(fornitori->structure.isEmpty());

    const auto next = start();
    next->DB_CheckUpdate(*cn);

    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Fornitori")), QStringList{QStringLiteral("F1")});
    EXPECT_EQ(fornitori->structure, QStringList{QStringLiteral("1 0 created")});
    EXPECT_EQ(foreignKeysOf(*cn, QStringLiteral("Fornitori")), QStringList{QStringLiteral("rl_FornitoriZona->Zone")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Fornitori'")).toDouble(), 1);
    EXPECT_EQ(next->DB_GetTablesStructID(*cn), next->GetTablesStructID());
}

// A key to a table the check leaves out fails the check, naming the table
// of the key, as it did on a server when it was made at once (SQLite, which
// takes such a key, is told the table is missing); the marks stay unwritten
// and nothing is left of the key. The table's registry row does not say it
// is current, so the next start, which makes the missing table, makes the key.
TEST_P(StructureCheck, ANewTablesKeyToATableTheCheckDoesNotMakeStopsItUntilTheTableComes)
{
    start()->DB_CheckUpdate(*cn);
    admin->execute(QStringLiteral("DROP TABLE Clienti"));
    more = {std::make_shared<Shop>(QStringLiteral("Fornitori"), 1)};
    more.front()->references = [](clsDefReferences &ref) {
        constexpr auto level = krulUserMissingParam;
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, {}, {}, level, level, level, {},
                vybDefault, 1);
    };
    cn->setReduceRelationsIndexing(true);
    const auto db = start();

    const com::ComError e =
        raisedError([&] { db->DB_CheckUpdateEx(*cn, true, false, false, {}, QStringLiteral("Clienti")); });

    EXPECT_EQ(e.number(), kTableCreationFailed);
    EXPECT_TRUE(e.description().contains(QStringLiteral("[Fornitori]"))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(kind() == krxtSQLite ? QStringLiteral("[Clienti]")
                                                               : QStringLiteral("ADD CONSTRAINT rl_FornitoriCliente FOREIGN KEY")))
        << e.description().toStdString();
    EXPECT_FALSE(tableExists(QStringLiteral("Clienti")));
    EXPECT_NE(db->DB_GetTablesStructID(*cn), db->GetTablesStructID());
    EXPECT_TRUE(referencedColumnsOf(QStringLiteral("Fornitori")).isEmpty());

    const auto next = start();
    next->DB_CheckUpdate(*cn);

    EXPECT_EQ(referencedColumnsOf(QStringLiteral("Fornitori")), QStringList{QStringLiteral("Clienti.OID")});
    EXPECT_EQ(next->DB_GetTablesStructID(*cn), next->GetTablesStructID());
}

// An upgrade adds Fornitori, whose default row links to a Zone the same
// check adds after it and that holds no such row: the key is not made and
// the check stops naming Fornitori, its marks unwritten.
TEST_P(StructureCheck, ANewTablesDefaultRowWithoutItsRowStopsAnUpgradeNamingItsTable)
{
    start()->DB_CheckUpdate(*cn);
    more = {std::make_shared<Shop>(QStringLiteral("Fornitori"), 1), std::make_shared<Shop>(QStringLiteral("Zone"), 1)};
    linkToZone(*more.front(), 1);
    more.front()->defaultRows = [&] {
        cn->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Fornitori (Codice, OID_Zona) VALUES ('F1', 7)"));
    };
    cn->setReduceRelationsIndexing(true);
    const auto db = start();

    const com::ComError e = raisedError([&] { db->DB_CheckUpdate(*cn); });

    EXPECT_EQ(e.number(), kTableCreationFailed);
    EXPECT_TRUE(e.description().contains(QStringLiteral("[Fornitori]"))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Righe senza le righe a cui si riferiscono")))
        << e.description().toStdString();
    EXPECT_TRUE(referencedColumnsOf(QStringLiteral("Fornitori")).isEmpty());
    EXPECT_NE(db->DB_GetTablesStructID(*cn), db->GetTablesStructID());
}

// A default row whose link points nowhere stops a new archive's check; on
// SQLite, where the keys wait for the end of the one transaction, the whole
// archive goes with it.
TEST_P(StructureCheck, ANewArchivesDefaultRowWithoutItsRowStopsTheCheck)
{
    if (kind() != krxtSQLite)
        GTEST_SKIP() << "on the server each table commits by itself: a failed first start leaves what it made";
    referToALaterTable(*articoli, *cn);
    articoli->defaultRows = [&] {
        cn->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Articoli (Codice, OID_Cliente) VALUES ('A1', 7)"));
    };

    const com::ComError e = raisedError([&] { start()->DB_CheckUpdate(*cn); });

    EXPECT_EQ(e.number(), kTableCreationFailed);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Righe senza le righe a cui si riferiscono")))
        << e.description().toStdString();
    EXPECT_FALSE(tableExists(QStringLiteral("Articoli")));
    EXPECT_FALSE(tableExists(QStringLiteral("vy_Parameters")));
}
