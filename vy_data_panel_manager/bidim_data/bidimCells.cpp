// The writing of single cells: rows and columns found by their captions, row
// captions (whole or split into the Y segments), a cell written after the
// host's say through OnCellUpdate or OnCustomCellUpdate, and values added or
// replaced by captions or by element keys with the running totals kept.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"

#include "os/modOSWinUtil.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>

namespace vy {

namespace {

// The key's last character is dropped and the rest uppercased, so captions that differ only in
// case compare equal. Both indexes and both searches must go through this one form.
QString normalCaption(const QString &caption) { return bidim::elementKey(caption).chopped(1).toUpper(); }

// The grid's cursor and selection, put back when a write ends however it ends.
class CursorKeeper {
public:
    // The grid's position and the three fields are copied first, and only then is the moving flag
    // raised, so the moves made by the write run with it set.
    CursorKeeper(ui::MSFlexGrid &g, int32_t &curCol, int32_t &curRow, bool &moving)
        : m_g(g), m_col(g.Col()), m_row(g.Row()), m_colSel(g.ColSel()), m_rowSel(g.RowSel()), m_curCol(curCol),
          m_curRow(curRow), m_moving(moving), m_savedCurCol(curCol), m_savedCurRow(curRow), m_savedMoving(moving)
    {
        m_moving = true;
    }
    // The grid goes back first, while the moving flag is still up; the flag takes its saved value
    // last. A nested keeper therefore leaves the flag raised for the outer one.
    ~CursorKeeper()
    {
        restoreGrid();
        m_curCol = m_savedCurCol;
        m_curRow = m_savedCurRow;
        m_moving = m_savedMoving;
    }
    void restoreGrid()
    {
        if (m_done) return;
        m_done = true;
        const int rows = m_g.Rows(), cols = m_g.Cols();
        // If the grid shrank during the write and the old cell is gone, the cursor stays where it
        // is rather than being set out of range.
        if (m_row >= rows || m_col >= cols) return;
        // Setting Col or Row in an MSFlexGrid collapses the selection to that cell, so the
        // selection ends can only be put back afterwards.
        m_g.setCol(m_col);
        m_g.setRow(m_row);
        if (m_colSel < cols) m_g.setColSel(m_colSel);
        if (m_rowSel < rows) m_g.setRowSel(m_rowSel);
    }

private:
    ui::MSFlexGrid &m_g;
    int m_col, m_row, m_colSel, m_rowSel;
    // References to the owner's fields, so a keeper must not outlive the object whose cursor it
    // holds.
    int32_t &m_curCol, &m_curRow;
    bool &m_moving;
    int32_t m_savedCurCol, m_savedCurRow;
    bool m_savedMoving;
    bool m_done = false;
};

// The hourglass while the scope lasts.
struct HourglassScope {
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor gives it
    // on return and on exception alike, and copying is barred because a copy would restore twice.
    HourglassScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassScope() { QApplication::restoreOverrideCursor(); }
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;
};

} // namespace

// ---- finding rows and columns --------------------------------------------------------------

void ctlVyBidimData::Impl::forgetCaptionIndex()
{
    // No grid has -1 rows or columns, so the next search finds a mismatch and fills the map again.
    rowIndexRows = -1;
    colIndexCols = -1;
}

// Gives the grid row of a caption, or Rows() when there is none, which is also the index a row
// appended next would get. The index only speeds the search: a hit counts only after the caption
// is read again from the grid.
int ctlVyBidimData::Impl::FindGridRow(const QString &caption)
{
    const QString wanted = normalCaption(caption);
    const int rows = dgData->Rows(), first = dgData->FixedRows();
    // The index keeps the first row of each caption; it is made again when
    // the grid's rows changed by other means than a written row caption.
    if (rowIndexRows != rows) {
        rowOfCaption.clear();
        // Running upwards makes the first of equal captions win, because a later insert replaces
        // an earlier one: with "A" in rows 2 and 5, row 5 goes in first and row 2 then takes its
        // place.
        for (int r = rows - 1; r >= first; --r) rowOfCaption.insert(normalCaption(q->GetGridHeaderY(r, false)), r);
        rowIndexRows = rows;
    }
    const auto it = rowOfCaption.constFind(wanted);
    // Captions can change while the row count stays the same, so a stored row may lie out of range
    // or now carry another caption.
    if (it != rowOfCaption.constEnd() && *it < rows && normalCaption(q->GetGridHeaderY(*it, false)) == wanted)
        return *it;
    // A miss or a stale hit falls back to reading the rows one by one, and a row found this way
    // corrects its entry. A caption that is not in the grid costs the full scan.
    for (int r = first; r < rows; ++r)
        if (normalCaption(q->GetGridHeaderY(r, false)) == wanted) {
            rowOfCaption.insert(wanted, r);
            return r;
        }
    return rows;
}

// Works as FindGridRow does, over the column captions: a checked hit, then a scan, then Cols()
// when there is no such column.
int ctlVyBidimData::Impl::FindGridCol(const QString &caption)
{
    const QString wanted = normalCaption(caption);
    const int cols = dgData->Cols(), first = dgData->FixedCols();
    if (colIndexCols != cols) {
        colOfCaption.clear();
        for (int c = cols - 1; c >= first; --c) colOfCaption.insert(normalCaption(q->GetGridHeaderX(c, false)), c);
        colIndexCols = cols;
    }
    const auto it = colOfCaption.constFind(wanted);
    if (it != colOfCaption.constEnd() && *it < cols && normalCaption(q->GetGridHeaderX(*it, false)) == wanted)
        return *it;
    for (int c = first; c < cols; ++c)
        if (normalCaption(q->GetGridHeaderX(c, false)) == wanted) {
            colOfCaption.insert(wanted, c);
            return c;
        }
    return cols;
}

// ---- row captions ---------------------------------------------------------------------------

void ctlVyBidimData::Impl::WriteRowHeader(int row, const QString &caption)
{
    // Without Y segments the whole caption stands in column 0; otherwise it is split by the
    // field's custom definition, one segment to a fixed column.
    if (m_vntYSegmNames.isEmpty()) {
        dgData->setTextMatrix(row, 0, caption);
    } else {
        const auto column = m_objYDS->ColField(m_strYDescrFldName);
        const QString filler = m_objYDS->Table()->TextFillerChar();
        if (!m_blnReadOnly && caption.size() < column->DataSizeDB() && !filler.isEmpty()) {
            // Only a warning: the caption is written whatever the answer.
            m_objYDS->RaiseConfirmation(
                oqmtGeneric,
                QStringLiteral("La dimensione (") + QString::number(caption.size())
                    + QStringLiteral(") dell'intestazione Y (") + caption
                    + QStringLiteral(") identificata per il campo [") + column->CompleteObjectName()
                    + QStringLiteral("] non è sufficiente per completare la lunghezza (")
                    + QString::number(column->DataSizeDB())
                    + QStringLiteral(") della definizione personalizzata, controllare le lunghezze dei campi che "
                                     "compongono la definizione [")
                    + column->CustomDefinition() + QLatin1Char(']'),
                false, false);
        }
        QStringList parts;
        m_objYDS->GetFieldValuesByDefinition(column->CustomDefinition(), com::Variant(caption), true,
                                             m_vntYSegmNames, parts);
        // The shorter list sets the limit, so a segment for which no part came back keeps the text
        // its cell had.
        for (int n = 0; n < m_vntYSegmNames.size() && n < parts.size(); ++n) dgData->setTextMatrix(row, n, parts[n]);
    }
    // A caption written into the last indexed row keeps the index; any
    // other change of the captions makes it again.
    if (row == rowIndexRows - 1 || row >= rowIndexRows) {
        // A caption already indexed keeps its entry, so an earlier row with the same caption is
        // still found first. Taking over the new row count spares a rebuild: with 10 rows indexed
        // and row 10 just appended, the count becomes 11.
        const QString key = normalCaption(q->GetGridHeaderY(row, false));
        if (!rowOfCaption.contains(key)) rowOfCaption.insert(key, row);
        rowIndexRows = dgData->Rows();
    } else {
        rowIndexRows = -1;
    }
}

// ---- one cell ---------------------------------------------------------------------------

void ctlVyBidimData::SetCellValue(int32_t nRow, int32_t nCol, com::Variant &p_vntValue)
{
    // Starts from the cell's own colours and font, so a formatting the host gave earlier survives
    // unless the handler changes it.
    d->WriteCell(nRow, nCol, p_vntValue, false);
}

// Moves the grid to the cell, shows the value, lets the host alter value and format through the
// event, then writes what came back. The value is a reference, so the caller sees the host's
// version too, and UpdateCellValue counts that one in the totals.
void ctlVyBidimData::Impl::WriteCell(int32_t row, int32_t col, com::Variant &value, bool defaultFormat)
{
    ui::MSFlexGrid &g = *dgData;
    // Must stand before the moves below, since it records the position to return to, also when a
    // handler throws.
    CursorKeeper keep(g, m_nCurCol, m_nCurRow, m_blnMovingCursor);
    g.setCol(col);
    g.setRow(row);
    const bidim::GridShape s = shape();
    // During the event the current-cell fields point at the cell being written, but only inside
    // the data area. A zero, meaning no current cell yet, becomes the first data cell; the keeper
    // undoes all this at the end.
    if (col >= s.fixedCols && col < s.colsProperty()) m_nCurCol = col;
    if (row >= s.fixedRows && row < s.rowsProperty()) m_nCurRow = row;
    if (m_nCurCol == 0) m_nCurCol = s.fixedCols;
    if (m_nCurRow == 0) m_nCurRow = s.fixedRows;
    const int custom = s.customColumn(col);
    Kestrel_InteractionType interaction = oitDefault;
    bool checked = false;
    // Takes no position of its own, so it relies on the cell having been made current above.
    if (custom > 0) ReadCellInteraction(interaction, checked);
    int32_t fore, back;
    bool bold, italic, strike;
    if (defaultFormat) {
        fore = int32_t(g.ForeColor());
        back = int32_t(g.BackColor());
        bold = g.font().bold();
        italic = g.font().italic();
        strike = g.font().strikeOut();
    } else {
        fore = int32_t(g.CellForeColor());
        back = int32_t(g.CellBackColor());
        bold = g.CellFontBold();
        italic = g.CellFontItalic();
        strike = g.CellFontStrikeThrough();
    }
    // Written before the event so that a handler reading the grid finds the new text; it is
    // written again below because the handler may change the value.
    g.setTextMatrix(row, col, cellText(value));
    const QString xLabel = q->GetGridHeaderX(col, false), yLabel = q->GetGridHeaderY(row, false);
    if (custom == 0) {
        // The two events order their position differently: here grid column then row, in the
        // custom event row then the custom column's number.
        emit q->OnCellUpdate(value, fore, back, bold, italic, strike, xLabel, yLabel, int16_t(col), int16_t(row));
    } else {
        // Leading white space is taken off text in check cells before the host sees it: "  Yes"
        // arrives as "Yes", and blanks alone as an empty string.
        if (interaction == oitCheck && value.isString()) {
            QString t = value.toString();
            qsizetype lead = 0;
            while (lead < t.size() && t.at(lead).isSpace()) ++lead;
            value = com::Variant(t.mid(lead));
        }
        emit q->OnCustomCellUpdate(value, fore, back, bold, italic, strike, xLabel, yLabel, int16_t(row),
                                   int16_t(custom), interaction, checked);
    }
    // The pending flag is read after the event, so a rebuild asked for by the handler stops any
    // further writing to this cell.
    if (s.rowsProperty() > 0 && !m_blnRebuildPending) {
        // A colour of -1 stands for the grid's own default.
        g.setCellBackColor(back == -1 ? g.BackColor() : ui::OleColor(back));
        g.setCellForeColor(fore == -1 ? g.ForeColor() : ui::OleColor(fore));
        g.setCellFontBold(bold);
        g.setCellFontItalic(italic);
        g.setCellFontStrikeThrough(strike);
        g.setTextMatrix(row, col, cellText(value));
        if (custom > 0) ApplyCellInteraction(interaction, checked);
    }
}

// ---- values by captions and keys --------------------------------------------------------

void ctlVyBidimData::Impl::UpdateCellValue(const QString &yCaption, const QString &xCaption, com::Variant &value,
                                           bool add, bool keepEmpty)
{
    // Blank means a text whose key is just the separator, or a numeric zero. A null is not blank
    // here and goes on to the branches below.
    const bool blank = value.isString() ? bidim::elementKey(value.toString()) == QStringLiteral("|")
                                        : (value.isNumericType() && value.toDouble() == 0);
    // Leaving before the search means that adding a blank creates no row or column for its
    // captions.
    if (add && !keepEmpty && blank) return;
    const QString entry = yCaption + QLatin1Char('-') + xCaption;
    // The event raised by the write may lead the host back here for the same cell; the entry makes
    // that inner call return at once instead of recursing.
    if (m_vntAddedCellKeys.contains(entry)) return;
    m_vntAddedCellKeys.append(entry);
    try {
        const bool totalsCol = !m_blnRebuilding && HasTotalsCol();
        const bool totalsRow = !m_blnRebuilding && HasTotalsRow();
        int row = FindGridRow(yCaption), col = FindGridCol(xCaption);
        bool inserted = false;
        ui::MSFlexGrid &g = *dgData;
        const int fixedRows = g.FixedRows(), fixedCols = g.FixedCols();
        // A caption found only in the totals row or column is no element.
        if (totalsRow && row == g.Rows() - 1) row = g.Rows();
        if (totalsCol && col == g.Cols() - 1) col = g.Cols();
        if (row == g.Rows() || col == g.Cols()) {
            // Both answers are taken before the totals are removed, because that changes the very
            // counts they are compared with.
            const bool newRow = row == g.Rows(), newCol = col == g.Cols();
            // The totals row and column come off even if only one axis grows, so the new element
            // lands at the end of the data. RefreshTotals below is told that the grid was
            // extended.
            if (totalsRow) g.setRows(g.Rows() - 1);
            if (totalsCol) g.setCols(g.Cols() - 1);
            inserted = true;
            if (newRow) {
                row = g.Rows();
                g.setRows(row + 1);
                WriteRowHeader(row, yCaption);
                // Keys are added in the same order as rows, and UpdateCellByKeys relies on it: the
                // key at position i belongs to row fixedRows + i.
                m_colY_OIDs.add(bidim::elementKey(yCaption), q->GetY_OID());
                // Totals are counted from 1 at the first data row: with 2 fixed rows, grid row 4
                // has total 3. The array only grows here.
                const int k = row - fixedRows + 1;
                if (m_adblRowTotals.upperBound() < k) m_adblRowTotals.resize(k);
                m_adblRowTotals.set(k, 0);
            }
            if (newCol) {
                col = g.Cols();
                g.setCols(col + 1);
                g.setColAlignment(col, ui::flexAlignCenterCenter);
                g.setTextMatrix(0, col, xCaption);
                if (m_blnAutoSize) fitColumnWidth(col);
                // The caption was written straight into the grid, so the column index is dropped
                // and made again at the next search.
                colIndexCols = -1;
                m_colX_OIDs.add(bidim::elementKey(xCaption), q->GetX_OID());
                const int k = col - fixedCols + 1;
                if (m_adblColTotals.upperBound() < k) m_adblColTotals.resize(k);
                m_adblColTotals.set(k, 0);
            }
        }
        // Read before the write, since both branches need the old amount to keep the totals right.
        const double old = numericOf(g.TextMatrix(row, col));
        const int rk = row - fixedRows + 1, ck = col - fixedCols + 1;
        if (!add) {
            if (old != 0) {
                // Replacing takes the old amount out here and puts the new one in below: a cell of
                // 10 in a row totalling 50, replaced by 4, gives 50 - 10 + 4 = 44.
                m_adblRowTotals.add(rk, -old);
                m_adblColTotals.add(ck, -old);
            }
            if (value.isNullish()) value = com::Variant(QString());
            q->SetCellValue(row, col, value);
        } else {
            const bool numeric = ::modOSWinUtil::IsNumericValue(value);
            if (!g.TextMatrix(row, col).isEmpty() && numeric) {
                // The cell gets the sum, and the old amount is taken off again afterwards so the
                // totals receive only the increase: 5 added to a cell of 10 writes 15 and adds 5.
                // If the host turns 15 into 20, the totals get 10.
                value = com::Variant(bidim::addAmounts(value.toDouble(), old));
                q->SetCellValue(row, col, value);
            } else if (value.isNullish()) {
                value = com::Variant(QString());
                // Adding a null clears the cell only if it holds no amount; an amount already
                // there stays.
                if (old == 0) q->SetCellValue(row, col, value);
            } else if (!cellText(value).isEmpty() || old == 0) {
                q->SetCellValue(row, col, value);
            }
            if (::modOSWinUtil::IsNumericValue(value)) value = com::Variant(bidim::addAmounts(value.toDouble(), -old));
        }
        if (::modOSWinUtil::IsNumericValue(value)) {
            m_adblRowTotals.add(rk, value.toDouble());
            m_adblColTotals.add(ck, value.toDouble());
        }
        // The editor follows when its own cell was written, except while a committed value is
        // being applied, when m_blnUpdatingEditor is set. Text that is not a number empties it.
        if (row == m_nCurRow && col == m_nCurCol && !m_blnUpdatingEditor) {
            const QString text = g.TextMatrix(row, col);
            mebValue->setText(::modOSWinUtil::IsNumericValue(com::Variant(text)) ? text : QString());
        }
        if ((m_blnShowRowTotals || m_blnShowColTotals) && !m_blnRebuilding) RefreshTotals(!inserted, false);
    } catch (const com::ComError &) {
        // Without this the failed cell would stay marked as being written, and later updates to it
        // would return without effect.
        m_vntAddedCellKeys.removeOne(entry);
        throw;
    }
    m_vntAddedCellKeys.removeOne(entry);
}

// Turns element keys into captions and hands over to UpdateCellValue. The current cell takes its
// own path, so that the editor is brought into line as well.
void ctlVyBidimData::Impl::UpdateCellByKeys(const com::Variant &yKey, const com::Variant &xKey, com::Variant &value,
                                            bool add)
{
    if (m_objSelectedDS && m_nCurCol > 0 && m_nCurRow > 0) {
        const com::Variant *x = m_colX_OIDs.find(bidim::elementKey(q->GetGridHeaderX(m_nCurCol, false)));
        const com::Variant *y = m_colY_OIDs.find(bidim::elementKey(q->GetGridHeaderY(m_nCurRow, false)));
        if (x && y && modGlobal::IsSameOID(*x, xKey) && modGlobal::IsSameOID(*y, yKey)) {
            UpdateCurrentCellValue(value, add);
            return;
        }
    }
    const int fixedRows = dgData->FixedRows(), fixedCols = dgData->FixedCols();
    QString xCaption, yCaption;
    // In names mode the key is itself the caption, so a new one can still create a column.
    // Otherwise it must be among the known keys, and an unknown key ends the call with no change.
    if (m_blnXNamesMode) {
        xCaption = cellText(xKey);
    } else {
        int i = 0;
        while (i < m_colX_OIDs.size() && !modGlobal::IsSameOID(m_colX_OIDs.itemAt(i), xKey)) ++i;
        if (i == m_colX_OIDs.size()) return;
        xCaption = dgData->TextMatrix(0, fixedCols + i);
    }
    if (m_blnYNamesMode) {
        yCaption = cellText(yKey);
    } else {
        int i = 0;
        while (i < m_colY_OIDs.size() && !modGlobal::IsSameOID(m_colY_OIDs.itemAt(i), yKey)) ++i;
        if (i == m_colY_OIDs.size()) return;
        yCaption = q->GetGridHeaderY(fixedRows + i, false);
    }
    UpdateCellValue(yCaption, xCaption, value, add, false);
}

void ctlVyBidimData::Impl::UpdateCurrentCellValue(com::Variant &value, bool add)
{
    UpdateCellValue(q->GetGridHeaderY(m_nCurRow, false), q->GetGridHeaderX(m_nCurCol, false), value, add, false);
    // Comes after the write, so the synchronising sees the new text.
    SyncCurrentCell(true, false);
}

void ctlVyBidimData::Impl::RefreshCurrentCell()
{
    // A cell without an element is written as empty, which also takes its old amount out of the
    // totals.
    com::Variant value = q->TestItemExistence() ? ReadCurrentCellValue() : com::Variant(QString());
    UpdateCurrentCellValue(value, false);
}

// The value field summed over the current cell's base rows.
com::Variant ctlVyBidimData::Impl::ReadCurrentCellValue()
{
    const DataSourcePtr element = q->GetItemData();
    com::Variant value = element->ColValue(m_strValueFieldName);
    // With at most one base row the field's value is returned as it is, text or null included;
    // with several the result is a number.
    if (m_arrSelectedBaseOIDs.size() <= 1) return value;
    const com::Variant current = m_objBaseDS->RowOID();
    // The other rows are reached through a clone, so the base source is not moved off its current
    // row.
    const DataSourcePtr rows = m_objBaseDS->Clone(true);
    rows->setSelWhere(q->GetBaseSelection(false, m_objBaseDS->GetQueryWhere(false)));
    double sum = ::modOSWinUtil::IsNumericValue(value) ? value.toDouble() : 0.0;
    for (const com::Variant &oid : m_arrSelectedBaseOIDs) {
        // The current row's value already started the sum. With rows of 5, 7 and 8 and the first
        // one current, 5 + 7 + 8 gives 20.
        if (modGlobal::IsSameValue(oid, current)) continue;
        if (SelectItemData(oid, rows)) sum += m_objSelectedDS->ColValueNum(m_strValueFieldName).toDouble();
    }
    // Selecting each row changed m_objSelectedDS, so the cell's element is put back.
    m_objSelectedDS = element;
    return com::Variant(sum);
}

// ---- deleting the current cell's base row ----------------------------------------------

void ctlVyBidimData::Impl::DeleteCurrentValue()
{
    try {
        if (!mebValue->isEnabled() || (m_blnXNamesMode && m_blnYNamesMode) || !q->TestItemExistence()) return;
        com::Variant text(q->CurrentVaue());
        DataSourcePtr element = IdentifyBaseElement();
        com::Variant oids(com::SafeArray::fromList(m_arrSelectedBaseOIDs));
        bool cancel = false;
        emit q->OnDeleteValue(text, element, oids, cancel);
        // A cancel by the host skips the question altogether.
        if (cancel || ui::MsgBox(QStringLiteral("Confermi l'eliminazione ?"), ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
            return;
        // Starts only after the question is answered, and is gone before the handler below shows
        // an error.
        const HourglassScope hourglass;
        // The element is looked up again here, after the host's handler and the question have run.
        IdentifyBaseElement()->DeleteRow();
        if (dgData->Rows() > 0 && !m_blnRebuildPending) {
            // In the names and list modes the captions can depend on the base rows, so the whole
            // grid is made again; otherwise only this cell is read anew.
            if (m_blnXNamesMode || m_blnYNamesMode || m_blnXListMode) RebuildGrid();
            else RefreshCurrentCell();
        }
        FocusGrid();
    } catch (const com::ComError &e) {
        // The error ends here: it is shown, and the rebuild brings the grid back to what the data
        // holds.
        showBidimError(e);
        RebuildGrid();
    }
}

} // namespace vy
