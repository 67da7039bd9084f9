// The documented rules of position and state that users' scripts rely on:
// which moves have no row to go to, when EditMode has no row to tell of,
// what a bookmark comparison accepts, a Sort given before Open, and what a
// connection's Close does to the recordsets open on it.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"

#include <QFileInfo>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

using Step = std::function<void(Recordset &)>;

// Needs at least one visible row, since MoveFirst raises an error on an empty recordset.
void atBof(Recordset &rs)
{
    rs.MoveFirst();
    rs.MovePrevious();
}

void atEof(Recordset &rs)
{
    rs.MoveLast();
    rs.MoveNext();
}

// The rows are still there but the filter hides them all, as none has the Id 99. This tells an
// empty view from a recordset without rows.
void noRowVisible(Recordset &rs) { rs.setFilter(QStringLiteral("Id = 99")); }

// Raises an error instead of returning a number when the current row is deleted, and the test of
// deleted rows counts on that.
int idHere(Recordset &rs) { return rs.Fields()->Item(QStringLiteral("Id"))->Value().toLong(); }

} // namespace

// Each case gets a new recordset, is placed, and then makes one call. The placing runs outside
// errorOf, so an error raised there fails the test and is not taken for the expected one.
TEST(RecordsetNavigation, MovesWithNoRowToReachRaiseNoCurrentRecord)
{
    struct Case {
        const char *rule;
        bool empty;      // on a recordset without rows
        Step place;      // where the cursor stands first
        Step call;
        int32_t error;   // 0: allowed
        int landsOn;     // the Id then current, 0 for none
    };
    // Leaves the cursor where a new recordset has it, which is the first row when there are rows.
    const auto none = [](Recordset &) {};
    // BOF and EOF act as places just before the first row and just after the last. With Ids 1, 2
    // and 3, Move(1) from BOF lands on 1 and Move(-1) from EOF on 3, while Move(0) from either has
    // no row to stay on.
    const std::vector<Case> cases = {
        {"MoveFirst when the recordset is empty (BOF and EOF both true) is an error", true, none,
         [](Recordset &rs) { rs.MoveFirst(); }, AdoErrors::kNoCurrentRecord, 0},
        {"MoveLast when the recordset is empty is an error", true, none, [](Recordset &rs) { rs.MoveLast(); },
         AdoErrors::kNoCurrentRecord, 0},
        {"a filter that leaves no row makes the recordset empty for MoveFirst", false, noRowVisible,
         [](Recordset &rs) { rs.MoveFirst(); }, AdoErrors::kNoCurrentRecord, 0},
        {"a filter that leaves no row makes the recordset empty for MoveLast", false, noRowVisible,
         [](Recordset &rs) { rs.MoveLast(); }, AdoErrors::kNoCurrentRecord, 0},
        {"Move on an empty recordset is an error, even by no rows", true, none, [](Recordset &rs) { rs.Move(0); },
         AdoErrors::kNoCurrentRecord, 0},
        {"Move 0 at BOF has no current row to stay on", false, atBof, [](Recordset &rs) { rs.Move(0); },
         AdoErrors::kNoCurrentRecord, 0},
        {"Move 0 at EOF has no current row to stay on", false, atEof, [](Recordset &rs) { rs.Move(0); },
         AdoErrors::kNoCurrentRecord, 0},
        {"moving backward with BOF already true is an error", false, atBof, [](Recordset &rs) { rs.Move(-1); },
         AdoErrors::kNoCurrentRecord, 0},
        {"moving forward with EOF already true is an error", false, atEof, [](Recordset &rs) { rs.Move(2); },
         AdoErrors::kNoCurrentRecord, 0},
        {"moving forward from BOF is allowed", false, atBof, [](Recordset &rs) { rs.Move(1); }, 0, 1},
        {"moving backward from EOF is allowed", false, atEof, [](Recordset &rs) { rs.Move(-1); }, 0, 3},
        {"Move 0 on a current row stays on it", false, [](Recordset &rs) { rs.Move(1); },
         [](Recordset &rs) { rs.Move(0); }, 0, 2},
        {"Move 0 from a start bookmark lands on that row, even from EOF", false, atEof,
         [](Recordset &rs) { rs.Move(0, Variant(int32_t(adBookmarkLast))); }, 0, 3},
        {"MoveFirst from EOF of a recordset with rows goes to its first row", false, atEof,
         [](Recordset &rs) { rs.MoveFirst(); }, 0, 1},
        {"a row being added is a row: MoveFirst saves it and stays on the rows", true,
         [](Recordset &rs) {
             // The recordset starts empty, so the row with Id 7 is its only one. MoveFirst has to
             // save it before looking for the first row, or it would find none and raise an error.
             rs.AddNew();
             rs.Fields()->Item(0)->setValue(7);
         },
         [](Recordset &rs) { rs.MoveFirst(); }, 0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(c.empty ? Rows{} : kThreeRows);
        c.place(*rs);
        // landsOn is not looked at when an error is expected.
        if (c.error) {
            EXPECT_EQ(errorOf([&] { c.call(*rs); }).number(), c.error);
            continue;
        }
        c.call(*rs);
        // Fatal on purpose: with no current row, reading the Id below would raise an error and
        // hide which condition failed.
        ASSERT_FALSE(rs->BOF() || rs->EOF_());
        EXPECT_EQ(idHere(*rs), c.landsOn);
    }
}

// Delete does not move the cursor. The deleted row keeps its place as the starting point, so
// MoveNext and MovePrevious go to its neighbours in the order of the view.
TEST(RecordsetNavigation, ADeletedRowStaysCurrentUntilTheMoveThatGoesPastIt)
{
    struct Case {
        const char *rule;
        Rows rows;
        Step place;
        Step move;
        int landsOn;  // the Id then current, 0 for none
        // Both are true only when the deletion left no row at all. Otherwise just the end that was
        // reached is true.
        bool bof, eof;
    };
    const Step next = [](Recordset &rs) { rs.MoveNext(); };
    const Step previous = [](Recordset &rs) { rs.MovePrevious(); };
    const Step last = [](Recordset &rs) { rs.MoveLast(); };
    const Step none = [](Recordset &) {};
    const Rows one = {{1, QStringLiteral("Alfa"), 10}};
    // Traced with Ids 1, 2 and 3: deleting 3 and moving back lands on 2, deleting 1 and moving on
    // lands on 2, and deleting 1 and moving back reaches BOF with EOF still false, since 2 and 3
    // remain.
    const std::vector<Case> cases = {
        {"MoveNext from the only row deleted reaches EOF of an empty recordset", one, none, next, 0, true, true},
        {"MovePrevious from the only row deleted reaches BOF of an empty recordset", one, none, previous, 0, true,
         true},
        {"MoveNext from the last row deleted reaches EOF", kThreeRows, last, next, 0, false, true},
        {"MovePrevious from the last row deleted reaches the row before", kThreeRows, last, previous, 2, false, false},
        {"MoveNext from the first row deleted reaches the row after", kThreeRows, none, next, 2, false, false},
        {"MovePrevious from the first row deleted reaches BOF", kThreeRows, none, previous, 0, true, false},
        {"a sorted view: MoveNext from its last row deleted reaches EOF", kThreeRows,
         [](Recordset &rs) {
             // Sorted downwards the view runs 3, 2, 1, so its last row is Id 1. In the natural
             // order row 2 would follow it, so reaching EOF shows that the move goes by the sorted
             // order.
             rs.setSort(QStringLiteral("Id DESC"));
             rs.MoveLast();
         },
         next, 0, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(c.rows);
        c.place(*rs);
        rs->Delete();
        // Still the current row, deleted: neither BOF nor EOF.
        EXPECT_FALSE(rs->BOF());
        EXPECT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Status() & adRecDeleted, adRecDeleted);
        // Reading a field tells a deleted current row (kRowDeleted) from the lack of a current row
        // (kNoCurrentRecord).
        EXPECT_EQ(errorOf([&] { idHere(*rs); }).number(), AdoErrors::kRowDeleted);
        c.move(*rs);
        EXPECT_EQ(rs->BOF(), c.bof);
        EXPECT_EQ(rs->EOF_(), c.eof);
        // With landsOn 0 the cursor is at BOF or EOF and there is no Id to read.
        if (c.landsOn) { EXPECT_EQ(idHere(*rs), c.landsOn); }
    }
    // Nothing left to move to: the recordset is empty again.
    const RecordsetPtr rs = fabricated(one);
    rs->Delete();
    // This first move is allowed, because it leaves the deleted row. Only the next one starts with
    // no row to leave and raises the error.
    rs->MoveNext();
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }).number(), AdoErrors::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }).number(), AdoErrors::kNoCurrentRecord);
}

// A recordset without a current row raises an error rather than answering adEditNone, so a script
// can't take "no row" for "a row nobody edits".
TEST(RecordsetNavigation, EditModeNeedsACurrentRow)
{
    struct Case {
        const char *rule;
        Step place;
        int32_t error;
        int mode;
    };
    const std::vector<Case> cases = {
        {"EditMode with BOF true is an error", atBof, AdoErrors::kNoCurrentRecord, 0},
        {"EditMode with EOF true is an error", atEof, AdoErrors::kNoCurrentRecord, 0},
        {"EditMode with no row visible is an error", noRowVisible, AdoErrors::kNoCurrentRecord, 0},
        {"EditMode on a row nobody edits is adEditNone", [](Recordset &) {}, 0, adEditNone},
        {"EditMode after a value changed is adEditInProgress",
         [](Recordset &rs) { rs.Fields()->Item(1)->setValue(QStringLiteral("Altro")); }, 0, adEditInProgress},
        {"EditMode after AddNew is adEditAdd, even from EOF",
         [](Recordset &rs) {
             // Starting at EOF shows that AddNew makes the new row current by itself, since
             // EditMode would raise an error if the cursor had stayed there.
             atEof(rs);
             rs.AddNew();
         },
         0, adEditAdd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows);
        c.place(*rs);
        // mode counts only when no error is expected.
        if (c.error) EXPECT_EQ(errorOf([&] { rs->EditMode(); }).number(), c.error);
        else EXPECT_EQ(rs->EditMode(), c.mode);
    }
}

// The answer describes the first argument relative to the second, so swapping the two turns less
// than into greater than. Either argument may be the one refused, and the cases put the wrong
// value on both sides.
TEST(RecordsetNavigation, CompareBookmarksTakesOnlyBookmarksOfTheRows)
{
    const RecordsetPtr rs = fabricated(kThreeRows);
    // A new recordset stands on its first row, so this marks Id 1 without a move.
    const Variant first = rs->Bookmark();
    rs->MoveLast();
    const Variant last = rs->Bookmark();
    // A clone shares the rows, so its bookmarks are the same rows'.
    const RecordsetPtr clone = rs->Clone();
    clone->MoveFirst();
    const Variant cloneFirst = clone->Bookmark();

    struct Case {
        const char *rule;
        Variant a, b;
        int32_t error;
        int result;
    };
    // The text "1" is refused for its type, although it could be read as a number.
    const std::vector<Case> cases = {
        {"the first bookmark before the second gives adCompareLessThan", first, last, 0, adCompareLessThan},
        {"the first bookmark after the second gives adCompareGreaterThan", last, first, 0, adCompareGreaterThan},
        {"two bookmarks of the same row are equal, from a clone too", first, cloneFirst, 0, adCompareEqual},
        {"a number that marks no row is no bookmark", first, Variant(999.0), AdoErrors::kInvalidArgument, 0},
        {"a text is no bookmark", Variant(QStringLiteral("1")), last, AdoErrors::kInvalidArgument, 0},
        {"Null is no bookmark", Variant::null(), last, AdoErrors::kInvalidArgument, 0},
        {"Empty is no bookmark", first, Variant(), AdoErrors::kInvalidArgument, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        if (c.error) EXPECT_EQ(errorOf([&] { rs->CompareBookmarks(c.a, c.b); }).number(), c.error);
        else EXPECT_EQ(rs->CompareBookmarks(c.a, c.b), c.result);
    }

    // A bookmark of another recordset's rows is refused, not compared.
    const RecordsetPtr other = fabricated({{1, QStringLiteral("Uno"), 1}, {2, QStringLiteral("Due"), 2},
                                           {3, QStringLiteral("Tre"), 3}, {4, QStringLiteral("Quattro"), 4}});
    // The bookmark is taken on the fourth row, while rs has only three.
    other->MoveLast();
    EXPECT_EQ(errorOf([&] { rs->CompareBookmarks(first, other->Bookmark()); }).number(), AdoErrors::kInvalidArgument);
}

namespace {

// A client recordset needs a real connection for these tests, so they run on a new SQLite database
// each time, with three rows in Articoli.
class OnConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = EngineDatabase::create(EngineKind::SQLite);
        cn = db->connect();
        db->createSharedTables(*cn);
        // Inserted in neither rising nor falling order of Codice, so natural order (B-2, A-1,
        // C-3), rising order and falling order can all be told apart in the expected lists.
        for (const char *code : {"B-2", "A-1", "C-3"}) {
            cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione) VALUES ('%1', 'Articolo %1')")
                            .arg(QLatin1String(code)));
        }
    }

    // A null sort leaves Sort untouched, while any other text is set before Open, when there are
    // no rows yet to put in order. The query has no ORDER BY, so the rows come as the database
    // gives them.
    RecordsetPtr open(const QString &sort = QString())
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        if (!sort.isNull()) rs->setSort(sort);
        rs->Open(QStringLiteral("SELECT OID, Codice, Descrizione FROM Articoli"), Variant(cn), adOpenStatic,
                 adLockOptimistic);
        return rs;
    }

    // Declared before cn, so when the fixture is destroyed its hold on the connection is released
    // before the database object goes.
    std::unique_ptr<EngineDatabase> db;
    ConnectionPtr cn;
};

} // namespace

TEST_F(OnConnection, ASortSetBeforeOpenOrdersTheRowsTheOpenBrings)
{
    const RecordsetPtr rs = open(QStringLiteral("Codice DESC"));
    EXPECT_EQ(rs->Sort(), QStringLiteral("Codice DESC"));
    EXPECT_EQ(names(*rs, QStringLiteral("Codice")), QStringList({"C-3", "B-2", "A-1"}));
    // Position 1 is the first row in sorted order, here C-3, and not the first row inserted.
    rs->MoveFirst();
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    // Closing forgets it: the next opening brings the natural order.
    rs->Close();
    rs->Open(QStringLiteral("SELECT OID, Codice FROM Articoli ORDER BY OID"), Variant(cn));
    EXPECT_EQ(rs->Sort(), QString());
    EXPECT_EQ(names(*rs, QStringLiteral("Codice")), QStringList({"B-2", "A-1", "C-3"}));

    // A sort naming a field the rows lack fails the opening: nothing half open.
    auto bad = Recordset::create();
    bad->setCursorLocation(adUseClient);
    // Without fields there is nothing to check the name against, so setting the sort raises
    // nothing and the error comes from Open.
    bad->setSort(QStringLiteral("Prezzo"));
    EXPECT_EQ(errorOf([&] { bad->Open(QStringLiteral("SELECT OID, Codice FROM Articoli"), Variant(cn)); }).number(),
              AdoErrors::kInvalidArgument);
    EXPECT_EQ(bad->State(), adStateClosed);
    // The same object is used again: a failed opening leaves it closed but usable, and the new
    // sort takes the place of the one that failed.
    bad->setSort(QStringLiteral("Codice"));
    bad->Open(QStringLiteral("SELECT OID, Codice FROM Articoli"), Variant(cn));
    EXPECT_EQ(names(*bad, QStringLiteral("Codice")), QStringList({"A-1", "B-2", "C-3"}));
}

// Four recordsets cover the ways of standing towards the connection: just reading, with an unsaved
// edit, disconnected, and a clone. All are set up before the Close, which must reach three of them
// and leave the disconnected one alone.
TEST_F(OnConnection, ClosingTheConnectionClosesTheRecordsetsStillOpenOnIt)
{
    const RecordsetPtr reading = open();
    const RecordsetPtr editing = open();
    // Update is not called, so the edit is still in progress when the connection closes.
    editing->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("mai salvato"));
    const RecordsetPtr apart = open();
    // Setting the connection to Nothing disconnects the client recordset, which keeps its rows and
    // goes on without a database.
    apart->setActiveConnection(Variant::nothing());
    const RecordsetPtr clone = reading->Clone();

    cn->Close();

    EXPECT_EQ(reading->State(), adStateClosed) << "a recordset open on the connection closes with it";
    EXPECT_EQ(editing->State(), adStateClosed) << "an edit in progress is dropped, not sent";
    EXPECT_EQ(clone->State(), adStateClosed) << "a clone is open on the connection too";
    EXPECT_EQ(apart->State(), adStateOpen) << "a disconnected recordset is not on the connection";
    // Open is not enough: its three rows must still be there as well.
    EXPECT_EQ(apart->RecordCount(), 3);

    // The edit dropped reached nothing.
    cn = db->connect();
    const RecordsetPtr again = open();
    EXPECT_EQ(names(*again, QStringLiteral("Descrizione")),
              QStringList({"Articolo B-2", "Articolo A-1", "Articolo C-3"}));
    // A recordset moved to another connection leaves the first one's care.
    again->setActiveConnection(Variant(db->connect()));
    cn->Close();
    EXPECT_EQ(again->State(), adStateOpen);
}

// SQLite can create a missing database file when it opens one, so a mistyped path could otherwise
// give an empty archive instead of an error.
TEST(ConnectionOpen, AnArchiveFileThatDoesNotExistIsRefusedAndNotCreated)
{
    QTemporaryDir dir;
    // The directory is new and empty, so the file surely does not exist before the call.
    const QString path = dir.filePath(QStringLiteral("manca.sqlite"));
    auto cn = Connection::create();
    const com::ComError e = errorOf([&] { cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + path); });
    EXPECT_NE(e.number(), 0);
    EXPECT_EQ(cn->State(), adStateClosed);
    // An error alone would not do: a file left behind would make the next attempt find an archive.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The answer is true only on a visible, current row without an edit, an addition or a deletion
// pending on it. In the other states it is false and raises nothing, even when the recordset is
// closed.
TEST(RecordsetNavigation, AtStoredRowOnlyWhereAValueIsTheRowsStoredOne)
{
    struct Case {
        const char *rule;
        Step place;
        bool stored;
    };
    // Sorting and filtering change which rows are shown and in what order, not their values, so
    // those rows still count as stored. A changed, added or deleted row does not, though the
    // cursor stands on it.
    const std::vector<Case> cases = {
        {"a row nobody edits", [](Recordset &) {}, true},
        {"a row of a sorted view", [](Recordset &rs) { rs.setSort(QStringLiteral("Name DESC")); }, true},
        {"a row a criteria filter shows", [](Recordset &rs) { rs.setFilter(QStringLiteral("Id = 2")); }, true},
        {"BOF", atBof, false},
        {"EOF", atEof, false},
        {"no row visible", noRowVisible, false},
        {"a row whose value changed", [](Recordset &rs) { rs.Fields()->Item(1)->setValue(QStringLiteral("Altro")); },
         false},
        {"a row being added", [](Recordset &rs) { rs.AddNew(); }, false},
        {"a row deleted and not yet sent", [](Recordset &rs) { rs.Delete(); }, false},
        {"a closed recordset", [](Recordset &rs) { rs.Close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kThreeRows);
        c.place(*rs);
        // Fatal, because the block below reads fields, which would raise an error if there were no
        // current row.
        ASSERT_EQ(rs->AtStoredRow(), c.stored);
        // In a sorted or filtered view too, and closed without raising.
        EXPECT_EQ(rs->AtStoredRowInView(), c.stored);
        if (c.stored) {
            // What the fast readers take for granted: a current row, its own values.
            EXPECT_FALSE(rs->BOF() || rs->EOF_());
            EXPECT_EQ(rs->EditMode(), adEditNone);
            EXPECT_EQ(rs->Fields()->Item(1)->Value().toString(), rs->Fields()->Item(1)->OriginalValue().toString());
        }
    }
}

// A script may keep a field across Close and a new Open. The field it kept must report that its
// recordset is closed, and must not come back to life on the rows of the new opening.
TEST_F(OnConnection, FieldsOfAClosedRecordsetAreDetachedAndANewOpeningMakesNewOnes)
{
    const RecordsetPtr rs = open();
    // Held to the end of the test, so the object stays alive after the Close and can still be
    // asked whether it is attached.
    const FieldPtr before = rs->Fields()->Item(QStringLiteral("Codice"));
    ASSERT_TRUE(before->attached());
    rs->Close();
    EXPECT_FALSE(before->attached());
    EXPECT_EQ(errorOf([&] { before->Value(); }).number(), AdoErrors::kObjectClosed);

    // Codice was the second column and is now the first, so index 0 below shows that the new field
    // follows the new list of columns.
    rs->Open(QStringLiteral("SELECT Codice, OID FROM Articoli ORDER BY OID"), Variant(cn));
    const FieldPtr after = rs->Fields()->Item(QStringLiteral("Codice"));
    EXPECT_TRUE(after->attached());
    // The comparison of pointers means something because before is still held: its address can't
    // have been given to the new field.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->index(), 0);
    EXPECT_FALSE(before->attached()) << "a field of an earlier opening stays detached";
    EXPECT_EQ(after->Value().toString(), QStringLiteral("B-2"));
}
