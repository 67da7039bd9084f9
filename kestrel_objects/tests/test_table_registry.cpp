// A table's registry rows on each engine: its row of vy_MainProperties
// rewritten by a later upgrade, its rows of vy_Inheritances following its
// parent when the declaration changes, its references' rows holding the keys
// of the tables they refer to, and the drop of one table with its registry
// rows, refused for a name reserved to system tables.

#include "database_fixture.h"
#include "declared_table.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_errors.h"

using com::Variant;
using kotest::declaredTable;

namespace {

// Checks run against a live archive: a mutable declaration is turned into a database, the update
// check writes the registry, and SQL then reads the rows back. The fixture keeps one declaration
// object alive for the whole test, so changing its fields and calling start() again plays the part
// of a later program release on the same archive. Some tests skip the full check and call the
// table's internal update methods, or alter the registry through the admin connection. Keys needed
// after a drop or a rewrite have to be read before it.
constexpr int32_t kInvalidArgument = modGlobal::kErrorBase + krxrInvalidArgument;

/// Subjects and companies, and customers that are children of one of them
/// and refer to a zone.
class Registry final : public itfDefDatabase {
public:
    // The lambdas in Define read this field when they run, so a new value counts from the next
    // start().
    QString customersParent = QStringLiteral("Soggetti");
    // Raised together with the parent: a table whose stored version equals the declared one is not
    // upgraded.
    double customersVersion = 1;
    bool agents = false; // customers refer to agents too, declared after them
    void Define(clsDefTables &list) override
    {
        // The lambda copies the pointer, not the loop variable, because it may run after the loop
        // has moved on. The string literals it points to live as long as the program.
        for (const char *name : {"Zone", "Soggetti", "Aziende"}) {
            list.Add(declaredTable([name](clsDefTableIdentity &i) { i.setTableName(QString::fromLatin1(name)); },
                                   [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                                       col.Add(QStringLiteral("Nome"), krxdText, 40);
                                   }));
        }
        // Both lambdas capture this, so the Registry must outlive the database defined from it;
        // the fixture's shared pointer sees to that. The description is derived from the parent,
        // "Clienti di Soggetti" at first, so a change of parent shows in both halves of the
        // inheritance row.
        list.Add(declaredTable(
            [this](clsDefTableIdentity &i) {
                i.setTableName(QStringLiteral("Clienti"));
                i.setParentTableName(customersParent);
                i.setChildDescription(QStringLiteral("Clienti di ") + customersParent);
                i.setVersion(customersVersion);
            },
            [this](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                col.Add(QStringLiteral("Fido"), krxdDouble);
                ref.Add(QStringLiteral("Zona"), QStringLiteral("Zone"));
                // The table Agenti enters the list after this one, so the reference names a table
                // whose turn has not come yet.
                if (agents) ref.Add(QStringLiteral("Agente"), QStringLiteral("Agenti"));
            }));
        if (!agents) return;
        list.Add(declaredTable([](clsDefTableIdentity &i) { i.setTableName(QStringLiteral("Agenti")); },
                               [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                                   col.Add(QStringLiteral("Nome"), krxdText, 40);
                               }));
    }
};

// Holds the declaration and the latest connection, and reads the registry with plain SQL,
// independently of the library objects under test.
class TableRegistry : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns here, before a half-prepared archive is used.
        ASSERT_NO_FATAL_FAILURE(EmptyArchive::SetUp());
        // inheritances() concatenates with ||, which some SQL engines take as a logical OR unless
        // told otherwise.
        joinTextsWithPipes();
    }
    // Each call defines a fresh database object from the same declaration, then checks it on a new
    // connection. The archive is not emptied, so a second call meets the rows written by the
    // first.
    std::shared_ptr<clsDatabase> start()
    {
        auto db = clsKestrel::DefineDatabase(definition, QStringLiteral("Registro"),
                                             std::make_shared<kotest::Notifications>());
        // Replaces the earlier connection: after a second start() the tests work through the new
        // one.
        cn = connect();
        db->DB_CheckUpdate(*cn);
        return db;
    }
    // A missing row gives an empty string, which lets a test tell a dropped table with isEmpty().
    QString registryOID(const QString &name) const
    {
        const Variant oid = scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name='%1'").arg(name));
        return oid.isNullish() ? QString() : oid.toString();
    }
    /// The inheritance rows of the table as child: "<parent name>:<description>".
    QStringList inheritances(const QString &child) const
    {
        // The registry is joined twice, as p for the parent's name and as c for the child's.
        // Sorting by parent keeps the list comparable if there are several rows.
        return column(QStringLiteral("SELECT p.Name || ':' || i.ChildDescription FROM vy_Inheritances i, "
                                     "vy_MainProperties p, vy_MainProperties c WHERE i.OID_ParentTable=p.OID AND "
                                     "i.OID_ChildTable=c.OID AND c.Name='%1' ORDER BY p.Name")
                          .arg(child));
    }

    std::shared_ptr<Registry> definition = std::make_shared<Registry>();
    std::shared_ptr<clsConnection> cn;
};

} // namespace

// Writes version 3 over a row stored at version 1 by calling the internal method directly, with no
// structural upgrade around it.
TEST_P(TableRegistry, ALaterWriteKeepsTheCreationAndRecordsTheNewVersion)
{
    const auto db = start();
    // Taken before the rewrite, as afterwards there would be nothing to compare the date with.
    const Variant created = scalar(QStringLiteral("SELECT DateCreate FROM vy_MainProperties WHERE Name='Clienti'"));
    const QString oid = registryOID(QStringLiteral("Clienti"));
    const auto clienti = db->Tables()->Item(Variant(QStringLiteral("Clienti")));

    const Variant written = clsTableInternal::DB_UpdateMainProperties(*clienti, *cn, 3);

    // The call returns the key of the row it wrote; the same key means an update in place, not a
    // delete and insert.
    EXPECT_EQ(written.toString(), oid);
    EXPECT_EQ(clienti->RegistryOID().toString(), oid);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_MainProperties WHERE Name='Clienti'")).toLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DateCreate FROM vy_MainProperties WHERE Name='Clienti'")).toString(),
              created.toString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Version FROM vy_MainProperties WHERE Name='Clienti'")).toDouble(), 3);
}

// Moves the customers from one parent to another and follows the rows of the child, the new parent
// and the former one.
TEST_P(TableRegistry, InheritanceRowsFollowTheDeclaredParent)
{
    start();
    EXPECT_EQ(inheritances(QStringLiteral("Clienti")), QStringList{QStringLiteral("Soggetti:Clienti di Soggetti")});
    // A table that has children is also listed as its own parent, with {Base Class} as the
    // description.
    EXPECT_EQ(inheritances(QStringLiteral("Soggetti")), QStringList{QStringLiteral("Soggetti:{Base Class}")});

    definition->customersParent = QStringLiteral("Aziende");
    definition->customersVersion = 2;
    const auto db = start();

    // A list of exactly one entry: the row naming the former parent must be gone, not merely
    // joined by a new one.
    EXPECT_EQ(inheritances(QStringLiteral("Clienti")), QStringList{QStringLiteral("Aziende:Clienti di Aziende")});
    // The former and the new parent, unchanged themselves, follow at their own update.
    for (const char *name : {"Aziende", "Soggetti"})
        clsTableInternal::DB_UpdateInheritances(*db->Tables()->Item(Variant(QString::fromLatin1(name))), *cn);
    EXPECT_EQ(inheritances(QStringLiteral("Aziende")), QStringList{QStringLiteral("Aziende:{Base Class}")});
    // Without children or parent a table is nobody's child.
    EXPECT_EQ(inheritances(QStringLiteral("Soggetti")), QStringList{});
}

TEST_P(TableRegistry, DroppingATableTakesItsRegistryRowsWithIt)
{
    const auto db = start();
    // Both keys are read now, because the drop removes the name by which Clienti could be found,
    // and the counts below filter by key.
    const QString clienti = registryOID(QStringLiteral("Clienti"));
    const QString soggetti = registryOID(QStringLiteral("Soggetti"));

    db->Tables()->Item(Variant(QStringLiteral("Clienti")))->DB_Delete(*cn);

    EXPECT_FALSE(tableExists(QStringLiteral("Clienti")));
    EXPECT_TRUE(registryOID(QStringLiteral("Clienti")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_Inheritances WHERE OID_ChildTable=") + clienti).toLong(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_References WHERE OID_ContainerTable=") + clienti).toLong(),
              0);
    // What others hold of it is theirs.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_Inheritances WHERE OID_ChildTable=") + soggetti).toLong(),
              1);
    EXPECT_TRUE(tableExists(QStringLiteral("Soggetti")));
}

// Clienti refers to one table declared before it and one declared after it, so the row for Agente
// needs a key that does not exist when the list is first walked.
TEST_P(TableRegistry, AReferenceRowHoldsTheRegistryKeyItsTableHasInThisCheck)
{
    definition->agents = true;
    const auto db = start();
    // Finds the key stored in the customers' row for one reference; it is compared as text with
    // registryOID().
    const auto referenced = [&](const char *reference) {
        return scalar(QStringLiteral("SELECT r.OID_ReferencedTable FROM vy_References r, vy_MainProperties c WHERE "
                                     "r.OID_ContainerTable=c.OID AND c.Name='Clienti' AND r.ReferenceName='%1'")
                          .arg(QString::fromLatin1(reference)))
            .toString();
    };
    // A table referred to before its own turn and one checked earlier.
    EXPECT_EQ(referenced("Agente"), registryOID(QStringLiteral("Agenti")));
    EXPECT_EQ(referenced("Zona"), registryOID(QStringLiteral("Zone")));
    const QString before = registryOID(QStringLiteral("Agenti"));

    // Its row gone between two checks, the next check gives it a new one and
    // the reference follows: what the first check wrote is not taken again.
    for (const char *rows : {"vy_References WHERE OID_ReferencedTable=%1 OR OID_ContainerTable=%1",
                             "vy_Inheritances WHERE OID_ParentTable=%1 OR OID_ChildTable=%1", "vy_MainProperties WHERE OID=%1"})
        admin->execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(rows).arg(before));
    // Uses the database object of the first check instead of a new start(), so a key remembered
    // from that check would surface in the reference row.
    db->DB_CheckUpdate(*cn, true, true);

    const QString after = registryOID(QStringLiteral("Agenti"));
    // An empty key would also differ from the old one and let the next comparison pass for the
    // wrong reason.
    ASSERT_FALSE(after.isEmpty());
    EXPECT_NE(after, before);
    EXPECT_EQ(referenced("Agente"), after);
    EXPECT_EQ(referenced("Zona"), registryOID(QStringLiteral("Zone")));
}

// The table object is fetched under its ordinary name and renamed afterwards, so the refusal has
// to come from the name it carries at the moment of the drop.
TEST_P(TableRegistry, ANameReservedToSystemTablesIsNeverDropped)
{
    const auto db = start();
    const auto zone = db->Tables()->Item(Variant(QStringLiteral("Zone")));
    const QString before = registryOID(QStringLiteral("Zone"));
    // A real table of that name gives the drop something to destroy, so its survival below means
    // something.
    admin->execute(QStringLiteral("CREATE TABLE vy_Zone (OID INTEGER)"));
    zone->SetName(QStringLiteral("vy_Zone"));

    const com::ComError e = raisedError([&] { zone->DB_Delete(*cn); });

    EXPECT_EQ(e.number(), kInvalidArgument);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Il nome [vy_Zone] è riservato alle Tabelle di sistema")))
        << e.description().toStdString();
    EXPECT_TRUE(tableExists(QStringLiteral("vy_Zone")));
    // The row registered under the former name must survive the refused drop as well.
    EXPECT_EQ(registryOID(QStringLiteral("Zone")), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableRegistry, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
