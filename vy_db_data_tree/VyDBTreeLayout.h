#pragma once

// Where the tree control puts its parts, in twips, from its size and the
// sizes of its parts: a pure function, so that the rules are tested without
// widgets.
//
//     vy::DBTreeLayoutInput in{.width = 4305, .height = 8565, ...};
//     const vy::DBTreeLayout out = vy::layDBTreeOut(in);
//     if (out.growTo) control.resize(...);   // a new pass follows the resize
//
// The control never gets narrower than three view-mode buttons, nor lower
// than the grid, two buttons and an option button: it grows instead, and
// the resize that causes lays it out again. The grid takes a third of the
// height (0.33), even while hidden; the tree keeps its height when what is
// left for it is 50 twips or less. Sums and products are single precision.

#include "ui/runtime/Layout.h"

#include <optional>

namespace vy {

struct DBTreeLayoutInput {
    float width = 0, height = 0;             ///< the control's outer size
    float scaleWidth = 0, scaleHeight = 0;   ///< its inner size
    float buttonWidth = 0, buttonHeight = 0; ///< cmdViewMode
    float listHeight = 0;                    ///< cboTable (a combo box sizes itself)
    float optionHeight = 0;                  ///< optTableProperties
    float gridHeight = 0;                    ///< grdProperties as it is now
    float treeHeight = 0;                    ///< tvColumns as it is now
    float panelHeight = 0;                   ///< pnlPropertySelection
    float pathLeft = 0;                      ///< txtDataPath inside the panel
    bool propertiesHidden = false;
};

struct DBTreeLayout {
    /// The control must grow first: its new width or height (only one).
    std::optional<float> growWidth, growHeight;
    ui::TwipsRect button, list, tree, panel, grid;
    float pathWidth = 0;
    bool propertiesVisible = true;
    /// False when properties are hidden: the panel and the grid keep their places.
    bool placesPanelAndGrid = true;
};

DBTreeLayout layDBTreeOut(const DBTreeLayoutInput &in);

} // namespace vy
