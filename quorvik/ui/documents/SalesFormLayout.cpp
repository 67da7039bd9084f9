#include "quorvik/ui/documents/SalesFormLayout.h"

namespace quorvik {

SalesFormPlaces arrangeSalesForm(const SalesFormMeasures &m)
{
    SalesFormPlaces p;
    if (m.minimized) return p;

    // Height: the grids share what is left between their top and the bottom
    // panel; a form lower than the grids' top and twice the panel grows.
    if (m.rowsTop + 2 * m.bottomHeight <= m.innerHeight) {
        const double h = m.innerHeight - m.bottomHeight - m.rowsTop;
        if (m.otherRowsVisible) {
            p.rowsHeight = h * kRowsShare;
            p.dividerY = m.rowsTop + *p.rowsHeight + 1;
            p.otherRowsTop = m.rowsTop + *p.rowsHeight + 2;
            p.otherRowsHeight = h - *p.rowsHeight - 2;
        } else {
            p.rowsHeight = h;
        }
        p.gridLineY2 = m.gridLineY1 + h;
        p.sectorsHeight = h - (m.sectorsTop - m.rowsTop);
        p.heightChanged = true;
    } else if (!m.maximized) {
        p.formHeight = m.rowsTop + 2 * m.bottomHeight + m.frameHeight;
    }

    // Width: the bottom panel's buttons must fit beside the sectors' left.
    const double needed = m.sectorsLeft + m.cancelLeft + m.cancelWidth;
    if (needed > m.innerWidth) {
        if (!m.maximized) p.formWidth = needed + m.frameWidth;
        p.widthSkipped = true;
        return p;
    }
    p.rowsWidth = m.innerWidth - (m.rowsLeft + 50);
    if (m.otherRowsVisible) {
        p.otherRowsWidth = *p.rowsWidth - m.otherRowsLabelWidth;
        p.dividerX2 = m.innerWidth - m.dividerX1;
    }
    p.bottomLineX2 = m.innerWidth - 2 * m.bottomLineX1;
    p.buttonsLineX2 = m.innerWidth - 2 * m.buttonsLineX1;
    return p;
}

} // namespace quorvik
