// The events of data sources over a real archive: what each operation tells
// the listeners and the table class and in which order, the switches and
// guards that stop re-entry, and how failures of handlers come back.

#include "datasource_fixture.h"
#include "datasource_recorder.h"

#include "datasource/EventSignal.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"

using com::Variant;
using kotest::DataSourceArchive;
using kotest::RecordingListener;
using kotest::RecordingTableClass;

namespace {

// Table class and listener write into one shared log, so a test can check the order between the
// two as well as within each. An entry of the table class starts with "table:", while an entry of
// the fixture's listener carries no prefix because its tag stays empty.
class DataSourceEvents : public DataSourceArchive {
protected:
    // Puts the recording table class on the articles only; the hook leaves every other table as it
    // is. Each call makes a new recorder, so a failIn set by one test does not reach the next.
    void setDataHook(const std::shared_ptr<kotest::dsarchive::tblArticoli> &articles) override
    {
        tableClass = std::make_shared<RecordingTableClass>();
        tableClass->log = &log;
        articles->setData = tableClass;
    }
    /// A data source on the articles with a recording listener.
    std::shared_ptr<clsDataSource> recorded(const QString &where = QStringLiteral("Prezzo <= 5"))
    {
        // The listener is connected before the caller opens the source, so the first
        // OnRefreshRecordset is recorded too. Ordered by Prezzo, the articles follow their codes:
        // price 1 is A001, 2 is A002, 4 is A004.
        auto ds = source(articoli, where, QStringLiteral("Prezzo"));
        listener.log = &log;
        listener.listen(*ds->Events());
        return ds;
    }
    QString code(const std::shared_ptr<clsDataSource> &ds) { return ds->ColValue(QStringLiteral("Codice")).toString(); }

    // Declared ahead of the two recorders: members are destroyed in reverse order, so the list
    // outlives the listener that holds a pointer to it.
    QStringList log;
    std::shared_ptr<RecordingTableClass> tableClass;
    RecordingListener listener;
};

} // namespace

TEST(EventSignal, HandlersThatChangeTheListWhileCalledAreSafeAndSeenFromTheNextRaise)
{
    // With one handler and with several: a handler that disconnects itself
    // still runs to its end, one connected meanwhile waits for the next
    // raise, and the handler of an owner gone is dropped.
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "one handler" : "three handlers");
        kestrel::EventSignal<int> signal;
        QStringList calls;
        // The numbers in these owners are not read. An owner serves by its lifetime and its
        // address: connect takes the shared pointer, disconnect only the raw address.
        auto self = std::make_shared<int>(0), late = std::make_shared<int>(0), other = std::make_shared<int>(0);
        auto gone = std::make_shared<int>(0);
        if (!alone) signal.connect(gone, [&](int n) { calls << QStringLiteral("gone %1").arg(n); });
        const auto text = std::make_shared<QString>(QStringLiteral("self"));
        // text is captured by copy, so reading it after the disconnect reads the closure itself. A
        // signal that destroyed the handler at once would make that line use freed memory.
        signal.connect(self, [&, text](int n) {
            signal.disconnect(self.get());
            // Runs once per signal, since this handler has just taken itself off and is not called
            // by the second raise; late is therefore connected a single time.
            signal.connect(late, [&](int m) { calls << QStringLiteral("late %1").arg(m); });
            calls << QStringLiteral("%1 %2").arg(*text).arg(n);  // its captures are alive after the disconnect
        });
        if (!alone) signal.connect(other, [&](int n) { calls << QStringLiteral("other %1").arg(n); });
        // Drops the last holder before the first raise. The handler must fall silent without a
        // disconnect, which works only if the signal does not keep its owners alive.
        gone.reset();
        signal.raise(1);
        signal.raise(2);
        // A handler connected late goes to the end of the list. With three handlers, raise 1 calls
        // self and other, and raise 2 calls other and then late, skipping both self and gone.
        const QStringList expected = alone ? QStringList{QStringLiteral("self 1"), QStringLiteral("late 2")}
                                           : QStringList{QStringLiteral("self 1"), QStringLiteral("other 1"),
                                                         QStringLiteral("other 2"), QStringLiteral("late 2")};
        EXPECT_EQ(calls, expected);
        // What remains is late when alone, other and late otherwise. The owner that expired is not
        // counted, although nobody disconnected it.
        EXPECT_EQ(signal.count(), alone ? 1 : 2);
    }
}

TEST(EventSignal, AnOwnerLetGoWhileItsHandlerRunsLivesUntilTheHandlerEnds)
{
    // The data sources' own handlers reach their data source through the
    // owner alone: an owner whose last holder lets it go mid-call (a
    // container dropping the child that hears it) lives to the handler's end.
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "one handler" : "two handlers");
        kestrel::EventSignal<int> signal;
        auto owner = std::make_shared<QString>(QStringLiteral("owner"));
        const std::weak_ptr<QString> watched = owner;
        const auto other = std::make_shared<int>(0);
        QStringList calls;
        // The handler needs the string after letting its owner go. A shared pointer copied into
        // the closure would keep the string alive by itself and hide what is tested, so it gets
        // the bare address.
        QString *const raw = owner.get();
        // owner is captured by reference, so the reset empties the test's own pointer, the last
        // one outside the signal. From there to the end of the handler only a hold taken by the
        // raise keeps *raw valid.
        signal.connect(owner, [&, raw](int n) {
            owner.reset();
            const QLatin1String state = watched.expired() ? QLatin1String("gone") : QLatin1String("alive");
            calls << QStringLiteral("%1 %2 %3").arg(*raw).arg(n).arg(state);
        });
        if (!alone) signal.connect(other, [&](int n) { calls << QStringLiteral("other %1").arg(n); });
        signal.raise(1);
        // The hold must be temporary. If the signal kept it after the raise, the owner would never
        // expire and raise 2 would call its handler again.
        EXPECT_TRUE(watched.expired()) << "let go once the raise is over";
        signal.raise(2);
        // Raise 2 adds nothing when alone, because the only owner has expired; with two handlers
        // it still reaches other.
        const QStringList expected = alone ? QStringList{QStringLiteral("owner 1 alive")}
                                           : QStringList{QStringLiteral("owner 1 alive"), QStringLiteral("other 1"),
                                                         QStringLiteral("other 2")};
        EXPECT_EQ(calls, expected);
    }
}

TEST(EventSignal, ARaiseCallsTheHandlersListedWhenItBeganHoweverManyTheyAre)
{
    // The first handler drops the last one and connects another: the raise
    // under way still calls the one dropped, the next calls the new one.
    // Counts on both sides of the lists copied onto the stack.
    for (const int count : {2, 8, 9, 12}) {
        SCOPED_TRACE(count);
        kestrel::EventSignal<int> signal;
        QStringList calls;
        std::vector<std::shared_ptr<int>> owners;
        for (int i = 0; i < count; ++i) owners.push_back(std::make_shared<int>(i));
        const auto late = std::make_shared<int>(-1);
        signal.connect(owners[0], [&](int n) {
            calls << QStringLiteral("0:%1").arg(n);
            // Limits the change of the list to the first raise. Without it raise 2 would connect
            // late a second time.
            if (n != 1) return;
            signal.disconnect(owners.back().get());
            signal.connect(late, [&](int m) { calls << QStringLiteral("late:%1").arg(m); });
        });
        // i is captured by value because the handlers run after the loop has ended; by reference
        // they would all read a variable that is gone.
        for (int i = 1; i < count; ++i)
            signal.connect(owners[size_t(i)], [&, i](int n) { calls << QStringLiteral("%1:%2").arg(i).arg(n); });

        signal.raise(1);
        signal.raise(2);

        // With a count of 2, raise 1 gives 0:1 and 1:1, though handler 0 has already dropped
        // handler 1. Raise 2 then gives 0:2 and late:2, so one numbered entry is missing and late
        // closes the list.
        QStringList expected;
        for (int i = 0; i < count; ++i) expected << QStringLiteral("%1:1").arg(i);
        for (int i = 0; i < count - 1; ++i) expected << QStringLiteral("%1:2").arg(i);
        expected << QStringLiteral("late:2");
        EXPECT_EQ(calls, expected);
    }
}

// One data source goes through all the steps, so each step depends on the state the previous one
// left. A step inserted or moved changes what the following ones should hear.
TEST_P(DataSourceEvents, EachOperationTellsItsEventsInTheirOrder)
{
    auto ds = recorded();
    // Read by SQL, so that the row's OID is known without moving the data source and adding
    // entries to the log.
    const Variant oid4 = scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'A004'"));
    struct Step {
        const char *name;
        std::function<void()> run;
        QStringList expected;
    };
    // The row goes from A001 to A002, then to A004, where finding it again by OID is silent, and
    // back to A001. The filter Prezzo > 2 hides A001, so a move is told before OnSetFilter. Before
    // a field changes the table class hears first and after the change last. The write stores
    // vy_Signature itself, which is why that field's four events stand between OnUpdateRow and
    // OnExAfterUpdateRow.
    const Step steps[] = {
        {"open", [&] { ds->OpenData(); }, {QStringLiteral("OnRefreshRecordset")}},
        {"open again", [&] { ds->OpenData(); }, {}},
        {"move", [&] { ds->RowNext(); }, {QStringLiteral("table:OnMove"), QStringLiteral("OnMove")}},
        {"refresh when needed, nothing changed", [&] { ds->RefreshIfNeeded(); }, {}},
        {"refresh without a new query", [&] { ds->Refresh(); }, {QStringLiteral("OnRefreshRecordset")}},
        {"refresh with a new query, keeping the row", [&] { ds->Refresh(false, true); },
         {QStringLiteral("OnClose"), QStringLiteral("OnRefreshRecordset")}},
        {"the row kept", [&] { EXPECT_EQ(code(ds), QStringLiteral("A002")); }, {}},
        {"find", [&] { ds->FindRow(QStringLiteral("Prezzo = 4")); },
         {QStringLiteral("table:OnMove"), QStringLiteral("OnMove")}},
        {"find the current row", [&] { ds->FindRowOID(oid4); }, {}},
        {"first row", [&] { ds->RowFirst(); }, {QStringLiteral("table:OnMove"), QStringLiteral("OnMove")}},
        {"first row again", [&] { ds->RowFirst(); }, {}},
        {"filter that hides the current row", [&] { ds->setFilter(QStringLiteral("Prezzo > 2")); },
         {QStringLiteral("table:OnMove"), QStringLiteral("OnMove"), QStringLiteral("OnSetFilter")}},
        {"filter off", [&] { ds->setFilter({}); },
         {QStringLiteral("table:OnMove"), QStringLiteral("OnMove"), QStringLiteral("OnRefreshRecordset")}},
        {"new row", [&] { ds->NewRow(); },
         {QStringLiteral("OnExChangeRowNotifyChild start"), QStringLiteral("OnExChangeRowNotifyContainer start"),
          QStringLiteral("table:OnMove"), QStringLiteral("OnMove"), QStringLiteral("OnNewRow"),
          QStringLiteral("table:OnNewRow"), QStringLiteral("OnExChangeRowNotifyChild start"),
          QStringLiteral("OnStateChange start")}},
        {"cancel: the table class hears a move, then the return to the row before the new one is a move",
         [&] { ds->CancelRow(); },
         {QStringLiteral("table:OnMove"), QStringLiteral("OnCancelRow"), QStringLiteral("OnExAfterCancelRow"),
          QStringLiteral("OnStateChange end"), QStringLiteral("table:OnMove"), QStringLiteral("OnMove")}},
        {"change a value: the integrity check starts before the row change is told",
         [&] { ds->setColValue(QStringLiteral("Prezzo"), Variant(1.5)); },
         {QStringLiteral("OnGetHierarchyObjects"),
          QStringLiteral("OnExChangeRowNotifyChild start"), QStringLiteral("OnExChangeRowNotifyContainer start"),
          QStringLiteral("table:OnBeforeUpdateField Prezzo"), QStringLiteral("OnBeforeUpdateField Prezzo"),
          QStringLiteral("OnUpdateField Prezzo"), QStringLiteral("table:OnUpdateField Prezzo"),
          QStringLiteral("OnStateChange start")}},
        {"write", [&] { ds->UpdateRow(); },
         {QStringLiteral("table:OnUpdateRow"), QStringLiteral("OnUpdateRow"),
          QStringLiteral("table:OnBeforeUpdateField vy_Signature"), QStringLiteral("OnBeforeUpdateField vy_Signature"),
          QStringLiteral("OnUpdateField vy_Signature"), QStringLiteral("table:OnUpdateField vy_Signature"),
          QStringLiteral("OnExAfterUpdateRow"), QStringLiteral("OnStateChange end")}},
        {"close", [&] { ds->CloseData(); }, {QStringLiteral("OnClose")}},
        {"close again", [&] { ds->CloseData(); }, {}},
    };
    for (const Step &step : steps) {
        // Cleared before the run, so each comparison covers one step alone. The comparison does
        // not stop the test, and the step's name in the message tells which one differed.
        log.clear();
        step.run();
        EXPECT_EQ(log, step.expected) << step.name;
    }
}

// The table class, the child and the parent share one log, told apart by the prefixes "table:",
// "child:" and "parent:". That makes the passing of events from parent to child visible as a
// sequence.
TEST_P(DataSourceEvents, ALinkedParentTellsItsChildAndLetsItGoWhenItMoves)
{
    auto child = source(servizi, QStringLiteral("Ore <= 3"), QStringLiteral("Ore"));
    // The child must stand on a row before its parent can be asked for, since ParentRowOID below
    // is taken from that row. Its listener is connected afterwards, so this move is not recorded.
    child->RowFirst();
    RecordingListener childListener;
    childListener.log = &log;
    childListener.tag = QStringLiteral("child");
    childListener.listen(*child->Events());

    // The parent rows of the selection, positioned on the child's parent and linked.
    auto parent = child->GetParentSelection(vybDefault, oqoMissingParam, QStringLiteral("Prezzo IN (10, 20, 30)"),
                                            false, {}, QStringLiteral("Prezzo"));
    ASSERT_TRUE(parent);
    // Linking relies on the parent standing on this very row. If it is not found, the test ends
    // here instead of comparing events of an unrelated row.
    ASSERT_TRUE(parent->FindRowOID(child->ParentRowOID()));
    child->LinkParent(parent);
    EXPECT_EQ(parent->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A010"));
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*child), parent);
    // The parent's first row to come is the one wanted: it is not moved to.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{QStringLiteral("table:OnSelect"), QStringLiteral("child:OnSelectParent")}))
        << log.join(QLatin1Char(',')).toStdString();
    // Connected only after the link, so the last two entries checked above come from the table
    // class and the child alone.
    RecordingListener parentListener;
    parentListener.log = &log;
    parentListener.tag = QStringLiteral("parent");
    parentListener.listen(*parent->Events());

    log.clear();
    parent->setColValue(QStringLiteral("Prezzo"), Variant(99.0));
    EXPECT_EQ(log, (QStringList{
                       // The parent's integrity check, before the change is
                       // told, asks its linked child, which starts its own
                       // and looks at its child rows.
                       QStringLiteral("child:OnGetHierarchyObjects"),
                       QStringLiteral("parent:OnGetHierarchyObjects"),
                       QStringLiteral("child:OnTestChildEditing"),
                       QStringLiteral("child:OnExChangeRowNotifyChild start"),
                       QStringLiteral("child:OnExChangeRowNotifyContainer start"),
                       QStringLiteral("parent:OnExChangeRowNotifyChild start"),
                       QStringLiteral("parent:OnExChangeRowNotifyContainer start"),
                       QStringLiteral("table:OnBeforeUpdateField Prezzo"),
                       QStringLiteral("child:OnBeforeUpdateField Prezzo"),
                       QStringLiteral("parent:OnBeforeUpdateField Prezzo"),
                       QStringLiteral("child:OnUpdateField Prezzo"),
                       QStringLiteral("parent:OnUpdateField Prezzo"),
                       QStringLiteral("table:OnUpdateField Prezzo"),
                       QStringLiteral("child:OnStateChange start"),
                       QStringLiteral("parent:OnStateChange start"),
                   }))
        << "the child repeats its parent row's changes as its own";
    // Ends the pending change, so that the move below leaves a row at rest and its log holds the
    // move alone.
    parent->CancelRow();

    log.clear();
    // No "child:" entry is expected. The child loses its link as part of the move, and
    // GetLinkedParent then returns null.
    parent->RowNext();
    EXPECT_EQ(log, (QStringList{QStringLiteral("table:OnMove"), QStringLiteral("parent:OnMove")}));
    EXPECT_EQ(clsDataSourceInternal::GetLinkedParent(*child), nullptr) << "the parent row is no longer the child's";
}

TEST_P(DataSourceEvents, AParentRowCountsAsEditedForTheTableWhileItsLinkedChildEditsItsRow)
{
    // The parent itself stays at rest: only its child, asked through the
    // parent's events, can tell that the row is being changed.
    auto child = source(servizi, QStringLiteral("Ore <= 3"), QStringLiteral("Ore"));
    ASSERT_TRUE(child->RowFirst());
    auto parent = child->GetParentSelection(vybDefault, oqoMissingParam, QStringLiteral("Prezzo IN (10, 20, 30)"),
                                            false, {}, QStringLiteral("Prezzo"));
    ASSERT_TRUE(parent);
    ASSERT_TRUE(parent->FindRowOID(child->ParentRowOID()));
    child->LinkParent(parent);
    // A second data source on the same table plays the one that wants to know who is editing the
    // row. It only asks and changes nothing.
    auto asker = source(articoli, QStringLiteral("Prezzo IN (10, 20, 30)"), QStringLiteral("Prezzo"));
    const Variant row = parent->RowOID(false);
    // found starts out null and is filled by the query, so a null result means that no data source
    // claims the row.
    const auto editor = [&] {
        std::shared_ptr<clsDataSource> found;
        articoli->QueryEditingDataSource(asker, row, found);
        return found;
    };

    EXPECT_EQ(editor(), nullptr) << "nothing is changed yet";
    child->setColValue(QStringLiteral("Ore"), Variant(7.0));
    ASSERT_TRUE(child->RowChanging());
    // This separates the two ways of being in change. The parent's own record is untouched, so the
    // answer checked next can come only from its child.
    EXPECT_FALSE(parent->RowChanging(true)) << "the parent's own record is not in edit";
    EXPECT_EQ(editor(), parent) << "the parent answers through its child";
    child->CancelRow();
    EXPECT_EQ(editor(), nullptr) << "the child's cancel ends it";
}

TEST_P(DataSourceEvents, GuardsStopEventsFromStartingThemselvesAgain)
{
    auto ds = recorded();
    int nestedRefreshes = 0;
    // Starts as true so that the check for false further down also proves that the OnMove handler
    // ran.
    bool neededWhileMoving = true;
    listener.onEvent = [&](const QString &event) {
        // The limit of 3 keeps a broken guard from recursing without end. With the guard working,
        // the handler's Refresh raises nothing, so the counter stops at 1.
        if (event == QStringLiteral("OnRefreshRecordset") && nestedRefreshes++ < 3) ds->Refresh();
        if (event == QStringLiteral("OnMove")) neededWhileMoving = ds->NeedRefresh();
    };

    ds->OpenData();
    EXPECT_EQ(log.count(QStringLiteral("OnRefreshRecordset")), 1) << "a refresh started by a handler raises no nested event";
    EXPECT_EQ(nestedRefreshes, 1);
    // The new order makes a refresh due. NeedRefresh must answer false inside OnMove and true
    // again afterwards: the need is held back during the event, not forgotten.
    ds->setSelOrderBy(QStringLiteral("Prezzo DESC"));
    ds->RowNext();
    EXPECT_FALSE(neededWhileMoving) << "nothing is refreshed while OnMove is raised";
    EXPECT_TRUE(ds->NeedRefresh());

    // Replaces the first handler, so neither the nested refresh nor the flag is touched from here
    // on. The event text carries the column name after the event's, hence the comparison by its
    // start.
    listener.onEvent = [&](const QString &event) {
        if (event.startsWith(QStringLiteral("OnBeforeUpdateField"))) ds->Refresh(false, true);
    };
    // The refresh asks for a new query while the column write is still telling its listeners. It
    // is refused with an error, which leaves the handler and makes the whole write fail.
    const com::ComError pending = raisedError([&] { ds->setColValue(QStringLiteral("Prezzo"), Variant(2.5)); });
    // The column write reports the failure as its own, the handler's inside it.
    EXPECT_EQ(pending.number(), modGlobal::kErrorBase + krxrSetDataError);
    EXPECT_TRUE(pending.description().contains(QStringLiteral("{OnBeforeUpdateField} ")))
        << pending.description().toStdString();
    EXPECT_TRUE(pending.description().contains(
        QStringLiteral("Impossibile aggiornare i dati prima che tutte le operazioni di modifica dati siano completate.")));
    // The count must be back at zero although a handler threw. Were it left raised, later
    // refreshes could be refused as if a write were still running.
    EXPECT_EQ(ds->ChangingColValueEventPending(), 0) << "every notification leaves the count as it found it";
}

TEST_P(DataSourceEvents, AFieldIsUpdatingWhileItsNotificationsRunAndNestedOnesEndInTurn)
{
    // A listener of Prezzo writes Quantita while it is told of Prezzo: inside
    // the nested notification both are running, in any case of their names;
    // each ends with its own notification, and a listener that renames what
    // it was handed ends its notification all the same.
    auto ds = recorded();
    ds->OpenData();
    auto &ev = *ds->Events();
    const auto owner = std::make_shared<int>(0);
    QStringList heard;
    // Asks for three names, written in other cases than the columns' own. Descrizione is not
    // written in this test, so its appearing in a list would show that the answer does not depend
    // on the name.
    const auto running = [&] {
        QStringList names;
        for (const char *name : {"prezzo", "QUANTITA", "Descrizione"})
            if (ev.UpdatingField(QString::fromLatin1(name))) names << QString::fromLatin1(name);
        return names.join(QLatin1Char(','));
    };
    const auto hear = [&](const char *when, QString &column) {
        heard << QString::fromLatin1(when) + QLatin1Char(' ') + column + QStringLiteral(": ") + running();
    };
    ev.OnBeforeUpdateField.connect(owner, [&](clsDataSource &, QString &column) { hear("before", column); });
    // The write of Quantita starts inside the notification of Prezzo and raises both events again
    // for the new column. The test on the name stops it there: a notification of Quantita writes
    // nothing further.
    ev.OnUpdateField.connect(owner, [&](clsDataSource &me, QString &column) {
        hear("after", column);
        if (column == QStringLiteral("Prezzo")) me.setColValue(QStringLiteral("Quantita"), Variant(int32_t(6)));
        // The column name comes by reference, so this changes the caller's string. The
        // notification has to be ended under the name it began with; ended under "Altro", Quantita
        // would stay listed as updating.
        if (column == QStringLiteral("Quantita")) column = QStringLiteral("Altro");
    });
    ds->setColValue(QStringLiteral("Prezzo"), Variant(2.5));
    // While Quantita is told, both names are listed, because the outer notification of Prezzo has
    // not returned yet. The order within an entry is that of the names asked, not of the writes.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("before Prezzo: prezzo"), QStringLiteral("after Prezzo: prezzo"),
                                  QStringLiteral("before Quantita: prezzo,QUANTITA"),
                                  QStringLiteral("after Quantita: prezzo,QUANTITA")}));
    EXPECT_EQ(running(), QString()) << "every notification took itself off";
    // The nested write really took effect and was not merely announced.
    EXPECT_EQ(ds->ColValue(QStringLiteral("Quantita")).toLong(), 6);
}

TEST_P(DataSourceEvents, AReferenceIsUpdatingWhileItsNotificationsRunAndNotAsAField)
{
    // While the category's notifications run, the reference is updating in
    // any case of its name, a field of the same name is not; once the change
    // is told, nothing is.
    auto ds = recorded();
    ds->OpenData();
    auto &ev = *ds->Events();
    const auto owner = std::make_shared<int>(0);
    QStringList heard;
    // Asks both questions at the same moment and under the same name, the reference in capitals. A
    // single shared list of names would answer yes to both.
    const auto hear = [&](const char *when) {
        heard << QString::fromLatin1(when) + QStringLiteral(": reference ")
                     + (ev.UpdatingReference(QStringLiteral("CATEGORIA")) ? QStringLiteral("yes") : QStringLiteral("no"))
                     + QStringLiteral(", field ")
                     + (ev.UpdatingField(QStringLiteral("Categoria")) ? QStringLiteral("yes") : QStringLiteral("no"));
    };
    ev.OnBeforeUpdateReference.connect(
        owner, [&](clsDataSource &, std::shared_ptr<clsDataSource> &, QString &, bool &, bool &) { hear("before"); });
    ev.OnUpdateReference.connect(
        owner, [&](clsDataSource &, std::shared_ptr<clsDataSource> &, QString &, bool &, bool &) { hear("after"); });
    // The current category decides the new one: 3 becomes 2, anything else becomes 3. The
    // reference thus gets a different value whatever the row held.
    const Variant before = ds->ColReferenceOID(QStringLiteral("Categoria"));
    ds->SetReference(QStringLiteral("Categoria"), Variant(int32_t(before.toLong() == 3 ? 2 : 3)));
    ds->UpdateRow();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("before: reference yes, field no"),
                                  QStringLiteral("after: reference yes, field no")}));
    EXPECT_FALSE(ev.UpdatingReference(QStringLiteral("Categoria"))) << "every notification took itself off";
}

TEST_P(DataSourceEvents, SwitchesSilenceEventsButNotTheNewRowsFilling)
{
    auto ds = recorded();
    ds->OpenData();
    ds->Events()->setDisableEvents(true);
    EXPECT_TRUE(ds->Events()->DisableContainerEvents()) << "disabling the events disables the container's too";

    log.clear();
    ds->RowNext();
    ds->NewRow();
    // The move is silent. Of the eight entries a new row normally gives, five remain:
    // table:OnMove, OnMove and OnStateChange start are missing, while both OnNewRow entries stay
    // because they fill in the row.
    EXPECT_EQ(log, (QStringList{QStringLiteral("OnExChangeRowNotifyChild start"),
                                QStringLiteral("OnExChangeRowNotifyContainer start"), QStringLiteral("OnNewRow"),
                                QStringLiteral("table:OnNewRow"), QStringLiteral("OnExChangeRowNotifyChild start")}));
    // Takes the new row back, so that the second half starts from a row at rest.
    ds->CancelRow();

    ds->Events()->setDisableEvents(false);
    // The opposite setting: events in general are on again and only the filling of a new row is
    // switched off, for the listeners and the table class alike.
    ds->Events()->setDisableNewRowEvent(true);
    log.clear();
    ds->NewRow();
    // contains compares whole entries, so the prefixed one of the table class needs its own check
    // on the next line.
    EXPECT_FALSE(log.contains(QStringLiteral("OnNewRow")));
    EXPECT_FALSE(log.contains(QStringLiteral("table:OnNewRow")));
    ds->CancelRow();
}

TEST_P(DataSourceEvents, ADerivedSourceTakesTheEventsOffButNeverOn)
{
    struct Case {
        bool fromOff, toOff;
    };
    // All four combinations of the two switches. The result is on only for the first, with neither
    // side off; a source already silent is not woken by an original that speaks.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "from off " << c.fromOff << ", to off " << c.toOff);
        auto from = source(articoli, QStringLiteral("Prezzo <= 5"));
        auto to = source(articoli, QStringLiteral("Prezzo > 5"));
        from->Events()->setDisableEvents(c.fromOff);
        to->Events()->setDisableEvents(c.toOff);
        // The container switch is left on by itself to show it is not put back.
        if (!c.toOff) to->Events()->setDisableContainerEvents(true);
        clsDataSourceInternal::EventsOffLike(*from, *to);
        EXPECT_EQ(to->Events()->DisableEvents(), c.fromOff || c.toOff);
        // Holds in each case for one of two reasons: switching the events off took the container's
        // along, or the line above the call set it alone.
        EXPECT_TRUE(to->Events()->DisableContainerEvents());
        EXPECT_EQ(from->Events()->DisableEvents(), c.fromOff) << "the original is not touched";
    }
}

TEST_P(DataSourceEvents, AFailureInAHandlerComesBackWithTheEventsName)
{
    auto ds = recorded();
    ds->OpenData();
    // An owner with no other role: the handlers stay connected as long as it lives, and its
    // address is what disconnect takes.
    const auto failing = std::make_shared<int>();
    ds->Events()->OnMove.connect(failing, [](clsDataSource &) {
        throw com::ComError(int32_t(0x80040302), QStringLiteral("Maschera"), QStringLiteral("campo obbligatorio"));
    });

    const com::ComError moved = raisedError([&] { ds->RowNext(); });
    EXPECT_EQ(moved.number(), int32_t(0x80040302));
    // Only the end is compared here, because the move may put text of its own ahead of the event's
    // name. The refresh below passes the handler's text on with nothing but that name added.
    EXPECT_TRUE(moved.description().endsWith(QStringLiteral("{OnMove} campo obbligatorio")))
        << moved.description().toStdString();
    EXPECT_FALSE(modGlobal::HasSavedError()) << "nothing is left behind";

    ds->Events()->OnMove.disconnect(failing.get());
    EXPECT_TRUE(ds->RowNext()) << "the data source is still usable";

    ds->Events()->OnRefreshRecordset.connect(failing, [](clsDataSource &) {
        throw com::ComError(int32_t(0x80040303), QStringLiteral("Maschera"), QStringLiteral("griglia"));
    });
    const com::ComError refreshed = raisedError([&] { ds->Refresh(); });
    EXPECT_EQ(refreshed.description(), QStringLiteral("{OnRefreshRecordset} griglia"));
    // The refresh must leave its state in order when a handler throws: still marked as in
    // progress, it would look to later calls like one that had not ended.
    EXPECT_FALSE(ds->RefreshInProgress());
}

TEST_P(DataSourceEvents, TheTableClassFailingStopsTheEventAndAListenerFailingStopsTheTableClass)
{
    auto ds = recorded();
    ds->RowFirst();
    ds->setColValue(QStringLiteral("Prezzo"), Variant(3.5));
    // Set after the column write, so that only the update meets the failure; the log is cleared
    // next for the same reason.
    tableClass->failIn = QStringLiteral("OnUpdateRow");
    log.clear();

    const com::ComError update = raisedError([&] { ds->UpdateRow(); });
    // The number is the update's own, not the one of the table class, whose text follows after the
    // two line breaks in the description.
    EXPECT_EQ(update.number(), modGlobal::kErrorBase + krxrUpdateDataError);
    EXPECT_TRUE(update.description().endsWith(QStringLiteral("\r\rregola violata")))
        << "the table class's error comes back as the update's detail";
    EXPECT_EQ(log, QStringList{QStringLiteral("table:OnUpdateRow")}) << "the listeners hear nothing";
    EXPECT_TRUE(ds->RowChanging()) << "the row is still to be written";
    ds->CancelRow();

    // The second half turns the roles round. For OnNewRow the listeners come before the table
    // class, so a listener that throws keeps the table class from being called.
    tableClass->failIn.clear();
    const auto failing = std::make_shared<int>();
    ds->Events()->OnNewRow.connect(failing, [](clsDataSource &) {
        throw com::ComError(int32_t(0x80040304), QStringLiteral("Maschera"), QStringLiteral("nuovo"));
    });
    log.clear();
    const com::ComError added = raisedError([&] { ds->NewRow(); });
    EXPECT_EQ(added.description(), QStringLiteral("{OnNewRow} nuovo"));
    EXPECT_FALSE(log.contains(QStringLiteral("table:OnNewRow")));
}

TEST_P(DataSourceEvents, AnUnfinishedChangeIsToldAboutByTheRowsUniqueKeys)
{
    // The question before leaving a row in change and the warning of a
    // change cancelled by closing name the row as the user knows it.
    auto ds = recorded(QStringLiteral("Prezzo <= 3"));
    ASSERT_TRUE(ds->RowFirst());
    ds->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Cambiata")));
    // Both keys are taken while the row is still current, since after the close there is no row to
    // read them from. The question uses the plain form and the warning the complete one.
    const QString plainKey = ds->GetUniqueIndexesQueryCriteria(false, vybDefault);
    const QString completeKey = ds->GetUniqueIndexesQueryCriteria(true, vybDefault);
    // Guards the comparison below: with an empty key, the check on the question's ending would no
    // longer prove that the row is named.
    ASSERT_TRUE(plainKey.contains(QStringLiteral("A001"))) << plainKey.toStdString();

    // The rows moved past the data source: it asks first, and No keeps the row.
    notifications->answers.push_back(true);
    // Moves the recordset directly instead of calling RowNext, so the data source learns of it
    // only through the recordset. The refusal comes back as a failure with a number other than
    // zero.
    const auto [number, text] = kotest::failureOf([&] { ds->Recordset()->MoveNext(); });
    modGlobal::ClearError();
    // Ends the test when nothing was asked, because last() may not be called on an empty list.
    ASSERT_FALSE(notifications->questions.isEmpty());
    const QString question = notifications->questions.last();
    EXPECT_NE(number, 0);
    EXPECT_TRUE(question.endsWith(QStringLiteral("\r\rDettagli:\r") + plainKey)) << question.toStdString();
    EXPECT_EQ(code(ds), QStringLiteral("A001"));

    // Closed with the change pending, with the debug switch on: the change
    // is cancelled and the warning names the row.
    modOSWinUtil::SetDebugMode(true);
    ds->CloseData(false);
    // Switched off again at once: the setting belongs to no object of this test and would
    // otherwise stay on for the tests after it.
    modOSWinUtil::SetDebugMode(false);
    const QString expected = QStringLiteral("I dati identificati da [") + completeKey
        + QStringLiteral("] della tabella [Articoli] sono stati modificati (o aggiunti) senza una conferma");
    // Searches all the messages instead of taking the last, and checks the start and the key
    // apart, so the wording between them is free.
    EXPECT_TRUE(std::any_of(notifications->messages.begin(), notifications->messages.end(),
                            [&](const QString &m) { return m.startsWith(QStringLiteral("DEBUG: chiusura automatica DataSource")) && m.contains(expected); }))
        << notifications->messages.join(QStringLiteral(" | ")).toStdString();
    // Read from the table by SQL: the old description is still there, so the close discarded
    // "Cambiata" and did not write it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A001'")).toString(),
              QStringLiteral("Articolo 300"));
}

TEST_P(DataSourceEvents, ANewRowAfterAWriteOrACancelIsAMoveWhicheverRoadTheWriteTook)
{
    // The written row is where the data source stands: the next new row
    // leaves it, and a cancelled new row returns to the row before it. Both
    // are moves, heard alike whether the row went through the cursor or by
    // statements, and the new row starts with no column changed.
    struct Road {
        const char *name;
        bool bySql;
    };
    const Road roads[] = {{"cursor", false}, {"statements", true}};
    // Lives outside the loop: the first road fills it and the second is compared with it.
    QStringList heardBefore;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        auto ds = recorded();
        ds->setUseDirectSqlForUpdate(road.bySql);
        ASSERT_TRUE(ds->RowFirst());
        // Used twice, to fill the row and later to ask whether the columns count as changed. The
        // code includes the road's name, Ncursor or Nstatements, so the two rows differ in it.
        const std::pair<const char *, Variant> values[] = {
            {"Codice", Variant(QStringLiteral("N") + QString::fromLatin1(road.name))},
            {"Descrizione", Variant(QStringLiteral("Nuovo"))},
            {"Prezzo", Variant(1.5)},
            {"Quantita", Variant(int32_t(2))}};
        ds->NewRow();
        for (const auto &[column, value] : values) ds->setColValue(QString::fromLatin1(column), value);
        ds->setColValue(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria")), Variant(int32_t(1)));
        // The write returns the OID of the new row. It is kept because the cancel further down
        // must bring the data source back to exactly this row.
        const Variant written = ds->UpdateRow();
        ASSERT_FALSE(written.isNullish());
        QStringList heard;
        const auto step = [&](const char *name, const std::function<void()> &run) {
            log.clear();
            run();
            // Counts whole entries, so those of the table class are left out. That matters for a
            // cancel, where the table class hears two moves and the listeners one.
            EXPECT_EQ(log.count(QStringLiteral("OnMove")), 1) << name << ": " << log.join(u',').toStdString();
            heard << QString::fromLatin1(name) + QLatin1Char(':') + log.join(u',');
        };

        step("new row after the write", [&] { ds->NewRow(); });
        // The columns filled for the written row must not look changed in the next new row, or its
        // first write would start from the marks of the row before.
        for (const auto &[column, value] : values) {
            EXPECT_FALSE(ds->ColValueChanged(QString::fromLatin1(column))) << column;
            EXPECT_EQ(ds->ColStatus(QString::fromLatin1(column)) & 4, 0) << column;
        }
        step("cancel", [&] { ds->CancelRow(); });
        EXPECT_EQ(ds->RowOID().toLong(), written.toLong()) << "back at the written row";
        step("new row after the cancel", [&] { ds->NewRow(); });
        step("cancel again", [&] { ds->CancelRow(); });
        // After two new rows and two cancels the data source still stands on the written row,
        // checked here by its code as well as by its OID above.
        EXPECT_EQ(code(ds), QStringLiteral("N") + QString::fromLatin1(road.name));

        // Each entry holds a step's name and its whole log, so the comparison covers the order of
        // all the events, not only the moves counted above.
        if (heardBefore.isEmpty()) heardBefore = heard;
        else EXPECT_EQ(heard, heardBefore) << "both roads tell the same";
    }
}

// Runs each test of the fixture once for every engine in kEngines, so what they expect has to hold
// for all of them. The EventSignal tests need no archive and run once.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceEvents, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
