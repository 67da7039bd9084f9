// The classic data form's layout as twip arithmetic: lines, label column,
// heads, column alignment, the command band, the scrolling area and the
// window, computed for items of the test's own without any widget.

#include "kestrel_forms/dataform/DataFormLayout.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace kforms::dataform;

// Field names as the test gives them; a caption shortened against the
// texts given loses the leading words it shares with one of them. A label
// is 100 twips per character and 255 high.
class Names final : public LayoutNames {
public:
    std::map<int, QString> names;
    std::map<int, QString> infos;
    std::map<int, bool> references;

    QString caption(int item, const QString &previous, const QString &baseLine) const override
    {
        const QString name = names.at(item);
        const QStringList words = name.split(QLatin1Char(' '));
        const int shared = std::max(sharedWords(words, previous), sharedWords(words, baseLine));
        if (shared == 0 || shared >= words.size()) return name;
        return words.mid(shared).join(QLatin1Char(' '));
    }
    QString info(int item) const override { return infos.contains(item) ? infos.at(item) : QString(); }
    bool isColumn(int item) const override { return !references.contains(item); }
    QSizeF labelSize(int, const QString &caption) const override { return {100.0 * caption.size(), 255}; }

private:
    static int sharedWords(const QStringList &words, const QString &other)
    {
        if (other.isEmpty()) return 0;
        const QStringList o = other.split(QLatin1Char(' '));
        int n = 0;
        while (n < words.size() && n < o.size() && words[n] == o[n]) ++n;
        return n;
    }
};

LayoutItem field(double width, double height = 360, bool tall = false)
{
    return {.kind = ItemKind::Field, .width = width, .height = height, .tall = tall, .table = QStringLiteral("T")};
}

LayoutItem head(ItemKind kind, double width, double height)
{
    return {.kind = kind, .width = width, .height = height};
}

struct Form {
    std::vector<LayoutItem> items;
    Names names;
    void add(const LayoutItem &item, const QString &name = {})
    {
        if (!name.isEmpty()) names.names[int(items.size())] = name;
        items.push_back(item);
    }
};

// ---------------------------------------------------------------- the screen

struct ScreenCase {
    double widthPixels, heightPixels, statusBar, okHeight;
    double W, labelLimit, H;
};
constexpr ScreenCase kScreens[] = {
    {1024, 768, 405, 645, 12400, 7440, 8520},
    {800, 600, 405, 645, 9600, 5760, 6360},
    {1280, 1024, 405, 645, 15600, 9360, 11814},
    {1024, 768, 300, 700, 12400, 7440, 8570},
};

TEST(DataFormLayout, ScreenGivesTheWidestContentTheLabelLimitAndTheFieldAreaHeight)
{
    for (const ScreenCase &c : kScreens) {
        SCOPED_TRACE(c.widthPixels);
        LayoutMetrics m;
        m.screenWidth = c.widthPixels * 15;
        m.screenHeight = c.heightPixels * 15;
        m.statusBarHeight = c.statusBar;
        m.okHeight = c.okHeight;
        // A label wider than any screen stops the column at its limit.
        Form f;
        f.add(field(1000), QString(200, QLatin1Char('x')));

        const LayoutResult r = arrangeItems(f.items, f.names, m, {});

        EXPECT_EQ(maxContentWidth(m), c.W);
        EXPECT_EQ(r.labelColumn, c.labelLimit);
        EXPECT_EQ(r.maxHeight, c.H);
        EXPECT_EQ(r.maxWidth, c.W + m.findButtonWidth);
    }
}

// ---------------------------------------------------------------- one field a line

TEST(DataFormLayout, WithoutAggregationEveryFieldHasItsLineUnderTheTitle)
{
    Form f;
    f.add(head(ItemKind::Title, 3000, 390));
    f.add(field(3255), QStringLiteral("Codice"));
    f.add(field(3255), QStringLiteral("Descrizione"));
    f.add(field(3000, 645, true), QStringLiteral("Note"));
    f.names.infos[1] = QStringLiteral("Codice");
    f.names.infos[2] = QStringLiteral("Il nome dell'articolo");

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {.aggregate = false});

    // The title: 150 above, 150 below, as wide as the content.
    EXPECT_EQ(r.items[0].top, 225);
    EXPECT_EQ(r.items[0].left, 50);
    EXPECT_EQ(r.items[0].width, 5260);
    // Labels right-aligned on the designed label column, centred on their
    // editor, level with the top of a tall one.
    struct Expect { double top, labelTop, labelLeft; int tab; const char *toolTip; };
    const Expect fields[] = {
        {765, 817, 1205, 0, "Codice"},
        {1200, 1252, 705, 1, "Descrizione - Il nome dell'articolo"},
        {1635, 1635, 1405, 2, "Note"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Placed &p = r.items[size_t(i + 1)];
        EXPECT_TRUE(p.visible);
        EXPECT_EQ(p.top, fields[i].top);
        EXPECT_EQ(p.labelTop, fields[i].labelTop);
        EXPECT_EQ(p.labelLeft, fields[i].labelLeft);
        EXPECT_EQ(p.left, 1905);
        EXPECT_EQ(p.tabIndex, fields[i].tab);
        EXPECT_EQ(p.toolTip, QString::fromUtf8(fields[i].toolTip));
    }
    EXPECT_EQ(r.labelColumn, 1605);
    EXPECT_EQ(r.contentHeight, 2430);
    EXPECT_EQ(r.contentWidth, 5995);
    // Everything fits: no scroll bar, both frames as large as the fields.
    EXPECT_FALSE(r.scrollVisible);
    EXPECT_EQ(r.clipWidth, 5995);
    EXPECT_EQ(r.clipHeight, 2430);
    // The band under the fields, the line above it, the window around both.
    EXPECT_TRUE(r.lineVisible);
    EXPECT_EQ(r.lineY, 2431);
    EXPECT_EQ(r.lineX2, 5993);
    EXPECT_EQ(r.bandHeight, 945);
    const double top = 2580;
    EXPECT_EQ(r.ok.left, 100);
    EXPECT_EQ(r.cancel.left, 1400);
    EXPECT_EQ(r.apply.left, 2800);
    EXPECT_EQ(r.upDown.left, 4000);
    EXPECT_EQ(r.tools.left, 5400);
    EXPECT_EQ(r.association.left, 4805);
    for (const ButtonPlace *b : {&r.ok, &r.cancel, &r.apply, &r.upDown, &r.tools, &r.association}) {
        EXPECT_EQ(b->top, top);
        EXPECT_TRUE(b->visible);
    }
    EXPECT_EQ(r.ok.tabIndex, 4);
    EXPECT_EQ(r.tools.tabIndex, 9);
    EXPECT_FALSE(r.autoCheck.visible);
    EXPECT_EQ(r.cancelHeight, 645);
    EXPECT_EQ(r.windowHeight, 405 + 2430 + 945);
    EXPECT_EQ(r.windowWidth, 5995);
}

// ---------------------------------------------------------------- shared lines

TEST(DataFormLayout, AggregatedFieldsShareALineWhileItStaysNarrowerThanTheScreen)
{
    Form f;
    f.add(field(1500, 345), QStringLiteral("Prezzo"));
    f.add(field(1500, 345), QStringLiteral("Costo"));
    f.add(field(1500, 345), QStringLiteral("Sconto"));
    f.add(field(3255, 345), QStringLiteral("Iva"));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    // 3405, then 6040, then 8775 wide; the fourth would make 12965 > 12400.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.items[size_t(i)].top, 75) << i;
    EXPECT_EQ(r.items[3].top, 495);
    EXPECT_EQ(r.items[1].labelLeft, 1905 + 1500 + 435 + 100);
    EXPECT_EQ(r.items[1].left, 3940 + 500 + 100);
    EXPECT_EQ(r.items[2].labelLeft, 4540 + 1500 + 535);
    EXPECT_EQ(r.contentWidth, 8775 + 435 + 400);
}

TEST(DataFormLayout, AFieldThatIsTheStemOfTheNextOpensTheLineOfTheFieldsSharingIt)
{
    Form f;
    f.add(field(2000), QStringLiteral("Codice"));
    f.add(field(1500), QStringLiteral("Prezzo"));
    f.add(field(1500), QStringLiteral("Prezzo ivato"));
    f.add(field(1500), QStringLiteral("Prezzo netto"));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    EXPECT_EQ(r.items[0].top, 75);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(r.items[size_t(i)].top, 510) << i;
    EXPECT_EQ(r.items[1].caption, QStringLiteral("Prezzo"));
    EXPECT_EQ(r.items[2].caption, QStringLiteral("ivato"));
    EXPECT_EQ(r.items[3].caption, QStringLiteral("netto"));
    // The shortened labels keep the long name in their tool tip.
    EXPECT_EQ(r.items[3].toolTip, QStringLiteral("Prezzo netto"));
}

TEST(DataFormLayout, AStemThatIsAReferenceOrAShortenedCaptionOpensNoLine)
{
    struct Case { bool nextIsReference; const char *second; double secondTop; };
    const Case cases[] = {
        {true, "Prezzo", 75},          // the next one is a reference: no stem rule
        {false, "Codice lungo", 75},   // shortened against the first: joins
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        Form f;
        f.add(field(2000), QStringLiteral("Codice"));
        f.add(field(1500), QString::fromUtf8(c.second));
        f.add(field(1500), QString::fromUtf8(c.second) + QStringLiteral(" ivato"));
        if (c.nextIsReference) f.names.references[2] = true;

        const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

        EXPECT_EQ(r.items[1].top, c.secondTop);
    }
}

TEST(DataFormLayout, AFieldAfterAHeadOpensALine)
{
    Form f;
    f.add(head(ItemKind::ParentHead, 2000, 270));
    f.add(field(1000), QStringLiteral("Gruppo"));
    f.add(head(ItemKind::Title, 2000, 390));
    f.add(field(1000), QStringLiteral("Codice"));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    // Head 150 below the line's top, 150 between the head and its field.
    EXPECT_EQ(r.items[0].top, 225);
    EXPECT_EQ(r.items[1].top, 645);
    EXPECT_EQ(r.items[2].top, 645 + 360 + 75 + 150);
    EXPECT_EQ(r.items[3].top, 1230 + 390 + 150);
    // The parent head stands right of the label column, its state label at 100.
    EXPECT_EQ(r.items[0].left, 50 + 1605);
    EXPECT_EQ(r.items[0].stateLeft, 100);
    EXPECT_EQ(r.items[0].stateTop, 225);
    EXPECT_EQ(r.items[0].width, (2905 + 435) - 435 + 100 - 1605);
    EXPECT_EQ(r.items[2].left, 50);
    EXPECT_EQ(r.items[2].width, (2905 + 435) - 435 + 100);
}

// ---------------------------------------------------------------- the label column

TEST(DataFormLayout, ALabelWiderThanTheLimitStopsTheColumnAndReachesIntoTheMargin)
{
    Form f;
    f.add(field(1000), QString(90, QLatin1Char('x')));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    EXPECT_EQ(r.labelColumn, 7440);
    EXPECT_EQ(r.items[0].labelLeft, 200 + 7440 - 9000);
    EXPECT_EQ(r.items[0].left, 7740);
    EXPECT_EQ(r.restarts, 0);
}

TEST(DataFormLayout, AWideningLargerThanTheRoomLeftRestartsWithTheWiderColumn)
{
    Form f;
    for (const char *name : {"Alfa", "Beta", "Gamm"}) f.add(field(2000), QString::fromUtf8(name));
    f.add(field(2000), QString(50, QLatin1Char('x')));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    // The three fields left 2425 twips; the fourth label widened by 3395.
    EXPECT_EQ(r.restarts, 1);
    EXPECT_EQ(r.labelColumn, 5000);
    EXPECT_EQ(r.items[0].top, 75);
    EXPECT_EQ(r.items[1].top, 75);
    EXPECT_EQ(r.items[2].top, 510);
    EXPECT_EQ(r.items[3].top, 945);
    // The tab indexes of the restarted pass follow those given before.
    EXPECT_EQ(r.items[0].tabIndex, 3);
    EXPECT_EQ(r.items[3].tabIndex, 6);
    // The abandoned pass's widest line (9975) lost to the new one (10335).
    EXPECT_EQ(r.contentWidth, 10335 + 435 + 400);
}

TEST(DataFormLayout, AWideningOfNothingNeverRestarts)
{
    Form f;
    f.add(field(20000), QString(90, QLatin1Char('x'))); // wider than W: the room turns negative
    f.add(field(1000), QString(95, QLatin1Char('y')));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    EXPECT_EQ(r.restarts, 0);
    EXPECT_EQ(r.labelColumn, 7440);
}

// ---------------------------------------------------------------- essential data

TEST(DataFormLayout, HiddenFieldsTakeNoPlaceAndLeaveNoGap)
{
    Form f;
    f.add(field(2000), QStringLiteral("Codice"));
    LayoutItem hidden = field(2000);
    hidden.hidden = true;
    f.add(hidden, QStringLiteral("Nascosto"));
    f.add(field(2000), QStringLiteral("Descrizione"));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {.aggregate = false});

    EXPECT_FALSE(r.items[1].visible);
    EXPECT_EQ(r.items[1].tabIndex, -1);
    EXPECT_EQ(r.items[2].top, 75 + 360 + 75);
    EXPECT_EQ(r.items[2].tabIndex, 1);
}

// ---------------------------------------------------------------- columns

TEST(DataFormLayout, AShorterLinePutsItsLastFieldsUnderTheLastFieldsOfTheLongerOne)
{
    Form f;
    for (const char *name : {"Alfa", "Beta", "Gamm", "Delt", "Epsi"}) f.add(field(2000), QString::fromUtf8(name));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    ASSERT_EQ(r.items[3].top, 510); // the second line: Delt and Epsi
    EXPECT_EQ(r.items[3].left, 1905);  // the first field of a line never moves
    EXPECT_EQ(r.items[4].left, r.items[2].left);
    EXPECT_EQ(r.items[4].labelLeft, r.items[2].labelLeft);
    EXPECT_TRUE(r.items[4].columnLocked);
    EXPECT_TRUE(r.items[2].columnLocked);
}

TEST(DataFormLayout, FieldsOfAnotherTableAlignWithoutLockingTheirColumn)
{
    Form f;
    for (const char *name : {"Alfa", "Beta", "Gamm", "Delt", "Epsi"}) f.add(field(2000), QString::fromUtf8(name));
    f.items[4].table = QStringLiteral("Altra");

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    EXPECT_EQ(r.items[4].left, r.items[2].left);
    EXPECT_FALSE(r.items[4].columnLocked);
}

TEST(DataFormLayout, WhenTheLastItemIsAHeadNoLineIsAligned)
{
    Form f;
    for (const char *name : {"Alfa", "Beta", "Gamm", "Delt", "Epsi"}) f.add(field(2000), QString::fromUtf8(name));
    f.add(head(ItemKind::ParentHead, 2000, 270));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {});

    EXPECT_EQ(r.items[4].left, 1905 + 2000 + 435 + 100 + 400 + 100);
}

TEST(DataFormLayout, TheFirstFieldOfALineWiderThanTheContentIsNarrowed)
{
    Form f;
    f.add(field(1000), QStringLiteral("Codice"));
    f.add(field(30000), QStringLiteral("Note"));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {.aggregate = false});

    // The content stopped at W; the field keeps 200 + label column + 100 + find room.
    EXPECT_EQ(r.contentWidth, 12400 + 435 + 400);
    EXPECT_EQ(r.items[1].width, 12835 - (435 + 200 + 1605 + 100));
}

// ---------------------------------------------------------------- scrolling and the band

TEST(DataFormLayout, FieldsTallerThanTheAreaScrollFromTheTop)
{
    Form f;
    for (int i = 0; i < 12; ++i) f.add(field(3000, 1290, true), QStringLiteral("Note %1").arg(i));

    const LayoutResult r = arrangeItems(f.items, f.names, {}, {.aggregate = false});

    const double y = 75 + 12 * (1290 + 75) + 75;
    EXPECT_EQ(r.contentHeight, y);
    EXPECT_TRUE(r.scrollVisible);
    EXPECT_EQ(r.clipHeight, 8520);
    EXPECT_EQ(r.scrollMax, y - 8520);
    EXPECT_EQ(r.scrollLeft, r.contentWidth);
    EXPECT_EQ(r.clipWidth, r.contentWidth + 255);
    EXPECT_EQ(r.ok.top, 8520 + 150);
}

TEST(DataFormLayout, BandFollowsTheModeOfTheForm)
{
    struct Case { LayoutOptions options; bool ok, autoCheck; double cancelLeft, cancelHeight, bandHeight; };
    const Case cases[] = {
        {{.showButtons = true}, true, false, 1400, 645, 945},
        {{.showButtons = true, .addMode = true}, true, true, 1400, 405, 945},
        {{.showButtons = true, .readOnly = true}, false, false, 100, 645, 945},
        {{.showButtons = false}, false, false, 0, 645, 0},
    };
    for (const Case &c : cases) {
        Form f;
        f.add(field(1000), QStringLiteral("Codice"));

        const LayoutResult r = arrangeItems(f.items, f.names, {}, c.options);

        EXPECT_EQ(r.ok.visible, c.ok);
        EXPECT_EQ(r.autoCheck.visible, c.autoCheck);
        EXPECT_EQ(r.cancel.left, c.cancelLeft);
        EXPECT_EQ(r.cancelHeight, c.cancelHeight);
        EXPECT_EQ(r.bandHeight, c.bandHeight);
        EXPECT_EQ(r.lineVisible, c.options.showButtons);
        if (c.autoCheck) {
            EXPECT_EQ(r.autoCheck.top, r.cancel.top + 405 + 1);
            EXPECT_EQ(r.autoCheck.left, 1400 + 1200 - 1005);
        }
        // The band is never narrower than its buttons.
        if (c.options.showButtons) EXPECT_EQ(r.contentWidth, 5545);
    }
}

} // namespace
