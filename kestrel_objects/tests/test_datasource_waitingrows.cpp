// A new row that nobody hears of may wait unplaced, its values beside it,
// until anything could tell: then it is placed as NewRow and setColValue
// would have placed it. Each case here runs twice, with rows waiting and
// without, and both runs must leave the same: the rows stored, what the
// data source reads of them, the keys UpdateRow gave back, the events a
// listener or a table class heard and in which order, and the failure of a
// value the field refuses or of a duplicate key, with the row left in add.

#include "datasource_fixture.h"
#include "datasource_recorder.h"

#include "datasource/dataSource_p.h"
#include "datasource/rows/writtenNames_p.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <functional>

using com::Variant;
using kotest::DataSourceArchive;

namespace {

constexpr int kAdded = 6;
constexpr int kColumns = 4;
const QString kColumn[kColumns] = {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Prezzo"),
                                   QStringLiteral("Quantita")};

/// The value of a column in the n-th row added.
Variant valueOf(int row, int column)
{
    switch (column) {
    case 0: return Variant(QStringLiteral("N%1").arg(row, 3, 10, QLatin1Char('0')));
    case 1: return Variant(QStringLiteral("Nuovo %1").arg(row));
    case 2: return Variant(row * 1.25);
    default: return Variant(int32_t(row * 3));
    }
}

/// Rows a program loads: plain columns, a unique code, no reference.
class tblNuovi final : public itfDefTable {
public:
    std::shared_ptr<itfSetData> setData;
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Nuovi"));
        identity.setDescription(QStringLiteral("Articoli caricati"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Descrizione"), krxdText, 50);
        col.Add(QStringLiteral("Prezzo"), krxdDouble);
        col.Add(QStringLiteral("Quantita"), krxdInteger);
        // Given by no row unless a case writes it: a row may leave it Null.
        col.Add(QStringLiteral("Nota"), krxdText, 20, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("Codice"), true);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = setData; }
};

/// What one run left.
struct Outcome {
    QStringList stored;    // the rows of the archive added, keys counted from the first
    QStringList read;      // the same read back by the data source, walking it
    QStringList keys;      // what UpdateRow gave back, counted from the first
    QStringList heard;     // what a listener or the table class heard
    QStringList failures;  // number and text of each failure met
    int waited = 0;        // rows that waited unplaced after their NewRow
    int unplaced = 0;      // rows UpdateRow stored without ever placing them
    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << "stored: " << o.stored.join(QStringLiteral("; ")).toStdString()
        << "\nread: " << o.read.join(QStringLiteral("; ")).toStdString()
        << "\nkeys: " << o.keys.join(QLatin1Char(' ')).toStdString()
        << "\nheard: " << o.heard.join(QStringLiteral(", ")).toStdString()
        << "\nfailures: " << o.failures.join(QStringLiteral("; ")).toStdString() << "\nwaited: " << o.waited
        << "\nunplaced: " << o.unplaced;
}

/// What happens between two values: the row, the column just written (-1
/// after NewRow, kColumns after UpdateRow).
using Between = std::function<void(clsDataSource &, int row, int column, QStringList &heard)>;
/// A value given in place of the plain one, where it is not null.
using Given = std::function<Variant(int row, int column)>;

class WaitingRows : public DataSourceArchive {
protected:
    void addTables() override { nuovi = clsDatabaseInternal::AddTable(*db, nuoviClass); }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        admin->execute(QStringLiteral("INSERT INTO Nuovi (Codice, Descrizione, Prezzo, Quantita) VALUES ('A001', 'Caricato prima', 1, 1)"));
        // The program is told of nothing: a data source made from now on
        // has no one to tell of its new rows.
        db->setEventNotificationObject(nullptr);
    }

    std::shared_ptr<tblNuovi> nuoviClass = std::make_shared<tblNuovi>();
    std::shared_ptr<clsTable> nuovi;

    /// Adds kAdded rows to the table through a data source that adds
    /// only, as a program loading rows does, with rows waiting or not.
    Outcome add(bool waiting, const Between &between = {}, const Given &given = {})
    {
        const bool before = datasource::waitingNewRows();
        datasource::setWaitingNewRows(waiting);
        const auto restore = qScopeGuard([before] { datasource::setWaitingNewRows(before); });
        const uint64_t unplacedBefore = datasource::rowsStoredUnplaced();
        Outcome out;
        auto ds = source(nuovi, QStringLiteral("1 = 0"));
        ds->setOnlyForAddingRecords(true);
        const auto fail = [&out](const com::ComError &e) {
            // The statement shown carries the row's signature, a time of its own in each run.
            static const QRegularExpression signature(QStringLiteral("0\\.\\d+\\)\\]"));
            out.failures << QString::number(e.number()) + QLatin1Char(' ')
                                + QString(e.description()).replace(signature, QStringLiteral("firma)]"));
        };
        int64_t first = 0;
        for (int row = 1; row <= kAdded; ++row) {
            ds->NewRow();
            if (datasource::Access::state(*ds).waiting()) ++out.waited;
            if (between) between(*ds, row, -1, out.heard);
            for (int c = 0; c < kColumns; ++c) {
                const Variant v = given ? given(row, c) : Variant();
                try {
                    ds->setColValue(kColumn[c], v.isEmpty() ? valueOf(row, c) : v);
                } catch (const com::ComError &e) {
                    fail(e);
                    out.read << QStringLiteral("in add: %1, %2").arg(ds->RowAdding()).arg(ds->ColValue(kColumn[0]).toString());
                }
                if (between) between(*ds, row, c, out.heard);
            }
            try {
                const int64_t key = ds->UpdateRow().toLong();
                if (first == 0) first = key;
                out.keys << QString::number(key - first);
            } catch (const com::ComError &e) {
                fail(e);
                out.read << QStringLiteral("in add: %1, %2").arg(ds->RowAdding()).arg(ds->ColValue(kColumn[0]).toString());
                ds->CancelRow();
            }
            if (between) between(*ds, row, kColumns, out.heard);
        }
        const auto shown = [](const auto &v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
            QStringList values;
            for (const QString &c : kColumn) values << ds->ColValue(c).toString();
            values << shown(ds->ColValue(QStringLiteral("Nota")));
            values << QString::number(ds->RowOID(false).toLong() - first);
            out.read << values.join(QLatin1Char(' '));
        }
        auto rs = admin->query(
            QStringLiteral("SELECT Codice, Descrizione, Prezzo, Quantita, Nota, OID FROM Nuovi WHERE Codice LIKE 'N%' ORDER BY OID"));
        while (rs->next()) {
            out.stored << rs->value(0).toString() + QLatin1Char(' ') + rs->value(1).toString() + QLatin1Char(' ')
                              + Variant(rs->value(2).toDouble()).toString() + QLatin1Char(' ') + rs->value(3).toString()
                              + QLatin1Char(' ') + shown(rs->value(4))
                              + QLatin1Char(' ') + QString::number(rs->value(5).toLong() - first);
        }
        admin->execute(QStringLiteral("DELETE FROM Nuovi WHERE Codice LIKE 'N%'"));
        out.unplaced = int(datasource::rowsStoredUnplaced() - unplacedBefore);
        return out;
    }
};

} // namespace

TEST_P(WaitingRows, RowsAddedWithNobodyHearingAreStoredAndReadAsTheWholeRoadStoresThem)
{
    const Outcome whole = add(false);
    ASSERT_TRUE(whole.failures.isEmpty());
    ASSERT_EQ(whole.stored.size(), kAdded);
    EXPECT_EQ(whole.stored.front(), QStringLiteral("N001 Nuovo 1 1,25 3 - 0"));
    EXPECT_EQ(whole.read, whole.stored);
    const Outcome waited = add(true);
    EXPECT_EQ(waited.waited, kAdded - 1) << "the first row opens the data: its NewRow takes the whole road";
    // Written by the cursor's insert (SQLite), a waiting row goes in
    // without being placed; written by statement (MariaDB), it is placed.
    EXPECT_EQ(waited.unplaced, kind == krxtSQLite ? kAdded - 1 : 0);
    EXPECT_EQ(whole.unplaced, 0);
    Outcome same = waited;
    same.waited = 0;
    same.unplaced = 0;
    EXPECT_EQ(same, whole);
}

TEST_P(WaitingRows, WhoeverStartsToHearBetweenTwoValuesHearsWhatTheWholeRoadTellsFromThenOn)
{
    struct Hearer {
        const char *name;
        Between between;
    };
    std::shared_ptr<kotest::RecordingListener> held;
    const auto listen = [&held](clsDataSource &ds, QStringList &heard) {
        held = std::make_shared<kotest::RecordingListener>();
        held->log = &heard;
        held->listen(*ds.Events());
    };
    const std::vector<Hearer> hearers = {
        {"a listener of every event, after the second value of the third row",
         [&](clsDataSource &ds, int row, int column, QStringList &heard) {
             if (row == 3 && column == 1) listen(ds, heard);
         }},
        {"the same, let go after the first value of the fifth row",
         [&](clsDataSource &ds, int row, int column, QStringList &heard) {
             if (row == 3 && column == 1) listen(ds, heard);
             if (row == 5 && column == 0) held.reset();
         }},
        {"a read of a value written, after the third value of each row",
         [](clsDataSource &ds, int, int column, QStringList &heard) {
             if (column == 2) heard << ds.ColValue(kColumn[0]).toString() + QLatin1Char(' ') + ds.ColValue(kColumn[2]).toString();
         }},
        {"the state of the row, after its first value",
         [](clsDataSource &ds, int, int column, QStringList &heard) {
             if (column == 0) heard << QStringLiteral("%1 %2").arg(ds.RowAdding()).arg(ds.RowChanging(false, false));
         }},
    };
    for (const Hearer &h : hearers) {
        SCOPED_TRACE(h.name);
        held.reset();
        const Outcome whole = add(false, h.between);
        held.reset();
        Outcome waited = add(true, h.between);
        held.reset();
        ASSERT_TRUE(whole.failures.isEmpty());
        EXPECT_FALSE(whole.heard.isEmpty());
        EXPECT_GE(waited.waited, 1);
        waited.waited = 0;
        waited.unplaced = 0;
        EXPECT_EQ(waited, whole);
    }
}

TEST_P(WaitingRows, AListenerConnectedBetweenTwoRowsHearsTheNextRowsWholeRoad)
{
    // The rows before it were decided quiet: what was decided of their
    // names must not outlive the listener.
    std::shared_ptr<kotest::RecordingListener> held;
    struct Moment {
        const char *name;
        int column;
    };
    for (const Moment m : {Moment{"after the third row's UpdateRow", kColumns}, Moment{"after the fourth row's NewRow", -1}}) {
        SCOPED_TRACE(m.name);
        const int row = m.column == kColumns ? 3 : 4;
        const Between between = [&](clsDataSource &ds, int r, int column, QStringList &heard) {
            if (r != row || column != m.column) return;
            held = std::make_shared<kotest::RecordingListener>();
            held->log = &heard;
            held->listen(*ds.Events());
        };
        held.reset();
        const Outcome whole = add(false, between);
        held.reset();
        Outcome waited = add(true, between);
        held.reset();
        ASSERT_TRUE(whole.failures.isEmpty());
        EXPECT_FALSE(whole.heard.isEmpty());
        // Only the rows before the listener went in unplaced (SQLite's insert),
        // and no row after it waited.
        EXPECT_EQ(waited.unplaced, kind == krxtSQLite ? 2 : 0);
        EXPECT_EQ(waited.waited, m.column == kColumns ? 2 : 3);
        waited.waited = 0;
        waited.unplaced = 0;
        EXPECT_EQ(waited, whole);
    }
}

TEST_P(WaitingRows, ATableClassGivenToTheTableBetweenTwoRowsLeavesNoLaterRowWaiting)
{
    // That nobody hears a new row is kept from one row to the next: a table
    // class given to the table must end what was kept, and hears the later
    // rows as on the whole road.
    const auto recorder = std::make_shared<kotest::RecordingTableClass>();
    const Between between = [&](clsDataSource &, int row, int column, QStringList &heard) {
        if (row != 3 || column != kColumns) return;
        recorder->log = &heard;
        nuovi->setDataNotificationObject(recorder);
    };
    const auto undo = qScopeGuard([&] { nuovi->setDataNotificationObject(nullptr); });
    const Outcome whole = add(false, between);
    nuovi->setDataNotificationObject(nullptr);
    Outcome waited = add(true, between);
    ASSERT_TRUE(whole.failures.isEmpty());
    EXPECT_TRUE(whole.heard.contains(QStringLiteral("table:OnNewRow")));
    EXPECT_EQ(waited.waited, 2) << "only the second and third rows wait";
    EXPECT_EQ(waited.unplaced, kind == krxtSQLite ? 2 : 0);
    waited.waited = 0;
    waited.unplaced = 0;
    EXPECT_EQ(waited, whole);
}

TEST_P(WaitingRows, AValueTheFieldRefusesAndADuplicateKeyFailAsOnTheWholeRoadAndLeaveTheSameRow)
{
    struct Failing {
        const char *name;
        Given given;
    };
    const std::vector<Failing> cases = {
        {"a text for a whole number in the fourth row",
         [](int row, int column) { return row == 4 && column == 3 ? Variant(QStringLiteral("tre")) : Variant(); }},
        {"the code of a stored article in the second row",
         [](int row, int column) { return row == 2 && column == 0 ? Variant(QStringLiteral("A001")) : Variant(); }},
    };
    for (const Failing &f : cases) {
        SCOPED_TRACE(f.name);
        const Outcome whole = add(false, {}, f.given);
        Outcome waited = add(true, {}, f.given);
        ASSERT_FALSE(whole.failures.isEmpty());
        EXPECT_GE(waited.waited, 1);
        if (kind == krxtSQLite) EXPECT_GE(waited.unplaced, 1);
        waited.waited = 0;
        waited.unplaced = 0;
        EXPECT_EQ(waited, whole);
    }
    // The row stored before is still the one it was.
    auto rs = admin->query(QStringLiteral("SELECT Descrizione FROM Nuovi WHERE Codice = 'A001'"));
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("Caricato prima"));
    EXPECT_FALSE(rs->next());
}

TEST_P(WaitingRows, AColumnWrittenTwiceOrANullOverTheNullPlacedGoesInAsOnTheWholeRoad)
{
    // The row a waiting row goes in as is made up while its values are
    // given: a column given again takes the whole road for that row alone,
    // a column left Null is not sent (its NOT NULL fails the insert), and
    // nothing of one row is left in the next.
    struct Case {
        const char *name;
        Between between;
        Given given;
        int wholeRoadRows;  // rows after the first that go the whole road
        bool fails = false;
    };
    const std::vector<Case> cases = {
        {"the code written again after the description in the third row",
         [](clsDataSource &ds, int row, int column, QStringList &) {
             if (row == 3 && column == 1) ds.setColValue(kColumn[0], Variant(QStringLiteral("N103")));
         },
         {}, 1},
        {"the price written again, the same, right after itself in the second and fifth rows",
         [](clsDataSource &ds, int row, int column, QStringList &) {
             if ((row == 2 || row == 5) && column == 2) ds.setColValue(kColumn[2], valueOf(row, 2));
         },
         {}, 2},
        {"a Null for the description of the fourth row",
         {}, [](int row, int column) { return row == 4 && column == 1 ? Variant::null() : Variant(); }, 1, true},
        {"a note given in the second and third rows, none in the rows after them",
         [](clsDataSource &ds, int row, int column, QStringList &) {
             if ((row == 2 || row == 3) && column == 3)
                 ds.setColValue(QStringLiteral("Nota"), Variant(QStringLiteral("urgente %1").arg(row)));
         },
         {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome whole = add(false, c.between, c.given);
        Outcome waited = add(true, c.between, c.given);
        ASSERT_EQ(whole.failures.size(), c.fails ? 1 : 0);
        EXPECT_EQ(waited.waited, kAdded - 1);
        EXPECT_EQ(waited.unplaced, kind == krxtSQLite ? kAdded - 1 - c.wholeRoadRows : 0);
        waited.waited = 0;
        waited.unplaced = 0;
        EXPECT_EQ(waited, whole);
    }
}

namespace {

/// The rows with a table class that writes down every call.
class ClassWaitingRows : public WaitingRows {
protected:
    void addTables() override
    {
        recorder->log = &log;
        nuoviClass->setData = recorder;
        WaitingRows::addTables();
    }
    QStringList log;
    std::shared_ptr<kotest::RecordingTableClass> recorder = std::make_shared<kotest::RecordingTableClass>();
};

} // namespace

TEST_P(ClassWaitingRows, ATableClassHearsEveryRowAddedAsOnTheWholeRoad)
{
    log.clear();
    const Outcome whole = add(false);
    const QStringList wholeLog = log;
    log.clear();
    const Outcome waited = add(true);
    EXPECT_EQ(waited.waited, 0);
    EXPECT_EQ(waited, whole);
    EXPECT_EQ(log, wholeLog);
    EXPECT_TRUE(wholeLog.contains(QStringLiteral("table:OnNewRow")));
}

INSTANTIATE_TEST_SUITE_P(Engines, WaitingRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, ClassWaitingRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
