// Recordset events: their order, cancellation from a Will event, and
// handlers that call back into the recordset they are told about.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

class Recorder : public RecordsetEvents {
public:
    QStringList log;
    /// Called after each entry is logged; may set the status or re-enter.
    std::function<void(const QString &, EventStatusEnum &, Recordset &)> hook;

    void WillMove(EventReasonEnum r, EventStatusEnum &s, Recordset &rs) override
    {
        note(QStringLiteral("WillMove %1").arg(r), s, rs);
    }
    void MoveComplete(EventReasonEnum r, const com::ComError *e, EventStatusEnum &s, Recordset &rs) override
    {
        note(QStringLiteral("MoveComplete %1 %2").arg(r).arg(outcome(e, s)), s, rs);
    }
    void WillChangeRecord(EventReasonEnum r, int n, EventStatusEnum &s, Recordset &rs) override
    {
        note(QStringLiteral("WillChangeRecord %1").arg(r) + (n != 1 ? QStringLiteral(" x%1").arg(n) : QString()), s, rs);
    }
    void RecordChangeComplete(EventReasonEnum r, int, const com::ComError *e, EventStatusEnum &s, Recordset &rs) override
    {
        note(QStringLiteral("RecordChangeComplete %1 %2").arg(r).arg(outcome(e, s)), s, rs);
    }
    void WillChangeField(int, const std::vector<FieldPtr> &f, EventStatusEnum &s, Recordset &rs) override
    {
        note(QStringLiteral("WillChangeField ") + f.front()->Name(), s, rs);
    }
    void FieldChangeComplete(int, const std::vector<FieldPtr> &f, const com::ComError *e, EventStatusEnum &s,
                             Recordset &rs) override
    {
        note(QStringLiteral("FieldChangeComplete %1 %2").arg(f.front()->Name(), outcome(e, s)), s, rs);
    }

private:
    static QString outcome(const com::ComError *e, EventStatusEnum s)
    {
        if (e && s == adStatusErrorsOccurred) return QStringLiteral("err");
        return s == adStatusOK && !e ? QStringLiteral("ok") : QStringLiteral("?");
    }
    void note(const QString &entry, EventStatusEnum &s, Recordset &rs)
    {
        log << entry;
        if (hook) hook(entry, s, rs);
    }
};

// The two write paths: each change sent at once, or kept for UpdateBatch.
struct LockCase {
    const char *name;
    LockTypeEnum lockType;
};
void PrintTo(const LockCase &c, std::ostream *os) { *os << c.name; }

class Events : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override
    {
        rs = fabricated({{1, QStringLiteral("Alfa"), 10}, {2, QStringLiteral("Beta"), 20}, {3, QStringLiteral("Gamma"), 30}},
                        GetParam().lockType);
        rec = std::make_shared<Recorder>();
        rs->addEventListener(rec);
    }
    QStringList take()
    {
        QStringList out = rec->log;
        rec->log.clear();
        return out;
    }
    FieldPtr field(const char *name) { return rs->Fields()->Item(QString::fromLatin1(name)); }

    RecordsetPtr rs;
    std::shared_ptr<Recorder> rec;
};

} // namespace

TEST_P(Events, MovesRaiseWillMoveAndMoveCompleteWithTheirReason)
{
    rs->MoveNext();
    rs->MoveLast();
    rs->MovePrevious();
    rs->MoveFirst();
    const Variant bm = rs->Bookmark();
    rs->setBookmark(bm);

    EXPECT_EQ(take(), QStringList({"WillMove 13", "MoveComplete 13 ok", "WillMove 15", "MoveComplete 15 ok",
                                   "WillMove 14", "MoveComplete 14 ok", "WillMove 12", "MoveComplete 12 ok",
                                   "WillMove 10", "MoveComplete 10 ok"}));
}

TEST_P(Events, FirstChangeOfARowWrapsItsFieldEventsInRecordEvents)
{
    field("Price")->setValue(11);
    field("Name")->setValue(QStringLiteral("Alfa2"));

    EXPECT_EQ(take(), QStringList({"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price ok",
                                   "RecordChangeComplete 11 ok", "WillChangeField Name", "FieldChangeComplete Name ok"}));

    rs->Update();
    EXPECT_EQ(take(), QStringList({"WillChangeRecord 3", "RecordChangeComplete 3 ok"}));
}

TEST_P(Events, AddNewDeleteAndUndoRaiseTheirReasons)
{
    rs->AddNew();
    field("Id")->setValue(4);
    rs->CancelUpdate();
    EXPECT_EQ(take(), QStringList({"WillMove 10", "WillChangeRecord 1", "RecordChangeComplete 1 ok", "MoveComplete 10 ok",
                                   "WillChangeField Id", "FieldChangeComplete Id ok", "WillChangeRecord 5",
                                   "RecordChangeComplete 5 ok"}));

    field("Price")->setValue(1);
    rs->CancelUpdate();
    rs->Delete();
    EXPECT_EQ(take().mid(4), QStringList({"WillChangeRecord 4", "RecordChangeComplete 4 ok", "WillChangeRecord 2",
                                          "RecordChangeComplete 2 ok"}));
}

TEST_P(Events, MovingAwayFromAnEditWritesItBetweenWillMoveAndMoveComplete)
{
    field("Price")->setValue(12);
    take();

    rs->MoveNext();

    EXPECT_EQ(take(), QStringList({"WillMove 13", "WillChangeRecord 3", "RecordChangeComplete 3 ok", "MoveComplete 13 ok"}));
    rs->MovePrevious();
    EXPECT_EQ(field("Price")->Value().toDouble(), 12);
}

TEST_P(Events, CancelInWillMoveKeepsThePositionAndFailsTheMove)
{
    rec->hook = [](const QString &e, EventStatusEnum &s, Recordset &) {
        if (e.startsWith(QLatin1String("WillMove"))) s = adStatusCancel;
    };

    const com::ComError e = errorOf([&] { rs->MoveNext(); });

    EXPECT_EQ(e.number(), AdoErrors::kCanceled);
    EXPECT_EQ(field("Id")->Value().toLong(), 1);
    EXPECT_EQ(take(), QStringList({"WillMove 13", "MoveComplete 13 err"}));
}

TEST_P(Events, CancelInWillChangeFieldRefusesTheValueAndUndoesTheFirstChange)
{
    rec->hook = [](const QString &e, EventStatusEnum &s, Recordset &) {
        if (e == QLatin1String("WillChangeField Price")) s = adStatusCancel;
    };

    EXPECT_EQ(errorOf([&] { field("Price")->setValue(99); }).number(), AdoErrors::kCanceled);

    EXPECT_EQ(field("Price")->Value().toDouble(), 10);
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(take(), QStringList({"WillChangeRecord 11", "WillChangeField Price", "FieldChangeComplete Price err",
                                   "RecordChangeComplete 11 err"}));
}

TEST_P(Events, CancelInWillChangeRecordKeepsTheEditOpen)
{
    field("Price")->setValue(15);
    rec->hook = [](const QString &e, EventStatusEnum &s, Recordset &) {
        if (e == QLatin1String("WillChangeRecord 3")) s = adStatusCancel;
    };

    EXPECT_EQ(errorOf([&] { rs->Update(); }).number(), AdoErrors::kCanceled);

    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    EXPECT_EQ(field("Price")->Value().toDouble(), 15);
    rec->hook = nullptr;
    rs->CancelUpdate();
    EXPECT_EQ(field("Price")->Value().toDouble(), 10);
}

TEST_P(Events, HandlersMayChangeOtherFieldsAndMoveClonesWhileTold)
{
    RecordsetPtr clone = rs->Clone();
    QStringList seen;
    rec->hook = [&](const QString &e, EventStatusEnum &, Recordset &r) {
        if (e == QLatin1String("WillChangeField Price")) r.Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("changed"));
        if (e.startsWith(QLatin1String("MoveComplete"))) {
            clone->MoveLast();
            seen << r.Fields()->Item(QStringLiteral("Name"))->Value().toString() + QLatin1Char('/')
                        + clone->Fields()->Item(QStringLiteral("Name"))->Value().toString();
        }
    };

    field("Price")->setValue(50);
    rs->MoveNext();

    EXPECT_EQ(take().mid(0, 6), QStringList({"WillChangeRecord 11", "WillChangeField Price", "WillChangeField Name",
                                             "FieldChangeComplete Name ok", "FieldChangeComplete Price ok",
                                             "RecordChangeComplete 11 ok"}));
    EXPECT_EQ(seen, QStringList({"Beta/Gamma"}));
    rs->MoveFirst();
    EXPECT_EQ(field("Name")->Value().toString(), QStringLiteral("changed"));
    EXPECT_EQ(field("Price")->Value().toDouble(), 50);
}

TEST_P(Events, AHandlerThatMovesTheRecordsetDecidesWhereItEnds)
{
    bool once = false;
    rec->hook = [&](const QString &e, EventStatusEnum &, Recordset &r) {
        if (e.startsWith(QLatin1String("MoveComplete 13")) && !once) {
            once = true;
            r.MoveLast();
        }
    };

    rs->MoveNext();

    EXPECT_EQ(field("Id")->Value().toLong(), 3);
    EXPECT_EQ(take(), QStringList({"WillMove 13", "MoveComplete 13 ok", "WillMove 15", "MoveComplete 15 ok"}));
}

TEST_P(Events, ListenersMayLeaveDeclineAnEventOrGoAway)
{
    auto second = std::make_shared<Recorder>();
    rs->addEventListener(second);
    second->hook = [&](const QString &e, EventStatusEnum &s, Recordset &r) {
        if (e.startsWith(QLatin1String("WillMove"))) s = adStatusUnwantedEvent;
        if (e.startsWith(QLatin1String("MoveComplete 12"))) r.removeEventListener(second.get());
    };

    rs->MoveNext();
    rs->MoveNext();
    rs->MoveFirst();
    rs->MoveNext();
    rec.reset();  // the recordset holds its listeners weakly
    rs->MoveNext();

    EXPECT_EQ(second->log, QStringList({"WillMove 13", "MoveComplete 13 ok", "MoveComplete 13 ok", "MoveComplete 12 ok"}));
}

INSTANTIATE_TEST_SUITE_P(LockTypes, Events,
                         ::testing::Values(LockCase{"Immediate", adLockOptimistic}, LockCase{"Batch", adLockBatchOptimistic}));
