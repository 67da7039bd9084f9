// A child table that extends its parent keeps no table of its own: the
// structure check adds its columns to the parent's table and finds the key
// it shares with the parent there, on every engine, however often it runs;
// the rows of the shared table are read through the child, its own columns
// changed, and the rows deleted.

#include "database_fixture.h"

#include "connection/modGlobal_catalog.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "declared_table.h"
#include "table/clsTable.h"

#include "ado/Catalog.h"

using com::Variant;

namespace {

constexpr auto kNotGiven = krulUserMissingParam;

/// Parties, their suppliers (which extend them) and their customers (which
/// link to them).
class Anagrafiche final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        list.Add(kotest::declaredTable([](clsDefTableIdentity &i) { i.setTableName(QStringLiteral("Soggetti")); },
                                       [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
                                           col.Add(QStringLiteral("RagioneSociale"), krxdText, 60);
                                           inx.Add(QStringLiteral("RagioneSociale"), true);
                                       }));
        list.Add(kotest::declaredTable(
            [](clsDefTableIdentity &i) {
                i.setTableName(QStringLiteral("Fornitori"));
                i.setParentObjectName(QStringLiteral("Soggetti"));
                i.setInheritanceType(oitExtendParent);
            },
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                col.Add(QStringLiteral("PIva"), krxdText, 11, {}, {}, kNotGiven, kNotGiven, kNotGiven, false);
            }));
        list.Add(kotest::declaredTable(
            [](clsDefTableIdentity &i) {
                i.setTableName(QStringLiteral("Clienti"));
                i.setParentObjectName(QStringLiteral("Soggetti"));
            },
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                col.Add(QStringLiteral("Fido"), krxdCurrency, 0, {}, {}, kNotGiven, kNotGiven, kNotGiven, false);
            }));
    }
};

class ExtendingChild : public kotest::EmptyArchive {
protected:
    std::shared_ptr<clsDatabase> checked(bool complete = false)
    {
        const auto db = clsKestrel::DefineDatabase(std::make_shared<Anagrafiche>(), QStringLiteral("Negozio"));
        db->DB_CheckUpdate(*connect(), complete, complete);
        return db;
    }
    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        const auto physical = modGlobal::GetCatalogTable(modGlobal::CatalogSource(*connect()), table);
        if (!physical) return names;
        const auto columns = physical->Columns();
        for (int i = 0; i < columns->Count(); ++i) names << columns->Item(Variant(i))->Name();
        return names;
    }
};

} // namespace

TEST_P(ExtendingChild, TheCheckPutsItsColumnsInItsParentsTableAndFindsTheSharedKeyThere)
{
    ASSERT_NO_THROW(checked());

    EXPECT_FALSE(tableExists(QStringLiteral("Fornitori")));
    EXPECT_TRUE(tableExists(QStringLiteral("Clienti")));
    EXPECT_TRUE(columnsOf(QStringLiteral("Soggetti")).contains(QStringLiteral("PIva")));
    EXPECT_FALSE(columnsOf(QStringLiteral("Clienti")).contains(QStringLiteral("PIva")));

    // Checked again, plainly and completely, the tables are found as they
    // are: no second key, no second column.
    const QStringList before = columnsOf(QStringLiteral("Soggetti"));
    ASSERT_NO_THROW(checked());
    ASSERT_NO_THROW(checked(true));
    EXPECT_EQ(columnsOf(QStringLiteral("Soggetti")), before);
}

TEST_P(ExtendingChild, ARowOfTheSharedTableIsReadChangedAndDeletedThroughTheChild)
{
    const auto db = checked();
    admin->execute(QStringLiteral("INSERT INTO Soggetti (RagioneSociale, PIva) VALUES ('Acme', '0123'), ('Beta', NULL)"));
    auto cn = connect();
    const auto fornitori = db->Tables()->Item(Variant(QStringLiteral("Fornitori")));

    // The parent's columns are the child's to read.
    auto ds = fornitori->GetDataSource(cn, QStringLiteral("PIva = '0123'"));
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->ColValue(QStringLiteral("RagioneSociale")).toString(), QStringLiteral("Acme"));
    ds->setColValue(QStringLiteral("PIva"), Variant(QStringLiteral("999")));
    ds->UpdateRow();
    EXPECT_EQ(scalar(QStringLiteral("SELECT RagioneSociale FROM Soggetti WHERE PIva='999'")).toString(),
              QStringLiteral("Acme"));

    ds = fornitori->GetDataSource(cn, QStringLiteral("PIva = '999'"));
    ASSERT_TRUE(ds->RowFirst());
    ds->DeleteRow();
    EXPECT_EQ(column(QStringLiteral("SELECT RagioneSociale FROM Soggetti")), QStringList({"Beta"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ExtendingChild, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
