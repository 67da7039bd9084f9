// Relations: their names and criteria, and the foreign keys they create and
// drop for real on SQLite (where the catalog rebuilds the table) and on
// MariaDB, the container rows the key would refuse deleted first.

#include "definitions_support.h"
#include "test_connection_fixture.h"

#include "connection/modGlobal_catalog.h"
#include "definitions/clsDefRelations.h"
#include "definitions/clsDefRelationsInternal_p.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_relations.h"

#include "ado/Catalog.h"

using com::Variant;
using kotest::libraryError;
using kotest::tableClass;
using kotest::tableOf;

namespace {

/// Customers, and sales with an optional reference to a customer.
std::shared_ptr<clsDatabase> salesDatabase()
{
    // Tables are looked up later with the tbl prefix (tblClienti, tblVendite), while the SQL the
    // tests expect and run uses the bare names Clienti and Vendite.
    auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    clsDatabaseInternal::AddTable(*db, tableClass("Clienti", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        col.Add(QStringLiteral("Nome"), krxdText, 40);
    }));
    clsDatabaseInternal::AddTable(*db, tableClass("Vendite", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        // No OID_Cliente column is added by hand. The reference called Cliente supplies both that
        // link column and the relation of the same name, and the tests fetch the two by these
        // names.
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"), false, false, {}, QStringLiteral("Nome"),
                krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
    }));
    return db;
}

} // namespace

TEST(Relations, NamesColumnsAndTheKeysName)
{
    const auto db = salesDatabase();
    const auto sales = tableOf(*db, "tblVendite");
    const auto relations = sales->Relations();
    // The lookup is written in lower case on purpose: names in the collection match without regard
    // to case, and the relation still reports itself as Cliente.
    const auto relation = relations->Item(QStringLiteral("cliente"));

    // With an empty third argument the link column is derived from the related table's name,
    // giving OID_tblClienti. With the argument filled, as for Chiave, the given text is the column
    // name as it stands.
    relations->Add(QStringLiteral("tblClienti"), QStringLiteral("Altro"), {});
    relations->Add(QStringLiteral("tblClienti"), QStringLiteral("Chiave"), QStringLiteral("OID"));
    // CLIENTE differs from the existing relation only in case, so it counts as a duplicate key.
    // The refused call must leave the collection unchanged, which the count of 3 at the end
    // confirms: Cliente from the reference, plus Altro and Chiave.
    const com::ComError twice = raisedError([&] { relations->Add(QStringLiteral("tblClienti"), QStringLiteral("CLIENTE"), {}); });

    EXPECT_EQ(relation->Name(), QStringLiteral("Cliente"));
    EXPECT_EQ(relation->ColumnName(), QStringLiteral("OID_Cliente"));
    EXPECT_EQ(relation->RelatedColumnName(), QStringLiteral("OID"));
    EXPECT_EQ(relation->RelatedTable(), tableOf(*db, "tblClienti"));
    EXPECT_EQ(relation->Column(), sales->Columns()->Item(QStringLiteral("OID_Cliente")));
    // The constraint name is rl_, then the table without its tbl prefix, then the relation's name:
    // rl_ + Vendite + Cliente. Dropping a key depends on this name staying stable between calls.
    EXPECT_EQ(clsDefRelationInternal::ConstraintName(*relation), QStringLiteral("rl_VenditeCliente"));
    EXPECT_EQ(relation->MasterReference(), nullptr) << "not even after the completion named it";
    EXPECT_EQ(relations->Item(QStringLiteral("Altro"))->ColumnName(), QStringLiteral("OID_tblClienti"));
    EXPECT_EQ(relations->Item(QStringLiteral("Chiave"))->ColumnName(), QStringLiteral("OID"));
    EXPECT_EQ(twice.number(), com::vbErrKeyExists);
    EXPECT_EQ(relations->Count(), 3);
}

TEST(Relations, TheCriterionJoinsOrSelectsTheLinkColumn)
{
    const auto db = salesDatabase();
    const auto relation = tableOf(*db, "tblVendite")->Relations()->Item(QStringLiteral("Cliente"));
    struct Case {
        Variant value;
        const char *criterion;
    };
    // The kind of value chooses the criterion. Missing means no value was asked for, so the two
    // tables are joined; Null is a real value and selects the rows without a customer. A number
    // becomes an equality, while a text holding a comma list or a select statement goes inside IN
    // (...).
    const Case cases[] = {
        {Variant::missing(), "Vendite.[OID_Cliente]=Clienti.[OID]"},
        {Variant(int32_t(12)), "Vendite.[OID_Cliente]=12"},
        {Variant("1,2,3"), "Vendite.[OID_Cliente] IN (1,2,3)"},
        {Variant::null(), "Vendite.[OID_Cliente] IS NULL"},
        {Variant("select OID from Clienti"), "Vendite.[OID_Cliente] IN (select OID from Clienti)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(relation->GetQuerySelection(true, krxtMSJet, {}, {}, c.value), QString::fromUtf8(c.criterion))
            << c.criterion;
    // The first argument set to false drops the table prefix, which suits a statement on one
    // table. This call also changes the DBMS kind, and the column comes out without brackets.
    EXPECT_EQ(relation->GetQuerySelection(false, krxtODBC, {}, {}, Variant(int32_t(12))), QStringLiteral("OID_Cliente=12"));
}

TEST(Relations, TheKeyStatementsPerDbms)
{
    // A filled orphans field only flags that the DBMS needs the derived table form; its text is
    // never compared.
    struct Case {
        Kestrel_DatabaseType kind;
        const char *key;
        const char *orphans;
    };
    // The outer join leaves C.OID null for a link that finds no row, so a link of 99 without a
    // matching C row is selected. The second condition spares rows whose link is itself null,
    // because a foreign key accepts those.
    const QString selection = QStringLiteral("SELECT V.OID FROM V LEFT OUTER JOIN C ON V.OID_C=C.OID WHERE C.OID IS NULL "
                                             "AND NOT V.OID_C IS NULL");
    const Case cases[] = {
        {krxtMSJet, "ALTER TABLE V ADD CONSTRAINT rl_VC FOREIGN KEY (OID_C) REFERENCES C", ""},
        {krxtMSSQL, "ALTER TABLE V ADD CONSTRAINT rl_VC FOREIGN KEY (OID_C) REFERENCES C", ""},
        {krxtODBC, "ALTER TABLE V ADD CONSTRAINT rl_VC FOREIGN KEY (OID_C) REFERENCES C(OID)", "derived"},
    };
    for (const Case &c : cases) {
        // With the direct flag false, the Jet and SQL Server texts name just the related table and
        // so rely on its primary key, while the ODBC text spells out the related column.
        EXPECT_EQ(modGlobal::GetAddForeignKeySQL(QStringLiteral("V"), QStringLiteral("rl_VC"), QStringLiteral("OID_C"),
                                                 QStringLiteral("C"), QStringLiteral("OID"), false, c.kind),
                  QString::fromUtf8(c.key));
        const QString orphans = modGlobal::GetOrphanRowsDeleteSQL(QStringLiteral("V"), QStringLiteral("OID_C"),
                                                                  QStringLiteral("C"), QStringLiteral("OID"), c.kind);
        // MySQL-family servers refuse to delete from a table that a subquery of the same statement
        // reads directly. Wrapping the selection in the derived table vy_Orphans avoids that, and
        // the alias is required there.
        EXPECT_EQ(orphans, *c.orphans ? QStringLiteral("DELETE FROM V WHERE OID IN (SELECT OID FROM (") + selection
                                            + QStringLiteral(") vy_Orphans)")
                                      : QStringLiteral("DELETE FROM V WHERE OID IN (") + selection + QLatin1Char(')'));
    }
    // With the flag set to true even SQL Server gets the column list that it goes without in the
    // loop above. The names carry a schema prefix here, which must survive in the REFERENCES part.
    EXPECT_TRUE(modGlobal::GetAddForeignKeySQL(QStringLiteral("s.V"), QStringLiteral("rl_VC"), QStringLiteral("OID_C"),
                                               QStringLiteral("s.C"), QStringLiteral("OID"), true, krxtMSSQL)
                    .endsWith(QStringLiteral("REFERENCES s.C(OID)")))
        << "direct statements name the related column";
    // MySQL-family servers have their own DROP FOREIGN KEY form, whereas SQL Server drops a key
    // like any other constraint.
    EXPECT_EQ(modGlobal::GetDropForeignKeySQL(QStringLiteral("V"), QStringLiteral("rl_VC"), krxtODBC),
              QStringLiteral("ALTER TABLE V DROP FOREIGN KEY rl_VC"));
    EXPECT_EQ(modGlobal::GetDropForeignKeySQL(QStringLiteral("V"), QStringLiteral("rl_VC"), krxtMSSQL),
              QStringLiteral("ALTER TABLE V DROP CONSTRAINT rl_VC"));
}

namespace {

/// The sales tables created outside the library, with two customers and
/// sales that point to one of them, to no customer at all and nowhere.
class RelationsOnEngine : public kotest::DatabaseFixture, public ::testing::WithParamInterface<kotest::EngineCase> {
protected:
    // Builds the tables with plain SQL through admin, so that the key under test is the first one
    // on Vendite. The database must be created first, since the column types are chosen from its
    // kind, and cn is opened once tables and rows are in place.
    void SetUp() override
    {
        createDatabase(GetParam().kind);
        const Kestrel_DatabaseType k = kind();
        const QString key = modGlobal::GetAutoincFieldTypeForSQL(k);
        // One type text serves both Numero and OID_Cliente. It has to be nullable, or the sale
        // without a customer could not be inserted.
        const QString link = modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, k, modGlobal::kNullable, false);
        admin->execute(QStringLiteral("CREATE TABLE Clienti (OID %1, Nome %2)")
                           .arg(key, modGlobal::GetADODataTypeNameForSQL(krxdText, 40, k, modGlobal::kNullable, false)));
        admin->execute(QStringLiteral("CREATE TABLE Vendite (OID %1, Numero %2, OID_Cliente %2)").arg(key, link));
        // The customers get their OIDs from the autoincrement column, 1 for Rossi and 2 for
        // Bianchi. Sale 1 therefore has a valid link, sale 2 points to the absent 99 and sale 3
        // has no link.
        admin->execute(QStringLiteral("INSERT INTO Clienti (Nome) VALUES ('Rossi')"));
        admin->execute(QStringLiteral("INSERT INTO Clienti (Nome) VALUES ('Bianchi')"));
        admin->execute(QStringLiteral("INSERT INTO Vendite (Numero, OID_Cliente) VALUES (1, 1)"));
        admin->execute(QStringLiteral("INSERT INTO Vendite (Numero, OID_Cliente) VALUES (2, 99)"));
        admin->execute(QStringLiteral("INSERT INTO Vendite (Numero, OID_Cliente) VALUES (3, NULL)"));
        cn = connect();
        relation = tableOf(*db, "tblVendite")->Relations()->Item(QStringLiteral("Cliente"));
    }

    /// The foreign keys the catalog reads on the sales table.
    int foreignKeys()
    {
        // A new CatalogSource is made for each count, so the method can be called before and after
        // a key is created or dropped.
        const auto catalog = modGlobal::CatalogSource(*cn).catalog();
        int keys = 0;
        const auto table = modGlobal::GetCatalogTable(catalog, QStringLiteral("Vendite"));
        // The comparison adds 1 for a foreign key and 0 for any other, so the primary key of the
        // table does not enter the count.
        for (int i = 0; i < table->Keys()->Count(); ++i)
            keys += table->Keys()->Item(Variant(int32_t(i)))->Type() == ado::adKeyForeign;
        return keys;
    }
    /// A sale pointing to a customer that does not exist is refused.
    bool orphanRefused()
    {
        // Probes the engine itself instead of the catalog: a ComError from the insert is taken as
        // the refusal.
        try {
            admin->execute(QStringLiteral("INSERT INTO Vendite (Numero, OID_Cliente) VALUES (4, 77)"));
        } catch (const com::ComError &) {
            return true;
        }
        // An accepted probe row is removed again, so calling the method leaves the row counts that
        // the tests check as they were.
        admin->execute(QStringLiteral("DELETE FROM Vendite WHERE Numero=4"));
        return false;
    }

    std::shared_ptr<clsDatabase> db = salesDatabase();
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDefRelation> relation;
};

} // namespace

TEST_P(RelationsOnEngine, TheKeyIsCreatedOnceAfterTheRowsItWouldRefuseAreDeleted)
{
    // Without this check a later refusal would prove nothing: the engine must accept the orphan
    // while no key exists.
    ASSERT_FALSE(orphanRefused());

    // The first call has to delete sale 2, whose link to 99 the key would refuse, and then create
    // the key. The second runs against a table that already has it and must neither fail nor add
    // another.
    clsDefRelationInternal::DB_CreateRelation(*relation, *cn, false, false);
    clsDefRelationInternal::DB_CreateRelation(*relation, *cn, false, false);

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vendite WHERE Numero=2")).toLong(), 0)
        << "the sale pointing nowhere is gone";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vendite WHERE Numero IN (1,3)")).toLong(), 2)
        << "a sale without a customer keeps its row";
    EXPECT_EQ(foreignKeys(), 1) << "a second call finds the key";
    EXPECT_TRUE(orphanRefused());
    QString found;
    // The lookup goes by relation, table and column names and hands back in found the name the key
    // has in the database.
    EXPECT_TRUE(modGlobal::ExistCatalogRelation(modGlobal::CatalogSource(*cn), QStringLiteral("Cliente"),
                                                QStringLiteral("Vendite"), QStringLiteral("OID_Cliente"),
                                                QStringLiteral("Clienti"), QStringLiteral("OID"), found));
    EXPECT_EQ(found.compare(QStringLiteral("rl_VenditeCliente"), Qt::CaseInsensitive), 0) << found.toStdString();

    clsDefRelationInternal::DB_DropRelation(*relation, *cn);

    EXPECT_EQ(foreignKeys(), 0);
    EXPECT_FALSE(orphanRefused());
    // Sales 1 and 3 are left. Sale 2 does not come back with the drop, and the probe has removed
    // its own row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vendite")).toLong(), 2) << "the rows stay with the table";
}

TEST_P(RelationsOnEngine, DirectStatementsAndKeysOfAnotherName)
{
    // A direct statement deletes nothing first: the rows must fit the key.
    admin->execute(QStringLiteral("DELETE FROM Vendite WHERE Numero=2"));
    // The switch stays on for the rest of the test, so the drop and the second creation run under
    // it too.
    cn->setUseDirectSqlForDDL(true);

    clsDefRelationInternal::DB_CreateRelation(*relation, *cn, true, false);

    EXPECT_TRUE(orphanRefused());
    EXPECT_EQ(foreignKeys(), 1);
    // A key of another name on the same columns is the relation's key.
    clsDefRelationInternal::DB_DropRelation(*relation, *cn);
    EXPECT_EQ(foreignKeys(), 0);
    // Puts the key in place through the catalog, under a name the relation would not form itself,
    // so that it can be recognised only by its columns.
    modGlobal::GetCatalogTable(modGlobal::CatalogSource(*cn).catalog(), QStringLiteral("Vendite"))
        ->Keys()
        ->Append(Variant(QStringLiteral("fk_Altro")), ado::adKeyForeign, Variant(QStringLiteral("OID_Cliente")),
                 QStringLiteral("Clienti"), QStringLiteral("OID"));
    clsDefRelationInternal::DB_CreateRelation(*relation, *cn, false, false);
    // A count of 2 would mean the relation had looked for rl_VenditeCliente by name and added a
    // duplicate beside fk_Altro.
    EXPECT_EQ(foreignKeys(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, RelationsOnEngine, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
