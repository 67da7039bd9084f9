// The tree control's layout in twips, worked out by hand: the parts of the
// designed size (button 315 x 345, list 330 high, option 225, panel 675).

#include "vy_db_data_tree/VyDBTree.h"
#include "vy_db_data_tree/VyDBTreeLayout.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Twips.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Builds the input for a control of the given size in twips. The scale size equals the outer size,
// so no border enters the sums. treeHeight is the height the tree falls back on when too little is
// left for it.
vy::DBTreeLayoutInput designed(float width, float height, float gridHeight = 1500, bool hidden = false,
                               float pathLeft = 0)
{
    vy::DBTreeLayoutInput in;
    in.width = in.scaleWidth = width;
    in.height = in.scaleHeight = height;
    in.buttonWidth = 315;
    in.buttonHeight = 345;
    in.listHeight = 330;
    in.optionHeight = 225;
    in.gridHeight = gridHeight;
    in.treeHeight = 4500;
    in.panelHeight = 675;
    in.pathLeft = pathLeft;
    in.propertiesHidden = hidden;
    return in;
}

// The parts are compared to a hundredth of a twip because the sizes are floats and the third is a
// factor of 0.33, which has no exact binary form.
void expectRect(const ui::TwipsRect &r, double left, double top, double width, double height, const char *what)
{
    EXPECT_NEAR(r.left, left, 0.01) << what;
    EXPECT_NEAR(r.top, top, 0.01) << what;
    EXPECT_NEAR(r.width, width, 0.01) << what;
    EXPECT_NEAR(r.height, height, 0.01) << what;
}

TEST(DBTreeLayout, PartsShareTheHeightWithTheGridTakingAThird)
{
    // The tree gets what the other parts leave. Each part starts where the one above ends: 330 +
    // 4733.55 = 5063.55 for the panel, plus 675 = 5738.55 for the grid, whose 2826.45 ends exactly
    // at 8565.
    const vy::DBTreeLayout out = vy::layDBTreeOut(designed(4305, 8565));

    // These stop the test, since a pass that asks for growth gives no positions worth comparing.
    ASSERT_FALSE(out.growWidth);
    ASSERT_FALSE(out.growHeight);
    // The button is centred on the list: (330 - 345) / 2.
    expectRect(out.button, 0, -7.5, 315, 345, "button");
    expectRect(out.list, 315, 0, 3990, 330, "list");
    // 8565 - 330 - 675 - 0.33 x 8565 (2826.45).
    expectRect(out.tree, 0, 330, 4305, 4733.55, "tree");
    expectRect(out.panel, 0, 5063.55, 4305, 675, "panel");
    expectRect(out.grid, 0, 5738.55, 4305, 2826.45, "grid");
    EXPECT_NEAR(out.pathWidth, 4305, 0.01);
    EXPECT_TRUE(out.propertiesVisible);
}

TEST(DBTreeLayout, TooSmallAControlGrowsFirstAndIsLaidOutByTheNextPass)
{
    struct Case {
        float width, height, grid;
        float growWidth, growHeight;   // 0: no growth that way
    };
    const Case cases[] = {
        {944, 8565, 1500, 945, 0},     // three buttons: 3 x 315
        {945, 8565, 1500, 0, 0},       // exactly three fits
        {4305, 2414, 1500, 0, 2415},   // grid 1500 + two buttons 690 + an option 225
        {900, 100, 1500, 945, 0},      // the width first
    };
    for (const Case &c : cases) {
        const vy::DBTreeLayout out = vy::layDBTreeOut(designed(c.width, c.height, c.grid));
        // An absent growth is folded to 0, so a 0 in the table means that no growth was asked. The
        // last case is too small both ways, yet only the width is reported.
        EXPECT_EQ(out.growWidth.value_or(0), c.growWidth) << c.width << " x " << c.height;
        EXPECT_EQ(out.growHeight.value_or(0), c.growHeight) << c.width << " x " << c.height;
    }
}

TEST(DBTreeLayout, TheTreeKeepsItsHeightWhenFiftyTwipsOrLessAreLeft)
{
    // 1500 - 330 - 675 - 495 (0.33 x 1500) leaves 0 for the tree.
    const vy::DBTreeLayout low = vy::layDBTreeOut(designed(4305, 1500, 0));
    // A grid height of 0 lowers the minimum height to 690 + 225 = 915, so 1500 asks for no growth.
    // The tree then runs past the bottom of the control: 330 + 4500 = 4830.
    expectRect(low.tree, 0, 330, 4305, 4500, "tree keeps its height");
    expectRect(low.panel, 0, 4830, 4305, 675, "panel under the tree");

    // 1575 leaves 50.25 (0.33 x 1575 = 519.75): the tree takes it; 1574
    // leaves 49.58 and the tree keeps its height.
    EXPECT_NEAR(vy::layDBTreeOut(designed(4305, 1575, 0)).tree.height, 50.25, 0.01);
    EXPECT_NEAR(vy::layDBTreeOut(designed(4305, 1574, 0)).tree.height, 4500, 0.01);
}

TEST(DBTreeLayout, HiddenPropertiesGiveTheTreeAllTheHeightAndLeaveThePanelWhereItWas)
{
    const vy::DBTreeLayout out = vy::layDBTreeOut(designed(4305, 8565, 1500, true, 60));

    EXPECT_FALSE(out.propertiesVisible);
    EXPECT_FALSE(out.placesPanelAndGrid);
    // Without panel and grid only the list is taken off: 8565 - 330 = 8235.
    expectRect(out.tree, 0, 330, 4305, 8235, "tree");
    // The grid's height is kept at a third while hidden.
    EXPECT_NEAR(out.grid.height, 2826.45, 0.01);

    const vy::DBTreeLayout shown = vy::layDBTreeOut(designed(4305, 8565, 1500, false, 60));
    EXPECT_NEAR(shown.pathWidth, 4305 - 2 * 60, 0.01) << "the path box keeps its margin on both sides";
}

TEST(DBTreeLayout, ANarrowControlOnAFormGrowsToThreeButtons)
{
    QWidget form;
    form.resize(400, 600);
    auto *tree = new vy::VyDBTree(&form);
    form.show();
    // The button's width is read from the live control, so the expected width follows the pixels
    // the form really uses. At 15 twips to the pixel, 945 twips are 63 pixels, and the 40 set here
    // are too few.
    const int button = ui::control<ui::CommandButton>(tree, "cmdViewMode")->width();

    tree->setGeometry(0, 0, 40, 500);

    EXPECT_EQ(tree->width(), 3 * button);
    EXPECT_EQ(ui::pixelsToTwipsX(tree->width()), 945);
}

} // namespace
