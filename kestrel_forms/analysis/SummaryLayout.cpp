/*
 * Returns either one request to grow, height tested before width, or the sizes for the line, grid
 * and chart.
 */
#include "kestrel_forms/analysis/SummaryLayout.h"

namespace kforms {

SummaryLayout laySummaryOut(const SummaryLayoutInput &in)
{
    SummaryLayout out;
    if (3 * in.panelHeight > in.scaleHeight + in.tolerance) {
        // The inner lack is added to the outer height: panels of 600 in 1500 inside add 300.
        out.growHeight = in.height + (3 * in.panelHeight - in.scaleHeight);
        return out;
    }
    if (in.valueRight > in.scaleWidth + in.tolerance) {
        out.growWidth = in.width + (in.valueRight - in.scaleWidth);
        return out;
    }
    out.lineRight = in.panelWidth - 2 * in.lineLeft;
    out.gridWidth = in.scaleWidth - 2 * in.gridLeft;
    out.gridHeight = in.scaleHeight - in.profileHeight - in.panelHeight;
    return out;
}

} // namespace kforms
