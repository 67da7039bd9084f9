// Row editing from the sales form (quantity, "+" and "-", the row's form,
// delete, the discount and its formula, the note) and the form's keyboard.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/SalesRowEntry.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/data/KeyCodes.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QLineEdit>
#include <QTextCursor>

#include <cmath>

namespace quorvik {

using namespace salesform;

namespace {

std::shared_ptr<kforms::clsDataForm> rowForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

void showError()
{
    modZentoFormUtility::ShowError({}, {});
}

// Columns handed to EditRowFields by cmdEdit_Quantita_Click when the sale is not a return. The
// names are separated by commas without spaces and must match the columns of the rows' data
// source.
const QString kQuantityFields = QStringLiteral(
    "QuantitàScarico,PrezzoUnitario,TipoRegolaPrezzo,PercentualeSconto,PrezzoUnitarioFinale,ImportoListino,Importo,"
    "ImportoIVA,ImportoFinale,TipoArrotondamento,Riferimento,Quantità,QuantitàInOrdineClienti,"
    "QuantitàInOrdineFornitori,QuantitàFinale");

// Function keys the runtime's table leaves out.
enum : int16_t { kKeyF5 = 116, kKeyF7 = 118, kKeyF9 = 120, kKeyF10 = 121, kKeyF11 = 122, kKeyW = 87 };

} // namespace

// Moves the rows' recordset to the row marked in the grid, so that the column reads and edits that
// follow act on what the user sees. Callers must stop on false. With no marked row or no data
// source it also beeps; an invalid row gives false silently.
bool frmVendite::selectGridRow()
{
    const com::Variant mark = dgDettagli->Bookmark();
    if (mark.isNullish() || !m_objDettagliVendite) {
        ui::Beep();
        return false;
    }
    m_objDettagliVendite->Recordset()->setBookmark(mark);
    return !m_objDettagliVendite->RowInvalid();
}

// Has two paths. A normal sale opens the row's form on the quantity and price fields. A return
// asks for the quantity alone and stores it as a negative number.
void frmVendite::cmdEdit_Quantita_Click()
{
    try {
        if (!selectGridRow()) return;
        const QString description = m_objDettagliVendite->ColValueStr(QStringLiteral("Descrizione"));
        if (!m_blnReso) {
            rowForm(m_objDettagliVendite, this)->EditRowFields(kQuantityFields, {}, {}, {}, {}, false, true, description);
            return;
        }
        const QString current = m_objDettagliVendite->ColValueStr(QStringLiteral("QuantitàScarico"));
        const QString answer = ui::InputBox(QStringLiteral("IMPOSTARE LA QUANTITA' PER L'ARTICOLO:") + CR + CR
                                                + QStringLiteral("< ") + description + QStringLiteral(" >"),
                                            QStringLiteral("Vendita"), current);
        // An empty answer leaves the quantity untouched.
        if (answer.isEmpty()) return;
        double value = 0;
        if (!com::readTypedNumberText(answer, value)) {
            ui::MsgBox(QStringLiteral("Il valore impostato non è valido"), ui::vbExclamation);
            return;
        }
        if (value == m_objDettagliVendite->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble()) return;
        // The sign typed does not matter on a return: both 3 and -3 are stored as -3.
        m_objDettagliVendite->setColValue(QStringLiteral("QuantitàScarico"), -std::abs(value));
        // UpdateRow gives back the row's OID, which is passed to Refresh_Articoli so that the
        // refresh knows which row was changed.
        const com::Variant oid = m_objDettagliVendite->UpdateRow(false);
        Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

// Adds or takes away one piece on the grid's current row, saves it and refreshes the rows.
// Form_KeyPress calls it for "+" and "-". The row is checked twice, because moving to the grid's
// bookmark can land on a row that is no longer valid.
void frmVendite::stepQuantity(bool up)
{
    try {
        if (!m_objDettagliVendite || m_objDettagliVendite->RowInvalid() || dgDettagli->Bookmark().isNullish()) {
            ui::Beep();
            return;
        }
        m_objDettagliVendite->Recordset()->setBookmark(dgDettagli->Bookmark());
        if (m_objDettagliVendite->RowInvalid()) return;
        const double q = m_objDettagliVendite->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble();
        double next = up ? q + 1 : q - 1;
        // One piece never steps to none: it turns to the other sign.
        if (up && q == -1) next = 1;
        // Stepping up from -1 would give 0 and becomes 1; stepping down from 1 becomes -1. From 2
        // down to 1 there is no sign change, so nothing special happens.
        if (!up && q == 1) next = -1;
        // Beeps only when the sign has just turned, which is the one case where both the old and
        // the new quantity are a single piece.
        if (std::abs(next) == 1 && std::abs(q) == 1) ui::Beep();
        m_objDettagliVendite->setColValue(QStringLiteral("QuantitàScarico"), next);
        const com::Variant oid = m_objDettagliVendite->UpdateRow(false);
        Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

void frmVendite::cmdEdit_Click()
{
    try {
        if (!selectGridRow()) return;
        const com::Variant oid = rowForm(m_objDettagliVendite, this)->EditRow(true, {}, false);
        // A null OID means there is no row to point the refresh at, so the list stays as it is.
        if (!oid.isNullish()) Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

// Deletes the row marked in the grid while a progress message is shown. Each way out after ShowMsg
// unloads that message, including the invalid row and the error path, and a new exit must do the
// same or the message stays up.
void frmVendite::cmdDeleteItem_Click()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        if (dgDettagli->Bookmark().isNullish() || !m_objDettagliVendite) {
            ui::Beep();
            Set_FocusArticolo();
            return;
        }
        message.ShowMsg(QStringLiteral("Eliminazione in corso..."), this);
        // The recordset may stand on another row than the grid, so it is moved to the grid's
        // bookmark first; otherwise DeleteRow would act on the wrong row.
        m_objDettagliVendite->Recordset()->setBookmark(dgDettagli->Bookmark());
        if (m_objDettagliVendite->RowInvalid()) {
            message.Unload();
            return;
        }
        m_objDettagliVendite->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        message.Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        // The progress message goes away before the error is shown.
        message.Unload();
        showError();
    }
}

// ApplyDiscountToRows gets both row sources, the main one and m_objDettagliVenditeAltri. When it
// returns false the focus is left where the user put it; otherwise it goes back to the article
// entry, provided there are rows.
void frmVendite::txtSconto_LostFocus()
{
    try {
        if (!documentform::ApplyDiscountToRows(this, txtSconto, m_objDettagliVendite, m_objDettagliVenditeAltri))
            return;
        if (m_objDettagliVendite) Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

void frmVendite::cmdScontoFormula_Click() { documentform::AskDiscountFormula(txtSconto); }

void frmVendite::cmdAddRiferimento_Click()
{
    // A note that is empty or only blanks is replaced by the reference text; any other note keeps
    // its text and gets the reference on a new line. So "abc" becomes "abc", a line break and
    // "Rif. DDT N° ".
    const QString note = txtNote->Text();
    txtNote->setText(note.trimmed().isEmpty() ? QStringLiteral("Rif. DDT N° ")
                                              : note + QStringLiteral("\r\nRif. DDT N° "));
    txtNote->setFocus();
    // The cursor goes to the end so that the number can be typed straight after the reference.
    txtNote->moveCursor(QTextCursor::End);
}

void frmVendite::cmdEdit_Note_Click()
{
    if (!m_objVendite) return;
    QString text = txtNote->Text();
    // The editor works on the local copy in text. The Note column is written only when
    // ShowTextEdit returns true, so otherwise the stored note does not change.
    if (kforms::clsKestrelForm::Implicit()->ShowTextEdit(text, QStringLiteral("RIFERIMENTI / NOTE"), krxdLargeText,
                                                         this))
        m_objVendite->setColValue(QStringLiteral("Note"), text);
}

// ---- keys -------------------------------------------------------------------------

void frmVendite::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    // The first table holds the keys that work wherever the focus is. The second is skipped while
    // the focus is in the data panel or one of its children, so there the arrows, F2, F10 and F12
    // stay with the panel.
    if (keyTable1(keyCode, shift)) return;
    QWidget *focused = ActiveControl();
    if (focused && (focused == DataPanel || DataPanel->isAncestorOf(focused))) return;
    keyTable2(keyCode, shift);
}

// Returns true when the key was used, and then sets keyCode to 0 so that nothing else acts on it.
// A case that returns false leaves the key untouched, and Form_KeyDown goes on to the second
// table.
bool frmVendite::keyTable1(int16_t &keyCode, int16_t shift)
{
    const auto invert = [](ui::CheckBox *box) { setChecked(box, !isChecked(box)); };
    const bool modified = (shift & (ui::vbShiftMask | ui::vbCtrlMask | ui::vbAltMask)) != 0;
    switch (keyCode) {
    case kKeyF7:
        cmdAddRiferimento_Click();
        break;
    case kKeyF11:
        // A disabled box must not be switched from the keyboard, so F11 is passed on instead of
        // being used up.
        if (!chkEnable_Accompagnatoria->isEnabled()) return false;
        invert(chkEnable_Accompagnatoria);
        break;
    case ui::vbKeyF3:
        // Only Ctrl matters here: Shift+F3 and Alt+F3 act like plain F3. For F4 and F5 below, any
        // of the three modifiers picks the second meaning.
        if (shift & ui::vbCtrlMask) {
            mnuEnableTouchFunctions->trigger();
        } else {
            Toggle_ClassType();
        }
        break;
    case ui::vbKeyF4:
        invert(modified ? chkFiscalRecord : chkPrint_Ricevute);
        break;
    case kKeyF5:
        if (modified) invert(chkRequest_Quantita);
        else cmdEdit_Quantita_Click();
        break;
    case kKeyF9:
        cmdLoadFrom->Click();
        break;
    case kKeyW:
        // The whole shift state is compared, so Alt must be the only modifier: Ctrl+Alt+W is not
        // taken, and a plain W can still be typed.
        if (shift != ui::vbAltMask) return false;
        mnuOnLIneService->trigger();
        break;
    default:
        return false;
    }
    keyCode = 0;
    return true;
}

// A case that returns leaves the key to the focused control; a case that breaks uses it up through
// the last line.
void frmVendite::keyTable2(int16_t &keyCode, int16_t)
{
    switch (keyCode) {
    case ui::vbKeyDown:
    case ui::vbKeyUp:
        // The arrows move the article help list while the focus stays where it is. With the list
        // hidden they keep their normal meaning.
        if (!lstHelp_ArticoliLib->isVisible()) return;
        if (const int count = lstHelp_ArticoliLib->ListCount(); count > 0) {
            const int at = lstHelp_ArticoliLib->ListIndex();
            // With nothing selected, either arrow picks the first item. At the first or last item
            // the selection stays put, without wrapping round: in a list of 3, Down at index 2
            // changes nothing, yet the key is still used up.
            if (at < 0) lstHelp_ArticoliLib->setListIndex(0);
            else if (keyCode == ui::vbKeyDown && at + 1 < count) lstHelp_ArticoliLib->setListIndex(at + 1);
            else if (keyCode == ui::vbKeyUp && at > 0) lstHelp_ArticoliLib->setListIndex(at - 1);
        }
        break;
    case ui::vbKeyRight:
        // The right arrow leaves for the grid only from an empty code box. With text in the box it
        // has to move the caret.
        if (!txtCode_Articolo->text().isEmpty() || ActiveControl() != txtCode_Articolo) return;
        dgDettagli->setFocus();
        break;
    case ui::vbKeyF2:
        // F2 follows the kind of entry in use: the free article search when m_liberoNoMagazzino is
        // set, the automatic add otherwise.
        if (m_liberoNoMagazzino) Search_ArticoloLib();
        else cmdAutoAdd_Click();
        break;
    case ui::vbKeyF12:
        cmdEdit_Click();
        break;
    case kKeyF10:
        cmdDeleteItem_Click();
        break;
    default:
        return;
    }
    keyCode = 0;
}

// Turns "+" and "-" into quantity steps, but only from the grid, the article code box or the free
// description box. Elsewhere the signs are ordinary text.
void frmVendite::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii != u'+' && keyAscii != u'-') return;
    QWidget *focused = ActiveControl();
    if (focused != dgDettagli && !dgDettagli->isAncestorOf(focused) && focused != txtCode_Articolo
        && focused != txtDescrizioneLib)
        return;
    const auto emptyOrHidden = [](const QLineEdit *box) { return box->isHidden() || box->text().isEmpty(); };
    // Once either box holds text, the sign is part of what is being typed. A hidden box counts as
    // empty, so leftover text in it does not block the step.
    if (!emptyOrHidden(txtCode_Articolo) || !emptyOrHidden(txtDescrizioneLib)) return;
    stepQuantity(keyAscii == u'+');
    // Clearing the character keeps the sign from also being typed into the focused box.
    keyAscii = 0;
}

} // namespace quorvik
