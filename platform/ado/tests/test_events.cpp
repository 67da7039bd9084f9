// Recordset events: their order, cancellation from a Will event, and
// handlers that call back into the recordset they are told about.

#include "AdoTestSupport.h"
#include "EventRecorder.h"

#include "ado/Recordset.h"

#include <optional>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Fixture for the tests below, which run once for each lock type listed at the end. GoogleTest
// builds a new fixture for every test and parameter, so hooks, edits and logs never carry over. A
// test acts on the recordset, then compares the recorder's text log, where an entry is the event
// name, the reason number or field name, and for completions "ok" or "err".
class Events : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override
    {
        rs = fabricated(kThreeRows, GetParam().lockType);
        rec = std::make_shared<Recorder>();
        // The recorder joins only once the rows exist, so the log begins with what the test itself
        // does.
        rs->addEventListener(rec);
    }
    // Hands over the log and empties it, so the next comparison sees only later events. Tests also
    // call it and drop the result to forget the events of their setup.
    QStringList take()
    {
        QStringList out = rec->log;
        rec->log.clear();
        return out;
    }
    // Looks the field up through the recordset on each call, so after a move the value read is
    // that of the row now current.
    FieldPtr field(const char *name) { return rs->Fields()->Item(QString::fromLatin1(name)); }

    RecordsetPtr rs;
    // This share is what keeps the listener alive; a test that resets it makes the listener vanish
    // while it is still registered.
    std::shared_ptr<Recorder> rec;
};

} // namespace

// Traces rows 1, 2, 3, 2, 1 and then the bookmark. Each method has its own reason: 13 for next, 15
// for last, 14 for previous, 12 for first, and 10 for a jump to a bookmark.
TEST_P(Events, MovesRaiseWillMoveAndMoveCompleteWithTheirReason)
{
    rs->MoveNext();
    rs->MoveLast();
    rs->MovePrevious();
    rs->MoveFirst();
    // Reading the bookmark raises nothing. Setting it returns to row 1, which is already current,
    // and still reports a full pair with reason 10.
    const Variant bm = rs->Bookmark();
    rs->setBookmark(bm);

    EXPECT_EQ(take(), QStringList({"WillMove 13", "MoveComplete 13 ok", "WillMove 15", "MoveComplete 15 ok",
                                   "WillMove 14", "MoveComplete 14 ok", "WillMove 12", "MoveComplete 12 ok",
                                   "WillMove 10", "MoveComplete 10 ok"}));
}

// The first write to a clean row opens the edit, so its field pair is enclosed by a record pair
// with reason 11. The write to Name finds the edit open and raises its field pair alone.
TEST_P(Events, FirstChangeOfARowWrapsItsFieldEventsInRecordEvents)
{
    field("Price")->setValue(11);
    field("Name")->setValue(QStringLiteral("Alfa2"));

    EXPECT_EQ(take(), QStringList({"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price ok",
                                   "RecordChangeComplete 11 ok", "WillChangeField Name", "FieldChangeComplete Name ok"}));

    // Update reports the row as a whole with reason 3 and repeats no field events.
    rs->Update();
    EXPECT_EQ(take(), QStringList({"WillChangeRecord 3", "RecordChangeComplete 3 ok"}));
}

TEST_P(Events, AddNewDeleteAndUndoRaiseTheirReasons)
{
    // AddNew nests its record pair (reason 1) inside a move pair (reason 10), because the new row
    // becomes the current one.
    rs->AddNew();
    // No record pair with reason 11 appears here: AddNew has already opened the edit, so this is
    // not a first change.
    field("Id")->setValue(4);
    // Undoing an added row reports reason 5, whereas undoing the edit of an existing row, as
    // further down, reports 4.
    rs->CancelUpdate();
    EXPECT_EQ(take(), QStringList({"WillMove 10", "WillChangeRecord 1", "RecordChangeComplete 1 ok", "MoveComplete 10 ok",
                                   "WillChangeField Id", "FieldChangeComplete Id ok", "WillChangeRecord 5",
                                   "RecordChangeComplete 5 ok"}));

    field("Price")->setValue(1);
    rs->CancelUpdate();
    rs->Delete();
    // The first four entries belong to the write to Price (the reason 11 pair around its field
    // pair) and are skipped; what remains is the undo with reason 4 and the delete with reason 2.
    EXPECT_EQ(take().mid(4), QStringList({"WillChangeRecord 4", "RecordChangeComplete 4 ok", "WillChangeRecord 2",
                                          "RecordChangeComplete 2 ok"}));
}

// A move with an edit open writes the row first. WillMove comes before that write, so a listener
// hears of the move while the edit is still pending, and MoveComplete comes only after the write
// is done.
TEST_P(Events, MovingAwayFromAnEditWritesItBetweenWillMoveAndMoveComplete)
{
    field("Price")->setValue(12);
    // Drops the events of the write above, leaving only those of the move.
    take();

    rs->MoveNext();

    EXPECT_EQ(take(), QStringList({"WillMove 13", "WillChangeRecord 3", "RecordChangeComplete 3 ok", "MoveComplete 13 ok"}));
    // Coming back shows that the move kept the 12 rather than dropping the edit.
    rs->MovePrevious();
    EXPECT_EQ(field("Price")->Value().toDouble(), 12);
}

TEST_P(Events, CancelInWillMoveKeepsThePositionAndFailsTheMove)
{
    // The status is passed by reference, so assigning to it is how a handler answers the event.
    rec->hook = [](const QString &e, EventStatusEnum &s, Recordset &) {
        if (e.startsWith(QLatin1String("WillMove"))) s = adStatusCancel;
    };

    const com::ComError e = errorOf([&] { rs->MoveNext(); });

    EXPECT_EQ(e.number(), AdoErrors::kCanceled);
    // Still row 1: the cancel takes effect before the position changes.
    EXPECT_EQ(field("Id")->Value().toLong(), 1);
    // The completion is raised for a cancelled move too, with an error, so a listener that
    // prepared something in WillMove can always undo it here.
    EXPECT_EQ(take(), QStringList({"WillMove 13", "MoveComplete 13 err"}));
}

TEST_P(Events, CancelInWillChangeFieldRefusesTheValueAndUndoesTheFirstChange)
{
    rec->hook = [](const QString &e, EventStatusEnum &s, Recordset &) {
        // Only the field event is refused. WillChangeRecord 11 has been accepted by then, so the
        // cancel arrives inside an edit that is just being opened.
        if (e == QLatin1String("WillChangeField Price")) s = adStatusCancel;
    };

    EXPECT_EQ(errorOf([&] { field("Price")->setValue(99); }).number(), AdoErrors::kCanceled);

    EXPECT_EQ(field("Price")->Value().toDouble(), 10);
    // The edit this write was opening is closed again. Had it stayed open, the next write would
    // not count as a first change and would raise no record events.
    EXPECT_EQ(rs->EditMode(), adEditNone);
    // Both completions carry the error, the inner field event first and then the record event
    // around it.
    EXPECT_EQ(take(), QStringList({"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price err",
                                   "RecordChangeComplete 11 err"}));
}

// Unlike a refused first change, a refused Update leaves the edit as it stood: the value 15 stays
// in the buffer, and the caller can try again or undo.
TEST_P(Events, CancelInWillChangeRecordKeepsTheEditOpen)
{
    // Written before the hook is set, so the edit is open by the time anything can be refused.
    field("Price")->setValue(15);
    rec->hook = [](const QString &e, EventStatusEnum &s, Recordset &) {
        if (e == QLatin1String("WillChangeRecord 3")) s = adStatusCancel;
    };

    EXPECT_EQ(errorOf([&] { rs->Update(); }).number(), AdoErrors::kCanceled);

    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    EXPECT_EQ(field("Price")->Value().toDouble(), 15);
    // With the hook gone nobody answers the undo, which brings back the row's own 10.
    rec->hook = nullptr;
    rs->CancelUpdate();
    EXPECT_EQ(field("Price")->Value().toDouble(), 10);
}

// A handler may re-enter the recordset. The nested write to Name runs to its completion between
// the two events of Price, and it raises no record events because the outer write has already
// opened the edit.
TEST_P(Events, HandlersMayChangeOtherFieldsAndMoveClonesWhileTold)
{
    RecordsetPtr clone = rs->Clone();
    QStringList seen;
    rec->hook = [&](const QString &e, EventStatusEnum &, Recordset &r) {
        // The nested write logs "WillChangeField Name", which does not match this condition, so
        // the hook does not recurse.
        if (e == QLatin1String("WillChangeField Price")) r.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("changed"));
        if (e.startsWith(QLatin1String("MoveComplete"))) {
            // The recorder listens to the original only, so moving the clone from here does not
            // call this hook again.
            clone->MoveLast();
            // At this point the original stands on row 2 and the clone on row 3, which gives
            // "Beta/Gamma": the clone's move leaves the original's position alone.
            seen << r.Fields()->Item(QStringLiteral("Name"))->Value().toString() + QLatin1Char('/')
                        + clone->Fields()->Item(QStringLiteral("Name"))->Value().toString();
        }
    };

    field("Price")->setValue(50);
    rs->MoveNext();

    // Only the entries of the write are compared; the rest come from MoveNext, which also writes
    // the open edit.
    EXPECT_EQ(take().mid(0, 6), QStringList({"WillChangeRecord 11", "WillChangeField Price", "WillChangeField Name",
                                             "FieldChangeComplete Name ok", "FieldChangeComplete Price ok",
                                             "RecordChangeComplete 11 ok"}));
    // Compared before MoveFirst, because that move completes through the same hook and would
    // append a second entry.
    EXPECT_EQ(seen, QStringList({"Beta/Gamma"}));
    rs->MoveFirst();
    // Both the value set by the test and the one set from inside the handler were written by the
    // move.
    EXPECT_EQ(field("Name")->Value().toString(), QStringLiteral("changed"));
    EXPECT_EQ(field("Price")->Value().toDouble(), 50);
}

// The inner move wins. The outer MoveNext goes to row 2 and tells of it, the handler goes on to
// row 3, and the outer call must not put its own position back when it resumes.
TEST_P(Events, AHandlerThatMovesTheRecordsetDecidesWhereItEnds)
{
    bool once = false;
    rec->hook = [&](const QString &e, EventStatusEnum &, Recordset &r) {
        if (e.startsWith(QLatin1String("MoveComplete 13")) && !once) {
            // Set before the nested move, so the handler moves the recordset once at most,
            // whatever that move raises.
            once = true;
            r.MoveLast();
        }
    };

    rs->MoveNext();

    EXPECT_EQ(field("Id")->Value().toLong(), 3);
    // The pairs do not interleave, since the nested move starts only when the outer one has
    // reached its completion.
    EXPECT_EQ(take(), QStringList({"WillMove 13", "MoveComplete 13 ok", "WillMove 15", "MoveComplete 15 ok"}));
}

TEST_P(Events, ListenersMayLeaveDeclineAnEventOrGoAway)
{
    auto second = std::make_shared<Recorder>();
    rs->addEventListener(second);
    second->hook = [&](const QString &e, EventStatusEnum &s, Recordset &r) {
        // The status of a declined event affects later ones only: the entry that carries the
        // answer has already been logged.
        if (e.startsWith(QLatin1String("WillMove"))) s = adStatusUnwantedEvent;
        // The listener leaves from inside its own handler, while the recordset is still going
        // through its listeners.
        if (e.startsWith(QLatin1String("MoveComplete 12"))) r.removeEventListener(second.get());
    };

    // For the second listener, the first MoveNext gives a pair, the next one only the completion
    // because WillMove 13 is declined, and MoveFirst gives a pair with reason 12, after which it
    // has left.
    rs->MoveNext();
    rs->MoveNext();
    rs->MoveFirst();
    rs->MoveNext();
    rec.reset();  // the recordset holds its listeners weakly
    // Now no listener is alive, and the move must get past the expired entry.
    rs->MoveNext();

    // WillMove was declined for MoveNext only: MoveFirst still raises it.
    EXPECT_EQ(second->log, QStringList({"WillMove 13", "MoveComplete 13 ok", "MoveComplete 13 ok", "WillMove 12",
                                        "MoveComplete 12 ok"}));
}

// A decline is kept per listener, event and reason. Will and Complete are separate events, so
// declining one of a pair leaves the other arriving. Each case declines one log entry and lists
// all that is heard afterwards.
TEST_P(Events, AnEventDeclinedForOneReasonIsStillRaisedForItsOtherReasons)
{
    struct Case {
        const char *rule;
        const char *decline;  // the log entry whose handler answers adStatusUnwantedEvent
        std::function<void(Recordset &)> act;
        QStringList told;
    };
    const std::vector<Case> cases = {
        {"MoveComplete declined after MoveNext still tells of MoveFirst and MoveLast", "MoveComplete 13",
         [](Recordset &r) {
             // The first MoveNext is told in full and its completion declined; the second leaves
             // only "WillMove 13" in the log.
             r.MoveNext();
             r.MoveNext();
             r.MoveFirst();
             r.MoveLast();
         },
         {"WillMove 13", "MoveComplete 13 ok", "WillMove 13", "WillMove 12", "MoveComplete 12 ok", "WillMove 15",
          "MoveComplete 15 ok"}},
        {"WillChangeRecord declined for a first change still tells of Update", "WillChangeRecord 11",
         [](Recordset &r) {
             r.Fields()->Item(QStringLiteral("Price"))->setValue(11);
             r.Update();
             // The second edit starts after WillChangeRecord 11 was declined, so it opens with the
             // field pair, while "RecordChangeComplete 11 ok" still comes.
             r.Fields()->Item(QStringLiteral("Price"))->setValue(12);
             r.Update();
         },
         {"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price ok", "RecordChangeComplete 11 ok",
          "WillChangeRecord 3", "RecordChangeComplete 3 ok", "WillChangeField Price", "FieldChangeComplete Price ok",
          "RecordChangeComplete 11 ok", "WillChangeRecord 3", "RecordChangeComplete 3 ok"}},
        {"a field event has no reason: declined once, it is not raised again for any field", "WillChangeField Price",
         [](Recordset &r) {
             r.Fields()->Item(QStringLiteral("Price"))->setValue(11);
             // The decline was given for Price, yet WillChangeField is missing for Name as well;
             // only its completion is heard.
             r.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("Alfa2"));
         },
         {"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price ok", "RecordChangeComplete 11 ok",
          "FieldChangeComplete Name ok"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case has its own recordset and listener, because an earlier decline would silence
        // events of the next case.
        auto r = fabricated(kThreeRows, GetParam().lockType);
        auto sink = std::make_shared<Recorder>();
        sink->hook = [&](const QString &e, EventStatusEnum &s, Recordset &) {
            if (e.startsWith(QLatin1String(c.decline))) s = adStatusUnwantedEvent;
        };
        r->addEventListener(sink);
        c.act(*r);
        EXPECT_EQ(sink->log, c.told);
    }
}

// During WillChangeRecord the Filter property answers with the affected-records constant in place
// of the caller's criterion, and refuses to be set. Once the call is over, the criterion reads as
// before.
TEST_P(Events, WhileWillChangeRecordIsHandledFilterReadsTheAffectedRecords)
{
    struct Case {
        const char *rule;
        std::function<void(Recordset &)> act;
    };
    const std::vector<Case> cases = {
        {"the first change of a row", [](Recordset &r) { r.Fields()->Item(QStringLiteral("Price"))->setValue(11); }},
        {"Update",
         [](Recordset &r) {
             r.Fields()->Item(QStringLiteral("Price"))->setValue(11);
             r.Update();
         }},
        {"AddNew", [](Recordset &r) { r.AddNew(); }},
        {"Delete", [](Recordset &r) { r.Delete(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto r = fabricated({{1, QStringLiteral("Alfa"), 10}, {2, QStringLiteral("Beta"), 20}}, GetParam().lockType);
        // Both rows pass this filter, and so does the edited price of 11, so no case loses its
        // current row to the filter.
        r->setFilter(QStringLiteral("Price > 5"));
        auto sink = std::make_shared<Recorder>();
        QList<Variant> filters;
        QList<int32_t> refusals;
        sink->hook = [&](const QString &e, EventStatusEnum &, Recordset &told) {
            if (!e.startsWith(QLatin1String("WillChangeRecord"))) return;
            filters << told.Filter();
            // The error is caught inside the handler and only its number kept, so the refusal does
            // not disturb the operation being told.
            refusals << errorOf([&] { told.setFilter(int32_t(adFilterNone)); }).number();
        };
        r->addEventListener(sink);
        c.act(*r);
        // Without an entry the loops below would check nothing and the case would pass.
        ASSERT_FALSE(filters.isEmpty());
        for (const Variant &f : filters) EXPECT_EQ(f.toLong(), adFilterAffectedRecords);
        for (int32_t n : refusals) EXPECT_EQ(hex(n), hex(AdoErrors::kIllegalOperation)) << "Filter cannot be set meanwhile";
        EXPECT_EQ(r->Filter().toString(), QStringLiteral("Price > 5")) << "afterwards the filter is the one set";
    }
}

// Clones share the rows but each has its own position. That is why changes to a row are told to
// the listeners of every clone, while moves concern only the recordset that moved.
TEST_P(Events, ClonesHearOfFieldAndRecordEventsButNotOfMoves)
{
    struct Case {
        const char *rule;
        std::function<void(Recordset &original, Recordset &clone)> act;
        QStringList cloneTold;
    };
    const std::vector<Case> cases = {
        {"a field change raises the field and record events in the clone",
         [](Recordset &o, Recordset &) { o.Fields()->Item(QStringLiteral("Price"))->setValue(11); },
         {"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price ok", "RecordChangeComplete 11 ok"}},
        {"Update, AddNew and Delete raise the record events in the clone",
         [](Recordset &o, Recordset &) {
             o.Fields()->Item(QStringLiteral("Price"))->setValue(11);
             o.Update();
             // Here the listening clone stands on row 3 while row 1 is deleted through the
             // original, and it still hears the pair with reason 2.
             o.Delete();
         },
         {"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price ok", "RecordChangeComplete 11 ok",
          "WillChangeRecord 3", "RecordChangeComplete 3 ok", "WillChangeRecord 2", "RecordChangeComplete 2 ok"}},
        {"moves of the original raise nothing in the clone",
         [](Recordset &o, Recordset &) {
             o.MoveNext();
             o.MoveLast();
             o.MoveFirst();
         },
         {}},
        {"a change made through the clone is told to the clone itself once",
         [](Recordset &, Recordset &k) { k.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("G")); },
         {"WillChangeRecord 11", "WillChangeField Name", "FieldChangeComplete Name ok", "RecordChangeComplete 11 ok"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto o = fabricated(kThreeRows, GetParam().lockType);
        auto k = o->Clone();
        // Done before the listener joins, so this move is not logged; it also puts the clone on
        // another row than the original.
        k->MoveLast();
        auto sink = std::make_shared<Recorder>();
        QStringList seen;
        sink->hook = [&](const QString &, EventStatusEnum &, Recordset &told) {
            // Compares addresses: the recordset handed to a handler has to be the one the listener
            // was added to, even when the change came through another.
            seen << (&told == k.get() ? QStringLiteral("clone") : QStringLiteral("other"));
        };
        k->addEventListener(sink);
        c.act(*o, *k);
        EXPECT_EQ(sink->log, c.cloneTold);
        EXPECT_FALSE(seen.contains(QStringLiteral("other"))) << "the clone is told of itself";
    }
}

// A mute is granted only when an edit is open and the given listener is the only one who would
// hear the fields. It covers one write. Ending it answers whether a write used it up.
TEST_P(Events, AMuteSilencesOnlyTheNextWriteOfItsOneListenerInAnEditAlreadyOpen)
{
    using Before = std::function<RecordsetPtr(Recordset &rs, const std::shared_ptr<Recorder> &other)>;
    struct Case {
        const char *rule;
        Before before;       // returns what must stay alive meanwhile
        bool muted;          // what muteNextFieldEvents answers
        bool writeUnderMute; // a value written before the mute ends
        QStringList told;    // what the listener hears of that write and of one after the mute
    };
    // Opens an edit by writing Name, so that a following write to Price has no record events to
    // raise. It returns null because nothing has to outlive the call.
    const Before edit = [](Recordset &rs, const std::shared_ptr<Recorder> &) {
        rs.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("X"));
        return RecordsetPtr();
    };
    // What one audible write to Price adds to the log. A refused mute gives it twice, for 21 and
    // 22; a granted one gives it once, for 22.
    const QStringList heard = {"WillChangeField Price", "FieldChangeComplete Price ok"};
    const std::vector<Case> cases = {
        {"in an edit the one listener hears nothing of the next write, then of every write", edit, true, true, heard},
        {"a mute no write took is over when it ends", edit, true, false, heard},
        {"a row being added is in an edit too",
         [](Recordset &rs, const std::shared_ptr<Recorder> &) {
             rs.AddNew();
             return RecordsetPtr();
         },
         true, true, heard},
        {"no edit open: the first change has its record events to raise",
         [](Recordset &, const std::shared_ptr<Recorder> &) { return RecordsetPtr(); }, false, true,
         {"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price ok", "RecordChangeComplete 11 ok",
          "WillChangeField Price", "FieldChangeComplete Price ok"}},
        {"another listener hears the fields",
         [&](Recordset &rs, const std::shared_ptr<Recorder> &other) {
             edit(rs, other);
             rs.addEventListener(other);
             return RecordsetPtr();
         },
         false, true, heard + heard},
        {"a clone that listens hears the fields",
         [&](Recordset &rs, const std::shared_ptr<Recorder> &other) {
             edit(rs, other);
             auto clone = rs.Clone();
             clone->addEventListener(other);
             // Returned so that the loop holds the clone. If it were gone before the mute is asked
             // for, there would be no listening clone to refuse it.
             return clone;
         },
         false, true, heard + heard},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto r = fabricated(kThreeRows, GetParam().lockType);
        auto sink = std::make_shared<Recorder>();
        auto other = std::make_shared<Recorder>();
        r->addEventListener(sink);
        const auto kept = c.before(*r, other);
        // Forgets the events of opening the edit.
        sink->log.clear();
        // A listener not registered is never muted for; asking again is the same.
        EXPECT_FALSE(r->muteNextFieldEvents(*other));
        EXPECT_EQ(r->muteNextFieldEvents(*sink), c.muted);
        if (c.writeUnderMute) r->Fields()->Item(QStringLiteral("Price"))->setValue(21);
        // True only if a mute was granted and a write went through under it. The second call finds
        // nothing left to end.
        EXPECT_EQ(r->unmuteFieldEvents(), c.muted && c.writeUnderMute);
        EXPECT_FALSE(r->unmuteFieldEvents());
        if (c.writeUnderMute) {
            // Silent does not mean skipped: the value is stored all the same.
            EXPECT_EQ(r->Fields()->Item(QStringLiteral("Price"))->Value().toLong(), 21);
        }
        // Written after the mute has ended, so it is heard in every case. With no edit open at
        // first, the 21 has opened one, and this write raises only its field pair.
        r->Fields()->Item(QStringLiteral("Price"))->setValue(22);
        EXPECT_EQ(sink->log, c.told);
        EXPECT_EQ(r->Fields()->Item(QStringLiteral("Price"))->Value().toLong(), 22);
    }
}

// Both calls tell the one listener of WillChangeRecord, then either leave the rest to the caller
// or finish it with the usual events. The decision has to come after the handlers have run, since
// these may add listeners.
TEST_P(Events, AnAddOrWriteLeftToItsOneListenerIsToldToAllOnceAHandlerOfTheChangeBringsAnother)
{
    // The one listener answers the rest of the add or write itself only
    // while it still hears alone after the change's handlers ran: a listener
    // or listening clone they brought hears what the ordinary road tells.
    enum Brought { Nobody, Listener, ListeningClone };
    struct Case {
        const char *rule;
        bool add;            // AddNewTellingChangeOnly, else UpdateLeavingCompletion of an edit
        Brought brought;     // joins from the one listener's WillChangeRecord
        bool left;           // the rest was left to the caller
        QStringList sink;    // what the one listener hears
        QStringList joined;  // what the one brought hears
    };
    // What an add still tells after its WillChangeRecord. A listener brought in that handler hears
    // exactly this. A clone brought there is also told WillChangeRecord 1 but gets no
    // MoveComplete, as moves are not told to clones.
    const QStringList addTold = {"RecordChangeComplete 1 ok", "MoveComplete 10 ok"};
    const std::vector<Case> cases = {
        {"an add heard alone", true, Nobody, true, {"WillChangeRecord 1"}, {}},
        {"a listener brought hears the add's change and move", true, Listener, false,
         QStringList{"WillChangeRecord 1"} + addTold, addTold},
        {"a clone brought hears the add's change, not its move", true, ListeningClone, false,
         QStringList{"WillChangeRecord 1"} + addTold, {"WillChangeRecord 1", "RecordChangeComplete 1 ok"}},
        {"a write heard alone", false, Nobody, true, {"WillChangeRecord 3"}, {}},
        {"a listener brought hears the write's completion", false, Listener, false,
         {"WillChangeRecord 3", "RecordChangeComplete 3 ok"}, {"RecordChangeComplete 3 ok"}},
        {"a clone brought hears the write's change", false, ListeningClone, false,
         {"WillChangeRecord 3", "RecordChangeComplete 3 ok"}, {"WillChangeRecord 3", "RecordChangeComplete 3 ok"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto r = fabricated(kThreeRows, GetParam().lockType);
        auto sink = std::make_shared<Recorder>();
        auto joined = std::make_shared<Recorder>();
        r->addEventListener(sink);
        // UpdateLeavingCompletion is tried on an open edit, so one is made here and its events are
        // then cleared.
        if (!c.add) r->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("X"));
        sink->log.clear();
        // Declared outside the hook so that a clone made there lives until the logs are compared.
        RecordsetPtr clone;
        sink->hook = [&](const QString &entry, EventStatusEnum &, Recordset &rs) {
            // A hook on the joined recorder doubles as the mark that it has been brought already,
            // so it is never registered twice.
            if (!entry.startsWith(QLatin1String("WillChangeRecord")) || c.brought == Nobody || joined->hook) return;
            joined->hook = [](const QString &, EventStatusEnum &, Recordset &) {};
            if (c.brought == Listener) {
                rs.addEventListener(joined);
            } else {
                clone = rs.Clone();
                clone->addEventListener(joined);
            }
        };
        // Starts as the opposite of the expected answer, so the check fails unless the call really
        // sets it.
        bool left = !c.left;
        // Neither log has a WillMove 10, which AddNew would raise; only the change and what
        // follows it are told.
        EXPECT_TRUE(c.add ? r->AddNewTellingChangeOnly(*sink, left) : r->UpdateLeavingCompletion(*sink, left));
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(sink->log, c.sink);
        EXPECT_EQ(joined->log, c.joined);
        // Either way the work itself is done: the row is being added, or the written value is
        // kept.
        if (c.add) EXPECT_EQ(r->EditMode(), adEditAdd);
        else EXPECT_EQ(r->Fields()->Item(QStringLiteral("Name"))->Value().toString(), QStringLiteral("X"));
    }
}

TEST_P(Events, AMuteForAFieldHandsWhatTheEditBufferHoldsOfThatFieldOnly)
{
    // What a muted write replaces, handed only where the buffer of this
    // recordset's row gives it: a value of another field, row or recordset
    // would be taken for the one replaced.
    using Pick = std::function<FieldPtr(Recordset &rs, Recordset &clone, Recordset &other)>;
    struct Case {
        const char *rule;
        bool add;            // AddNew instead of editing the first row
        Pick field;
        bool muted;
        // Empty when no value is handed over, which differs from a null value: a row being added
        // does hand one over, and it is null.
        std::optional<Variant> held;
    };
    // Gives null a text of its own, so that it cannot pass for a string in the comparisons.
    const auto shown = [](const Variant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
    const auto own = [](const char *name) {
        // Copies only the pointer to the name, which is enough because the callers pass string
        // literals.
        return [name](Recordset &rs, Recordset &, Recordset &) { return rs.Fields()->Item(QString::fromLatin1(name)); };
    };
    const std::vector<Case> cases = {
        {"a field written in the edit: the value written, not the row's", false, own("Name"), true,
         Variant(QStringLiteral("X"))},
        {"a field not written yet: the row's value", false, own("Price"), true, Variant(QStringLiteral("10"))},
        {"a row being added: its field holds nothing yet", true, own("Price"), true, Variant::null()},
        {"the same field of a clone over the rows: read as the clone reads it", false,
         [](Recordset &, Recordset &clone, Recordset &) { return clone.Fields()->Item(QStringLiteral("Name")); }, true,
         std::nullopt},
        {"a field of another recordset", false,
         [](Recordset &, Recordset &, Recordset &other) { return other.Fields()->Item(QStringLiteral("Name")); }, true,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto r = fabricated(kThreeRows, GetParam().lockType);
        auto other = fabricated(kThreeRows, GetParam().lockType);
        // Leaves the other recordset in an edit with a distinct value, so "O" would show up if its
        // buffer were read by mistake.
        other->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("O"));
        // This clone has no listener, so the one on the original still hears alone and the mute is
        // granted.
        auto clone = r->Clone();
        auto sink = std::make_shared<Recorder>();
        r->addEventListener(sink);
        if (c.add) r->AddNew();
        else r->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("X"));
        const FieldPtr field = c.field(*r, *clone, *other);
        // A recognisable value that must survive when nothing is handed over.
        Variant held(QStringLiteral("stale"));
        bool heldRead = false;
        // The mute and the value are separate answers. For a field of a clone or of another
        // recordset the mute is granted while heldRead stays false.
        EXPECT_EQ(r->muteNextFieldEvents(*sink, *field, held, heldRead), c.muted);
        r->unmuteFieldEvents();
        // Has to stop the test on a mismatch, because the optional is dereferenced below.
        ASSERT_EQ(heldRead, c.held.has_value());
        if (heldRead) {
            EXPECT_EQ(shown(held), shown(*c.held));
            // The expected values are compared as text, where a number 10 and the string "10" look
            // alike, so the kind is checked against the field as well.
            EXPECT_EQ(held.kind(), field->Value().kind()) << "what the field reads";
            EXPECT_EQ(shown(held), shown(field->Value())) << "what the field reads";
        } else {
            EXPECT_EQ(shown(held), QStringLiteral("stale")) << "left as it was";
        }
    }
    // Nothing muted, nothing handed: the row is not in an edit.
    auto r = fabricated(kThreeRows, GetParam().lockType);
    auto sink = std::make_shared<Recorder>();
    r->addEventListener(sink);
    Variant held(1);
    bool heldRead = false;
    EXPECT_FALSE(r->muteNextFieldEvents(*sink, *r->Fields()->Item(QStringLiteral("Price")), held, heldRead));
    EXPECT_FALSE(heldRead);
    EXPECT_EQ(held.toLong(), 1);
}

// The original changes row 1 while the clone stands on row 3. The clone's handler is told through
// the clone's own fields and reads 30, and its cancel counts as much as one from a listener of the
// original.
TEST_P(Events, AClonesFieldEventsNameTheFieldsOfTheRowTheCloneStandsOnAndMayCancel)
{
    RecordsetPtr clone = rs->Clone();
    clone->MoveLast();
    auto sink = std::make_shared<Recorder>();
    QList<double> prices;
    sink->hook = [&](const QString &e, EventStatusEnum &s, Recordset &) {
        if (e == QLatin1String("WillChangeField Price")) {
            prices << clone->Fields()->Item(QStringLiteral("Price"))->Value().toDouble();
            s = adStatusCancel;
        }
    };
    clone->addEventListener(sink);
    take();

    EXPECT_EQ(errorOf([&] { field("Price")->setValue(99); }).number(), AdoErrors::kCanceled)
        << "a clone's handler cancels the original's change";
    EXPECT_EQ(field("Price")->Value().toDouble(), 10);
    EXPECT_EQ(prices, QList<double>({30})) << "the clone's own current row";
    // The original's listener refused nothing, yet it hears both completions with the error.
    EXPECT_EQ(take(), QStringList({"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price err",
                                   "RecordChangeComplete 11 err"}));
}

namespace {

/// A listener owned by an object of its own, as a data source owns the
/// listener of its rows: every handler takes a share of the owner first,
/// and the recordset calls it without a share of the listener.
class OwnedRecorder final : public Recorder {
public:
    // The owner holds the listener and the listener points back weakly, so dropping the last share
    // of the owner destroys both.
    struct Owner {
        std::shared_ptr<OwnedRecorder> sink;
    };
    static std::shared_ptr<Owner> make()
    {
        auto owner = std::make_shared<Owner>();
        owner->sink = std::make_shared<OwnedRecorder>();
        // Until this is set the lock in each handler fails and events would be ignored, so it must
        // come before the listener is registered.
        owner->sink->m_owner = owner;
        return owner;
    }
    // Tells the recordset that it need not hold a share during a call. This is true only because
    // each handler below locks the owner for as long as it runs.
    bool keepsItselfAlive() const override { return true; }
    void WillMove(EventReasonEnum r, EventStatusEnum &s, Recordset &rs) override
    {
        // The share lasts until the base handler and its hook have returned. If the hook drops the
        // last outside share, the listener is destroyed as this statement ends, so no member may
        // be used after it. When the owner is already gone, the event is ignored.
        if (const auto held = m_owner.lock()) Recorder::WillMove(r, s, rs);
    }
    void MoveComplete(EventReasonEnum r, const com::ComError *e, EventStatusEnum &s, Recordset &rs) override
    {
        if (const auto held = m_owner.lock()) Recorder::MoveComplete(r, e, s, rs);
    }
    void WillChangeRecord(EventReasonEnum r, int n, EventStatusEnum &s, Recordset &rs) override
    {
        if (const auto held = m_owner.lock()) Recorder::WillChangeRecord(r, n, s, rs);
    }
    void RecordChangeComplete(EventReasonEnum r, int n, const com::ComError *e, EventStatusEnum &s,
                              Recordset &rs) override
    {
        if (const auto held = m_owner.lock()) Recorder::RecordChangeComplete(r, n, e, s, rs);
    }
    void WillChangeField(int n, const std::vector<FieldPtr> &f, EventStatusEnum &s, Recordset &rs) override
    {
        if (const auto held = m_owner.lock()) Recorder::WillChangeField(n, f, s, rs);
    }
    void FieldChangeComplete(int n, const std::vector<FieldPtr> &f, const com::ComError *e, EventStatusEnum &s,
                             Recordset &rs) override
    {
        if (const auto held = m_owner.lock()) Recorder::FieldChangeComplete(n, f, e, s, rs);
    }

private:
    // Weak, since a strong pointer back would form a cycle and neither object would ever be freed.
    std::weak_ptr<Owner> m_owner;
};

} // namespace

TEST_P(Events, AListenerKeptAliveByItsOwnerHearsInItsPlaceDeclinesCancelsAndMayGoAwayWhileTold)
{
    // Three listeners, the middle one called without a share: each event
    // reaches them in the order they were added, whoever declines or leaves.
    struct Case {
        const char *rule;
        const char *answer;   // the owned listener's log entry it answers...
        EventStatusEnum status;  // ...with this status (adStatusOK: its owner goes away instead)
        std::function<void(Recordset &)> act;
    };
    // Moves next twice and writes two different fields, so that a decline given at the first
    // occurrence shows at the second, and an owner that leaves midway still has events left to
    // miss.
    const auto work = [](Recordset &r) {
        r.MoveNext();
        r.AddNew();
        r.Fields()->Item(QStringLiteral("Id"))->setValue(9);
        r.Update();
        r.MoveFirst();
        r.MoveNext();
        r.Fields()->Item(QStringLiteral("Price"))->setValue(1);
        r.Update();
    };
    const std::vector<Case> cases = {
        {"heard like the others", "", adStatusOK, work},
        {"a move's will-notice declined for MoveNext only", "WillMove 13", adStatusUnwantedEvent, work},
        {"a field event declined for every field", "WillChangeField", adStatusUnwantedEvent, work},
        {"the owner goes away in the handler of an added row's move", "MoveComplete 10", adStatusOK, work},
        {"the owner goes away in the handler of a write", "RecordChangeComplete 3", adStatusOK, work},
        {"a cancel of a move fails it for everyone", "WillMove 12", adStatusCancel,
         [](Recordset &r) {
             r.MoveNext();
             // The first MoveFirst is cancelled. The hook answers only once, so the same move goes
             // through at the end.
             EXPECT_EQ(errorOf([&] { r.MoveFirst(); }).number(), AdoErrors::kCanceled);
             r.MoveLast();
             r.MoveFirst();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto r = fabricated(kThreeRows, GetParam().lockType);
        QStringList heard;  // every listener's entries, in the order told
        auto first = std::make_shared<Recorder>();
        auto owner = OwnedRecorder::make();
        // Watches the listener without keeping it alive, so the test can see when it is destroyed.
        std::weak_ptr<OwnedRecorder> owned = owner->sink;
        auto last = std::make_shared<Recorder>();
        first->hook = [&](const QString &e, EventStatusEnum &, Recordset &) { heard << QStringLiteral("1 ") + e; };
        last->hook = [&](const QString &e, EventStatusEnum &, Recordset &) { heard << QStringLiteral("3 ") + e; };
        bool answered = false;
        owner->sink->hook = [&](const QString &e, EventStatusEnum &s, Recordset &) {
            heard << QStringLiteral("2 ") + e;
            // An empty answer string stands for a listener that only listens. Otherwise the first
            // entry with the given prefix is answered, and later ones are just recorded.
            if (answered || !*c.answer || !e.startsWith(QLatin1String(c.answer))) return;
            answered = true;
            if (c.status == adStatusOK) owner.reset();  // the handler's share is the last one
            else s = c.status;
        };
        r->addEventListener(first);
        r->addEventListener(owner->sink);
        r->addEventListener(last);
        c.act(*r);

        // Makes sure the awaited entry did occur; otherwise the case would check nothing beyond
        // plain listening.
        EXPECT_TRUE(!*c.answer || answered);
        // Also shows that the recordset kept no share of its own: once the owner was dropped, the
        // listener is gone.
        EXPECT_EQ(owned.expired(), !owner) << "the owner lives as long as anybody holds it";
        // The first and last listeners hear everything alike; the middle one
        // what it did not decline, up to its owner's end.
        EXPECT_EQ(first->log, last->log);
        // Rebuilds the common order from the first listener's log: each event goes to 1, 2 and 3
        // before the next event is told, with 2 left out where it declined or has gone.
        QStringList expected;
        bool gone = false;
        QStringList declined;
        for (const QString &e : first->log) {
            expected << QStringLiteral("1 ") + e;
            const bool isDeclined = std::any_of(declined.cbegin(), declined.cend(),
                                                [&](const QString &d) { return e.startsWith(d); });
            // The entry being answered is still added for listener 2, and only then is it marked
            // as gone or declined. With "WillMove 13" declined, the first MoveNext gives entries
            // for 1, 2 and 3, the second only for 1 and 3, and its completion again for all three.
            if (!gone && !isDeclined) {
                expected << QStringLiteral("2 ") + e;
                if (*c.answer && e.startsWith(QLatin1String(c.answer))) {
                    if (c.status == adStatusOK) gone = true;
                    if (c.status == adStatusUnwantedEvent) declined << QString::fromLatin1(c.answer);
                }
            }
            expected << QStringLiteral("3 ") + e;
        }
        EXPECT_EQ(heard, expected);
    }
}

// Runs every test under both optimistic and batch optimistic locking, so an expected log must hold
// for an Update in either mode.
INSTANTIATE_TEST_SUITE_P(LockTypes, Events,
                         ::testing::Values(LockCase{"Immediate", adLockOptimistic}, LockCase{"Batch", adLockBatchOptimistic}));
