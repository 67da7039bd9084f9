// What a data source reads after statements sent around it: a new data
// source on the same rows sees what the statement wrote.

#include "datasource_fixture.h"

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


INSTANTIATE_TEST_SUITE_P(Engines, DataSourceFreshness, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
