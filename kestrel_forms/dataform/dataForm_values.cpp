// The classic data form's field values: a field's value as its editor shows
// it, empty values and fields not filled, which fields take the focus while
// assisted entry is on, moving the focus, writing an edited text back to the
// row, and the question before pending changes are dropped.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "forms_common/modForm_fields.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/Tag.h"
#include "ui/data/DataBinding.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QApplication>
#include <QLineEdit>


namespace kforms {

using namespace dataform;

namespace {

QString editorText(QWidget *editor)
{
    if (auto *grid = qobject_cast<ui::MSFlexGrid *>(editor)) return grid->Text();
    if (auto *combo = qobject_cast<ui::ComboBox *>(editor)) return combo->Text();
    return textOf(editor);
}

} // namespace

com::Variant frmDataForm::Impl::GetFieldValue(const QString &field)
{
    for (QWidget *editor : editors()) {
        if (GetControlFieldName(editor) != field) continue;
        if (auto *check = qobject_cast<ui::CheckBox *>(editor)) return com::Variant(check->Value() == 1);
        if (qobject_cast<ui::ComboBox *>(editor)) return DataSource->ColValue(com::Variant(field));
        return com::Variant(editorText(editor));
    }
    const auto table = DataSource->Table();
    if (table->ColExist(field)) return DataSource->ColValue(com::Variant(field));
    ui::MsgBox(QStringLiteral("Il campo <") + field + QStringLiteral("> non e' stato identificato dal form della tabella ")
                   + table->Name(),
               ui::vbOKOnly);
    return {};
}

bool frmDataForm::Impl::InvalidEmptyField(const QString &field)
{
    QWidget *editor = editorOf(field);
    if (DataSource->IsColTypeReference(com::Variant(field))) {
        const auto reference = DataSource->ColReference(com::Variant(field));
        if (reference->MultipleElements()) {
            auto *grid = qobject_cast<ui::MSFlexGrid *>(editor);
            if (!grid) return DataSource->ReferenceEmpty(com::Variant(field));
            const int elements = grid->Rows() - 1;
            return elements < reference->MinRequired() || elements <= 0;
        }
        if (!editor) return DataSource->ReferenceEmpty(com::Variant(field));
        return rtrim(editorText(editor)).isEmpty();
    }
    if (auto *combo = qobject_cast<ui::ComboBox *>(editor)) return combo->ListIndex() == -1;
    return isEmptyValue(DataSource->ColValue(com::Variant(field)));
}

bool frmDataForm::Impl::ValidTabStopField(const QString &field)
{
    if (IsUserNavigating(true)) return true;
    if (!chkAuto->isVisibleTo(q) || chkAuto->Value() == 0) return true;
    QWidget *editor = editorOf(field);
    if (IsFieldLocked(field)) {
        if (!DataSource->IsColTypeField(com::Variant(field))) return false;
        if (!isEmptyValue(DataSource->ColValue(com::Variant(field)))) return false;
        if (qobject_cast<ui::ComboBox *>(editor)) return false;
        const auto owner = GetFieldDataSource(field);
        if (!owner || owner->Table() == DataSource->Table()) return false;
        if (!DataSource->ColField(com::Variant(field))->IndexedField(true)) return false;
        return DataSource->RowAdding();
    }
    if (!DataSource->RowAdding()) return true;
    const auto eds = editor ? GetControlDataSource(editor) : GetFieldDataSource(field);
    if (!eds->RowChanging(false, false)) return false;
    if (DataSource->IsColTypeReference(com::Variant(field))) {
        const auto reference = DataSource->ColReference(com::Variant(field));
        if (reference->MultipleElements()) return true;
        if ((editor && rtrim(editorText(editor)).isEmpty()) || eds->ReferenceEmpty(com::Variant(field))) return true;
        const auto referenced = eds->GetReference(field);
        if (!reference->CodeColumnName().isEmpty()
            && referenced->ColValueStr(com::Variant(reference->CodeColumnName())).isEmpty())
            return true;
        return !reference->DescriptionColumnName().isEmpty()
               && referenced->ColValueStr(com::Variant(reference->DescriptionColumnName())).isEmpty();
    }
    if (auto *combo = qobject_cast<ui::ComboBox *>(editor)) return combo->ListIndex() == -1;
    return isEmptyValue(DataSource->ColValue(com::Variant(field)));
}

bool frmDataForm::Impl::MoveToNextValidControl(bool onlyValid)
{
    QWidget *active = activeControl();
    const bool activeIsEditor = IsDataControl(active, false);
    if (cmdFind->isVisibleTo(q) && cmdFind->isEnabled() && activeIsEditor && IsDataControl(active, true)
        && active != cmdFind) {
        const QString field = GetControlFieldName(active);
        if (ValidTabStopField(field) && ui::Tag(cmdFind) == field) {
            ProcessFieldFocus();
            return false;
        }
    }
    // Without a field editor to start from, the first field itself is a
    // candidate: the walk begins before it.
    size_t start = 0;
    int startTab = -1;
    if (activeIsEditor) {
        for (size_t i = 0; i < created.size(); ++i) {
            if (created[i] == active) {
                start = i + 1;
                break;
            }
        }
        startTab = ui::TabIndex(active);
    }
    for (size_t i = start; i < created.size(); ++i) {
        QWidget *w = created[i];
        if (!IsDataControl(w, true)) continue;
        if (onlyValid && !ValidTabStopField(GetControlFieldName(w))) continue;
        if (ui::TabIndex(w) <= startTab) continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void frmDataForm::Impl::SetFocusControl(const QString &field)
{
    m_blnSettingFocus = true;
    try {
        QWidget *editor = editorOf(field);
        if (editor) {
            if (!q->isEnabled()) q->setEnabled(true);
            if (!editor->isVisibleTo(q) && m_blnEssentialOnly)
                ArrangeControls(m_blnShowButtons, m_blnAddMode, m_blnAggregate, false);
            if (editor->isVisibleTo(q) && editor->isEnabled()) editor->setFocus(Qt::OtherFocusReason);
        }
    } catch (const com::ComError &) {
        // A field that cannot take the focus simply does not get it.
    }
    QApplication::processEvents();
    m_blnSettingFocus = false;
}

void frmDataForm::Impl::ValidateEditorValue(QWidget *editor, bool &cancel)
{
    PointerKeeper pointer;
    const QString field = GetControlFieldName(editor);
    ui::DataBinding *binding = ui::DataBinding::find(editor);
    const auto eds = GetControlDataSource(editor);
    const auto rebind = [&] {
        if (binding) binding->setDataChanged(false);
        modForm::BindFieldControl(editor, eds.get(), field, false);
    };
    try {
        if (IsFieldLocked(field)) {
            if (binding && binding->DataChanged()) rebind();
            return;
        }
        if (!binding || !binding->DataChanged()) return;
        pointer.hourglass();
        const Kestrel_DataType type = DataSource->ColField(com::Variant(field))->dataType();
        const QString text = editorText(editor);
        if (type == krxdTextFileEmbedded || type == krxdImageFileEmbedded) {
            eds->setColValueFileName(com::Variant(field), text);
        } else {
            if (!text.trimmed().isEmpty() && !modForm::TypedTextFits(type, text)) {
                refuseTypedValue(editor, text, cancel, rebind);
                return;
            }
            // A field the user emptied holds no value, so that a required
            // one is caught as missing rather than stored as an empty text.
            eds->setColValue(com::Variant(field), text.isEmpty() ? com::Variant::null() : com::Variant(text));
        }
        binding->setDataChanged(false);
    } catch (const com::ComError &) {
        cancel = true;
        rebind();
    }
}

void frmDataForm::Impl::refuseTypedValue(QWidget *editor, const QString &text, bool &cancel,
                                         const std::function<void()> &rebind)
{
    cancel = true;
    ShowMaskValidationError(editor, text);
    rebind();
}

bool frmDataForm::Impl::ConfirmDiscardChanges(const QString &text)
{
    QString question = text.isEmpty() ? QString() : text + CR + CR;
    question += DataSource->RowAdding() ? QStringLiteral("Annullare l'inserimento ?") : QStringLiteral("Annullare le modifiche ?");
    if (!DataSource->RowTransitionState(false) && !DataSource->RowChanging(false, false)) return true;
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
        RestoreFieldFocus();
        return false;
    }
    return true;
}

} // namespace kforms
