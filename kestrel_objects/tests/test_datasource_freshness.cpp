// What a data source reads after statements sent around it: a new data
// source on the same rows sees what the statement wrote.

#include "datasource_fixture.h"

#include <functional>

using com::Variant;

namespace {

class DataSourceFreshness : public kotest::DataSourceArchive {};

} // namespace

TEST_P(DataSourceFreshness, ANewDataSourceReadsWhatADirectStatementWrote)
{
    struct Case {
        const char *name;
        bool firstKept;
        bool systemConnection;
    };
    int round = 0;
    for (const Case &c : {Case{"first gone, system connection", false, true},
                          Case{"first kept, system connection", true, true},
                          Case{"first kept, main connection", true, false}}) {
        SCOPED_TRACE(c.name);
        const QString where = QStringLiteral("Codice = 'A001'");
        auto first = source(articoli, where);
        first->OpenData();
        ASSERT_FALSE(first->RowInvalid());
        const QString before = first->ColValue(QStringLiteral("Descrizione")).toString();
        if (!c.firstKept) first.reset();

        const QString written = QStringLiteral("Scritto %1").arg(++round);
        const QString sql = QStringLiteral("UPDATE Articoli SET Descrizione = '%1' WHERE Codice = 'A001'").arg(written);
        if (c.systemConnection) cn->ExecuteQueryDirectSys(sql);
        else cn->ExecuteQueryDirect(sql);

        auto second = source(articoli, where);
        second->OpenData();
        EXPECT_NE(before, written);
        EXPECT_EQ(second->ColValue(QStringLiteral("Descrizione")).toString(), written);
    }
}


// A data source that reads more than its table's columns reads a row back
// after writing it; the refresh that follows takes it as read only while
// nothing may have changed it since: a write of the same row by another data
// source, or by a statement on either connection, is read.
TEST_P(DataSourceFreshness, ARowReadBackAfterItsWriteIsReadAgainOnceAnythingElseWroteIt)
{
    const QString where = QStringLiteral("Codice = 'A001' OR Codice = 'A002'");
    auto ds = articoli->GetDataSource(cn, oqoComplete, false, where);
    ds->OpenData();
    ASSERT_TRUE(ds->FindRowOID(onArticle(QStringLiteral("A001"))->RowOID(false)));
    const QString category = ds->ColValue(QStringLiteral("Categoria")).toString();
    ASSERT_FALSE(category.isEmpty()) << "a column of the referenced table";

    const auto write = [&](const char *text) {
        ds->setColValue(QStringLiteral("Descrizione"), Variant(QString::fromUtf8(text)));
        ds->UpdateRow();
    };
    struct Case {
        const char *how;
        std::function<void(const QString &)> meanwhile;   // writes the description given, or nothing
    };
    const std::vector<Case> cases = {
        {"nothing else", nullptr},
        {"another data source",
         [&](const QString &text) {
             auto other = onArticle(QStringLiteral("A001"));
             other->setColValue(QStringLiteral("Descrizione"), Variant(text));
             other->UpdateRow();
         }},
        {"a statement on the main connection",
         [&](const QString &text) {
             cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Descrizione = '%1' WHERE Codice = 'A001'").arg(text));
         }},
        {"a statement on the system connection",
         [&](const QString &text) {
             cn->ExecuteQueryDirectSys(
                 QStringLiteral("UPDATE Articoli SET Descrizione = '%1' WHERE Codice = 'A001'").arg(text));
         }},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const QByteArray own = QStringLiteral("Propria %1").arg(++round).toUtf8();
        write(own.constData());
        EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QString::fromUtf8(own));
        const QString other = QStringLiteral("Altrui %1").arg(round);
        if (c.meanwhile) c.meanwhile(other);

        ds->RefreshIfNeeded();

        EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), c.meanwhile ? other : QString::fromUtf8(own));
        EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A001"));
        EXPECT_EQ(ds->ColValue(QStringLiteral("Categoria")).toString(), category);
    }
}

// Such a write reads the row back when it changed a link: the referenced
// row's columns come with it; a write of plain columns alone keeps what it
// wrote, as a read-back would bring it.
TEST_P(DataSourceFreshness, AWriteOfALinkReadsTheReferencedColumnsBackAndOneOfPlainColumnsKeepsItsValues)
{
    auto ds = articoli->GetDataSource(cn, oqoComplete, false, QStringLiteral("Codice = 'A001'"));
    ds->OpenData();
    auto first = source(categorie, QStringLiteral("Codice = 'C1'"));
    auto third = source(categorie, QStringLiteral("Codice = 'C3'"));
    first->OpenData();
    third->OpenData();
    // The referenced row's column as the rows read hold it (what a grid on them shows).
    const auto shown = [](clsDataSource &reader) {
        return reader.Recordset()->Fields()->Item(QStringLiteral("Categoria"))->Value().toString();
    };
    ASSERT_EQ(shown(*ds), first->ColValue(QStringLiteral("Codice")).toString());

    ds->setColValue(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria")), third->RowOID(false));
    ds->UpdateRow();
    EXPECT_EQ(shown(*ds), third->ColValue(QStringLiteral("Codice")).toString());

    ds->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Scritta")));
    ds->setColValue(QStringLiteral("Prezzo"), Variant(12.5));
    ds->UpdateRow();
    ds->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Scritta di nuovo")));
    ds->UpdateRow();
    auto again = articoli->GetDataSource(cn, oqoComplete, false, QStringLiteral("Codice = 'A001'"));
    again->OpenData();
    for (clsDataSource *reader : {ds.get(), again.get()}) {
        EXPECT_EQ(reader->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("Scritta di nuovo"));
        EXPECT_EQ(reader->ColValue(QStringLiteral("Prezzo")).toDouble(), 12.5);
        EXPECT_EQ(shown(*reader), third->ColValue(QStringLiteral("Codice")).toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceFreshness, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
