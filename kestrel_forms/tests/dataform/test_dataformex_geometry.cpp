// The extended data form's geometry worked out by hand in twips on the
// tests' 1024 x 768 screen (15360 x 11520): where the window goes with and
// without a stored placement, the button bar in edit, add and read-only
// modes with and without form functions, the panels under the index panel.

#include "kestrel_forms/dataform/DataFormExGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ui {
// Compares the results of the placement functions with numbers worked out by hand, without opening
// a window. The design functions return a fresh starting value, and the cases copy it and change a
// few fields, so a different result can be traced to those fields. Rectangles are given as left,
// top, width and height. PrintTo writes them in that order when a check fails; it stands in the
// rectangle's own namespace because googletest finds it there.
inline void PrintTo(const TwipsRect &r, std::ostream *os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
} // namespace ui

namespace {

using namespace kforms::dataformex;

// A bound window with one group and no stored placement. Its width of 6945 is below the minimum of
// 7315, which is what the first-show case relies on.
PlaceInput designWindow()
{
    PlaceInput in;
    in.groupCount = 1;
    in.panelHeightNow = 3525;
    in.panelWidthNow = 6795;
    in.areaWidth = 6000;
    in.bound = true;
    // Outer and inner sizes are equal, so no window frame enters the sums.
    in.width = in.scaleWidth = 6945;
    in.height = in.scaleHeight = 6450;
    in.buttonsHeight = 1155;
    in.statusHeight = 405;
    in.minWidth = 7315;
    in.screenWidth = 15360;
    in.screenHeight = 11520;
    return in;
}

TEST(ExtendedFormGeometry, PlaceFormWithAndWithoutAStoredPlacement)
{
    struct Case {
        const char *what;
        PlaceInput in;
        ui::TwipsRect expected;
    };
    PlaceInput firstShow = designWindow();
    firstShow.panelHeight = 3000;
    // Copied from the first show, so it wants the same panel height of 3000 and ends at the same
    // window height.
    PlaceInput stored = firstShow;
    stored.stored = true;
    stored.posX = 14000;
    stored.posY = 100;
    // Wider than the 15360 of the screen; the width is cut to that, and the left of 14000 cannot
    // be kept.
    stored.dimX = 20000;
    PlaceInput groups = designWindow();
    groups.visible = true;
    groups.groupCount = 2;
    PlaceInput oneGroup = designWindow();
    oneGroup.visible = true;
    oneGroup.panelHeight = 3000;
    // Heights add panel, buttons, status bar and 60: 3000 + 1155 + 405 + 60 = 4620, and 6450 +
    // 1155 + 405 + 60 = 8070 with groups. Centring halves what is left: (11520 - 4620) / 2 = 3450,
    // and (15360 - 7315) / 2 = 4022.5, cut to 4022. One group takes 6000 + 120 = 6120 in width.
    const Case cases[] = {
        // narrower than the buttons: the minimum width; centred on both axes
        {"first show", firstShow, {4022, 3450, 7315, 4620}},
        // a stored width past the screen is cut, a left past the edge recentres
        {"stored", stored, {0, 100, 15360, 4620}},
        // groups: the window's own width, the panel as high as the window
        {"groups", groups, {4207, 1725, 6945, 8070}},
        // one group, bound: the editors' width and the margins
        {"one group", oneGroup, {4620, 3450, 6120, 4620}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeForm(c.in), c.expected);
    }
}

TEST(ExtendedFormGeometry, ConfiguredPanelHeightAndDefaultWidth)
{
    // six sevenths of the screen (9870) less 405 and 885, or the panel's need
    EXPECT_EQ(configuredPanelHeight(11520, 405, 885, 20000), 8580);
    // The panel needs less than the limit of 8580, so it gets just its 2400.
    EXPECT_EQ(configuredPanelHeight(11520, 405, 885, 2400), 2400);
    // 12800 is five sixths of the screen's 15360; the second argument is added on top.
    EXPECT_EQ(defaultWidth(15360, 90), 12800 + 90);
}

// The controls before they are arranged. Exit is 390 high against the 585 of Confirm, so a test
// can see whether it was stretched.
ButtonBar designBar()
{
    ButtonBar b;
    b.cmdOk = {60, 510, 1665, 585};
    b.cmdCancel = {1740, 510, 1680, 390};
    b.cmdApply = {3540, 510, 1395, 585};
    b.cmdSeekUp = {4950, 540, 525, 285};
    b.cmdSeekDown = {4950, 780, 525, 285};
    b.cmdAssociation = {5520, 510, 675, 555};
    b.cmdTools = {6270, 510, 675, 555};
    b.chkAuto = {2070, 885, 1245, 225};
    b.lblFunctions = {90, 120, 855, 285};
    b.cboFunctions = {1020, 60, 3435, 345};
    b.cmdExecuteFunction = {4440, 60, 1035, 405};
    return b;
}

// Fields not named here keep the defaults of the struct; the cases switch on what they need.
ButtonBarInput designInput()
{
    return {.width = 6945, .clientHeight = 6450, .statusHeight = 405, .minWidth = 7315, .showButtons = true};
}

TEST(ExtendedFormGeometry, ButtonBarInEditModeIsOneRowWithExitAsHighAsConfirm)
{
    const ButtonBar b = arrangeButtonBar(designBar(), designInput());

    // The row starts at 100. Confirm ends at 1765 and Exit follows 100 further on; Exit ends at
    // 3545 and Apply follows after 200.
    EXPECT_EQ(b.cmdOk, (ui::TwipsRect{100, 150, 1665, 585}));
    EXPECT_EQ(b.cmdCancel, (ui::TwipsRect{1865, 150, 1680, 585}));
    EXPECT_EQ(b.cmdApply, (ui::TwipsRect{3745, 150, 1395, 585}));
    // The two arrows share the height of Confirm: 585 / 2 = 292.5, so the lower one starts at 150
    // + 292.5 = 442.5.
    EXPECT_EQ(b.cmdSeekUp, (ui::TwipsRect{5140, 150, 525, 292.5}));
    EXPECT_EQ(b.cmdSeekDown, (ui::TwipsRect{5140, 442.5, 525, 292.5}));
    // Placed from the right edge: 6945 - 100 - 675 = 6170, and the association button another 775
    // to the left, at 5395.
    EXPECT_EQ(b.cmdTools, (ui::TwipsRect{6170, 150, 675, 555}));
    EXPECT_EQ(b.cmdAssociation, (ui::TwipsRect{5395, 150, 675, 555}));
    EXPECT_FALSE(b.autoVisible);
    EXPECT_FALSE(b.functionsVisible);
    // The bar is 150 + 585 + 150 = 885 high and rests on the status bar: 6450 - 405 - 885 = 5160.
    EXPECT_EQ(b.bar, (ui::TwipsRect{0, 5160, 6945, 885}));
    EXPECT_EQ(b.lineTo, 6885);
}

TEST(ExtendedFormGeometry, ButtonBarModes)
{
    struct Case {
        const char *what;
        ButtonBarInput in;
        ui::TwipsRect cmdCancel, chkAuto, lblFunctions, cboFunctions, bar;
        double okTop;
        bool autoVisible, functionsVisible;
    };
    ButtonBarInput add = designInput();
    add.newRow = true;
    ButtonBarInput readOnly = designInput();
    readOnly.readOnly = true;
    ButtonBarInput wide = designInput();
    // Wide enough for the functions to follow the arrows in one row; the narrow case has the same
    // functions at 6945 and needs a second row.
    wide.width = 20000;
    wide.hasFunctions = true;
    ButtonBarInput narrow = designInput();
    narrow.hasFunctions = true;
    // Still has functions, so it is showButtons alone that hides them.
    ButtonBarInput beforeRow = narrow;
    beforeRow.showButtons = false;
    const ButtonBar d = designBar();
    // A second row adds 420: Confirm moves from 150 to 570, the bar grows from 885 to 1305 and its
    // top rises to 4740. Auto sits under Exit, at 150 + 390 + 1 = 541, with both right edges at
    // 3545. After the arrows, which end at 5665, the label starts at 5675 and its list at 5675 +
    // 855 = 6530.
    const Case cases[] = {
        {"add: Auto under a shorter Exit", add, {1865, 150, 1680, 390}, {2300, 541, 1245, 225}, d.lblFunctions,
         {945, 120, 3585, 345}, {0, 5160, 6945, 885}, 150, true, false},
        {"read-only: Exit at Confirm's place", readOnly, {100, 150, 1680, 585}, d.chkAuto, d.lblFunctions,
         {945, 120, 3585, 345}, {0, 5160, 6945, 885}, 150, false, false},
        {"functions after the arrows", wide, {1865, 150, 1680, 585}, d.chkAuto, {5675, 150, 855, 285},
         {6530, 150, 3585, 345}, {0, 5160, 20000, 885}, 150, false, true},
        {"functions above the buttons", narrow, {1865, 570, 1680, 585}, d.chkAuto, {60, 75, 855, 285},
         {915, 75, 3585, 345}, {0, 4740, 6945, 1305}, 570, false, true},
        {"no row yet: no functions", beforeRow, {1865, 150, 1680, 585}, d.chkAuto, d.lblFunctions,
         {945, 120, 3585, 345}, {0, 5160, 6945, 885}, 150, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a new designBar each time, so no case inherits positions from the one
        // before.
        const ButtonBar b = arrangeButtonBar(designBar(), c.in);
        EXPECT_EQ(b.cmdCancel, c.cmdCancel);
        EXPECT_EQ(b.chkAuto, c.chkAuto);
        EXPECT_EQ(b.lblFunctions, c.lblFunctions);
        EXPECT_EQ(b.cboFunctions, c.cboFunctions);
        EXPECT_EQ(b.bar, c.bar);
        EXPECT_EQ(b.cmdOk.top, c.okTop);
        EXPECT_EQ(b.autoVisible, c.autoVisible);
        EXPECT_EQ(b.functionsVisible, c.functionsVisible);
    }
}

TEST(ExtendedFormGeometry, PanelsWithAndWithoutTheIndexPanel)
{
    // The panel leaves 60 on either side, 6945 - 120 = 6825, and 30 above and below within the
    // 5160 over the bar, giving 5100. The side lines start at 30 + 360 = 390.
    PanelsInput in{.clientWidth = 6945, .clientHeight = 6450, .barHeight = 885, .statusHeight = 405,
                   .groupAreaHeight = 360};
    Panels p = arrangePanels(in);
    EXPECT_EQ(p.controls, (ui::TwipsRect{60, 30, 6825, 5100}));
    EXPECT_EQ(p.lineTop, 390) << "the group tabs are left out of the side lines";
    EXPECT_EQ(p.lineBottom, 5490);
    EXPECT_EQ(p.lineRightX, 6915);

    // The same input with the index panel switched on. The controls move down to 60 + 555 - 30 =
    // 585 and shrink to 4545, so their lower edge stays at 5130.
    in.indexShown = true;
    in.indexTop = 60;
    in.indexHeight = 555;
    p = arrangePanels(in);
    EXPECT_EQ(p.controls, (ui::TwipsRect{60, 585, 6825, 4545}));
    EXPECT_EQ(p.indexWidth, 6825);
    EXPECT_EQ(p.lineTop, 60);
    EXPECT_EQ(p.lineBottom, 5160);
}

} // namespace
