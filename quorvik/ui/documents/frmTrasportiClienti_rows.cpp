// Warehouse rows: by code typed or scanned (or from the article list or a
// sector's list), more of an equal row or a new one; the selected row's
// quantity, "+" and "-", delete. The discount, the row's form and the rows
// grids are the customer forms' (CustomerDocumentForm).

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentRowEntry.h"
#include "quorvik/ui/documents/DocumentGrids.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/reports/modBarcodeReader.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace quorvik {

using namespace salesform;

namespace {

// The quantity column that adding, editing and stepping share, so all three act on the same value.
const QString kQuantity = QStringLiteral("QuantitàTrasporto");
// Fields offered when the quantity of an ordinary row is edited; a return asks for the quantity
// alone and does not use this list.
const QString kQuantityFields = QStringLiteral(
    "QuantitàTrasporto,PrezzoUnitario,PercentualeSconto,PrezzoUnitarioFinale,ImportoListino,Importo,ImportoIVA,"
    "ImportoFinale,TipoArrotondamento,Riferimento,Quantità,QuantitàInOrdineClienti,QuantitàInOrdineFornitori,"
    "QuantitàFinale");

std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent = nullptr)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

void showError() { modZentoFormUtility::ShowError({}, {}); }

} // namespace

void frmTrasportiClienti::cmdAutoAdd_Click()
{
    // The button's state is tested here too, so a direct call does nothing while it is hidden or
    // disabled, or while no note is held.
    if (!cmdAutoAdd->isVisible() || !cmdAutoAdd->isEnabled() || !m_objTrasporti) return;
    try {
        addArticle();
    } catch (const com::ComError &e) {
        // Emptied after an error, so that the next code typed or scanned is not appended to the
        // failed one.
        txtCode_Articolo->clear();
        com::Err().set(e);
        showError();
        Set_FocusArticolo();
    }
}

void frmTrasportiClienti::addArticle()
{
    // Describes the row to addArticleByCode: one code counts 1, or -1 on a return. The callback
    // lets that shared code open this form's quantity editing.
    documentform::ArticleRowEntry entry{kQuantity, m_blnReso ? -1.0 : 1.0, isChecked(chkRequest_Quantita)};
    entry.discount = txtSconto->Text();
    entry.keepsImportedRows = true;
    entry.editQuantities = [this] { cmdEdit_Quantita_Click(); };
    const documentform::ArticleRowOutcome added = addArticleByCode(entry);
    // With nothing written, the grid and the typed code stay as they are; the code is cleared only
    // after the new row has been shown.
    if (!added.written) return;
    Refresh_Articoli(added.row);
    txtCode_Articolo->clear();
}

// ---- the selected row ------------------------------------------------------------------

void frmTrasportiClienti::cmdEdit_Quantita_Click()
{
    try {
        if (!selectedRowOrBeep()) return;
        const QString description = m_objDettagli->ColValueStr(QStringLiteral("Descrizione"));
        // Ordinary rows open the full field form. A return goes through a plain prompt instead, so
        // its sign can be forced before writing.
        if (!m_blnReso) {
            dataForm(m_objDettagli, this)->EditRowFields(kQuantityFields, {}, {}, {}, {}, false, true, description);
            return;
        }
        const QString answer = ui::InputBox(QStringLiteral("IMPOSTARE LA QUANTITA' PER L'ARTICOLO:") + CR + CR
                                                + QStringLiteral("< ") + description + QStringLiteral(" >"),
                                            QStringLiteral("Trasporto"), m_objDettagli->ColValueStr(kQuantity));
        // Cancelling the prompt and leaving it blank both come back empty, and both leave the row
        // unchanged.
        if (answer.isEmpty()) return;
        double value = 0;
        if (!com::readTypedNumberText(answer, value)) {
            ui::MsgBox(QStringLiteral("Il valore impostato non è valido"), ui::vbExclamation);
            return;
        }
        // Compared before the sign is forced. On a row of -3, typing -3 writes nothing, while
        // typing 3 differs and writes -3 again.
        if (value == m_objDettagli->ColValueNum(kQuantity).toDouble()) return;
        // A return keeps its quantities negative however they are typed: 5 and -5 are both stored
        // as -5.
        m_objDettagli->setColValue(kQuantity, -std::abs(value));
        const com::Variant oid = m_objDettagli->UpdateRow(false);
        Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

void frmTrasportiClienti::cmdDeleteItem_Click()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        if (dgDettagli->Bookmark().isNullish() || !m_objDettagli) {
            ui::Beep();
            Set_FocusArticolo();
            return;
        }
        message.ShowMsg(QStringLiteral("Eliminazione in corso..."), this);
        // The recordset may stand on another row than the grid, so it is moved to the selected one
        // before deleting; otherwise the wrong row could go. A row found invalid after the move is
        // left alone.
        m_objDettagli->Recordset()->setBookmark(dgDettagli->Bookmark());
        if (m_objDettagli->RowInvalid()) {
            message.Unload();
            return;
        }
        m_objDettagli->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        message.Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        message.Unload();
        showError();
    }
}

// Adds or takes one piece on the selected row. Returns true on every path, including the ones that
// only beep or show an error.
bool frmTrasportiClienti::stepQuantity(bool up)
{
    try {
        if (!m_objDettagli || m_objDettagli->RowInvalid() || !gridRowSelected()) {
            ui::Beep();
            return true;
        }
        // As in deletion, the recordset is first brought to the grid's row, and validity is tested
        // again after the move.
        m_objDettagli->Recordset()->setBookmark(dgDettagli->Bookmark());
        if (m_objDettagli->RowInvalid()) return true;
        // Repeated "-" from 2 gives 1, -1, -2, with a beep where the sign turns. Only exactly 1
        // and -1 are special: 0.5 stepped down becomes -0.5.
        const double q = m_objDettagli->ColValueNum(kQuantity).toDouble();
        // One piece never steps to none: it turns to the other sign.
        if (up && q == -1) {
            m_objDettagli->setColValue(kQuantity, 1);
            ui::Beep();
        } else if (!up && q == 1) {
            m_objDettagli->setColValue(kQuantity, -1);
            ui::Beep();
        } else {
            m_objDettagli->setColValueAdd(kQuantity, up ? 1 : -1);
        }
        // The identifier returned by the write goes to Refresh_Articoli, so the refresh knows
        // which row was changed.
        const com::Variant oid = m_objDettagli->UpdateRow(false);
        Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
    return true;
}

} // namespace quorvik
