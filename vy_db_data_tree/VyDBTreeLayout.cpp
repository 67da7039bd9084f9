/*
 * Turns measured sizes into places stacked from the top (the button and list row, the tree, the
 * panel, the grid), unless the control is too small, when it answers with the size to grow to and
 * nothing else.
 */
#include "vy_db_data_tree/VyDBTreeLayout.h"

namespace vy {

DBTreeLayout layDBTreeOut(const DBTreeLayoutInput &in)
{
    DBTreeLayout out;
    // Width is settled before height, so a control short in both asks for width first and for
    // height in a later pass.
    if (3.0f * in.buttonWidth > in.width) {
        out.growWidth = 3.0f * in.buttonWidth;
        return out;
    }
    const float least = in.gridHeight + 2.0f * in.buttonHeight + in.optionHeight;
    if (least > in.height) {
        out.growHeight = least;
        return out;
    }
    out.button = {0, (in.listHeight - in.buttonHeight) / 2.0f, in.buttonWidth, in.buttonHeight};
    const float gridHeight = 0.33f * in.scaleHeight;
    const float listLeft = float(out.button.left) + in.buttonWidth;
    out.list = {listLeft, 0, in.scaleWidth - listLeft, in.listHeight};
    const float treeTop = float(out.list.top) + in.listHeight;
    out.tree = {0, treeTop, in.scaleWidth, in.treeHeight};
    out.propertiesVisible = !in.propertiesHidden;
    out.grid.height = gridHeight;
    if (in.propertiesHidden) {
        out.tree.height = in.scaleHeight - treeTop;
        out.placesPanelAndGrid = false;
        return out;
    }
    // With a scale height of 8565, a tree top of 345 and a panel of 675, the grid gets 2826.45 and
    // the tree 4718.55.
    const float left = in.scaleHeight - treeTop - in.panelHeight - gridHeight;
    if (left > 50.0f) out.tree.height = left;
    const float panelTop = treeTop + float(out.tree.height);
    out.panel = {0, panelTop, float(out.tree.width), in.panelHeight};
    out.pathWidth = float(out.panel.width) - 2.0f * in.pathLeft;
    out.grid = {0, panelTop + in.panelHeight, float(out.tree.width), gridHeight};
    return out;
}

} // namespace vy
