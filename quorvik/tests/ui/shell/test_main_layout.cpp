// The main window's layout as twips: where the tree, the splitters, the
// titles, the search bar, the grid and the data panel go for a wanted tree
// splitter and split, and what the layout remembers between calls.

#include "quorvik/ui/shell/MainLayout.h"

#include <gtest/gtest.h>

namespace {

using quorvik::ArrangeMainLayout;
using quorvik::MainLayout;
using quorvik::MainLayoutInput;
using quorvik::MainLayoutMemory;

/// The design's window: 13560 wide, the area 13440 x 6000 under the menus.
MainLayoutInput designWindow()
{
    // The numbers fit together, so a change here shifts the values expected below. The tree starts
    // at 840 + 480 + 90 = 1410 and the area ends at 6000 - 390 = 5610, which leaves a height of
    // 4200. Tree hiding and the date button are not set here; the tests that need them set them.
    MainLayoutInput in;
    in.windowWidth = 13560;
    in.innerWidth = 13440;
    in.innerHeight = 6000;
    in.toolbarHeight = 840;
    in.titlesHeight = 480;
    in.statusHeight = 390;
    in.treeLeft = 90;
    in.treeWidth = 2760;
    in.splitterLeft = 2880;
    in.splitterWidth = 90;
    in.hideButtonWidth = 255;
    in.dateSelWidth = 3645;
    in.searchVisible = true;
    in.searchHeight = 585;
    in.panelSplitterVisible = true;
    in.panelSplitterHeight = 90;
    in.twoPixels = 30;
    return in;
}

TEST(MainLayout, ATreeAtThreeThousandFiveHundredPlacesEveryControlOfTheWindow)
{
    // The memory starts empty for this single call, so no earlier hide can change where the tree
    // goes.
    MainLayoutMemory memory;
    const MainLayout out = ArrangeMainLayout(designWindow(), 3500, 0, memory);
    // A width of 0 in the result means no resize is asked for; a narrow window gets its new width
    // here instead.
    EXPECT_EQ(out.windowWidth, 0) << "wide enough: the window keeps its width";
    EXPECT_TRUE(out.treeVisible);
    EXPECT_FALSE(out.treeHidden);
    // Tree top: toolbar + titles + the splitter's width; the area ends above the status bar.
    EXPECT_EQ(out.tree, (ui::TwipsRect{90, 1410, 3410, 4200}));
    // The tree ends where the splitter begins, 90 + 3410 = 3500, and the search bar starts after
    // the splitter, 3500 + 90 = 3590. Its width is 13440 - (3410 + 220) = 9810.
    EXPECT_EQ(out.splitter, (ui::TwipsRect{3500, 1410, 90, 4200}));
    EXPECT_EQ(out.search, (ui::TwipsRect{3590, 1410, 9810, 585}));
    // The grid under the search bar and 2 pixels; split 0: the panel is closed.
    EXPECT_EQ(out.grid, (ui::TwipsRect{3590, 2025, 9810, 5610 - 2025 - 90}));
    EXPECT_FALSE(out.panelVisible);
    // Even with the panel closed the splitter is placed, on the last 90 above the status bar: 5610
    // - 90 = 5520. The grid stops there, at 2025 + 3495.
    EXPECT_EQ(out.panelSplitter, (ui::TwipsRect{3590, 5520, 9810, 90}));
    EXPECT_EQ(out.gridSettingLeft, 3590);
    EXPECT_EQ(out.gridSettingTop, 2025);
    // The titles follow the tree and the grid.
    EXPECT_EQ(out.title0Width, 3410);
    // The button stands 20 right of the grid's left edge, and the view's title follows 10 after
    // the button: 3610 + 255 + 10 = 3875.
    EXPECT_EQ(out.hideButtonLeft, 3610);
    EXPECT_EQ(out.title1Left, 3875);
    EXPECT_EQ(out.title1Width, 9810 - 30 - 255);
    EXPECT_EQ(out.dateSelLeft, 3875 + 9525 + 10);
    EXPECT_EQ(out.dragBarTop, 1410);
}

TEST(MainLayout, TheTreePositionIsTakenHiddenWidenedOrLimitedByTheWindow)
{
    struct Case {
        const char *what;
        double position;
        bool hiddenBefore;
        double remembered;
        double taken;
        bool hidden;
        double treeWidth;
        MainLayout::ButtonColour colour;
    } cases[] = {
        {"0 hides the tree", 0, false, 0, 0, true, 0, MainLayout::ButtonColour::Highlight},
        {"dropped at 500 while shown: hidden", 500, false, 0, 0, true, 0, MainLayout::ButtonColour::Highlight},
        {"dropped at 500 while hidden: the remembered place", 500, true, 2880, 2880, false, 2790,
         MainLayout::ButtonColour::Restore},
        {"-1 with a remembered place", -1, true, 4000, 4000, false, 3910, MainLayout::ButtonColour::Restore},
        {"900 widened to 1500", 900, false, 0, 1500, false, 1410, MainLayout::ButtonColour::Keep},
        {"past the window: lowered, the tree keeps its width", 13000, false, 0, 12560, false, 2760,
         MainLayout::ButtonColour::Keep},
    };
    // Each case gets its own input and memory, so no remembered place passes from one row to the
    // next and the rows can be reordered.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainLayoutInput in = designWindow();
        in.treeHidden = c.hiddenBefore;
        MainLayoutMemory memory;
        memory.treePosition = c.remembered;
        // The colour flag is set together with the hidden state. The two cases that start hidden
        // are the ones that expect Restore.
        memory.buttonColourKept = c.hiddenBefore;
        const MainLayout out = ArrangeMainLayout(in, c.position, 0, memory);
        // The upper limit is the window's width less 1000, so 13000 becomes 13560 - 1000 = 12560,
        // while 900 is raised to 1500.
        EXPECT_EQ(out.position, c.taken);
        EXPECT_EQ(out.treeHidden, c.hidden);
        EXPECT_EQ(out.treeVisible, c.taken != 0);
        EXPECT_EQ(out.tree.width, c.treeWidth);
        EXPECT_EQ(out.buttonColour, c.colour);
        // The grid starts one splitter width after the place taken. With the tree hidden that is 0
        // + 90, and the width becomes 13440 - 220 = 13220.
        EXPECT_EQ(out.grid.left, c.taken + 90);
        EXPECT_EQ(out.grid.width, 13440 - (c.treeWidth + 220));
    }
}

TEST(MainLayout, TheFirstHideIsRememberedThroughLaterDragsAndHides)
{
    // One memory serves all the calls here. The test plays the window's part and copies the hidden
    // state and the position from each result into the next input.
    MainLayoutMemory memory;
    MainLayoutInput in = designWindow();
    MainLayout out = ArrangeMainLayout(in, 0, 0, memory);   // hidden; the splitter stood at 2880
    // The place comes from the input's splitterLeft, not from the requested position of 0.
    EXPECT_EQ(memory.treePosition, 2880);
    in.treeHidden = out.treeHidden;
    in.splitterLeft = out.position;
    out = ArrangeMainLayout(in, -1, 0, memory);             // shown again where it was
    EXPECT_EQ(out.position, 2880);
    in.treeHidden = out.treeHidden;
    out = ArrangeMainLayout(in, 5000, 0, memory);           // widened by a drag
    // Without this step the second hide would not start from 5000, and the last check could not
    // tell the first hide's place from the latest one.
    in.splitterLeft = out.position;
    EXPECT_EQ(out.position, 5000);
    out = ArrangeMainLayout(in, 0, 0, memory);              // hidden again
    in.treeHidden = out.treeHidden;
    in.splitterLeft = out.position;
    out = ArrangeMainLayout(in, -1, 0, memory);
    EXPECT_EQ(out.position, 2880) << "the width remembered at the first hide";
}

TEST(MainLayout, TheSplitOpensOrClosesTheDataPanel)
{
    struct Case {
        const char *what;
        bool panelSplitter;
        bool search;
        double innerHeight;
        double split;
        bool panelShown;
        double splitterTop;
        double gridHeight;
    } cases[] = {
        // Area: tree top 1410, bottom 1410 + (H - 390 - 1410).
        {"split 0: closed, splitter at the bottom", true, true, 9000, 0, false, 9000 - 390 - 90,
         9000 - 390 - 2025 - 90},
        {"split past the bottom: closed", true, true, 9000, 20000, false, 8520, 8610 - 2025 - 90},
        {"split 1000 in a tall window: opened at 3000", true, true, 9000, 1000, true, 3000, 3090 - 2025 - 90},
        {"split 5000: opened there", true, true, 9000, 5000, true, 5000, 5090 - 2025 - 90},
        {"no data panel: the grid to the bottom", false, true, 9000, 5000, false, -1, (9000 - 390 - 1410) - 585},
        {"no search bar: the grid starts at the tree's top", true, false, 9000, 5000, true, 5000, 5090 - 1410 - 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainLayoutInput in = designWindow();
        // With 9000 the area's bottom is 9000 - 390 = 8610, high enough for both open positions,
        // 3000 and 5000, to lie inside it.
        in.innerHeight = c.innerHeight;
        in.panelSplitterVisible = c.panelSplitter;
        in.searchVisible = c.search;
        MainLayoutMemory memory;
        const MainLayout out = ArrangeMainLayout(in, 3500, c.split, memory);
        EXPECT_EQ(out.panelVisible, c.panelShown);
        EXPECT_EQ(out.grid.top, c.search ? 2025 : 1410);
        // With the splitter in place the grid ends at its top. A split of 5000 gives 5090 - 2025 -
        // 90 = 2975, or 3590 when the grid starts at 1410.
        EXPECT_EQ(out.grid.height, c.gridHeight);
        EXPECT_EQ(out.panelSplitterPlaced, c.panelSplitter);
        // Without a panel splitter its top has no meaning, so the -1 in that row is never
        // compared.
        if (c.panelSplitter) {
            EXPECT_EQ(out.panelSplitter.top, c.splitterTop);
            EXPECT_EQ(out.panelDragBarTop, c.splitterTop);
        }
        if (c.panelShown) {
            // The panel fills the room from under its splitter to the status bar. For a split of
            // 5000 it starts at 5090 and is 8610 - 5090 = 3520 high.
            EXPECT_EQ(out.panel, (ui::TwipsRect{3590, c.splitterTop + 90, 9810, c.innerHeight - 390 - (c.splitterTop + 90)}));
        }
    }
}

TEST(MainLayout, ANarrowWindowIsWidenedAndTheDateButtonNarrowsTheViewTitle)
{
    MainLayoutMemory memory;
    MainLayoutInput in = designWindow();
    in.windowWidth = 2000;
    in.innerWidth = 1880;
    in.dateSelVisible = true;
    const MainLayout out = ArrangeMainLayout(in, 1500, 0, memory);
    // The window grows by 1000 and the inner width grows with it, from 1880 to 2880, which the
    // grid's width below relies on.
    EXPECT_EQ(out.windowWidth, 3000);
    // 3000 - 1000 leaves the tree splitter at 2000 at most: 1500 stays.
    EXPECT_EQ(out.position, 1500);
    EXPECT_EQ(out.grid.width, 2880 - (1410 + 220));
    // The grid is 1250 wide. Less 30 and the button's 255, 965 is left, and the date button needs
    // 3645, so the title stops at 0 instead of turning negative.
    EXPECT_EQ(out.title1Width, 0) << "no room left for the view's title";
    EXPECT_EQ(out.dateSelLeft, out.title1Left + 10);
}

TEST(MainLayout, ADragBarStaysFiveHundredFromBothEnds)
{
    // The upper end is the length less 500, here 9000 - 500 = 8500, and a position between the two
    // limits passes unchanged.
    EXPECT_EQ(quorvik::SplitterDragPosition(200, 9000), 500);
    EXPECT_EQ(quorvik::SplitterDragPosition(4000, 9000), 4000);
    EXPECT_EQ(quorvik::SplitterDragPosition(8800, 9000), 8500);
}

} // namespace
