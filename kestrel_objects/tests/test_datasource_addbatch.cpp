// A batch of rows added through one data source that only adds rows, as an
// import does: the rows stored and the errors met are the same whether
// anybody else listens to the table or the data source or not, and a
// listener that joins halfway hears every row added from then on, with the
// key the write gave it.

#include "datasource_values_fixture.h"

#include "database/itfNotifyEvent.h"
#include "datasource/dataSource_p.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "com/TextValues.h"

using com::Variant;
using kotest::CardArchive;
using kotest::failureOf;

namespace {

/// What a program listening to the table hears of rows added and written.
class RowListener final : public TableEventsListener {
public:
    std::vector<int32_t> added;
    std::vector<int32_t> changeEnded;
    void OnRowAdded(const std::shared_ptr<clsDataSource> &, com::Variant &oid) override { added.push_back(oid.toLong()); }
    void OnRowChangeNotify(const std::shared_ptr<clsDataSource> &, com::Variant &oid, bool &end) override
    {
        // A row whose write waits in a batch ends its change without a key (0).
        if (end) changeEnded.push_back(oid.isNullish() ? 0 : oid.toLong());
    }
};

/// A program's listener on the data source's own recordset: the rows it is
/// asked to let change and told were written.
class RecordListener final : public ado::RecordsetEvents {
public:
    int willUpdate = 0;
    int updated = 0;
    void WillChangeRecord(ado::EventReasonEnum reason, int, ado::EventStatusEnum &, ado::Recordset &) override
    {
        if (reason == ado::adRsnUpdate) ++willUpdate;
    }
    void RecordChangeComplete(ado::EventReasonEnum reason, int, const com::ComError *, ado::EventStatusEnum &status,
                              ado::Recordset &) override
    {
        if (reason == ado::adRsnUpdate && status == ado::adStatusOK) ++updated;
    }
};

/// What a program hears of the data source's own rows: the end of each
/// write (with the key the row has then), the end of each change, and the
/// library's notice that a row was added.
class RowNotices final : public itfNotifyEvent {
public:
    std::vector<int32_t> afterUpdate;
    int changesEnded = 0;
    int addsCompleted = 0;
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &) override
    {
        if (action == krxeAddComplete) ++addsCompleted;
    }
    void listenTo(const std::shared_ptr<RowNotices> &self, clsDataSource &ds)
    {
        ds.Events()->OnExAfterUpdateRow.connect(self, [this](clsDataSource &s, bool, bool, bool) {
            afterUpdate.push_back(s.RowOID().toLong());
        });
        ds.Events()->OnStateChange.connect(self, [this](clsDataSource &, bool &end, QString &) {
            if (end) ++changesEnded;
        });
        ds.setGlobalNotificationObject(self);
    }
};

class DataSourceAddBatch : public CardArchive {
protected:
    static constexpr int kRows = 6;

    /// The batch's rows as stored, in the order written, without their keys
    /// and signatures; codes without the case's prefix.
    QStringList storedBatch(const QString &prefix)
    {
        const auto ds = source(schede, QStringLiteral("Codice LIKE '") + prefix + QStringLiteral("%'"),
                               schede->OIDColumnName());
        QStringList rows;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
            QStringList values{ds->ColValue(QStringLiteral("Codice")).toString().mid(prefix.size())};
            for (const char *name : {"Attivo", "Giorno", "Sigla", "Importo", "Pezzi"}) {
                const Variant v = ds->ColValue(QString::fromLatin1(name));
                values << (v.isNullish() ? QStringLiteral("<null>") : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    /// A data source on a new row of `code` or on the stored card of that
    /// code, its Pezzi written as 4 (into the program's batch when `batch`)
    /// and then changed to 9, not written.
    std::shared_ptr<clsDataSource> editedAgain(const QString &code, bool added, bool batch)
    {
        cn->setLockType(batch ? ado::adLockBatchOptimistic : ado::adLockOptimistic);
        auto ds = added ? source(schede, QStringLiteral("1 = 0")) : card(code);
        ds->setUseDirectSqlForUpdate(false);
        if (batch) {
            if (added) {
                ds->NewRow();
                ds->setColValue(QStringLiteral("Codice"), Variant(code));
            }
            ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(4)));
            ds->UpdateRow();
        }
        ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(9)));
        return ds;
    }
};

} // namespace

TEST_P(DataSourceAddBatch, TheRowsStoredAreTheSameAndALateListenerHearsEveryRowAddedAfterItJoined)
{
    struct Case {
        const char *prefix;
        int joinAt;  // rows added before the listeners join; -1: nobody joins
        bool bySql;
    };
    const Case cases[] = {
        {"NA", -1, false},     {"NB", 0, false}, {"NC", 3, false}, {"ND", kRows, false},
        {"NE", -1, true},      {"NF", 3, true},  {"NG", 5, false},
    };
    // The fourth row is first written with the code of the second: refused,
    // it stays pending until its code is mended.
    constexpr int kDuplicateAt = 4;
    // The table's class comes with the listeners.
    const auto tableClass = schede->DataNotificationObject();
    QStringList first;
    for (const Case &c : cases) {
        const QString prefix = QString::fromLatin1(c.prefix);
        SCOPED_TRACE(prefix.toStdString());
        schede->setDataNotificationObject(nullptr);
        cardEvents->log.clear();
        auto ds = source(schede, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        ds->setUseDirectSqlForUpdate(c.bySql);
        auto listener = std::make_shared<RowListener>();
        auto recordListener = std::make_shared<RecordListener>();
        auto notices = std::make_shared<RowNotices>();
        std::shared_ptr<clsDataSource> other;  // another data source of the table, open
        std::vector<int32_t> written;
        const auto join = [&] {
            schede->addEventListener(listener);
            schede->setDataNotificationObject(tableClass);
            notices->listenTo(notices, *ds);
            other = card(QStringLiteral("S1"));
        };
        cn->BeginTrans();
        for (int i = 0; i < kRows; ++i) {
            if (i == c.joinAt) {
                join();
                ds->Recordset()->addEventListener(recordListener);
                ASSERT_FALSE(clsDataSourceInternal::RowsAddedElsewhere(*other));
            }
            ds->NewRow();
            if (i == kDuplicateAt) {
                ds->setColValue(QStringLiteral("Codice"), Variant(prefix + QString::number(1)));
                const auto [number, description] = failureOf([&] { ds->UpdateRow(); });
                EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDuplicateError) << description.toStdString();
                EXPECT_TRUE(ds->RowAdding()) << "the refused row stays for its code to be mended";
                EXPECT_FALSE(ds->RowUpdating());
            }
            ds->setColValue(QStringLiteral("Codice"), Variant(prefix + QString::number(i)));
            ds->setColValue(QStringLiteral("Attivo"), Variant(i % 2 == 0));
            ds->setColValue(QStringLiteral("Giorno"), Variant(com::makeDate(2026, 1 + i, 10 + i, 0, 0, 0)));
            ds->setColValue(QStringLiteral("Sigla"), i == 2 ? Variant::null() : Variant(QStringLiteral("sì%1").arg(i)));
            ds->setColValue(QStringLiteral("Importo"), Variant(i * 1.25));
            ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(i * 3)));
            const Variant oid = ds->UpdateRow();
            ASSERT_FALSE(oid.isNullish());
            EXPECT_EQ(ds->RowOID().toLong(), oid.toLong()) << "the written row is current";
            EXPECT_TRUE(ds->RowAdded());
            EXPECT_FALSE(ds->RowChanging());
            EXPECT_FALSE(ds->RowUpdating());
            written.push_back(oid.toLong());
        }
        if (c.joinAt == kRows) join();
        cn->CommitTrans();

        EXPECT_EQ(int(clsDataSourceInternal::AddedRowOIDs(*ds)->Count()), kRows);
        for (const int32_t oid : written) EXPECT_TRUE(ds->RowAddedByOID(Variant(oid))) << oid;
        const std::vector<int32_t> heard =
            c.joinAt < 0 ? std::vector<int32_t>{} : std::vector<int32_t>(written.begin() + c.joinAt, written.end());
        EXPECT_EQ(listener->added, heard);
        EXPECT_EQ(listener->changeEnded, heard);
        // The data source's own listeners and the program hear each write
        // from the row they joined at; the table's class also hears the
        // refused attempt when it came before it.
        EXPECT_EQ(notices->afterUpdate, heard) << "the key the row has when its write ends";
        EXPECT_EQ(notices->changesEnded, int(heard.size()));
        EXPECT_EQ(notices->addsCompleted, int(heard.size()));
        const int refusedHeard = c.joinAt >= 0 && c.joinAt <= kDuplicateAt ? 1 : 0;
        EXPECT_EQ(cardEvents->log.count(QStringLiteral("OnUpdateRow")), int(heard.size()) + refusedHeard);
        if (!c.bySql) {
            // The data source's own handler wants none of an update's will-change
            // notice; a listener of the program still hears it for every row
            // and for the refused attempt.
            EXPECT_EQ(recordListener->willUpdate, int(heard.size()) + refusedHeard);
            EXPECT_EQ(recordListener->updated, int(heard.size()));
        }
        if (other) {
            EXPECT_EQ(clsDataSourceInternal::RowsAddedElsewhere(*other), c.joinAt < kRows)
                << "another data source of the table learns of rows added after it opened";
        }

        const QStringList stored = storedBatch(prefix);
        ASSERT_EQ(stored.size(), kRows);
        if (first.isEmpty()) first = stored;
        else EXPECT_EQ(stored, first) << "every road stores the same rows";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceAddBatch, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST_P(DataSourceAddBatch, RowsAddedOnABatchOptimisticConnectionGetTheirKeysWhenTheBatchIsSent)
{
    // A program that puts its connection in batch mode: on the cursor's road
    // a row written in the data source's own rows waits there until the
    // program sends the batch; a key the database numbers is only known
    // then, and the row cannot be read back before. By statements, and
    // through the one-row record of a selection that lacks columns (which
    // the program cannot reach), every row is stored at once.
    struct Case {
        const char *prefix;
        bool bySql;
        bool onlyAdding;
        const char *fields;  // the selection's fields; null: all
        Kestrel_QueryOptions completeInfo;
        bool inOwnRows;  // written in the data source's own rows
    };
    const Case cases[] = {{"BA", false, true, nullptr, oqoSimple, true},
                          {"BB", false, false, nullptr, oqoSimple, true},
                          {"BC", true, true, nullptr, oqoSimple, true},
                          {"BD", false, false, "Codice, Pezzi", oqoSimple, false},
                          {"BE", false, false, nullptr, oqoComplete, true}};
    for (const Case &c : cases) {
        const QString prefix = QString::fromLatin1(c.prefix);
        SCOPED_TRACE(prefix.toStdString());
        cn->setLockType(ado::adLockBatchOptimistic);
        auto ds = source(schede, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(c.onlyAdding);
        ds->setUseDirectSqlForUpdate(c.bySql);
        if (c.fields) ds->setSelFields(QString::fromLatin1(c.fields));
        ds->setCompleteInfo(c.completeInfo);
        const bool waits = !c.bySql && c.inOwnRows;
        std::vector<Variant> returned;
        for (int i = 0; i < 3; ++i) {
            ds->NewRow();
            ds->setColValue(QStringLiteral("Codice"), Variant(prefix + QString::number(i)));
            ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(i + 1)));
            returned.push_back(ds->UpdateRow());
            ASSERT_EQ(ds->Recordset()->LockType(), ado::adLockBatchOptimistic);
            EXPECT_FALSE(ds->RowChanging());
            const Variant key = stored(schede->OIDColumnName(), prefix + QString::number(i));
            if (waits) {
                EXPECT_TRUE(key.isNullish()) << "not sent yet";
                EXPECT_TRUE(returned.back().isNullish()) << "a key still to be numbered";
                EXPECT_TRUE(ds->RowOID().isNullish());
            } else {
                EXPECT_EQ(returned.back().toLong(), key.toLong());
                EXPECT_EQ(ds->RowOID().toLong(), key.toLong());
                EXPECT_TRUE(ds->RowAdded());
            }
        }
        if (waits) ds->Recordset()->UpdateBatch();

        // Every row is stored once, with its values; the current row (the
        // last written) and every other one read their stored keys.
        std::vector<int32_t> keys;
        for (int i = 0; i < 3; ++i) {
            const QString code = prefix + QString::number(i);
            EXPECT_EQ(stored(QStringLiteral("Pezzi"), code).toLong(), i + 1);
            keys.push_back(stored(schede->OIDColumnName(), code).toLong());
            ASSERT_GT(keys.back(), 0);
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Schede WHERE Codice LIKE '") + prefix
                         + QStringLiteral("%'"))
                      .toLong(),
                  3);
        EXPECT_EQ(ds->RowOID().toLong(), keys.back());
        EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), prefix + QStringLiteral("2"));
        if (c.inOwnRows) {
            int seen = 0;
            for (bool more = ds->RowFirst(); more; more = ds->RowNext(), ++seen) {
                const int at = ds->ColValue(QStringLiteral("Pezzi")).toLong() - 1;
                ASSERT_TRUE(at >= 0 && at < 3);
                EXPECT_EQ(ds->RowOID().toLong(), keys[size_t(at)]);
            }
            EXPECT_EQ(seen, 3);
        }

        // The next row is written the same way, and the rows already sent stay as they are.
        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), Variant(prefix + QStringLiteral("3")));
        ds->UpdateRow();
        if (waits) ds->Recordset()->UpdateBatch();
        EXPECT_EQ(ds->RowOID().toLong(), stored(schede->OIDColumnName(), prefix + QStringLiteral("3")).toLong());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Schede WHERE Codice LIKE '") + prefix
                         + QStringLiteral("%'"))
                      .toLong(),
                  4);
        cn->setLockType(ado::adLockOptimistic);
    }
}

TEST_P(DataSourceAddBatch, ARowRefusedThroughTheTemporaryRecordStaysToBeMendedWhateverTheLockType)
{
    // A selection that lacks columns writes its new rows through a one-row
    // record of the library's own. A row refused there (a duplicate code)
    // stays in its edit, with what was typed, until the program mends it,
    // also when the connection keeps batches.
    for (const auto lockType : {ado::adLockOptimistic, ado::adLockBatchOptimistic}) {
        SCOPED_TRACE(int(lockType));
        const QString prefix = lockType == ado::adLockOptimistic ? QStringLiteral("TO") : QStringLiteral("TB");
        const auto code = [&](int i) { return prefix + QString::number(i); };
        cn->setLockType(lockType);
        auto ds = source(schede, QStringLiteral("1 = 0"));
        ds->setSelFields(QStringLiteral("Codice, Pezzi"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), Variant(code(0)));
        ds->UpdateRow();

        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), Variant(code(0)));
        ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(7)));
        const auto [number, description] = failureOf([&] { ds->UpdateRow(); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDuplicateError) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("CHIAVE: [Codice='") + code(0) + QStringLiteral("']")))
            << "the key refused is the row's: " << description.toStdString();
        ASSERT_TRUE(ds->RowAdding()) << "the refused row stays for its code to be mended";
        EXPECT_EQ(ds->ColValue(QStringLiteral("Pezzi")).toLong(), 7);

        ds->setColValue(QStringLiteral("Codice"), Variant(code(1)));
        const Variant oid = ds->UpdateRow();
        const Variant key = stored(schede->OIDColumnName(), code(1));
        ASSERT_FALSE(key.isNullish()) << "the mended row is stored at once";
        EXPECT_EQ(oid.toLong(), key.toLong());
        EXPECT_EQ(ds->RowOID().toLong(), key.toLong());
        EXPECT_EQ(stored(QStringLiteral("Pezzi"), code(1)).toLong(), 7);

        // The next row goes the same way.
        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), Variant(code(2)));
        ds->UpdateRow();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Schede WHERE Codice LIKE '") + prefix
                         + QStringLiteral("%'"))
                      .toLong(),
                  3);
        cn->setLockType(ado::adLockOptimistic);
    }
}

TEST_P(DataSourceAddBatch, ARowWaitingInTheProgramsBatchIsWrittenForTheDataSourceAndRecordedAsAddedWhenSent)
{
    // On the cursor's road a batch connection keeps the written rows until
    // the program sends them. For the data source each is written: no
    // state test calls it new or changing, and a cancel does not throw it
    // away. Once sent, each has its key and is recorded as added here, and
    // the other data sources of the table hear of it.
    cn->setLockType(ado::adLockBatchOptimistic);
    auto ds = source(schede, QStringLiteral("1 = 0"));
    ds->setUseDirectSqlForUpdate(false);
    auto listener = std::make_shared<RowListener>();
    schede->addEventListener(listener);
    const auto other = card(QStringLiteral("S1"));
    for (const char *code : {"W0", "W1"}) {
        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), Variant(QString::fromLatin1(code)));
        ds->UpdateRow();
        ASSERT_TRUE(stored(schede->OIDColumnName(), QString::fromLatin1(code)).isNullish()) << "waits for the batch";

        EXPECT_FALSE(ds->RowAdding());
        EXPECT_FALSE(ds->RowChanging());
        EXPECT_FALSE(ds->RowEditing());
        EXPECT_FALSE(ds->RowChangingDataStarted());
        EXPECT_FALSE(ds->RowAdded()) << "no key yet";
        EXPECT_FALSE(ds->CancelRow()) << "nothing of the data source's own is pending";
        EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QString::fromLatin1(code));
    }
    EXPECT_TRUE(listener->added.empty());

    ds->Recordset()->UpdateBatch();

    const int32_t first = stored(schede->OIDColumnName(), QStringLiteral("W0")).toLong();
    const int32_t second = stored(schede->OIDColumnName(), QStringLiteral("W1")).toLong();
    ASSERT_GT(first, 0) << "the cancel left the row in the batch";
    ASSERT_GT(second, 0);
    EXPECT_EQ(ds->RowOID().toLong(), second);
    EXPECT_TRUE(ds->RowAdded());
    EXPECT_TRUE(ds->RowAddedByOID(Variant(first)));
    EXPECT_EQ(ds->DataAdded(), 2);
    EXPECT_EQ(listener->added, (std::vector<int32_t>{first, second}));
    EXPECT_TRUE(clsDataSourceInternal::RowsAddedElsewhere(*other));

    // A batch sent again has nothing new: nothing is recorded twice.
    ds->Recordset()->UpdateBatch();
    EXPECT_EQ(listener->added.size(), 2u);
    cn->setLockType(ado::adLockOptimistic);
}

TEST_P(DataSourceAddBatch, AnEditOfARowWaitingInTheBatchIsCancelledAloneAndTheWriteStays)
{
    // Changed again after its write went into the program's batch, a row
    // loses only the new change when it is cancelled: what was written
    // stays there and is stored when the batch is sent.
    struct Case {
        const char *rule;
        const char *code;
        bool added;  // a new row; else the stored card of that code
    };
    const Case cases[] = {{"a new row", "E0", true}, {"a stored row", "S2", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const QString code = QString::fromLatin1(c.code);
        auto ds = editedAgain(code, c.added, true);
        ASSERT_TRUE(ds->RowEditing());

        EXPECT_TRUE(ds->CancelRow());

        EXPECT_FALSE(ds->RowChanging());
        EXPECT_EQ(ds->ColValue(QStringLiteral("Pezzi")).toLong(), 4);
        ds->Recordset()->UpdateBatch();
        EXPECT_EQ(stored(QStringLiteral("Pezzi"), code).toLong(), 4);
        cn->setLockType(ado::adLockOptimistic);
    }
}

TEST_P(DataSourceAddBatch, EditRowOnARowWaitingInTheBatchStartsAnEditOfIt)
{
    // Its write waiting in the program's batch, a row (a new one too) is
    // no longer being added: EditRow edits it, and a cancel takes only the edit.
    const struct {
        const char *rule;
        const char *code;
        bool added;
    } cases[] = {{"a new row", "E2", true}, {"a stored row", "S2", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        const QString code = QString::fromLatin1(c.code);
        cn->setLockType(ado::adLockBatchOptimistic);
        auto ds = c.added ? source(schede, QStringLiteral("1 = 0")) : card(code);
        ds->setUseDirectSqlForUpdate(false);
        if (c.added) ds->NewRow({{QStringLiteral("Codice"), Variant(code)}});
        ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(4)));
        ds->UpdateRow();
        ASSERT_FALSE(ds->RowChanging());

        ds->EditRow();

        EXPECT_TRUE(ds->RowEditing());
        EXPECT_FALSE(ds->RowAdding());
        ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(9)));
        EXPECT_TRUE(ds->CancelRow());
        EXPECT_EQ(ds->ColValue(QStringLiteral("Pezzi")).toLong(), 4);
        ds->Recordset()->UpdateBatch();
        EXPECT_EQ(stored(QStringLiteral("Pezzi"), code).toLong(), 4);
        cn->setLockType(ado::adLockOptimistic);
    }
}

TEST_P(DataSourceAddBatch, ACancelledEditOfARowWaitingInTheBatchTellsTheValuesTheRowGoesBackTo)
{
    // A cancel puts the edited columns back one by one, and whoever hears of
    // a column put back finds in it the value the row keeps. A row whose
    // write waits in the program's batch keeps that write, not the values
    // it was read with; a row edited without a batch shows the rule.
    struct Case {
        const char *rule;
        const char *code;
        bool added;  // a new row; else the stored card of that code
        bool batch;
        int32_t kept;  // Pezzi after the cancel
    };
    const Case cases[] = {{"a new row in the batch", "E1", true, true, 4},
                          {"a stored row in the batch", "S2", false, true, 4},
                          {"a stored row without a batch", "S1", false, false, 7}};
    auto owner = std::make_shared<int>(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const QString code = QString::fromLatin1(c.code);
        auto ds = editedAgain(code, c.added, c.batch);
        QStringList heard;
        const auto note = [&heard](const char *when, clsDataSource &s, const QString &column) {
            heard << QStringLiteral("%1 %2=%3").arg(QLatin1String(when), column, s.ColValue(column).toString());
        };
        ds->Events()->OnBeforeUpdateField.connect(owner, [&](clsDataSource &s, QString &column) { note("before", s, column); });
        ds->Events()->OnUpdateField.connect(owner, [&](clsDataSource &s, QString &column) { note("after", s, column); });

        EXPECT_TRUE(ds->CancelRow());

        EXPECT_EQ(heard, (QStringList{QStringLiteral("before Pezzi=9"), QStringLiteral("after Pezzi=%1").arg(c.kept)}));
        EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), code);
        EXPECT_EQ(ds->ColValue(QStringLiteral("Pezzi")).toLong(), c.kept);
        ds->Events()->OnBeforeUpdateField.disconnect(owner.get());
        ds->Events()->OnUpdateField.disconnect(owner.get());
        if (c.batch) ds->Recordset()->UpdateBatch();
        EXPECT_EQ(stored(QStringLiteral("Pezzi"), code).toLong(), c.kept);
        cn->setLockType(ado::adLockOptimistic);
    }
}
