// A child table that extends its parent keeps no table of its own: the
// structure check adds its columns to the parent's table and finds the key
// it shares with the parent there, on every engine, however often it runs;
// the rows of the shared table are read through the child, its own columns
// changed, and the rows deleted. A new row through the child is one row of
// that table, and either part of it or both change it as one row: a change
// made elsewhere since it was read is refused whichever part is written.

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
#include "com/ComError.h"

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
    /// The row of the shared table, "RagioneSociale|PIva".
    QString stored(const com::Variant &oid)
    {
        const QStringList found =
            rows(QStringLiteral("SELECT RagioneSociale, PIva FROM Soggetti WHERE OID = ") + oid.toString());
        return found.size() == 1 ? found.first() : QStringLiteral("%1 rows").arg(found.size());
    }
    /// The row's stored signature as text ("<null>" for none).
    QString storedSignature(const com::Variant &oid)
    {
        return column(QStringLiteral("SELECT vy_Signature FROM Soggetti WHERE OID = ") + oid.toString()).join(QString());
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

    // The parent's own indexes are the shared table's too: the child's check
    // leaves them, and the name stays a unique key.
    admin->execute(QStringLiteral("INSERT INTO Soggetti (RagioneSociale) VALUES ('Acme')"));
    EXPECT_ANY_THROW(admin->execute(QStringLiteral("INSERT INTO Soggetti (RagioneSociale) VALUES ('Acme')")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Soggetti")).toLong(), 1);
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


namespace {

/// A change of the parent's part, the child's part or both (a null text
/// leaves the column as it is), written through the child's data source or
/// the parent's.
struct Change {
    QString ragioneSociale;
    QString pIva;
    bool throughParent = false;
};

void apply(clsDataSource &ds, const Change &change)
{
    if (!change.ragioneSociale.isNull()) ds.setColValue(QStringLiteral("RagioneSociale"), Variant(change.ragioneSociale));
    if (!change.pIva.isNull()) ds.setColValue(QStringLiteral("PIva"), Variant(change.pIva));
}

} // namespace

TEST_P(ExtendingChild, ANewRowAndEveryChangeOfEitherPartOrBothAreWrittenIntoTheOneRow)
{
    const auto db = checked();
    const auto fornitori = db->Tables()->Item(Variant(QStringLiteral("Fornitori")));
    for (const auto access : {kratSingleUser, kratMultiUser})
    for (const bool added : {true, false}) {
        SCOPED_TRACE(access == kratSingleUser ? "single-user" : "multi-user");
        SCOPED_TRACE(added ? "a row added through the child" : "a row read through the child");
        admin->execute(QStringLiteral("DELETE FROM Soggetti"));
        admin->execute(QStringLiteral("INSERT INTO Soggetti (RagioneSociale, PIva) VALUES ('Beta', '77')"));
        auto cn = connect(access);
        // One after the other on the same row: each write starts from what
        // the one before left stored. The name is a unique key: each row
        // has names of its own.
        const QString name = added ? QStringLiteral("Acme %1") : QStringLiteral("Beta %1");
        const std::vector<Change> changes = {
            {name.arg(2), {}},       {{}, "111"}, {name.arg(3), "222"}, {{}, "333"},
            {name.arg(4), {}, true}, {{}, "444"}, {name.arg(5), {}},    {name.arg(6), "555"},
        };
        auto ds = fornitori->GetDataSource(cn, added ? QString() : QStringLiteral("PIva = '77'"));
        Variant oid;
        if (added) {
            ASSERT_NO_THROW(oid = ds->AddRow({{QStringLiteral("RagioneSociale"), Variant(name.arg(1))},
                                              {QStringLiteral("PIva"), Variant(QStringLiteral("0123"))}}));
            EXPECT_EQ(stored(oid), name.arg(1) + QStringLiteral("|0123"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Soggetti")).toLong(), 2);
        } else {
            ASSERT_TRUE(ds->RowFirst());
            oid = ds->RowOID();
        }
        for (const Change &change : changes) {
            SCOPED_TRACE((change.ragioneSociale + QStringLiteral(" / ") + change.pIva).toStdString());
            const QString before = stored(oid);
            const QString signature = storedSignature(oid);
            try {
                const auto writer = change.throughParent ? ds->GetParent() : ds;
                apply(*writer, change);
                writer->UpdateRow();
            } catch (const com::ComError &e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            const QString expected =
                (change.ragioneSociale.isNull() ? before.section(QLatin1Char('|'), 0, 0) : change.ragioneSociale)
                + QLatin1Char('|') + (change.pIva.isNull() ? before.section(QLatin1Char('|'), 1) : change.pIva);
            EXPECT_EQ(stored(oid), expected);
            // Another workstation can tell the row was written.
            EXPECT_NE(storedSignature(oid), signature);
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Soggetti")).toLong(), added ? 2 : 1);
    }
}

TEST_P(ExtendingChild, AChangeMadeElsewhereSinceTheRowWasReadIsRefusedWhicheverPartIsWritten)
{
    const auto db = checked();
    const auto fornitori = db->Tables()->Item(Variant(QStringLiteral("Fornitori")));
    struct Case {
        const char *name;
        Change change;
        /// The parent's part is first read after the change made elsewhere.
        bool parentReadAfter;
    };
    const Case cases[] = {
        {"the parent's part", {QStringLiteral("Mia"), {}}, false},
        {"the child's part", {{}, QStringLiteral("555")}, false},
        {"both parts", {QStringLiteral("Mia"), QStringLiteral("555")}, false},
        {"both parts, the parent's read after the change", {QStringLiteral("Mia"), QStringLiteral("555")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        admin->execute(QStringLiteral("DELETE FROM Soggetti"));
        admin->execute(
            QStringLiteral("INSERT INTO Soggetti (RagioneSociale, PIva, vy_Signature) VALUES ('Beta', '77', 1.5)"));
        auto cn = connect(kratMultiUser);
        auto ds = fornitori->GetDataSource(cn, QStringLiteral("PIva = '77'"));
        ASSERT_TRUE(ds->RowFirst());
        const Variant oid = ds->RowOID();
        if (!c.parentReadAfter) {
            EXPECT_EQ(ds->ColValue(QStringLiteral("RagioneSociale")).toString(), QStringLiteral("Beta"));
        }
        const auto elsewhere = [&] {
            admin->execute(
                QStringLiteral("UPDATE Soggetti SET RagioneSociale = 'Altrove', PIva = '999', vy_Signature = 2.5"));
        };
        bool refused = false;
        try {
            if (c.parentReadAfter) {
                // The child's part is in change before the other workstation writes.
                ds->setColValue(QStringLiteral("PIva"), Variant(c.change.pIva));
                elsewhere();
                EXPECT_EQ(ds->ColValue(QStringLiteral("RagioneSociale")).toString(), QStringLiteral("Altrove"));
                ds->setColValue(QStringLiteral("RagioneSociale"), Variant(c.change.ragioneSociale));
            } else {
                elsewhere();
                apply(*ds, c.change);
            }
            ds->UpdateRow();
        } catch (const com::ComError &e) {
            refused = true;
            EXPECT_TRUE(e.description().contains(QStringLiteral("I dati sono stati modificati dopo l'ultima lettura")))
                << e.description().toStdString();
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(stored(oid), QStringLiteral("Altrove|999"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT vy_Signature FROM Soggetti")).toDouble(), 2.5);
        ds->CancelRow();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExtendingChild, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
