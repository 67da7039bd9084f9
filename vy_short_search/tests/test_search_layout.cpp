// The search window's geometry and rules without widgets: fitting a row,
// the plain and the aggregate layout, the alignment of consecutive lines,
// the command band, the scroll range and the glide to the focused row, the
// page moves, and the typing aid, the choice by a typed character and the
// editors by data type.

#include "vy_short_search/search_window/searchLayout.h"
#include "vy_short_search/search_window/searchRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace vy::search;
using namespace Qt::StringLiterals;

// A row's label is 10 twips per character of its name; captions are the names.
class Names final : public LayoutHooks {
public:
    explicit Names(std::map<int, QString> names) : m_names(std::move(names)) {}
    std::set<int> hiddenRows;
    bool hidden(int row) const override { return hiddenRows.count(row) > 0; }
    QString plainName(int row) const override { return m_names.at(row); }
    QString caption(int row, bool, const QString &, const QString &) const override { return m_names.at(row); }
    bool startsGroup(int, int) const override { return false; }
    double labelWidth(int, const QString &caption) const override { return 10.0 * double(caption.size()); }

private:
    std::map<int, QString> m_names;
};

struct RowShape {
    int labelChars;
    double valueWidth;
    bool match = false;
    bool upper = false;
};

// Rows 1..n in load order: value editor, then match list and upper editor.
Layout rows(const std::vector<RowShape> &shapes, std::map<int, QString> &names)
{
    Layout layout;
    int row = 0;
    for (const RowShape &s : shapes) {
        ++row;
        names[row] = QString(s.labelChars, QLatin1Char('x'));
        layout.labels[row].box = {0, 0, 0, 225};
        layout.controls.push_back({.kind = LayoutControl::Value, .row = row, .box = {0, 0, s.valueWidth, 360}});
        if (s.match)
            layout.controls.push_back({.kind = LayoutControl::Match, .row = row, .companionShowable = true,
                                       .box = {0, 0, 2475, 360}});
        if (s.upper)
            layout.controls.push_back({.kind = LayoutControl::Upper, .row = row, .box = {0, 0, s.valueWidth, 360}});
    }
    return layout;
}

const LayoutControl &valueOf(const Layout &l, int row)
{
    for (const auto &c : l.controls)
        if (c.row == row && c.kind == LayoutControl::Value) return c;
    throw std::out_of_range("row");
}
const LayoutControl &matchOf(const Layout &l, int row)
{
    for (const auto &c : l.controls)
        if (c.row == row && c.kind == LayoutControl::Match) return c;
    throw std::out_of_range("row");
}

// 1024 x 768 pixels at 15 twips: maximum width 12400, label cap 7440.
LayoutInput screen(bool aggregate = false)
{
    LayoutInput in;
    in.aggregate = aggregate;
    in.markerWidth = 240;
    return in;
}

TEST(SearchLayout, FitRowWidthNarrowsTheEditorsToTheRoomLeft)
{
    struct Case {
        const char *what;
        bool match, upper;
        double width, available;
        double valueAfter, result;
    } cases[] = {
        {"list and upper bound share what is left in halves", true, true, 2955, 6000, 1662, 5999},
        {"list and upper bound that fit keep their widths", true, true, 2955, 9000, 2955, 2575 + 2 * 2955 + 100},
        {"an editor alone wider than the room takes the room", false, false, 2955, 2000, 2000, 2000},
        {"an editor alone that fits keeps its width", false, false, 2955, 6000, 2955, 2955},
        {"a list and a narrow room", true, false, 2955, 4000, 1425, 4000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Box value{0, 0, c.width, 360}, match{0, 0, 2475, 360}, upper{0, 0, c.width, 360};
        const double used = fitRowWidth(value, c.match ? &match : nullptr, c.upper ? &upper : nullptr, c.available);
        EXPECT_EQ(used, c.result);
        EXPECT_EQ(value.Width, c.valueAfter);
        if (c.upper) EXPECT_EQ(upper.Width, c.valueAfter);
    }
}

TEST(SearchLayout, PlainViewGivesEachFieldALineAndRightAlignsTheLabels)
{
    std::map<int, QString> names;
    Layout l = rows({{50, 2955, true}, {90, 1500, true}, {300, 2000}}, names);
    Names hooks(names);

    const LayoutResult r = arrange(l, hooks, screen());

    EXPECT_EQ(r.maximumWidth, 12400);
    EXPECT_EQ(r.labelColumn, 3000) << "as wide as the widest label";
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(l.labels[row].box.right(), 200 + 3000) << "labels end at the column's right edge";
        EXPECT_EQ(valueOf(l, row).box.Left, 200 + 3000 + 100);
        EXPECT_EQ(valueOf(l, row).box.Top, 100 + (row - 1) * 460.0);
        EXPECT_EQ(l.labels[row].box.Top, valueOf(l, row).box.Top + 67) << "centred on the editor, Int of the half";
    }
    EXPECT_EQ(matchOf(l, 1).box.Left, 3300 + 2955 + 100);
    EXPECT_EQ(matchOf(l, 2).box.Left, matchOf(l, 1).box.Left)
        << "the second line's match list moves under the first's, there being room";
    EXPECT_EQ(r.contentHeight, 100 + 3 * 460 + 100);
}

TEST(SearchLayout, TheLabelColumnIsCappedAndAWiderLabelReachesLeftOfTheMargin)
{
    std::map<int, QString> names;
    Layout l = rows({{50, 2000}, {900, 2000}}, names);
    Names hooks(names);

    const LayoutResult r = arrange(l, hooks, screen());

    EXPECT_EQ(r.labelColumn, 7440) << "Int(12400 x 3 / 5)";
    EXPECT_EQ(l.labels[2].box.Width, 9000);
    EXPECT_EQ(l.labels[2].box.Left, 200 + 7440 - 9000);
    EXPECT_EQ(valueOf(l, 2).box.Left, 200 + 7440 + 100);
}

TEST(SearchLayout, AggregateViewSharesLinesWhileTheyFitAndEqualityStartsANewOne)
{
    struct Case {
        const char *what;
        std::vector<RowShape> shapes;
        std::vector<int> lineOfRow; // from 0
    } cases[] = {
        // 50 + 100 + 2000 per field; a shared field adds marker 240 and 100 around it: 2940.
        {"four fit, the fifth wraps", {{50, 2000}, {50, 2000}, {50, 2000}, {50, 2000}, {50, 2000}}, {0, 0, 0, 0, 1}},
        // 2800 + 2 x 2940 = 8680; a field of 3720 makes 8680 + 240 + 500 + 100 + W + 100 = 12400 exactly.
        {"equal to the maximum starts a line", {{50, 2000}, {50, 2000}, {50, 2000}, {50, 2780}}, {0, 0, 0, 1}},
        {"one twip less stays", {{50, 2000}, {50, 2000}, {50, 2000}, {50, 2779}}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int, QString> names;
        Layout l = rows(c.shapes, names);
        Names hooks(names);
        const LayoutResult r = arrange(l, hooks, screen(true));
        EXPECT_EQ(r.restarts, 0);
        for (size_t i = 0; i < c.lineOfRow.size(); ++i)
            EXPECT_EQ(valueOf(l, int(i) + 1).box.Top, 100 + 460.0 * c.lineOfRow[i]) << "row " << i + 1;
    }
}

TEST(SearchLayout, AWiderLabelThatNoLongerLeavesRoomRestartsThePassWithFewerFieldsPerLine)
{
    std::map<int, QString> names;
    Layout l = rows({{50, 2000}, {50, 2000}, {730, 2000}}, names);
    Names hooks(names);

    const LayoutResult r = arrange(l, hooks, screen(true));

    EXPECT_EQ(r.restarts, 1);
    EXPECT_EQ(r.labelColumn, 7300);
    EXPECT_NE(valueOf(l, 1).box.Top, valueOf(l, 2).box.Top) << "the first line no longer holds two fields";
    EXPECT_EQ(valueOf(l, 2).box.Left, 200 + 7300 + 100);
}

TEST(SearchLayout, AlignmentMovesTheReferenceRowWhenTheNewRowStandsFurtherRight)
{
    Layout l;
    l.labels[1].box = {500, 0, 400, 225};
    l.labels[2].box = {500, 460, 400, 225};
    l.controls = {{.kind = LayoutControl::Value, .row = 1, .box = {1000, 0, 2000, 360}},
                  {.kind = LayoutControl::Match, .row = 1, .box = {3100, 0, 2475, 360}},
                  {.kind = LayoutControl::Value, .row = 2, .box = {1000, 460, 2000, 360}},
                  {.kind = LayoutControl::Match, .row = 2, .box = {3600, 460, 2475, 360}}};

    EXPECT_TRUE(alignRows(l, {0, 1}, {2, 3}, 12400));

    EXPECT_EQ(l.controls[1].box.Left, 3600) << "the upper line's list moves under the lower one's";
    EXPECT_EQ(l.controls[0].box.Left, 1000) << "the first items never move";
    EXPECT_TRUE(l.controls[1].moved && l.controls[3].moved);
    EXPECT_FALSE(alignRows(l, {0, 1}, {2, 3}, 12400)) << "a control moves at most once";
}

TEST(SearchLayout, AFieldWhoseNextNameMergesWithItsOwnStartsALineInTheAggregateView)
{
    // Rows 1 and 2 would share a line; row 2's label already shows its plain
    // name (a second layout) and the next field merges with it.
    class Grouping final : public LayoutHooks {
    public:
        bool hidden(int) const override { return false; }
        QString plainName(int row) const override { return QStringLiteral("Campo%1").arg(row); }
        QString caption(int row, bool, const QString &, const QString &) const override { return plainName(row); }
        bool startsGroup(int row, int next) const override { return row == 2 && next == 3; }
        double labelWidth(int, const QString &c) const override { return 10.0 * double(c.size()) * 5; }
    } hooks;
    std::map<int, QString> names;
    Layout l = rows({{6, 2000}, {6, 2000}, {6, 2000}}, names);
    const LayoutResult first = arrange(l, hooks, screen(true));
    EXPECT_EQ(valueOf(l, 2).box.Top, valueOf(l, 1).box.Top) << "the first layout: labels showed no caption yet";
    (void)first;

    arrange(l, hooks, screen(true));

    EXPECT_NE(valueOf(l, 2).box.Top, valueOf(l, 1).box.Top) << "the group starts at row 2";
    EXPECT_EQ(valueOf(l, 3).box.Top, valueOf(l, 2).box.Top);
}

TEST(SearchLayout, HiddenRowsTakeNoLineAndTheirControlsAreHidden)
{
    std::map<int, QString> names;
    Layout l = rows({{50, 2000, true}, {50, 2000, true}, {50, 2000}}, names);
    Names hooks(names);
    hooks.hiddenRows = {2};

    const LayoutResult r = arrange(l, hooks, screen());

    EXPECT_FALSE(valueOf(l, 2).visible);
    EXPECT_FALSE(matchOf(l, 2).visible);
    EXPECT_FALSE(l.labels[2].visible);
    EXPECT_TRUE(matchOf(l, 1).visible);
    EXPECT_EQ(valueOf(l, 3).box.Top, 560);
    EXPECT_EQ(r.contentHeight, 100 + 2 * 460 + 100);
}

TEST(SearchLayout, TheCommandBandSitsUnderTheViewportWithOrWithoutProfiles)
{
    for (const bool profiles : {true, false}) {
        SCOPED_TRACE(profiles ? "profiles" : "no profiles");
        std::map<int, QString> names;
        Layout l = rows({{50, 2000}}, names);
        Names hooks(names);
        LayoutInput in = screen();
        in.saveFunctions = profiles;

        const LayoutResult r = arrange(l, hooks, in);

        const BandPlaces &b = r.band;
        EXPECT_EQ(r.contentWidth, 12800);
        EXPECT_EQ(b.ok.Top, r.clip.Height + 200);
        EXPECT_EQ(b.ok.Left, 100);
        EXPECT_EQ(b.cancel.Left, 1545);
        EXPECT_EQ(b.clear.Left, 3140);
        EXPECT_EQ(b.tools.Left, 12800 - 705 - 100);
        EXPECT_EQ(b.combo.Left, 4495);
        EXPECT_EQ(b.combo.Width, 11995 - 4495 - 200);
        EXPECT_EQ(b.remove.Left, 4495 + 1065);
        EXPECT_EQ(b.fields.right(), b.combo.right());
        EXPECT_EQ(b.fields.Top, profiles ? b.combo.bottom() : b.ok.Top);
        EXPECT_EQ(b.fields.Height, profiles ? 330 : 495);
        EXPECT_EQ(r.bandHeight, 895);
        EXPECT_EQ(r.clientHeight, r.clip.Height + 895);
    }
}

TEST(SearchLayout, ANarrowScreenWidensTheContentToTheBand)
{
    std::map<int, QString> names;
    Layout l = rows({{50, 2000}}, names);
    Names hooks(names);
    LayoutInput in = screen();
    in.screenWidth = 9600; // 640 pixels: 7600 + 400 is less than the band's 9560

    EXPECT_EQ(arrange(l, hooks, in).contentWidth, 9560);
}

TEST(SearchLayout, RowsTallerThanTheViewportScrollWithAScaleBeyond32000)
{
    struct Case {
        int fields;
        bool scrolls;
    } cases[] = {{10, false}, {150, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        std::map<int, QString> names;
        Layout l = rows(std::vector<RowShape>(size_t(c.fields), RowShape{50, 2000}), names);
        Names hooks(names);

        const LayoutResult r = arrange(l, hooks, screen());

        EXPECT_EQ(r.scrollBarShown, c.scrolls);
        if (!c.scrolls) {
            EXPECT_EQ(r.clip.Height, r.contentHeight) << "the viewport is exactly as tall as the rows";
            continue;
        }
        const double overflow = r.contentHeight - r.maximumHeight;
        EXPECT_EQ(r.contentHeight, 100 + 150 * 460 + 100);
        EXPECT_EQ(r.maximumHeight, 1645 * 6 - 895);
        EXPECT_EQ(r.scrollMax, 32000);
        EXPECT_FLOAT_EQ(r.scrollScale, float(overflow / 32000));
        EXPECT_EQ(r.clip.Width, r.contentWidth + 255);
    }
    EXPECT_EQ(scrollRange(40000).max, 32000);
    EXPECT_FLOAT_EQ(scrollRange(40000).scale, 1.25f);
    EXPECT_EQ(scrollRange(32000).max, 32000);
    EXPECT_FLOAT_EQ(scrollRange(32000).scale, 1.0f);
}

TEST(SearchScroll, TheFocusedControlIsBroughtIntoViewByThirdsOfTheViewport)
{
    struct Case {
        const char *what;
        double value, top, height;
        double target;
    } cases[] = {
        {"inside: no move", 0, 1000, 360, 0},
        {"bottom exactly at the viewport's bottom counts as outside", 0, 2640, 360, 1000},
        {"far below: several thirds", 0, 5000, 360, 3000},
        {"above: back by thirds, not below 0", 2500, 800, 360, 500},
        {"above the first third: back to 0", 2500, 100, 360, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(focusTarget(c.value, 1.0f, 0, 20000, c.top, c.height, 3000), c.target);
    }
    EXPECT_DOUBLE_EQ(focusTarget(0, 1.0f, 0, 1500, 9000, 360, 3000), 1500) << "never past the maximum";
}

TEST(SearchScroll, TheGlideMovesATenthOfTheRestAndStopsWithinTwoTwips)
{
    const std::vector<double> steps = glideValues(0, 1.0f, 1000);

    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0], 100);
    EXPECT_EQ(steps[1], 190);
    EXPECT_EQ(steps[2], 271);
    EXPECT_EQ(steps.back(), 998);
    EXPECT_TRUE(glideValues(500, 1.0f, 501).empty());
    const std::vector<double> scaled = glideValues(0, 1.25f, 1000);
    EXPECT_EQ(scaled[0], 80) << "values in scroll units: 100 twips / 1.25";
    EXPECT_NEAR(scaled.back() * 1.25, 1000, 2.7);
}

TEST(SearchTabs, PageUpAndPageDownLandTenStopsAwayOrOnTheNearestEditor)
{
    const std::vector<int> tabs = {0, 1, 2, 3, 5, 8, 13, 14, 21, 30};
    struct Case {
        int current;
        bool down;
        int position;
    } cases[] = {
        {3, true, 6},   // 13 is exactly ten stops away
        {5, true, 8},   // 15 is missing: the first beyond it, 21
        {21, true, 9},  // past the end: the last
        {30, true, -1}, // nothing after the last
        {13, false, 3}, // 3 exactly
        {21, false, 6}, // 11 missing: the first between 11 and 21, 13
        {14, false, 4}, // 4 missing: 5 lies between 4 and 14
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageMoveTarget(tabs, c.current, c.down), c.position) << c.current << (c.down ? " down" : " up");
}

TEST(SearchRules, TheTypingAidInsertsAndDropsSeparators)
{
    struct Case {
        const char *last;
        const char *text;
        bool atEnd, timeOnly;
        const char *shown;
    } cases[] = {
        {"1", "12", true, false, "12/"},
        {"12/0", "12/05", true, false, "12/05/"},
        {"12/", "12//", true, false, "12/"},
        {"12/", "12/-", true, false, "12/"},
        {"12/", "12", true, false, "12"},          // Backspace: the shorter text no longer begins with the last
        {"1", "12", false, false, "12"},           // caret inside the text
        {"12/05/2020 1", "12/05/2020 10", true, false, "12/05/2020 10."},
        {"12/05/2020 10.3", "12/05/2020 10.30", true, false, "12/05/2020 10.30."},
        {"12/05/2020 10.", "12/05/2020 10.:", true, false, "12/05/2020 10."},
        {"1", "10", true, true, "10."},
        {"1.", "1.", true, true, "1.."},           // two characters ending in "." still get one
        {"10.3", "10.30", true, true, "10.30."},
    };
    for (const Case &c : cases) {
        const SeparatedText out = autoSeparateDateTime(QString::fromLatin1(c.text), c.atEnd,
                                                       QString::fromLatin1(c.last), c.timeOnly);
        EXPECT_EQ(out.text, QString::fromLatin1(c.shown)) << c.last << " -> " << c.text;
    }
}

TEST(SearchRules, ATypedCharacterChoosesTheItemWhereItStandsEarliest)
{
    const QStringList boolean = {u""_s, u" NO "_s, u" SI "_s};
    const QStringList towns = {u"Roma"_s, u"Milano"_s, u"Como"_s};
    EXPECT_EQ(itemByTypedChar(boolean, -1, u's'), 2);
    EXPECT_EQ(itemByTypedChar(boolean, -1, u'n'), 1);
    EXPECT_EQ(itemByTypedChar(towns, -1, u'm'), 1);
    EXPECT_EQ(itemByTypedChar(towns, -1, u'z'), -1);
    EXPECT_EQ(itemByTypedChar(towns, 0, u'o'), 2) << "a tie goes past the chosen item";
}

TEST(SearchRules, MatchListsSelectTheComparisonWithTheRangeStandingInForContains)
{
    std::vector<int32_t> text, other;
    for (const auto &e : matchEntries(true, true)) text.push_back(e.second);
    for (const auto &e : matchEntries(false, true)) other.push_back(e.second);
    EXPECT_EQ(matchEntryFor(text, omcStrMatchInternal), 0) << "\"Parte del campo\"";
    EXPECT_EQ(matchEntryFor(other, omcStrMatchInternal), 1) << "from-to on a numeric list";
    EXPECT_EQ(matchEntryFor(other, omcMatchGreaterOrEqual), 5);
    EXPECT_EQ(matchEntryFor(other, omcStrNotMatchInitial), -1);
    EXPECT_EQ(matchEntries(true, false).size(), 10u);
    EXPECT_EQ(matchEntries(false, true)[1].first, u"<- Da valore - A valore ->"_s);
}

TEST(SearchRules, EachDataTypeGetsItsEditorsAndComparisons)
{
    struct Case {
        Kestrel_DataType type;
        int size;
        bool filePath, selections;
        EditorKind value;
        MatchKind match;
        UpperKind upper;
    } cases[] = {
        {krxdText, 50, false, false, EditorKind::String, MatchKind::Text, UpperKind::None},
        {krxdText, 20, false, false, EditorKind::String, MatchKind::Text, UpperKind::Masked},
        {krxdText, 200, false, false, EditorKind::MultiLine, MatchKind::Text, UpperKind::None},
        {krxdTextFilePath, 200, true, false, EditorKind::String, MatchKind::Text, UpperKind::None},
        {krxdLargeText, 0, false, false, EditorKind::MultiLine, MatchKind::Text, UpperKind::Masked},
        {krxdBlob, 0, false, false, EditorKind::Blob, MatchKind::Text, UpperKind::Masked},
        {krxdPassword, 20, false, false, EditorKind::String, MatchKind::None, UpperKind::None},
        {krxdInteger, 0, false, true, EditorKind::Selection, MatchKind::Other, UpperKind::Selection},
        {krxdSmallInt, 0, false, false, EditorKind::Masked, MatchKind::Other, UpperKind::Masked},
        {krxdBoolean, 0, false, false, EditorKind::Boolean, MatchKind::None, UpperKind::None},
        {krxdCurrency, 0, false, false, EditorKind::Masked, MatchKind::Other, UpperKind::Masked},
        {krxdDateTime, 0, false, false, EditorKind::DateTime, MatchKind::Other, UpperKind::DateTime},
        {krxdGUID, 38, false, false, EditorKind::String, MatchKind::None, UpperKind::None},
    };
    for (const Case &c : cases) {
        const RowEditors e = editorsFor(c.type, c.size, c.filePath, c.selections);
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.match, c.match);
        EXPECT_EQ(e.upper, c.upper);
        EXPECT_EQ(e.fromTo, c.upper != UpperKind::None);
    }
}

TEST(SearchRules, EmptyValuesAndFieldLists)
{
    EXPECT_TRUE(isEmptyValue(com::Variant::null()));
    EXPECT_TRUE(isEmptyValue(com::Variant(QString())));
    EXPECT_TRUE(isEmptyValue(com::Variant(0)));
    EXPECT_FALSE(isEmptyValue(com::Variant(u"0"_s))) << "the text 0 is a value";
    EXPECT_FALSE(isEmptyValue(com::Variant(0.5)));
    EXPECT_EQ(composeFieldList(u"Codice,Data"_s, u"data,Prezzo"_s), u"Codice,Data,Prezzo"_s);
    EXPECT_EQ(composeFieldList({}, u"Prezzo"_s), u"Prezzo"_s);
    EXPECT_TRUE(nameInList(u"cod_categoria"_s, u"Codice,Cod_Categoria"_s));
    EXPECT_FALSE(nameInList(u"Cod"_s, u"Codice"_s));
}

} // namespace
