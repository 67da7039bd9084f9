// A table upgraded from an older declaration on an archive with rows: a
// column widened (on SQLite by rebuilding the table), a column and an index
// added, a reference to another table added, a column no longer declared
// dropped when the user agrees, a table made by hand given its keys; the
// rows survive, the table class hears of both versions, and the registry
// follows the declaration.

#include "database_fixture.h"

#include "connection/modGlobal_catalog.h"
#include "util/modGlobal_names.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include "ado/Catalog.h"

using com::Variant;

namespace {

// Each test brings the archive to one declaration of the products table, changes rows or structure
// through the admin connection, then checks a later declaration against it. A single class covers
// the four declarations by branching on its version number, and the same object receives the
// library's callbacks, so a test can read afterwards what it was told. start() only defines the
// database; the caller runs the check, on the database or on the single table. Expected results
// differ by engine where UseDirectSqlForDDL() is true, since direct statements neither widen nor
// remove columns.
constexpr auto kNotGiven = krulUserMissingParam;

// Target of the products' reference. Its version stays at 1, so the upgrades tested here concern
// the products alone; its Nome is the text shown for a referenced row.
class Categorie final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Categorie"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
    }
};

/// The products table in its first declaration (version 1), its second, its
/// third, which no longer has the description, or its fourth, which no longer
/// refers to the categories.
class Prodotti final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<Prodotti> {
public:
    explicit Prodotti(int version) : version(version) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Prodotti"));
        identity.setVersion(version);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        // Version 1 declares 10 characters, version 2 declares 40, and from version 3 the column
        // is absent. The first step tests widening, the second removal.
        if (version < 3)
            col.Add(QStringLiteral("Descrizione"), krxdText, version == 1 ? 10 : 40, {}, {}, kNotGiven, kNotGiven,
                    kNotGiven, false);
        // Declared in all four versions, before the early return, so the code stays unique
        // throughout.
        inx.Add(QStringLiteral("Codice"), true);
        // The first declaration ends here: no stock, no second index, no reference.
        if (version == 1) return;
        col.Add(QStringLiteral("Scorta"), krxdInteger, 0, {}, {}, kNotGiven, kNotGiven, kNotGiven, false);
        // Limited to version 2, because from version 3 the column it would cover is no longer
        // declared.
        if (version == 2) inx.Add(QStringLiteral("Descrizione"), false);
        // Present in versions 2 and 3. The key is stored in the column OID_Categoria, while
        // queries that ask for Categoria get the Nome of the referenced row.
        if (version < 4)
            ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, {}, QStringLiteral("Nome"),
                    kNotGiven, kNotGiven, kNotGiven, {}, vybDefault, 0);
    }
    // Hands out this same object for the data callbacks below. shared_from_this() needs an
    // existing shared_ptr owner, so the class must be created with make_shared, as the tests do.
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    // Records new version, old version and whether the table was created. Going from 1 to 2 on an
    // existing table gives "2 1 existing".
    void OnUpdatedTableStruct(clsDataSource &, double current, double old, bool created) override
    {
        structure << QStringLiteral("%1 %2 %3").arg(current).arg(old).arg(created ? "created" : "existing");
    }
    // Supplies the stock for rows that lack it. Version 1 has no such column, hence the condition;
    // after the upgrade to version 2 the old rows A1 and B2 read 5.
    void OnNewRow(clsDataSource &ds) override
    {
        if (version > 1) ds.setColValue(QStringLiteral("Scorta"), Variant(5));
    }

    int version;
    // Grows by one entry per callback, so comparing it with a one-item list also proves that the
    // callback came once.
    QStringList structure;
};

// Declares the two tables around a Prodotti object supplied by the test, which keeps its own
// pointer to inspect the callbacks later.
class Shop final : public itfDefDatabase {
public:
    explicit Shop(std::shared_ptr<Prodotti> prodotti) : prodotti(std::move(prodotti)) {}
    void Define(clsDefTables &list) override
    {
        // The referenced table goes first, so it is already in the list when the products name it.
        list.Add(std::make_shared<Categorie>());
        list.Add(prodotti);
    }
    std::shared_ptr<Prodotti> prodotti;
};

// Adds to the empty archive a way to define the shop at a chosen version and a look at the
// physical columns.
class TableUpgrade : public kotest::EmptyArchive {
protected:
    // Nothing is written yet: the caller must still run DB_CheckUpdate. A test that expects
    // questions passes its own notifications, with the answers already set.
    std::shared_ptr<clsDatabase> start(const std::shared_ptr<Prodotti> &prodotti,
                                       std::shared_ptr<kotest::Notifications> notes = nullptr)
    {
        if (!notes) notes = std::make_shared<kotest::Notifications>();
        return clsKestrel::DefineDatabase(std::make_shared<Shop>(prodotti), QStringLiteral("Negozio"), notes);
    }
    bool hasColumn(const QString &name)
    {
        // Reads through a new connection, so the answer reflects the database and not a catalog
        // held by the connection that did the upgrade. A missing table counts as a missing column.
        const auto physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(*connect()), QStringLiteral("Prodotti"));
        return physical && physical->Columns()->find(name) != nullptr;
    }
};

} // namespace

// Goes from version 1 to version 2 with two rows in place, then examines data, physical structure,
// registry and a query over the new reference.
TEST_P(TableUpgrade, AnOlderDeclarationIsBroughtToTheNewOneWithItsRows)
{
    start(std::make_shared<Prodotti>(1))->DB_CheckUpdate(*connect());
    admin->execute(QStringLiteral("INSERT INTO Prodotti (Codice, Descrizione) VALUES ('A1', 'Vite'), ('B2', 'Dado')"));
    const auto prodotti = std::make_shared<Prodotti>(2);

    auto cn = connect();
    const auto db = start(prodotti);
    db->DB_CheckUpdate(*cn);

    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Prodotti ORDER BY Codice")), QStringList({"A1", "B2"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Descrizione FROM Prodotti ORDER BY Codice")), QStringList({"Vite", "Dado"}));
    // The 5 comes from OnNewRow: rows that existed before the column are filled as well.
    EXPECT_EQ(column(QStringLiteral("SELECT Scorta FROM Prodotti ORDER BY Codice")), QStringList({"5", "5"}));
    // The catalog widens the column, which then takes the longer text; direct
    // statements only add what is missing.
    const int width = cn->UseDirectSqlForDDL() ? 10 : 40;
    // The text is exactly as long as the column should now be. On the catalog path its 40
    // characters would not fit the old width of 10.
    admin->execute(QStringLiteral("UPDATE Prodotti SET Descrizione='%1' WHERE Codice='A1'").arg(QString(width, QLatin1Char('x'))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Prodotti WHERE Codice='A1'")).toString().size(), width);
    const auto physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(*cn), QStringLiteral("Prodotti"));
    ASSERT_TRUE(physical);
    // With direct statements the physical width is still 10, although the declaration says 40.
    EXPECT_EQ(physical->Columns()->Item(Variant(QStringLiteral("Descrizione")))->DefinedSize(), width);

    // One callback, from stored version 1 to declared version 2, on a table that was already
    // there.
    EXPECT_EQ(prodotti->structure, QStringList({"2 1 existing"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Prodotti'")).toDouble(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT r.ReferenceName FROM vy_References r, vy_MainProperties t WHERE "
                                    "r.OID_ContainerTable=t.OID AND t.Name='Prodotti'")),
              QStringList({"Categoria"}));
    QString found;
    // The index is looked up by the name the library derives from table and column, so the check
    // also ties the index to that naming rule.
    EXPECT_TRUE(modGlobal::ExistSchemaIndex(*cn, QStringLiteral("Prodotti"),
                                            modGlobal::GetIndexName(QStringLiteral("Prodotti"), QStringLiteral("Descrizione")),
                                            {}, found));

    // The new reference links rows to the other table.
    admin->execute(QStringLiteral("INSERT INTO Categorie (OID, Nome) VALUES (7, 'Minuteria')"));
    admin->execute(QStringLiteral("UPDATE Prodotti SET OID_Categoria=7 WHERE Codice='B2'"));
    // Categoria is asked for by its reference name, so the composed SQL has to bring in the other
    // table. The filter on Scorta keeps both rows, as both were filled with 5.
    const QString sql = db->Tables()->Item(Variant(QStringLiteral("Prodotti")))
                            ->ComposeQueryStringEx(QStringLiteral("Codice, Categoria"), 0, oqoComplete, vybTrue,
                                                   vybDefault, false, false, {}, QStringLiteral("Scorta = 5"),
                                                   QStringLiteral("Codice"), {}, 0, {}, Variant::missing(), false,
                                                   false, false, false, kind(), {}, false);
    auto rs = admin->query(sql);
    QStringList rows;
    // A1 has no category and must still be returned, with a null that becomes an empty text:
    // "A1=". A join that required a match would lose the row.
    while (rs->next())
        rows << rs->value(0).toString() + QLatin1Char('=') + (rs->value(1).isNull() ? QString() : rs->value(1).toString());
    EXPECT_EQ(rows, QStringList({"A1=", "B2=Minuteria"})) << sql.toStdString();
}

// The upgrade must cope with finding part of its own work done: adding Scorta a second time would
// fail at the database.
TEST_P(TableUpgrade, AnInterruptedUpgradeRunsAgain)
{
    start(std::make_shared<Prodotti>(1))->DB_CheckUpdate(*connect());
    admin->execute(QStringLiteral("INSERT INTO Prodotti (Codice, Descrizione) VALUES ('A1', 'Vite')"));
    // An upgrade stopped before the registry was written: the new column is
    // there, the stored version is still the old one.
    admin->execute(QStringLiteral("ALTER TABLE Prodotti ADD Scorta INTEGER"));

    const auto prodotti = std::make_shared<Prodotti>(2);
    start(prodotti)->DB_CheckUpdate(*connect());

    // The stored version was still 1, so the class hears of the same step as in an undisturbed
    // upgrade.
    EXPECT_EQ(prodotti->structure, QStringList({"2 1 existing"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Prodotti'")).toDouble(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Prodotti")), QStringList({"A1"}));
    EXPECT_TRUE(tableExists(QStringLiteral("Categorie")));
}

// Runs the step from version 2 to version 3 twice, first refused and then accepted, and ends with
// a column that no declaration ever mentioned.
TEST_P(TableUpgrade, AColumnNoLongerDeclaredGoesOnlyWhenTheUserAgrees)
{
    // Only the catalog offers a column for removal; direct statements leave it.
    const bool offered = !connect()->UseDirectSqlForDDL();
    start(std::make_shared<Prodotti>(2))->DB_CheckUpdate(*connect());
    admin->execute(QStringLiteral("INSERT INTO Prodotti (Codice, Descrizione, Scorta) VALUES ('A1', 'Vite', 3)"));
    // The text opens with the error number put in place of %1 and names the column as
    // table.column; it is compared whole.
    const QString question =
        QStringLiteral("%1 LA COLONNA [Prodotti.Descrizione] NON RISULTA GESTITA, ELIMINARLA DEFINITIVAMENTE COMPRESO "
                       "I RELATIVI DATI ?")
            .arg(krxrInvalidOperation);

    // No: the column and its data stay; the upgrade itself goes on.
    auto notes = std::make_shared<kotest::Notifications>();
    // An answer of true refuses the removal and false agrees to it, the reverse of what the values
    // suggest.
    notes->answers = {true};
    start(std::make_shared<Prodotti>(3), notes)->DB_CheckUpdate(*connect());
    EXPECT_EQ(notes->questions, offered ? QStringList({question}) : QStringList());
    EXPECT_TRUE(hasColumn(QStringLiteral("Descrizione")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Prodotti")).toString(), QStringLiteral("Vite"));
    // The new version is stored although the column stayed. A further check would therefore find
    // nothing to do, which is why the stored version is set back before the second attempt.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Prodotti'")).toDouble(), 3);

    // Yes, on the next upgrade: the column and the index over it go, the rows stay.
    admin->execute(QStringLiteral("UPDATE vy_MainProperties SET Version=2 WHERE Name='Prodotti'"));
    notes = std::make_shared<kotest::Notifications>();
    notes->answers = {false};
    auto cn = connect();
    // The database's marks say its declaration did not change: the table is checked itself.
    const auto db = start(std::make_shared<Prodotti>(3), notes);
    db->DB_CheckUpdate(*cn);
    // True means that the table was worked on: its stored version 2 is older than the declared 3.
    EXPECT_TRUE(db->Tables()->Item(Variant(QStringLiteral("Prodotti")))->DB_CheckUpdate(*cn));
    EXPECT_EQ(notes->questions, offered ? QStringList({question}) : QStringList());
    // Where the question was put, the column is gone; where it was not, the column is still there.
    EXPECT_EQ(hasColumn(QStringLiteral("Descrizione")), !offered);
    QString found;
    EXPECT_EQ(modGlobal::ExistSchemaIndex(*cn, QStringLiteral("Prodotti"),
                                          modGlobal::GetIndexName(QStringLiteral("Prodotti"), QStringLiteral("Descrizione")),
                                          {}, found),
              !offered);
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Prodotti")), QStringList({"A1"}));
    // The 3 written by the test stays: the upgrade does not replace a value already present with
    // the 5 of OnNewRow.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Scorta FROM Prodotti")).toDouble(), 3);

    // A complete check never drops what the declaration does not know.
    admin->execute(QStringLiteral("ALTER TABLE Prodotti ADD Estranea INTEGER"));
    notes = std::make_shared<kotest::Notifications>();
    // Any removal that was asked about would be agreed to, so the column can survive only if it is
    // not offered.
    notes->answers = {false};
    cn = connect();
    // The database exists only as a temporary here; it lives to the end of the statement, long
    // enough for the table's check to finish.
    start(std::make_shared<Prodotti>(3), notes)->Tables()->Item(Variant(QStringLiteral("Prodotti")))
        ->DB_CheckUpdate(*cn, true, true);
    // Filtered by name, so a question about some other column does not fail the test.
    EXPECT_TRUE(notes->questions.filter(QStringLiteral("Estranea")).isEmpty());
    EXPECT_TRUE(hasColumn(QStringLiteral("Estranea")));
}

// Version 4 differs from version 3 only in dropping the reference to the categories.
TEST_P(TableUpgrade, AReferenceNoLongerDeclaredLosesItsRegistryRow)
{
    start(std::make_shared<Prodotti>(3))->DB_CheckUpdate(*connect());
    const QString rowsOfProdotti = QStringLiteral("SELECT r.ReferenceName FROM vy_References r, vy_MainProperties t WHERE "
                                                  "r.OID_ContainerTable=t.OID AND t.Name='Prodotti'");
    // Without this row at the start, the empty list expected later would prove nothing.
    ASSERT_EQ(column(rowsOfProdotti), QStringList({"Categoria"}));
    const QString allRows = QStringLiteral("SELECT COUNT(*) FROM vy_References");
    const int before = int(scalar(allRows).toLong());

    // The table's only row goes; the rows of the other tables stay.
    start(std::make_shared<Prodotti>(4))->DB_CheckUpdate(*connect());

    EXPECT_EQ(column(rowsOfProdotti), QStringList());
    // Exactly one row fewer in the whole registry: a delete that was too broad would lower the
    // count further.
    EXPECT_EQ(int(scalar(allRows).toLong()), before - 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Prodotti'")).toDouble(), 4);
}

// Starts from a physical table that the registry does not know, with matching columns but no
// primary key, no unique code and no system columns.
TEST_P(TableUpgrade, ATableMadeByHandGetsItsKeysAndSystemColumnsWithItsRows)
{
    admin->execute(QStringLiteral("CREATE TABLE Prodotti (OID INTEGER NOT NULL, Codice VARCHAR(10), Descrizione "
                                  "VARCHAR(10))"));
    admin->execute(QStringLiteral("INSERT INTO Prodotti (OID, Codice, Descrizione) VALUES (1, 'A1', 'Vite'), "
                                  "(2, 'B2', 'Dado')"));

    // Version 1 declares the two columns the handmade table has, at the same width, so what
    // remains to be added is keys and system columns.
    const auto prodotti = std::make_shared<Prodotti>(1);
    auto cn = connect();
    start(prodotti)->DB_CheckUpdate(*cn);

    // No registry row: the class hears of a table created from version 0.
    EXPECT_EQ(prodotti->structure, QStringList({"1 0 created"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Prodotti'")).toDouble(), 1);
    // Sorted by the handmade keys 1 and 2, so the order also shows that the rows kept their
    // relative keys.
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Prodotti ORDER BY OID")), QStringList({"A1", "B2"}));
    const auto physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(*cn), QStringLiteral("Prodotti"));
    ASSERT_TRUE(physical);
    EXPECT_TRUE(physical->Columns()->find(clsDefColumns::SignatureColumnName()));
    // Counts the primary indexes instead of stopping at the first, so that none and two both fail.
    // The one found must have OID as its first column.
    int primary = 0;
    for (int i = 0; i < physical->Indexes()->Count(); ++i) {
        const auto index = physical->Indexes()->Item(Variant(i));
        if (!index->PrimaryKey()) continue;
        ++primary;
        EXPECT_EQ(index->Columns()->Item(Variant(0))->Name(), QStringLiteral("OID"));
    }
    EXPECT_EQ(primary, 1);
    // The unique code is enforced from now on.
    EXPECT_THROW(admin->execute(QStringLiteral("INSERT INTO Prodotti (OID, Codice) VALUES (3, 'A1')")), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableUpgrade, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
