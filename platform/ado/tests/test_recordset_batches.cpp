// The documented rules of batch changes, of the events around a canceled
// operation and of saving a filtered recordset: which rows each
// AffectEnum value reaches, the arguments Delete and CancelBatch refuse,
// the error a Complete event tells of after its Will event was canceled,
// the reason CancelBatch gives, the rows Save writes, and what EditMode
// tells in batch mode.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "ado/Stream.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Renames the row with this Id and calls Update, which in batch mode leaves the change pending. It
// clears the filter, since Find looks through the visible rows, and leaves the recordset standing
// on the renamed row. A caller that wants a filter must therefore set it afterwards. The Id must
// exist, or there is no current row to write to.
void setName(Recordset &rs, int id, const QString &name)
{
    rs.setFilter(int32_t(adFilterNone));
    // Starting at the first row makes the result independent of the current one: after a rename of
    // row 3, a forward search from there would miss Id 1.
    rs.Find(QStringLiteral("Id = %1").arg(id), 0, adSearchForward, Variant(int32_t(adBookmarkFirst)));
    rs.Fields()->Item(QStringLiteral("Name"))->setValue(name);
    rs.Update();
}

// Reads the names through the pending-records filter, in row order. The filter the caller had set
// is not put back, so this belongs after the call under test.
QStringList pendingNames(Recordset &rs)
{
    rs.setFilter(int32_t(adFilterPendingRecords));
    const QStringList out = names(rs);
    rs.setFilter(int32_t(adFilterNone));
    return out;
}

} // namespace

// Two rows carry pending changes, Alfa* (Id 1) and Gamma* (Id 3), and the criteria filter shows
// just the first. A call that respects the filter leaves Gamma* pending, and one that ignores it
// leaves nothing.
TEST(RecordsetBatches, AffectAllReachesTheRowsTheDocumentedRuleGives)
{
    struct Case {
        const char *rule;
        Variant filter;
        std::function<void(Recordset &)> call;
        // The names whose change the call did not reach. A change sent by UpdateBatch and one
        // undone by CancelBatch both drop out of this list, so an empty list means that both rows
        // were reached.
        QStringList stillPending;
    };
    // The kind of the Variant chooses the kind of filter: a text is a criteria filter, a number
    // from FilterGroupEnum a filter group. adAffectAll treats the two differently.
    const Variant criteria{QStringLiteral("Id = 1")};
    const Variant group{int32_t(adFilterPendingRecords)};
    const std::vector<Case> cases = {
        {"UpdateBatch adAffectAll under a criteria filter affects the rows visible through it", criteria,
         [](Recordset &rs) { rs.UpdateBatch(adAffectAll); }, {"Gamma*"}},
        {"UpdateBatch adAffectAll under a filter group affects every row", group,
         [](Recordset &rs) { rs.UpdateBatch(adAffectAll); }, {}},
        {"UpdateBatch adAffectAll without a filter affects every row", Variant(int32_t(adFilterNone)),
         [](Recordset &rs) { rs.UpdateBatch(adAffectAll); }, {}},
        {"UpdateBatch adAffectGroup affects the rows the filter shows", criteria,
         [](Recordset &rs) { rs.UpdateBatch(adAffectGroup); }, {"Gamma*"}},
        {"CancelBatch adAffectAll under a criteria filter undoes the visible rows only", criteria,
         [](Recordset &rs) { rs.CancelBatch(adAffectAll); }, {"Gamma*"}},
        {"CancelBatch adAffectAll under a filter group undoes every row", group,
         [](Recordset &rs) { rs.CancelBatch(adAffectAll); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows);
        setName(*rs, 1, QStringLiteral("Alfa*"));
        setName(*rs, 3, QStringLiteral("Gamma*"));
        // Set after both renames, because setName ends with no filter in force.
        rs->setFilter(c.filter);
        c.call(*rs);
        EXPECT_EQ(pendingNames(*rs), c.stillPending);
    }
}

TEST(RecordsetBatches, DeleteAndCancelBatchRefuseTheAffectValuesOutsideTheirScope)
{
    struct Case {
        const char *rule;
        int lockType;
        std::function<void(Recordset &)> call;
        // Zero marks a case whose call must succeed; any other value is the error number it must
        // raise.
        int32_t error;
        QStringList after;   // the names then visible
    };
    const std::vector<Case> cases = {
        {"adAffectAll is not a valid argument to Delete", adLockBatchOptimistic,
         [](Recordset &rs) { rs.Delete(adAffectAll); }, AdoErrors::kInvalidArgument, {"Alfa", "Beta", "Gamma"}},
        {"adAffectAllChapters is not a valid argument to Delete", adLockBatchOptimistic,
         [](Recordset &rs) { rs.Delete(adAffectAllChapters); }, AdoErrors::kInvalidArgument, {"Alfa", "Beta", "Gamma"}},
        {"Delete adAffectGroup deletes the rows the filter shows", adLockBatchOptimistic,
         [](Recordset &rs) {
             // Hides Alfa, so the group to delete is Beta and Gamma.
             rs.setFilter(QStringLiteral("Price > 15"));
             rs.Delete(adAffectGroup);
             // Shows every remaining row again, so that the names compared below include Alfa,
             // which the filter had hidden from the deletion.
             rs.setFilter(int32_t(adFilterNone));
         },
         0, {"Alfa"}},
        {"CancelBatch without adAffectCurrent in immediate update mode is an error", adLockOptimistic,
         [](Recordset &rs) {
             // Left without Update, so that CancelBatch meets an edit still in progress.
             rs.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("mai"));
             rs.CancelBatch(adAffectAll);
         },
         AdoErrors::kIllegalOperation, {"mai", "Beta", "Gamma"}},
        {"CancelBatch adAffectCurrent in immediate update mode drops the current edit", adLockOptimistic,
         [](Recordset &rs) {
             rs.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("mai"));
             rs.CancelBatch(adAffectCurrent);
         },
         0, {"Alfa", "Beta", "Gamma"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows, c.lockType);
        if (c.error) EXPECT_EQ(errorOf([&] { c.call(*rs); }).number(), c.error);
        else c.call(*rs);
        // Writes an edit that the call left open. After the refused CancelBatch the edit survives
        // and "mai" becomes the first name; after adAffectCurrent there is no edit left, Update is
        // skipped and Alfa stands.
        if (rs->EditMode() != adEditNone) rs->Update();
        EXPECT_EQ(names(*rs), c.after);
    }
}

namespace {

// Tells what each Complete event was told, and cancels the Will event named.
class Canceller : public RecordsetEvents {
public:
    // Left unset it matches none of the three words, and the listener then records without
    // canceling.
    QString cancel;        // "Move", "Record", "Field"
    QStringList told;      // "<event> <error number in hex>" or "<event> none"
    // One entry for every WillChangeRecord whose reason is an undo, in the order they come, so an
    // undo announced twice would show as two entries.
    QList<int> undoReasons;

    void WillMove(EventReasonEnum, EventStatusEnum &s, Recordset &) override { ask("Move", s); }
    void MoveComplete(EventReasonEnum, const com::ComError *e, EventStatusEnum &, Recordset &) override
    {
        tell("MoveComplete", e);
    }
    void WillChangeRecord(EventReasonEnum r, int, EventStatusEnum &s, Recordset &) override
    {
        // Noted before ask, so the reason is kept even when the same event is then canceled.
        if (r == adRsnUndoUpdate || r == adRsnUndoAddNew || r == adRsnUndoDelete) undoReasons << int(r);
        ask("Record", s);
    }
    void RecordChangeComplete(EventReasonEnum, int, const com::ComError *e, EventStatusEnum &, Recordset &) override
    {
        tell("RecordChangeComplete", e);
    }
    void WillChangeField(int, const std::vector<FieldPtr> &, EventStatusEnum &s, Recordset &) override
    {
        ask("Field", s);
    }
    void FieldChangeComplete(int, const std::vector<FieldPtr> &, const com::ComError *e, EventStatusEnum &,
                             Recordset &) override
    {
        tell("FieldChangeComplete", e);
    }

private:
    // The status is the recordset's own, passed by reference: writing adStatusCancel into it is
    // the veto. When the word does not match, the status stays as it came.
    void ask(const char *what, EventStatusEnum &s)
    {
        if (cancel == QLatin1String(what)) s = adStatusCancel;
    }
    // A null error means the operation went through and is written as "none". Otherwise the number
    // goes through the same hex helper the expectations use, so the texts compare directly.
    void tell(const char *event, const com::ComError *e)
    {
        told << QString::fromLatin1(event) + QLatin1Char(' ') + (e ? hex(e->number()) : QStringLiteral("none"));
    }
};

} // namespace

// Two different errors are at work: the Complete event is told kOperationCancelled, while the
// caller of the canceled method receives kCanceled.
TEST(RecordsetBatches, ACanceledWillEventTellsItsCompleteEventOperationCancelled)
{
    const QString cancelled = hex(AdoErrors::kOperationCancelled);
    struct Case {
        const char *rule;
        const char *cancel;
        std::function<void(Recordset &)> call;
        // The Complete events that carried an error, in the order they were raised. For the field
        // case FieldChangeComplete must come before RecordChangeComplete.
        QStringList told;
    };
    const std::vector<Case> cases = {
        {"a move canceled in WillMove: MoveComplete is told adErrOperationCancelled", "Move",
         [](Recordset &rs) { rs.MoveNext(); }, {"MoveComplete " + cancelled}},
        {"a deletion canceled in WillChangeRecord: RecordChangeComplete is told adErrOperationCancelled", "Record",
         [](Recordset &rs) { rs.Delete(); }, {"RecordChangeComplete " + cancelled}},
        {"a value canceled in WillChangeField: FieldChangeComplete is told adErrOperationCancelled, and so is "
         "the RecordChangeComplete of the row's first change it would have begun",
         "Field", [](Recordset &rs) { rs.Fields()->Item(1)->setValue(QStringLiteral("x")); },
         {"FieldChangeComplete " + cancelled, "RecordChangeComplete " + cancelled}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows);
        auto sink = std::make_shared<Canceller>();
        sink->cancel = QString::fromLatin1(c.cancel);
        rs->addEventListener(sink);
        EXPECT_EQ(hex(errorOf([&] { c.call(*rs); }).number()), hex(AdoErrors::kCanceled))
            << "the caller still receives its own cancel error";
        // Events that ended well are dropped, so a case lists just its failures and does not
        // depend on which other events the operation raises.
        QStringList completes;
        for (const QString &t : sink->told) {
            if (!t.endsWith(QLatin1String(" none"))) completes << t;
        }
        EXPECT_EQ(completes, c.told);
    }
}

TEST(RecordsetBatches, CancelBatchNamesWhatItUndoes)
{
    struct Case {
        const char *rule;
        // Makes the one pending change that CancelBatch will then have to undo.
        std::function<void(Recordset &)> change;
        int reason;
    };
    const std::vector<Case> cases = {
        {"undoing a pending deletion has the reason adRsnUndoDelete", [](Recordset &rs) { rs.Delete(); },
         adRsnUndoDelete},
        {"undoing a pending addition has the reason adRsnUndoAddNew",
         [](Recordset &rs) {
             rs.AddNew();
             rs.Fields()->Item(0)->setValue(9);
             rs.Update();
         },
         adRsnUndoAddNew},
        {"undoing a pending update has the reason adRsnUndoUpdate",
         [](Recordset &rs) { setName(rs, 2, QStringLiteral("Beta*")); }, adRsnUndoUpdate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows);
        // Runs before the listener is attached, so the events of the change itself cannot mix with
        // those of the undoing.
        c.change(*rs);
        auto sink = std::make_shared<Canceller>();
        rs->addEventListener(sink);
        rs->CancelBatch();
        // Exactly one reason: a missing, repeated or different one fails.
        EXPECT_EQ(sink->undoReasons, QList<int>({c.reason}));
        // All three undoings lead back to the same rows: the deleted row returns, the added one
        // goes, and Beta* is Beta again.
        EXPECT_EQ(names(*rs), QStringList({"Alfa", "Beta", "Gamma"}));
    }
}

TEST(RecordsetBatches, SaveLeavesOutOnlyTheRowsACriteriaFilterHides)
{
    struct Case {
        const char *rule;
        // A function rather than a value, because a bookmark has to be taken from the very
        // recordset it will filter.
        std::function<Variant(Recordset &)> filter;
        QStringList saved;
    };
    const std::vector<Case> cases = {
        {"a criteria filter limits the rows saved", [](Recordset &) { return Variant(QStringLiteral("Price > 15")); },
         {"Beta", "Gamma*"}},
        {"a filter group does not limit the rows saved", [](Recordset &) { return Variant(int32_t(adFilterPendingRecords)); },
         {"Alfa", "Beta", "Gamma*"}},
        {"an array of bookmarks does not limit the rows saved",
         [](Recordset &rs) {
             // setName left the recordset on row 3. Moving first makes the array hold Alfa's
             // bookmark alone, so saving all three rows proves that the array was ignored.
             rs.MoveFirst();
             return Variant(com::SafeArray::fromList({rs.Bookmark()}));
         },
         {"Alfa", "Beta", "Gamma*"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows);
        // Gives the filter group something to show: under it Gamma* alone is visible, yet all
        // three rows must be saved.
        setName(*rs, 3, QStringLiteral("Gamma*"));
        rs->setFilter(c.filter(*rs));
        for (int format : {int(adPersistXML), int(adPersistADTG)}) {
            // A new stream for each format, so the second Save does not share one with the first.
            // The filter on rs stays in force for both.
            auto stream = Stream::create();
            stream->Open();
            rs->Save(Variant(stream), format);
            auto back = Recordset::create();
            back->Open(Variant(stream));
            EXPECT_EQ(names(*back), c.saved) << format;
            // Checked after the names, on the reopened recordset: Gamma* must come back as a
            // pending change and not as a plain value, with no other row pending.
            EXPECT_EQ(pendingNames(*back), QStringList({"Gamma*"})) << "the pending change travels";
        }
    }
}

TEST(RecordsetBatches, InBatchModeEditModeTellsOfTheFirstChangeUntilTheBatchEnds)
{
    struct Case {
        const char *rule;
        int lockType;
        std::function<void(Recordset &)> act;
        int editMode;
    };
    // Leaves the edit in progress; the cases that need it saved call Update themselves.
    const auto edit = [](Recordset &rs, const char *name) {
        rs.Fields()->Item(QStringLiteral("Name"))->setValue(QString::fromLatin1(name));
    };
    // Ends with Update, so the addition is pending and the new row is current.
    const auto add = [](Recordset &rs) {
        rs.AddNew();
        rs.Fields()->Item(QStringLiteral("Id"))->setValue(4);
        rs.Update();
    };
    const std::vector<Case> cases = {
        {"Update of a change leaves adEditInProgress", adLockBatchOptimistic,
         [&](Recordset &rs) {
             edit(rs, "uno");
             rs.Update();
         },
         adEditInProgress},
        {"Update of a new row leaves adEditAdd", adLockBatchOptimistic, add, adEditAdd},
        {"a later change of another kind does not change it", adLockBatchOptimistic,
         [&](Recordset &rs) {
             add(rs);
             // Leaves the new row, so that the edit falls on a row with no change of its own.
             rs.MoveFirst();
             edit(rs, "uno");
             rs.Update();
         },
         adEditAdd},
        {"it stays on whatever row the recordset moves to", adLockBatchOptimistic,
         [&](Recordset &rs) {
             edit(rs, "uno");
             // Moving off an edited row saves the edit as Update would, which in batch mode leaves
             // it pending.
             rs.MoveLast();
         },
         adEditInProgress},
        {"UpdateBatch sets it back to adEditNone", adLockBatchOptimistic,
         [&](Recordset &rs) {
             edit(rs, "uno");
             rs.Update();
             rs.UpdateBatch();
         },
         adEditNone},
        {"CancelBatch sets it back to adEditNone", adLockBatchOptimistic,
         [&](Recordset &rs) {
             add(rs);
             rs.CancelBatch();
             // Undoing the addition removes the row the recordset stood on, so it moves to an
             // existing row before EditMode is read.
             rs.MoveFirst();
         },
         adEditNone},
        {"a change canceled before any Update leaves adEditNone", adLockBatchOptimistic,
         [&](Recordset &rs) {
             edit(rs, "uno");
             // Nothing has become pending yet, so dropping the edit leaves no change for EditMode
             // to tell of.
             rs.CancelUpdate();
         },
         adEditNone},
        {"outside batch mode Update sets it back to adEditNone", adLockOptimistic,
         [&](Recordset &rs) {
             edit(rs, "uno");
             rs.Update();
         },
         adEditNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows, c.lockType);
        c.act(*rs);
        EXPECT_EQ(rs->EditMode(), c.editMode);
    }
    // The row's own pending change is in Status and its own edit in
    // RowEditMode, whatever EditMode tells.
    const RecordsetPtr rs = fabricated(kThreeRows);
    add(*rs);
    rs->MoveFirst();
    // The first row was never touched, yet EditMode still tells of the addition pending elsewhere
    // in the batch.
    EXPECT_EQ(rs->Status(), adRecUnmodified);
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    EXPECT_EQ(rs->RowEditMode(), adEditNone);
    // Without Update, so RowEditMode goes from adEditNone to adEditInProgress while EditMode keeps
    // adEditAdd, the kind of the batch's first change.
    edit(*rs, "uno");
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    EXPECT_EQ(rs->RowEditMode(), adEditInProgress);
}
