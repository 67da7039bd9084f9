// The data grid control on a MariaDB archive that another program shares:
// a row that the other program deletes while the grid shows it stays shown
// until the rows are read again, and the totals follow; with the grid's
// connection gone from the server, the totals are still summed from the
// rows read and the layout is still kept.

#include "DataGridFixture.h"

#include "forms_common/clsGridSetting.h"

#include "connection/clsConnection.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

namespace {

using namespace Qt::StringLiterals;

class SharedArchive : public vytest::DataGridFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataGridFixture::SetUp());
        fillArticles(5);   // Quantita 1 .. 5
        other = std::make_shared<clsConnection>();
        other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
    }
    /// The other program's connection to the same archive.
    std::shared_ptr<clsConnection> other;
};

TEST_P(SharedArchive, ARowDeletedByAnotherProgramStaysShownUntilTheRowsAreReadAgain)
{
    auto ds = openArticles();
    showBound(ds);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());
    ASSERT_EQ(totals(1, 1), u"15"_s);

    other->ExecuteQueryDirect(u"DELETE FROM Articoli WHERE Codice = 'ART000003'"_s);
    ds->setFilter(u"Quantita > 0"_s);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());

    EXPECT_EQ(totals(1, 1), u"15"_s) << "the rows read: the deleted one among them";
    EXPECT_EQ(grid->DataGrid()->DataSource()->RecordCount(), 5);

    ds->setFilter(QString());
    ds->Refresh(false, true, false);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());
    EXPECT_EQ(totals(1, 1), u"12"_s) << "1 + 2 + 4 + 5";
    EXPECT_EQ(grid->DataGrid()->DataSource(), ds->Recordset());
    EXPECT_EQ(ds->RowCount(true), 4);
    EXPECT_TRUE(grid->IsValidSelection());
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(SharedArchive, WithItsConnectionGoneTheGridTotalsTheRowsReadAndKeepsItsLayout)
{
    auto ds = openArticles();
    showBound(ds);
    const QString id = cn->ExecuteQueryDirect(u"SELECT CONNECTION_ID()"_s)->Fields()->Item(0)->Value().toString();
    other->ExecuteQueryDirect(u"KILL CONNECTION "_s + id);
    ASSERT_ANY_THROW(cn->ExecuteQueryDirect(u"SELECT 1"_s)) << "the server no longer answers the grid's connection";

    ds->setFilter(u"Quantita > 3"_s);
    ASSERT_NO_FATAL_FAILURE(countdownEnds());
    grid->DataGrid()->columns().Item(1).setWidth(2400);
    int cancel = 0;
    emit grid->DataGrid()->ColResize(1, cancel);
    grid->SaveSettings(false);

    EXPECT_EQ(totals(1, 1), u"9"_s) << "4 + 5, from the rows read";
    EXPECT_TRUE(prompts->msgBoxes().empty());
    kforms::clsGridSetting stored;
    stored.Define(modForm::GetConfigINIFile(), u"Articoli"_s, u"Articoli_"_s);
    EXPECT_EQ(stored.FieldGridWidth(u"Descrizione"_s), 2400) << "the layout is kept";
    grid->ShowFieldsAll();
    EXPECT_GT(grid->ColCount(), 1) << "the grid goes on with the rows it has";
}

// Another program on the same archive needs the shared server.
INSTANTIATE_TEST_SUITE_P(MariaDB, SharedArchive, ::testing::Values(kftest::kEngines[1]), kftest::engineName);

} // namespace
