// Values written where nobody hears of the change take a lighter road: the
// recordset raises no field event and the data source keeps its books
// itself. Whoever listens, from whichever row on, the rows stored, the
// column states and the change counts are those of the full road, and a
// listener connected in the middle of a batch hears every change from then on.

#include "datasource_fixture.h"
#include "datasource_recorder.h"

#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/UserLocale.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using com::Variant;
using kotest::DataSourceArchive;

namespace {

using QuietWrites = DataSourceArchive;

/// The program's own listener of the data source's recordset.
class FieldListener final : public ado::RecordsetEvents {
public:
    // The function is empty until a test assigns it, and calling an empty std::function throws. It
    // therefore has to be set before the listener is added to a recordset, which is the order the
    // code below keeps.
    std::function<void(const QString &)> note;
    void WillChangeField(int, const std::vector<ado::FieldPtr> &fields, ado::EventStatusEnum &,
                         ado::Recordset &) override
    {
        // Only the first field of the event goes into the log, so an event that carries several
        // fields leaves a single entry here.
        note(QStringLiteral("WillChangeField ") + fields.front()->Name());
    }
    void FieldChangeComplete(int, const std::vector<ado::FieldPtr> &fields, const com::ComError *,
                             ado::EventStatusEnum &, ado::Recordset &) override
    {
        note(QStringLiteral("FieldChangeComplete ") + fields.front()->Name());
    }
};

/// Who hears of the changes, and how it is connected and let go.
struct Hearer {
    const char *name;
    /// What it hears of the second row, at least.
    QStringList mustHear;
    // The callback given to connect refers to locals of the batch that makes it, so disconnect has
    // to run before that batch returns. A hearer with a log of its own may ignore the callback.
    std::function<void(clsDataSource &, std::function<void(const QString &)>)> connect;
    std::function<void(clsDataSource &)> disconnect;
};

/// What one batch left: the log of what was heard, by row; the change count
/// and the columns' states (changing, changed) after each row's values.
struct Batch {
    // Entries read "row: what", for example "1: OnUpdateField Numero". The leading number is what
    // lets a whole batch be cut down to a span of rows.
    QStringList heard;
    QList<int32_t> changeCounts;
    // One string for each row, with the columns in the order of kColumns, for example "4 4 4".
    QStringList columnStates;
};

// The rows expected in the database are spelled out one by one where a batch is checked, so a
// change of this number needs a change of that list too.
constexpr int kRows = 5;
const QString kColumns[] = {QStringLiteral("Cliente"), QStringLiteral("Numero"), QStringLiteral("Note")};

} // namespace

// A batch with no hearer gives the reference books. For every kind of hearer a batch heard from
// start to end follows, then three heard only in part. The partial logs must equal the matching
// rows of the whole log, and the books must equal the reference.
TEST_P(QuietWrites, EveryRoadStoresTheSameRowsAndAListenerConnectedMidwayHearsTheRest)
{
    // The object serves only as the identity of a connection: connect takes the shared pointer and
    // disconnect finds the handler again by its address. The value is not used.
    auto owner = std::make_shared<int>(0);
    auto recordsetListener = std::make_shared<FieldListener>();
    auto tableClass = std::make_shared<kotest::RecordingTableClass>();
    QStringList tableLog;
    // The table class writes through a plain pointer into tableLog, so it must be detached from
    // documenti before the log goes out of scope.
    tableClass->log = &tableLog;
    const Hearer hearers[] = {
        {"OnUpdateField",
         {QStringLiteral("1: OnUpdateField Cliente"), QStringLiteral("1: OnUpdateField Numero"),
          QStringLiteral("1: OnUpdateField Note")},
         [&](clsDataSource &ds, auto note) {
             // The handler holds its own copy of note, but note itself refers to the batch and row
             // counter of the running addRows call. The copy is usable only until that call ends.
             ds.Events()->OnUpdateField.connect(owner, [note](clsDataSource &, QString &c) { note("OnUpdateField " + c); });
         },
         [&](clsDataSource &ds) { ds.Events()->OnUpdateField.disconnect(owner.get()); }},
        {"OnBeforeUpdateField",
         // The first values of a new row have no "before".
         {QStringLiteral("1: OnBeforeUpdateField Numero")},
         [&](clsDataSource &ds, auto note) {
             ds.Events()->OnBeforeUpdateField.connect(
                 owner, [note](clsDataSource &, QString &c) { note("OnBeforeUpdateField " + c); });
         },
         [&](clsDataSource &ds) { ds.Events()->OnBeforeUpdateField.disconnect(owner.get()); }},
        {"the table class",
         {QStringLiteral("1: table:OnBeforeUpdateField Numero"), QStringLiteral("1: table:OnUpdateField Note")},
         // Its calls go to a log of its own, carried over by row after each value.
         [&](clsDataSource &, auto) {
             // Entries left from earlier are dropped first, so the new batch begins with an empty
             // log. The object is set on documenti, which is shared by the batches, and not on
             // this data source, so disconnect must take it off again.
             tableLog.clear();
             documenti->setDataNotificationObject(tableClass);
         },
         [&](clsDataSource &) { documenti->setDataNotificationObject(nullptr); }},
        {"a listener of the recordset",
         {QStringLiteral("1: WillChangeField Cliente"), QStringLiteral("1: FieldChangeComplete Note")},
         [&](clsDataSource &ds, auto note) {
             // The callback is put in place before the listener is added, so the first event
             // already finds something to call.
             recordsetListener->note = note;
             ds.Recordset()->addEventListener(recordsetListener);
         },
         [&](clsDataSource &ds) { ds.Recordset()->removeEventListener(recordsetListener.get()); }},
    };

    // Rows of earlier batches stay in the table, and the running number keeps them apart. The dash
    // after the prefix matters: LIKE 'N1-%' finds N1-0 but not N10-0.
    int batchNumber = 0;
    // Adds kRows rows in one transaction; the hearer (if any) is connected
    // before row `from` and let go before row `until`.
    const auto addRows = [&](const Hearer *hearer, int from, int until) {
        Batch batch;
        const QString prefix = QStringLiteral("N%1").arg(++batchNumber);
        // The condition is true of no row, so the data source opens empty and works only with rows
        // the batch adds.
        auto ds = source(documenti, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        // The counter is declared outside the loop because note refers to it. An entry takes the
        // row number of the moment the event arrives, not that of the moment the hearer was
        // connected.
        int row = 0;
        const auto note = [&](const QString &what) { batch.heard << QStringLiteral("%1: %2").arg(row).arg(what); };
        // The table class does not know the row, so its entries get their number here. This must
        // run after each write and before the counter moves on, or entries would be filed under
        // the next row. Entries without "Field" in them are dropped, and for the other hearers the
        // log is empty.
        const auto carryTableLog = [&] {
            for (const QString &entry : tableLog)
                if (entry.contains(QLatin1String("Field"))) note(entry);
            tableLog.clear();
        };
        cn->BeginTrans();
        for (row = 0; row < kRows; ++row) {
            // Connecting before NewRow lets the hearer catch the first value of row `from`, and
            // letting go before NewRow keeps row `until` out. The span is thus half open: 1 to 4
            // covers rows 1, 2 and 3.
            if (hearer && row == from) hearer->connect(*ds, note);
            if (hearer && row == until) hearer->disconnect(*ds);
            ds->NewRow();
            ds->setColValue(QStringLiteral("Cliente"), Variant(QStringLiteral("%1-%2").arg(prefix).arg(row)));
            carryTableLog();
            // A number written twice: the second change has a value before it.
            ds->setColValue(QStringLiteral("Numero"), Variant(int32_t(1)));
            carryTableLog();
            // The number arrives as text and has to be converted. Row 3 writes "30" over 1, and
            // the database must hold 30.
            ds->setColValue(QStringLiteral("Numero"), Variant(QStringLiteral("%1").arg(row * 10)));
            carryTableLog();
            // Nothing over nothing writes nothing.
            ds->setColValue(QStringLiteral("Note"), Variant::null());
            // Odd rows alone get a text, written over the Null just set. That is why rows 1 and 3
            // are expected with "nota 1" and "nota 3" and the others with a Null.
            if (row % 2) ds->setColValue(QStringLiteral("Note"), Variant(QStringLiteral("nota %1").arg(row)));
            carryTableLog();
            // Count and states are read after the last value and before UpdateRow, so they
            // describe the row while it is still being added.
            batch.changeCounts << clsDataSourceEventsInternal::ChangeCount(*ds->Events());
            QStringList states;
            // Only the three lowest bits of the status take part in the comparison, and whatever
            // else the status carries is left out.
            for (const QString &c : kColumns) states << QString::number(ds->ColStatus(Variant(c)) & 7);
            batch.columnStates << states.join(QLatin1Char(' '));
            ds->UpdateRow();
            // Storing the row can bring field events of its own, and they still belong to this
            // row, so the log is carried over once more before the counter moves.
            carryTableLog();
        }
        cn->CommitTrans();
        // The loop stops at row kRows - 1, so a hearer meant to stay to the end is let go here.
        // Such a span is passed as kRows + 1; with kRows itself neither this line nor the loop
        // would disconnect it.
        if (hearer && until > kRows) hearer->disconnect(*ds);
        // The check stands inside the batch, so it holds for every hearer and every span: what is
        // stored must not depend on who listened.
        EXPECT_EQ(rows(QStringLiteral("SELECT Cliente, Numero, Note FROM Documenti WHERE Cliente LIKE '") + prefix
                       + QStringLiteral("-%' ORDER BY Cliente")),
                  (QStringList{prefix + QStringLiteral("-0|0|<null>"), prefix + QStringLiteral("-1|10|nota 1"),
                               prefix + QStringLiteral("-2|20|<null>"), prefix + QStringLiteral("-3|30|nota 3"),
                               prefix + QStringLiteral("-4|40|<null>")}));
        return batch;
    };
    // The row is the text before the first colon, so further colons do no harm: "1:
    // table:OnUpdateField Note" belongs to row 1. With 2 and 6 as limits, the entries of rows 2, 3
    // and 4 are kept, in their order.
    const auto rowsFrom = [](const QStringList &heard, int from, int until) {
        QStringList kept;
        for (const QString &entry : heard) {
            const int row = entry.section(QLatin1Char(':'), 0, 0).toInt();
            if (row >= from && row < until) kept << entry;
        }
        return kept;
    };

    // This is the reference for all later comparisons. With no hearer the two row limits are not
    // looked at.
    const Batch quiet = addRows(nullptr, 0, 0);
    EXPECT_TRUE(quiet.heard.isEmpty());
    // No column is left changing; every column written is marked changed,
    // a Null written over nothing too.
    EXPECT_EQ(quiet.columnStates, QStringList(kRows, QStringLiteral("4 4 4")));
    for (const Hearer &hearer : hearers) {
        SCOPED_TRACE(hearer.name);
        const Batch whole = addRows(&hearer, 0, kRows + 1);
        // This guards the comparisons further down. If a hearer had heard nothing at all, the
        // whole log and the partial logs would both be empty and would agree without proving
        // anything.
        for (const QString &entry : hearer.mustHear)
            EXPECT_TRUE(whole.heard.contains(entry)) << entry.toStdString() << " in\n"
                                                      << whole.heard.join(QLatin1Char('\n')).toStdString();
        // The books are the same whoever hears.
        EXPECT_EQ(whole.changeCounts, quiet.changeCounts);
        EXPECT_EQ(whole.columnStates, quiet.columnStates);
        // The first span connects in the middle and stays to the end, the second hears from the
        // start and lets go in the middle, and the third does both. Rows outside the span are
        // written with nobody connected, so a batch changes road while its transaction is open.
        const struct {
            int from, until;
        } spans[] = {{2, kRows + 1}, {0, 3}, {1, 4}};
        for (const auto &span : spans) {
            SCOPED_TRACE(QStringLiteral("rows %1 to %2").arg(span.from).arg(span.until).toStdString());
            const Batch part = addRows(&hearer, span.from, span.until);
            // The lists must agree entry by entry and in order. That is possible although the
            // batches have different clients, because the entries name columns and not values.
            EXPECT_EQ(part.heard, rowsFrom(whole.heard, span.from, span.until));
            EXPECT_EQ(part.changeCounts, quiet.changeCounts);
            EXPECT_EQ(part.columnStates, quiet.columnStates);
        }
    }
}

// One instantiation is enough for all the tests of this suite, also those defined further down,
// and runs them once for each engine in kEngines. The suite has its own name because QuietWrites
// is an alias of the shared fixture class.
INSTANTIATE_TEST_SUITE_P(Engines, QuietWrites, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// Each case runs twice, with nobody hearing and with a handler, and writes a text log of every
// value, count and stored row. The two logs must be equal, and the line given by `shows` must
// appear in both, so that a change ignored on both roads does not pass as agreement.
TEST_P(QuietWrites, AChangeOfTheDefinitionOrTheDataSourceMidBatchTakesEffectAtTheNextValueOnEveryRoad)
{
    // Rows added one after the other; while the second row is written its
    // column or data source changes and is put back before the row is
    // stored. Nobody hearing or a handler hearing, the same writes are
    // refused, the same values stored, the same books kept, and the change
    // shows from the very next value.
    const auto column = [&](const char *name) { return documenti->Columns()->Item(QLatin1String(name)); };
    const struct {
        const char *what;
        // The change comes after the second row's first number, and putBack after its last note.
        // Most cases alter documenti or the connection, which outlive the data source, so a case
        // that did not undo its change would spoil those after it. For the stop there is nothing
        // to undo: putBack only checks that the cancelled value has used up the request.
        std::function<void(clsDataSource &)> change, putBack;
        /// What shows in the second row's outcome, and only there.
        QString shows;
    } cases[] = {
        {"a column made read-only",
         [&](clsDataSource &) { column("Note")->setReadOnly(true); },
         [&](clsDataSource &) { column("Note")->setReadOnly(false); },
         QStringLiteral("1: Note=b refused %1 Documenti.Note").arg(modGlobal::kErrorBase + krxrSetDataError)},
        {"a column stored in hundredths",
         [&](clsDataSource &) { column("Numero")->setCustomDataFormatDB(QStringLiteral("/100")); },
         [&](clsDataSource &) { column("Numero")->setCustomDataFormatDB(QString()); },
         QStringLiteral("1: stored 200")},
        {"the table's initial value for texts",
         [&](clsDataSource &) { documenti->SetInitialTextFieldsValue(Variant(QStringLiteral("-"))); },
         [&](clsDataSource &) { documenti->SetInitialTextFieldsValue(Variant()); },
         QStringLiteral("1: Note=<null> written, holds -")},
        {"the data source made read-only",
         [&](clsDataSource &ds) { ds.setReadOnly(true); },
         [&](clsDataSource &ds) { ds.setReadOnly(false); },
         QStringLiteral("1: Numero=2 refused %1 Documenti.Numero").arg(modGlobal::kErrorBase + krxrSetDataError)},
        {"the connection made read-only",
         [&](clsDataSource &) { cn->setAccessType(kratReadOnly); },
         [&](clsDataSource &) { cn->setAccessType(kratSingleUser); },
         QStringLiteral("1: Numero=2 refused %1 Documenti.Numero").arg(modGlobal::kErrorBase + krxrSetDataError)},
        // A stop asked for is met by the next value, which it cancels.
        {"a stop asked for",
         [&](clsDataSource &ds) { ds.setCancelExecution(true); },
         [&](clsDataSource &ds) { EXPECT_FALSE(ds.CancelExecution()); },
         QStringLiteral("1: Numero=2 refused %1").arg(modGlobal::kErrorBase + krxrInternalCancelException)},
    };
    auto owner = std::make_shared<int>(0);
    int batchNumber = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Index 0 holds the log of the batch nobody hears, index 1 that of the batch with a
        // handler.
        QStringList outcomes[2];
        for (const bool heard : {false, true}) {
            SCOPED_TRACE(heard ? "someone hears" : "nobody hears");
            QStringList &outcome = outcomes[heard ? 1 : 0];
            const QString prefix = QStringLiteral("M%1").arg(++batchNumber);
            auto ds = source(documenti, QStringLiteral("1 = 0"));
            ds->setOnlyForAddingRecords(true);
            // The handler does nothing with the call. Its being connected is what matters, since
            // that alone decides whether somebody hears.
            if (heard) ds->Events()->OnUpdateField.connect(owner, [](clsDataSource &, QString &) {});
            // This writes one value and logs the result as one line, such as "0: Numero=1 written,
            // holds 1". A refusal is caught and logged instead of ending the test, so the writes
            // after it still run and are compared too.
            const auto write = [&](int row, const QString &name, const Variant &value) {
                const auto [number, description] = kotest::failureOf([&] { ds->setColValue(name, value); });
                // The client tells the batch apart: shown without it.
                const auto shown = [&](const Variant &v) {
                    // The batches M1 and M2 write the clients "M1-1" and "M2-1". Both are logged
                    // as 1, or the two logs could not be equal.
                    return name == QLatin1String("Cliente") ? QString::number(row)
                           : v.isNull()                     ? QStringLiteral("<null>")
                                                            : v.toString();
                };
                // An error number of 0 means that nothing was thrown. From the description of a
                // refusal only one thing is kept: whether it names the column, as in
                // "[Documenti.Note]", or not. The held value is read after the write, so the log
                // also shows what a refused write left in the field.
                outcome << QStringLiteral("%1: %2=%3").arg(row).arg(name, shown(value))
                               + (number == 0 ? QStringLiteral(" written")
                                              : QStringLiteral(" refused %1 %2")
                                                    .arg(number)
                                                    .arg(description.contains(QStringLiteral("[Documenti.") + name
                                                                              + QLatin1Char(']'))
                                                             ? QStringLiteral("Documenti.") + name
                                                             : QStringLiteral("Documenti")))
                               + QStringLiteral(", holds ") + shown(ds->ColValue(name));
            };
            cn->BeginTrans();
            // Row 0 is written before the change, row 1 during it and row 2 after it was put back.
            // The outer rows thus show that the change neither came early nor stayed behind.
            for (int row = 0; row < 3; ++row) {
                ds->NewRow();
                write(row, QStringLiteral("Cliente"), Variant(QStringLiteral("%1-%2").arg(prefix).arg(row)));
                write(row, QStringLiteral("Numero"), Variant(int32_t(row)));
                // The change falls between two writes of the same column, so anything remembered
                // about Numero from the first write is already out of date at the second. With the
                // column stored in hundredths, row 1 writes 2 here and the database must hold 2 *
                // 100 = 200, although the format is put back before the row is stored.
                if (row == 1) c.change(*ds);
                write(row, QStringLiteral("Numero"), Variant(int32_t(row + 1)));
                // Nothing over nothing, then a second value over the first.
                write(row, QStringLiteral("Note"), Variant::null());
                write(row, QStringLiteral("Note"), Variant(QStringLiteral("a")));
                write(row, QStringLiteral("Note"), Variant(QStringLiteral("b")));
                // Everything is put back before UpdateRow, so the row is stored under the usual
                // definition and what shows in it comes from the values written in between.
                if (row == 1) c.putBack(*ds);
                QStringList states;
                for (const QString &name : kColumns) states << QString::number(ds->ColStatus(Variant(name)) & 7);
                outcome << QStringLiteral("%1: count %2, states %3")
                               .arg(row)
                               .arg(clsDataSourceEventsInternal::ChangeCount(*ds->Events()))
                               .arg(states.join(QLatin1Char(' ')));
                ds->UpdateRow();
                // The row is read back by its exact client, giving for instance "1: stored 2|b".
                // In the case of the hundredths it is "1: stored 200|b".
                outcome << QStringLiteral("%1: stored %2")
                               .arg(row)
                               .arg(rows(QStringLiteral("SELECT Numero, Note FROM Documenti WHERE Cliente = '%1-%2'")
                                             .arg(prefix)
                                             .arg(row))
                                        .join(QLatin1Char(',')));
            }
            cn->CommitTrans();
            ds->Events()->OnUpdateField.disconnect(owner.get());
            const QString outcomeText = outcome.join(QLatin1Char('\n'));
            // Only the beginning of a line is compared, because the logged line goes on with what
            // the field holds, or with the note after the number.
            EXPECT_TRUE(std::any_of(outcome.cbegin(), outcome.cend(),
                                    [&](const QString &line) { return line.startsWith(c.shows); }))
                << c.shows.toStdString() << " in\n"
                << outcomeText.toStdString();
            // Before the change and once it is put back, every value is written as given.
            for (const int row : {0, 2})
                EXPECT_TRUE(outcome.contains(QStringLiteral("%1: stored %2|b").arg(row).arg(row + 1)))
                    << outcomeText.toStdString();
            // Refusals may appear only in the cases whose expected line is itself a refusal. In
            // the others even one refused value fails the test.
            EXPECT_FALSE(outcomeText.contains(QStringLiteral("refused")) && !c.shows.contains(QStringLiteral("refused")))
                << outcomeText.toStdString();
        }
        // The two logs were built from the same writes, so a difference in any value, refusal,
        // state, count or stored row shows up here.
        EXPECT_EQ(outcomes[1], outcomes[0]) << "with a handler against nobody:\n"
                                            << outcomes[0].join(QLatin1Char('\n')).toStdString();
    }
}

// For each hearer one batch is heard from beginning to end, then four more only from value 1, 2, 3
// or 4 of the second row. The log of each late start must equal the matching part of the whole
// log.
TEST_P(QuietWrites, WhoeverStartsHearingBetweenTwoValuesOfARowHearsFromTheVeryNextValue)
{
    // Rows added one after the other. In the second, right after its first
    // value, someone starts hearing (a handler or table class connected, the
    // table's events switched back on, the trace started) and stops again
    // after the row's last value. It hears of those values exactly what it
    // hears of them when it hears the whole batch: nothing kept from the
    // values before delays it by a single value.
    auto owner = std::make_shared<int>(0);
    auto tableClass = std::make_shared<kotest::RecordingTableClass>();
    auto recordsetListener = std::make_shared<FieldListener>();
    QStringList tableLog;
    tableClass->log = &tableLog;
    QTemporaryDir traces;
    ASSERT_TRUE(traces.isValid());
    QString traceFile;
    // This counts the characters of the decoded text already reported, not bytes of the file. An
    // empty traceFile means that no trace is running.
    qsizetype traceRead = 0;
    int traceFiles = 0;
    // The trace is a setting of the whole program, so it must be switched off even when the test
    // is left early. Declared after the temporary directory, the guard runs before the directory
    // is removed, so the trace is off by the time its files go.
    const auto untrace = qScopeGuard([] { modLibTools::SetTraceFile({}); });
    using Note = std::function<void(const QString &)>;
    // The log is emptied in the same step that takes its entries, so each entry is noted once,
    // under the value that was written last.
    const auto collectTableLog = [&](const Note &note) {
        for (const QString &entry : std::exchange(tableLog, {}))
            if (entry.contains(QLatin1String("Field"))) note(entry);
    };
    // Hearers that are called directly note events as they come. Those that write to a log or a
    // file need collect, which is run after each step to file the new entries under the right
    // value. Members left empty are skipped.
    const struct {
        const char *name;
        std::function<void(clsDataSource &, Note)> start;
        std::function<void(clsDataSource &)> stop;
        /// Before and after the batch; what it heard of the last value, by `note`.
        std::function<void(clsDataSource &)> prepare, finish;
        std::function<void(Note)> collect;
    } hearers[] = {
        {"OnUpdateField",
         [&](clsDataSource &ds, Note note) {
             ds.Events()->OnUpdateField.connect(owner, [note](clsDataSource &, QString &c) { note("OnUpdateField " + c); });
         },
         [&](clsDataSource &ds) { ds.Events()->OnUpdateField.disconnect(owner.get()); }, {}, {}, {}},
        {"OnBeforeUpdateField",
         [&](clsDataSource &ds, Note note) {
             ds.Events()->OnBeforeUpdateField.connect(
                 owner, [note](clsDataSource &, QString &c) { note("OnBeforeUpdateField " + c); });
         },
         [&](clsDataSource &ds) { ds.Events()->OnBeforeUpdateField.disconnect(owner.get()); }, {}, {}, {}},
        {"the table class",
         [&](clsDataSource &, Note) { documenti->setDataNotificationObject(tableClass); },
         [&](clsDataSource &) { documenti->setDataNotificationObject(nullptr); }, {}, {},
         collectTableLog},
        {"the table's events switched back on",
         [&](clsDataSource &ds, Note) { clsDataSourceEventsInternal::setDisableDataTableEvents(*ds.Events(), false); },
         [&](clsDataSource &ds) { clsDataSourceEventsInternal::setDisableDataTableEvents(*ds.Events(), true); },
         [&](clsDataSource &ds) {
             // The table class is connected for the whole batch but its events are switched off.
             // What start changes later is therefore the switch alone, without any new connection.
             documenti->setDataNotificationObject(tableClass);
             clsDataSourceEventsInternal::setDisableDataTableEvents(*ds.Events(), true);
         },
         [&](clsDataSource &) { documenti->setDataNotificationObject(nullptr); },
         collectTableLog},
        {"the trace",
         [&](clsDataSource &, Note) {
             // Every start gets a new file and reads it from the beginning, so lines of earlier
             // batches cannot be counted again.
             traceFile = traces.filePath(QStringLiteral("trace%1.txt").arg(++traceFiles));
             traceRead = 0;
             modLibTools::SetTraceFile(traceFile);
         },
         [&](clsDataSource &) {
             // Clearing the name makes collect return at once, so nothing is noted after the stop,
             // not even when the row is stored.
             modLibTools::SetTraceFile({});
             traceFile.clear();
         },
         {}, {},
         [&](Note note) {
             if (traceFile.isEmpty()) return;
             // The whole file is read again after each step, and only the part beyond traceRead is
             // looked at. This relies on the trace having reached the file by the time setColValue
             // returns.
             const QString traced = QString::fromUtf8(readFileBytes(traceFile));
             for (const QString &line : traced.mid(traceRead).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                 // Whatever a line carries before "UPDATE FIELD" is cut off, so only the change
                 // itself is compared between batches.
                 const qsizetype at = line.indexOf(QLatin1String("UPDATE FIELD"));
                 if (at >= 0) note(line.mid(at).trimmed());
             }
             traceRead = traced.size();
         }},
        {"a listener of the recordset",
         [&](clsDataSource &ds, Note note) {
             recordsetListener->note = note;
             ds.Recordset()->addEventListener(recordsetListener);
         },
         [&](clsDataSource &ds) { ds.Recordset()->removeEventListener(recordsetListener.get()); }, {}, {}, {}},
    };
    int batchNumber = 0;
    for (const auto &hearer : hearers) {
        SCOPED_TRACE(hearer.name);
        // What is heard, as "row.value: what"; the hearer hears from value
        // `from` of row 1 on (-1: the whole batch).
        const auto addRows = [&](int from) {
            QStringList heard;
            const QString prefix = QStringLiteral("H%1").arg(++batchNumber);
            auto ds = source(documenti, QStringLiteral("1 = 0"));
            ds->setOnlyForAddingRecords(true);
            // This is the label of the step being run. The callback reads it when an event
            // arrives, so it has to be set before each operation, and collect has to run before it
            // changes.
            QString at;
            const Note note = [&](const QString &what) { heard << at + QStringLiteral(": ") + what; };
            const auto collect = [&] {
                if (hearer.collect) hearer.collect(note);
            };
            // The preparation comes before any start, as one hearer must find the table's events
            // already switched off when it switches them on.
            if (hearer.prepare) hearer.prepare(*ds);
            if (from < 0) hearer.start(*ds, note);
            cn->BeginTrans();
            for (int row = 0; row < 3; ++row) {
                at = QStringLiteral("%1.new").arg(row);
                ds->NewRow();
                collect();
                // The position in this list is the value number in the log. Numero and Note are
                // both written twice, so a start at value 2 or 4 falls between two changes of the
                // same column, and one at 1 or 3 falls before the column's first change.
                const std::pair<QString, Variant> values[] = {
                    {QStringLiteral("Cliente"), Variant(QStringLiteral("%1-%2").arg(prefix).arg(row))},
                    {QStringLiteral("Numero"), Variant(int32_t(1))},
                    {QStringLiteral("Numero"), Variant(QStringLiteral("%1").arg(row * 10))},
                    {QStringLiteral("Note"), Variant(QStringLiteral("prima"))},
                    {QStringLiteral("Note"), Variant(QStringLiteral("nota %1").arg(row))},
                };
                for (size_t v = 0; v < std::size(values); ++v) {
                    // The hearer starts before the label moves on. An event raised by the start
                    // itself would be filed under the value before, for instance 1.0 for a start
                    // at value 1, and the comparison would fail.
                    if (row == 1 && int(v) == from) hearer.start(*ds, note);
                    at = QStringLiteral("%1.%2").arg(row).arg(v);
                    ds->setColValue(values[v].first, values[v].second);
                    collect();
                }
                // The hearer stops before UpdateRow, so a late start has no "1.update" entries,
                // and the expected list leaves them out as well.
                if (row == 1 && from >= 0) hearer.stop(*ds);
                at = QStringLiteral("%1.update").arg(row);
                ds->UpdateRow();
                collect();
            }
            cn->CommitTrans();
            if (from < 0) hearer.stop(*ds);
            if (hearer.finish) hearer.finish(*ds);
            EXPECT_EQ(rows(QStringLiteral("SELECT Cliente, Numero, Note FROM Documenti WHERE Cliente LIKE '") + prefix
                           + QStringLiteral("-%' ORDER BY Cliente")),
                      (QStringList{prefix + QStringLiteral("-0|0|nota 0"), prefix + QStringLiteral("-1|10|nota 1"),
                                   prefix + QStringLiteral("-2|20|nota 2")}));
            return heard;
        };
        const QStringList whole = addRows(-1);
        // Value 0 is left out on purpose, since each late start must come after at least one value
        // of the same row has been written with nobody hearing.
        for (const int from : {1, 2, 3, 4}) {
            SCOPED_TRACE(QStringLiteral("from value %1").arg(from).toStdString());
            QStringList expected;
            for (const QString &entry : whole) {
                // The text before the first colon is the label, such as "1.2". The part after the
                // point is a number only for values: "new" and "update" fail the conversion and
                // are dropped. For a start at value 2 this keeps 1.2, 1.3 and 1.4.
                const QString where = entry.section(QLatin1Char(':'), 0, 0);
                bool isValue = false;
                const int v = where.section(QLatin1Char('.'), 1).toInt(&isValue);
                if (where.startsWith(QLatin1String("1.")) && isValue && v >= from) expected << entry;
            }
            const QStringList midway = addRows(from);
            EXPECT_EQ(midway, expected) << "the whole batch heard:\n" << whole.join(QLatin1Char('\n')).toStdString();
            // The row's last value is a change that everyone hears of.
            EXPECT_TRUE(std::any_of(midway.cbegin(), midway.cend(),
                                    [](const QString &entry) { return entry.startsWith(QLatin1String("1.4: ")); }))
                << midway.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Two sequences of texts run without and with a filler character. After every single write the
// held value, state and count are logged, so the two roads are compared step by step and not only
// by the row they store.
TEST_P(QuietWrites, TextsRewrittenOrEmptiedLeaveTheSameValuesAndBooksWhoeverHears)
{
    // A text is compared with what its field holds before it is written: the
    // same text again, an empty text over nothing or over a text, and the
    // padding of a table with a filler, whether anyone hears or nobody does.
    const struct {
        const char *name;
        QString column;
        QList<Variant> values;
    } sequences[] = {
        {"a client rewritten and emptied", QStringLiteral("Cliente"),
         {Variant(QStringLiteral("a")), Variant(QStringLiteral("a")), Variant(QString()), Variant(QString()),
          Variant(QStringLiteral("b"))}},
        {"an empty note first", QStringLiteral("Note"),
         {Variant(QString()), Variant(QStringLiteral("x")), Variant(QStringLiteral("x")), Variant::null(),
          Variant(QString())}},
    };
    auto owner = std::make_shared<int>(0);
    // The counter gives every added row a number of its own from 901 on, by which it is found
    // again. The number is not logged, so it does not make the two logs differ.
    int n = 0;
    for (const QString &filler : {QString(), QStringLiteral(".")}) {
        documenti->SetTextFillerChar(filler);
        // The filler is set on documenti, which the other tests' data sources use as well. The
        // guard takes it off at the end of each round, also when an exception ends it.
        const auto unfill = qScopeGuard([&] { documenti->SetTextFillerChar(QString()); });
        for (const auto &sequence : sequences) {
            SCOPED_TRACE(sequence.name + (filler.isEmpty() ? std::string() : " with a filler"));
            QStringList outcomes[2];
            for (const bool heard : {false, true}) {
                auto ds = source(documenti, QStringLiteral("1 = 0"));
                ds->setOnlyForAddingRecords(true);
                if (heard) ds->Events()->OnUpdateField.connect(owner, [](clsDataSource &, QString &) {});
                ds->NewRow();
                ds->setColValue(QStringLiteral("Numero"), Variant(int32_t(900 + ++n)));
                // A document needs a client to be stored, so one is given when the sequence itself
                // writes to another column.
                if (sequence.column != QLatin1String("Cliente"))
                    ds->setColValue(QStringLiteral("Cliente"), Variant(QStringLiteral("c")));
                for (const Variant &value : sequence.values) {
                    ds->setColValue(sequence.column, value);
                    const Variant held = ds->ColValue(sequence.column);
                    // Held texts are put in quotes, so an empty text shows as '' and can be told
                    // from <null>. Padding by the filler becomes visible in the same way.
                    outcomes[heard ? 1 : 0] << QStringLiteral("%1 -> %2, state %3, count %4")
                                                   .arg(value.isNull() ? QStringLiteral("<null>") : value.toString(),
                                                        held.isNull() ? QStringLiteral("<null>")
                                                                      : QLatin1Char('\'') + held.toString()
                                                                            + QLatin1Char('\''))
                                                   .arg(ds->ColStatus(Variant(sequence.column)) & 7)
                                                   .arg(clsDataSourceEventsInternal::ChangeCount(*ds->Events()));
                }
                ds->UpdateRow();
                outcomes[heard ? 1 : 0]
                    << rows(QStringLiteral("SELECT %1 FROM Documenti WHERE Numero = %2").arg(sequence.column).arg(900 + n));
                ds->Events()->OnUpdateField.disconnect(owner.get());
            }
            // The expected values are not spelled out: the road with a handler is the measure for
            // the road without one.
            EXPECT_EQ(outcomes[0], outcomes[1]) << "nobody hears:\n" << outcomes[0].join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Each bad value is tried in a row that already has a client and a note. The checks after it make
// sure that the row is still being added and has lost nothing, and at the end the row is completed
// and stored.
TEST_P(QuietWrites, BadValuesAreRefusedAlikeWhetherOrNotAnyoneHears)
{
    // A new row of documents: a text too long and a number that is none,
    // each refused with the column in its source; the row keeps what it
    // had and is written afterwards as if nothing had been tried.
    const struct {
        const char *what;
        QString column;
        Variant value;
        // This is a part of the message that must appear besides the column's name. The text tried
        // has 41 letters, one more than the size of 40 that the message quotes.
        QString text;
    } bad[] = {
        {"too long", QStringLiteral("Cliente"), Variant(QString(41, QLatin1Char('x'))),
         QStringLiteral("La dimensione del campo (40) non è sufficiente")},
        {"not a number", QStringLiteral("Numero"), Variant(QStringLiteral("abc")), {}},
    };
    auto owner = std::make_shared<int>(0);
    QStringList outcomes[2], heardNames;
    for (const bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "someone hears" : "nobody hears");
        QStringList &outcome = outcomes[heard ? 1 : 0];
        // The two passes store different clients, so each reads back only its own row. The client
        // is not logged, as the logs of the two passes must be equal.
        const QString client = heard ? QStringLiteral("sentito") : QStringLiteral("quieto");
        auto ds = source(documenti, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        if (heard) ds->Events()->OnUpdateField.connect(owner, [&](clsDataSource &, QString &c) { heardNames << c; });
        cn->BeginTrans();
        ds->NewRow();
        ds->setColValue(QStringLiteral("Cliente"), Variant(client));
        ds->setColValue(QStringLiteral("Note"), Variant(QStringLiteral("nota")));
        for (const auto &c : bad) {
            const auto [number, description] = kotest::failureOf([&] { ds->setColValue(c.column, c.value); });
            EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError) << c.what;
            // The description must begin with the column and an equals sign, and further on name
            // it as "[Documenti.Cliente]", so the user can see which value was refused.
            EXPECT_TRUE(description.startsWith(c.column + QLatin1Char('='))) << c.what << ": " << description.toStdString();
            EXPECT_TRUE(description.contains(QStringLiteral("[Documenti.") + c.column + QLatin1Char(']')))
                << c.what << ": " << description.toStdString();
            EXPECT_TRUE(description.contains(c.text)) << c.what << ": " << description.toStdString();
            EXPECT_TRUE(ds->RowAdding()) << c.what;
            // For the text that is too long this is the refused column itself: it must still hold
            // the client written before, not a shortened text.
            EXPECT_EQ(ds->ColValue(QStringLiteral("Cliente")).toString(), client) << c.what;
            // Numero gets its valid value only after both refusals, so at this point it must still
            // be empty.
            EXPECT_TRUE(ds->ColValue(QStringLiteral("Numero")).isNull()) << c.what;
            // Here only the two lowest bits are tested, not three as elsewhere. Cliente was
            // written successfully before and may keep its mark of 4 as a changed column, and 4 &
            // 3 is 0.
            EXPECT_EQ(ds->ColStatus(Variant(c.column)) & 3, 0) << c.what;
            outcome << QStringLiteral("%1: %2").arg(QLatin1String(c.what)).arg(number);
        }
        ds->setColValue(QStringLiteral("Numero"), Variant(int32_t(7)));
        outcome << QString::number(clsDataSourceEventsInternal::ChangeCount(*ds->Events()));
        ds->UpdateRow();
        cn->CommitTrans();
        EXPECT_EQ(rows(QStringLiteral("SELECT Cliente, Numero, Note FROM Documenti WHERE Cliente = '") + client
                       + QLatin1Char('\'')),
                  QStringList{client + QStringLiteral("|7|nota")});
        ds->Events()->OnUpdateField.disconnect(owner.get());
    }
    // Whoever hears, the same refusals and the same count; a handler hears
    // of the values written, not of those refused.
    EXPECT_EQ(outcomes[1], outcomes[0]);
    // Cliente appears once although it was tried twice, and Numero only for its valid value. The
    // last name is a column this test does not write itself: a handler hears of that one too.
    EXPECT_EQ(heardNames, (QStringList{QStringLiteral("Cliente"), QStringLiteral("Note"), QStringLiteral("Numero"),
                                       QStringLiteral("vy_Signature")}));
}

// The same steps run on three stored documents, one for each hearer, and log the books after every
// step. Numbers and clients are logged relative to the document, so the three logs can be compared
// directly.
TEST_P(QuietWrites, AnEditOfAStoredRowKeepsTheSameBooksAndItsCancelPutsTheRowBack)
{
    // A stored document edited: its first change opens the edit on the full
    // road, the values after it are written where nobody may hear them. The
    // change counts, the columns' states, what a cancel puts back and what an
    // update stores are the same whoever hears.
    auto owner = std::make_shared<int>(0);
    auto cloneListener = std::make_shared<FieldListener>();
    QStringList heard;
    cloneListener->note = [&](const QString &what) { heard << what; };
    // The clone is kept outside the loop so that it lives as long as its listener is needed and
    // the listener can be taken off it at the end of the round.
    ado::RecordsetPtr clone;
    const struct {
        const char *name;
        // Each round ends by storing a changed row, so every hearer needs a document that no
        // earlier round has touched.
        int number;  // the stored document edited
        std::function<void(clsDataSource &)> connect;
    } hearers[] = {
        {"nobody", 1, [](clsDataSource &) {}},
        {"OnUpdateField", 2,
         [&](clsDataSource &ds) {
             ds.Events()->OnUpdateField.connect(owner, [&](clsDataSource &, QString &c) { heard << c; });
         }},
        {"a listener of a clone", 3,
         [&](clsDataSource &ds) {
             clone = ds.Recordset()->Clone();
             clone->addEventListener(cloneListener);
         }},
    };
    QStringList outcomes[std::size(hearers)];
    for (size_t h = 0; h < std::size(hearers); ++h) {
        const auto &hearer = hearers[h];
        SCOPED_TRACE(hearer.name);
        heard.clear();
        QStringList &outcome = outcomes[h];
        const int n = hearer.number;
        auto ds = source(documenti, QStringLiteral("Numero = %1").arg(n));
        ds->OpenData();
        ASSERT_EQ(ds->RowCount(true), 1);
        // The hearer is connected once the data is open, because the clone is made from the
        // recordset the data source holds at that moment.
        hearer.connect(*ds);
        const auto books = [&](const char *when) {
            QStringList states;
            for (const QString &c : kColumns) states << QString::number(ds->ColStatus(Variant(c)) & 7);
            outcome << QStringLiteral("%1: count %2, states %3, editing %4")
                           .arg(QLatin1String(when))
                           .arg(clsDataSourceEventsInternal::ChangeCount(*ds->Events()))
                           .arg(states.join(QLatin1Char(' ')))
                           .arg(ds->RowEditing());
        };
        const auto values = [&] {
            // The number as an offset from the stored one, the same for every document.
            const QString client = ds->ColValue(QStringLiteral("Cliente")).toString();
            // For document 1 the number 201 is logged as 200, and for document 2 the number 202
            // gives 200 as well. After the changes the line reads "own client|200|<null>", and
            // after the cancel "own client|0|<null>".
            return QStringList{client == QStringLiteral("Cliente %1").arg(n) ? QStringLiteral("own client") : client,
                               QString::number(ds->ColValue(QStringLiteral("Numero")).toLong() - n),
                               ds->ColValue(QStringLiteral("Note")).isNull()
                                   ? QStringLiteral("<null>")
                                   : ds->ColValue(QStringLiteral("Note")).toString()}
                .join(QLatin1Char('|'));
        };
        // This write finds the row unedited and opens the edit. The writes after it meet an edit
        // that is already open.
        ds->setColValue(QStringLiteral("Numero"), Variant(int32_t(100 + n)));
        books("first change");
        ds->setColValue(QStringLiteral("Note"), Variant(QStringLiteral("prima")));
        ds->setColValue(QStringLiteral("Numero"), Variant(QStringLiteral("%1").arg(200 + n)));
        books("two more");
        // A Null over a text is a change all the same.
        ds->setColValue(QStringLiteral("Note"), Variant::null());
        books("a Null");
        outcome << values();
        EXPECT_TRUE(ds->CancelRow());
        books("cancelled");
        outcome << values();
        // The database must still hold the original row: the cancelled values were not stored.
        EXPECT_EQ(rows(QStringLiteral("SELECT Cliente, Numero, Note FROM Documenti WHERE Cliente = 'Cliente %1'").arg(n)),
                  QStringList{QStringLiteral("Cliente %1|%1|<null>").arg(n)});
        // The edit after the cancel starts afresh and is stored whole.
        ds->setColValue(QStringLiteral("Note"), Variant(QStringLiteral("dopo")));
        ds->setColValue(QStringLiteral("Numero"), Variant(int32_t(300 + n)));
        books("edited again");
        ds->UpdateRow();
        books("updated");
        // The row is looked up by its client, because its number has been changed to 300 + n.
        EXPECT_EQ(rows(QStringLiteral("SELECT Cliente, Numero, Note FROM Documenti WHERE Cliente = 'Cliente %1'").arg(n)),
                  QStringList{QStringLiteral("Cliente %1|%2|dopo").arg(n).arg(300 + n)});
        // A hearer that heard nothing would make the comparison with the quiet round worthless, so
        // this shows that it was really connected.
        if (h > 0) {
            EXPECT_FALSE(heard.isEmpty());
        }
        ds->Events()->OnUpdateField.disconnect(owner.get());
        // Only the last hearer makes a clone. The listener is removed before the clone is
        // released, so the next round starts without either.
        if (clone) clone->removeEventListener(cloneListener.get());
        clone.reset();
    }
    for (size_t h = 1; h < std::size(hearers); ++h)
        EXPECT_EQ(outcomes[h], outcomes[0]) << hearers[h].name << " against nobody:\n"
                                            << outcomes[0].join(QLatin1Char('\n')).toStdString();
}

TEST_P(QuietWrites, RowsEditedInARecordOfTheirOwnTakeTheSameValuesRefusalsAndBooksWhoeverHears)
{
    // A selection of the number only: each stored document is edited in a
    // one-row record of the whole row, a new one for every row. Values that
    // are converted, refused (too long, no number, Nothing for a required
    // client) or nothing over something leave the same outcome, column
    // state and change count whether a handler hears or nobody does.
    auto owner = std::make_shared<int>(0);
    QStringList outcomes[2];
    for (const bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "someone hears" : "nobody hears");
        QStringList &outcome = outcomes[heard ? 1 : 0];
        // The quiet pass edits documents 5 and 6, the other one 7 and 8. Both passes store
        // changes, so they cannot share documents.
        const int first = heard ? 7 : 5;
        auto ds = source(documenti, QStringLiteral("Numero IN (%1, %2)").arg(first).arg(first + 1),
                         QStringLiteral("Numero"));
        // The selection holds the number alone, so Cliente and Note have to come from the row's
        // own record. The log states for each write whether that record is a different one from
        // the recordset.
        ds->setSelFields(QStringLiteral("Numero"));
        ds->OpenData();
        ASSERT_EQ(ds->RowCount(true), 2);
        if (heard) ds->Events()->OnUpdateField.connect(owner, [](clsDataSource &, QString &) {});
        for (int row = 0; row < 2; ++row) {
            const int n = first + row;
            const auto write = [&](const QString &name, const Variant &value) {
                const auto [number, description] = kotest::failureOf([&] { ds->setColValue(name, value); });
                const Variant held = ds->ColValue(name);
                // The document's own number and client read the same for every document.
                QString heldText = held.isNull() ? QStringLiteral("<null>") : held.toString();
                // With document 5, a held "5" is logged as "n", and with document 7 so is a "7".
                // The values written here must not lead to held texts with the digits 5 to 8: a
                // held 15 would read "1n" in one pass and "15" in the other.
                heldText.replace(QString::number(n), QStringLiteral("n"));
                outcome << QStringLiteral("%1: %2=%3 -> %4, holds %5, state %6, count %7, own record %8")
                               .arg(row)
                               .arg(name, value.isNullish() ? QStringLiteral("<nothing>") : value.toString())
                               .arg(number)
                               .arg(heldText)
                               .arg(ds->ColStatus(Variant(name)) & 7)
                               .arg(clsDataSourceEventsInternal::ChangeCount(*ds->Events()))
                               .arg(ds->Record() != ds->Recordset());
            };
            write(QStringLiteral("Note"), Variant(QStringLiteral("prima")));
            write(QStringLiteral("Cliente"), Variant(QString(41, QLatin1Char('x'))));
            write(QStringLiteral("Cliente"), Variant(QStringLiteral("C")));
            write(QStringLiteral("Numero"), Variant(QStringLiteral("abc")));
            // A number with decimals goes into a whole-number column: 3.5 is accepted and held as
            // 4.
            write(QStringLiteral("Numero"), Variant(3.5));
            write(QStringLiteral("Note"), Variant(QString()));
            write(QStringLiteral("Note"), Variant::null());
            write(QStringLiteral("Cliente"), Variant());
            // The last number is the same in both passes, 100 for the first row and 101 for the
            // second, so the stored rows can be looked up and compared alike.
            write(QStringLiteral("Numero"), Variant(int32_t(100 + row)));
            ds->UpdateRow();
            outcome << QStringLiteral("%1: stored ").arg(row)
                           + rows(QStringLiteral("SELECT Cliente, Note FROM Documenti WHERE Cliente = 'C' AND Numero = %1")
                                      .arg(100 + row))
                                 .join(QLatin1Char(','));
            // The number is put back so that only the row just stored answers to client C and
            // number 100 + row. Otherwise document 5 would still be found when the second pass
            // looks up its own row, and the two logs would differ.
            admin->execute(QStringLiteral("UPDATE Documenti SET Numero = %1 WHERE Numero = %2").arg(n).arg(100 + row));
            if (row == 0) {
                ASSERT_TRUE(ds->RowNext());
            }
        }
        ds->Events()->OnUpdateField.disconnect(owner.get());
        const QString outcomeText = outcome.join(QLatin1Char('\n'));
        // The client is still C after Nothing was written to it, so the refusal left the earlier
        // value in place. The note ends as a Null.
        EXPECT_TRUE(outcome.contains(QStringLiteral("1: stored C|<null>"))) << outcomeText.toStdString();
        // The value 3.5 shows as "3,5" because it is turned into text with a decimal comma. The 0
        // after the arrow is the error number, so the write was accepted.
        EXPECT_TRUE(outcomeText.contains(QStringLiteral("1: Numero=3,5 -> 0, holds 4")))
            << outcomeText.toStdString();
    }
    EXPECT_EQ(outcomes[1], outcomes[0]) << "with a handler against nobody:\n"
                                        << outcomes[0].join(QLatin1Char('\n')).toStdString();
}

// A text written to a whole-number column is the number the field reads in
// it, with the user's separators: the same text gives the same number
// whatever the column held before, on either road.
TEST_P(QuietWrites, ATextWrittenToAWholeNumberColumnGivesTheSameNumberWhateverTheColumnHeld)
{
    const struct {
        const char *locale;
        QLocale qlocale;
        // The separator groups thousands in its own locale, so both texts mean 1270. Read as a
        // decimal point, the Italian one would be a little over 1 instead.
        const char *typed;
        int32_t expected;
    } locales[] = {{"it_IT", QLocale(QLocale::Italian, QLocale::Italy), "1.270", 1270},
                   {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "1,270", 1270}};
    // The same text is written over nothing, over a small number and over a larger one, since the
    // result must not depend on what the field held before.
    const Variant before[] = {Variant::null(), Variant(int32_t(13)), Variant(int32_t(127))};
    auto owner = std::make_shared<int>(0);
    int n = 0;
    for (const auto &l : locales) {
        // The locale is in force until the end of the round, so writing, reading back and the
        // query all run under the same separators.
        com::ScopedUserLocale locale{l.qlocale};
        for (const bool heard : {false, true}) {
            for (const Variant &held : before) {
                const QString client = QStringLiteral("intero%1").arg(++n);
                SCOPED_TRACE(client.toStdString() + " " + l.locale + (heard ? " heard" : " unheard") + " from "
                             + (held.isNull() ? std::string("Null") : held.toString().toStdString()));
                auto ds = source(documenti, QStringLiteral("1 = 0"));
                if (heard) ds->Events()->OnUpdateField.connect(owner, [](clsDataSource &, QString &) {});
                ds->NewRow();
                ds->setColValue(QStringLiteral("Cliente"), Variant(client));
                ds->setColValue(QStringLiteral("Numero"), held);
                ds->setColValue(QStringLiteral("Numero"), Variant(QString::fromLatin1(l.typed)));
                // The number is checked in the row before it is stored, and again below in the
                // database, so a wrong conversion can be told from a wrong update.
                EXPECT_EQ(ds->ColValue(QStringLiteral("Numero")).toLong(), l.expected);
                ds->UpdateRow();
                EXPECT_EQ(scalar(QStringLiteral("SELECT Numero FROM Documenti WHERE Cliente = '") + client
                                 + QLatin1Char('\''))
                              .toLong(),
                          l.expected);
            }
        }
    }
}
