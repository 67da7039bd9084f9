// Data sources of equal selections share the rows one of them read: a
// read-only one opens on a clone of them without a query, on its own
// position; a selection that differs, and a data source that may change
// rows, read their own.

#include "datasource_fixture.h"

using kotest::DataSourceArchive;

namespace {

// Attaches a statement counter to the connection so that a test can tell whether opening a data
// source reached the database. A test notes the count, opens a further data source and compares:
// an unchanged count means the rows were borrowed, a higher one that they were queried.
class DataSourceSharing : public DataSourceArchive {
protected:
    void SetUp() override
    {
        // The listener is added after the base set-up, so what that set-up executes stays out of
        // the count.
        DataSourceArchive::SetUp();
        queries = std::make_shared<kotest::QueryCounter>();
        cn->Events()->addListener(queries);
    }
    std::shared_ptr<kotest::QueryCounter> queries;
};

} // namespace

TEST_P(DataSourceSharing, AReadOnlyEqualSelectionTakesAClonedViewOfTheOpenRows)
{
    auto first = articoli->GetDataSource(cn, QStringLiteral("Prezzo <= 10"), QStringLiteral("Prezzo"));
    first->OpenData();
    // Leaves the lender on A010; the borrower then goes to A001, which shows the two positions are
    // separate.
    first->RowLast();
    const int before = queries->count;

    // Same filter and order as the first; the closing true makes it read-only.
    auto second = articoli->GetDataSource(cn, QStringLiteral("Prezzo <= 10"), QStringLiteral("Prezzo"), 0, true);
    second->OpenData();
    EXPECT_EQ(queries->count, before) << "the rows read are taken, not queried again: "
                                      << queries->texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(second->UseClonedData());
    EXPECT_EQ(first->ClonedData(), 1);
    EXPECT_EQ(second->RowCount(), 10);
    EXPECT_TRUE(second->RowFirst());
    EXPECT_EQ(second->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A001"));
    EXPECT_EQ(first->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A010")) << "each keeps its row";

    second->CloseData();
    EXPECT_FALSE(first->DataClosed()) << "closing the borrower leaves the lender's rows";
    EXPECT_EQ(first->RowCount(), 10);
}

TEST_P(DataSourceSharing, OtherSelectionsAndDataSourcesThatMayWriteReadTheirOwnRows)
{
    auto first = articoli->GetDataSource(cn, QStringLiteral("Prezzo <= 10"));
    int before = queries->count;
    auto other = articoli->GetDataSource(cn, QStringLiteral("Prezzo <= 11"), {}, 0, true);
    other->OpenData();
    EXPECT_GT(queries->count, before);
    // Eleven rows rather than ten show that nothing was taken from the narrower selection.
    EXPECT_EQ(other->RowCount(), 11);

    auto readOnly = articoli->GetDataSource(cn, QStringLiteral("Prezzo <= 5"), {}, 0, true);
    readOnly->OpenData();
    // Noted again once readOnly is open, so that a rise can come from writable alone.
    before = queries->count;
    auto writable = articoli->GetDataSource(cn, QStringLiteral("Prezzo <= 5"));
    writable->OpenData();
    EXPECT_GT(queries->count, before) << "rows that cannot change are not lent to a source that may change them";
    EXPECT_FALSE(writable->UseClonedData());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceSharing, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
