// The classic data form's row life cycle: confirm writes the row and commits
// the form's own transaction level, apply commits and begins a new level,
// exit drops the changes after the user agrees and rolls the level back; and
// the form's activation, close request and unload.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/FileLists.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace kforms {

using namespace dataform;


// Saves, applies or abandons the edited row, and decides whether the form may close. OK and Apply
// both go through SaveRowData, and they commit only when it returns true. Closing passes through
// queryUnload, which calls CancelDataChanges unless m_blnConfirmed says the row was already
// written, and unload then lets go of the data source. m_blnTransaction records whether the form
// still has a transaction level to end, so each path tests it before a commit or rollback and
// clears it once the level is gone for good.
bool frmDataForm::Impl::SaveRowData()
{
    m_strChangedFields += m_strPendingUniqueFields;
    m_strPendingUniqueFields.clear();
    // The pending list was emptied just above, so any content found here was put there during this
    // call. Either that or a true result stops the save before validation.
    if (ProcessChangedFields(m_strChangedFields, true) || !m_strPendingUniqueFields.isEmpty()) return false;
    if (!DataSource) return false;
    QString column, message;
    // On failure the code, the column and the message are all used below: they name the field,
    // explain the refusal and place the focus.
    const Kestrel_ErrorCode code =
        DataSource->ValidateRowValues(column, &message, DataSource->Table()->ColPresentationSequence(), true);
    if (code == krxrNone) {
        m_vntResultOID = DataSource->UpdateRow(false);
        return true;
    }
    // The refused name can belong to a reference instead of a plain column, and the two take their
    // caption from different definitions.
    const QString name = DataSource->IsColTypeReference(com::Variant(column))
                             ? DataSource->ColReference(com::Variant(column))->PresentationName(false)
                             : DataSource->ColField(com::Variant(column))->PresentationName(false);
    ui::MsgBox(QStringLiteral("< ") + name + QStringLiteral(" >") + CR + CR + DataSource->GetErrorDescription(code) + CR
                   + message,
               ui::vbExclamation, DataSource->Table()->PresentationName(false));
    SetFocusControl(column);
    return false;
}

bool frmDataForm::Impl::CancelDataChanges()
{
    QWidget *active = activeControl();
    // With the focus in the file list, a cancel closes only that list. Returning false makes
    // queryUnload keep the form open.
    if (active && (active == flbFileSelection || flbFileSelection->isAncestorOf(active))) {
        flbFileSelection->setVisible(false);
        return false;
    }
    if (active == lstSelectionFieldHelp) return false;
    PointerKeeper pointer;
    try {
        // The question is asked only for a visible form whose row is changing and not locked by
        // another; otherwise the changes go without a prompt.
        if (!m_blnLockedByOther && q->isVisible() && DataSource->RowChanging(false, false)) {
            if (!ConfirmDiscardChanges({})) return false;
        }
        FormShut shut(q);
        pointer.hourglass();
        // The editors are unbound first, so the row is cancelled with no editor attached to it.
        BindDataControls(nullptr);
        if (!m_blnLockedByOther) DataSource->CancelRow();
        stopListening();
        if (m_blnTransaction) {
            DataSource->Connection()->RollbackTrans(false);
            // Cleared only after the rollback succeeds. If it throws, the flag stays true and the
            // false result keeps the form open.
            m_blnTransaction = false;
        }
        m_blnConfirmed = false;
        return true;
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        return false;
    }
}

void frmDataForm::Impl::cmdOK_Click()
{
    HideFieldHelpList();
    // There is nothing to write in these two states, so OK acts as Cancel.
    if (m_blnReadOnly || m_blnLockedByOther) {
        cmdCancel_Click();
        return;
    }
    PointerKeeper pointer;
    try {
        if (ui::Screen::ActiveForm() != q) return;
        // Taking the focus makes the editor being left lose it before the row is saved.
        if (cmdOk->isEnabled() && cmdOk->isVisible()) cmdOk->setFocus(Qt::OtherFocusReason);
        {
            FormShut shut(q);
            pointer.hourglass();
            m_blnConfirmed = false;
            // Emptied before the attempt, so a name found in the error handler comes from this
            // save and not from an earlier one.
            DataSource->setRemarkableFieldName({});
            if (SaveRowData()) {
                if (m_blnTransaction) {
                    DataSource->Connection()->CommitTrans(false);
                    m_blnTransaction = false;
                }
                // Set after the commit: if the commit throws, the flag stays false and a later
                // close still goes through CancelDataChanges.
                m_blnConfirmed = true;
            }
            pointer.restore();
        }
        // Outside the block on purpose, so the FormShut has already been destroyed when the form
        // unloads.
        if (m_blnConfirmed) q->Unload();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        q->setEnabled(true);
        pointer.restore();
        tmFunc->setTag({});
        if (DataSource && !DataSource->RemarkableFieldName().isEmpty()) SetFocusControl(DataSource->RemarkableFieldName());
    }
}

void frmDataForm::Impl::cmdApply_Click()
{
    HideFieldHelpList();
    if (m_blnReadOnly || m_blnLockedByOther) {
        ui::Beep();
        return;
    }
    try {
        if (ui::Screen::ActiveForm() != q) return;
        {
            FormShut shut(q);
            ui::Screen::setMousePointer(ui::vbHourglass);
            // m_blnTransaction stays true across the pair, because the new level takes the place
            // of the committed one and a later cancel must roll it back.
            if (SaveRowData() && m_blnTransaction) {
                const auto connection = DataSource->Connection();
                connection->CommitTrans(false);
                connection->BeginTrans(false);
            }
        }
        ui::Screen::setMousePointer(ui::vbDefault);
        RestoreFieldFocus();
        if (DataSource) UpdateCommandState(*DataSource);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        ui::Screen::setMousePointer(ui::vbDefault);
        q->setEnabled(true);
    }
}

void frmDataForm::Impl::cmdCancel_Click()
{
    HideFieldHelpList();
    try {
        q->Unload();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

void frmDataForm::Impl::queryUnload(bool &cancel)
{
    if (!DataSource) return;
    // While the row is in transition the first close request can only ask for the operation to be
    // cancelled, and the form stays open whatever the answer. Once CancelExecution reports true, a
    // further request offers to leave without waiting, with No as the default button.
    if (DataSource->RowTransitionState(false)) {
        if (DataSource->Events()->CancelExecution()) {
            cancel = ui::MsgBox(QStringLiteral("Vuoi uscire senza attendere ?"),
                                ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
                     != ui::vbYes;
            return;
        }
        if (ConfirmDiscardChanges(QStringLiteral("L'operazione corrente non risulta ancora completata...")))
            DataSource->RaiseCancelExecution(true);
        cancel = true;
        return;
    }
    // After a confirmed save the short circuit skips CancelDataChanges, so nothing is asked or
    // rolled back.
    if (!m_blnConfirmed && !CancelDataChanges()) cancel = true;
}

void frmDataForm::Impl::unload(bool &cancel)
{
    m_objHighlighted = nullptr;
    m_objLastFieldControl = nullptr;
    try {
        // After a confirmed save the controls are still bound here, as CancelDataChanges did not
        // run. They must be detached, and the timer stopped, before the data source is released.
        if (DataSource) BindDataControls(nullptr);
        stopListening();
        tmFunc->setEnabled(false);
        DataSource.reset();
        m_colEditors.clear();
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Errore in annullamento dati: ") + CR + CR + e.description());
        cancel = true;
    }
}

void frmDataForm::Impl::activate()
{
    frmClip->update();
    if (!DataSource) return;
    // The flag keeps a second activation, such as the one when the folder dialog closes, from
    // asking again while the first question is still being handled.
    if (m_blnHasFileFields && !m_blnAskingBaseFolder) {
        const QString app = DataSource->Database()->AppName().toString();
        if (clsKestrel::RelativeBaseFilePath(app).isEmpty()) {
            m_blnAskingBaseFolder = true;
            mnuRelativeBaseFilePath_Click();
            m_blnAskingBaseFolder = false;
            // Still empty means no folder was set, and a form with file fields does not stay open
            // without one.
            if (clsKestrel::RelativeBaseFilePath(app).isEmpty()) {
                q->Unload();
                return;
            }
        }
    }
    m_strPendingKeys.clear();
    if (!m_strInitialFocusedField.isEmpty()) {
        SetFocusControl(m_strInitialFocusedField);
        return;
    }
    QWidget *active = activeControl();
    // For a row being added, the focus moves on to a field unless it is already on a data control
    // or on the find button.
    if (DataSource->RowAdding() && !IsDataControl(active, false) && active != cmdFind) MoveToNextValidControl(false);
}

} // namespace kforms
