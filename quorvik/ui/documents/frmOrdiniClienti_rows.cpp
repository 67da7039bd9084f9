// The order's rows: warehouse articles by code typed or scanned (or from
// the article list or a sector's list), quantities, "+" and "-", deletion.
// The discount, free rows at sale prices and the rows grids are the
// customer forms' (CustomerDocumentForm).

#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentRowEntry.h"
#include "quorvik/ui/documents/SalesRowEntry.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QLabel>
#include <QLineEdit>

namespace quorvik {

using namespace salesform;

namespace {

const QString kQuantity = QStringLiteral("QuantitàOrdine");
// The columns cmdEdit_Quantita_Click opens for editing, in one comma-separated list without
// blanks.
const QString kQuantityFields = QStringLiteral(
    "QuantitàOrdine,PrezzoUnitario,PercentualeSconto,PrezzoUnitarioFinale,ImportoListino,Importo,ImportoIVA,"
    "ImportoFinale,TipoArrotondamento,Quantità,QuantitàInOrdineClienti,QuantitàInOrdineFornitori,QuantitàFinale");

std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent = nullptr)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

// ShowError gets no text here, so what it can report comes from the exception stored in Err just
// before.
void showError(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError({}, {});
}

} // namespace

// ---- rows by code --------------------------------------------------------------------

void frmOrdiniClienti::cmdAutoAdd_Click()
{
    // A hidden or disabled button can't be clicked, so this test matters when the handler is
    // called from code. Without an open order and its rows there is nothing to add to.
    if (!cmdAutoAdd->isVisible() || !cmdAutoAdd->isEnabled() || !m_objOrdini || !m_objDettagli) return;
    try {
        addArticle();
    } catch (const com::ComError &e) {
        // The failed code is cleared and the focus goes back to the article box, so the next scan
        // doesn't run on from the old text.
        txtCode_Articolo->clear();
        showError(e);
        Set_FocusArticolo();
    }
}

void frmOrdiniClienti::addArticle()
{
    // The entry tells the shared routine which column holds the quantity and whether the user
    // wants to be asked for it.
    documentform::ArticleRowEntry entry{kQuantity, 1, isChecked(chkRequest_Quantita)};
    // Taken from the box, not from the customer, so a discount the user has changed applies to the
    // rows added from then on.
    entry.discount = txtSconto->Text();
    // Quantities of a new row are edited through the same window as those of a selected one.
    entry.editQuantities = [this] { cmdEdit_Quantita_Click(); };
    const documentform::ArticleRowOutcome added = addArticleByCode(entry);
    // When no row was written the typed code stays in the box, where it can be corrected.
    if (!added.written) return;
    Refresh_Articoli(added.row);
    txtCode_Articolo->clear();
}

// ---- the selected row ------------------------------------------------------------------

void frmOrdiniClienti::cmdEdit_Quantita_Click()
{
    try {
        // The helper gives its own signal when no row is selected, so nothing more is shown here.
        if (!selectedRowOrBeep()) return;
        dataForm(m_objDettagli, this)
            ->EditRowFields(kQuantityFields, {}, {}, {}, {}, false, true,
                            m_objDettagli->ColValueStr(QStringLiteral("Descrizione")));
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void frmOrdiniClienti::cmdDeleteItem_Click()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        if (!m_objDettagli || !gridRowSelected()) {
            ui::Beep();
            Set_FocusArticolo();
            return;
        }
        message.ShowMsg(QStringLiteral("Eliminazione in corso..."), this);
        // The source has to stand on the row selected in the grid before DeleteRow, which works on
        // the current row. If it can't be moved there, nothing is deleted.
        if (!selectGridRow()) {
            message.Unload();
            return;
        }
        m_objDettagli->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        message.Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        message.Unload();
        showError(e);
    }
}

// Returns true on every path, even after a beep or an error, so the caller treats the key as
// handled.
bool frmOrdiniClienti::stepQuantity(bool up)
{
    try {
        if (!m_objDettagli || m_objDettagli->RowInvalid() || !gridRowSelected()) {
            ui::Beep();
            return true;
        }
        if (!selectGridRow()) return true;
        const double q = m_objDettagli->ColValueNum(kQuantity).toDouble();
        // Quantities step by one but pass over zero: from -1 up goes to 1, while 1 down stays at 1
        // with a beep. Otherwise 3 goes up to 4, and -2 up to -1.
        if (up && q == -1) {
            // One piece back never steps to none.
            m_objDettagli->setColValue(kQuantity, 1);
            ui::Beep();
        } else if (!up && q == 1) {
            ui::Beep();
            return true;
        } else {
            m_objDettagli->setColValueAdd(kQuantity, up ? 1 : -1);
        }
        // UpdateRow writes the row, and its result tells the reload which row to stand on.
        Refresh_Articoli(m_objDettagli->UpdateRow(false));
    } catch (const com::ComError &e) {
        showError(e);
    }
    return true;
}

} // namespace quorvik
