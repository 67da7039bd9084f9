// Direct statements and recordset queries through a connection on real
// databases: their events, synchronous and asynchronous opening, cancelling
// a waiting query, reusing recordsets and the retry of a row write.

#include "test_connection_fixture.h"

#include "connection/clsConnectionEvents.h"
#include "connection/connection_p.h"
#include "connection/itfProgress.h"
#include "connection/modGlobal_recordset.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"

#include <QStringList>

#include <optional>

using com::ComError;
using com::Variant;

namespace {

// The same number is expected for a query cancelled by a listener, for an asynchronous opening
// that fails and for a nested query refused in debug mode. Tests that must tell these cases apart
// therefore also check the description or the events.
constexpr int32_t kCancelled = int32_t(0x8004007C);

/// Records the events in order; may cancel the first OnQuerying, or fail in
/// OnQueryComplete.
struct QueryLog : ConnectionEventsListener {
    // The order of entries across the different callbacks is what the tests compare, so every
    // callback appends here; `completed` keeps the table and query of each finished query as
    // "table|query".
    QStringList events;
    QStringList completed;
    // Stays in force until a test clears it: every OnQuerying cancels while it is set, so a later
    // asynchronous query on the same connection would be cancelled too.
    bool cancelFirstQuerying = false;
    bool failOnComplete = false;
    // Runs inside the wait of the outer query and may call back into the connection. It can be
    // called many times for one query, so a handler that starts a query needs its own guard.
    std::function<void()> onQuerying;

    void OnQueryStart() override { events << QStringLiteral("Start"); }
    void OnQuerying(bool &cancel) override
    {
        // Repeated notices collapse into one entry, since their number depends on the speed of the
        // machine. Three notices in a row give Start, Querying, End(True), but a notice that
        // follows another event, such as a nested Complete, is recorded again.
        if (events.isEmpty() || events.last() != QStringLiteral("Querying")) events << QStringLiteral("Querying");
        if (cancelFirstQuerying) cancel = true;
        if (onQuerying) onQuerying();
    }
    void OnQueryEnd(bool done) override { events << (done ? QStringLiteral("End(True)") : QStringLiteral("End(False)")); }
    void OnQueryComplete(const QString &table, const QString &query, float seconds) override
    {
        events << QStringLiteral("Complete");
        completed << table + QLatin1Char('|') + query;
        EXPECT_GE(seconds, 0.0f);
        // The failure is left with SaveError instead of being thrown out of the handler; the query
        // call is then expected to raise it to its own caller.
        if (failOnComplete)
            modGlobal::SaveError(ComError(modGlobal::kErrorBase + krxrReadDataError, QStringLiteral("Ascoltatore"),
                                          QStringLiteral("lettura rifiutata")));
    }
};

// Each test runs once per engine on a fresh database with three articles. `cn` is the connection
// under test, while `count` and `admin` read and write outside it, so they see only what was
// really stored.
class QueriesOnEngine : public kotest::OnEngine {
protected:
    void SetUp() override
    {
        // Must come first: `connect` uses the connection string and the kind that creating the
        // database fills in.
        kotest::OnEngine::SetUp();
        cn = connect(kratMultiUser, vybTrue);
        log = std::make_shared<QueryLog>();
        cn->Events()->addListener(log);
    }

    /// A SELECT that runs for a while: long enough to be waited on
    /// asynchronously, and far longer when `endless`.
    QString slowQuery(bool endless = false) const
    {
        // SQLite has no sleep function, so the time is spent counting rows of a recursive query:
        // 2,000,000 for a short wait, 2,000,000,000 for an endless one, which still fits an int.
        // MariaDB sleeps 0.5 or 60 seconds. Both forms return exactly one row.
        if (kind() == krxtSQLite)
            return QStringLiteral("SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                  "WHERE x < %1) SELECT x FROM c)")
                .arg(endless ? 2000000000 : 2000000);
        return QStringLiteral("SELECT SLEEP(%1)").arg(endless ? 60 : 0.5);
    }

    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<QueryLog> log;
};

} // namespace

TEST_P(QueriesOnEngine, SynchronousQueryRaisesOnlyOnQueryComplete)
{
    const QString sql = QStringLiteral("SELECT * FROM Articoli ORDER BY Codice");

    auto rs = cn->GetRecordset(sql, nullptr, QStringLiteral("Articoli"));

    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(log->events, QStringList{QStringLiteral("Complete")});
    EXPECT_EQ(log->completed, QStringList{QStringLiteral("Articoli|") + sql});
    // The running state is cleared when the query ends, while the table name and the command
    // remain readable until another query replaces them.
    EXPECT_FALSE(cn->Querying());
    EXPECT_FALSE(cn->QueryingGlobalCount());
    EXPECT_EQ(cn->QueryingTableName(), QStringLiteral("Articoli"));
    EXPECT_EQ(cn->QueryingCommand(), sql) << "the last query stays described";
}

TEST_P(QueriesOnEngine, QueriesAreTracedWithTheirTableTimeAndRows)
{
    // Tracing starts after SetUp has connected, so only the lines of the query below are expected.
    kotest::TraceFile trace(folder.filePath(QStringLiteral("trace.txt")));

    cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"), nullptr, QStringLiteral("Articoli"));

    const QStringList lines = trace.lines();
    // Fatal on purpose: the checks below index the first two lines.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("QUERY START: [SELECT * FROM Articoli]"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("QUERY END: [Articoli] - "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" sec. - 3 rec.")));
}

TEST_P(QueriesOnEngine, RecordsetWritesBackToItsTable)
{
    auto rs = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'B2'"), nullptr, QStringLiteral("Articoli"));

    rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(Variant(9.75));
    // The last argument follows the kind of write: false for the change of a row that was read,
    // true for the row just added with AddNew.
    modGlobal::UpdateRecordset(rs, *cn, false);
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Codice"))->setValue(Variant("D4"));
    modGlobal::UpdateRecordset(rs, *cn, true);

    EXPECT_EQ(count(QStringLiteral("Codice = 'B2' AND Prezzo = 9.75")), 1);
    EXPECT_EQ(count(QStringLiteral("Codice = 'D4'")), 1);
    // The fixture's three rows take the first identities, so the added row must get a higher one,
    // and the recordset has to learn it without being queried again.
    EXPECT_GT(rs->Fields()->Item(QStringLiteral("OID"))->Value().toLong(), 3) << "the new identity is known";
}

TEST_P(QueriesOnEngine, StatementsWithoutRowsComeBackClosedAndChangeTheData)
{
    // `rows` is the number of rows matching `check` after the statement has run: 1 for the changed
    // or inserted article, 0 for the deleted one.
    struct Case { const char *statement; const char *check; int rows; };
    const Case cases[] = {
        {"UPDATE Articoli SET Prezzo = 3 WHERE Codice = 'A1'", "Prezzo = 3", 1},
        // The Jet form of DELETE is taken on every other kind too.
        {"delete * from Articoli WHERE Codice = 'C3'", "Codice = 'C3'", 0},
        {"INSERT INTO Articoli (Codice) VALUES ('E5')", "Codice = 'E5'", 1},
    };
    for (const Case &c : cases) {
        auto rs = cn->ExecuteQueryDirect(QString::fromUtf8(c.statement));

        EXPECT_EQ(rs->State(), ado::adStateClosed) << c.statement;
        EXPECT_EQ(count(QString::fromUtf8(c.check)), c.rows) << c.statement;
    }
    // One Complete per statement, with no Start or End: statements without rows are still reported
    // to listeners.
    EXPECT_EQ(log->events, QStringList({QStringLiteral("Complete"), QStringLiteral("Complete"), QStringLiteral("Complete")}));
}

TEST_P(QueriesOnEngine, OnlyTheExactJetDeleteFormIsRewritten)
{
    // The second blank keeps the text from matching the rewritten form, so the engine receives it
    // as it stands and rejects it. The error must quote the statement exactly as the caller wrote
    // it.
    const QString twoBlanks = QStringLiteral("DELETE  * FROM Articoli");

    const ComError e = raisedError([&] { cn->ExecuteQueryDirect(twoBlanks); });

    EXPECT_TRUE(e.description().endsWith(QStringLiteral(", QUERY ERROR [") + twoBlanks + QLatin1Char(']')));
    EXPECT_EQ(count(), 3);
}

TEST_P(QueriesOnEngine, AsynchronousQueryWaitsWithNotificationsInOrder)
{
    cn->setQueryModeAsync(true);
    // Far shorter than the slow query, so that at least one notice arrives before it ends.
    cn->setQueryNotificationTime(0.01f);

    auto rs = cn->GetRecordset(slowQuery(), nullptr, QStringLiteral("Articoli"));

    ASSERT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(log->events, QStringList({QStringLiteral("Start"), QStringLiteral("Querying"), QStringLiteral("End(True)"),
                                        QStringLiteral("Complete")}));
    EXPECT_FALSE(cn->QueryingGlobalCount());
}

TEST_P(QueriesOnEngine, OnlyASelectRunsAsynchronously)
{
    cn->setQueryModeAsync(true);

    // Three ways to stay synchronous although the connection is in asynchronous mode: a leading
    // blank before SELECT, the Sys variant even with vybTrue, and an explicit vybFalse. The
    // absence of Start and End events below is the proof.
    cn->GetRecordset(QStringLiteral(" SELECT * FROM Articoli"));
    cn->GetRecordsetSys(QStringLiteral("SELECT * FROM Articoli"), nullptr, {}, nullptr, vybTrue);
    cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"), nullptr, {}, nullptr, vybFalse);

    EXPECT_EQ(log->events, QStringList({QStringLiteral("Complete"), QStringLiteral("Complete"), QStringLiteral("Complete")}));
}

TEST_P(QueriesOnEngine, ListenerCancelsAWaitingQuery)
{
    cn->setQueryModeAsync(true);
    log->cancelFirstQuerying = true;
    // The endless form ensures that the query cannot finish by itself before the cancellation
    // takes effect.
    const QString sql = slowQuery(true);

    const ComError e = raisedError([&] { cn->GetRecordset(sql); });

    EXPECT_EQ(e.number(), kCancelled);
    EXPECT_EQ(e.source(), QStringLiteral("KestrelObjects"));
    // Other failures get the query text appended to their description; a cancellation must not
    // look like an error in the query.
    EXPECT_FALSE(e.description().contains(QStringLiteral("QUERY ERROR")));
    EXPECT_TRUE(e.description().contains(QStringLiteral("Operazione annullata"))) << e.description().toStdString();
    EXPECT_EQ(log->events, QStringList({QStringLiteral("Start"), QStringLiteral("Querying"), QStringLiteral("End(False)")}));
    EXPECT_FALSE(cn->Querying());
    EXPECT_FALSE(cn->QueryingGlobalCount());
    EXPECT_EQ(cn->QueryingCommand(), sql);
    log->cancelFirstQuerying = false;
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3) << "the connection goes on";
}

TEST_P(QueriesOnEngine, FailedAsynchronousOpeningIsReportedAsNotCompleted)
{
    cn->setQueryModeAsync(true);

    const ComError e = raisedError([&] { cn->GetRecordset(QStringLiteral("SELECT Nessuna FROM Articoli")); });

    // The number equals that of a cancellation, so the description is what tells the failure
    // apart. End(False) is raised without a Complete after it.
    EXPECT_EQ(e.number(), kCancelled);
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("L'operazione non risulta completata"))) << e.description().toStdString();
    EXPECT_EQ(log->events, QStringList({QStringLiteral("Start"), QStringLiteral("End(False)")}));
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
}

TEST_P(QueriesOnEngine, QueryingBreakFromAnEventHandlerStopsTheWait)
{
    cn->setQueryModeAsync(true);
    log->onQuerying = [this] { cn->QueryingBreak(); };
    cn->QueryingBreak();  // before the query: reset by the query

    const ComError e = raisedError([&] { cn->GetRecordset(slowQuery(true)); });

    EXPECT_EQ(e.number(), kCancelled);
    // At least one notice shows that the early break did not stop the query before its wait began;
    // the break that counts came from the handler.
    EXPECT_GE(log->events.count(QStringLiteral("Querying")), 1);
}

TEST_P(QueriesOnEngine, ProgressObjectDecidesInsteadOfTheStopFlag)
{
    // Lets the query go on at the first question and stops it at the second. An endless query
    // ending with `asked` at exactly 2 shows that the break requested by the listener had no
    // effect.
    struct StopAfter : itfProgress {
        int asked = 0;
        bool OnStopped() override { return ++asked >= 2; }
    };
    auto progress = std::make_shared<StopAfter>();
    cn->setQueryModeAsync(true);
    cn->setDefaultProgress(progress);
    log->onQuerying = [this] { cn->QueryingBreak(); };  // ignored while a progress object answers

    const ComError e = raisedError([&] { cn->GetRecordset(slowQuery(true)); });

    EXPECT_EQ(e.number(), kCancelled);
    EXPECT_EQ(progress->asked, 2);
}

TEST_P(QueriesOnEngine, ListenerFailureReachesTheCallerAndTheCountIsReset)
{
    log->failOnComplete = true;

    const ComError e = raisedError([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli")); });

    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrReadDataError);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("lettura rifiutata, QUERY ERROR [")));
    EXPECT_FALSE(cn->QueryingGlobalCount());
    EXPECT_FALSE(cn->Querying());
}

TEST_P(QueriesOnEngine, ReuseRecordsetIsClosedAndReused)
{
    auto closed = modGlobal::NewADORecordset();
    auto open = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"));

    auto first = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'A1'"), nullptr, {}, closed);
    auto second = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'B2'"), nullptr, {}, open);

    // The caller's own object must come back, whether it was closed or still open. The open one
    // held three rows and now holds only B2.
    EXPECT_EQ(first, closed);
    EXPECT_EQ(second, open);
    EXPECT_EQ(second->RecordCount(), 1);
    EXPECT_EQ(second->Fields()->Item(QStringLiteral("Codice"))->Value(), Variant("B2"));
    EXPECT_EQ(cn->QueryingRecordset(), open);
}

TEST_P(QueriesOnEngine, ClientCursorKnowsItsTableAndKey)
{
    cn->setUserSchema({});

    auto rs = cn->GetRecordset(QStringLiteral("SELECT Codice, Prezzo FROM Articoli"), nullptr, QStringLiteral("Articoli"));

    EXPECT_EQ(rs->Properties()->Item(QStringLiteral("Unique Table"))->Value(), Variant("Articoli"));
    // Written where the key and the changed columns still hold what was read.
    EXPECT_EQ(rs->Properties()->Item(QStringLiteral("Update Criteria"))->Value().toLong(), ado::adCriteriaUpdCols);
}

TEST_P(QueriesOnEngine, ServerCursorBecomesAClientCopyThatStillWrites)
{
    cn->setCursorLocation(ado::adUseServer);

    auto rs = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'C3'"), nullptr, QStringLiteral("Articoli"));
    rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(Variant(4.5));
    rs->Update();

    EXPECT_EQ(rs->RecordCount(), 1);
    // The copy must stay attached to the connection, otherwise the Update above would have nowhere
    // to write.
    EXPECT_EQ(rs->ActiveConnection(), cn->ADOConnection());
    EXPECT_EQ(count(QStringLiteral("Codice = 'C3' AND Prezzo = 4.5")), 1);
}

TEST_P(QueriesOnEngine, RowChangedByAnotherWorkstationFailsTwice)
{
    auto rs = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli WHERE Codice = 'A1'"), nullptr, QStringLiteral("Articoli"));
    // Removes the row behind the recordset's back after it was read. The row stays gone, so
    // writing it a second time cannot succeed either.
    admin->execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A1'"));
    rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(Variant(7.0));

    const ComError e = raisedError([&] { modGlobal::UpdateRecordset(rs, *cn, false); });

    EXPECT_EQ(e.number(), int32_t(0x80040E38));
    const QString hint = QStringLiteral("\r\nATTENZIONE: con ODBC che accede a MySQL");
    // One comparison covers both engines: the hint must be present on ODBC and absent on SQLite.
    EXPECT_EQ(e.description().contains(hint), kind() == krxtODBC) << e.description().toStdString();
}

TEST_P(QueriesOnEngine, QueryStartedWhileAnotherWaitsRunsNestedWithoutStartAndEnd)
{
    cn->setQueryModeAsync(true);
    // The first notice must come while the slow query still runs, however
    // fast the machine counts through it.
    cn->setQueryNotificationTime(0.01f);
    // Set before the nested query starts, so that further notices of the outer query do not start
    // another one.
    bool started = false;
    log->onQuerying = [&] {
        if (started) return;
        started = true;
        EXPECT_TRUE(cn->QueryingGlobalCount());
        cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"), nullptr, QStringLiteral("Nidificata"), nullptr, vybFalse);
    };

    auto rs = cn->GetRecordset(slowQuery(), nullptr, QStringLiteral("Esterna"));

    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(log->events.first(), QStringLiteral("Start"));
    // Counted instead of compared as a whole list, because the nested Complete falls between
    // notices and the number of Querying entries after it can vary.
    EXPECT_EQ(log->events.count(QStringLiteral("Start")), 1);
    EXPECT_EQ(log->events.count(QStringLiteral("End(True)")), 1);
    ASSERT_EQ(log->completed.size(), 2);
    // The nested query completes first, since it runs to its end inside the wait of the outer one.
    EXPECT_TRUE(log->completed[0].startsWith(QStringLiteral("Nidificata|")));
    EXPECT_TRUE(log->completed[1].startsWith(QStringLiteral("Esterna|")));
}

TEST_P(QueriesOnEngine, InDebugModeAQueryStartedWhileAnotherWaitsIsRefusedAndStopsIt)
{
    modOSWinUtil::SetDebugMode(true);
    cn->setQueryModeAsync(true);
    std::optional<ComError> nested;
    log->onQuerying = [&] {
        if (nested) return;
        try {
            cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"));
        } catch (const ComError &e) {
            // Caught here so that the refusal does not travel through the waiting query. The outer
            // query must then end because it was asked to stop, not because of this exception.
            nested = e;
        }
    };

    const ComError outer = raisedError([&] { cn->GetRecordset(slowQuery(true)); });
    // Debug mode is set outside the connection and would outlast this test, so it is switched off
    // before any fatal check can leave the function.
    modOSWinUtil::SetDebugMode(false);

    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->number(), kCancelled);
    EXPECT_TRUE(nested->description().contains(QStringLiteral("Una precedente operazione sui dati risulta ancora in esecuzione")));
    EXPECT_EQ(outer.number(), kCancelled) << "the waiting query was asked to stop";
}

INSTANTIATE_TEST_SUITE_P(Engines, QueriesOnEngine, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);


// A program may drop its last share of the connection from a progress
// callback; the connection lent a default progress must outlive the loan,
// which gives the default back to it.
TEST(DefaultProgressLoan, KeepsASharedConnectionUntilItGivesTheDefaultBack)
{
    struct Quiet : itfProgress {};
    auto progress = std::make_shared<Quiet>();
    auto cn = std::make_shared<clsConnection>();
    // Watches the connection without owning it, so it expires as soon as the last share is gone.
    const std::weak_ptr<clsConnection> watched = cn;
    {
        kestrel::DefaultProgressLoan loan(*cn, progress);
        EXPECT_EQ(cn->DefaultProgress(), progress);
        // Drops the test's only share; from here on the loan alone keeps the connection alive,
        // although it was given just a reference.
        cn.reset();
        ASSERT_FALSE(watched.expired()) << "the loan keeps the connection";
        EXPECT_EQ(watched.lock()->DefaultProgress(), progress);
    }
    EXPECT_TRUE(watched.expired()) << "the loan's end lets the connection go";

    // A connection of its own default is neither lent to nor kept.
    auto own = std::make_shared<clsConnection>();
    own->setDefaultProgress(progress);
    const auto other = std::make_shared<Quiet>();
    {
        kestrel::DefaultProgressLoan loan(*own, other);
        // Still 1, the test's own share: the loan took none, and the default set beforehand is
        // untouched after it ends.
        EXPECT_EQ(own.use_count(), 1);
    }
    EXPECT_EQ(own->DefaultProgress(), progress);
}
