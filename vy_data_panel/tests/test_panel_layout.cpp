// The panel's layout arithmetic without widgets: margins, the label
// column and its bound, fields sharing a line, tall editors, headers,
// tab order and the essential-format hiding.

#include "vy_data_panel/panel/panelLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace vy::panellayout;

// Captions of fixed widths: the full name's and the shortened one's.
class FixedCaptions final : public Captions {
public:
    // Widths by item index. An index without an entry measures 1000 in full and 600 shortened, so
    // a test lists only the widths it depends on.
    std::map<int, double> fullWidth, mergedWidth;
    std::map<int, QString> caption_;
    double full(int i) override
    {
        // Measuring also records the caption, so caption() returns the form measured last.
        caption_[i] = fullName(i);
        return fullWidth.count(i) ? fullWidth[i] : 1000;
    }
    double merged(int i, const QString &, const QString &) override
    {
        caption_[i] = QStringLiteral("short");
        return mergedWidth.count(i) ? mergedWidth[i] : 600;
    }
    QString fullName(int i) override { return QStringLiteral("Campo %1").arg(i); }
    QString caption(int i) override { return caption_[i]; }
    bool nextShortens(int) override { return false; }
};

Item field(double w, double h = 360, bool tall = false)
{
    // With the default height a label of 285 leaves 75 free in an editor of 360, the figure behind
    // the label offset of 37 checked below.
    Item it;
    it.kind = Item::Field;
    it.editorWidth = w;
    it.editorHeight = h;
    it.labelHeight = 285;
    it.tall = tall;
    return it;
}

// A field that the layout lists can name by its key. The character width of 200 feeds the cut made
// when a column is too narrow.
Item listed(const char *key, double w, bool plain = true)
{
    Item it = field(w);
    it.key = QString::fromLatin1(key);
    it.plain = plain;
    it.charWidth = 200;
    return it;
}

TEST(PanelLayoutLists, LinesAreSeparatedByCommaBarAndKeepTheirEmptyEntries)
{
    struct Case {
        const char *text;
        LayoutLists lists;
    };
    // A line ends at a comma followed by a bar, so the bar in "B|C" stays part of the key. A comma
    // at the very start adds no entry, while one in the middle or at the end leaves an empty
    // entry.
    const Case cases[] = {
        {"A,B,|C", {{"A", "B"}, {"C"}}},
        {"A,B|C", {{"A", "B|C"}}},
        {",A,B", {{"A", "B"}}},
        {"A,B,", {{"A", "B", ""}}},
        {"Via,,Cap", {{"Via", "", "Cap"}}},
        {"", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseLayoutLists(QString::fromLatin1(c.text)), c.lists) << c.text;

    const LayoutLists lists = ParseLayoutLists(QStringLiteral("A,B,|C,|D"));
    int line = 2, column = -1;
    EXPECT_TRUE(FindLayoutPosition(lists, QStringLiteral("B"), line, column)) << "from the last line back to the first";
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(FindLayoutPosition(lists, QStringLiteral("b"), line, column)) << "keys compare exactly";
    EXPECT_EQ(line, 0) << "a failed lookup moves nothing";
}

TEST(PanelLayoutLists, ListedFieldsShareTheirLineAndLinesWithoutEditorsLeaveBlankLines)
{
    Options o;
    o.scaleWidth = 12000;
    o.panelBorder = false;
    o.forceLayout = false;
    // Four lines: A and B, then M1 and M2 without any item, then an empty entry followed by X. The
    // last line thus has two columns, and X stands in the second.
    o.layoutFieldNames = QStringLiteral("A,B,|M1,|M2,|,,X");
    FixedCaptions captions;
    const std::vector<Item> items = {listed("A", 1500), listed("B", 1500), listed("X", 1500)};

    const auto r = Arrange(items, o, {}, captions);

    EXPECT_EQ(r.placed[1].top, r.placed[0].top) << "B is listed after A on its line";
    // The first line takes 360 + 75 = 435 and each blank one 345 + 75 = 420, so X starts at 1275.
    EXPECT_EQ(r.placed[2].top, 360 + 75 + 2 * (345 + 75)) << "two blank lines for the lines without editors";
    // After an empty entry only, X begins its line, centred in the line's
    // second column: ((11560 / 2 - 3680) / 2 + 3680, its block and the first's 3680 wide.
    EXPECT_EQ(r.placed[2].labelLeft, 4730);
}

TEST(PanelLayoutLists, FixedColumnsWidenTheFirstLabelOrCutTheWidestFields)
{
    Options o;
    o.panelBorder = true;    // M = 540
    o.forceLayout = true;
    o.scaleWidth = 9000 + 540;
    // The longest line names three fields, which sets three columns, though C has no item here.
    o.layoutFieldNames = QStringLiteral("A,B,C,|D,|E");
    FixedCaptions captions;
    captions.fullWidth = {{0, 425}, {1, 425}};
    // A's block is 1000 + 425 + 100 + 375 + 100 = 2000 in a column of (9000 - 540) / 3 = 2820.
    auto r = Arrange({listed("A", 1000), listed("B", 1000)}, o, {}, captions);
    // The block of 2000 is 820 short of its column of 2820, and the label takes the whole
    // difference: 1245.
    EXPECT_EQ(r.placed[0].labelWidth, 425 + 820);
    EXPECT_EQ(r.placed[0].left, 425 + 820 + 540 + 100) << "the label keeps its column's width";

    // Two columns of (6540 - 540) / 2 = 3000: a block of 4075 is 1075 too wide.
    o.scaleWidth = 6540 + 540;
    o.layoutFieldNames = QStringLiteral("A,B,|D,|E");
    captions.fullWidth = {{0, 1500}, {1, 1000}};
    // B follows A on its line and is measured by its shortened caption; giving both forms 1000
    // keeps the sum of 4075 valid either way.
    captions.mergedWidth = {{1, 1000}};
    r = Arrange({listed("A", 2000), listed("B", 2500, false)}, o, {}, captions);
    EXPECT_EQ(r.placed[0].labelWidth, 1500 - 1075) << "a plain field gives up its label's width";
    EXPECT_EQ(r.placed[0].width, 2000);
    ASSERT_EQ(r.placed[1].top, r.placed[0].top);
    // B is not plain, so the excess of 1075 is halved: 462.5 is left for the label and 1962.5 for
    // the editor.
    EXPECT_EQ(r.placed[1].labelWidth, 1000 - 537.5) << "ten characters kept: label and editor share the cut";
    EXPECT_EQ(r.placed[1].width, 2500 - 537.5);
}

TEST(PanelLayoutLists, WithoutListsALineIsAlignedFromTheRightUnderTheLineAbove)
{
    Options o;
    o.scaleWidth = 8000 + 440;
    o.panelBorder = false;
    FixedCaptions captions;
    const std::vector<Item> items = {field(2000), field(1500), field(1000), field(1500)};

    const auto r = Arrange(items, o, {}, captions);

    ASSERT_EQ(r.placed[2].top, r.placed[3].top);
    ASSERT_GT(r.placed[2].top, r.placed[0].top);
    // Flowing freely, the last editor would start at 2145 + 1000 + 475 + 600 + 100 = 4320. The one
    // above starts at 5320, so this one moves 1000 to the right, label included.
    EXPECT_EQ(r.placed[3].left, r.placed[1].left) << "the last field moves right under the last one above";
    EXPECT_EQ(r.placed[3].labelLeft, r.placed[1].labelLeft);
    EXPECT_TRUE(r.placed[3].aligned);
    EXPECT_EQ(r.placed[2].left, r.placed[0].left) << "the first field of a line stays at the label column";
    EXPECT_EQ(r.placed[1].left, 1605 + 440 + 100 + 2000 + 475 + 600 + 100) << "nothing moves left";
}

TEST(PanelLayout, LeftMarginFollowsBorderFontStepAndHeaders)
{
    struct Case {
        bool border;
        float spin;
        bool hideHeaders;
        double margin;
    };
    // The base is 240. The border adds 100, and a font step of 0 adds 200 when the headers are
    // shown: 240 + 100 + 200 = 540. A step of -1 or hidden headers drop the 200.
    constexpr Case cases[] = {{false, -1, false, 240}, {true, 0, false, 540}, {false, 0, true, 240}, {true, -1, true, 340}};
    for (const auto &c : cases) {
        Options o;
        o.panelBorder = c.border;
        o.fontSizeSpin = c.spin;
        o.hideDataHeaders = c.hideHeaders;
        EXPECT_EQ(LeftMargin(o), c.margin) << c.border << c.spin << c.hideHeaders;
    }
}

TEST(PanelLayout, AFieldThatFitsJoinsTheLineAndTheNextLineStartsBelowTheTallest)
{
    Options o;
    o.scaleWidth = 12000;
    o.panelBorder = false;
    FixedCaptions captions;
    const std::vector<Item> items = {field(2000, 360), field(1500, 645, true), field(2000, 360)};
    captions.fullWidth = {{0, 1000}, {1, 900}, {2, 1000}};
    // The 5000 is what sends the third field to a new line: the second one's room ends at 7395,
    // and 7395 + 5000 + 100 + 2000 is far beyond 12000.
    captions.mergedWidth = {{1, 700}, {2, 5000}};

    const auto r = Arrange(items, o, {}, captions);

    const double m = 440;   // 240 + 200 for the font step shown with headers
    EXPECT_EQ(r.leftMargin, m);
    // The column is wider than the first caption, which measures only 1000: 1605 is the least it
    // takes here.
    EXPECT_EQ(r.labelColumn, 1605) << "the state label's width in the main group";
    EXPECT_EQ(r.placed[0].top, 0);
    EXPECT_EQ(r.placed[0].labelLeft, m);
    EXPECT_EQ(r.placed[0].left, 1605 + m + 100);
    EXPECT_EQ(r.placed[0].labelTop, 37) << "a one-line editor centres its label, rounded down";
    // The second joins: its label after the first editor and the buttons' room.
    EXPECT_EQ(r.placed[1].top, 0);
    EXPECT_EQ(r.placed[1].labelLeft, r.placed[0].left + 2000 + 375 + 100);
    EXPECT_EQ(r.placed[1].labelTop, 0) << "a tall editor's label aligns with its top";
    EXPECT_EQ(r.placed[1].labelWidth, 700) << "the shortened caption";
    // The third does not fit beside them: a new line under the tallest.
    EXPECT_EQ(r.placed[2].top, 645 + 75);
    EXPECT_EQ(r.placed[2].labelLeft, m);
    EXPECT_EQ(r.placed[0].labelTab, 0);
    EXPECT_EQ(r.placed[0].tab, 1);
    // Label and editor take consecutive indexes, so the pairs are 0 and 1, 2 and 3, 4 and 5.
    EXPECT_EQ(r.placed[2].tab, 5);
    // The last line starts at 720 and ends with its gap at 1155; a closing 75 makes 1230.
    EXPECT_EQ(r.height, 645 + 75 + 360 + 75 + 75);
}

TEST(PanelLayout, TheLabelColumnGrowsUpToThreeFifthsAndTheFlowStartsAgain)
{
    Options o;
    o.scaleWidth = 5000 + 440;
    o.panelBorder = false;
    // Keeps each field on a line of its own, so both captions count for the label column.
    o.aggregate = false;
    FixedCaptions captions;
    captions.fullWidth = {{0, 1000}, {1, 4000}};
    const auto r = Arrange({field(1000), field(1000)}, o, {}, captions);

    // The second caption asks for 4000 and is held to 3000. The first field was already placed by
    // then, which is why the flow has to start again.
    EXPECT_EQ(r.labelColumn, 3000) << "Int(3 x 5000 / 5)";
    EXPECT_EQ(r.placed[0].left, 3000 + 440 + 100) << "the first line placed again with the wider column";
    EXPECT_EQ(r.placed[1].top, 360 + 75);
}

TEST(PanelLayout, AHeaderEndsTheLineAndHiddenFieldsTakeNoPlaceNorTab)
{
    Options o;
    o.scaleWidth = 12000;
    o.panelBorder = false;
    FixedCaptions captions;
    Item head;
    head.kind = Item::Header;
    head.width = 3000;
    head.height = 375;
    // As large as its neighbours, so any room kept for it would show in the positions after it.
    Item hidden = field(1000);
    hidden.hidden = true;
    const auto r = Arrange({head, field(1000), hidden, field(1000)}, o, {}, captions);

    EXPECT_EQ(r.placed[0].top, 75);
    EXPECT_EQ(r.placed[0].left, 100);
    EXPECT_TRUE(r.placed[0].visible);
    // The header's own top of 75, its height of 375 and two gaps of 75 put the first field at 600.
    EXPECT_EQ(r.placed[1].top, 75 + 375 + 75 + 75);
    EXPECT_FALSE(r.placed[2].visible);
    EXPECT_EQ(r.placed[2].tab, -1);
    // The header takes no index either: the two visible fields use 0 and 1, then 2 and 3.
    EXPECT_EQ(r.placed[3].tab, 3) << "the hidden field takes no tab index";
    EXPECT_EQ(r.placed[3].top, r.placed[1].top) << "joined";
}

TEST(PanelLayout, NarrowContentPlacesNothing)
{
    Options o;
    o.scaleWidth = 1800;
    o.panelBorder = false;
    o.hideDataHeaders = true;
    FixedCaptions captions;
    captions.fullWidth = {{0, 100}};
    const auto r = Arrange({field(300)}, o, {}, captions);
    // At 1500 or less, four times 375, even a field of 300 with a caption of 100 is not shown.
    EXPECT_LE(r.right - r.leftMargin, 4 * 375);
    EXPECT_FALSE(r.placed[0].visible);
}

} // namespace
