#pragma once

// The main window's layout as a pure function of twips: where the section
// tree, its splitter, the title strip, the search bar, the grid, the
// grid/panel splitter and the data panel go, from the wanted position of the
// tree splitter and the wanted top of the grid/panel splitter. The window
// applies the result to its controls; tests run it without widgets.
//
//     quorvik::MainLayoutMemory memory;           // lives as long as the program
//     quorvik::MainLayoutInput in = measure();    // the controls as they stand
//     quorvik::MainLayout out = quorvik::ArrangeMainLayout(in, 3500, 0, memory);

#include "ui/runtime/Layout.h"

namespace quorvik {

/// What the layout remembers between calls until the program ends.
struct MainLayoutMemory {
    /// The tree splitter's left when the tree was first hidden; 0: none yet.
    double treePosition = 0;
    /// True once the hide button's own colour was taken aside.
    bool buttonColourKept = false;
};

/// The window and its controls as they stand, in twips.
struct MainLayoutInput {
    double windowWidth = 0;   ///< outer width of the window
    double innerWidth = 0;    ///< width of the area the controls share
    double innerHeight = 0;   ///< height of that area
    double toolbarHeight = 0; ///< counted also while the toolbar is hidden
    double titlesHeight = 0;
    double statusHeight = 0;  ///< counted also while the status bar is hidden
    double treeLeft = 0;
    double treeWidth = 0;
    double splitterLeft = 0;  ///< present left of the tree splitter
    double splitterWidth = 0; ///< the tree splitter's width (also the gap under the titles)
    double hideButtonWidth = 0;
    bool treeHidden = false;  ///< the hide button shows the "tree hidden" mark
    double dateSelWidth = 0;
    bool dateSelVisible = false;
    bool searchVisible = false;
    double searchHeight = 0;
    bool panelSplitterVisible = false; ///< false: the section has no data panel
    double panelSplitterHeight = 0;
    double twoPixels = 30;    ///< 2 pixels in twips at the screen's resolution
};

/// The places the layout gives; a window narrower than its minimum gets its
/// new width in `windowWidth` (otherwise 0: unchanged).
struct MainLayout {
    double windowWidth = 0;
    bool treeVisible = true;
    bool treeHidden = false;       ///< the hide button's mark and the "&Sezione" check (inverted)
    enum class ButtonColour { Keep, Highlight, Restore } buttonColour = ButtonColour::Keep;
    double position = 0;           ///< the tree splitter's left, as taken
    ui::TwipsRect tree;
    ui::TwipsRect splitter;        ///< the tree splitter
    double dragBarTop = 0;         ///< top of the tree splitter's drag bar
    ui::TwipsRect grid;
    ui::TwipsRect search;          ///< meaningful when the search bar is shown
    double gridSettingLeft = 0, gridSettingTop = 0;
    double title0Width = 0;
    double hideButtonLeft = 0;
    double title1Left = 0, title1Width = 0;
    double dateSelLeft = 0;
    bool panelVisible = false;
    ui::TwipsRect panel;           ///< meaningful when the panel is shown
    bool panelSplitterPlaced = false; ///< false when the section has no panel (its splitter stays)
    ui::TwipsRect panelSplitter;
    double panelDragBarTop = 0;
};

/// The minimum width of the main window and the room a drag leaves at both ends.
constexpr double kMainMinWidth = 3000;
constexpr double kSplitterDragMargin = 500;

/// Lays the window out. `treePosition`: 0 hides the tree, -1 shows it again
/// at the remembered place, any other value is the wanted left of the tree
/// splitter. `split`: the wanted top of the grid/panel splitter; 0 or less
/// closes the data panel.
MainLayout ArrangeMainLayout(const MainLayoutInput &in, double treePosition, double split, MainLayoutMemory &memory);

/// Where a drag bar goes for a wanted place: kept `kSplitterDragMargin` from
/// both ends of `extent` (the window's width or height).
double SplitterDragPosition(double wanted, double extent);

} // namespace quorvik
