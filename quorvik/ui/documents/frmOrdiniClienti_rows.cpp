// The order's rows: warehouse articles by code typed or scanned (or from
// the article list or a sector's list), the selected row's form, quantities,
// "+" and "-", deletion; the discount and its formula; free-article rows at
// their sale price, net or VAT included; the rows grids rebuilt after every
// change.

#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
#include "quorvik/ui/documents/DocumentRowEntry.h"
#include "quorvik/ui/documents/SalesRowEntry.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/reports/modBarcodeReader.h"
#include "quorvik/services/SettingsValues.h"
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

const QString kRowFields = QStringLiteral("*,Importo,QuantitàOrdine,Descrizione");
const QString kQuantity = QStringLiteral("QuantitàOrdine");
const QString kQuantityFields = QStringLiteral(
    "QuantitàOrdine,PrezzoUnitario,PercentualeSconto,PrezzoUnitarioFinale,ImportoListino,Importo,ImportoIVA,"
    "ImportoFinale,TipoArrotondamento,Quantità,QuantitàInOrdineClienti,QuantitàInOrdineFornitori,QuantitàFinale");

std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent = nullptr)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

void showError(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError({}, {});
}

} // namespace

// ---- rows by code --------------------------------------------------------------------

void frmOrdiniClienti::cmdAutoAdd_Click()
{
    if (!cmdAutoAdd->isVisible() || !cmdAutoAdd->isEnabled() || !m_objOrdini || !m_objDettagli) return;
    try {
        addArticle();
    } catch (const com::ComError &e) {
        showError(e);
        Set_FocusArticolo();
    }
}

void frmOrdiniClienti::addArticle()
{
    documentform::ArticleRowEntry entry{kQuantity, 1, isChecked(chkRequest_Quantita)};
    entry.discount = txtSconto->Text();
    entry.editQuantities = [this] { cmdEdit_Quantita_Click(); };
    const documentform::ArticleRowOutcome added = addArticleByCode(entry);
    if (!added.written) return;
    Refresh_Articoli(added.row);
    txtCode_Articolo->clear();
}

void frmOrdiniClienti::Refresh_Articoli(const com::Variant &vntSelectOID)
{
    if (!m_objOrdini) return;
    const auto rowsOf = [this](const char *reference) {
        auto rows = m_objOrdini->GetReference(QString::fromUtf8(reference), {}, com::Variant::missing(), vybDefault,
                                              kRowFields, oqoMissingParam, 0, false, true);
        modGlobal::AddReportTranslationField(*rows);
        return rows;
    };
    auto warehouse = rowsOf("Dettagli");
    auto free = rowsOf("DettagliLiberi");
    m_objDettagli = m_liberoNoMagazzino ? free : warehouse;
    m_objDettagliAltri = m_liberoNoMagazzino ? warehouse : free;

    dgDettagli->setDataSource(nullptr);
    dgDettagli1->setDataSource(nullptr);
    listenToRows(m_objDettagli);
    m_objDettagli->Refresh(false, false, false);
    m_objDettagliAltri->Refresh(false, false, false);
    dataForm(m_objDettagliAltri)->BindDataGridEx(dgDettagli1, m_objGridSetting, {QStringLiteral("Data")});

    lblArticoli1->setText(m_objDettagliAltri->Table()->Name() != free->Table()->Name()
                              ? QStringLiteral("> M A G A Z Z I N O")
                              : QStringLiteral("> L I B E R I"));
    const bool otherShown = !m_objDettagliAltri->DataEmpty();
    if (otherShown == dgDettagli1->isHidden()) {
        dgDettagli1->setVisible(otherShown);
        lblArticoli1->setVisible(otherShown);
        lnGridDiv->setVisible(otherShown);
        Form_Resize();
    }

    if (vntSelectOID.isEmpty() || modOSWinUtil::IsMissingValue(vntSelectOID)) {
        if (m_objDettagli->RowCount(false) <= 0) {
            Set_FocusArticolo();
            return;
        }
        m_objDettagli->RowLast();
    } else {
        m_objDettagli->MoveToRowOID(vntSelectOID);
    }
    if (!m_objDettagli->RowInvalid()) dgDettagli->setBookmark(m_objDettagli->Recordset()->Bookmark());
    Set_FocusArticolo();
}

// ---- the selected row ------------------------------------------------------------------

bool frmOrdiniClienti::selectedRowOrBeep()
{
    if (!m_objDettagli || !gridRowSelected()) {
        ui::Beep();
        return false;
    }
    return selectGridRow();
}

void frmOrdiniClienti::cmdEdit_Click()
{
    try {
        if (!selectedRowOrBeep()) return;
        const com::Variant oid = dataForm(m_objDettagli, this)->EditRow(true, {}, false);
        if (!oid.isNullish()) Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void frmOrdiniClienti::cmdEdit_Quantita_Click()
{
    try {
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

bool frmOrdiniClienti::stepQuantity(bool up)
{
    try {
        if (!m_objDettagli || m_objDettagli->RowInvalid() || !gridRowSelected()) {
            ui::Beep();
            return true;
        }
        if (!selectGridRow()) return true;
        const double q = m_objDettagli->ColValueNum(kQuantity).toDouble();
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
        Refresh_Articoli(m_objDettagli->UpdateRow(false));
    } catch (const com::ComError &e) {
        showError(e);
    }
    return true;
}

// ---- the code box, the ask-quantity box, the discount ------------------------------

void frmOrdiniClienti::txtCode_Articolo_Change()
{
    const QString text = txtCode_Articolo->text();
    if (text.isEmpty() || lblPrinterMsg->isVisible()) return;
    const QString code = modBarcodeReader::FilterScannedCode(text);
    if (code.isEmpty()) return;
    {
        const QSignalBlocker quiet(txtCode_Articolo);
        txtCode_Articolo->setText(code);
    }
    cmdAutoAdd_Click();
}

void frmOrdiniClienti::chkRequest_Quantita_Click()
{
    Set_FocusArticolo();
    SettingsSection(kProductName, traits().settingsSection)
        .write(QStringLiteral("ChiediQuantità"), isChecked(chkRequest_Quantita));
}

void frmOrdiniClienti::txtSconto_LostFocus()
{
    try {
        if (!documentform::ApplyDiscountToRows(this, txtSconto, m_objDettagli, m_objDettagliAltri)) return;
        if (m_objDettagli) Set_FocusArticolo();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void frmOrdiniClienti::cmdScontoFormula_Click() { documentform::AskDiscountFormula(txtSconto); }

// ---- free rows -------------------------------------------------------------------------

std::vector<std::pair<QString, com::Variant>>
frmOrdiniClienti::freeRowValues(const documentform::FreeArticleEntry &entry)
{
    return documentform::SalesFreeRowValues(entry, isChecked(chkPrzLibFinale), txtSconto->Text(), kQuantity);
}

QString frmOrdiniClienti::freeArticlePrice(clsDataSource &article)
{
    return documentform::SalesFreeArticlePrice(article, isChecked(chkPrzLibFinale));
}

void frmOrdiniClienti::chkPrzLibFinale_Click()
{
    SettingsSection(kProductName, kFreeArticlesSection)
        .write(QStringLiteral("UsaPrezzoVenditaFinale"), isChecked(chkPrzLibFinale));
    try {
        if (txtDescrizioneLib->text().isEmpty()) {
            txtDescrizioneLib->setFocus();
        } else {
            Refresh_ArticoloLib(txtDescrizioneLib->text());
            mskPrezzoLib->setFocus();
        }
    } catch (const com::ComError &) {
    }
}

} // namespace quorvik
