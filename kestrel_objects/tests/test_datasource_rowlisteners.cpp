// What a program's listeners of a data source's recordset hear while the
// data source adds rows: every move and change of each row, in order, with
// reasons and statuses, whether they listen from the start or join halfway.

#include "datasource_values_fixture.h"

#include "ado/Recordset.h"

using com::Variant;
using kotest::CardArchive;

namespace {

/// A program's listener on a recordset of the data source's rows: every
/// move and change it hears, in order, with reasons and statuses.
class EventLog final : public ado::RecordsetEvents {
public:
    QStringList *log = nullptr;
    QString who;
    void WillMove(ado::EventReasonEnum r, ado::EventStatusEnum &s, ado::Recordset &) override
    {
        note(QStringLiteral("WillMove %1 %2").arg(r).arg(s));
    }
    void MoveComplete(ado::EventReasonEnum r, const com::ComError *, ado::EventStatusEnum &s, ado::Recordset &) override
    {
        note(QStringLiteral("MoveComplete %1 %2").arg(r).arg(s));
    }
    void WillChangeRecord(ado::EventReasonEnum r, int, ado::EventStatusEnum &s, ado::Recordset &) override
    {
        note(QStringLiteral("WillChangeRecord %1 %2").arg(r).arg(s));
    }
    void RecordChangeComplete(ado::EventReasonEnum r, int, const com::ComError *, ado::EventStatusEnum &s,
                              ado::Recordset &) override
    {
        note(QStringLiteral("RecordChangeComplete %1 %2").arg(r).arg(s));
    }
    void WillChangeField(int, const std::vector<ado::FieldPtr> &f, ado::EventStatusEnum &s, ado::Recordset &) override
    {
        note(QStringLiteral("WillChangeField %1 %2").arg(f.front()->Name()).arg(s));
    }
    void FieldChangeComplete(int, const std::vector<ado::FieldPtr> &f, const com::ComError *,
                             ado::EventStatusEnum &s, ado::Recordset &) override
    {
        note(QStringLiteral("FieldChangeComplete %1 %2").arg(f.front()->Name()).arg(s));
    }

private:
    void note(const QString &entry) { *log << who + QLatin1Char(' ') + entry; }
};

class DataSourceRowListeners : public CardArchive {};

} // namespace

TEST_P(DataSourceRowListeners, ListenersOfTheRowsJoiningMidBatchHearEveryEventOfEachRowInOrder)
{
    // A program's listener of the data source's recordset and one of a clone
    // of it join halfway through a batch (before a row, between NewRow and
    // the row's values, or from a handler of the row's coming change while
    // NewRow runs): from then on they hear, for each row, what they hear
    // when they listen from the start, in the same order, with the same
    // reasons and statuses. The clone hears no moves.
    enum Join { BeforeRow, AfterNewRow, InNewRow };
    struct Case {
        const char *prefix;
        int joinAt;  // the row the listeners join at
        Join when;
    };
    const Case cases[] = {{"EA", 0, BeforeRow}, {"EB", 2, BeforeRow}, {"EC", 2, AfterNewRow},
                          {"ED", 0, AfterNewRow}, {"EE", 2, InNewRow},   {"EF", 0, InNewRow}};
    const auto owner = std::make_shared<int>(0);
    constexpr int kBatch = 4;
    std::vector<QStringList> reference;  // per row, as heard from the start
    for (const Case &c : cases) {
        const QString prefix = QString::fromLatin1(c.prefix);
        SCOPED_TRACE(prefix.toStdString());
        auto ds = source(schede, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        QStringList log;
        auto own = std::make_shared<EventLog>();
        auto ofClone = std::make_shared<EventLog>();
        own->log = ofClone->log = &log;
        own->who = QStringLiteral("rows");
        ofClone->who = QStringLiteral("clone");
        ado::RecordsetPtr clone;
        const auto join = [&] {
            ds->Recordset()->addEventListener(own);
            clone = ds->Recordset()->Clone();
            clone->addEventListener(ofClone);
        };
        bool joinInHandler = false;
        ds->Events()->OnExChangeRowNotifyChild.connect(owner, [&](clsDataSource &, bool end, const QString &) {
            if (!end && std::exchange(joinInHandler, false)) join();
        });
        std::vector<QStringList> rows(kBatch);
        cn->BeginTrans();
        for (int i = 0; i < kBatch; ++i) {
            if (i == c.joinAt && c.when == BeforeRow) join();
            log.clear();
            joinInHandler = i == c.joinAt && c.when == InNewRow;
            ds->NewRow();
            EXPECT_FALSE(joinInHandler) << "row " << i << ": the change's handler was not called";
            if (i == c.joinAt && c.when == AfterNewRow) join();
            ds->setColValue(QStringLiteral("Codice"), Variant(prefix + QString::number(i)));
            ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(i)));
            ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("s%1").arg(i)));
            ASSERT_FALSE(ds->UpdateRow().isNullish());
            rows[size_t(i)] = log;
        }
        cn->CommitTrans();

        for (int i = 0; i < c.joinAt; ++i) EXPECT_TRUE(rows[size_t(i)].isEmpty()) << "row " << i << " before joining";
        if (reference.empty()) {
            // Heard from the first NewRow: the add, its move, the values, the write.
            ASSERT_EQ(c.joinAt, 0);
            ASSERT_EQ(c.when, BeforeRow);
            reference = rows;
            const QStringList &row = reference.front();
            ASSERT_GE(row.size(), 8);
            EXPECT_EQ(row.mid(0, 6), QStringList({"rows WillMove 10 1", "rows WillChangeRecord 1 1",
                                                  "clone WillChangeRecord 1 1", "rows RecordChangeComplete 1 1",
                                                  "clone RecordChangeComplete 1 1", "rows MoveComplete 10 1"}));
            EXPECT_EQ(row.mid(row.size() - 4), QStringList({"rows WillChangeRecord 3 1", "clone WillChangeRecord 3 1",
                                                            "rows RecordChangeComplete 3 1",
                                                            "clone RecordChangeComplete 3 1"}));
            for (const char *name : {"Codice", "Pezzi", "Sigla"}) {
                for (const char *who : {"rows", "clone"}) {
                    for (const char *event : {"WillChangeField", "FieldChangeComplete"})
                        EXPECT_TRUE(row.contains(QStringLiteral("%1 %2 %3 1").arg(who, event, name)))
                            << who << ' ' << event << ' ' << name;
                }
            }
            for (int i = 1; i < kBatch; ++i) EXPECT_EQ(rows[size_t(i)], row) << "row " << i;
            continue;
        }
        for (int i = c.joinAt; i < kBatch; ++i) {
            QStringList expected = reference[size_t(i)];
            // Joined after NewRow: the row's values and write only. Joined
            // while the change is asked: all but the move asked before and
            // the own listener's part of that question.
            if (i == c.joinAt && c.when == AfterNewRow) expected = expected.mid(6);
            if (i == c.joinAt && c.when == InNewRow) {
                expected.removeOne(QStringLiteral("rows WillMove 10 1"));
                expected.removeOne(QStringLiteral("rows WillChangeRecord 1 1"));
            }
            EXPECT_EQ(rows[size_t(i)], expected) << "row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceRowListeners, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
