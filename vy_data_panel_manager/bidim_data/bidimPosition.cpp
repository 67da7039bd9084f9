// Positioning: the grid cursor moved to the cell of the base data source's
// current row, or to the cell of two element keys (OIDs, codes or names).

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/data/FlexGrid.h"

#include "com/ComError.h"

namespace vy {

namespace {

// elementKey trims the trailing blanks and adds "|", which chopped(1) takes off again. Leading
// blanks stay and still count in the comparison.
QString upperTrimmed(const QString &s) { return bidim::elementKey(s).chopped(1).toUpper(); }

} // namespace

void ctlVyBidimData::MoveToCurrent()
{
    Impl &m = *d;
    // Positions are looked up in the grid, so a rebuild that is still due must come first.
    if (m.m_blnRebuildPending) m.RebuildGrid();
    if (!m.m_objBaseDS) return;
    ui::MSFlexGrid &g = *m.dgData;
    // 0 means that no current cell has been set yet. GetX_OID and GetY_OID may read the headers at
    // these positions, so they are first put on the first data cell.
    if (m.m_nCurRow == 0) m.m_nCurRow = g.FixedRows();
    if (m.m_nCurCol == 0) m.m_nCurCol = g.FixedCols();
    clsDataSource &base = *m.m_objBaseDS;
    // With the OID column in the base rows the cell is found by element keys. Without it, the
    // captions are taken straight from the X and Y fields below.
    if (base.ColExist(base.Table()->OIDColumnName())) {
        try {
            const com::Variant x = GetX_OID();
            const com::Variant y = GetY_OID();
            MoveToItem(y, x);
        } catch (const com::ComError &) {
            // A row whose keys cannot be read leaves the cursor where it is.
        }
        return;
    }
    if (!base.ColExist(m.m_strXFldName) || !base.ColExist(m.m_strYFldName)) return;
    const int row = m.FindGridRow(GetY_StrValue(base, m.m_strYFldName));
    const int col = m.FindGridCol(base.ColValueStr(m.m_strXFldName));
    if (row == m.m_nCurRow && col == m.m_nCurCol) return;
    // SetCurrentCell takes the column first, and a position at or beyond the grid's counts is not
    // used.
    if (row < g.Rows() && col < g.Cols()) m.SetCurrentCell(col, row);
}

bool ctlVyBidimData::MoveToItem(const com::Variant &p_vntY_OID, const com::Variant &p_vntX_OID)
{
    Impl &m = *d;
    if (m.m_blnRebuildPending) m.RebuildGrid();
    if (!m.m_objBaseDS) return false;
    clsDataSource &base = *m.m_objBaseDS;
    // Turns an element key into the caption that FindGridRow and FindGridCol look for. It
    // dereferences the axis' data source, so it is called only for an axis that is not in names
    // mode and, for X, not in list mode.
    const auto captionOf = [&](bool xAxis, const com::Variant &key) -> QString {
        const QString &tableName = xAxis ? m.m_strXTableName : m.m_strYTableName;
        const QString &field = xAxis ? m.m_strXFldName : m.m_strYFldName;
        const QString &keyField = xAxis ? m.m_strXKeyFldName : m.m_strYKeyFldName;
        clsDataSource &items = xAxis ? *m.m_objXDS : *m.m_objYDS;
        const auto caption = [&](clsDataSource &ds) { return xAxis ? m.GetXItemCaption(ds) : m.GetYItemCaption(ds); };
        const auto search = [&]() -> QString {
            const QString c = items.ColQueryStringEx(keyField, false, key, omcMatchEqual, com::Variant::missing(),
                                                     QStringLiteral("%"), true, krxtMSJet);
            // An element that is not found gives an empty caption, not an error.
            return items.FindRow(c, false, false) ? caption(*items.ThisDS()) : QString();
        };
        if (base.Table()->ObjectName() != tableName) {
            // GetX_OID and GetY_OID return the field's text instead of an OID when a read-only
            // base has no link column, so here the key already is the caption.
            if (m.m_blnReadOnly && !base.ColExist(base.Table()->ref(field)->UniqueContainerRefOIDColName()))
                return cellText(key);
            return search();
        }
        // A row still being added may have no key to search for, so its caption is built from the
        // base row itself.
        if (cellText(key).isEmpty() && base.RowAdding()) return caption(base);
        return search();
    };
    QString xc;
    if (m.m_blnXNamesMode) {
        xc = cellText(p_vntX_OID);
    } else if (m.m_blnXListMode) {
        const QString wanted = upperTrimmed(cellText(p_vntX_OID));
        // Codes and names pair up by position, and the first matching code wins. With codes V, A
        // and names Vendite, Acquisti, the key "a " matches index 1 and gives "Acquisti". A code
        // without a name gives an empty caption.
        for (int i = 0; i < m.m_arrXCodes.size(); ++i)
            if (upperTrimmed(m.m_arrXCodes[i]) == wanted) {
                xc = i < m.m_arrXNames.size() ? m.m_arrXNames[i] : QString();
                break;
            }
    } else {
        xc = captionOf(true, p_vntX_OID);
    }
    const QString yc = m.m_blnYNamesMode ? cellText(p_vntY_OID) : captionOf(false, p_vntY_OID);
    const int row = m.FindGridRow(yc), col = m.FindGridCol(xc);
    // The grid's cursor may lie elsewhere than the current cell (on the
    // header after a build): it is brought to the cell too.
    if (col != m.m_nCurCol || row != m.m_nCurRow || col != m.dgData->Col() || row != m.dgData->Row())
        m.SetCurrentCell(col, row);
    return false;
}

} // namespace vy
