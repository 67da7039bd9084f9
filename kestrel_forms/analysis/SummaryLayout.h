#pragma once

// Where the summary window puts its grid and chart when it is resized, in
// twips: a pure function, tested without widgets.
//
// The window keeps an inside at least three command panels high and as wide
// as the value chooser's right edge: a smaller one is made larger by what it
// lacks first (the resize that causes lays it out again). The grid and the
// chart take the width less the grid's margin on both sides and the height
// between the profile bar and the command panel.

#include <optional>

namespace kforms {

struct SummaryLayoutInput {
    double width = 0, height = 0;             ///< the window's outer size
    double scaleWidth = 0, scaleHeight = 0;   ///< its inner size
    double profileHeight = 0;                 ///< pnlProfile
    double panelWidth = 0, panelHeight = 0;   ///< pnlButtons
    double valueRight = 0;                    ///< cboValue's left plus its width
    double lineLeft = 0;                      ///< the left end of lnButtons
    double gridLeft = 0;                      ///< ctlBidimData
    /// Less than a pixel, by which a window of whole pixels may miss a size.
    double tolerance = 0;
};

struct SummaryLayout {
    std::optional<double> growWidth, growHeight;   ///< the window's new outer size
    double lineRight = 0;                          ///< lnButtons' right end
    double gridWidth = 0, gridHeight = 0;          ///< also the chart's
};

SummaryLayout laySummaryOut(const SummaryLayoutInput &in);

} // namespace kforms
