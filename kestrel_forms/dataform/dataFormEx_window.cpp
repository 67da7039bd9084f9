// The extended data form's window: composing the panel once, the button
// row and the window's size and place (stored per table and context), and
// the question and steps that abandon a row.

#include "kestrel_forms/dataform/dataFormEx_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/DataFormExGeometry.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "forms_common/clsGridSetting.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <cmath>

namespace kforms {

namespace {
const QString kExCR = QStringLiteral("\r");
} // namespace

void frmDataFormEx::Impl::ComposePanel()
{
    if (m_blnPanelComposed) return;
    m_blnPanelComposed = true;
    com::Variant none;
    cdpControls->ComposeDataControls(m_objDS, m_blnNewRow, m_blnShowOnly, m_blnInvertParent, none);
    ConfigureForm(true, m_blnNewRow);
    listenToDataSource();
}

int frmDataFormEx::Impl::groupCount() const { return cdpControls->GetGroupCount(); }

void frmDataFormEx::Impl::ConfigureForm(bool showButtons, bool newRow)
{
    m_blnShowButtons = showButtons;
    m_blnNewRow = newRow;
    cmdOk->setVisible(true);
    cmdOk->setEnabled(true);
    cmdCancel->setVisible(true);
    cmdCancel->setCancel(true);
    // Shown as the related-data menu decided: it has something to list.
    cmdAssociation->setVisible(m_blnAssociations);
    m_sngMinWidth = dataform::widthOf(cmdOk) + dataform::widthOf(cmdCancel) + dataform::widthOf(cmdAssociation) + dataform::widthOf(cmdTools)
                    + dataform::widthOf(cmdApply) + dataform::widthOf(cmdSeekUp) + 700;
    QWidget::setTabOrder(cmdOk, cmdCancel);
    QWidget::setTabOrder(cmdCancel, cmdApply);
    QWidget::setTabOrder(cmdApply, cmdSeekUp);
    QWidget::setTabOrder(cmdSeekUp, cmdSeekDown);
    QWidget::setTabOrder(cmdSeekDown, cmdAssociation);
    QWidget::setTabOrder(cmdAssociation, cmdTools);
    RefreshFormState();
    pnlButtons->setVisible(true);
    const double panelHeight = dataformex::configuredPanelHeight(ui::Screen::Height(), dataform::heightOf(sbMsg),
                                                                 dataform::heightOf(pnlButtons), cdpControls->ControlsAreaHeight());
    const bool stored = m_objGridSetting && (m_objGridSetting->DimX() != -1 || m_objGridSetting->DimY() != -1);
    if (stored || cdpControls->DataSource()) PlaceForm(-1, -1, panelHeight);
    if (cdpControls->ReadOnly() && !cdpControls->MaintenanceData()) {
        cmdOk->setEnabled(false);
        cmdApply->setVisible(false);
    }
    if (mnuAdvanced) mnuAdvanced->setVisible(m_objDS && m_objDS->Database()->UALevel() > 0);
}

void frmDataFormEx::Impl::PlaceForm(double top, double left, double panelHeight)
{
    dataformex::PlaceInput in;
    in.top = top;
    in.left = left;
    in.panelHeight = panelHeight;
    in.groupCount = groupCount();
    in.panelHeightNow = dataform::heightOf(cdpControls);
    in.panelWidthNow = dataform::widthOf(cdpControls);
    in.areaWidth = cdpControls->ControlsAreaWidth();
    in.bound = bool(cdpControls->DataSource());
    in.visible = q->isVisible();
    in.width = q->Width();
    in.height = q->Height();
    in.scaleWidth = q->ScaleWidth();
    in.scaleHeight = q->ScaleHeight();
    in.buttonsHeight = dataform::heightOf(pnlButtons);
    in.statusHeight = dataform::heightOf(sbMsg);
    in.minWidth = m_sngMinWidth;
    in.borderWidth = m_sngBorderWidth;
    if (m_objGridSetting) {
        in.stored = true;
        in.posX = m_objGridSetting->PosX();
        in.posY = m_objGridSetting->PosY();
        in.dimX = m_objGridSetting->DimX();
        in.dimY = m_objGridSetting->DimY();
    }
    in.screenWidth = ui::Screen::Width();
    in.screenHeight = ui::Screen::Height();
    const ui::TwipsRect place = dataformex::placeForm(in);
    q->Move(place.left, place.top, place.width, place.height);
}

void frmDataFormEx::Impl::StorePlacement()
{
    const auto whole = [](double twips) { return int32_t(std::lround(twips)); };
    auto &gs = *m_objGridSetting;
    if (whole(q->Left()) != gs.PosX()) gs.setPosX(whole(q->Left()));
    if (whole(q->Top()) != gs.PosY()) gs.setPosY(whole(q->Top()));
    if (whole(q->Width()) != gs.DimX()) gs.setDimX(whole(q->Width()));
    if (whole(q->Height()) != gs.DimY()) gs.setDimY(whole(q->Height()));
}

void frmDataFormEx::Impl::SetDefaultWidth()
{
    try {
        q->setWindowState(int16_t(ui::vbNormal));
        q->setWidth(dataformex::defaultWidth(ui::Screen::Width(), m_sngBorderWidth));
    } catch (const com::ComError &) {
        // The window keeps the width it has.
    }
}

bool frmDataFormEx::Impl::ConfirmAbandon(const QString &text)
{
    QString prompt = text.isEmpty() ? QString() : text + kExCR + kExCR;
    bool ask = false;
    if (m_objDS->DataQuerying()) {
        prompt += QStringLiteral("Annullare la richiesta ?");
        ask = true;
    } else {
        prompt += m_objDS->RowAdding() ? QStringLiteral("Annullare l'inserimento ?") : QStringLiteral("Annullare le modifiche ?");
        const auto connection = m_objDS->Connection();
        ask = m_objDS->RowChanging(false, false) || m_objDS->RowTransitionState(false)
              || (m_blnTransStarted && connection->UseTransaction() && connection->TransUpdates() > 0);
    }
    if (m_blnTransStarted)
        prompt += kExCR + kExCR + QStringLiteral("N.B.: Tutte le variazioni effettuate all'interno di questa maschera verranno annullate...");
    if (!ask) return true;
    if (ui::MsgBox(prompt, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
        try {
            cdpControls->ActivateLastValidInputControl();
        } catch (const com::ComError &) {
            // No field to go back to: the focus stays where it is.
        }
        return false;
    }
    return true;
}

bool frmDataFormEx::Impl::AbandonRow(bool &error)
{
    error = false;
    try {
        const bool editable = !m_blnLockedByOther && !cdpControls->ReadOnly();
        if (editable && q->isVisible()
            && (m_objDS->RowChanging(false, true) || (m_objDS->Connection()->TransStarted() && m_blnTransStarted))) {
            if (!ConfirmAbandon({})) return false;
        }
        SetBusy(true);
        cdpControls->UnbindDataSource();
        if (editable) m_objDS->CancelRow();
        if (m_blnTransStarted) {
            m_objDS->Connection()->RollbackTrans(false);
            m_blnTransStarted = false;
        }
        takeBackInsertedRows();
        m_blnConfirmed = false;
        SetBusy(false);
        return true;
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        SetBusy(false);
        error = true;
        return false;
    }
}

} // namespace kforms
