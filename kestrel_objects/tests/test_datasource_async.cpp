// Data sources that open their rows on the data layer's worker thread: the
// rows of a synchronous opening, the connection's query notifications in
// their order, the host's event loop served while the rows come when one
// runs and nothing run when none does, and a wait that a listener stops.

#include "datasource_fixture.h"

#include "connection/clsConnectionEvents.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <thread>

using com::Variant;
using kotest::DataSourceArchive;

namespace {

// The error number that failureOf reports when OpenData is stopped from OnQuerying. The
// hexadecimal literal does not fit a positive int32_t, so the cast makes it negative, and a
// comparison must use the same signed type.
constexpr int32_t kCancelled = int32_t(0x8004007C);

/// Writes down the connection's query notifications; may stop every wait.
struct QueryLog : ConnectionEventsListener {
    QStringList events;
    bool stopWaits = false;

    void OnQueryStart() override { events << QStringLiteral("Start"); }
    void OnQuerying(bool &cancel) override
    {
        // A run of consecutive notifications leaves one entry, since their number depends on
        // timing. Three in a row after Start still read Start, Querying, which lets a test compare
        // the whole list. The entry is written before cancel is set, so the notification that
        // stops a wait is in the log too.
        if (events.isEmpty() || events.last() != QStringLiteral("Querying")) events << QStringLiteral("Querying");
        if (stopWaits) cancel = true;
    }
    void OnQueryEnd(bool done) override { events << (done ? QStringLiteral("End(True)") : QStringLiteral("End(False)")); }
    void OnQueryComplete(const QString &, const QString &, float) override { events << QStringLiteral("Complete"); }
};

class DataSourceAsync : public DataSourceArchive {
protected:
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only; without this
        // check the lines below would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        log = std::make_shared<QueryLog>();
        cn->Events()->addListener(log);
        cn->setQueryNotificationTime(0.01f);
    }

    /// A condition true for every row whose one evaluation takes a while:
    /// long enough for the wait to be seen.
    QString slowTrue() const
    {
        // The subquery counts 3000000 generated rows, so the comparison is true. It refers to no
        // column of the outer row, which is why one evaluation can serve every row.
        if (kind == krxtSQLite)
            return QStringLiteral("(SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                  "FROM c WHERE x < 3000000) SELECT x FROM c)) > 0");
        // SLEEP returns 0 once it has slept its full time, which makes the comparison true.
        return QStringLiteral("(SELECT SLEEP(0.4)) = 0");
    }

    /// A data source of the articles that shares no rows with another and
    /// opens as asked.
    std::shared_ptr<clsDataSource> articles(const QString &where, const QString &orderBy, bool async)
    {
        auto ds = source(articoli, where, orderBy);
        ds->setDataCacheable(false);
        // Set after source(), because a new data source starts with the connection's mode and this
        // call replaces it.
        ds->setQueryModeAsync(async);
        return ds;
    }

    static QStringList codes(clsDataSource &ds)
    {
        QStringList out;
        // RowFirst opens the data if it is still closed, so a caller may skip OpenData. With no
        // rows it returns false and the list stays empty.
        for (bool more = ds.RowFirst(); more; more = ds.RowNext()) out << ds.ColValue(QStringLiteral("Codice")).toString();
        return out;
    }

    static QStringList codesFrom(std::initializer_list<int> numbers)
    {
        QStringList out;
        for (int n : numbers) out << articleCode(n);
        return out;
    }

    std::shared_ptr<QueryLog> log;
};

} // namespace

TEST_P(DataSourceAsync, TheRowsAreThoseOfASynchronousOpeningWithTheWaitNotified)
{
    // Descriptions run backwards from the codes: "Articolo 300" is A001.
    const struct {
        const char *what;
        QString where, orderBy;
        // Article n costs n and holds n % 7 pieces. A001 to A005 are described as Articolo 300
        // down to 296, so ascending descriptions give 5, 4, 3, 2, 1. Quantity 0 below price 30
        // leaves 7, 14, 21 and 28, listed backwards.
        QStringList expected;
    } cases[] = {
        {"a range in the order of a text column", QStringLiteral("Prezzo <= 5"), QStringLiteral("Descrizione"),
         codesFrom({5, 4, 3, 2, 1})},
        {"two conditions, descending", QStringLiteral("Quantita = 0 AND Prezzo < 30"), QStringLiteral("Codice DESC"),
         codesFrom({28, 21, 14, 7})},
        {"no row", QStringLiteral("Codice = 'nessuno'"), QStringLiteral("Codice"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        log->events.clear();
        auto plain = articles(c.where, c.orderBy, false);
        EXPECT_EQ(codes(*plain), c.expected);
        EXPECT_FALSE(log->events.contains(QStringLiteral("Start"))) << "a synchronous opening is not waited on";

        log->events.clear();
        auto waited = articles(c.where, c.orderBy, true);
        // Opened explicitly so that the open state can be checked before any row is read. The walk
        // in codes must then reuse these rows: a second opening would add another Start and fail
        // the comparison below.
        waited->OpenData();
        EXPECT_FALSE(waited->DataClosed());
        EXPECT_EQ(codes(*waited), c.expected);
        EXPECT_EQ(waited->DataEmpty(), c.expected.isEmpty());
        // A copy is filtered, so that a failure message can still show the full log.
        QStringList seen = log->events;
        seen.removeAll(QStringLiteral("Querying"));  // as often as the wait lasts
        EXPECT_EQ(seen, QStringList({QStringLiteral("Start"), QStringLiteral("End(True)"), QStringLiteral("Complete")}))
            << log->events.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_FALSE(cn->QueryingGlobalCount());
}

TEST_P(DataSourceAsync, ADataSourceTakesTheConnectionsModeWhenDefined)
{
    cn->setQueryModeAsync(true);
    auto waited = source(articoli, QStringLiteral("Prezzo <= 2"), QStringLiteral("Codice"));
    cn->setQueryModeAsync(false);
    auto plain = source(articoli, QStringLiteral("Prezzo <= 2"), QStringLiteral("Codice"));
    EXPECT_TRUE(waited->QueryModeAsync());
    EXPECT_FALSE(plain->QueryModeAsync()) << "each keeps the mode the connection had when it was made";

    waited->setDataCacheable(false);
    // The connection is back in synchronous mode by now, so the Start can only come from the mode
    // the data source kept.
    waited->OpenData();
    EXPECT_TRUE(log->events.contains(QStringLiteral("Start")));
    EXPECT_EQ(codes(*waited), codesFrom({1, 2}));
}

TEST_P(DataSourceAsync, ARunningEventLoopIsServedWhileTheRowsComeAndOnlyThen)
{
    for (const bool async : {true, false}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        auto ds = articles(slowTrue() + QStringLiteral(" AND Prezzo <= 3"), QStringLiteral("Codice"), async);
        int ticks = 0;
        // Stays empty if OpenData throws, which tells a failed opening from one during which no
        // tick came.
        std::optional<int> ticksWhileOpening;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        QEventLoop loop;
        // The opening is run from inside loop.exec(), so that a loop is already running when the
        // wait begins. In the synchronous case this callback holds the loop until OpenData
        // returns, and the ticker cannot fire.
        QTimer::singleShot(0, [&] {
            ticker.start();
            const int before = ticks;
            try {
                ds->OpenData();
                ticksWhileOpening = ticks - before;
            } catch (const com::ComError &e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            // Reached after a caught error as well; otherwise exec would never return and the test
            // would hang.
            loop.quit();
        });
        loop.exec();
        ticker.stop();

        ASSERT_TRUE(ticksWhileOpening.has_value());
        if (async) EXPECT_GT(*ticksWhileOpening, 0) << "the host's timers ran during the wait";
        else EXPECT_EQ(*ticksWhileOpening, 0) << "nothing runs inside a synchronous opening";
        EXPECT_EQ(codes(*ds), codesFrom({1, 2, 3}));
    }
}

TEST_P(DataSourceAsync, WithoutAnEventLoopNothingQueuedRunsWhileTheRowsCome)
{
    auto ds = articles(slowTrue() + QStringLiteral(" AND Prezzo <= 3"), QStringLiteral("Codice"), true);
    bool ran = false;
    QStringList got;
    std::optional<QString> failed;
    // A thread of its own has no event loop of its own to serve.
    std::thread reader([&] {
        // The receiver belongs to the reader thread, so the queued call runs only if something
        // processes that thread's events. If nothing does, it is discarded when the receiver is
        // destroyed.
        QObject receiver;
        QMetaObject::invokeMethod(&receiver, [&] { ran = true; }, Qt::QueuedConnection);
        // An exception leaving the thread's function would end the whole program, so the error is
        // carried out in failed and checked after the join.
        try {
            ds->OpenData();
            got = codes(*ds);
        } catch (const com::ComError &e) {
            failed = e.description();
        }
    });
    // The join must come before got, failed, ran and the log are read, as nothing else
    // synchronises the two threads.
    reader.join();

    ASSERT_FALSE(failed.has_value()) << failed->toStdString();
    EXPECT_EQ(got, codesFrom({1, 2, 3}));
    EXPECT_FALSE(ran);
    EXPECT_EQ(log->events.first(), QStringLiteral("Start"));
    EXPECT_TRUE(log->events.contains(QStringLiteral("Querying"))) << "the wait is still notified";
    EXPECT_EQ(log->events.last(), QStringLiteral("Complete"));
}

TEST_P(DataSourceAsync, AWaitStoppedByAListenerLeavesTheDataSourceClosedAndUsable)
{
    // The connection itself opens synchronously: the data source's own mode
    // still ends the notifications it started.
    log->stopWaits = true;
    auto ds = articles(slowTrue() + QStringLiteral(" AND Prezzo <= 3"), QStringLiteral("Codice"), true);

    const auto [number, description] = kotest::failureOf([&] { ds->OpenData(); });

    EXPECT_EQ(number, kCancelled) << description.toStdString();
    EXPECT_TRUE(ds->DataClosed());
    // A stopped wait ends with End(False) and no Complete follows it.
    EXPECT_EQ(log->events, QStringList({QStringLiteral("Start"), QStringLiteral("Querying"), QStringLiteral("End(False)")}));
    EXPECT_FALSE(cn->QueryingGlobalCount());

    log->stopWaits = false;
    log->events.clear();
    // The same object is opened again with the same slow condition, so this opening too has a
    // wait, which now runs to its end and yields the articles priced 1 to 3.
    ds->OpenData();
    EXPECT_FALSE(ds->DataClosed());
    EXPECT_EQ(ds->RowCount(false), 3);
    EXPECT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A001"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceAsync, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
