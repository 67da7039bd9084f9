// Database parameters: named texts in vy_Parameters with their long details,
// read through a per-connection cache that writes, deletes and the parameter
// table's own row handler keep in step.

#include "database_fixture.h"

#include "database/clsDatabaseInternal_p.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

using com::Variant;

namespace {

// Each test gets a freshly set up archive plus one open connection. Tests that must look past that
// connection's cache open a second one with connect().
class Parameters : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        EmptyArchive::SetUp();
        db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
        cn = connect();
        db->DB_CheckUpdate(*cn);
    }

    /// The stored value; empty when there is no row.
    QString stored(const QString &name) const
    {
        // The name goes into the SQL text as it is, so pass names without quotes. A missing row, a
        // NULL and a stored empty text all compare equal to QString() here, because Qt treats null
        // and empty strings as equal.
        const Variant value = scalar(QStringLiteral("SELECT Value FROM vy_Parameters WHERE Name='%1'").arg(name));
        return value.isNullish() ? QString() : value.toString();
    }

    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(Parameters, AMissingParameterGivesTheDefaultAndTheCacheKeepsAnsweringIt)
{
    // This read finds no row and leaves the default "x" in the cache of cn. The cached read
    // further down depends on it.
    EXPECT_EQ(db->DB_GetParam(*cn, QStringLiteral("Valuta"), QStringLiteral("x")), QStringLiteral("x"));

    // Another workstation writes it meanwhile: the cache still has the old answer.
    auto other = connect();
    // Writing through cn would update the very cache under test, so the write goes through the
    // second connection.
    db->DB_SetParam(*other, QStringLiteral("Valuta"), QStringLiteral("EUR"));

    EXPECT_EQ(db->DB_GetParam(*cn, QStringLiteral("Valuta"), QStringLiteral("x"), true), QStringLiteral("x"));
    // The order of these reads matters: the uncached one also replaces the cached "x" with "EUR",
    // which the last cached read then returns.
    EXPECT_EQ(db->DB_GetParam(*cn, QStringLiteral("Valuta"), QStringLiteral("x")), QStringLiteral("EUR"))
        << "a read without the cache goes to the table";
    EXPECT_EQ(db->DB_GetParam(*cn, QStringLiteral("Valuta"), QStringLiteral("x"), true), QStringLiteral("EUR"));
}

TEST_P(Parameters, AStoredEmptyValueIsAValueNotTheDefault)
{
    db->DB_SetParam(*cn, QStringLiteral("Vuoto"), {});
    auto other = connect();

    EXPECT_EQ(db->DB_GetParam(*other, QStringLiteral("Vuoto"), QStringLiteral("x")), QString());
    // By now the read above has cached the empty text on the other connection. Changing the table
    // through cn makes the three outcomes distinct: "pieno" would mean a table read, "x" an empty
    // entry taken for a missing one, and the empty text a cache hit.
    db->DB_SetParam(*cn, QStringLiteral("Vuoto"), QStringLiteral("pieno"));
    EXPECT_EQ(db->DB_GetParam(*other, QStringLiteral("Vuoto"), QStringLiteral("x"), true), QString())
        << "the empty text is a cache entry";
}

TEST_P(Parameters, RewritingKeepsTheRowAndItsDetailsUnlessNewOnesAreGiven)
{
    db->DB_SetParam(*cn, QStringLiteral("Logo"), QStringLiteral("1"), Variant(QStringLiteral("dati lunghi")));
    // Taken before the rewrite, so that an equal OID afterwards shows the row was updated in place
    // and not deleted and inserted again.
    const long oid = scalar(QStringLiteral("SELECT OID FROM vy_Parameters WHERE Name='Logo'")).toLong();

    // No details are passed here, which must leave the stored "dati lunghi" alone and not
    // overwrite them with null.
    db->DB_SetParam(*cn, QStringLiteral("Logo"), QStringLiteral("2"));

    EXPECT_EQ(stored(QStringLiteral("Logo")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM vy_Parameters WHERE Name='Logo'")).toLong(), oid);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_Parameters WHERE Name='Logo'")).toLong(), 1);
    EXPECT_EQ(db->DB_GetParamDetails(*cn, QStringLiteral("Logo")).toString(), QStringLiteral("dati lunghi"));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT vy_Signature FROM vy_Parameters WHERE Name='Logo'")).isNullish());
}

TEST_P(Parameters, NamesWithQuotesAndBackslashesAreFoundWrittenAndDeleted)
{
    for (const QString &name : {QStringLiteral("O'Brien"), QStringLiteral("C:\\dati\\"), QStringLiteral("a\\' OR 1=1")}) {
        db->DB_SetParam(*cn, name, QStringLiteral("v"));
        auto other = connect();
        EXPECT_EQ(db->DB_GetParam(*other, name), QStringLiteral("v")) << name.toStdString();

        db->DB_DelParam(*cn, name);

        // The other connection cached "v" a moment ago, so "gone" can only come from an uncached
        // read that finds no row.
        EXPECT_EQ(db->DB_GetParam(*other, name, QStringLiteral("gone")), QStringLiteral("gone")) << name.toStdString();
    }
    // Rows whose names start with DB are not the test's own and stay out of the count. Zero means
    // that each of the three deletes found its row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_Parameters WHERE Name NOT LIKE 'DB%'")).toLong(), 0)
        << "no name matched another row";
}

TEST_P(Parameters, DeletingDropsTheCacheEntrySoTheNextReadGoesToTheTable)
{
    db->DB_SetParam(*cn, QStringLiteral("Anno"), QStringLiteral("2024"));

    db->DB_DelParam(*cn, QStringLiteral("Anno"));

    // The cached read is the point: a surviving entry would answer "2024" here although the row is
    // gone.
    EXPECT_EQ(db->DB_GetParam(*cn, QStringLiteral("Anno"), QStringLiteral("nessuno"), true), QStringLiteral("nessuno"));
    EXPECT_EQ(stored(QStringLiteral("Anno")), QString());
}

TEST_P(Parameters, DetailsOfANullColumnOrAMissingRowGiveTheDefaultOrNull)
{
    db->DB_SetParam(*cn, QStringLiteral("SenzaDettagli"), QStringLiteral("1"));

    EXPECT_TRUE(db->DB_GetParamDetails(*cn, QStringLiteral("SenzaDettagli")).isNull());
    EXPECT_TRUE(db->DB_GetParamDetails(*cn, QStringLiteral("Nessuno")).isNull());
    EXPECT_EQ(db->DB_GetParamDetails(*cn, QStringLiteral("Nessuno"), Variant(QStringLiteral("d"))).toString(),
              QStringLiteral("d"));
}

TEST_P(Parameters, ARowWrittenThroughADataSourceRefreshesItsConnectionsCache)
{
    db->DB_SetParam(*cn, QStringLiteral("Sconto"), QStringLiteral("5"));
    const auto ds = db->Tables()->Item(Variant(clsDatabase::GetSysTableName_Parameters()))
                        ->GetDataSource(cn, QStringLiteral("Name='Sconto'"));

    ds->setColValue(QStringLiteral("Value"), Variant(QStringLiteral("7")));
    ds->UpdateRow();
    ds->AddRow({{QStringLiteral("Name"), Variant(QStringLiteral("Nuovo"))}, {QStringLiteral("Value"), Variant(QStringLiteral("n"))}});

    // Cache entries sit in the connection's Strs under "SysParam_" plus the name. Reading there
    // directly leaves no chance of a fallback to the table.
    EXPECT_EQ(cn->Strs(QStringLiteral("SysParam_Sconto")).toString(), QStringLiteral("7"));
    EXPECT_EQ(db->DB_GetParam(*cn, QStringLiteral("Nuovo"), {}, true), QStringLiteral("n"));
    // DB_DelParam drops the cache entry, but deleting through a data source does not, so a cached
    // read can go on answering for a row that no longer exists.
    ds->DeleteRow();
    EXPECT_EQ(cn->Strs(QStringLiteral("SysParam_Nuovo")).toString(), QStringLiteral("n"))
        << "a deleted row leaves the cached value";
}

// Every TEST_P above runs once for each engine in kEngines, so expectations must hold on all of
// them.
INSTANTIATE_TEST_SUITE_P(Engines, Parameters, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
