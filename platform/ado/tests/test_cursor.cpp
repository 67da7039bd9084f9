// The client cursor on recordsets made in memory: moves, filter, find,
// sort, bookmarks across clones, deleted rows, the edit buffer.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "com/TextValues.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Fixture for the tests below. Their expectations rest on the five rows being Ids 1 to 5 named
// Alfa, beta, Gamma, Null and O'Brien, with prices of 10.5 for Alfa, 20 for beta, more than 30 for
// Gamma and 15 for O'Brien; changing the shared rows breaks many lists at once.
class Cursor : public ::testing::Test {
protected:
    // Runs again before each test of the fixture, so edits, deletions, filters and sorts made by
    // one test do not reach the next.
    void SetUp() override { rs = fabricated(kFiveRows); }
    // Reads from whichever row is current at the call. With no current row, or on a deleted one,
    // the read raises, which some tests provoke on purpose inside errorOf.
    Variant value(const char *field) { return rs->Fields()->Item(QString::fromLatin1(field))->Value(); }
    RecordsetPtr rs;
};

} // namespace

TEST_F(Cursor, MovesStopAtBothEndsAndRaiseBeyondThem)
{
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    // Stepping off the last row is allowed once and lands on EOF; the step after that raises.
    // MovePrevious mirrors this at BOF below.
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }).number(), AdoErrors::kNoCurrentRecord);

    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF());
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }).number(), AdoErrors::kNoCurrentRecord);
    // At BOF there is no row to read, so a value raises the same error as a move too far.
    EXPECT_EQ(errorOf([&] { value("Name"); }).number(), AdoErrors::kNoCurrentRecord);

    // With a start bookmark the offset counts from that row, not from the current one: first row
    // plus 3 is Id 4. Without one it counts from the cursor, so -2 then gives Id 2.
    // AbsolutePosition counts from 1, hence 5 is the last row.
    rs->Move(3, Variant(int32_t(adBookmarkFirst)));
    EXPECT_EQ(value("Id").toLong(), 4);
    rs->Move(-2);
    EXPECT_EQ(value("Id").toLong(), 2);
    rs->setAbsolutePosition(5);
    EXPECT_EQ(value("Id").toLong(), 5);
}

TEST_F(Cursor, EmptyRecordsetIsAtBothBofAndEof)
{
    auto empty = fabricated({});

    EXPECT_TRUE(empty->BOF());
    EXPECT_TRUE(empty->EOF_());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->AbsolutePosition(), adPosUnknown);
}

TEST_F(Cursor, FieldsAreFoundByOrdinalOrNameWithoutRegardToCase)
{
    EXPECT_EQ(rs->Fields()->Count(), 5);
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("NAME"))->Name(), QStringLiteral("Name"));
    // Ordinals count from 0, so 2 is the third field, Price, and 1 is Name with its defined size
    // of 20 characters. With five fields, 9 is out of range.
    EXPECT_EQ(rs->Fields()->Item(2)->Type(), adCurrency);
    EXPECT_EQ(rs->Fields()->Item(1)->DefinedSize(), 20);

    EXPECT_EQ(errorOf([&] { rs->Fields()->Item(QStringLiteral("Nome")); }).number(), AdoErrors::kItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Fields()->Item(9); }).number(), AdoErrors::kItemNotFound);
}

// Works on the field list of a recordset that is never opened: lookup and the duplicate check both
// ignore case, and deleting a field renumbers those after it.
TEST_F(Cursor, FieldsAppendedBeforeOpenAreFoundByNameAndNotAppendedTwice)
{
    auto made = Recordset::create();
    made->Fields()->Append(QStringLiteral("Codice"), adVarWChar, 10);
    made->Fields()->Append(QStringLiteral("Qta"), adInteger);

    EXPECT_EQ(made->Fields()->Item(QStringLiteral("QTA"))->index(), 1);
    // find and Item agree on a field that exists but differ on a missing one: find returns a null
    // pointer where Item raises.
    EXPECT_EQ(made->Fields()->find(QStringLiteral("codice")), made->Fields()->Item(0));
    EXPECT_EQ(made->Fields()->find(QStringLiteral("Prezzo")), nullptr);
    EXPECT_EQ(errorOf([&] { made->Fields()->Append(QStringLiteral("CODICE"), adInteger); }).number(),
              AdoErrors::kInvalidArgument);

    made->Fields()->Delete(Variant(QStringLiteral("codice")));

    EXPECT_EQ(made->Fields()->Count(), 1);
    // Qta was at 1 and moves to 0 once Codice is gone, so an ordinal must not be kept across a
    // Delete.
    EXPECT_EQ(made->Fields()->Item(QStringLiteral("Qta"))->index(), 0);
}

// One criterion and the names it should leave visible, in row order; "<null>" is how a Null name
// is listed.
struct FilterCase {
    const char *criteria;
    QStringList expected;
};

TEST_F(Cursor, FilterSelectsRowsByCriteriaWithLocalLiterals)
{
    // Null names match only a test against Null: <> 'Alfa' and NOT LIKE '*a' both leave row 4 out,
    // while = Null and IS NULL find it. AND binds tighter than OR, so "Id = 1 OR Id = 3 AND Price
    // > 20" keeps Alfa at 10.5, and the parenthesised form drops it. The time bound one second
    // past midnight still admits beta, whose day is 2024-01-02.
    const FilterCase cases[] = {
        {"Name = 'alfa'", {"Alfa"}},
        {"Price > 15", {"beta", "Gamma"}},
        {"Price >= 15 AND Price < 25", {"beta", "O'Brien"}},
        {"Name LIKE 'g*'", {"Gamma"}},
        {"Name LIKE '*A'", {"Alfa", "beta", "Gamma"}},
        {"Name LIKE '%bri%'", {"O'Brien"}},
        {"Name NOT LIKE '*a'", {"O'Brien"}},
        {"Name = 'O''Brien'", {"O'Brien"}},
        {"Name = Null", {"<null>"}},
        {"Name <> NULL", {"Alfa", "beta", "Gamma", "O'Brien"}},
        {"Name IS NULL OR Id = 1", {"Alfa", "<null>"}},
        {"(Id = 1 OR Id = 3) AND Price > 20", {"Gamma"}},
        {"Id = 1 OR Id = 3 AND Price > 20", {"Alfa", "Gamma"}},
        {"Day = #2024/01/02#", {"beta"}},
        {"Day >= #01/04/2024#", {"<null>", "O'Brien"}},
        {"Day < #2024-01-02 00:00:01#", {"Alfa", "beta"}},
        {"Flag = True", {"Alfa", "Gamma", "O'Brien"}},
        {"[Name] <> 'Alfa' AND Flag = 0", {"beta"}},
        {"Id = '2'", {"beta"}},
        {"Price = $10.5", {"Alfa"}},
        {"Price = 99", {}},
    };
    for (const auto &c : cases) {
        // A new filter replaces the one before instead of narrowing it, so the cases do not depend
        // on their order.
        rs->setFilter(QString::fromUtf8(c.criteria));

        EXPECT_EQ(names(*rs), c.expected) << c.criteria;
        EXPECT_EQ(rs->RecordCount(), c.expected.size()) << c.criteria;
    }
    rs->setFilter(int32_t(adFilterNone));
    EXPECT_EQ(rs->RecordCount(), 5);
}

// A filter set again and again on "field = number" finds its rows through
// an index of the rows by that field (from the second time on): every way a
// row's values change must reach it, or a filter shows rows that no longer
// match and misses rows that now do.
TEST_F(Cursor, AFilterOnAKeySetAgainAndAgainFollowsEveryChangeOfTheRows)
{
    // Filters go on the clone and most changes through the original, which stays unfiltered and
    // can therefore reach any row by position.
    auto copy = rs->Clone();
    const auto filtered = [&](const char *criteria) {
        copy->setFilter(QString::fromUtf8(criteria));
        return names(*copy);
    };
    // The same key is asked for twice because the index comes into play from the second time; the
    // first answer comes without it, and both must agree.
    EXPECT_EQ(filtered("Id = 3"), QStringList({"Gamma"}));
    EXPECT_EQ(filtered("Id = 3"), QStringList({"Gamma"}));
    // 3.0 must meet the integer key 3, and the rest of an AND still has to be tested on the rows
    // found by key: Gamma passes Price > 30 and is dropped by Price < 30.
    EXPECT_EQ(filtered("Id = 3.0 AND Price > 30"), QStringList({"Gamma"}));
    EXPECT_EQ(filtered("Id = 3 AND Price < 30"), QStringList());
    EXPECT_EQ(filtered("Id = 1"), QStringList({"Alfa"}));

    // A pending change of the original (batch mode), then one sent by the clone.
    rs->MoveFirst();
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(3));
    rs->Update();
    EXPECT_EQ(filtered("Id = 3"), QStringList({"Alfa", "Gamma"}));
    EXPECT_EQ(filtered("Id = 1"), QStringList());
    // The filter puts the clone on O'Brien, and the edit then makes that row stop matching the
    // very filter it was reached through.
    copy->setFilter(QStringLiteral("Id = 5"));
    copy->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(3));
    copy->Update();
    EXPECT_EQ(filtered("Id = 3"), QStringList({"Alfa", "Gamma", "O'Brien"}));

    // A row added, a row deleted, a key changed again.
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(3));
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("Delta"));
    rs->Update();
    EXPECT_EQ(filtered("Id = 3"), QStringList({"Alfa", "Gamma", "O'Brien", "Delta"}));
    rs->MoveFirst();
    // Two steps from the first row is Gamma. Its deletion must take it out of the rows found for
    // key 3 while Alfa, O'Brien and Delta stay.
    rs->Move(2);
    rs->Delete();
    EXPECT_EQ(filtered("Id = 3"), QStringList({"Alfa", "O'Brien", "Delta"}));
    rs->MoveFirst();
    // Alfa's key changes for the second time, from 3 to 9: it must leave the rows of 3 and appear
    // under 9.
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(9));
    rs->Update();
    EXPECT_EQ(filtered("Id = 3"), QStringList({"O'Brien", "Delta"}));
    EXPECT_EQ(filtered("Id = 9"), QStringList({"Alfa"}));

    // Cancelling the batch brings the rows back as they were read.
    rs->CancelBatch();
    EXPECT_EQ(filtered("Id = 3"), QStringList({"Gamma"}));
    EXPECT_EQ(filtered("Id = 1"), QStringList({"Alfa"}));
    EXPECT_EQ(filtered("Id = 5"), QStringList({"O'Brien"}));

    // Texts as the filter compares them: without regard to case, accents
    // told apart, a decomposed accent the same letter as the composed one.
    EXPECT_EQ(filtered("Name = 'GAMMA'"), QStringList({"Gamma"}));
    EXPECT_EQ(filtered("Name = 'gamma'"), QStringList({"Gamma"}));
    rs->MoveFirst();
    rs->MoveNext();
    // The second row, beta, becomes gàmma, so two names now differ by an accent alone. Key lookup
    // has to keep them apart just as a row by row comparison does, and beta must no longer be
    // found.
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("gàmma"));
    rs->Update();
    EXPECT_EQ(filtered("Name = 'Gamma'"), QStringList({"Gamma"}));
    EXPECT_EQ(filtered("Name = 'GÀMMA'"), QStringList({"gàmma"}));
    EXPECT_EQ(filtered("Name = 'GA\u0300MMA' AND Id = 2"), QStringList({"gàmma"}));
    EXPECT_EQ(filtered("Name = 'beta'"), QStringList());
    EXPECT_EQ(filtered("Id = 2"), QStringList({"gàmma"}));

    // A row changed after others were added, before the next filter.
    EXPECT_EQ(filtered("Id = 4"), QStringList({"<null>"}));
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(4));
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("Epsilon"));
    rs->Update();
    rs->MoveFirst();
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(4));
    rs->Update();
    EXPECT_EQ(filtered("Id = 4"), QStringList({"Alfa", "<null>", "Epsilon"}));
    EXPECT_EQ(filtered("Id = 1"), QStringList());

    // A row taken out of the middle of the rows (an addition cancelled on
    // its own): the rows after it keep their keys in their new places.
    rs->CancelBatch();
    // Zeta and Eta share key 7, so removing one must leave the other findable under the same key.
    // The first entry fixes the pair type for the other two.
    for (const auto &[id, name] : {std::pair{7, "Zeta"}, {7, "Eta"}, {8, "Theta"}}) {
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(id));
        rs->Fields()->Item(QStringLiteral("Name"))->setValue(QString::fromLatin1(name));
        rs->Update();
    }
    EXPECT_EQ(filtered("Id = 7"), QStringList({"Zeta", "Eta"}));
    rs->MoveFirst();
    // Five steps from the first row is the sixth, Zeta. The assertion that follows stops the test
    // if another row is current, since cancelling that one would make the later expectations
    // meaningless.
    rs->Move(5);
    ASSERT_EQ(value("Name").toString(), QStringLiteral("Zeta"));
    // Cancels the current row alone. Eta moves from seventh to sixth place and Theta from eighth
    // to seventh, while O'Brien, ahead of the gap, stays where it was.
    rs->CancelBatch(adAffectCurrent);
    EXPECT_EQ(filtered("Id = 7"), QStringList({"Eta"}));
    EXPECT_EQ(filtered("Id = 8"), QStringList({"Theta"}));
    EXPECT_EQ(filtered("Id = 5"), QStringList({"O'Brien"}));
    // Now the last row, Theta, is removed: the same cancellation with nothing behind it to shift.
    rs->MoveLast();
    rs->CancelBatch(adAffectCurrent);
    EXPECT_EQ(filtered("Id = 8"), QStringList());
    EXPECT_EQ(filtered("Id = 7"), QStringList({"Eta"}));
}

// A field holding values the key index does not follow (booleans) is
// looked at row by row, whatever the changes.
TEST_F(Cursor, AFilterOnAFieldTheKeyIndexRefusesStillFollowsTheRows)
{
    auto copy = rs->Clone();
    const auto filtered = [&](const char *criteria) {
        copy->setFilter(QString::fromUtf8(criteria));
        return names(*copy);
    };
    // True compares equal to -1, so this selects the true flags. It is asked twice because the
    // second time is when an index would be tried.
    EXPECT_EQ(filtered("Flag = -1"), QStringList({"Alfa", "Gamma", "O'Brien"}));
    EXPECT_EQ(filtered("Flag = -1"), QStringList({"Alfa", "Gamma", "O'Brien"}));
    // One existing row changes from true to false and a new one arrives as true, so a stale answer
    // would show Alfa and miss Zeta.
    rs->MoveFirst();
    rs->Fields()->Item(QStringLiteral("Flag"))->setValue(false);
    rs->Update();
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(6));
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("Zeta"));
    rs->Fields()->Item(QStringLiteral("Flag"))->setValue(true);
    rs->Update();
    EXPECT_EQ(filtered("Flag = -1"), QStringList({"Gamma", "O'Brien", "Zeta"}));
    EXPECT_EQ(filtered("Flag = 0"), QStringList({"Alfa", "beta", "<null>"}));
    // A field the index refuses must not spoil a later filter on one it accepts.
    EXPECT_EQ(filtered("Id = 1"), QStringList({"Alfa"}));
}

TEST_F(Cursor, FilterOrSortThatDoesNotParseIsRefusedAndChangesNothing)
{
    // A working filter is set first so that each refusal can be checked against it: both its text
    // and its two visible rows, beta and Gamma, must survive.
    rs->setFilter(QStringLiteral("Price > 15"));
    // Covers missing operands and operators, an unknown field, unclosed quotes, brackets and
    // parentheses, an impossible date, an unknown connective, and literals that do not fit the
    // field or operator.
    const char *bad[] = {"Name = ",        "Nome = 'x'",     "Name = 'x",      "Price > abc", "Name LIKE 3",
                         "(Id = 1",        "Day = #31/31/2024#", "Id = 1 AND",  "Id 1",        "Name = 'a' XOR Id = 2",
                         "Flag = forse",   "Price > 'dieci'", "[Name = 'a'"};
    for (const char *text : bad) {
        const com::ComError e = errorOf([&] { rs->setFilter(QString::fromUtf8(text)); });

        EXPECT_EQ(e.number(), AdoErrors::kInvalidArgument) << text;
        EXPECT_TRUE(e.description().contains(QStringLiteral("not valid"))) << text << e.description().toStdString();
        EXPECT_EQ(rs->Filter().toString(), QStringLiteral("Price > 15")) << text;
        EXPECT_EQ(rs->RecordCount(), 2) << text;
    }
    // An unknown field, two directions for one field, a trailing comma, and a direction spelled
    // otherwise than ASC or DESC. No sort was set beforehand, so the sort must still be empty
    // after each refusal.
    for (const char *text : {"Nome", "Name ASC DESC", "Name,", "Price DESCENDING"}) {
        EXPECT_EQ(errorOf([&] { rs->setSort(QString::fromUtf8(text)); }).number(), AdoErrors::kInvalidArgument) << text;
        EXPECT_TRUE(rs->Sort().isEmpty());
    }
}

TEST_F(Cursor, LongCriteriaAreReadWithoutExhaustingTheStack)
{
    // An exclusion list as a program builds it, and a criterion nested in
    // more parentheses than any person writes.
    QStringList exclusions;
    // Only n = 3 names an existing Id. The other terms run from 100 to 100099 and exclude nothing,
    // so of the five rows just Gamma disappears, although the whole chain has to be read and
    // evaluated.
    for (int n = 0; n < 100000; ++n) exclusions << QStringLiteral("Id <> %1").arg(n == 3 ? 3 : n + 100);
    const QString flat = exclusions.join(QStringLiteral(" AND "));
    // Two depths on either side of the nesting limit: 30000 parentheses must be refused with an
    // error, while 150 with a double NOT must work and mean plain Id = 1.
    const QString deep = QString(30000, QLatin1Char('(')) + QStringLiteral("Id = 1") + QString(30000, QLatin1Char(')'));
    const QString nested = QString(150, QLatin1Char('(')) + QStringLiteral("NOT NOT Id = 1") + QString(150, QLatin1Char(')'));

    rs->setFilter(flat);
    EXPECT_EQ(names(*rs), QStringList({"Alfa", "beta", "<null>", "O'Brien"}));
    rs->setFilter(nested);
    EXPECT_EQ(names(*rs), QStringList({"Alfa"}));
    const com::ComError tooDeep = errorOf([&] { rs->setFilter(deep); });
    EXPECT_EQ(tooDeep.number(), AdoErrors::kInvalidArgument);
    // The message is cut to 200 characters in case it quotes the criterion, which is over 60000
    // characters long.
    EXPECT_TRUE(tooDeep.description().contains(QStringLiteral("nested"))) << tooDeep.description().left(200).toStdString();
    EXPECT_EQ(rs->Filter().toString(), nested) << "a refused filter changes nothing";

    rs->setFilter(int32_t(adFilterNone));
    EXPECT_EQ(errorOf([&] { rs->Find(flat); }).number(), AdoErrors::kInvalidArgument) << "Find takes one condition";
    // The text holds a single condition, so here it is the depth, not the number of conditions,
    // that must be refused.
    EXPECT_EQ(errorOf([&] { rs->Find(deep); }).number(), AdoErrors::kInvalidArgument);
}

TEST_F(Cursor, SortOrdersRowsWithNullsFirstAndTextWithoutRegardToCase)
{
    rs->setSort(QStringLiteral("Name"));
    EXPECT_EQ(names(*rs), QStringList({"<null>", "Alfa", "beta", "Gamma", "O'Brien"}));

    // True is -1, so it sorts before False.
    rs->setSort(QStringLiteral("Flag, [Price] DESC"));
    // Within the true flags price falls from Gamma through O'Brien at 15 to Alfa at 10.5; beta and
    // row 4 follow with false flags.
    EXPECT_EQ(names(*rs), QStringList({"Gamma", "O'Brien", "Alfa", "beta", "<null>"}));

    rs->setFilter(QStringLiteral("Price > 12"));
    rs->setSort(QStringLiteral("Price DESC"));
    EXPECT_EQ(names(*rs), QStringList({"Gamma", "beta", "O'Brien"}));

    // Clearing the sort brings back row order but leaves the filter on, so three rows remain
    // instead of five.
    rs->setSort(QString());
    EXPECT_EQ(names(*rs), QStringList({"beta", "Gamma", "O'Brien"}));
}

// Names sort as a reader of Italian expects: an accented letter with its
// letter (the accent deciding only between names otherwise equal), not
// after z where its code lies; a filter compares the same way.
TEST_F(Cursor, SortAndFilterPutAccentedLettersAfterTheirLetter)
{
    // Replaces the fixture's rows. They are listed out of order so that the sort has work to do.
    rs = fabricated({{1, QStringLiteral("Fusco"), 1}, {2, QStringLiteral("Èrcole"), 2}, {3, QStringLiteral("Esposito"), 3},
                     {4, QStringLiteral("Zeta"), 4}, {5, QStringLiteral("àlvaro"), 5}, {6, QStringLiteral("Bruno"), 6}});

    rs->setSort(QStringLiteral("Name"));
    // Èrcole precedes Esposito because r comes before s once È counts as E. By character code È
    // (U+00C8) would fall after Z.
    EXPECT_EQ(names(*rs), QStringList({"àlvaro", "Bruno", "Èrcole", "Esposito", "Fusco", "Zeta"}));

    rs->setFilter(QStringLiteral("Name < 'F'"));
    // Fusco is left out although it starts with F, because the longer text sorts after 'F' alone.
    // Èrcole is kept only if the filter uses the sort's ordering.
    EXPECT_EQ(names(*rs), QStringList({"àlvaro", "Bruno", "Èrcole", "Esposito"}));
}

TEST_F(Cursor, FindSearchesOneConditionFromTheCurrentRowOrAStart)
{
    // With no skip the search begins on the current row itself. Alfa at 10.5 fails, so it stops at
    // beta.
    rs->Find(QStringLiteral("Price > 12"));
    EXPECT_EQ(value("Name").toString(), QStringLiteral("beta"));

    // beta still matches, so without a skip of 1 the search would stay there. The backward search
    // from Gamma needs the skip for the same reason.
    rs->Find(QStringLiteral("Price > 12"), 1);
    EXPECT_EQ(value("Name").toString(), QStringLiteral("Gamma"));

    rs->Find(QStringLiteral("Price > 12"), 1, adSearchBackward);
    EXPECT_EQ(value("Name").toString(), QStringLiteral("beta"));

    rs->MoveLast();
    const Variant last = rs->Bookmark();
    // Leaves the cursor on Alfa, which would match. Reaching EOF below therefore shows that the
    // search began at the bookmark and not at the current row.
    rs->MoveFirst();
    rs->Find(QStringLiteral("Name LIKE 'a*'"), 0, adSearchForward, last);
    EXPECT_TRUE(rs->EOF_());

    // The cursor is at EOF from the failed search, yet an explicit start lets this one run back
    // from the last row to Alfa.
    rs->Find(QStringLiteral("Name LIKE 'a*'"), 0, adSearchBackward, last);
    EXPECT_EQ(value("Id").toLong(), 1);

    rs->Find(QStringLiteral("Name = 'zeta'"));
    EXPECT_TRUE(rs->EOF_());

    EXPECT_EQ(errorOf([&] { rs->Find(QStringLiteral("Id = 1 AND Price > 0")); }).number(), AdoErrors::kInvalidArgument);
}

TEST_F(Cursor, ClonesShareRowsAndBookmarksButKeepTheirOwnPositionFilterAndSort)
{
    rs->MoveLast();
    const Variant bm = rs->Bookmark();
    auto copy = rs->Clone();

    // A clone begins on the first row even though the original is on the last. A bookmark taken
    // from one is then valid in the other.
    EXPECT_EQ(copy->Fields()->Item(0)->Value().toLong(), 1);
    copy->setBookmark(bm);
    EXPECT_EQ(copy->Fields()->Item(0)->Value().toLong(), 5);
    EXPECT_EQ(rs->CompareBookmarks(bm, copy->Bookmark()), adCompareEqual);

    copy->setFilter(QStringLiteral("Price > 15"));
    copy->setSort(QStringLiteral("Price DESC"));
    EXPECT_EQ(copy->RecordCount(), 2);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_TRUE(rs->Sort().isEmpty());
    EXPECT_EQ(rs->Fields()->Item(0)->Value().toLong(), 5);

    rs->MoveFirst();
    const Variant first = rs->Bookmark();
    rs->MoveLast();
    // A bookmark listed twice yields its row once. The expected order fits both the list and the
    // Price DESC sort still in force (15 before 10.5), so this check does not tell the two apart.
    copy->setFilter(Variant(com::SafeArray::fromList({bm, first, bm})));
    EXPECT_EQ(names(*copy), QStringList({"O'Brien", "Alfa"}));
    copy->setFilter(QStringLiteral("Price > 15"));

    // The sort outlives the change of filter, so the clone's first row is Gamma, the dearest. Its
    // rename must show in the original through the same bookmark.
    copy->MoveFirst();
    copy->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("Gamma2"));
    copy->Update();
    rs->setBookmark(copy->Bookmark());
    EXPECT_EQ(value("Name").toString(), QStringLiteral("Gamma2"));
    // Bookmarks compare by place among the rows: the third row comes before the fifth, whatever
    // the clone's sort.
    EXPECT_EQ(rs->CompareBookmarks(rs->Bookmark(), bm), adCompareLessThan);
}

TEST_F(Cursor, DeletedRowKeepsTheCursorAndIsSkippedByMoves)
{
    rs->Move(2, Variant(int32_t(adBookmarkFirst)));
    auto other = rs->Clone();

    rs->Delete();

    // Masked because Status is a set of flags and others may be raised along with the deletion.
    EXPECT_EQ(rs->Status() & adRecDeleted, adRecDeleted);
    EXPECT_EQ(errorOf([&] { value("Name"); }).number(), AdoErrors::kRowDeleted);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(other->RecordCount(), 4);
    // The deleted row still holds its place, so the next row is Id 4; coming back from there skips
    // it and lands on Id 2.
    rs->MoveNext();
    EXPECT_EQ(value("Id").toLong(), 4);
    rs->MovePrevious();
    EXPECT_EQ(value("Id").toLong(), 2);
    EXPECT_EQ(names(*other), QStringList({"Alfa", "beta", "<null>", "O'Brien"}));
}

TEST_F(Cursor, MovePreviousFromADeletedFirstRowLandsOnBof)
{
    rs->Delete();

    // No live row lies before the deleted first one, so the move ends on BOF without raising.
    // MoveNext from BOF then goes to the first row still present, Id 2.
    rs->MovePrevious();

    EXPECT_TRUE(rs->BOF());
    rs->MoveNext();
    EXPECT_EQ(value("Id").toLong(), 2);
}

TEST_F(Cursor, EditBufferHoldsNewValuesUntilUpdateAndOriginalValueTheOldOnes)
{
    rs->MoveNext();
    // This one Field object is used through the whole test; it reads the current state at each
    // call, so it follows edits, updates and cancellations.
    auto price = rs->Fields()->Item(QStringLiteral("Price"));
    rs->CancelUpdate();  // nothing to cancel: no error

    price->setValue(22.75);

    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    EXPECT_EQ(price->Value(), Variant(com::Currency::fromDouble(22.75)));
    EXPECT_EQ(price->OriginalValue(), Variant(com::Currency::fromDouble(20)));
    // The edit belongs to the recordset that made it, not to the shared row, so the clone still
    // reads 20 until Update.
    auto clone = rs->Clone();
    clone->MoveNext();
    EXPECT_EQ(clone->Fields()->Item(QStringLiteral("Price"))->Value().toDouble(), 20);

    rs->Update();
    EXPECT_EQ(rs->EditMode(), adEditInProgress) << "in batch mode until the batch is sent or canceled";
    EXPECT_EQ(rs->Status(), adRecModified);
    // Update passes the value to the row, but the original value stays as first read until the
    // batch is settled.
    EXPECT_EQ(price->OriginalValue().toDouble(), 20);
    EXPECT_EQ(clone->Fields()->Item(QStringLiteral("Price"))->Value().toDouble(), 22.75);

    // CancelUpdate and CancelBatch undo different layers: the first drops the unsent 1 and returns
    // to 22.75, the second drops the updated 22.75 as well and returns to 20.
    price->setValue(1);
    rs->CancelUpdate();
    EXPECT_EQ(price->Value().toDouble(), 22.75);

    rs->CancelBatch(adAffectCurrent);
    EXPECT_EQ(price->Value().toDouble(), 20);
    EXPECT_EQ(rs->Status(), adRecUnmodified);
}

TEST_F(Cursor, CancelBatchUndeletesAndDropsNewRows)
{
    rs->Delete();
    rs->AddNew();
    rs->Fields()->Item(0)->setValue(6);
    rs->Update();
    // Five again by coincidence: one row deleted and one added. The pending filter shows both,
    // counting the deleted row that the plain count leaves out.
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->setFilter(int32_t(adFilterPendingRecords));
    EXPECT_EQ(rs->RecordCount(), 2);

    rs->CancelBatch();
    rs->setFilter(int32_t(adFilterNone));

    EXPECT_EQ(rs->RecordCount(), 5);
    // The count was 5 before the cancellation too, so the names are what prove that Alfa came back
    // and the new row went.
    EXPECT_EQ(names(*rs), QStringList({"Alfa", "beta", "Gamma", "<null>", "O'Brien"}));
}

TEST_F(Cursor, AddNewShowsTheNewRowAtOnceAndCancelUpdateReturnsToThePreviousRow)
{
    rs->MoveNext();

    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_TRUE(value("Name").isNull());
    rs->Fields()->Item(1)->setValue(QStringLiteral("Delta"));

    // The new row vanishes and the cursor goes back to beta, the row it was on before AddNew,
    // rather than to an end.
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(value("Id").toLong(), 2);

    // Given fields and values, AddNew completes the row by itself: no Update follows, yet the row
    // already has the status of a new one.
    rs->AddNew(Variant(com::SafeArray::fromList({Variant("Id"), Variant("Name")})),
               Variant(com::SafeArray::fromList({Variant(int32_t(7)), Variant("Eta")})));
    EXPECT_EQ(rs->EditMode(), adEditAdd) << "in batch mode until the batch is sent or canceled";
    EXPECT_EQ(rs->Status(), adRecNew);
    EXPECT_EQ(names(*rs).last(), QStringLiteral("Eta"));
}

TEST_F(Cursor, ValuesAreConvertedToTheFieldTypeOrRefusedWithoutChange)
{
    auto name = rs->Fields()->Item(QStringLiteral("Name"));
    auto id = rs->Fields()->Item(QStringLiteral("Id"));
    auto price = rs->Fields()->Item(QStringLiteral("Price"));

    price->setValue(QStringLiteral("12"));
    EXPECT_EQ(price->Value().kind(), Variant::Kind::Currency);
    rs->Fields()->Item(QStringLiteral("Flag"))->setValue(0);
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Flag"))->Value(), Variant(false));

    struct Refusal {
        FieldPtr field;
        Variant value;
    };
    // One reason for refusal each: 21 characters in a field of 20, Null in a field that does not
    // take it, and texts that are no number or no date.
    const Refusal refusals[] = {
        {name, Variant(QString(21, QLatin1Char('x')))},
        {id, Variant::null()},
        {price, Variant("dodici")},
        {rs->Fields()->Item(QStringLiteral("Day")), Variant("not a date")},
    };
    for (const auto &r : refusals) {
        // Taken inside the loop because Price already holds the pending 12 set above; a refusal
        // must leave that edit alone, not fall back to the row's own value.
        const Variant before = r.field->Value();
        const com::ComError e = errorOf([&] { r.field->setValue(r.value); });

        EXPECT_EQ(e.number(), AdoErrors::kMultipleStep) << r.field->Name().toStdString();
        EXPECT_TRUE(e.description().contains(r.field->Name()));
        EXPECT_EQ(r.field->Value(), before);
        EXPECT_NE(r.field->Status(), adFieldOK);
    }
    // Exactly 20 characters is the longest name that fits. Success also clears the error status
    // left on this field by the refusal above.
    name->setValue(QString(20, QLatin1Char('y')));
    EXPECT_EQ(name->Status(), adFieldOK | adFieldPendingChange) << "converted, and pending in the edit";
}

TEST_F(Cursor, GetStringWritesRowsFromTheCurrentOneToTheEnd)
{
    auto rs2 = Recordset::create();
    rs2->Fields()->Append(QStringLiteral("A"), adInteger);
    rs2->Fields()->Append(QStringLiteral("B"), adVarWChar, 10, adFldIsNullable);
    rs2->Open();
    rs2->AddNew(Variant(com::SafeArray::fromList({Variant("A"), Variant("B")})),
                Variant(com::SafeArray::fromList({Variant(int32_t(1)), Variant("uno")})));
    // B is given no value and stays Null, which GetString below writes as the "-" passed to it.
    rs2->AddNew(Variant(com::SafeArray::fromList({Variant("A")})), Variant(com::SafeArray::fromList({Variant(int32_t(2))})));
    // The cursor is on the row just added, and GetString starts from the current row, so without
    // this move the first row would be missing.
    rs2->MoveFirst();

    // -1 asks for the rows up to the end. The row delimiter follows the last row too, and the
    // cursor is left at EOF.
    EXPECT_EQ(rs2->GetString(adClipString, -1, QStringLiteral("\t"), QStringLiteral("\r\n"), QStringLiteral("-")),
              QStringLiteral("1\tuno\r\n2\t-\r\n"));
    EXPECT_TRUE(rs2->EOF_());
}

TEST_F(Cursor, FieldStatusTellsAPendingChangeOnlyWhileTheEditBufferHoldsIt)
{
    const auto field = [this](const char *name) { return rs->Fields()->Item(QString::fromLatin1(name)); };
    const auto pending = [&](const char *name) { return (field(name)->Status() & adFieldPendingChange) != 0; };
    rs->MoveNext();
    EXPECT_FALSE(pending("Price"));

    field("Price")->setValue(20);  // the same value still counts as written
    EXPECT_TRUE(pending("Price"));
    EXPECT_FALSE(pending("Name")) << "only the field written";
    auto clone = rs->Clone();
    clone->MoveNext();
    EXPECT_FALSE((clone->Fields()->Item(QStringLiteral("Price"))->Status() & adFieldPendingChange))
        << "a clone on the same row has no edit of its own";

    rs->Update();
    EXPECT_FALSE(pending("Price")) << "the change is the row's now";

    field("Name")->setValue(QStringLiteral("Beta"));
    rs->CancelUpdate();
    EXPECT_FALSE(pending("Name"));

    rs->AddNew();
    field("Name")->setValue(QStringLiteral("Delta"));
    EXPECT_TRUE(pending("Name"));
    EXPECT_FALSE(pending("Price"));
    // The status is that of the row the cursor is on now, so the new row's pending Name does not
    // show on the row before it.
    rs->MovePrevious();
    EXPECT_FALSE(pending("Name")) << "another row has no pending change";
}

TEST(CursorAddedRows, RowsAddedWithoutValuesStayNullWhateverTheOtherRowsOfTheirWidthReceive)
{
    // Widths on both sides of the rows whose empty values are held once for
    // all: a value given to one new row must reach no other, a row given up
    // must leave the others readable, and clones and the recordset's end
    // must let go of them cleanly.
    for (const int width : {1, 2, 255, 256, 300}) {
        SCOPED_TRACE(width);
        auto rs = Recordset::create();
        for (int i = 0; i < width; ++i)
            rs->Fields()->Append(QStringLiteral("F%1").arg(i), adVarWChar, 20, adFldIsNullable);
        // Set before Open, so that additions stay pending and the CancelBatch at the end can give
        // them up.
        rs->setLockType(adLockBatchOptimistic);
        rs->Open();
        // The remainder keeps the field in range for any width: width + 1 becomes 0 for width 1
        // and 1 for the others.
        const auto valueAt = [width](Recordset &r, int field) { return r.Fields()->Item(field % width)->Value(); };

        rs->AddNew();
        rs->Fields()->Item(0)->setValue(QStringLiteral("first"));
        rs->Update();

        // A pending new row is read through a clone while it holds nothing.
        rs->AddNew();
        auto clone = rs->Clone();
        clone->MoveLast();
        for (int f = 0; f < width; ++f) ASSERT_TRUE(clone->Fields()->Item(f)->Value().isNull()) << f;
        // A value written and then cancelled must not show up in the empty rows added afterwards.
        // At width 1 this is the same field that the first row filled.
        rs->Fields()->Item(width - 1)->setValue(QStringLiteral("given up"));
        rs->CancelUpdate();

        rs->AddNew();
        rs->Fields()->Item(width - 1)->setValue(QStringLiteral("last"));
        rs->Update();
        rs->AddNew();
        rs->Update();
        // The clone below therefore meets four rows: two with one value each and two, one updated
        // and one pending, with none.
        rs->AddNew();  // left pending while the recordset closes

        clone->MoveFirst();
        QStringList seen;
        while (!clone->EOF_()) {
            QStringList row;
            for (int f = 0; f < width; ++f) {
                const Variant v = clone->Fields()->Item(f)->Value();
                // Lists just the values that are not Null, as field=value. An empty row gives an
                // empty string, so a value leaking in from another row would show.
                if (!v.isNull()) row << QStringLiteral("%1=%2").arg(f).arg(v.toString());
            }
            seen << row.join(QLatin1Char(','));
            clone->MoveNext();
        }
        const QString lastField = QStringLiteral("%1=last").arg(width - 1);
        EXPECT_EQ(seen, QStringList({QStringLiteral("0=first"), lastField, QString(), QString()}));
        // The clone did the moving, so the original is still on its pending row, which must read
        // as Null.
        EXPECT_TRUE(valueAt(*rs, width + 1).isNull());

        // Every new row is given up at once, the pending one with them.
        rs->CancelBatch();
        // The clone shares the rows, so it is emptied as well; it is still alive when the original
        // closes.
        EXPECT_EQ(clone->RecordCount(), 0);
        rs->Close();
    }
}
