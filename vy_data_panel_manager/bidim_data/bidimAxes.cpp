// The first half of a build: the header row and the row-caption columns,
// then a column for every X element and a row for every Y element in the
// order of their sources, each filed with its key, and the widths from the
// grid settings or fitted to the captions.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "forms_common/clsGridSetting.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/ProgressBar.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QFontMetrics>

#include <cmath>

namespace vy {

namespace {

// The name under which the widths of fixed column i are kept.
QString fixedColumnName(int i) { return i == 0 ? QStringLiteral("__FirstCol") : QStringLiteral("__FirstCol") + QString::number(i); }

// The numeric test comes first, so the centred types are reached only by columns that
// NumericFieldType accepts; whatever it rejects is aligned left without a look at its data type.
int alignmentOfColumn(const clsDefColumn &c)
{
    if (!c.NumericFieldType(false)) return ui::flexAlignLeftCenter;
    switch (c.dataType()) {
    case krxdBoolean:
    case krxdDate:
    case krxdTime:
    case krxdDateTime: return ui::flexAlignCenterCenter;
    default: return ui::flexAlignRightCenter;
    }
}

// The element counts of the data-source forms: one for a row being added.
int itemCount(clsDataSource &items)
{
    // The refresh precedes the count, as the passes take the result for their loop bound. While a
    // row is being added neither happens, and that row alone makes up the axis.
    if (items.RowAdding()) return 1;
    items.RefreshIfNeeded();
    return items.RowCount(true);
}

// Moves to the first item unless there is at most one (or one being added).
void toFirstItem(clsDataSource &items)
{
    if (!items.RowAdding() && items.RowCount(false) > 1) items.RowFirst();
}

// False at the last item.
bool toNextItem(clsDataSource &items)
{
    // With two or more rows the result is true whatever RowNext meets, so the passes also end by
    // their own count.
    if (items.RowAdding() || items.RowCount(false) <= 1) return false;
    items.RowNext();
    return true;
}

double textWidthTwips(const QFont &font, const QString &text)
{
    // The two blanks leave a margin beside the text, and the result is in twips because the grid's
    // column widths are.
    return ui::pixelsToTwipsX(QFontMetrics(font).horizontalAdvance(text + QStringLiteral("  ")));
}

} // namespace

// Column 0 carries no number: 0 gives __FirstCol, 1 gives __FirstCol1.
QString bidimFixedColumnName(int i) { return fixedColumnName(i); }

// Lays out the fixed part alone and leaves the body empty for the two passes, so it has to run
// before them. Y segments get one fixed column each; otherwise a single caption column has the
// axis title in its corner cell.
void ctlVyBidimData::Impl::layoutHeader()
{
    ui::MSFlexGrid &g = *dgData;
    if (!m_vntYSegmNames.isEmpty()) {
        const int s = int(m_vntYSegmNames.size());
        // The total is set before the fixed count so that one scrolling column remains beside the
        // fixed ones. With two segments and one custom column that makes four columns, three of
        // them fixed.
        g.setCols(s + m_nCustomFixedCols + 1);
        g.setFixedCols(s + m_nCustomFixedCols);
        for (int n = 0; n < s; ++n) {
            const auto column = m_objYDS->ColField(m_vntYSegmNames[n]);
            g.setTextMatrix(0, n, column->PresentationName(false));
            g.setColAlignment(n, alignmentOfColumn(*column));
        }
    } else {
        if (g.Cols() <= m_nCustomFixedCols + 1) g.setCols(m_nCustomFixedCols + 2);
        g.setFixedCols(m_nCustomFixedCols + 1);
        // The cell font calls act on the current cell, so the corner is made current first.
        g.setCol(0);
        g.setRow(0);
        // Four points below the control's font but at least 1. Qt reports a point size of -1 for a
        // font sized in pixels, and the lower bound covers that case too.
        g.setCellFontSize(std::max(1.0, q->font().pointSizeF() - 4));
        g.setCellFontItalic(true);
        g.setCellFontBold(false);
        QString title;
        clsDataSource &base = *m_objBaseDS;
        // The corner stays empty when the base lacks the Y field. Fields the user may not view and
        // system fields do not give their names; with both shown, Customer and Month become
        // CUSTOMER / MONTH.
        if (base.ColExist(m_strYFldName)) {
            const auto y = base.ColField(m_strYFldName);
            const QString yPart =
                !y->CanUserView() || y->SystemField() ? QString() : y->PresentationName(false).toUpper();
            title = yPart;
            if (base.ColExist(m_strXFldName)) {
                const auto x = base.ColField(m_strXFldName);
                if (x->CanUserView() && !x->SystemField())
                    title = yPart + QStringLiteral(" / ") + x->PresentationName(false).toUpper();
            }
        }
        g.setTextMatrix(0, 0, title);
    }
    // Cuts away what the last build left in the body, since the passes place their elements from
    // the first free column and row.
    g.setCols(g.FixedCols());
    g.setRows(g.FixedRows());
    // Fitted widths are measured with the control's font, which must therefore be the one the grid
    // draws with.
    if (m_blnAutoSize) q->QWidget::setFont(g.font());
    else g.setRowHeight(0, std::round(2.5 * ui::pixelsToTwipsY(QFontMetrics(q->font()).height())));
    g.setColAlignment(0, ui::flexAlignLeftCenter);
    m_colX_OIDs.clear();
}

// Auto size only ever widens a column. A width stored in the grid settings then takes precedence,
// and one below two pixels counts as none, which leaves the column as it stands.
void ctlVyBidimData::Impl::fitColumnWidth(int col)
{
    ui::MSFlexGrid &g = *dgData;
    double w = 0;
    if (m_blnAutoSize) {
        const double t = textWidthTwips(q->font(), g.TextMatrix(0, col));
        if (t > g.ColWidth(col)) w = t;
    }
    // The settings know the column by its element key without the last character; chopped(1) needs
    // a key that is not empty.
    const QString name = bidim::elementKey(g.TextMatrix(0, col)).chopped(1);
    if (m_objGridSetting && m_objGridSetting->ExistField(name)) {
        w = m_objGridSetting->FieldGridWidth(name);
        if (w < ui::pixelsToTwipsX(2)) w = 0;
    }
    if (w > 0) g.setColWidth(col, std::round(w));
}

// Returns the number of columns placed. Nothing is placed when the base has a sort order, when
// empty columns are hidden or when the axis has no items; the fixed columns still get their stored
// widths.
int ctlVyBidimData::Impl::runXPass()
{
    ui::MSFlexGrid &g = *dgData;
    int placed = 0;
    if (m_objBaseDS->SortOrder().isEmpty() && !m_blnHideEmptyCols && m_objXDS) {
        clsDataSource &items = *m_objXDS;
        const bool listed = m_blnXNamesMode || m_blnXListMode;
        const int count = listed ? int(m_arrXNames.size()) : itemCount(items);
        // In the names form the items are the base data source itself, whose current row must not
        // move.
        if (!m_blnXNamesMode) toFirstItem(items);
        for (int n = 1; n <= count; ++n) {
            if (stopAsked(QStringLiteral("Interrompere ?")))
                modGlobal::RaiseLibraryError(kBidimClassName, krxrInternalCancelException);
            // Room is added ten columns at a time and the surplus cut after the loop: 23 elements
            // grow an empty body to 30 columns, then leave 23.
            if (g.FixedCols() + placed >= g.Cols()) g.setCols(g.Cols() + 10);
            const int col = g.FixedCols() + placed;
            if (listed) {
                g.setTextMatrix(0, col, m_arrXNames[placed]);
                const QString caption = q->GetGridHeaderX(col, false);
                // The list form files the code at the caption's position; where there are fewer
                // codes than captions, the caption stands in. Captions Jan|Feb with the single
                // code 1 file 1 and Feb.
                const com::Variant item = m_blnXListMode && placed < m_arrXCodes.size()
                                              ? com::Variant(m_arrXCodes[placed])
                                              : com::Variant(caption);
                // A repeated caption in a text the host wrote is an error, while repeats among
                // data source items are passed over below.
                if (!m_colX_OIDs.add(bidim::elementKey(caption), item))
                    com::raiseError(com::vbErrKeyExists);
                ++placed;
            } else {
                const QString caption = GetXItemCaption(items);
                try {
                    // The column counts only once its key is filed, so a repeated or unreadable
                    // element leaves its place to the next: A, A, B give two columns.
                    if (m_colX_OIDs.add(bidim::elementKey(caption), com::Variant(items.ColValueStr(m_strXKeyFldName)))) {
                        g.setTextMatrix(0, col, caption);
                        ++placed;
                    }
                } catch (const com::ComError &) {
                    // An element whose key cannot be read gets no column.
                }
            }
            // After a skipped element this fits the last placed column again; before the first
            // placement there is none to fit.
            if (placed > 0) {
                const int last = g.FixedCols() + placed - 1;
                g.setColAlignment(last, ui::flexAlignCenterCenter);
                fitColumnWidth(last);
            }
            if (!listed && !toNextItem(items)) break;
        }
    }
    g.setCols(g.FixedCols() + placed);
    if (m_objGridSetting) {
        for (int i = 0; i < g.FixedCols(); ++i) {
            const QString name = fixedColumnName(i);
            if (!m_objGridSetting->ExistField(name)) continue;
            g.setColWidth(i, m_objGridSetting->FieldGridWidth(name));
            // A stored width of one pixel or less is raised to two, so a fixed column does not
            // vanish.
            if (g.ColWidth(i) <= ui::pixelsToTwipsX(1)) g.setColWidth(i, std::round(ui::pixelsToTwipsX(2)));
        }
    }
    return placed;
}

// The row counterpart of runXPass, returning the number of rows placed. The keys are cleared
// before the test, so a pass that places nothing leaves none of the last build's either.
int ctlVyBidimData::Impl::runYPass()
{
    ui::MSFlexGrid &g = *dgData;
    double w0 = g.ColWidth(0);
    m_colY_OIDs.clear();
    int placed = 0;
    if (m_objBaseDS->SortOrder().isEmpty() && !m_blnHideEmptyRows && m_objYDS) {
        clsDataSource &items = *m_objYDS;
        const int count = m_blnYNamesMode ? int(m_arrYNames.size()) : itemCount(items);
        ShowLoadingProgress(count);
        if (!m_blnYNamesMode) toFirstItem(items);
        for (int n = 1; n <= count; ++n) {
            if (stopAsked(QStringLiteral("Interrompere ?")))
                modGlobal::RaiseLibraryError(kBidimClassName, krxrInternalCancelException);
            if (g.FixedRows() + placed >= g.Rows()) g.setRows(g.Rows() + 10);
            try {
                if (m_blnYNamesMode) {
                    const int r = g.FixedRows() + placed;
                    g.setTextMatrix(r, 0, m_arrYNames[placed]);
                    // The name is written first because GetGridHeaderY reads it back from the
                    // grid. The row counts before its key is filed, so a repeated name keeps its
                    // row and only the first is filed; below, a repeat gets no row.
                    ++placed;
                    m_colY_OIDs.add(bidim::elementKey(q->GetGridHeaderY(r, false)),
                                    com::Variant(q->GetGridHeaderY(r, false)));
                } else {
                    const QString caption = GetYItemCaption(items);
                    if (m_colY_OIDs.add(bidim::elementKey(caption),
                                        com::Variant(q->GetY_StrValue(items, m_strYKeyFldName)))) {
                        WriteRowHeader(g.FixedRows() + placed, caption);
                        ++placed;
                    }
                }
            } catch (const com::ComError &) {
                // An element that cannot be read is skipped.
            }
            // With grid settings the captions are not measured, and w0 stays the width that column
            // 0 had on entry.
            if (m_blnAutoSize && !m_objGridSetting && placed > 0) {
                const double t = textWidthTwips(q->font(), g.TextMatrix(g.FixedRows() + placed - 1, 0));
                if (t > w0) w0 = t;
            }
            pbLoading->setValue(pbLoading->Value() + 1);
            // The step stands outside the try block, so an unreadable element is left behind
            // instead of being read again.
            if (!m_blnYNamesMode && !toNextItem(items)) break;
        }
    }
    g.setRows(g.FixedRows() + placed);
    pbLoading->hide();
    if (m_blnAutoSize) g.setColWidth(0, std::round(w0));
    forgetCaptionIndex();
    return placed;
}

} // namespace vy
