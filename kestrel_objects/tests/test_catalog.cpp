// What the library finds in the physical database, on real engines: tables,
// columns, indexes and foreign keys through the catalog objects and through
// the schema rowsets; renaming tables (with their cross-reference tables) and
// columns, dropping tables, adding an auto-increment column and reading the
// next free value of a column.

#include "test_connection_fixture.h"

#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_connection.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_names.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "util/modGlobal_errors.h"

#include <QStringList>

using com::ComError;
using com::Variant;

namespace {

/// A defined index as the index-name lookups see it.
struct TestTable {
    // The only member, so that definedIndex can fill the struct with a braced list.
    QString name;
    const QString &Name() const { return name; }
};
// The link between an index and its table: a lookup reaches the table's name through Indexes(),
// Table() and Name().
struct TestIndexes {
    std::shared_ptr<TestTable> table;
    const std::shared_ptr<TestTable> &Table() const { return table; }
};
// Holds only column names and the way to the table, with no index name, so a lookup has to match
// by columns.
struct TestIndex {
    std::shared_ptr<TestIndexes> indexes;
    QStringList columns;
    int16_t ColCount() const { return int16_t(columns.size()); }
    // Ignores case, because an engine may report a column in another case than the definition
    // uses.
    bool ExistCol(const QString &name) const { return columns.contains(name, Qt::CaseInsensitive); }
    const std::shared_ptr<TestIndexes> &Indexes() const { return indexes; }
};
// Stops the build here, with a clear cause, if the structs above no longer satisfy the concept.
static_assert(modGlobal::DefinedIndex<TestIndex>);

// Builds from the inside out: the table, the collection that owns it, then the index. The shared
// pointers keep the table alive as long as the index that is returned.
TestIndex definedIndex(const QString &table, QStringList columns)
{
    auto t = std::make_shared<TestTable>(TestTable{table});
    return TestIndex{std::make_shared<TestIndexes>(TestIndexes{t}), std::move(columns)};
}

// Gives each test the same small schema. The admin connection creates it, and the tests then work
// on it through cn.
class CatalogOnEngine : public kotest::OnEngine {
protected:
    void SetUp() override
    {
        // Must come first, since the statements below run on admin, which the base fixture
        // provides.
        kotest::OnEngine::SetUp();
        // Type names are asked of the library for the engine at hand, so one script serves all
        // engines.
        const QString integer = modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, kind(), modGlobal::kNullable, false);
        const QString text = modGlobal::GetADODataTypeNameForSQL(krxdText, 20, kind(), modGlobal::kNullable, false);
        // OID numbers itself, so the single row inserted next gets 1, the value that the
        // cross-reference row refers to.
        admin->execute(QStringLiteral("CREATE TABLE Clienti (OID %1, Nome %2)").arg(modGlobal::GetAutoincFieldTypeForSQL(kind()), text));
        admin->execute(QStringLiteral("INSERT INTO Clienti (Nome) VALUES ('Rossi')"));
        // The foreign key to Clienti is what makes this a cross-reference table to be renamed
        // along with it. OID_ReferencedTable has no key, so it can hold a number that matches no
        // row.
        admin->execute(QStringLiteral("CREATE TABLE vy_xr_ClientiCategorie (OID_ContainerTable %1, OID_ReferencedTable %1, "
                                      "CONSTRAINT %2 FOREIGN KEY (OID_ContainerTable) REFERENCES Clienti (OID))")
                           .arg(integer, modGlobal::GetRelationName(QStringLiteral("vy_xr_ClientiCategorie"), QStringLiteral("ContainerTable"))));
        // The 1 satisfies the foreign key; the 7 is a marker read back after the rename.
        admin->execute(QStringLiteral("INSERT INTO vy_xr_ClientiCategorie VALUES (1, 7)"));
        // Named like a cross-reference table of Clienti, but without the key.
        admin->execute(QStringLiteral("CREATE TABLE vy_xr_ClientiNote (Testo %1)").arg(text));
        // Cliente carries the foreign key for the relation lookups. A, B and C are there only to
        // be indexed.
        admin->execute(QStringLiteral("CREATE TABLE Righe (OID %1, Cliente %2, A %2, B %2, C %2, "
                                      "CONSTRAINT %3 FOREIGN KEY (Cliente) REFERENCES Clienti (OID))")
                           .arg(modGlobal::GetAutoincFieldTypeForSQL(kind()), integer,
                                modGlobal::GetRelationName(QStringLiteral("Righe"), QStringLiteral("Cliente"))));
        // The three indexes overlap on purpose: A is in all of them, B in two and C in one. Only
        // ix_B_A is unique, and it lists its columns in reverse order.
        admin->execute(QStringLiteral("CREATE INDEX ix_Solo_A ON Righe (A)"));
        admin->execute(QStringLiteral("CREATE UNIQUE INDEX ix_B_A ON Righe (B, A)"));
        admin->execute(QStringLiteral("CREATE INDEX ix_A_B_C ON Righe (A, B, C)"));
        // Opened last, when the whole schema is in place.
        cn = connect(kratSingleUser, vybTrue);
    }

    // Sorts without regard to case, because engines list tables in different orders. The type
    // filter keeps views and system tables out of the comparison.
    QStringList tableNames() const
    {
        QStringList names;
        auto catalog = modGlobal::CatalogSource(*cn).catalog();
        for (int i = 0; i < catalog->Tables()->Count(); ++i) {
            // The index is passed as a number, so Item picks by position and not by name.
            const ado::TablePtr t = catalog->Tables()->Item(Variant(int32_t(i)));
            if (t->Type() == QLatin1String("TABLE")) names << t->Name();
        }
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(CatalogOnEngine, TablesAndColumnsAreFoundWithoutRegardToCase)
{
    // Asked for in capitals, yet the table must come back under the name it was created with.
    const ado::TablePtr table = modGlobal::GetCatalogTable(*cn, QStringLiteral("CLIENTI"));

    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Name(), QStringLiteral("Clienti"));
    EXPECT_TRUE(modGlobal::ExistCatalogColumn(table, QStringLiteral("nome")));
    EXPECT_FALSE(modGlobal::ExistCatalogColumn(table, QStringLiteral("Cognome")));
    EXPECT_EQ(modGlobal::GetCatalogTable(*cn, QStringLiteral("Fornitori")), nullptr);

    // The same questions through the schema rowsets. The flag tells a synonym from a real table,
    // and Clienti is a real one.
    bool synonym = false;
    EXPECT_TRUE(modGlobal::ExistSchemaTable(*cn, QStringLiteral("clienti"), synonym));
    EXPECT_FALSE(synonym);
    EXPECT_FALSE(modGlobal::ExistSchemaTable(*cn, QStringLiteral("Fornitori"), synonym));
    EXPECT_TRUE(modGlobal::ExistSchemaColumn(*cn, QStringLiteral("Clienti"), QStringLiteral("NOME")));
    EXPECT_FALSE(modGlobal::ExistSchemaColumn(*cn, QStringLiteral("Clienti"), QStringLiteral("Cognome")));
}

TEST_P(CatalogOnEngine, RenamingATableTakesItsCrossReferenceTablesAlong)
{
    modGlobal::RenameCatalogTable(*cn, QStringLiteral("Clienti"), QStringLiteral("Anagrafiche"));

    // vy_xr_ClientiCategorie follows the new name. vy_xr_ClientiNote matches by name only, has no
    // foreign key to Clienti, and so stays. Articoli comes from the base fixture.
    EXPECT_EQ(tableNames(), QStringList({QStringLiteral("Anagrafiche"), QStringLiteral("Articoli"), QStringLiteral("Righe"),
                                         QStringLiteral("vy_xr_AnagraficheCategorie"), QStringLiteral("vy_xr_ClientiNote")}));
    // The old rows must be readable under the new names, which a table created afresh and left
    // empty would not pass.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nome FROM Anagrafiche")), Variant("Rossi"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_ReferencedTable FROM vy_xr_AnagraficheCategorie")).toLong(), 7);
}

TEST_P(CatalogOnEngine, RenamingAColumnKeepsItsData)
{
    // The first call differs in case from both stored names and must still work. The second names
    // a column that does not exist and must pass quietly, changing nothing.
    modGlobal::RenameCatalogColumn(*cn, QStringLiteral("clienti"), QStringLiteral("NOME"), QStringLiteral("RagioneSociale"));
    modGlobal::RenameCatalogColumn(*cn, QStringLiteral("Clienti"), QStringLiteral("Manca"), QStringLiteral("Altro"));

    EXPECT_EQ(scalar(QStringLiteral("SELECT RagioneSociale FROM Clienti")), Variant("Rossi"));
    EXPECT_FALSE(modGlobal::ExistSchemaColumn(*cn, QStringLiteral("Clienti"), QStringLiteral("Nome")));
}

TEST_P(CatalogOnEngine, DroppingATableAndAMissingOne)
{
    modGlobal::DropCatalogTable(*cn, QStringLiteral("vy_xr_ClientiNote"));
    // Dropping a table that does not exist must not raise an error.
    modGlobal::DropCatalogTable(*cn, QStringLiteral("Fornitori"));

    // Both roads are asked, so that neither still reports the dropped table.
    bool synonym = false;
    EXPECT_FALSE(modGlobal::ExistSchemaTable(*cn, QStringLiteral("vy_xr_ClientiNote"), synonym));
    EXPECT_EQ(modGlobal::GetCatalogTable(*cn, QStringLiteral("vy_xr_ClientiNote")), nullptr);
}

TEST_P(CatalogOnEngine, IndexesAreFoundByNameOrByTheirColumns)
{
    QString found;
    bool unique = false;

    // Two names are offered: the first does not exist, so the second is tried. What comes back is
    // the stored spelling, ix_B_A, not the one asked for.
    EXPECT_TRUE(modGlobal::ExistCatalogIndex(*cn, QStringLiteral("Righe"), QStringLiteral("manca"), QStringLiteral("IX_B_A"), found, unique));
    EXPECT_EQ(found, QStringLiteral("ix_B_A"));
    EXPECT_TRUE(unique);
    // An empty second name counts as no name and must not match an index.
    EXPECT_FALSE(modGlobal::ExistCatalogIndex(*cn, QStringLiteral("Righe"), QStringLiteral("manca"), QString(), found, unique));
    EXPECT_TRUE(modGlobal::ExistSchemaIndex(*cn, QStringLiteral("Righe"), QStringLiteral("ix_A_B_C"), QString(), found));
    EXPECT_EQ(found, QStringLiteral("ix_A_B_C"));
    EXPECT_TRUE(modGlobal::ExistSchemaIndex(*cn, QStringLiteral("Righe"), QStringLiteral("manca"), QStringLiteral("ix_Solo_A"), found));
    EXPECT_EQ(found, QStringLiteral("ix_Solo_A"));
    // A missing table raises an error, whereas a missing index on an existing table just returns
    // false.
    EXPECT_EQ(raisedError([&] { modGlobal::ExistCatalogIndex(*cn, QStringLiteral("Manca"), QStringLiteral("x"), {}, found, unique); }).number(),
              modGlobal::kErrorBase + krxrMissingTable);

    // A defined index of A and B is covered by an index on B and A, or on A,
    // B and C, but not by one on A alone; the first in the table's order wins.
    const TestIndex ab = definedIndex(QStringLiteral("Righe"), {QStringLiteral("A"), QStringLiteral("B")});
    // Either index will do, because the order in which an engine lists them is its own.
    const QStringList covering = {QStringLiteral("ix_B_A"), QStringLiteral("ix_A_B_C")};
    EXPECT_TRUE(covering.contains(modGlobal::GetCatalogIndexName(*cn, ab)));
    EXPECT_TRUE(covering.contains(modGlobal::GetSchemaIndexName(*cn, ab)));
    // C is the last column of ix_A_B_C and still counts: position within the index does not
    // matter.
    const TestIndex c = definedIndex(QStringLiteral("Righe"), {QStringLiteral("C")});
    EXPECT_EQ(modGlobal::GetCatalogIndexName(*cn, c), QStringLiteral("ix_A_B_C"));
    // No single index holds both C and Cliente, so the result is an empty name, even though C
    // alone is covered.
    const TestIndex cb = definedIndex(QStringLiteral("Righe"), {QStringLiteral("C"), QStringLiteral("Cliente")});
    EXPECT_EQ(modGlobal::GetCatalogIndexName(*cn, cb), QString());
    EXPECT_EQ(modGlobal::GetSchemaIndexName(*cn, cb), QString());
}

TEST_P(CatalogOnEngine, RelationsAreFoundByNameOrByTheirColumns)
{
    // The constraint's name in the database, built as in SetUp. Comparisons below are in lower
    // case, since an engine may change the case of names.
    const QString physical = modGlobal::GetRelationName(QStringLiteral("Righe"), QStringLiteral("Cliente"));
    QString found;

    // Given the logical name and the table only, the lookup has to work out the physical name by
    // itself.
    EXPECT_TRUE(modGlobal::ExistCatalogRelation(*cn, QStringLiteral("Cliente"), QStringLiteral("Righe"), {}, {}, {}, found));
    EXPECT_EQ(found.toLower(), physical.toLower());
    // Cleared so that the name left by the previous call cannot satisfy the next check.
    found.clear();
    // No relation is called "Altro", so the match rests on the column, the referenced table and
    // its column, again without regard to case.
    EXPECT_TRUE(modGlobal::ExistCatalogRelation(*cn, QStringLiteral("Altro"), QStringLiteral("Righe"), QStringLiteral("cliente"),
                                                QStringLiteral("Clienti"), QStringLiteral("OID"), found));
    EXPECT_EQ(found.toLower(), physical.toLower());
    // The right column pointing to another table is no match.
    EXPECT_FALSE(modGlobal::ExistCatalogRelation(*cn, QStringLiteral("Altro"), QStringLiteral("Righe"), QStringLiteral("Cliente"),
                                                 QStringLiteral("Fornitori"), {}, found));

    found.clear();
    EXPECT_TRUE(modGlobal::ExistSchemaRelation(*cn, QStringLiteral("Cliente"), QStringLiteral("Righe"), {}, {}, {}, found));
    EXPECT_EQ(found.toLower(), physical.toLower());
    found.clear();
    EXPECT_TRUE(modGlobal::ExistSchemaRelation(*cn, QStringLiteral("Altro"), QStringLiteral("Righe"), QStringLiteral("Cliente"),
                                               QStringLiteral("Clienti"), QStringLiteral("oid"), found));
    EXPECT_EQ(found.toLower(), physical.toLower());
    // Here the table is right but the key refers to OID, not Nome, so the match fails as well.
    EXPECT_FALSE(modGlobal::ExistSchemaRelation(*cn, QStringLiteral("Altro"), QStringLiteral("Righe"), QStringLiteral("Cliente"),
                                                QStringLiteral("Clienti"), QStringLiteral("Nome"), found));
}

TEST_P(CatalogOnEngine, RecordsetFieldsAreLookedUpWithoutFailing)
{
    auto rs = cn->GetRecordset(QStringLiteral("SELECT Nome FROM Clienti"));
    ado::FieldPtr field;

    EXPECT_TRUE(modGlobal::ExistRecordsetField(rs, QStringLiteral("NOME"), field));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Value(), Variant("Rossi"));
    // Asking an ADO Fields collection for a missing name raises an error; the helper has to turn
    // that into false.
    EXPECT_FALSE(modGlobal::ExistRecordsetField(rs, QStringLiteral("Cognome"), field));
}

TEST_P(CatalogOnEngine, AutoIncrementColumnNumbersTheRowsAndNextValueFollows)
{
    admin->execute(QStringLiteral("CREATE TABLE Movimenti (Causale %1)")
                       .arg(modGlobal::GetADODataTypeNameForSQL(krxdText, 10, kind(), modGlobal::kNullable, false)));
    // Both rows exist before the column is added, so the test covers the numbering of old rows as
    // well as new ones.
    admin->execute(QStringLiteral("INSERT INTO Movimenti (Causale) VALUES ('carico')"));
    admin->execute(QStringLiteral("INSERT INTO Movimenti (Causale) VALUES ('scarico')"));
    auto table = clsTableInternal::Create();
    table->SetName(QStringLiteral("Movimenti"));
    admin->execute(QStringLiteral("CREATE TABLE Vuota (N %1)")
                       .arg(modGlobal::GetADODataTypeNameForSQL(krxdInteger, 0, kind(), modGlobal::kNullable, false)));
    // An empty table has no highest value, and counting then starts at 1.
    EXPECT_EQ(modGlobal::GetNextMaxValue(*cn, QStringLiteral("Vuota"), QStringLiteral("N")), 1.0);

    modGlobal::CreateDBAutoincField(*cn, *table, QStringLiteral("Numero"));
    // Names only Causale, so the engine must supply the number.
    cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Movimenti (Causale) VALUES ('reso')"));

    // The two old rows took 1 and 2, which leaves 3 for this one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Numero FROM Movimenti WHERE Causale = 'reso'")).toLong(), 3);
    EXPECT_EQ(count(), 3) << "the other table is untouched";
    // Highest value plus one: 3 gives 4.
    EXPECT_EQ(modGlobal::GetNextMaxValue(*cn, QStringLiteral("Movimenti"), QStringLiteral("Numero")), 4.0);
}

TEST_P(CatalogOnEngine, KindOfTheConnectionComesFromItsDataLayerConnection)
{
    EXPECT_EQ(modGlobal::GetConnectionDBType(*cn), kind());
}

// Runs each TEST_P above once per entry of kEngines, with engineName supplying the suffix that
// tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogOnEngine, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// Compares statement texts only and needs no database.
TEST(CatalogSql, AutoIncrementStatementsOfTheServersThatCannotRunHere)
{
    // Table and sequence names arrive already qualified and must appear in the statements
    // unchanged.
    const QString t = QStringLiteral("negozio.Movimenti");
    const QString s = QStringLiteral("negozio.") + modGlobal::GetSequenceName(QStringLiteral("Movimenti"), QStringLiteral("Numero"));

    EXPECT_EQ(modGlobal::GetAutoincFieldStatements(krxtMSSQL, t, QStringLiteral("Numero"), s, 1),
              QStringList{QStringLiteral("ALTER TABLE negozio.Movimenti ADD Numero INT IDENTITY(1,1) NOT NULL")});
    EXPECT_EQ(modGlobal::GetAutoincFieldStatements(krxtMSJet, t, QStringLiteral("Numero"), s, 1),
              QStringList{QStringLiteral("ALTER TABLE negozio.Movimenti ADD COLUMN Numero AUTOINCREMENT")});
    EXPECT_EQ(modGlobal::GetAutoincFieldStatements(krxtMSJet351, t, QStringLiteral("Numero"), s, 1),
              modGlobal::GetAutoincFieldStatements(krxtMSJet, t, QStringLiteral("Numero"), s, 1));
    // The order matters. The new column defaults to 0, which marks the old rows as not yet
    // numbered; the sequence must exist before the update draws from it, so the first row gets 42.
    // The trigger then numbers each inserted row whose value is null or 0, and leaves an explicit
    // number alone.
    EXPECT_EQ(modGlobal::GetAutoincFieldStatements(krxtOracle, t, QStringLiteral("Numero"), s, 42),
              QStringList({QStringLiteral("DROP SEQUENCE ") + s,
                           QStringLiteral("ALTER TABLE negozio.Movimenti ADD (Numero NUMBER(10) DEFAULT (0))"),
                           QStringLiteral("CREATE SEQUENCE ") + s + QStringLiteral(" START WITH 42 MINVALUE 1"),
                           QStringLiteral("UPDATE negozio.Movimenti SET Numero=") + s + QStringLiteral(".nextval WHERE Numero=0"),
                           QStringLiteral("CREATE OR REPLACE TRIGGER ") + s
                               + QStringLiteral(" BEFORE INSERT ON negozio.Movimenti FOR EACH ROW WHEN (NEW.Numero IS NULL OR "
                                                "NEW.Numero=0) BEGIN  SELECT ")
                               + s + QStringLiteral(".nextval       INTO :NEW.Numero FROM DUAL; END;")}));
    // An unknown engine yields no statements at all, not a guess in some default dialect.
    EXPECT_TRUE(modGlobal::GetAutoincFieldStatements(krxtUnknown, t, QStringLiteral("Numero"), s, 1).isEmpty());
}
