// The build of the cross table: the empty layout, then the header and the
// axis passes (bidimAxes.cpp), the fill from the base rows, the hidden
// empty elements, the totals and the host's custom cells. Escape during a
// build asks whether to stop it.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFrame>

#include <optional>

namespace vy {

namespace {

constexpr int kHourglassCursor = Qt::WaitCursor;

// The fill source's events are off while the build moves over its rows; the
// base's state goes back to the fill source whatever ends the build (to the
// fill source, not to the last data source selected, so that a base that is
// its own fill source hears its events again).
struct EventsPause {
    std::shared_ptr<clsDataSourceEvents> events;
    // Empty until the build has paused the events, and empty again once it has put them back, so
    // the error path can tell whether there is still something to restore.
    std::optional<bool> saved;
};

} // namespace

// Leaves an empty table of one header row and one data cell. The fixed columns are one per Y
// segment name (at least one) plus the custom ones: two names and one custom column give 4
// columns, 3 of them fixed, with the data cell at row 1, column 3.
void ctlVyBidimData::Impl::ResetGridLayout()
{
    // The earlier value is kept and put back at the end, so a call made inside a running build
    // does not clear that build's own flag.
    const bool was = m_blnRebuilding;
    m_blnRebuilding = true;
    ui::MSFlexGrid &g = *dgData;
    g.Clear();
    m_shownRowTotals.clear();
    m_shownColTotals.clear();
    // The fixed counts drop to zero first, because the grid must not have fewer rows or columns
    // than it has fixed ones while the new sizes are set.
    g.setFixedCols(0);
    g.setFixedRows(0);
    const int captions = m_vntYSegmNames.isEmpty() ? 1 : int(m_vntYSegmNames.size());
    g.setCols(captions + m_nCustomFixedCols + 1);
    g.setRows(2);
    g.setFixedCols(g.Cols() - 1);
    g.setFixedRows(1);
    g.setBackColorSel(ui::OleColor(m_lngBackColorSel));
    g.setForeColorSel(ui::OleColor(m_lngForeColorSel));
    // The setCell calls act on the current cell, so its own colours and font go back to the grid's
    // defaults here, provided it lies in the data area and not in a header.
    if (g.Col() >= g.FixedCols() && g.Row() >= g.FixedRows()) {
        g.setCellBackColor(g.BackColor());
        g.setCellForeColor(g.ForeColor());
        g.setCellFontBold(g.font().bold());
        g.setCellFontItalic(g.font().italic());
        g.setCellFontStrikeThrough(g.font().strikeOut());
    }
    forgetCaptionIndex();
    mebValue->hide();
    m_blnRebuilding = was;
}

// The question appears only if Escape is down at the moment of the call. No is the default button,
// so a plain Enter lets the build go on.
bool ctlVyBidimData::Impl::stopAsked(const QString &question) const
{
    return ui::keyboardState().isDown(ui::vbKeyEscape)
           && ui::MsgBox(question, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) == ui::vbYes;
}

// Shrinks the grid to its fixed part, lets the axis passes lay out the elements, chooses a source
// and fills the cells from it, then drops empty elements and adds the totals. That order matters:
// the hiding reads the totals gathered by the fill, and the totals row and column must not yet
// exist while it walks the grid. Both the normal and the error ending go through endBuild.
void ctlVyBidimData::Impl::RebuildGrid()
{
    // A listener of OnRebuildStart or OnRebuildEnd that asks for a rebuild comes back here and
    // returns at once, since the flag is set around both signals.
    if (m_blnRebuilding) return;
    m_blnRebuildPending = false;
    m_blnRebuilding = true;
    forgetRowKeys();
    QApplication::setOverrideCursor(Qt::CursorShape(kHourglassCursor));
    // Declared outside the try block so that the handler can still reach the saved state.
    EventsPause pause;
    ui::MSFlexGrid &g = *dgData;
    try {
        emit q->OnRebuildStart();
        PrepareLayout();
        if (g.FixedCols() == 0) g.Clear();
        // Down to the fixed part alone: no data row or column of the previous layout survives into
        // the axis passes.
        g.setRows(g.FixedRows());
        g.setCols(g.FixedCols());
        forgetCaptionIndex();
        m_nSortCol = -1;
        frmWaiting->move((q->width() - frmWaiting->width()) / 2, (q->height() - frmWaiting->height()) / 2);
        frmWaiting->show();
        frmWaiting->raise();
        tmHourglass->setEnabled(true);
        g.hide();
        // The build keeps the thread busy, so the waiting frame is painted at once instead of on
        // the next turn of the event loop.
        frmWaiting->repaint();
        mebValue->hide();
        mebValue->setText(QString());
        ClearValueFieldMenu();
        // With no base source the grid still gets one blank data row and one blank data column.
        if (!m_objBaseDS) {
            g.setCols(g.FixedCols() + 1);
            g.setRows(g.FixedRows() + 1);
        } else {
            layoutHeader();
            FillValueFieldMenu();
            const int nX = runXPass();
            const int nY = runYPass();
            // Totals are counted from 1: element k belongs to grid row FixedRows + k - 1, and
            // likewise for the columns.
            m_adblRowTotals.reset(nY);
            m_adblColTotals.reset(nX);

            clsDataSource &base = *m_objBaseDS;
            if (!base.RowAdding()) base.RefreshIfNeeded();
            DataSourcePtr fill;
            const bool noBaseValue = modGlobal::IsSameValue(m_vntBaseValue, com::Variant::null());
            // The base itself can serve when the cells come from fields of its current row, or
            // when it is changing a row or has at most one and no base value narrows it. Otherwise
            // a clone is read, so that the base keeps its current row. For example, one row with a
            // null base value uses the base, while one row with a base value of 5 uses a clone.
            if (m_blnXNamesMode && m_blnYNamesMode) {
                fill = m_objBaseDS;
            } else if ((base.RowChanging(false, false) || base.RowCount(false) <= 1) && noBaseValue) {
                fill = m_objBaseDS;
            } else if (base.RowAdding()) {
                fill = base.Clone(true);
                fill->setSelWhere(q->GetBaseSelection(false, base.GetQueryWhere(false)));
            } else {
                fill = base.Clone(false);
                // A base field absent from the clone's recordset cannot be filtered on there, so
                // the criterion goes into the selection instead. When the field is present, the
                // criterion is joined to the filter the clone already has.
                if (!m_strBaseFldName.isEmpty() && !fill->ColExistRecordset(m_strBaseFldName))
                    fill->setSelWhere(q->GetBaseSelection(false, base.GetQueryWhere(false)));
                else
                    fill->setFilter(q->GetBaseSelection(true, fill->Filter()));
            }
            m_objSelectedDS = fill;
            // The state is read before the fill source is silenced. When the base is its own fill
            // source both lines concern the same events, and a later read would save "disabled" as
            // the state to restore.
            pause.saved = base.Events()->DisableEvents();
            pause.events = fill->Events();
            pause.events->setDisableEvents(true);

            if (m_blnXNamesMode && m_blnYNamesMode) {
                for (int r = 0; r < m_arrYNames.size(); ++r)
                    for (int c = 0; c < m_arrXNames.size(); ++c) {
                        // The field must be selected before the value is read, since each cell has
                        // its own value field here. The source stays on one row throughout.
                        SelectCellValueField(g.FixedRows() + r, g.FixedCols() + c);
                        com::Variant v = fill->ColValue(m_strValueFieldName);
                        UpdateCellValue(m_arrYNames[r], m_arrXNames[c], v, true, true);
                    }
            } else {
                // The bar's maximum is the number of fill rows, and the fill advances it by one
                // per row, not per cell written.
                ShowLoadingProgress(fill->RowCount(true));
                const QString axis = GetMultiRefAxis();
                if (axis == QStringLiteral("1")) fillMultiRef(*fill, true);
                else if (axis == QStringLiteral("2")) fillMultiRef(*fill, false);
                else fillPlainRows(*fill);
                pbLoading->hide();
            }

            // The loops above leave the value field of the last cell they visited; this goes back
            // to that of the first data cell.
            if (m_blnXNamesMode || m_blnYNamesMode) SelectCellValueField(g.FixedRows(), g.FixedCols());
            fill.reset();
            pause.events->setDisableEvents(*pause.saved);
            // Emptied as soon as the state is back, so an error in the hiding or the totals does
            // not restore it a second time.
            pause.saved.reset();
            m_objSelectedDS.reset();

            // Brings both totals to the number of data rows and columns really in the grid, since
            // the hiding below pairs them by position.
            m_adblRowTotals.resize(g.Rows() - g.FixedRows());
            m_adblColTotals.resize(g.Cols() - g.FixedCols());
            if (m_blnHideEmptyRows) hideEmptyRows();
            if (m_blnHideEmptyCols) hideEmptyCols();

            // Hiding can remove the last data column but keeps one data row. The captions of that
            // row would then stand beside nothing, so they are blanked.
            if (g.Rows() == g.FixedRows() + 1 && g.Cols() == g.FixedCols())
                for (int c = 0; c < g.FixedCols(); ++c) g.setTextMatrix(g.FixedRows(), c, QString());
            if (m_blnShowRowTotals || m_blnShowColTotals) RefreshTotals(false, false);
            // A cursor move was under way when the build began: the current cell goes to the first
            // data cell, on each axis that has one.
            if (m_blnMovingCursor) {
                if (g.FixedCols() < g.Cols()) g.setCol(g.FixedCols());
                if (g.FixedRows() < g.Rows()) g.setRow(g.FixedRows());
                m_blnMovingCursor = false;
            }
            if (g.FixedRows() >= g.Rows() && g.FixedCols() >= g.Cols()) {
                g.setTextMatrix(0, 0, QStringLiteral(" [ VUOTO ]"));
            } else if (m_nCustomFixedCols > 0) {
                q->RefreshCustomFixedCell(0, 0, QString());
            }
        }
    } catch (const com::ComError &e) {
        showBidimError(e);
        QApplication::restoreOverrideCursor();
        pbLoading->hide();
        // An error raised before the pause leaves nothing saved, and then there are no events to
        // touch.
        if (pause.saved) pause.events->setDisableEvents(*pause.saved);
        m_objSelectedDS.reset();
        emit q->OnRebuildEnd();
        // Cleared after OnRebuildEnd, as on the normal path, so a listener cannot start a new
        // build from inside the signal.
        m_blnRebuilding = false;
        m_blnMovingCursor = false;
        m_blnRebuildPending = false;
        endBuild();
        return;
    }
    endBuild();
    RefreshEditorState();
    QApplication::restoreOverrideCursor();
    emit q->OnRebuildEnd();
    m_blnRebuilding = false;
    SyncCurrentCell(true, false);
}

// The part of the ending shared by success and failure. The caption index is dropped again because
// rows and columns may have moved since it was last built. The menu item is ticked when both axes
// hide their empty elements.
void ctlVyBidimData::Impl::endBuild()
{
    mnuHideEmptyElements->setChecked(m_blnHideEmptyCols && m_blnHideEmptyRows);
    frmWaiting->hide();
    tmHourglass->setEnabled(false);
    dgData->show();
    forgetCaptionIndex();
}

// Y caption of a base row: through the reference when the row holds no
// text of the Y element, else the row's own text of the Y field.
static QString yCaptionOf(ctlVyBidimData::Impl &d, clsDataSource &row)
{
    if (!d.m_blnYFldIsRef) return d.GetYItemCaption(row);
    const auto reference = row.ColReference(d.m_strYFldName);
    if (!reference->CustomContainerOIDName().isEmpty() || !row.ColExist(d.m_strYFldName)) {
        const auto element = row.GetReference(d.m_strYFldName, {}, com::Variant::missing(), vybDefault, {}, oqoSimple,
                                              0, true, false, {}, false);
        return d.GetYItemCaption(*element);
    }
    return d.q->GetY_StrValue(row, d.m_strYFldName);
}

// Makes the same choice for the X axis, except that the row's own text is read directly with
// ColValueStr, where the Y axis goes through GetY_StrValue.
static QString xCaptionOf(ctlVyBidimData::Impl &d, clsDataSource &row)
{
    if (!d.m_blnXFldIsRef) return d.GetXItemCaption(row);
    const auto reference = row.ColReference(d.m_strXFldName);
    if (!reference->CustomContainerOIDName().isEmpty() || !row.ColExist(d.m_strXFldName)) {
        const auto element = row.GetReference(d.m_strXFldName, {}, com::Variant::missing(), vybDefault, {}, oqoSimple,
                                              0, true, false, {}, false);
        return d.GetXItemCaption(*element);
    }
    return row.ColValueStr(d.m_strXFldName);
}

// Adds each fill row to the cell found by its two captions. Stopping ends just the fill: the
// caller still hides and totals what was read so far, and the grid becomes read-only.
void ctlVyBidimData::Impl::fillPlainRows(clsDataSource &fill)
{
    const int fixedRows = dgData->FixedRows(), fixedCols = dgData->FixedCols();
    while (!fill.EOF_()) {
        if (stopAsked(QStringLiteral("Interrompere ?"))) {
            m_blnReadOnly = true;
            return;
        }
        const QString y = yCaptionOf(*this, fill);
        if (m_blnXNamesMode) {
            for (int c = 0; c < m_arrXNames.size(); ++c) {
                // In X names mode one fill row feeds a cell in every X column. The field depends
                // on the column, so it is selected anew before each read, with the first data row
                // standing for the row.
                SelectCellValueField(fixedRows, fixedCols + c);
                com::Variant v = fill.ColValue(m_strValueFieldName);
                UpdateCellValue(y, m_arrXNames[c], v, true, true);
            }
        } else {
            const QString x = xCaptionOf(*this, fill);
            com::Variant v = fill.ColValue(m_strValueFieldName);
            UpdateCellValue(y, x, v, true, false);
        }
        // Leaves before RowNext, so a row being added, or the sole row of a base that is its own
        // fill source, stays current.
        if (fill.RowAdding() || fill.RowCount(false) <= 1) return;
        pbLoading->setValue(pbLoading->Value() + 1);
        fill.RowNext();
    }
}

// Here one fill row refers to several elements on one axis and has a single caption on the other.
// A row with Y caption A and three X elements updates three cells of row A, each with the value
// held by its element.
void ctlVyBidimData::Impl::fillMultiRef(clsDataSource &fill, bool xAxis)
{
    const QString &field = xAxis ? m_strXFldName : m_strYFldName;
    const auto referenced = fill.ColReference(field)->ReferencedTable();
    const QString link = m_objBaseDS->ColReference(field)->DefaultName();
    // Tells whether the referenced table leads on to the axis element through the link. If it
    // does, the caption comes from the item at the end of that link, otherwise from the referenced
    // element itself.
    const bool linked = referenced->SearchRefInTableChain(link) != nullptr;
    while (!fill.EOF_()) {
        if (stopAsked(QStringLiteral("Vuoi interrompere l'operazione corrente ?"))) {
            m_blnReadOnly = true;
            return;
        }
        // The member owns the element source, so the reference taken below stays valid until the
        // next fill row replaces it.
        m_objSelectedDS = fill.GetReference(field, {}, com::Variant::missing(), vybDefault, {}, oqoSimple, 0, true,
                                            false, {}, false);
        clsDataSource &elements = *m_objSelectedDS;
        const auto events = elements.Events();
        const bool saved = events->DisableEvents();
        events->setDisableEvents(true);
        const QString other = xAxis ? GetYItemCaption(fill) : GetXItemCaption(fill);
        // Ends on either sign of the last element, a false RowNext or the end of the source. An
        // empty reference adds nothing.
        for (bool more = !elements.EOF_(); more && !elements.EOF_(); more = elements.RowNext()) {
            QString caption;
            if (linked) {
                const auto item = elements.GetReference(link, {}, com::Variant::missing(), vybDefault, {},
                                                        oqoMissingParam, 0, false, false, {}, false);
                caption = xAxis ? GetXItemCaption(*item) : GetYItemCaption(*item);
            } else {
                caption = xAxis ? GetXItemCaption(elements) : GetYItemCaption(elements);
            }
            com::Variant v = elements.ColValue(m_strValueFieldName);
            // UpdateCellValue takes the Y caption first and the X caption second, so the two swap
            // places with the axis.
            if (xAxis) UpdateCellValue(other, caption, v, true, false);
            else UpdateCellValue(caption, other, v, true, false);
        }
        events->setDisableEvents(saved);
        if (fill.RowAdding() || fill.RowCount(false) <= 1) return;
        pbLoading->setValue(pbLoading->Value() + 1);
        fill.RowNext();
    }
}

// ---- hidden empty rows and columns ---------------------------------------------------------

void ctlVyBidimData::Impl::hideEmptyRows()
{
    ui::MSFlexGrid &g = *dgData;
    const int fixed = g.FixedRows();
    int i = fixed;
    // The last remaining data row is not examined, so the table keeps at least one row even if its
    // total is 0.
    while (i < g.Rows() && (i < g.Rows() - 1 || i > fixed)) {
        if (m_adblRowTotals.at(i - fixed + 1) != 0) {
            ++i;
            continue;
        }
        int j = 0;
        do {
            // The key is taken from the row's header, so it must go before RemoveItem brings the
            // next row to the same index.
            m_colY_OIDs.remove(bidim::elementKey(q->GetGridHeaderY(i, false)));
            g.RemoveItem(i);
            ++j;
            // The totals are not shifted yet: element i + j is the next row's.
        } while (i + j < g.Rows() && m_adblRowTotals.at(i + j - fixed + 1) == 0);
        m_adblRowTotals.removeRun(i - fixed + 1, j);
    }
    m_adblRowTotals.resize(g.Rows() - fixed);
    forgetCaptionIndex();
}

// Counts a whole run of zero columns first, then shifts the later texts left over it and cuts the
// grid once. With one fixed column and totals 4, 0, 0, 9, the text of column 4 moves to column 2
// and 5 columns become 3. Unlike the rows, a run that starts at the first data column and reaches
// the end leaves no data column.
void ctlVyBidimData::Impl::hideEmptyCols()
{
    ui::MSFlexGrid &g = *dgData;
    const int fixed = g.FixedCols();
    int i = fixed;
    while (i < g.Cols() && (i < g.Cols() - 1 || i > fixed)) {
        if (m_adblColTotals.at(i - fixed + 1) != 0) {
            ++i;
            continue;
        }
        int j = 0;
        do {
            // No column has moved yet, so the header of the next one in the run is still at i + j.
            m_colX_OIDs.remove(bidim::elementKey(q->GetGridHeaderX(i + j, false)));
            ++j;
        } while (i + j < g.Cols() && m_adblColTotals.at(i + j - fixed + 1) == 0);
        // Only texts move: widths, alignments and formats stay with their columns.
        for (int c = i; c + j < g.Cols(); ++c)
            for (int r = 0; r < g.Rows(); ++r) g.setTextMatrix(r, c, g.TextMatrix(r, c + j));
        m_adblColTotals.removeRun(i - fixed + 1, j);
        g.setCols(g.Cols() - j);
    }
    m_adblColTotals.resize(g.Cols() - fixed);
    forgetCaptionIndex();
}

} // namespace vy
