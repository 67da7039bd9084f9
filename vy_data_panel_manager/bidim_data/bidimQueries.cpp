// The queries on cells and axes: header texts, the keys of the current
// cell's elements, the captions under which elements appear, the current
// and mouse cells, the programmatic move of the grid cursor with the
// current-cell bookkeeping, and the following of base-field changes.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

namespace vy {

namespace {

// elementKey does the trimming and its closing "|" is cut off again, so captions are trimmed by
// the same rule as the keys.
QString rtrim(const QString &s) { return bidim::elementKey(s).chopped(1); }

// The index, capped at the list's last element, of the current cell's
// element in a names list: the cell's grid position less one, or the first.
QString nameAt(const QStringList &names, int32_t current)
{
    if (names.isEmpty()) return {};
    // With three names, positions 0 and 1 give the first, 2 gives the second, and 5 is capped at
    // the third.
    const int i = current > 1 ? std::min<int>(current - 1, int(names.size()) - 1) : 0;
    return names[i];
}

} // namespace

// A copy of the grid's counts at this moment. It has to be taken again after rows, columns or the
// totals switches change.
bidim::GridShape ctlVyBidimData::Impl::shape() const
{
    const ui::MSFlexGrid &g = *dgData;
    return {.fixedRows = g.FixedRows(),
            .fixedCols = g.FixedCols(),
            .customFixedCols = m_nCustomFixedCols,
            .rows = g.Rows(),
            .cols = g.Cols(),
            .showRowTotals = m_blnShowRowTotals,
            .showColTotals = m_blnShowColTotals};
}

// The same figure as GridShape::captionCols, read without building a whole shape.
int ctlVyBidimData::Impl::captionCols() const { return dgData->FixedCols() - m_nCustomFixedCols; }

// ---- header texts and cells -----------------------------------------------------------------

QString ctlVyBidimData::GetGridHeaderY(int32_t p_nRow, bool p_blnCaption)
{
    QString out;
    // Stops before the host's custom columns, whose text is not part of an element's caption.
    for (int c = 0; c < d->captionCols(); ++c) {
        const QString t = d->dgData->TextMatrix(p_nRow, c);
        // In caption form the parts "Rossi  " and "Mario" give "Rossi Mario ", with a blank at the
        // end. The raw form joins the cells unchanged, and it is the one from which keyOfRow
        // builds its lookup key.
        out += p_blnCaption ? rtrim(t) + QLatin1Char(' ') : t;
    }
    return out;
}

QString ctlVyBidimData::GetGridHeaderX(int32_t p_nCol, bool p_blnCaption)
{
    QString out;
    // Joins all the header rows of the column, so a header spread over several rows counts as one
    // caption.
    for (int r = 0; r < d->dgData->FixedRows(); ++r) {
        const QString t = d->dgData->TextMatrix(r, p_nCol);
        out += p_blnCaption ? rtrim(t) + QLatin1Char(' ') : t;
    }
    return out;
}

QString ctlVyBidimData::GetGridValue(int32_t p_nRow, int32_t p_nCol) const
{
    const ui::MSFlexGrid &g = *d->dgData;
    // Takes data positions counted from 1: with two fixed columns, data column 1 is grid column 2.
    return g.TextMatrix(p_nRow + g.FixedRows() - 1, p_nCol + g.FixedCols() - 1);
}

// Cols() has already dropped a totals column. Six grid columns, two of them fixed and one for
// totals, give 5 - 2 = 3.
int16_t ctlVyBidimData::GetGridValueCols() const { return int16_t(Cols() - d->dgData->FixedCols()); }
int16_t ctlVyBidimData::GetGridValueRows() const { return int16_t(Rows() - d->dgData->FixedRows()); }
int16_t ctlVyBidimData::Cols() const { return int16_t(d->colsProperty()); }
int16_t ctlVyBidimData::Rows() const { return int16_t(d->rowsProperty()); }

void ctlVyBidimData::SetCurrentToolTip(const QString &p_strText) { d->dgData->setToolTip(p_strText); }
int32_t ctlVyBidimData::CurGridCol() const { return d->dgData->Col(); }
int32_t ctlVyBidimData::CurGridRow() const { return d->dgData->Row(); }
int32_t ctlVyBidimData::CurMouseCol() const { return d->dgData->MouseCol(); }
int32_t ctlVyBidimData::CurMouseRow() const { return d->dgData->MouseRow(); }
// Data position from 1: with two fixed columns, current grid column 3 gives 2. Before a current
// cell is set the column is 0 and the result is below 1.
int32_t ctlVyBidimData::CurrentX() const { return d->m_nCurCol - d->dgData->FixedCols() + 1; }
int32_t ctlVyBidimData::CurrentY() const { return d->m_nCurRow - d->dgData->FixedRows() + 1; }

namespace {
// A position that the grid refuses, such as a mouse position off the cells, gives an empty variant
// instead of an error.
com::Variant textOrEmpty(const ui::MSFlexGrid &g, int row, int col)
{
    try {
        return com::Variant(g.TextMatrix(row, col));
    } catch (const com::ComError &) {
        return com::Variant();
    }
}
} // namespace

com::Variant ctlVyBidimData::CurGridValue() const { return textOrEmpty(*d->dgData, d->dgData->Row(), d->dgData->Col()); }

com::Variant ctlVyBidimData::CurMouseValue() const
{
    return textOrEmpty(*d->dgData, d->dgData->MouseRow(), d->dgData->MouseCol());
}

// Reads the control's current cell, whereas CurGridValue reads the grid's cursor. The two part
// when the cursor goes to a header or a totals cell, because SyncCurrentCell then keeps the last
// data position.
com::Variant ctlVyBidimData::CurrentVaue() const { return textOrEmpty(*d->dgData, d->m_nCurRow, d->m_nCurCol); }
ui::MSFlexGrid *ctlVyBidimData::InternalGrid() const { return d->dgData; }
ctlVyBidimData::DataSourcePtr ctlVyBidimData::DataSourceBase() const { return d->m_objBaseDS; }
ctlVyBidimData::DataSourcePtr ctlVyBidimData::DataSourceX() const { return d->m_objXDS; }
ctlVyBidimData::DataSourcePtr ctlVyBidimData::DataSourceY() const { return d->m_objYDS; }

ctlVyBidimData::DataSourcePtr ctlVyBidimData::DataSourceSelected()
{
    // Rows already selected are used first; GetItemData is called only when there are none.
    return d->m_objSelectedDS ? d->m_objSelectedDS : GetItemData();
}

// ---- keys --------------------------------------------------------------------------------

com::Variant ctlVyBidimData::Impl::keyOfColumn(int col) const
{
    try {
        // The lookup uses the raw header text, so it finds an element only if its key was filed
        // from that same text. A header without a key gives an empty variant, while headerKey
        // raises an error for it.
        const com::Variant *item = m_colX_OIDs.find(bidim::elementKey(q->GetGridHeaderX(col, false)));
        return item ? *item : com::Variant();
    } catch (const com::ComError &) {
        return com::Variant();
    }
}

com::Variant ctlVyBidimData::Impl::keyOfRow(int row) const
{
    try {
        const com::Variant *item = m_colY_OIDs.find(bidim::elementKey(q->GetGridHeaderY(row, false)));
        return item ? *item : com::Variant();
    } catch (const com::ComError &) {
        return com::Variant();
    }
}

com::Variant ctlVyBidimData::GetCurX_OID() const { return d->keyOfColumn(d->m_nCurCol); }
com::Variant ctlVyBidimData::GetCurY_OID() const { return d->keyOfRow(d->m_nCurRow); }
com::Variant ctlVyBidimData::GetMouseX_OID() const { return d->keyOfColumn(d->dgData->MouseCol()); }
com::Variant ctlVyBidimData::GetMouseY_OID() const { return d->keyOfRow(d->dgData->MouseRow()); }

QString ctlVyBidimData::Impl::GetMultiRefAxis() const
{
    // "0" means that neither axis is a multiple reference, "1" the X axis and "2" the Y axis. Y is
    // tested last, so it wins when both are.
    QString axis = QStringLiteral("0");
    if (m_blnXFldIsRef && m_objBaseDS->ColReference(m_strXFldName)->MultipleReferences()) axis = QStringLiteral("1");
    if (m_blnYFldIsRef && m_objBaseDS->ColReference(m_strYFldName)->MultipleReferences()) axis = QStringLiteral("2");
    return axis;
}

namespace {

// The key filed under a header, the collection's error when there is none.
com::Variant headerKey(const bidim::KeyList &keys, const QString &header)
{
    const com::Variant *item = keys.find(bidim::elementKey(header));
    // Used where a key is required. An empty variant would let the caller go on with no element,
    // so the call fails instead.
    if (!item) com::raiseError(com::vbErrInvalidCall);
    return *item;
}

} // namespace

com::Variant ctlVyBidimData::GetX_OID()
{
    Impl &m = *d;
    // The cases run from the special to the plain, and their order matters. A multiple reference
    // keeps its keys outside the base row, and names mode has no element rows, so both must be
    // settled before the base row is read.
    const QString axis = m.GetMultiRefAxis();
    if (axis == QStringLiteral("1")) {
        // Rows already selected save the query; otherwise the reference rows are fetched through
        // the X field.
        const DataSourcePtr ds =
            m.m_objSelectedDS ? m.m_objSelectedDS
                              : m.m_objBaseDS->GetReference(m.m_strXFldName, {}, com::Variant::missing(), vybDefault,
                                                            {}, oqoMissingParam, 0, false, false, {}, false);
        // With no valid row to read, the key comes from the header of the current column, and a
        // header without one raises an error.
        if (ds->RowInvalid()) return headerKey(m.m_colX_OIDs, GetGridHeaderX(m.m_nCurCol, false));
        // Rows of the X table itself hold the key in their key field. Rows of another table lead
        // to it through their reference.
        if (ds->Table() == m.m_objXDS->Table()) return com::Variant(ds->ColValueStr(m.m_strXKeyFldName));
        return ds->ColReferenceOID(m.m_objBaseDS->ColReference(m.m_strXFldName)->DefaultName(), false);
    }
    if (m.m_blnXNamesMode) {
        // In names mode the caption itself is the key. It is read from the first header row while
        // the column lies inside the grid. A column past the end gives the last name, and column 0
        // or 1 the first.
        if (m.m_nCurCol > 1 && m.m_nCurCol < m.dgData->Cols())
            return com::Variant(m.dgData->TextMatrix(0, m.m_nCurCol));
        if (m.m_nCurCol > 1) return com::Variant(m.m_arrXNames.isEmpty() ? QString() : m.m_arrXNames.back());
        return com::Variant(m.m_arrXNames.isEmpty() ? QString() : m.m_arrXNames.front());
    }
    clsDataSource &ds = m.m_objSelectedDS ? *m.m_objSelectedDS : *m.m_objBaseDS;
    if (ds.RowInvalid()) return headerKey(m.m_colX_OIDs, GetGridHeaderX(m.m_nCurCol, false));
    // The tests from here on choose the source of the key: a plain field gives its own value, a
    // reference by something other than the OID gives the field's text, and a true reference gives
    // the linked OID.
    if (!m.m_blnXFldIsRef) return com::Variant(ds.ColValueStr(m.m_strXKeyFldName));
    if (m.m_strXKeyFldName != m.m_objXDS->Table()->OIDColumnName()) return com::Variant(ds.ColValueStr(m.m_strXFldName));
    if (m.m_objXDS->Table()->ObjectName() != ds.ObjectName()) {
        const QString link = ds.Table()->ref(m.m_strXFldName)->UniqueContainerRefOIDColName();
        // A read-only query may lack the link column, so the field's text stands in for the OID.
        // MoveToItem expects this and takes such a key as the caption.
        if (m.m_blnReadOnly && !ds.ColExist(link)) return com::Variant(ds.ColValueStr(m.m_strXFldName));
        return ds.ColReferenceOID(m.m_strXFldName, false);
    }
    // The rows belong to the X table itself, so no reference has to be followed and the key field
    // is read directly.
    return com::Variant(ds.ColValueStr(m.m_strXKeyFldName));
}

// Works as GetX_OID does, for the rows. Plain values go through GetY_StrValue, so that a
// description made of custom segments reads the same here as in the row captions.
com::Variant ctlVyBidimData::GetY_OID()
{
    Impl &m = *d;
    const QString axis = m.GetMultiRefAxis();
    if (axis == QStringLiteral("2")) {
        const DataSourcePtr ds =
            m.m_objSelectedDS ? m.m_objSelectedDS
                              : m.m_objBaseDS->GetReference(m.m_strYFldName, {}, com::Variant::missing(), vybDefault,
                                                            {}, oqoMissingParam, 0, false, false, {}, false);
        if (ds->RowInvalid()) return headerKey(m.m_colY_OIDs, GetGridHeaderY(m.m_nCurRow, false));
        if (ds->Table() == m.m_objYDS->Table()) return com::Variant(GetY_StrValue(*ds, m.m_strYKeyFldName));
        return ds->ColReferenceOID(m.m_objBaseDS->ColReference(m.m_strYFldName)->DefaultName(), false);
    }
    // The name is chosen by the current row's position and not read from the grid as for X, so a
    // row beyond the list gives the last name.
    if (m.m_blnYNamesMode) return com::Variant(nameAt(m.m_arrYNames, m.m_nCurRow));
    clsDataSource &ds = m.m_objSelectedDS ? *m.m_objSelectedDS : *m.m_objBaseDS;
    if (ds.RowInvalid()) return headerKey(m.m_colY_OIDs, GetGridHeaderY(m.m_nCurRow, false));
    if (!m.m_blnYFldIsRef) return com::Variant(GetY_StrValue(ds, m.m_strYKeyFldName));
    if (m.m_strYKeyFldName != m.m_objYDS->Table()->OIDColumnName())
        return com::Variant(GetY_StrValue(ds, m.m_strYFldName));
    if (m.m_objYDS->Table()->ObjectName() != ds.ObjectName()) {
        const QString link = ds.Table()->ref(m.m_strYFldName)->UniqueContainerRefOIDColName();
        if (m.m_blnReadOnly && !ds.ColExist(link)) return com::Variant(GetY_StrValue(ds, m.m_strYFldName));
        return ds.ColReferenceOID(m.m_strYFldName, false);
    }
    return com::Variant(GetY_StrValue(ds, m.m_strYKeyFldName));
}

QString ctlVyBidimData::GetY_StrValue(clsDataSource &objItem, const QString &p_strName)
{
    const QString yTable = d->m_objYDS->Table()->ObjectName();
    // The custom definition applies only to the Y description field, and only when the item is a
    // row of the Y table; a field of the same name in another table gives its plain value. The Y
    // source must be set, because its table is read first.
    if (p_strName == d->m_strYDescrFldName && yTable == objItem.ObjectName() && d->m_blnYCustomSegments)
        return objItem.GetValueByDefinitionEx(objItem.ColField(p_strName)->CustomDefinition(), true, true);
    return objItem.ColValueStr(p_strName);
}

// ---- captions -----------------------------------------------------------------------------

QString ctlVyBidimData::Impl::GetItemFieldCaption(clsDataSource &item, const QString &name)
{
    const auto c = item.ColField(name);
    QString text;
    // An OID means nothing to a reader, so for the table's real OID column the caption is put
    // together from the first unique index. Custom and query fields that share the name are left
    // out of this.
    if (c->Name().compare(item.Table()->OIDColumnName(), Qt::CaseInsensitive) == 0 && !c->CustomField()
        && !c->QueryField()) {
        if (const auto index = item.Table()->Indexes()->GetFirstUniqueIndex()) {
            // Index entries count from 1, and an entry is either a reference or a plain column.
            for (int k = 1; k <= index->ColCount(); ++k) {
                const QString entry = index->IsReference(k) ? index->RefItem(k)->Name() : index->ColItem(k)->Name();
                if (entry.isEmpty()) continue;
                const QString v = item.FormattedColValue(entry, false, false, com::Variant::missing(), false, false);
                // Skips a value equal to the text built so far, without regard to case. "Rossi"
                // then "ROSSI" stays "Rossi", while "Rossi" then "Mario" becomes "Rossi (mario)".
                // Empty leading values drop out too, because the text is still empty then.
                if (v.toUpper() == text.toUpper()) continue;
                text = text.isEmpty() ? v : text + QStringLiteral(" (") + v.toLower() + QLatin1Char(')');
            }
        }
    }
    // The text is still empty for an ordinary field, for a table without a unique index, or when
    // all the indexed values are empty. The field's own value is used then.
    if (!text.isEmpty()) return text;
    if (c->StringFieldType(false)) return q->GetY_StrValue(item, name);
    return item.FormattedColValue(name, false, false, com::Variant::missing(), false, false);
}

QString ctlVyBidimData::Impl::GetXItemCaption(clsDataSource &item)
{
    if (m_blnXNamesMode) return nameAt(m_arrXNames, m_nCurCol);
    if (item.RowInvalid()) return {};
    const QString s = GetItemFieldCaption(item, m_strXDescrFldName);
    // Only list mode needs a translation, as its rows hold a code while the header shows the name
    // at the same position.
    if (!m_blnXListMode) return s;
    const QString wanted = rtrim(s).toUpper();
    // Codes compare without trailing blanks or case. When the code is unknown, or has no name at
    // its position, the row's own text serves as the caption.
    for (int i = 0; i < m_arrXCodes.size(); ++i)
        if (rtrim(m_arrXCodes[i]).toUpper() == wanted) return i < m_arrXNames.size() ? m_arrXNames[i] : s;
    return s;
}

QString ctlVyBidimData::Impl::GetYItemCaption(clsDataSource &item)
{
    // Names mode needs no row, so it is answered before the row is tested. An invalid row gives an
    // empty caption in the other forms.
    if (m_blnYNamesMode) return nameAt(m_arrYNames, m_nCurRow);
    if (item.RowInvalid()) return {};
    return GetItemFieldCaption(item, m_strYDescrFldName);
}

// ---- moving the cursor ------------------------------------------------------------------

void ctlVyBidimData::Impl::SetCurrentCell(int col, int row)
{
    try {
        // The column and the row are set one after the other. While the flag is up SyncCurrentCell
        // goes no further than the colours, so the halfway cell, new column with old row, is never
        // taken as current.
        const FlagScope moving(m_blnMovingCursor);
        dgData->setCol(col);
        dgData->setRow(row);
    } catch (const com::ComError &) {
        throw;
    }
    // Runs after the flag's scope has ended, so the move is followed once and as a whole. force
    // makes it work even when the control is not active.
    SyncCurrentCell(true, true);
}

// The current cell follows the grid's cursor: a pending change of the
// previous cell's rows is written, the editor is loaded with the new cell
// (or, read-only, its base rows are found) and the host hears of it.
void ctlVyBidimData::Impl::SyncCurrentCell(bool force, bool showSelection)
{
    if (m_blnInMouseUp) return;
    // FollowBaseFieldChange moves the cursor for its own ends while this flag is up. The editor is
    // only hidden, and the current cell and its rows stay as they were.
    if (m_blnUpdatingEditor) {
        if (mebValue->isVisible()) mebValue->hide();
        return;
    }
    // Stands before the tests below, so the selection is coloured even when the current cell is
    // not to change.
    ApplySelectionColors(m_blnActive || showSelection);
    if (!m_blnLayoutReady || m_blnRebuildPending || m_blnRebuilding || !(m_blnActive || force) || m_blnMovingCursor)
        return;
    // Writing the rows, loading the editor or a host's slot may move the cursor again. The nested
    // call ends here instead of starting over on a half-changed state.
    if (m_blnInRowColChange) return;
    const FlagScope guard(m_blnInRowColChange);
    try {
        ui::MSFlexGrid &g = *dgData;
        // Must come before m_nCurRow and m_nCurCol change, since the selected rows still belong to
        // the previous cell. In the names modes the rows are not written here.
        if (!m_blnXNamesMode && !m_blnYNamesMode && m_objSelectedDS
            && (m_objSelectedDS->RowAdding() || m_objSelectedDS->RowEditing(false, false)))
            m_objSelectedDS->UpdateRow(false);
        if (g.Row() < 0 || g.Col() < 0) {
            if (m_blnReadOnly) q->TestItemExistence();
            else LoadCellEditor(com::Variant(QString()));
            return;
        }
        const bidim::GridShape s = shape();
        // Column and row are judged separately, so a click on the header of another column changes
        // only the column. Totals are left out: with six grid columns, the last for totals, column
        // 5 is refused and the old one stays.
        if (g.Col() >= s.fixedCols && g.Col() < s.colsProperty()) m_nCurCol = g.Col();
        if (g.Row() >= s.fixedRows && g.Row() < s.rowsProperty()) m_nCurRow = g.Row();
        // 0 means not yet set, as after a start on a header; the first data cell is used then.
        if (m_nCurRow == 0) m_nCurRow = s.fixedRows;
        if (m_nCurCol == 0) m_nCurCol = s.fixedCols;
        // Only a data cell gets the editor. On headers, custom columns and totals it is hidden by
        // the branch below.
        if (g.Col() >= s.fixedCols && g.Row() >= s.fixedRows && g.Row() < s.rowsProperty()
            && g.Col() < s.colsProperty()) {
            // In the names modes each cell can stand for a different field, so the field is chosen
            // before the cell's rows or editor are read.
            if (m_blnXNamesMode || m_blnYNamesMode) SelectCellValueField(m_nCurRow, m_nCurCol);
            mebValue->setVisible(m_blnEditorAllowed);
            if (!mebValue->isEnabled() && m_blnEditorAllowed) mebValue->setEnabled(g.isEnabled());
            if (m_blnReadOnly) q->TestItemExistence();
            else LoadCellEditor(com::Variant(bidim::elementKey(g.TextMatrix(m_nCurRow, m_nCurCol)).chopped(1)));
        } else if (mebValue->isEnabled()) {
            mebValue->hide();
        }
        // Reports the current cell and not the cursor, so after a click on a header the host hears
        // of the last data position kept in that direction. With no cell at all the method has
        // already returned.
        emit q->OnRowColChange(int16_t(m_nCurCol), int16_t(m_nCurRow));
    } catch (const com::ComError &e) {
        showBidimError(e);
    }
}

void ctlVyBidimData::Impl::ApplySelectionColors(bool active)
{
    ui::MSFlexGrid &g = *dgData;
    // An active control shows its own selection colours. An inactive one takes the colours of the
    // cell under the cursor, so the selection does not stand out.
    if (active) {
        g.setBackColorSel(ui::OleColor(m_lngBackColorSel));
        g.setForeColorSel(ui::OleColor(m_lngForeColorSel));
        return;
    }
    try {
        if (g.Row() < g.FixedRows() || g.Col() < g.FixedCols()) {
            g.setBackColorSel(g.BackColorFixed());
            g.setForeColorSel(g.ForeColorFixed());
        } else if (g.CellBackColor() != 0) {
            // A cell back colour of 0 counts as none of its own, and the grid's general colours
            // are used in that case.
            g.setBackColorSel(g.CellBackColor());
            g.setForeColorSel(g.CellForeColor());
        } else {
            g.setBackColorSel(g.BackColor());
            g.setForeColorSel(g.ForeColor());
        }
    } catch (const com::ComError &) {
    }
}

// ---- following base-field changes -------------------------------------------------------

void ctlVyBidimData::Impl::FollowBaseFieldChange(clsDataSource &ds, const QString &columnName, bool before)
{
    // A value the control writes itself changes only the current cell's
    // rows, and the cell is read again from them once the change is done.
    if (!m_objBaseDS || m_blnRebuilding || m_blnApplyingValue) return;
    // The previous value is put back, not simply false, so a call made while the flag was already
    // up leaves it up. With the flag up, SyncCurrentCell does not load the editor for the moves
    // below.
    const bool savedUpdating = m_blnUpdatingEditor;
    m_blnUpdatingEditor = true;
    try {
        ui::MSFlexGrid &g = *dgData;
        // Cursor and current cell can differ, so each pair is saved and restored by itself.
        const int savedCol = g.Col(), savedRow = g.Row();
        const int32_t savedCurCol = m_nCurCol, savedCurRow = m_nCurRow;
        QString savedField;
        // In the names modes the field decides the cell: the group is the row and the place within
        // it the column. With "Ore,Costo|OreExtra,CostoExtra" and one fixed row and column,
        // "CostoExtra" has l = 1 and o = 1, which is grid row 2, column 2.
        if (m_blnXNamesMode || m_blnYNamesMode) {
            bool found = false;
            for (int l = 0; l < m_arrValueFieldNames.size() && !found; ++l) {
                const QStringList group = m_arrValueFieldNames[l].split(QLatin1Char(','));
                for (int o = 0; o < group.size(); ++o) {
                    if (group[o].toUpper() != columnName.toUpper()) continue;
                    if (g.FixedCols() + o != g.Col()) {
                        if (o + 1 >= q->Cols()) break;
                        g.setCol(g.FixedCols() + o);
                        // The keys read further down depend on m_nCurCol and m_nCurRow, so both
                        // are moved by hand together with the cursor.
                        m_nCurCol = g.Col();
                    }
                    if (m_blnYNamesMode && g.FixedRows() + l != g.Row()) {
                        if (l + 1 >= q->Rows()) break;
                        g.setRow(g.FixedRows() + l);
                        m_nCurRow = g.Row();
                    }
                    savedField = m_strValueFieldName;
                    // The changed field stands in as the value field until the cell is updated;
                    // savedField brings the former one back.
                    m_strValueFieldName = group[o];
                    found = true;
                    break;
                }
            }
        }
        if (columnName == m_strValueFieldName) {
            const com::Variant y = q->GetY_OID(), x = q->GetX_OID();
            // A row without both an X and a Y element has no cell, so there is nothing to update.
            if (!::modOSWinUtil::IsNullOrEmpty(y) && !::modOSWinUtil::IsNullOrEmpty(x)) {
                const auto column = ds.ColField(m_strValueFieldName);
                const bool numericField = column && column->NumericFieldType(false);
                const com::Variant v = ds.ColValueNum(m_strValueFieldName);
                if (!numericField && !::modOSWinUtil::IsNumericValue(v)) {
                    // Text cannot be added up: before the change the cell is emptied, and after it
                    // the new text is written.
                    com::Variant text = before ? com::Variant(QString()) : com::Variant(ds.ColValueStr(m_strValueFieldName));
                    UpdateCellByKeys(y, x, text, false);
                } else {
                    // The old amount goes in with its sign turned before the change, the new one
                    // as it is afterwards. A row going from 4 to 7 gives -4 and then 7, a net 3,
                    // and the other rows of the cell need not be read again.
                    com::Variant amount(before ? -v.toDouble() : v.toDouble());
                    UpdateCellByKeys(y, x, amount, true);
                }
            }
        }
        // Restored while the flag is still up, so the way back does not load the editor either.
        if (g.Col() != savedCol && savedCol > 0) g.setCol(savedCol);
        if (g.Row() != savedRow && savedRow > 0) g.setRow(savedRow);
        if (m_nCurCol != savedCurCol && savedCurCol > 0) m_nCurCol = savedCurCol;
        if (m_nCurRow != savedCurRow && savedCurRow > 0) m_nCurRow = savedCurRow;
        if (!savedField.isEmpty()) m_strValueFieldName = savedField;
    } catch (const com::ComError &e) {
        // The flag must be put back on the error path too, or SyncCurrentCell would from then on
        // only hide the editor.
        m_blnUpdatingEditor = savedUpdating;
        showBidimError(e);
        return;
    }
    m_blnUpdatingEditor = savedUpdating;
}

} // namespace vy
