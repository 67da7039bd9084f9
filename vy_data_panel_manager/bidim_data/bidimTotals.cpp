// Cell values and totals: the totals row and column "[ TOT ]" with their
// grand total, the criterion of the base value, the refresh of cells from
// their base rows, and the progress bar over the grid.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/ProgressBar.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"

#include "com/ComError.h"

#include <limits>

namespace vy {

namespace {

constexpr ui::OleColor kTotalsBack = ui::RGB(224, 224, 224);
const QString kTotalsLabel = QStringLiteral("[ TOT ]");

// A zero total shows as a blank cell.
QString totalText(double v) { return v == 0 ? QString() : com::Variant(v).toString(); }

} // namespace

// Either lays the totals out (valuesOnly false: the lines are added, painted and filled) or
// rewrites their texts in place. Each layout call appends new lines, so earlier ones must be
// removed first. With keepTotalsColumn the existing column is neither added nor rewritten.
void ctlVyBidimData::Impl::RefreshTotals(bool valuesOnly, bool keepTotalsColumn)
{
    ui::MSFlexGrid &g = *dgData;
    if (g.Cols() < 2 || g.Rows() < 2) return;
    // Laying out moves the grid's current cell to colour the totals, and the flag marks those
    // moves as not the user's until the function returns.
    const FlagScope moving(m_blnMovingCursor);
    const int row = g.Row(), col = g.Col();
    const bool totalsRow = HasTotalsRow(), totalsCol = HasTotalsCol();
    if (!valuesOnly) {
        if (totalsRow) {
            g.setRows(g.Rows() + 1);
            g.setTextMatrix(g.Rows() - 1, 0, kTotalsLabel);
        }
        if (!keepTotalsColumn && totalsCol) {
            g.setCols(g.Cols() + 1);
            g.setTextMatrix(0, g.Cols() - 1, kTotalsLabel);
            g.setColAlignment(g.Cols() - 1, ui::flexAlignCenterCenter);
        }
    }
    // Read after the lines were added, so these are the totals row and column when they are
    // present.
    const int lastRow = g.Rows() - 1, lastCol = g.Cols() - 1;
    double rowSum = 0, colSum = 0;
    // A refresh of the values alone rewrites only the totals that changed
    // since the last refresh: a typed value changes one row's and one
    // column's, and a grid of thousands of rows would otherwise format and
    // write them all for every cell. A layout (or rows moved) starts over.
    if (!valuesOnly || keepTotalsColumn) m_shownRowTotals.clear();
    if (!valuesOnly) m_shownColTotals.clear();
    // Records what each total last showed and tells whether its cell needs writing. New slots hold
    // NaN, which equals no number, so the first value is written even when it is 0. A 12.5 passed
    // twice is written once.
    const auto changed = [](std::vector<double> &shown, int k, double value) {
        if (size_t(k) < shown.size() && shown[size_t(k)] == value) return false;
        if (size_t(k) >= shown.size()) shown.resize(size_t(k) + 1, std::numeric_limits<double>::quiet_NaN());
        shown[size_t(k)] = value;
        return true;
    };
    // Cell colours apply to the current cell, so painting has to move it. A refresh of values
    // skips this and leaves the cursor alone.
    const auto paint = [&](int r, int c) {
        if (valuesOnly) return;
        g.setCol(c);
        g.setRow(r);
        g.setCellBackColor(kTotalsBack);
    };
    if (!keepTotalsColumn && totalsCol) {
        for (int k = 1; k <= m_adblRowTotals.upperBound(); ++k) {
            const int r = g.FixedRows() + k - 1;
            if (changed(m_shownRowTotals, k, m_adblRowTotals.at(k)))
                g.setTextMatrix(r, lastCol, totalText(m_adblRowTotals.at(k)));
            paint(r, lastCol);
            // Unchanged totals are summed too, as the grand total needs all of them.
            rowSum = bidim::addAmounts(rowSum, m_adblRowTotals.at(k));
        }
    }
    if (totalsRow) {
        for (int k = 1; k <= m_adblColTotals.upperBound(); ++k) {
            const int c = g.FixedCols() + k - 1;
            if (changed(m_shownColTotals, k, m_adblColTotals.at(k)))
                g.setTextMatrix(lastRow, c, totalText(m_adblColTotals.at(k)));
            paint(lastRow, c);
            colSum = bidim::addAmounts(colSum, m_adblColTotals.at(k));
        }
    }
    // The grand total is reached by rows and by columns and written when the two agree. With
    // keepTotalsColumn the row sum was not gathered and is still 0, so the comparison is left out.
    if (totalsRow && totalsCol && (keepTotalsColumn || bidim::grandTotalAgrees(rowSum, colSum))) {
        if (!valuesOnly) {
            g.setCol(lastCol);
            g.setRow(lastRow);
            g.setCellFontBold(true);
        }
        // Written without totalText, so a grand total of zero appears as a number and not as a
        // blank.
        g.setTextMatrix(lastRow, lastCol, com::Variant(colSum).toString());
    }
    if (!valuesOnly) {
        g.setCol(col);
        g.setRow(row);
    }
}

// Removes a totals row and column laid out before, as the totals switches do.
void ctlVyBidimData::Impl::removeTotals()
{
    m_shownRowTotals.clear();
    m_shownColTotals.clear();
    ui::MSFlexGrid &g = *dgData;
    // HasTotalsRow and HasTotalsCol must still answer for the layout being removed, so this runs
    // before the switches change. The size checks keep the headers from being cut.
    if (HasTotalsRow() && g.Rows() > g.FixedRows()) g.setRows(g.Rows() - 1);
    if (HasTotalsCol() && g.Cols() > g.FixedCols()) g.setCols(g.Cols() - 1);
}

// Lays the bar over the top of the grid. With a max of 0 or less it stays hidden and keeps its
// former maximum.
void ctlVyBidimData::Impl::ShowLoadingProgress(int32_t max)
{
    pbLoading->hide();
    pbLoading->setMin(0);
    if (max > 0) pbLoading->setMax(max);
    pbLoading->setGeometry(dgData->x(), dgData->y(), dgData->width(), pbLoading->height());
    pbLoading->setValue(0);
    if (max > 0) {
        pbLoading->show();
        pbLoading->raise();
    }
}

// Joins the base value's criterion to the one given; with no base field the given one comes back
// unchanged. The brackets keep an OR inside either part from mixing with the AND: "A = 1 OR A = 2"
// and "B = 3" give "(A = 1 OR A = 2) AND (B = 3)".
QString ctlVyBidimData::GetBaseSelection(bool p_blnForFilter, const QString &p_strAddCriteria)
{
    if (d->m_strBaseFldName.isEmpty()) return p_strAddCriteria;
    clsDataSource &base = *d->m_objBaseDS;
    const QString criterion =
        d->m_blnBaseFldIsRef
            ? base.ColRefQueryString(d->m_strBaseFldName, !p_blnForFilter, d->m_vntBaseValue, omcMatchEqual)
            : base.ColQueryStringEx(d->m_strBaseFldName, !p_blnForFilter, d->m_vntBaseValue, omcMatchEqual,
                                    com::Variant::missing(), QStringLiteral("%"), p_blnForFilter, krxtMSJet);
    if (p_strAddCriteria.isEmpty()) return criterion;
    return QLatin1Char('(') + p_strAddCriteria + QStringLiteral(") AND (") + criterion + QLatin1Char(')');
}

// Rows and columns count from 1 within the data area; 0 means all of them and a negative number
// the current one. With 2 fixed rows and m_nCurRow 4, a row of -1 becomes 3.
void ctlVyBidimData::RefreshCell(int16_t p_nRow, int16_t p_nCol)
{
    if (d->m_blnRebuilding) return;
    ui::MSFlexGrid &g = *d->dgData;
    int row = p_nRow, col = p_nCol;
    if (row < 0) row = std::max(0, d->m_nCurRow - g.FixedRows() + 1);
    if (col < 0) col = std::max(0, d->m_nCurCol - g.FixedCols() + 1);
    // The loop works by really moving the current cell and its value field, so everything it
    // disturbs is saved here first.
    const int gCol = g.Col(), gRow = g.Row(), gColSel = g.ColSel(), gRowSel = g.RowSel();
    const int32_t curCol = d->m_nCurCol, curRow = d->m_nCurRow;
    const QString valueField = d->m_strValueFieldName;
    const bool moving = d->m_blnMovingCursor;
    try {
        if (d->mebValue->isVisible()) d->mebValue->hide();
        d->m_blnMovingCursor = true;
        const int lastRow = row != 0 ? row : Rows() - g.FixedRows();
        const int lastCol = col != 0 ? col : Cols() - g.FixedCols();
        for (int r = row != 0 ? row : 1; r <= lastRow; ++r)
            for (int c = col != 0 ? col : 1; c <= lastCol; ++c) {
                g.setCol(g.FixedCols() + c - 1);
                g.setRow(g.FixedRows() + r - 1);
                d->m_nCurCol = g.Col();
                d->m_nCurRow = g.Row();
                d->SelectCellValueField(d->m_nCurRow, d->m_nCurCol);
                d->RefreshCurrentCell();
            }
        g.setCol(gCol);
        g.setRow(gRow);
        // Setting the column or row collapses the selection to one cell, so its far corner is
        // restored after them.
        g.setColSel(gColSel);
        g.setRowSel(gRowSel);
        d->m_nCurCol = curCol;
        d->m_nCurRow = curRow;
        d->m_strValueFieldName = valueField;
        d->m_blnMovingCursor = moving;
        // Runs once the cursor, value field and flag are back, so it works on the cell that was
        // current before the refresh.
        d->SyncCurrentCell(false, false);
    } catch (const com::ComError &e) {
        showBidimError(e);
    }
}

} // namespace vy
