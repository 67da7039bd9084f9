// Sort on the client cursor's rows, as a list sorted by a column header
// leaves them: ties in the order the rows came, Nulls first (last when
// descending), texts in text order beyond ASCII, numbers, dates and flags by
// value, several keys; the current row and bookmarks kept; rows added after
// a sort shown at its end until the next one; filters and sorts together.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "com/TextCompare.h"

#include <algorithm>
#include <numeric>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

std::vector<int> idsOf(Recordset &rs)
{
    std::vector<int> out;
    for (const QString &id : names(rs, QStringLiteral("Id"))) out.push_back(id.toInt());
    return out;
}

// The same text four ways that compare equal (case; a precomposed accent
// and a combining one), around names that differ only by accent or case.
const Rows kTies = {
    {1, QStringLiteral("beta"), 5},       {2, QStringLiteral("ALFA"), 7},     {3, QString(), 1},
    {4, QStringLiteral("alfa"), 7},       {5, QStringLiteral("Beta"), 2},     {6, QString(), 9},
    {7, QStringLiteral("àlfa"), 3},       {8, QStringLiteral("a\u0300lfa"), 3}, {9, QStringLiteral("Àlfa"), 8},
};

struct SortCase {
    const char *sort;
    std::vector<int> ids;
};

} // namespace

TEST(RecordsetSort, TiesKeepTheirOrderAndNullsGoFirstOrLast)
{
    const SortCase cases[] = {
        {"Name", {3, 6, 2, 4, 7, 8, 9, 1, 5}},
        // Descending reverses the keys, not the ties.
        {"Name DESC", {1, 5, 7, 8, 9, 2, 4, 3, 6}},
        {"Name, Price DESC", {6, 3, 2, 4, 9, 7, 8, 1, 5}},
        {"Price, Name", {3, 5, 7, 8, 1, 2, 4, 9, 6}},
        {"Price DESC, Id DESC", {6, 9, 4, 2, 1, 8, 7, 5, 3}},
        {"Flag, Name DESC", {1, 5, 7, 9, 3, 8, 2, 4, 6}},
    };
    auto rs = fabricated(kTies);

    for (const SortCase &c : cases) {
        rs->setSort(QString::fromUtf8(c.sort));

        EXPECT_EQ(idsOf(*rs), c.ids) << c.sort;
    }
}

TEST(RecordsetSort, NumbersDatesAndFlagsSortByValue)
{
    auto rs = fabricated({{1, QStringLiteral("a"), 10.5}, {2, QStringLiteral("b"), -3}, {3, QStringLiteral("c"), 10.4999},
                          {4, QStringLiteral("d"), 0}, {5, QStringLiteral("e"), 1e9}, {6, QStringLiteral("f"), -0.0001}});
    // Day grows with the rows' order; Flag is True on the first, third and fifth.
    const SortCase cases[] = {
        {"Price", {2, 6, 4, 3, 1, 5}},
        {"Price DESC", {5, 1, 3, 4, 6, 2}},
        {"Day DESC", {6, 5, 4, 3, 2, 1}},
        {"Flag, Price", {3, 1, 5, 2, 6, 4}},
        {"Id DESC", {6, 5, 4, 3, 2, 1}},
    };

    for (const SortCase &c : cases) {
        rs->setSort(QString::fromUtf8(c.sort));

        EXPECT_EQ(idsOf(*rs), c.ids) << c.sort;
    }
}

// Columns of the Variant type may hold values of any kind, one row to the
// next: numbers of every kind against each other by value, any number
// before any text, Null and Empty first.
TEST(RecordsetSort, ValuesOfMixedKindsSortAsTheyCompare)
{
    using com::Currency;
    const Variant cells[][4] = {
        {int32_t(1), int32_t(10), int32_t(10), Currency::fromScaled(15000)},
        {int32_t(2), QStringLiteral("b"), 2.5, int32_t(2)},
        {int32_t(3), 2.5, true, Currency::fromScaled(-5000)},
        {int32_t(4), Variant::null(), int16_t(7), Variant()},
        {int32_t(5), QStringLiteral("A"), Variant::null(), int16_t(1)},
        {int32_t(6), true, uint8_t(3), Currency::fromScaled(10000)},
        {int32_t(7), Currency::fromScaled(100000), -0.5, Variant::null()},
        {int32_t(8), com::Date{2.0}, float(7), Currency::fromScaled(20000)},
        {int32_t(9), int32_t(3), int32_t(-1), true},
    };
    auto rs = Recordset::create();
    rs->Fields()->Append(QStringLiteral("Id"), adInteger, 4, adFldKeyColumn);
    for (const char *name : {"Any", "Numbers", "Money"})
        rs->Fields()->Append(QString::fromLatin1(name), adVariant, 16, adFldIsNullable);
    rs->Open();
    for (const auto &row : cells) {
        rs->AddNew();
        for (int f = 0; f < 4; ++f) rs->Fields()->Item(f)->setValue(row[f]);
        rs->Update();
    }
    const SortCase cases[] = {
        {"Any", {4, 6, 8, 3, 9, 1, 7, 5, 2}},
        {"Any DESC", {2, 5, 1, 7, 9, 3, 8, 6, 4}},
        // Booleans and Bytes among Doubles and Singles: True is -1.
        {"Numbers", {5, 3, 9, 7, 2, 6, 4, 8, 1}},
        {"Money, Id DESC", {7, 4, 9, 3, 6, 5, 1, 8, 2}},
    };

    for (const SortCase &c : cases) {
        rs->setSort(QString::fromUtf8(c.sort));

        EXPECT_EQ(idsOf(*rs), c.ids) << c.sort;
    }
}

// A larger set of names of the kinds shops write (accents in every place,
// capitals, a separate combining accent, µ and ß, digits, spaces, empty and
// Null) must come out exactly as the text comparison orders them, ties in
// the rows' order; one key and two, both ways; and so again when every name
// begins the same way, plain or accented.
TEST(RecordsetSort, ManyNamesFollowTheTextComparisonExactly)
{
    const QString pieces[] = {QStringLiteral("caffè"),  QStringLiteral("Caffe"), QStringLiteral("CAFFÈ"),
                              QStringLiteral("città"),  QStringLiteral("Citta"), QStringLiteral("perché"),
                              QStringLiteral("perche"), QStringLiteral("e\u0301"), QStringLiteral("é"),
                              QStringLiteral("µ"),      QStringLiteral("ß"),     QStringLiteral("ss"),
                              QStringLiteral(" "),      QStringLiteral("10"),    QStringLiteral("9"),
                              QStringLiteral("Zoo"),    QStringLiteral("zoo"),   QStringLiteral("Ærø")};
    for (const QString &start : {QString(), QStringLiteral("Art. "), QStringLiteral("Caffè ")}) {
        Rows rows;
        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 0; i < 3000; ++i) {
            QString name = start;
            const int parts = int(next() >> 16) % (start.isEmpty() ? 4 : 3);
            for (int p = 0; p < parts; ++p) name += pieces[(next() >> 16) % std::size(pieces)];
            const bool null = (next() >> 16) % 40 == 0;
            rows.emplace_back(i + 1, null ? QString() : name, double((next() >> 16) % 7));
        }
        auto rs = fabricated(rows);
        auto expected = [&](bool nameDesc, bool byPrice) {
            std::vector<int> order(rows.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                const QString &x = std::get<1>(rows[size_t(a)]), &y = std::get<1>(rows[size_t(b)]);
                int c = x.isNull() || y.isNull() ? int(y.isNull()) - int(x.isNull())
                                                 : com::compareText(x, y, com::CompareMethod::Text);
                if (c != 0) return nameDesc ? c > 0 : c < 0;
                if (!byPrice) return false;
                const double p = std::get<2>(rows[size_t(a)]), q = std::get<2>(rows[size_t(b)]);
                return p > q;
            });
            std::vector<int> ids;
            for (int i : order) ids.push_back(std::get<0>(rows[size_t(i)]));
            return ids;
        };

        rs->setSort(QStringLiteral("Name"));
        EXPECT_EQ(idsOf(*rs), expected(false, false)) << start.toStdString();
        rs->setSort(QStringLiteral("Name DESC"));
        EXPECT_EQ(idsOf(*rs), expected(true, false)) << start.toStdString();
        rs->setSort(QStringLiteral("Name, Price DESC"));
        EXPECT_EQ(idsOf(*rs), expected(false, true)) << start.toStdString();
    }
}

TEST(RecordsetSort, TheCurrentRowAndBookmarksStayWithTheirRows)
{
    auto rs = fabricated(kFiveRows);
    rs->Move(3, Variant(int32_t(adBookmarkFirst)));   // Id 4, Name Null
    const Variant nullRow = rs->Bookmark();
    rs->MoveFirst();                                  // Id 1, Alfa
    const Variant alfa = rs->Bookmark();
    rs->MoveLast();                                   // Id 5, O'Brien

    rs->setSort(QStringLiteral("Name DESC"));

    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Id"))->Value().toLong(), 5);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->setBookmark(alfa);
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Id"))->Value().toLong(), 4);
    EXPECT_EQ(rs->CompareBookmarks(nullRow, alfa), adCompareGreaterThan);
    rs->setSort(QString());
    EXPECT_EQ(rs->CompareBookmarks(nullRow, alfa), adCompareGreaterThan);
    rs->setSort(QStringLiteral("Name"));
    EXPECT_EQ(rs->CompareBookmarks(nullRow, alfa), adCompareLessThan);
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Id"))->Value().toLong(), 4) << "the sort keeps the current row";
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

TEST(RecordsetSort, RowsAddedAfterASortShowAtItsEndUntilTheNextSort)
{
    auto rs = fabricated(kFiveRows, adLockOptimistic);
    rs->setSort(QStringLiteral("Name"));

    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(6));
    rs->Fields()->Item(QStringLiteral("Name"))->setValue(QStringLiteral("aaa"));
    rs->Update();
    rs->MoveFirst();
    rs->Find(QStringLiteral("Name = 'Gamma'"));
    rs->Delete();

    EXPECT_EQ(names(*rs), QStringList({"<null>", "Alfa", "beta", "O'Brien", "aaa"}));
    rs->setSort(QStringLiteral("Name"));
    EXPECT_EQ(names(*rs), QStringList({"<null>", "aaa", "Alfa", "beta", "O'Brien"}));
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST(RecordsetSort, FilterAndSortApplyTogetherWhicheverComesFirst)
{
    auto rs = fabricated(kTies);

    rs->setSort(QStringLiteral("Name DESC"));
    rs->setFilter(QStringLiteral("Price > 2"));
    EXPECT_EQ(idsOf(*rs), std::vector<int>({1, 7, 8, 9, 2, 4, 6}));
    rs->setFilter(QStringLiteral("Name LIKE 'b*' OR Price = 3"));
    EXPECT_EQ(idsOf(*rs), std::vector<int>({1, 5, 7, 8}));
    rs->setFilter(int32_t(adFilterNone));
    EXPECT_EQ(idsOf(*rs), std::vector<int>({1, 5, 7, 8, 9, 2, 4, 3, 6}));
    rs->setSort(QString());
    rs->setFilter(QStringLiteral("Price < 5"));
    EXPECT_EQ(idsOf(*rs), std::vector<int>({3, 5, 7, 8}));
    rs->setSort(QStringLiteral("Price DESC, Name"));
    EXPECT_EQ(idsOf(*rs), std::vector<int>({7, 8, 5, 3}));
}
