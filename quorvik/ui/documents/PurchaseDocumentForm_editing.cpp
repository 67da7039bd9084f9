// The selected row of a purchasing document: its quantity asked (a data form of the
// quantity and amounts, or a prompt storing a return's negative quantity),
// stepped by the spinner or "+" and "-", the row's own data form, and its
// deletion.

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <cmath>

namespace quorvik {

namespace {


std::shared_ptr<kforms::clsDataForm> rowForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

void showError(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError({}, {});
}

} // namespace

bool PurchaseDocumentForm::selectedRowOrBeep()
{
    if (!m_objDettagli || !gridRowSelected()) {
        ui::Beep();
        if (m_rows.focusBackAfterCommands) Set_FocusArticolo();
        return false;
    }
    return selectGridRow();
}

void PurchaseDocumentForm::cmdEdit_Quantita_Click()
{
    try {
        if (!selectedRowOrBeep()) return;
        const QString &kQuantity = traits().quantityColumn;
        const QString description = m_objDettagli->ColValueStr(QStringLiteral("Descrizione"));
        if (!m_blnReso || m_rows.returnPromptTitle.isEmpty()) {
            rowForm(m_objDettagli, this)->EditRowFields(m_rows.quantityFields, {}, {}, {}, {}, false, true, description);
            if (m_rows.focusBackAfterCommands) Set_FocusArticolo();
            return;
        }
        // A return's quantity is asked as a number and stored negative.
        const QString answer = ui::InputBox(QStringLiteral("IMPOSTARE LA QUANTITA' PER L'ARTICOLO:\r\r< ") + description
                                                + QStringLiteral(" >"),
                                            m_rows.returnPromptTitle, m_objDettagli->ColValueStr(kQuantity));
        if (!answer.isEmpty()) {
            double value = 0;
            if (!com::readTypedNumberText(answer, value)) {
                ui::MsgBox(QStringLiteral("Il valore impostato non è valido"), ui::vbExclamation);
            } else if (value != m_objDettagli->ColValueNum(kQuantity).toDouble()) {
                m_objDettagli->setColValue(kQuantity, -std::abs(value));
                m_objDettagli->UpdateRow(false);
                Refresh_Articoli(m_objDettagli->RowOID());
            }
        }
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void PurchaseDocumentForm::cmdEdit_Click()
{
    try {
        if (!selectedRowOrBeep()) return;
        const com::Variant oid = rowForm(m_objDettagli, this)->EditRow(true, {}, false);
        if (!oid.isNullish()) Refresh_Articoli(oid);
        if (m_rows.focusBackAfterCommands) Set_FocusArticolo();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void PurchaseDocumentForm::cmdDeleteItem_Click()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        if (!m_objDettagli || !gridRowSelected()) {
            ui::Beep();
            Set_FocusArticolo();
            return;
        }
        // No question: the key or button is the user's decision.
        message.ShowMsg(QStringLiteral("Eliminazione in corso..."), this);
        if (selectGridRow())
            m_objDettagli->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        message.Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        message.Unload();
        showError(e);
    }
}

void PurchaseDocumentForm::spinQuantita_UpClick()
{
    // The order and note forms step the row as their "+" key does.
    if (m_rows.keysStepQuantity) {
        stepQuantity(true);
        return;
    }
    // Without a selected row the spinner adds the article of the code.
    if (!m_objDettagli || m_objDettagli->RowInvalid() || !gridRowSelected()) {
        cmdAutoAdd_Click();
        return;
    }
    spinStep(true);
}

void PurchaseDocumentForm::spinQuantita_DownClick()
{
    // The order and note forms step the row as their "-" key does.
    if (m_rows.keysStepQuantity) {
        stepQuantity(false);
        return;
    }
    if (!gridRowSelected()) {
        ui::Beep();
        return;
    }
    spinStep(false);
}

void PurchaseDocumentForm::spinStep(bool up)
{
    try {
        if (!selectGridRow()) return;
        ui::Screen::setMousePointer(ui::vbHourglass);
        const QString &kQuantity = traits().quantityColumn;
        const double q = m_objDettagli->ColValueNum(kQuantity).toDouble();
        // One piece never steps to none: it turns to the other sign.
        double next = up ? q + 1 : q - 1;
        if ((up && q == -1) || (!up && q == 1)) {
            next = -q;
            ui::Beep();
        }
        m_objDettagli->setColValue(kQuantity, next);
        m_objDettagli->UpdateRow(false);
        ui::Screen::setMousePointer(ui::vbDefault);
        Refresh_Articoli(m_objDettagli->RowOID());
    } catch (const com::ComError &e) {
        ui::Screen::setMousePointer(ui::vbDefault);
        showError(e);
    }
}

bool PurchaseDocumentForm::stepQuantity(bool up)
{
    if (!m_rows.keysStepQuantity) {
        if (up) spinQuantita_UpClick();
        else spinQuantita_DownClick();
        return true;
    }
    try {
        if (!m_objDettagli || m_objDettagli->RowInvalid() || !gridRowSelected()) {
            ui::Beep();
            return true;
        }
        if (!selectGridRow()) return false;
        const QString &kQuantity = traits().quantityColumn;
        const double q = m_objDettagli->ColValueNum(kQuantity).toDouble();
        double next = up ? q + 1 : q - 1;
        if (up && q == -1) {
            next = 1;
            ui::Beep();
        } else if (!up && q == 1) {
            // An order never goes below one piece; a note turns to the other sign.
            ui::Beep();
            if (m_rows.minusStopsAtOne) return true;
            next = -1;
        }
        m_objDettagli->setColValue(kQuantity, next);
        m_objDettagli->UpdateRow(false);
        Refresh_Articoli(m_objDettagli->RowOID());
    } catch (const com::ComError &e) {
        showError(e);
    }
    return true;
}

} // namespace quorvik
