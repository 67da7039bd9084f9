/*
 * Turns the window's measurements into sizes for its controls, or into a single request to grow,
 * width tested before height, with the other results left at zero.
 */
#include "kestrel_forms/analysis/AnalyzerLayout.h"

namespace kforms {

AnalyzerLayout layAnalyzerOut(const AnalyzerLayoutInput &in)
{
    AnalyzerLayout out;
    if (in.width < kAnalyzerMinWidth - in.tolerance) {
        out.growWidth = kAnalyzerMinWidth;
        return out;
    }
    if (in.height < kAnalyzerMinHeight - in.tolerance) {
        out.growHeight = kAnalyzerMinHeight;
        return out;
    }
    out.gridWidth = in.scaleWidth - in.gridLeft;
    out.gridHeight = in.scaleHeight - in.gridTop - in.statusHeight;
    out.treeHeight = in.scaleHeight - in.treeTop - in.statusHeight;
    out.panelWidth = in.scaleWidth - in.panelLeft;
    // The panel has no border: its inner width is its width.
    const double w = out.panelWidth;
    out.boxWidth = w - in.boxLeft - in.margin;
    out.queryWidth = w - in.queryLeft - in.margin;
    out.maxLeft = w - in.maxWidth - in.margin;
    // Two margins go off, one right of the maximum's panel and one left of it, so this box ends
    // one margin before maxLeft.
    out.havingWidth = w - in.havingLeft - in.margin - in.maxWidth - in.margin;
    return out;
}

} // namespace kforms
