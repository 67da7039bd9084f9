// How a row leaves the extended data form: confirm writes it through the
// panel and commits the form's own transaction, apply writes and stays,
// exit abandons after the user agrees; the moves to the previous and next
// rows, the busy state with the buttons' states and the caption, the
// assisted-entry switch and the waiting frame shown while a query runs.

#include "kestrel_forms/dataform/dataFormEx_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/StdFont.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLabel>

namespace kforms {

namespace {
constexpr int16_t kExHourglassImages = 9;
// The nine frames of the hourglass: sand running down, then turned over.
const char16_t *const kExHourglass[kExHourglassImages] = {u"\u231B", u"\u23F3", u"\u231B", u"\u23F3", u"\u231B",
                                                       u"\u23F3", u"\u231B", u"\u23F3", u"\u29D6"};

// A handler of the panel's requests only records its error: the request
// stays unmanaged and the panel does its own part.
template <class F>
void exRecorded(F &&handler)
{
    try {
        handler();
    } catch (const com::ComError &e) {
        modGlobal::SaveError(e);
    }
}
} // namespace

void frmDataFormEx::Impl::wireRows()
{
    connect(cmdOk, &vy::ctlVyCommand::Click, this, [this] { cmdOk_Click(); });
    connect(cmdApply, &vy::ctlVyCommand::Click, this, [this] { cmdApply_Click(); });
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, [this] { cmdCancel_Click(); });
    connect(cmdSeekDown, &vy::ctlVyCommand::Click, this, [this] { seek(true); });
    connect(cmdSeekUp, &vy::ctlVyCommand::Click, this, [this] { seek(false); });
    connect(chkAuto, &ui::CheckBox::Click, this, [this] {
        const bool on = chkAuto->Value() == 1;
        if (on != cdpControls->AutoCompile()) cdpControls->setAutoCompile(on);
    });
    connect(cdpControls, &vy::ctlVyDataPanel::OnChangeAutoCompile, this, [this](bool enabled) {
        const int16_t value = enabled ? 1 : 0;
        if (chkAuto->Value() != value) chkAuto->setValue(value);
    });
    connect(cdpControls, &vy::ctlVyDataPanel::OnBusyNotification, this, [this](bool busy) { SetBusy(busy); });
    connect(cdpControls, &vy::ctlVyDataPanel::OnDataStateChange, this,
            [this](std::shared_ptr<clsDataSource> &) { exRecorded([this] { RefreshFormState(); }); });
    connect(cdpControls, &vy::ctlVyDataPanel::OnMoveRow, this,
            [this](std::shared_ptr<clsDataSource> &ds) { exRecorded([&] { OnMoveRow(ds); }); });
    connect(cdpControls, &vy::ctlVyDataPanel::OnDataInvalid, this,
            [this](std::shared_ptr<clsDataSource> &ds) { exRecorded([&] { OnDataInvalid(ds); }); });
    connect(cdpControls, &vy::ctlVyDataPanel::OnDataDuplicateIdentified, this,
            [this](std::shared_ptr<clsDataSource> &, com::Variant &oid) {
                exRecorded([&] {
                    // The user took the existing row the new one's key names:
                    // the addition ends with it.
                    commitOwnTransaction();
                    m_vntRowOID = oid;
                    m_blnConfirmed = true;
                    m_blnBusy = false;
                    q->Unload();
                });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnRequestDataConfirm, this,
            [this](std::shared_ptr<clsDataSource> &, bool &managed) {
                exRecorded([&] {
                    RequestConfirm();
                    managed = true;
                });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnRequestDataCancel, this,
            [this](std::shared_ptr<clsDataSource> &, bool &managed) {
                exRecorded([&] {
                    RequestCancel();
                    managed = true;
                });
            });
    connect(tmHourglass, &ui::TimerControl::Timer, this, [this] { hourglassTick(); });
    connect(tmFunc, &ui::TimerControl::Timer, this, [this] { RunDeferredFunction(); });
    // Every control of the window marks itself when it takes the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == q && q->isVisible()) HighlightActiveControl();
    });
}

// ---- confirm, apply, leave ------------------------------------------------------------------

void frmDataFormEx::Impl::commitOwnTransaction()
{
    if (!m_blnTransStarted) return;
    m_blnTransStarted = false;
    m_objDS->Connection()->CommitTrans(false);
}

void frmDataFormEx::Impl::endOwnTransactionAfterClosing(const std::shared_ptr<clsConnection> &connection, bool written)
{
    if (!m_blnTransStarted) return;
    m_blnTransStarted = false;
    try {
        if (written) connection->CommitTrans(false);
        else connection->RollbackTrans(false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataFormEx::Impl::cmdOk_Click()
{
    if (m_blnBusy) return;
    if ((cdpControls->ReadOnly() && !cdpControls->MaintenanceData()) || m_blnLockedByOther) {
        cmdCancel_Click();
        return;
    }
    if (ui::Screen::ActiveForm() != q) return;
    // The user may let the window close at once while the row is written
    // ("Vuoi uscire senza attendere ?"): the form's own transaction still
    // ends, on the connection it began on, as the writing came out.
    const auto connection = m_objDS->Connection();
    try {
        SetBusy(true);
        m_blnConfirmed = false;
        const bool updated = cdpControls->Update(m_vntRowOID);
        if (m_blnUnloaded) {
            endOwnTransactionAfterClosing(connection, updated);
            m_blnConfirmed = updated;
            if (updated) handOnInsertedRows();
            return;
        }
        if (updated) {
            commitOwnTransaction();
            handOnInsertedRows();
            m_blnConfirmed = true;
            SetBusy(false);
        }
        ui::Screen::setMousePointer(ui::vbDefault);
        if (m_blnConfirmed) {
            q->Unload();
            return;
        }
        SetBusy(false);
        cdpControls->setFocus(Qt::OtherFocusReason);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        SetBusy(false);
        tmFunc->setTag({});
        if (m_objDS) {
            m_objDS->RaiseConfirmationReset();
            if (!m_objDS->RemarkableFieldName().isEmpty()) cdpControls->SetFocusControl(m_objDS->RemarkableFieldName());
        }
    }
}

void frmDataFormEx::Impl::cmdApply_Click()
{
    if (m_blnBusy) return;
    if ((cdpControls->ReadOnly() && !cdpControls->MaintenanceData()) || m_blnLockedByOther) {
        ui::Beep();
        return;
    }
    if (ui::Screen::ActiveForm() != q) return;
    const auto connection = m_objDS->Connection();
    try {
        SetBusy(true);
        const bool valid = cdpControls->ValidateData();
        if (m_blnUnloaded) {
            endOwnTransactionAfterClosing(connection, false);
            return;
        }
        if (valid) {
            m_vntRowOID = m_objDS->UpdateRow(false);
            commitOwnTransaction();
            // The row written names the rows inserted for it so far.
            m_rowsInsertedOver.clear();
        }
        SetBusy(false);
        cdpControls->ActivateLastValidInputControl();
        RefreshFormState();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        ui::setMousePointer(q, ui::vbDefault);
        SetBusy(false);
    }
}

void frmDataFormEx::Impl::cmdCancel_Click()
{
    try {
        q->Unload();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        try {
            q->Unload();
        } catch (const com::ComError &) {
            // The second attempt's failure has been shown already.
        }
    }
    // Only the unload marks the form unloaded. A leaving the user gave up
    // ("No" to abandoning the row) keeps the form at work with its row and
    // its transaction: a later confirmation that took the form for gone
    // would end the transaction without closing the window, and a refused
    // one would roll back the rows the row's references inserted while the
    // row still names them.
}

void frmDataFormEx::Impl::RequestConfirm()
{
    if (cmdOk->isEnabled()) cmdOk->setFocus(Qt::OtherFocusReason);
    cmdOk_Click();
}

void frmDataFormEx::Impl::RequestCancel()
{
    cmdCancel->setFocus(Qt::OtherFocusReason);
    cmdCancel_Click();
}

// ---- moving ---------------------------------------------------------------------------------

void frmDataFormEx::Impl::seek(bool down)
{
    vy::ctlVyCommand *button = down ? cmdSeekDown : cmdSeekUp;
    if (!button->isVisible() || !button->isEnabled()) return;
    try {
        // Leaving the field commits what it holds.
        button->setFocus(Qt::OtherFocusReason);
        if (m_objDS->RowChanging(false, false)) {
            if (!ConfirmAbandon({})) return;
            m_objDS->CancelRow();
        }
        if (m_objDS->EOF_()) {
            ui::Beep();
            return;
        }
        SetBusy(true);
        if (down) cdpControls->RowNext();
        else cdpControls->RowPrevious();
        RefreshFormState();
        SetBusy(false);
        if (!cdpControls->LastActiveFieldName().isEmpty()) cdpControls->SetFocusControl(cdpControls->LastActiveFieldName());
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        SetBusy(false);
    }
}

void frmDataFormEx::Impl::OnMoveRow(std::shared_ptr<clsDataSource> &ds)
{
    if (ds->EOF_()) {
        ui::MsgBox(QStringLiteral("Raggiunto la fine dei dati."), ui::vbInformation | ui::vbOKOnly);
        ds->RowPrevious();
    } else if (ds->BOF()) {
        ui::MsgBox(QStringLiteral("Raggiunto l'inizio dei dati."), ui::vbInformation | ui::vbOKOnly);
        ds->RowNext();
    }
    m_blnLockedByOther = ds->LockedRowByOther();
    RefreshFormState();
}

// ---- the form's transaction and data that went away -----------------------------------------

void frmDataFormEx::Impl::listenToDataSource()
{
    stopListening();
    if (!m_objDS) return;
    m_objDSEvents = m_objDS->Events();
    m_dsListenToken = std::make_shared<int>(0);
    m_objDSEvents->OnStateChange.connect(m_dsListenToken,
                                         [this](clsDataSource &, bool &end, QString &) { OnStateChange(end); });
    listenForFunctions();
}

void frmDataFormEx::Impl::stopListening()
{
    if (m_objDSEvents && m_dsListenToken) {
        const void *owner = m_dsListenToken.get();
        m_objDSEvents->OnStateChange.disconnect(owner);
        m_objDSEvents->OnUpdateField.disconnect(owner);
        m_objDSEvents->OnUpdateReferenceComplete.disconnect(owner);
        m_objDSEvents->OnUpdateRow.disconnect(owner);
    }
    m_dsListenToken.reset();
    m_objDSEvents.reset();
}

// The first change of the row begins the form's transaction when no other
// is open; a caller's open transaction is left to the caller.
void frmDataFormEx::Impl::OnStateChange(bool end)
{
    if (end || m_blnTransStarted || !m_objDS) return;
    try {
        const auto connection = m_objDS->Connection();
        if (connection->TransStarted()) return;
        connection->BeginTrans(false);
        m_blnTransStarted = true;
        m_blnTransHeld = connection->TransStarted();
    } catch (const com::ComError &) {
        // No transaction: the row is written as it goes.
    }
}

void frmDataFormEx::Impl::OnDataInvalid(std::shared_ptr<clsDataSource> &ds)
{
    if (ds->RowProcessing(false)) return;
    ui::MsgBox(ds->RowInvalid() ? QStringLiteral("I dati non sono più disponibili oppure sono stati eliminati")
                                : QStringLiteral("I dati non sono validi per la visualizzazione / modifica..."),
               ui::vbExclamation);
    commitOwnTransaction();
    cmdCancel_Click();
}

// ---- busy state, buttons and caption --------------------------------------------------------

void frmDataFormEx::Impl::SetBusy(bool busy)
{
    if (busy == m_blnBusy) return;
    try {
        ui::Screen::setMousePointer(busy ? ui::vbHourglass : ui::vbDefault);
        m_blnBusy = busy;
        RefreshFormState();
    } catch (const com::ComError &) {
        // The state is kept; the buttons follow at the next refresh.
    }
}

void frmDataFormEx::Impl::RefreshFormState()
{
    if (m_blnBusy) {
        for (auto *button : {cmdApply, cmdOk, cmdSeekUp, cmdSeekDown}) button->setEnabled(false);
    } else if (m_objDS) {
        const bool readOnly = cdpControls->ReadOnly() && !cdpControls->MaintenanceData();
        const bool locked = m_blnLockedByOther;
        const bool changing = m_objDS->RowChanging(false, false);
        cmdApply->setEnabled(!(m_objDS->DataClosed() || readOnly || locked));
        const bool pending = cmdApply->isEnabled() && (m_objDS->RowChangeEventInProgress(false) || changing);
        const auto font = cmdApply->Font();
        if (font->Italic() != pending) {
            font->setItalic(pending);
            cmdApply->setFont(font);
        }
        cmdOk->setEnabled(!(readOnly || locked));
        cmdCancel->setEnabled(true);
        const bool seek = m_blnScrollRows && !(changing && locked);
        cmdSeekUp->setEnabled(seek);
        cmdSeekDown->setEnabled(seek);
    }
    if (!m_objDS) return;
    QString caption;
    if (m_blnShowOnly) caption = QStringLiteral("[ VISUALIZZAZIONE ]");
    else if (m_blnNewRow) caption = QStringLiteral("[  N U O V O  ] - ") + longName();
    else caption = QStringLiteral("[ DATI ] - ") + longName();
    if (m_blnLockedByOther) caption += QStringLiteral(" - BLOCCATO");
    q->setCaption(caption);
}

// ---- the waiting frame ------------------------------------------------------------------------

void frmDataFormEx::Impl::OnQuerying(bool &p_blnCancel)
{
    if (!m_blnPanelComposed) return;
    if (!frmWaiting->isVisible()) {
        const auto frame = ui::twipsGeometry(frmWaiting);
        ui::moveTwips(frmWaiting, (q->ScaleWidth() - frame.width) / 2,
                      (q->ScaleHeight() - frame.height - ui::twipsGeometry(pnlButtons).height) / 2);
        frmWaiting->setVisible(true);
        frmWaiting->raise();
        frmWaiting->repaint();
        tmHourglass->setEnabled(true);
    }
    if (frmDataGrid::IsKeyPressed(27)
        && ui::MsgBox(QStringLiteral("Vuoi interrompere l'operazione corrente ?"),
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
               == ui::vbYes)
        p_blnCancel = true;
}

void frmDataFormEx::Impl::OnQueryEnd(bool)
{
    if (!frmWaiting->isVisible()) return;
    tmHourglass->setEnabled(false);
    frmWaiting->setVisible(false);
}

void frmDataFormEx::Impl::hourglassTick()
{
    ++m_intHourglassFrame;
    if (m_intHourglassFrame > kExHourglassImages) m_intHourglassFrame = 1;
    imgHourglass->setText(QString::fromUtf16(kExHourglass[m_intHourglassFrame - 1]));
}

} // namespace kforms
