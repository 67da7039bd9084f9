#include "quorvik/ui/shell/MainLayout.h"

#include <algorithm>

namespace quorvik {

namespace {

constexpr double kNarrowestTree = 1500;
constexpr double kTreeDragHide = 500;   // a splitter dropped this far left hides the tree
constexpr double kRoomRightOfTree = 1000;
constexpr double kGridRightMargin = 220;
constexpr double kLowestSplit = 3000;

} // namespace

MainLayout ArrangeMainLayout(const MainLayoutInput &input, double treePosition, double split, MainLayoutMemory &memory)
{
    MainLayout out;
    MainLayoutInput in = input;
    if (in.windowWidth < kMainMinWidth) {
        in.innerWidth += kMainMinWidth - in.windowWidth;
        in.windowWidth = kMainMinWidth;
        out.windowWidth = kMainMinWidth;
    }

    double position = treePosition;
    if (position == 0) {
        // The first hide keeps the width to come back to; later hides keep it.
        if (memory.treePosition == 0 && in.splitterLeft > 0) memory.treePosition = in.splitterLeft;
        out.treeHidden = true;
        memory.buttonColourKept = true;
        out.buttonColour = MainLayout::ButtonColour::Highlight;
    } else {
        if (position == -1 && memory.treePosition > 0) {
            position = memory.treePosition;
        } else if (position <= kTreeDragHide) {
            if (!in.treeHidden) return ArrangeMainLayout(input, 0, split, memory);
            position = memory.treePosition;
        } else if (position < kNarrowestTree) {
            position = kNarrowestTree;
        }
        out.treeHidden = false;
        if (memory.buttonColourKept) out.buttonColour = MainLayout::ButtonColour::Restore;
    }

    double treeWidth = in.treeWidth;
    if (position > in.windowWidth - kRoomRightOfTree) position = in.windowWidth - kRoomRightOfTree;
    else treeWidth = position == 0 ? 0 : position - in.treeLeft;
    out.position = position;

    out.treeVisible = position != 0;
    out.splitter.left = position;
    out.splitter.width = in.splitterWidth;
    out.grid.left = position + in.splitterWidth;
    out.grid.width = in.innerWidth - (treeWidth + kGridRightMargin);

    out.title0Width = treeWidth;
    out.hideButtonLeft = out.grid.left + 20;
    out.title1Left = out.hideButtonLeft + in.hideButtonWidth + 10;
    out.title1Width = std::max(0.0, out.grid.width - 30 - in.hideButtonWidth - (in.dateSelVisible ? in.dateSelWidth : 0));
    out.dateSelLeft = out.title1Left + out.title1Width + 10;

    out.tree.left = in.treeLeft;
    out.tree.width = treeWidth;
    // The toolbar's height counts while it is hidden: the tree stays where it was.
    out.tree.top = in.toolbarHeight + in.titlesHeight + in.splitterWidth;

    if (in.searchVisible) {
        out.search = {out.grid.left, out.tree.top, out.grid.width, in.searchHeight};
        out.grid.top = out.tree.top + in.searchHeight + in.twoPixels;
    } else {
        out.grid.top = out.tree.top;
    }
    out.gridSettingLeft = out.grid.left;
    out.gridSettingTop = out.grid.top;

    // The area ends above the status bar (counted while hidden). Measured from
    // the tree's top, so that a hidden toolbar does not push the area's
    // bottom under the status bar.
    const double height = in.innerHeight - in.statusHeight - out.tree.top;
    out.tree.height = height;
    const double bottom = out.tree.top + height;

    if (!in.panelSplitterVisible) {
        out.grid.height = height - (in.searchVisible ? in.searchHeight : 0);
        out.panelVisible = false;
    } else {
        const double s = in.panelSplitterHeight;
        double p = split;
        if (p <= 0 || p > bottom - s) p = bottom - s;
        else if (p < kLowestSplit) p = kLowestSplit;
        if (p < bottom - s) {
            out.panel.top = p + s;
            out.panel.height = bottom - out.panel.top;
            out.panel.left = out.grid.left;
            out.panel.width = out.grid.width;
            out.grid.height = out.panel.top - out.grid.top - s;
            out.panelVisible = true;
        } else {
            out.panelVisible = false;
            out.grid.height = bottom - out.grid.top - s;
        }
        out.panelSplitterPlaced = true;
        out.panelSplitter = {out.grid.left, p, out.grid.width, s};
        out.panelDragBarTop = p;
    }

    out.splitter.top = out.tree.top;
    out.splitter.height = height;
    out.dragBarTop = out.tree.top;
    return out;
}

double SplitterDragPosition(double wanted, double extent)
{
    if (wanted < kSplitterDragMargin) return kSplitterDragMargin;
    if (wanted > extent - kSplitterDragMargin) return extent - kSplitterDragMargin;
    return wanted;
}

} // namespace quorvik
