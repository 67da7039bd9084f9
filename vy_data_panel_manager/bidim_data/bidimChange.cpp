// A value committed into a cell carried into its base rows: compared with
// what the cell shows, offered to the host, then written into the one base
// row (added when the cell has none), or, when several rows stand behind the
// cell, into the one the user picks or shared out over all of them.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <cmath>

namespace vy {

namespace {

bool isNumber(const com::Variant &v) { return vb::IsNumeric(v) && !cellText(v).trimmed().isEmpty(); }

void addTo(clsDataSource &ds, const QString &field, double amount)
{
    ds.setColValue(com::Variant(field), com::Variant(ds.ColValueNum(field).toDouble() + amount));
}

} // namespace

void ctlVyBidimData::Impl::ApplyCellChange(const com::Variant &committed)
{
    if (!m_objBaseDS) return;
    ui::MSFlexGrid &g = *dgData;
    const bool savedUpdating = m_blnUpdatingEditor;
    m_blnUpdatingEditor = true;
    ui::setMousePointer(&g, ui::vbHourglass);
    m_blnApplyingValue = true;
    // A row the host had in edit already keeps its edit whatever happens here.
    const bool baseWasChanging = m_objBaseDS->RowChanging(false, false);
    bool done = false, cancelled = false;
    const auto restore = [&] {
        m_blnUpdatingEditor = savedUpdating;
        m_blnApplyingValue = false;
        forgetRowKeys();
    };
    try {
        if (m_blnXNamesMode || m_blnYNamesMode) SelectCellValueField(m_nCurRow, m_nCurCol);
        const bool exists = q->TestItemExistence();
        const QString gridText = g.TextMatrix(m_nCurRow, m_nCurCol);
        bool numeric = false;
        com::Variant oldValue{QString()}, newValue = committed;
        if (exists) {
            numeric = m_blnValueIsNumeric || isNumber(com::Variant(gridText))
                      || (m_objSelectedDS && m_objSelectedDS->ColField(com::Variant(m_strValueFieldName))->NumericFieldType(false));
            if (numeric) {
                if (isNumber(committed)) newValue = vb::CDbl(committed);
                else if (cellText(committed).isEmpty()) newValue = com::Variant(int16_t(0));
                else numeric = false;
            }
            if (numeric) {
                if (isNumber(com::Variant(gridText))) oldValue = vb::CDbl(com::Variant(gridText));
                else if (bidim::elementKey(gridText) == QStringLiteral("|")) oldValue = com::Variant(0.0);
                else numeric = false;
            }
            if (!numeric) {
                oldValue = com::Variant(gridText);
                newValue = com::Variant(cellText(committed));
            }
        }
        if (!modGlobal::IsSameValue(oldValue, newValue)) {
            DataSourcePtr element = q->GetItemData();
            double difference = numeric ? newValue.toDouble() - oldValue.toDouble() : 0;
            if (difference != 0 || !numeric) {
                com::Variant value = newValue;
                com::Variant oids(com::SafeArray::fromList(m_arrSelectedBaseOIDs));
                bool cancel = false;
                emit q->OnChangeValue(value, element, oids, cancel);
                if (cancel) {
                    if (mebValue->isVisible()) mebValue->hide();
                    RefreshCurrentCell();
                    difference = 0;
                    cancelled = true;
                } else {
                    newValue = value;
                    if (numeric) difference = vb::CDbl(value).toDouble() - oldValue.toDouble();
                }
            }
            const bool nothing = cancelled
                                 || (numeric && difference == 0
                                     && !element->ColValueIsNull(com::Variant(m_strValueFieldName)));
            if (!nothing) {
                done = true;
                if (m_arrSelectedBaseOIDs.size() > 1) ChangeSeveralRows(numeric, difference, newValue);
                else ChangeOneRow(element, numeric, difference, newValue);
            }
        }
    } catch (const com::ComError &) {
        // A write refused leaves no value half-written in the element's row
        // (an edit of this change's own: one the host started is its own).
        try {
            if (m_objSelectedDS && m_objSelectedDS->RowChanging(false, false)
                && (m_objSelectedDS != m_objBaseDS || !baseWasChanging))
                m_objSelectedDS->CancelRow();
        } catch (const com::ComError &) {
        }
        restore();
        ui::setMousePointer(&g, ui::vbDefault);
        try {
            RefreshCurrentCell();
        } catch (const com::ComError &) {
        }
        throw;
    }
    restore();
    if (done && !cancelled && !m_blnXNamesMode && !m_blnYNamesMode && m_arrSelectedBaseOIDs.size() <= 1)
        rememberCellRowKeys();
    if (done && g.Rows() > 0 && !m_blnRebuildPending && !cancelled) {
        RefreshCurrentCell();
        emit q->OnAfterChangeValue(int16_t(m_nCurCol - g.FixedCols() + 1), int16_t(m_nCurRow - g.FixedRows() + 1),
                                   int16_t(m_nCurCol), int16_t(m_nCurRow));
    }
    ui::setMousePointer(&g, ui::vbDefault);
    if (g.Rows() > 0 && !m_blnRebuildPending
        && (g.Row() != m_nCurRow || g.Col() != m_nCurCol || (mebValue->isHidden() && m_blnEditorAllowed) || cancelled))
        SyncCurrentCell(false, false);
}

void ctlVyBidimData::Impl::ChangeSeveralRows(bool numeric, double difference, const com::Variant &newValue)
{
    const auto forms = q->KestrelForms();
    int answer = ui::vbNo;
    if (forms)
        answer = ui::MsgBox(QStringLiteral("La variazione coinvolge ") + QString::number(m_arrSelectedBaseOIDs.size())
                                + QStringLiteral(" elementi...\r\rSelezionare quello da modificare ?"),
                            ui::vbQuestion | ui::vbYesNoCancel, QString());
    if (answer == ui::vbCancel) return;
    if (answer == ui::vbYes) {
        bool selection = true;
        const com::Variant oid = ChooseBaseRow(selection);
        if (oid.isEmpty()) return;
        if (!SelectItemData(oid, nullptr)) {
            ui::MsgBox(QStringLiteral("Elemento da modificare non identificato (OID=") + cellText(oid)
                           + QLatin1Char(')'),
                       ui::vbOKOnly, QString());
            return;
        }
        if (numeric) addTo(*m_objSelectedDS, m_strValueFieldName, difference);
        else m_objSelectedDS->setColValue(com::Variant(m_strValueFieldName), newValue);
        m_objSelectedDS->UpdateRow(false);
        return;
    }
    DistributeChange(numeric, difference, newValue);
}

// The difference shared out over the cell's base rows in the order of their
// OIDs: equal shares (at least 1 for a difference of 1 or more, whole
// numbers otherwise), the last row or a row reached with less than a share
// left taking all that is left.
void ctlVyBidimData::Impl::DistributeChange(bool numeric, double difference, const com::Variant &newValue)
{
    const std::vector<com::Variant> oids = m_arrSelectedBaseOIDs;
    const double n = double(oids.size());
    double share = difference / n;
    if (share < 1 && difference >= 1) share = 1;
    else if (m_objSelectedDS && m_objSelectedDS->ColField(com::Variant(m_strValueFieldName))->NumericFieldType(false))
        share = std::trunc(share);
    double remaining = difference;
    const bool emptyText = !numeric && cellText(newValue).isEmpty();
    for (size_t i = 0; i < oids.size(); ++i) {
        if (remaining == 0) {
            if (numeric || emptyText) break;
            // A text goes into the first row that can be reached; the others keep theirs.
            for (size_t k = i; k < oids.size(); ++k) {
                if (!SelectItemData(oids[k], nullptr)) continue;
                m_objSelectedDS->setColValue(com::Variant(m_strValueFieldName), newValue);
                m_objSelectedDS->UpdateRow(false);
                break;
            }
            break;
        }
        if (!SelectItemData(oids[i], nullptr)) continue;
        const double amount = (i + 1 == oids.size() || remaining < share) ? remaining : share;
        addTo(*m_objSelectedDS, m_strValueFieldName, amount);
        m_objSelectedDS->UpdateRow(false);
        remaining -= amount;
    }
    if (remaining != 0) ui::MsgBox(QStringLiteral("Variazione non riuscita"), ui::vbOKOnly, QString());
}

void ctlVyBidimData::Impl::ChangeOneRow(DataSourcePtr element, bool numeric, double difference,
                                        const com::Variant &newValue)
{
    clsDataSource &base = *m_objBaseDS;
    if (base.OnlyForAddingRecords() && base.RowAdding() && m_blnXNamesMode && m_blnYNamesMode) {
        clsDataSource::FieldValues values;
        if (!m_strBaseFldName.isEmpty()) values.push_back({m_strBaseFldName, m_vntBaseValue});
        const QString axis = GetMultiRefAxis();
        if (axis != QStringLiteral("1") && axis != QStringLiteral("2"))
            values.push_back({m_strYFldName, com::Variant(m_strYKeyPrefix + cellText(q->GetCurY_OID()))});
        if (!values.empty()) base.SetValues(values);
    }
    const bool wasChanging = element->RowChanging(false, false);
    if (numeric) addTo(*element, m_strValueFieldName, difference);
    else element->setColValue(com::Variant(m_strValueFieldName), newValue);
    if (m_blnXNamesMode && m_blnYNamesMode && wasChanging) return;   // the host confirms the row
    if (!WriteSharedElement(*element)) element->UpdateRow(false);
}

// An element reached through a container's reference that other containers
// may share (the container does not own it, and it has a key of its own):
// the new value must not change it under them. Unless a row with the
// edited key exists already, the edited values go into a new row that
// takes the old one's place in this container alone. False when the
// element is no such row (the caller writes it).
bool ctlVyBidimData::Impl::WriteSharedElement(clsDataSource &element)
{
    const auto reference = element.ContainerReference();
    const auto container = element.ContainerDataSource();
    if (!reference || !container) return false;
    const auto indexes = element.Table()->Indexes();
    const auto first = indexes->GetFirstUniqueIndex();
    if (!first || first == indexes->GetOIDIndex() || reference->ReferencedOwner()) return false;
    const auto same = element.GetSameIndexDataSource({}, 0, false);
    if (same->DataEmpty()) {
        const bool wasNew = element.RowAdding();
        const com::Variant oldOID = wasNew ? com::Variant() : element.RowOID(false);
        same->SetContainerReference(reference, container, false);
        same->CopyNewRow({}, {}, element.ThisDS());
        same->UpdateRow(false);
        element.CancelRow();
        if (!wasNew) container->SetReference(reference->Name(), oldOID, true);
        if (element.Table() == m_objBaseDS->Table()) m_objBaseDS->Refresh(false, false, false);
    } else {
        element.UpdateRow(false);
    }
    m_objSelectedDS.reset();
    q->GetItemData();
    return true;
}

} // namespace vy
