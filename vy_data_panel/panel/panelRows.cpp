// Row commands for the host: what is typed is written first, the row
// validated (the missing or wrong value shown, the focus on its field),
// then the data source writes, cancels, adds, deletes or moves.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include "ui/data/FlexGrid.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QComboBox>

namespace vy {

namespace {

// Enters the busy state unless the panel already is, and leaves it on
// success only in that case, on an error always.
class BusyScope {
public:
    explicit BusyScope(ctlVyDataPanel::Impl &panel) : m_panel(panel), m_entered(!panel.busy)
    {
        if (m_entered) m_panel.SetBusy(true, false);
    }
    ~BusyScope()
    {
        if (m_entered || m_failed) m_panel.SetBusy(false, false);
    }
    void failed() { m_failed = true; }

private:
    ctlVyDataPanel::Impl &m_panel;
    bool m_entered;
    bool m_failed = false;
};

} // namespace

bool ctlVyDataPanel::IsEmptyValue(const com::Variant &vntValue) const
{
    if (vntValue.isMissing() || vntValue.isNull() || vntValue.isEmpty()) return true;
    if (vntValue.isString()) {
        QString text = vntValue.toString();
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        return text.isEmpty();
    }
    return vb::IsNumeric(vntValue) && vntValue.toDouble() == 0;
}

bool ctlVyDataPanel::ValidateData()
{
    if (!d->ds) return false;
    if (d->CommitEditingControl(false)) return false;
    // Keys left unresolved while typing are checked again, without the
    // exclusions and without asking to associate a parent.
    d->changedFields += d->pendingUniqueness;
    d->pendingUniqueness.clear();
    if (ProcessChangedFields(d->changedFields, true, true) || !d->pendingUniqueness.isEmpty()) return false;
    QString column, custom;
    const Kestrel_ErrorCode code = d->ds->ValidateRowValues(column, &custom, d->ds->Table()->ColPresentationSequence(), true);
    if (code == krxrNone) return true;
    const QString last = d->lastActiveField;
    d->ds->setRemarkableFieldName(column);
    SetFocusControl(column, true);
    QCoreApplication::processEvents();
    const QWidget *focus = QApplication::focusWidget();
    const bool onLast = !last.isEmpty() && ExistFieldControl(last) && focus == d->GetFieldEditor(last);
    if (onLast || !custom.isEmpty() || !ExistFieldControl(column)) {
        QString name = column;
        try {
            name = d->ds->IsColTypeReference(com::Variant(column))
                       ? column
                       : d->ds->ColField(com::Variant(column))->PresentationName(false);
        } catch (const com::ComError &) {
        }
        const QString text = QStringLiteral("< ") + name + QStringLiteral(" >\r\r- ") + d->ds->GetErrorDescription(code)
            + QLatin1Char('\r') + custom;
        d->showMessage(text, d->ds->Table()->Description());
    }
    // From the first refused row on, the required fields show their colour.
    if (d->showRequiredBackColor == vybDefault && !d->showRequiredActivated) setShowRequiredActivated(true);
    return false;
}

bool ctlVyDataPanel::Update(com::Variant &p_vntUpdatedOID)
{
    d->updating = true;
    bool answer = false;
    try {
        if (ValidateData()) {
            BusyScope busy(*d);
            try {
                p_vntUpdatedOID = d->ds->UpdateRow(false);
            } catch (const com::ComError &) {
                busy.failed();
                throw;
            }
            answer = true;
        }
        d->updating = false;
    } catch (const com::ComError &e) {
        d->showError(e);
        d->updating = false;
        d->focusRemarkableField();
        return false;
    }
    return answer;
}

void ctlVyDataPanel::Cancel()
{
    try {
        BusyScope busy(*d);
        try {
            d->ds->CancelRow();
        } catch (const com::ComError &) {
            busy.failed();
            throw;
        }
    } catch (const com::ComError &e) {
        d->showError(e, QStringLiteral("Cancel"));
        d->focusRemarkableField();
    }
}

void ctlVyDataPanel::Impl::focusRemarkableField()
{
    if (!ds) return;
    const QString field = ds->RemarkableFieldName();
    if (!field.isEmpty() && q->SetFocusControl(field, false)) lastActiveField = field;
}

ctlVyDataPanel::DataSourcePtr ctlVyDataPanel::AddNew(const com::Variant &p_vntFields)
{
    clsDataSource::FieldValues pairs;
    com::Variant fields = p_vntFields;
    if (fields.isArray() && fields.array().ubound() >= fields.array().lbound()
        && fields.array().get(fields.array().lbound()).isArray())
        fields = fields.array().get(fields.array().lbound());
    if (fields.isArray()) {
        const auto &a = fields.array();
        for (int32_t i = a.lbound(); i + 1 <= a.ubound(); i += 2) pairs.emplace_back(a.get(i).toString(), a.get(i + 1));
    }
    try {
        BusyScope busy(*d);
        try {
            auto row = d->ds->NewRow(pairs);
            // The editors took the new row's values when it began (OnNewRow),
            // before the values given here replaced its defaults.
            if (!pairs.empty()) d->RefreshDataBinding(d->ds);
            return row;
        } catch (const com::ComError &) {
            busy.failed();
            throw;
        }
    } catch (const com::ComError &e) {
        d->showError(e, QStringLiteral("AddNew"));
        return nullptr;
    }
}

void ctlVyDataPanel::Delete()
{
    try {
        BusyScope busy(*d);
        try {
            d->ds->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        } catch (const com::ComError &) {
            busy.failed();
            throw;
        }
    } catch (const com::ComError &e) {
        d->showError(e, QStringLiteral("Delete"));
    }
}

bool ctlVyDataPanel::RowNext()
{
    if (d->customComposition) d->rebuildOnNextMove = true;
    return d->ds->RowNext();
}

bool ctlVyDataPanel::RowPrevious()
{
    if (d->customComposition) d->rebuildOnNextMove = true;
    return d->ds->RowPrevious();
}

} // namespace vy

// ---- the rules of a field that still needs a value ---------------------------------------

namespace vy {

namespace {

bool blank(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

bool ctlVyDataPanel::MissingFieldValue(const QString &p_strColName) const
{
    if (!ExistFieldControl(p_strColName)) return false;
    QWidget *editor = d->GetFieldEditor(p_strColName);
    if (!d->IsFieldLocked(p_strColName, false)) {
        // While a row is modified every unlocked field is a stop.
        if (!d->ds->RowAdding()) return true;
        if (!d->GetControlDataSource(editor)->RowChanging(false, false)) return false;
        if (IsCustomControlName(p_strColName)) return true;
        if (d->ds->IsColTypeReference(com::Variant(p_strColName))) {
            const auto reference = d->ds->ColReference(com::Variant(p_strColName));
            if (reference->MultipleElements()) return true;
            if (const auto *box = qobject_cast<const ctlVyDataReference *>(editor); box && blank(box->Text())) return true;
            if (d->ds->ReferenceEmpty(com::Variant(p_strColName))) return true;
            const auto row = d->ds->GetReference(p_strColName);
            const QString code = reference->CodeColumnName();
            if (!code.isEmpty() && reference->CodeColumn()->IndexedField(true) && row
                && IsEmptyValue(row->ColValue(com::Variant(code))))
                return true;
            const QString description = reference->DescriptionColumnName();
            return !description.isEmpty() && row && IsEmptyValue(row->ColValue(com::Variant(description)));
        }
        if (const auto *combo = qobject_cast<const QComboBox *>(editor)) return combo->currentIndex() == -1;
        if (d->ds->ColField(com::Variant(p_strColName))->FilePathFieldType()) return true;
        return IsEmptyValue(d->ds->ColValue(com::Variant(p_strColName)));
    }
    // A locked field is a stop only as an empty key of a parent row being
    // added: there the user identifies the parent.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && d->IsDataControl(focus, false) && d->GetControlFieldName(focus, false) == p_strColName) return false;
    if (!d->ds->IsColTypeField(com::Variant(p_strColName))) return false;
    if (!IsEmptyValue(d->ds->ColValue(com::Variant(p_strColName)))) return false;
    if (qobject_cast<const QComboBox *>(editor)) return false;
    if (d->GetFieldDataSource(p_strColName)->Table() == d->ds->Table()) return false;
    return d->ds->ColField(com::Variant(p_strColName))->IndexedField(true) && d->ds->RowAdding();
}

bool ctlVyDataPanel::ValidTabStopField(const QString &p_strColName) const
{
    if (d->ds->RowInvalid() || d->IsUserNavigating() || !d->autoCompile) return true;
    return MissingFieldValue(p_strColName);
}

bool ctlVyDataPanel::InvalidEmptyField(const QString &p_strColName) const
{
    QWidget *editor = d->GetFieldEditor(p_strColName);
    if (d->ds->IsColTypeReference(com::Variant(p_strColName))) {
        const auto reference = d->ds->ColReference(com::Variant(p_strColName));
        if (reference->MultipleElements()) {
            // The grids of rows count their heading row among their rows.
            if (const auto *grid = qobject_cast<const ui::MSFlexGrid *>(editor))
                return grid->Rows() - 1 < reference->MinRequired() || grid->Rows() == 1;
            return d->ds->ReferenceEmpty(com::Variant(p_strColName));
        }
        if (const auto *box = qobject_cast<const ctlVyDataReference *>(editor)) return blank(box->Text());
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(editor)) return combo->currentIndex() == -1;
    return IsEmptyValue(d->ds->ColValue(com::Variant(p_strColName)));
}

} // namespace vy

// ---- the apply and cancel buttons ---------------------------------------------------------

namespace vy {

void ctlVyDataPanel::Impl::applyCancelClick(bool apply)
{
    const BusyScope inBusy(*this);
    try {
        if (apply) ConfirmChanges(true);
        else CancelChanges(true);
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
    }
}

} // namespace vy
