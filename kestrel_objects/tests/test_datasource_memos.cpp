// Memos kept with a data source and following its row, shared application
// messages through the connection, and the query mode of system tables.

#include "datasource_fixture.h"

#include "com/Dispatchable.h"

#include <QTemporaryDir>

using com::Variant;

namespace {

// A bare object to keep as a memo. It knows no member names and raises an error on any invoke, so
// the test can compare it by identity alone and a store that called into it would fail.
class Token final : public com::IDispatchable {
public:
    QString typeName() const override { return QStringLiteral("Token"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    Variant invoke(com::DispId, com::DispKind, std::span<Variant>) override { com::raiseError(com::vbErrNoSuchMember); }
};

class DataSourceMemos : public kotest::DataSourceArchive {};

} // namespace

TEST_P(DataSourceMemos, TheViewsShareOneStoreAndDifferOnlyInWhatAMissingMemoReads)
{
    // The test opens no data here: memos can be stored, counted and read without standing on a
    // row.
    auto ds = source(articoli);
    // Before any memo exists.
    EXPECT_TRUE(ds->MemoVars(Variant(QStringLiteral("manca"))).isEmpty());
    // What a missing memo reads depends on the view asked: Empty, 0, an empty string or Nothing.
    // Such reads add no entry, as the count of 0 below checks.
    EXPECT_EQ(ds->MemoNums(Variant(QStringLiteral("manca"))), Variant(int32_t(0)));
    EXPECT_EQ(ds->MemoStrs(Variant(QStringLiteral("manca"))), Variant(QString()));
    EXPECT_TRUE(ds->MemoObjs(Variant(QStringLiteral("manca"))).isNothing());
    EXPECT_EQ(ds->MemoVarsCount(), 0);

    // Stored under "A" and read as "a": keys ignore case, and a value set through one view is
    // found through another.
    ds->setMemoNums(Variant(QStringLiteral("A")), Variant(int32_t(5)));
    EXPECT_EQ(ds->MemoVars(Variant(QStringLiteral("a"))), Variant(int32_t(5)));
    ds->setMemoStrs(Variant(QStringLiteral("Nota")), Variant(QStringLiteral("però")));
    // The 0 of this view stands in for a missing memo only; a text that is present comes back as
    // the text it is.
    EXPECT_EQ(ds->MemoNums(Variant(QStringLiteral("NOTA"))), Variant(QStringLiteral("però"))) << "no conversion";
    EXPECT_TRUE(ds->MemoObjs(Variant(QStringLiteral("Nota"))).isNothing()) << "a plain value is no object";

    const com::DispatchPtr token = std::make_shared<Token>();
    ds->setMemoObjs(Variant(QStringLiteral("Oggetto")), Variant(token));
    EXPECT_EQ(ds->MemoObjs(Variant(QStringLiteral("oggetto"))).rawObject(), token);

    // Storing again moves the memo to the end; a position reads in that order.
    ds->setMemoVars(Variant(QStringLiteral("a")), Variant(int32_t(6)));
    // The order was A, Nota, Oggetto; storing "a" again makes it Nota, Oggetto, a. The count stays
    // 3, positions start at 1, and position 4, past the end, reads Empty instead of raising an
    // error.
    EXPECT_EQ(ds->MemoVarsCount(), 3);
    EXPECT_EQ(ds->MemoVars(Variant(int32_t(1))), Variant(QStringLiteral("però")));
    EXPECT_EQ(ds->MemoVars(Variant(int32_t(3))), Variant(int32_t(6)));
    EXPECT_TRUE(ds->MemoVars(Variant(int32_t(4))).isEmpty());

    ds->MemoResetVars();
    EXPECT_EQ(ds->MemoVarsCount(), 0);
    EXPECT_EQ(ds->MemoStrs(Variant(QStringLiteral("Nota"))), Variant(QString()));
}

TEST_P(DataSourceMemos, AMemoFollowsTheRowToTheOtherDataSourcesOnIt)
{
    auto writer = onArticle(QStringLiteral("A004"));
    auto same = onArticle(QStringLiteral("A004"));
    auto otherRow = onArticle(QStringLiteral("A005"));
    auto otherConnection = source(articoli, QStringLiteral("Codice = 'A004'"));
    const auto secondConnection = connect();
    auto onSecond = articoli->GetDataSource(secondConnection, QStringLiteral("Codice = 'A004'"));
    // Makes sure this data source has a row, so that the Empty it reads below is due to its
    // connection and not to missing data.
    ASSERT_FALSE(onSecond->DataEmpty());
    auto closed = source(articoli, QStringLiteral("Codice = 'A004'"));  // never opened

    writer->setMemoVars(Variant(QStringLiteral("Sconto")), Variant(int32_t(10)));

    // The memo reaches a data source only if it is open, on the same row and on the same
    // connection; each of the three reads after this one breaks one of these conditions.
    EXPECT_EQ(same->MemoVars(Variant(QStringLiteral("sconto"))), Variant(int32_t(10)));
    EXPECT_TRUE(otherRow->MemoVars(Variant(QStringLiteral("Sconto"))).isEmpty());
    EXPECT_TRUE(onSecond->MemoVars(Variant(QStringLiteral("Sconto"))).isEmpty());
    EXPECT_TRUE(closed->MemoVars(Variant(QStringLiteral("Sconto"))).isEmpty());

    // A number is no key that follows the row; closed data keep theirs.
    writer->setMemoVars(Variant(int32_t(7)), Variant(QStringLiteral("locale")));
    // Only "Sconto" arrived; the memo stored under 7 stayed with the writer.
    EXPECT_EQ(same->MemoVarsCount(), 1);
    closed->setMemoVars(Variant(QStringLiteral("Sconto")), Variant(int32_t(99)));
    EXPECT_EQ(same->MemoVars(Variant(QStringLiteral("Sconto"))), Variant(int32_t(10)));
}

TEST_P(DataSourceMemos, ApplicationMessagesGoThroughTheConnection)
{
    auto ds = source(articoli);
    QTemporaryDir folder;
    cn->setAppServicesWorkPath(folder.path());
    ds->SetAppMessage(QStringLiteral("avviso"), QStringLiteral("cassa chiusa"), false);
    // The message is kept as a file in the connection's work path, its name made of the database's
    // application name, an underscore and the message name.
    EXPECT_TRUE(QFile::exists(folder.filePath(ds->DatabaseAppName().toString() + QStringLiteral("_avviso"))));
    EXPECT_EQ(ds->GetAppMessage(QStringLiteral("avviso"), false), Variant(QStringLiteral("cassa chiusa")));
}

TEST_P(DataSourceMemos, ASystemTableIsNeverQueriedAsynchronously)
{
    // The mode is set once on the connection; the article table's data source takes it over, while
    // the system table's still answers false.
    cn->setQueryModeAsync(true);
    auto ds = source(articoli);
    auto system = source(db->Tables()->Item(Variant(QStringLiteral("vy_Parameters"))));
    EXPECT_TRUE(ds->QueryModeAsync());
    EXPECT_FALSE(system->QueryModeAsync());
    cn->setQueryModeAsync(false);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceMemos, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
