#pragma once

// Where the query analyzer puts its grid, tree, criteria panel and boxes
// when its window is resized, in twips: a pure function, tested without
// widgets.
//
// A window narrower than 11000 twips or lower than 9500 is made that size
// first (the resize that causes lays it out again). The grid and the tree
// reach the status bar; the criteria boxes and the query box reach the
// panel's right edge less the left margin of the first button, and the
// maximum's panel sits at that edge, beside the group condition box.

#include "ui/runtime/Layout.h"

#include <optional>

namespace kforms {

struct AnalyzerLayoutInput {
    double width = 0, height = 0;             ///< the window's outer size
    double scaleWidth = 0, scaleHeight = 0;   ///< its inner size
    double gridLeft = 0, gridTop = 0;         ///< odgView
    double treeTop = 0;                       ///< otrNavigator
    double statusHeight = 0;                  ///< sbInfos
    double panelLeft = 0;                     ///< pnlSelCriteria
    double margin = 0;                        ///< the left of cmdFields inside the panel
    double boxLeft = 0;                       ///< the left of the criteria and query boxes
    double queryLeft = 0;                     ///< the left of txtQuery
    double havingLeft = 0;                    ///< the left of txtHaving
    double maxWidth = 0;                      ///< pnlMax
    /// Less than a pixel: a window of whole pixels may fall short of the
    /// least size by that much and still count as of that size.
    double tolerance = 0;
};

struct AnalyzerLayout {
    std::optional<double> growWidth, growHeight;
    double gridWidth = 0, gridHeight = 0;
    double treeHeight = 0;
    double panelWidth = 0;
    double boxWidth = 0;      ///< txtFields, txtWhere, txtOrder, txtGroup
    double queryWidth = 0;    ///< txtQuery
    double maxLeft = 0;       ///< pnlMax
    double havingWidth = 0;   ///< txtHaving
};

inline constexpr double kAnalyzerMinWidth = 11000;
inline constexpr double kAnalyzerMinHeight = 9500;

AnalyzerLayout layAnalyzerOut(const AnalyzerLayoutInput &in);

} // namespace kforms
