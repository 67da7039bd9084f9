// What the cell-value reading and the build need of the item model: the
// selection of a base row (or of the multiple-reference element of the
// current column or row) into the selected data source, and the value field
// of a cell in the column-names form.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_sql.h"

#include "ui/data/FlexGrid.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

namespace vy {

bool ctlVyBidimData::Impl::SelectItemData(const com::Variant &oid, const DataSourcePtr &ds)
{
    DataSourcePtr source = ds ? ds : m_objBaseDS;
    if (!ds && m_objBaseDS->RowAdding()) {
        const bool pending = !m_arrSelectedBaseOIDs.empty()
                             && modGlobal::IsSameOID(m_arrSelectedBaseOIDs.front(), com::Variant::null());
        if (::modOSWinUtil::IsNullOrEmpty(oid) || pending) {
            m_objSelectedDS = m_objBaseDS;
            return true;
        }
        source = m_objBaseDS->Clone(true);
        source->setSelWhere(q->GetBaseSelection(false, m_objBaseDS->GetQueryWhere(false)));
    }
    m_objSelectedDS.reset();
    if (!oid.isMissing() && !source->FindRowOID(oid, ds != nullptr)) return false;
    const QString axis = GetMultiRefAxis();
    if (axis == QStringLiteral("0")) {
        if (source->RowInvalid()) return false;
        m_objSelectedDS = source;
        return true;
    }
    const bool xAxis = axis == QStringLiteral("1");
    clsDataSource &items = xAxis ? *m_objXDS : *m_objYDS;
    const QString where = items.RowOIDQueryString(true, xAxis ? q->GetCurX_OID() : q->GetCurY_OID(), omcMatchEqual);
    m_objSelectedDS = source->GetReference(xAxis ? m_strXFldName : m_strYFldName, {}, com::Variant::missing(),
                                           vybDefault, {}, oqoSimple, 0, false, false, where, false);
    return !m_objSelectedDS->DataEmpty();
}

void ctlVyBidimData::Impl::SelectCellValueField(int32_t row, int32_t col)
{
    if (!m_blnXNamesMode || m_arrValueFieldNames.isEmpty()) return;
    QString group;
    if (m_blnYNamesMode) {
        if (row <= 0) return;
        const int i = row - dgData->FixedRows();
        if (i < 0 || i >= m_arrValueFieldNames.size()) com::raiseError(com::vbErrSubscript);
        group = m_arrValueFieldNames[i];
    } else {
        if (col <= 0) return;
        group = m_arrValueFieldNames.front();
    }
    const QStringList names = group.split(QLatin1Char(','));
    const int n = col - dgData->FixedCols();
    // A group shorter than the columns has no field for the cell: the build
    // stops there with the error, as a list read past its end does.
    if (n < 0 || n >= names.size()) com::raiseError(com::vbErrSubscript);
    m_strValueFieldName = names[n];
}

} // namespace vy
