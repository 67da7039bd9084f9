// A table's identity: the state of a table not defined yet, its names under
// the inheritance rules, its descriptions and captions by language, its key
// and signature columns, and the look-up of its ancestors by name.

#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"

#include "com/Variant.h"

#include "TestSupport.h"
#include "declared_table.h"

#include <gtest/gtest.h>

namespace {

using kotest::declaredTable;

/// Anagrafica, with a reference to Zone and an English presentation; its
/// child Fornitori extends it, Clienti and ClientiEsteri are a chain of own
/// tables linked to their parents' rows.
class IdentityDefinition final : public itfDefDatabase {
public:
    // Each table is added after the tables it names: Zone before the reference from Anagrafica,
    // and each parent before its children.
    void Define(clsDefTables &list) override
    {
        // Builds a structure callback for a table with one text column. The callback keeps the
        // bare character pointer and runs after this lambda has returned, so pass string literals,
        // not the buffer of a temporary.
        const auto text = [](const char *name, int size) {
            return [name, size](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                col.Add(QString::fromUtf8(name), krxdText, size);
            };
        };
        // Sets only the object name and the parent, no table name. The physical name is therefore
        // left to the inheritance type: Fornitori, which extends its parent, reports Anagrafica as
        // its Name().
        const auto child = [](const char *name, const char *parent, Kestrel_InheritanceTypes type) {
            return [name, parent, type](clsDefTableIdentity &identity) {
                identity.setObjectName(QString::fromUtf8(name));
                identity.setParentObjectName(QString::fromUtf8(parent));
                identity.setInheritanceType(type);
            };
        };
        list.Add(declaredTable([](clsDefTableIdentity &identity) { identity.setTableName(QStringLiteral("Zone")); },
                               text("Nome", 40)));
        list.Add(declaredTable(
            [](clsDefTableIdentity &identity) {
                identity.setTableName(QStringLiteral("Anagrafica"));
                // English is the only language entry. In Italian the caption has to be made from
                // the table's name, which DescriptionsByLanguage relies on.
                identity.AddLanguage(ollEnglish, QStringLiteral("Registry"), QStringLiteral("People and firms"));
            },
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                col.Add(QStringLiteral("Nome"), krxdText, 40);
                // The only reference in this database. ClientiEsteri reaches it two levels down,
                // through Clienti.
                ref.Add(QStringLiteral("Zona"), QStringLiteral("Zone"), false, false, {}, QStringLiteral("Nome"),
                        krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
            }));
        list.Add(declaredTable(child("Fornitori", "Anagrafica", oitExtendParent), text("Iban", 34)));
        list.Add(declaredTable(child("Clienti", "Anagrafica", oitLinkToParent), text("Fido", 10)));
        list.Add(declaredTable(child("ClientiEsteri", "Clienti", oitLinkToParent), text("Paese", 2)));
    }
};

class TableIdentity : public ::testing::Test {
protected:
    std::shared_ptr<clsTable> table(const char *name) const
    {
        // A text key finds a table by its object name, so Fornitori is found although its Name()
        // is Anagrafica.
        return db->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    }
    // The test framework builds a new fixture for each test, so this database is defined anew each
    // time. Renames, language changes and user levels set in one test do not reach the next.
    std::shared_ptr<clsDatabase> db =
        clsKestrel::DefineDatabase(std::make_shared<IdentityDefinition>(), QStringLiteral("IdentityTest"), nullptr);
};

} // namespace

TEST(TableIdentityFresh, ATableNotDefinedYet)
{
    // Created directly, without going through DefineDatabase, so the values read below are the
    // starting ones.
    const auto table = clsTableInternal::Create();

    EXPECT_EQ(table->UALevelForView(), krulUserGuest);
    EXPECT_EQ(table->UALevelForEdit(), krulUserGuest);
    // Adding and deleting start at the "missing" level, while viewing and editing start at guest.
    EXPECT_EQ(table->UALevelForAdd(), krulUserMissingParam);
    EXPECT_EQ(table->UALevelForDelete(), krulUserMissingParam);
    EXPECT_EQ(table->ProgressiveTableID(), QStringLiteral("TBL_0"));
    EXPECT_TRUE(table->Name().isEmpty());
    EXPECT_TRUE(table->ObjectName().isEmpty());
    EXPECT_FALSE(table->MantainIndirectChangesNotification());
    EXPECT_FALSE(table->HaveParent());
}

TEST(TableIdentityFresh, CaptionsOfSystemAndCrossReferenceTables)
{
    // One table is renamed for every case, so the caption must be worked out from the current
    // object name at each call. A caption kept from the first call would fail the second case.
    const auto table = clsTableInternal::Create();
    struct Case {
        const char *objectName;
        const char *caption;
    };
    // Traced: vy_ becomes "Sys", vy_xr_ becomes "Cross Ref", and the rest is split before each
    // capital. Since vy_xr_ also begins with vy_, the longer prefix has to win.
    const Case cases[] = {
        {"vy_Parameters", "Sys Parameters"},
        {"vy_xr_ArticoliFornitori", "Cross Ref Articoli Fornitori"},
        {"RigheDocumento", "Righe Documento"},
    };
    for (const Case &c : cases) {
        clsTableInternal::SetObjectName(*table, QString::fromUtf8(c.objectName));
        EXPECT_EQ(table->PresentationNameByLanguage(ollItalian), QString::fromUtf8(c.caption)) << c.objectName;
    }
}

TEST_F(TableIdentity, AnExtendingChildKeepsItsParentsPhysicalName)
{
    const auto fornitori = table("Fornitori");
    ASSERT_EQ(fornitori->Name(), QStringLiteral("Anagrafica"));

    // Setting the name it already has is allowed. An error here would escape and fail the test.
    fornitori->SetName(QStringLiteral("Anagrafica"));
    const auto error = raisedError([&] { fornitori->SetName(QStringLiteral("Fornitori")); });
    // The error number is signed and has its top bit set, so it is negative; the cast lets it be
    // compared with the unsigned literal.
    EXPECT_EQ(uint32_t(error.number()), 0x80047FF3u);
    // The message quotes the name asked for, the parent, and the inheritance type as a number: 1
    // is oitExtendParent.
    EXPECT_TRUE(error.description().contains(
        QStringLiteral("Non è possibile impostare la tabella dati [Fornitori] con la Parent [Anagrafica] ed il tipo "
                       "di eredità [1]")))
        << error.description().toStdString();
    // What was asked for stays set.
    EXPECT_EQ(fornitori->Name(), QStringLiteral("Fornitori"));

    // A linked child has a table of its own and may rename it.
    const auto clienti = table("Clienti");
    clienti->SetName(QStringLiteral("Committenti"));
    EXPECT_EQ(clienti->Name(), QStringLiteral("Committenti"));
}

TEST_F(TableIdentity, DescriptionsByLanguage)
{
    const auto anagrafica = table("Anagrafica");
    EXPECT_EQ(anagrafica->DescriptionByLanguage(ollEnglish), QStringLiteral("People and firms"));

    // Without a description of its own, the first language asked for fixes it.
    const auto zone = table("Zone");
    db->setLocaleLanguage(ollItalian);
    EXPECT_EQ(zone->Description(), QStringLiteral("Zone"));
    // Reading the description has a side effect: the text made for that first call is now kept in
    // the table.
    EXPECT_EQ(clsTableInternal::StoredDescription(*zone), QStringLiteral("Zone"));
    EXPECT_EQ(zone->DescriptionByLanguage(ollEnglish), QStringLiteral("Zone"));

    // The language entry's presentation wins over the made caption, in the
    // database's language.
    db->setLocaleLanguage(ollEnglish);
    EXPECT_EQ(anagrafica->PresentationName(), QStringLiteral("Registry"));
    db->setLocaleLanguage(ollItalian);
    // Unlike the description, the presentation is not fixed by the first read: after "Registry" in
    // English, the same table answers in Italian with the caption made from its name.
    EXPECT_EQ(anagrafica->PresentationName(), QStringLiteral("Anagrafica"));
}

TEST_F(TableIdentity, KeyAndSignatureColumnsAndReferenceLinks)
{
    const auto fornitori = table("Fornitori");
    // The key is named after the object, the signature after the physical table.
    EXPECT_EQ(fornitori->OIDColumnName(true), QStringLiteral("Fornitori.OID"));
    // Fornitori shows the difference because its two names differ. The argument true puts the
    // qualifier before the column; without it the bare column name comes back.
    EXPECT_EQ(fornitori->SignatureColumnName(true), QStringLiteral("Anagrafica.vy_Signature"));
    EXPECT_EQ(fornitori->SignatureColumnName(), QStringLiteral("vy_Signature"));

    // A reference declared on an ancestor is reached from the child.
    const auto esteri = table("ClientiEsteri");
    EXPECT_EQ(esteri->ReferenceOIDColumnName(QStringLiteral("Zona")),
              table("Anagrafica")->ReferenceOIDColumnName(QStringLiteral("Zona")));
    // Two empty names would also compare equal above, so the name must be shown to hold something.
    EXPECT_FALSE(esteri->ReferenceOIDColumnName(QStringLiteral("Zona")).isEmpty());
    // An unknown reference raises an error; it does not come back as an empty name.
    EXPECT_NE(raisedError([&] { esteri->ReferenceOIDColumnName(QStringLiteral("Nessuna")); }).number(), 0);
}

TEST_F(TableIdentity, AncestorsAreNamedExactly)
{
    const auto esteri = table("ClientiEsteri");
    const auto anagrafica = table("Anagrafica");

    // Anagrafica is the grandparent, so the look-up climbs the whole chain: ClientiEsteri,
    // Clienti, Anagrafica. The next check shows that an ancestor's alias is accepted as well.
    EXPECT_TRUE(esteri->HaveParent(QStringLiteral("Anagrafica")));
    EXPECT_TRUE(esteri->HaveParent(anagrafica->AliasName({}, true)));
    // Case counts in the comparison.
    EXPECT_FALSE(esteri->HaveParent(QStringLiteral("anagrafica")));
    // Anagrafica refers to Zone, but a reference does not make it an ancestor.
    EXPECT_FALSE(esteri->HaveParent(QStringLiteral("Zone")));
    // The direct parent, whatever name is given; ParentObject finds by name.
    EXPECT_EQ(esteri->ParentTable(QStringLiteral("Anagrafica")), table("Clienti"));
    // The pointers are compared, so this must be the very table object held by the database, not
    // an equal one. A name that is no ancestor gives null and no error.
    EXPECT_EQ(esteri->ParentObject(QStringLiteral("Anagrafica")), anagrafica);
    EXPECT_EQ(esteri->ParentObject(QStringLiteral("Zone")), nullptr);
}

TEST_F(TableIdentity, LevelsSetAfterTheDefinitionStayAsSet)
{
    const auto zone = table("Zone");
    zone->setUALevelForDelete(krulUserMissingParam);
    zone->setUALevelForAdd(krulUserAdmin);
    zone->setUALevelForEdit(krulUserInhibit);

    // The user's level sits on the database, the level asked for on the table. Here both are the
    // "missing" level, and that is enough to delete.
    db->setUALevel(krulUserMissingParam);
    EXPECT_TRUE(zone->CanUserDelete());
    db->setUALevel(krulUserDefault);
    EXPECT_FALSE(zone->CanUserAdd());
    // Only the database's level changes, yet the answer for adding turns from no to yes, so
    // permissions are worked out at each call.
    db->setUALevel(krulUserAdmin);
    EXPECT_TRUE(zone->CanUserAdd());
    // The inhibit level shuts out even an administrator.
    EXPECT_FALSE(zone->CanUserEdit());
}
