// What a data source keeps around a row write: the update sections a caller
// opens so that reference notifications leave the row for it to write, the
// row transaction that brackets a row lock inside the database, and the
// function locks that keep a handler from running inside itself.

#include "datasource_fixture.h"

#include "connection/clsConnection.h"

#include <functional>

using com::Variant;
using kotest::DataSourceArchive;
using kotest::failureOf;

namespace {

// Fixture for tests that compare a data source's own state with what the database holds. The
// stored side is read by a query of its own, so a value that is only pending in a row is not
// mistaken for a written one.
class DataSourceOptions : public DataSourceArchive {
protected:
    /// The articles by code, on the first one.
    std::shared_ptr<clsDataSource> articlesOnFirst()
    {
        // The order by code matters to the callers: the section test edits whichever row comes
        // first and afterwards looks for the change under A001.
        auto ds = source(articoli, {}, QStringLiteral("Codice"));
        ds->OpenData();
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }

    double storedPrice(const QString &code)
    {
        return scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = '") + code + QLatin1Char('\''))
            .toDouble();
    }
};

} // namespace

// Each start and end returns the count after the call, so the expected numbers below trace the
// nesting directly: 1, 2, then back to 1 and 0.
TEST_P(DataSourceOptions, UpdateSectionsNestNeverFallBelowZeroAndStopAtTheTop)
{
    auto ds = articlesOnFirst();
    EXPECT_EQ(ds->UpdateSectionCount(), 0);
    EXPECT_EQ(ds->UpdateSectionStart(), 1);
    EXPECT_EQ(ds->UpdateSectionStart(), 2);
    EXPECT_EQ(ds->UpdateSectionEnd(), 1);
    EXPECT_EQ(ds->UpdateSectionEnd(), 0);
    EXPECT_EQ(ds->UpdateSectionEnd(), 0) << "an end without a start keeps the count at zero";
    EXPECT_EQ(ds->UpdateSectionStart(), 1) << "and the next start counts from there";

    while (ds->UpdateSectionCount() < INT16_MAX) ds->UpdateSectionStart();
    // The count is a 16-bit integer and the loop has brought it to 32767, so one more start cannot
    // be represented. It must raise an overflow error rather than wrap to a negative count.
    EXPECT_EQ(failureOf([&] { ds->UpdateSectionStart(); }).first, int32_t(com::vbErrOverflow));
    EXPECT_EQ(ds->UpdateSectionCount(), INT16_MAX) << "a refused start leaves the count";
    // Ending still works after the refused start and gives 32766, which shows that the refusal did
    // not spoil the counter.
    EXPECT_EQ(ds->UpdateSectionEnd(), INT16_MAX - 1);
}

// Each case opens two sections rather than one, so that a reset, which leaves 0, can be told from
// a single section end, which would leave 1.
TEST_P(DataSourceOptions, OpenUpdateSectionsCloseWhenTheRowStateIsResetAndOnlyThen)
{
    struct Case {
        const char *name;
        std::function<void(clsDataSource &)> action;
        int16_t countAfter;
    };
    // Reading, starting an edit and changing a value keep the row state, hence 2. Writing,
    // cancelling, moving and closing each reset it, hence 0.
    const Case cases[] = {
        {"reading a value", [](clsDataSource &ds) { (void)ds.ColValue(QStringLiteral("Prezzo")); }, 2},
        {"starting an edit", [](clsDataSource &ds) { ds.EditRow(); }, 2},
        {"changing a value", [](clsDataSource &ds) { ds.setColValue(QStringLiteral("Quantita"), Variant(int32_t(42))); },
         2},
        {"writing the row",
         [](clsDataSource &ds) {
             // No EditRow is needed first: setting a value puts the row in edit by itself.
             ds.setColValue(QStringLiteral("Quantita"), Variant(int32_t(42)));
             ds.UpdateRow();
         },
         0},
        {"cancelling the edit",
         [](clsDataSource &ds) {
             ds.setColValue(QStringLiteral("Quantita"), Variant(int32_t(42)));
             ds.CancelRow();
         },
         0},
        {"moving to the next row", [](clsDataSource &ds) { ds.RowNext(); }, 0},
        {"closing the data", [](clsDataSource &ds) { ds.CloseData(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh data source for every case starts the count at zero again and carries over no
        // pending edit.
        auto ds = articlesOnFirst();
        ds->UpdateSectionStart();
        ds->UpdateSectionStart();
        c.action(*ds);
        EXPECT_EQ(ds->UpdateSectionCount(), c.countAfter);
        // The cases that only start an edit or change a value leave the row in edit. This must
        // come after the count is checked, because cancelling an edit itself closes the sections.
        ds->CancelRowIfNeeded();
    }
    // No case touches the price, so it keeps its initial value; the 42 checked next can come only
    // from the case that calls UpdateRow.
    EXPECT_EQ(storedPrice(QStringLiteral("A001")), 1.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Quantita FROM Articoli WHERE Codice = 'A001'")).toLong(), 42)
        << "the write in the table did reach the database";
}

TEST_P(DataSourceOptions, ARowTransactionCommitsOrRollsBackWhatWasWrittenInsideIt)
{
    // With transactions on, starting the row transaction also begins one on the connection, which
    // the checks on cn rely on.
    cn->setUseTransaction(true);
    // Each pass uses an article of its own, so the price committed for A006 cannot be confused
    // with the one rolled back for A005.
    for (const bool rollback : {true, false}) {
        SCOPED_TRACE(rollback ? "rollback" : "commit");
        const QString code = rollback ? QStringLiteral("A005") : QStringLiteral("A006");
        const double before = storedPrice(code);
        auto holder = onArticle(code);
        ASSERT_FALSE(holder->RowTransStarted());
        ASSERT_TRUE(holder->RowTransStart());
        EXPECT_TRUE(holder->RowTransStarted());
        EXPECT_TRUE(cn->TransStarted());
        // False means that this call began nothing; the row transaction begun by the first call
        // stays open, as the next check shows.
        EXPECT_FALSE(holder->RowTransStart()) << "the connection has its transaction already";
        EXPECT_TRUE(holder->RowTransStarted());

        // Another data source of the same connection writes inside it.
        auto writer = onArticle(code);
        writer->setDataCacheable(false);
        writer->setColValue(QStringLiteral("Prezzo"), Variant(999.0));
        writer->UpdateRow();
        EXPECT_TRUE(cn->TransStarted()) << "the write joins the open transaction";

        // The holder decides the fate of a write made by another data source, because both work in
        // the same connection's transaction. With rollback the price returns to the value read
        // before; otherwise 999 stays.
        EXPECT_TRUE(holder->RowTransEnd(rollback));
        EXPECT_FALSE(holder->RowTransStarted());
        EXPECT_FALSE(cn->TransStarted());
        EXPECT_FALSE(holder->RowTransEnd(rollback)) << "nothing left to end";
        EXPECT_EQ(storedPrice(code), rollback ? before : 999.0);
    }
}

TEST_P(DataSourceOptions, ARowTransactionOfAConnectionThatKeepsTransactionsOffHoldsNothing)
{
    cn->setUseTransaction(false);
    auto holder = onArticle(QStringLiteral("A008"));
    // The data source marks its row transaction as started even though the connection begins none,
    // so its flag and the connection's state must be tested separately.
    ASSERT_TRUE(holder->RowTransStart());
    EXPECT_TRUE(holder->RowTransStarted());
    EXPECT_FALSE(cn->TransStarted()) << "no transaction was begun for the row";

    auto writer = onArticle(QStringLiteral("A008"));
    writer->setDataCacheable(false);
    writer->setColValue(QStringLiteral("Prezzo"), Variant(999.0));
    writer->UpdateRow();
    EXPECT_FALSE(cn->TransStarted());

    // Ending succeeds and clears the flag, but the rollback asked for has no transaction to act
    // on.
    EXPECT_TRUE(holder->RowTransEnd(true));
    EXPECT_FALSE(holder->RowTransStarted());
    EXPECT_EQ(storedPrice(QStringLiteral("A008")), 999.0) << "written at once: nothing to roll back";
}

TEST_P(DataSourceOptions, ARowTransactionIsNotStartedInsideTheConnectionsOwn)
{
    cn->setUseTransaction(true);
    auto ds = onArticle(QStringLiteral("A007"));
    // The transaction is opened on the connection before the data source asks for its own, so the
    // level count must stay at 1 and only the connection can end it.
    cn->BeginTrans(true);
    EXPECT_FALSE(ds->RowTransStart());
    EXPECT_FALSE(ds->RowTransStarted());
    EXPECT_EQ(cn->TransStartedCount(), 1) << "no level was added";
    EXPECT_FALSE(ds->RowTransEnd(true)) << "the connection's transaction is not the data source's to end";
    EXPECT_TRUE(cn->TransStarted());
    cn->RollbackTrans(true);
    EXPECT_FALSE(cn->TransStarted());
}

TEST_P(DataSourceOptions, FunctionLocksAreMarkedTestedAndClearedOnTheEventsObject)
{
    auto ds = articlesOnFirst();
    const auto events = ds->DataSourceEvents();
    ASSERT_TRUE(events);
    const QString calc = QStringLiteral("Ricalcolo");
    const QString check = QStringLiteral("Controllo");

    EXPECT_FALSE(ds->LockFunctionStarted(calc));
    EXPECT_TRUE(ds->LockFunctionStart(calc));
    // A refused start is not counted: the single end further down releases the lock although start
    // was called twice.
    EXPECT_FALSE(ds->LockFunctionStart(calc)) << "a function already running is refused";
    EXPECT_TRUE(ds->LockFunctionStarted(calc));
    EXPECT_TRUE(events->LockFunctionStarted(calc)) << "the lock is the events object's";
    EXPECT_FALSE(ds->LockFunctionStarted(check));
    EXPECT_TRUE(ds->LockFunctionStart(check));

    ds->LockFunctionEnd(calc);
    EXPECT_FALSE(ds->LockFunctionStarted(calc));
    EXPECT_TRUE(ds->LockFunctionStarted(check)) << "ending one leaves the others";
    EXPECT_TRUE(ds->LockFunctionStart(calc)) << "an ended function may run again";

    ds->LockFunctionResetAll();
    EXPECT_FALSE(ds->LockFunctionStarted(calc));
    EXPECT_FALSE(ds->LockFunctionStarted(check));
    EXPECT_FALSE(events->LockFunctionStarted(check));
    EXPECT_TRUE(ds->LockFunctionStart(check));
    ds->LockFunctionEnd(check);
}

TEST_P(DataSourceOptions, AFunctionLockIsFoundByItsWholeNameNotInsideAnother)
{
    // The rules name their locks after each other: one name is often the
    // head, the tail or the middle of another held at the same time.
    auto ds = articlesOnFirst();
    const QString round = QStringLiteral("Arrotonda");
    const QString verify = QStringLiteral("VerificaArrotonda");
    const QString rounded = QStringLiteral("ArrotondaRiga");
    // This fragment lies inside all three other names, so a plain substring search would report it
    // as held.
    const QString middle = QStringLiteral("rotond");

    ASSERT_TRUE(ds->LockFunctionStart(verify));
    ASSERT_TRUE(ds->LockFunctionStart(rounded));
    EXPECT_FALSE(ds->LockFunctionStarted(round)) << "held only as the tail of one name and the head of another";
    EXPECT_FALSE(ds->LockFunctionStarted(middle));
    EXPECT_TRUE(ds->LockFunctionStart(round));
    EXPECT_FALSE(ds->LockFunctionStart(round));

    // Neither name is held, yet both are pieces of held ones; removing them as bare text would
    // damage the longer names.
    ds->LockFunctionEnd(middle);
    ds->LockFunctionEnd(QStringLiteral("Verifica"));
    EXPECT_TRUE(ds->LockFunctionStarted(verify)) << "ending a name that is not held takes nothing";
    // The shortest name is removed while two names containing it remain, so the removal must match
    // the whole entry.
    ds->LockFunctionEnd(round);
    EXPECT_FALSE(ds->LockFunctionStarted(round));
    EXPECT_TRUE(ds->LockFunctionStarted(verify));
    EXPECT_TRUE(ds->LockFunctionStarted(rounded));
    ds->LockFunctionEnd(verify);
    EXPECT_FALSE(ds->LockFunctionStarted(verify));
    EXPECT_TRUE(ds->LockFunctionStarted(rounded));
    EXPECT_TRUE(ds->LockFunctionStart(verify)) << "the list stays well formed through the ends";
    ds->LockFunctionResetAll();

    // A name holding a bar splits into what reads as two locks, as it always has.
    ASSERT_TRUE(ds->LockFunctionStart(QStringLiteral("Riga|Totale")));
    // The bar separates entries in the list, so each half answers as a lock of its own. Ending
    // with the same joined text takes them out again.
    EXPECT_TRUE(ds->LockFunctionStarted(QStringLiteral("Totale")));
    EXPECT_TRUE(ds->LockFunctionStarted(QStringLiteral("Riga")));
    EXPECT_FALSE(ds->LockFunctionStarted(round));
    ds->LockFunctionEnd(QStringLiteral("Riga|Totale"));
    EXPECT_FALSE(ds->LockFunctionStarted(QStringLiteral("Totale")));

    // Event locks kept in a caller's own list follow the same names.
    const auto events = ds->DataSourceEvents();
    // The caller owns this list and the events object updates it in place. It starts empty and
    // must be empty again after the last end, with no separator left behind.
    QString held;
    EXPECT_TRUE(events->LockEventStart(verify, held));
    EXPECT_FALSE(events->LockEventStarted(round, held));
    EXPECT_TRUE(events->LockEventStart(round, held));
    events->LockEventEnd(round, held);
    EXPECT_FALSE(events->LockEventStarted(round, held));
    EXPECT_TRUE(events->LockEventStarted(verify, held));
    events->LockEventEnd(verify, held);
    EXPECT_TRUE(held.isEmpty());
}

// Every test above runs once for each engine in kEngines, so the expectations have to hold on all
// of them.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceOptions, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
