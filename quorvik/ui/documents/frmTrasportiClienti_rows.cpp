// Warehouse rows: by code typed or scanned (or from the article list or a
// sector's list), more of an equal row or a new one; the selected row's
// form, quantity, "+" and "-", delete; the discount and its formula; the
// rows grids rebuilt after every change.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/ArticleLookup.h"
#include "quorvik/ui/documents/DocumentRowEntry.h"
#include "quorvik/ui/documents/DocumentGrids.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_barcodes.h"
#include "quorvik/documents/rows/modGlobal_billOfMaterials.h"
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
#include "os/modOSWinUtil.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace quorvik {

using namespace salesform;

namespace {

const QString kRowFields = QStringLiteral("*,Importo,QuantitàTrasporto,Descrizione");
const QString kQuantity = QStringLiteral("QuantitàTrasporto");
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
    if (!cmdAutoAdd->isVisible() || !cmdAutoAdd->isEnabled() || !m_objTrasporti) return;
    try {
        addArticle();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
        Set_FocusArticolo();
    }
}

void frmTrasportiClienti::addArticle()
{
    documentform::ArticleRowEntry entry{kQuantity, m_blnReso ? -1.0 : 1.0, isChecked(chkRequest_Quantita)};
    entry.discount = txtSconto->Text();
    entry.keepsImportedRows = true;
    entry.editQuantities = [this] { cmdEdit_Quantita_Click(); };
    const documentform::ArticleRowOutcome added = addArticleByCode(entry);
    if (!added.written) return;
    Refresh_Articoli(added.row);
    txtCode_Articolo->clear();
}

void frmTrasportiClienti::Refresh_Articoli(const com::Variant &vntSelectOID)
{
    if (!m_objTrasporti) return;
    auto warehouse = m_objTrasporti->GetReference(QStringLiteral("Dettagli"), {}, com::Variant::missing(), vybDefault,
                                                  kRowFields, oqoMissingParam, 0, false, true);
    auto free = m_objTrasporti->GetReference(QStringLiteral("DettagliLiberi"), {}, com::Variant::missing(), vybDefault,
                                             kRowFields, oqoMissingParam, 0, false, true);
    modGlobal::AddReportTranslationField(*warehouse);
    modGlobal::AddReportTranslationField(*free);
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

bool frmTrasportiClienti::selectedRowOrBeep()
{
    if (!m_objDettagli || !gridRowSelected()) {
        ui::Beep();
        return false;
    }
    return selectGridRow();
}

void frmTrasportiClienti::cmdEdit_Click()
{
    try {
        if (!selectedRowOrBeep()) return;
        const com::Variant oid = dataForm(m_objDettagli, this)->EditRow(true, {}, false);
        if (!oid.isNullish()) Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
}

void frmTrasportiClienti::cmdEdit_Quantita_Click()
{
    try {
        if (!selectedRowOrBeep()) return;
        const QString description = m_objDettagli->ColValueStr(QStringLiteral("Descrizione"));
        if (!m_blnReso) {
            dataForm(m_objDettagli, this)->EditRowFields(kQuantityFields, {}, {}, {}, {}, false, true, description);
            return;
        }
        const QString answer = ui::InputBox(QStringLiteral("IMPOSTARE LA QUANTITA' PER L'ARTICOLO:") + CR + CR
                                                + QStringLiteral("< ") + description + QStringLiteral(" >"),
                                            QStringLiteral("Trasporto"), m_objDettagli->ColValueStr(kQuantity));
        if (answer.isEmpty()) return;
        if (!modOSWinUtil::IsNumericValue(com::Variant(answer))) {
            ui::MsgBox(QStringLiteral("Il valore impostato non è valido"), ui::vbExclamation);
            return;
        }
        const double value = modOSWinUtil::ValInvariant(answer);
        if (value == m_objDettagli->ColValueNum(kQuantity).toDouble()) return;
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

bool frmTrasportiClienti::stepQuantity(bool up)
{
    try {
        if (!m_objDettagli || m_objDettagli->RowInvalid() || !gridRowSelected()) {
            ui::Beep();
            return true;
        }
        m_objDettagli->Recordset()->setBookmark(dgDettagli->Bookmark());
        if (m_objDettagli->RowInvalid()) return true;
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
        const com::Variant oid = m_objDettagli->UpdateRow(false);
        Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showError();
    }
    return true;
}

// ---- the code field, the ask-quantity box, the discount ------------------------------

void frmTrasportiClienti::txtCode_Articolo_Change()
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

void frmTrasportiClienti::chkRequest_Quantita_Click()
{
    Set_FocusArticolo();
    SettingsSection(kProductName, QStringLiteral("TrasportiClienti"))
        .write(QStringLiteral("ChiediQuantità"), isChecked(chkRequest_Quantita));
}

void frmTrasportiClienti::txtSconto_LostFocus()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        if (!modOSWinUtil::IsNumericValue(com::Variant(txtSconto->Text()))) {
            txtSconto->setText(QStringLiteral("0"));
            txtSconto->setFocus();
            return;
        }
        txtSconto->setText(txtSconto->Text().replace(u'.', u','));
        if (!m_objDettagli) return;
        const com::Variant current = m_objDettagli->RowInvalid() ? com::Variant() : m_objDettagli->RowOID();
        const double discount = modOSWinUtil::ValInvariant(txtSconto->Text());
        // Searched among the open rows, which take the column's own name.
        const QString differs = m_objDettagli->ColQueryString(QStringLiteral("PercentualeSconto"), false, discount,
                                                              omcMatchNotEqual);
        if (m_objDettagli->FindRow(differs, false)
            && ui::MsgBox(QStringLiteral("Vuoi applicare lo sconto agli articoli già selezionati ?"),
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes) {
            message.ShowMsg(QStringLiteral("Aggiornamento sconto..."), this);
            const auto applyTo = [discount](clsDataSource &rows) {
                for (bool more = rows.RowFirst(); more; more = rows.RowNext()) {
                    rows.setColValue(QStringLiteral("PercentualeSconto"), discount);
                    rows.UpdateRow(false);
                }
            };
            applyTo(*m_objDettagli);
            if (program().options.Use_NoMagazzino && m_objDettagliAltri) applyTo(*m_objDettagliAltri);
            message.Unload();
        }
        if (!current.isNullish()) m_objDettagli->FindRowOID(current, false);
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        message.Unload();
        showError();
    }
}

void frmTrasportiClienti::cmdScontoFormula_Click()
{
    for (;;) {
        const QString formula = ui::InputBox(QStringLiteral("< CALCOLO SCONTO DA FORMULA >") + CR + CR
                                                 + QStringLiteral("supportati i segni '+' e '-'"),
                                             QStringLiteral("SCONTO FORMULA"));
        if (formula.isEmpty()) break;
        double result = 0;
        try {
            result = modZentoFormUtility::EvalPercFormula(formula);
        } catch (const com::ComError &) {
            result = 0;
        }
        if (result != 0) {
            txtSconto->setText(
                QString::number(vb::Round(com::Variant(result), com::Variant(int16_t(1))).toDouble(), 'f', 1)
                    .replace(u'.', u','));
            break;
        }
        ui::MsgBox(QStringLiteral("Formula non valida"), ui::vbOKOnly);
    }
    txtSconto->setFocus();
}

// ---- the grids ---------------------------------------------------------------------

void frmTrasportiClienti::bindRowsGrid()
{
    if (m_objDettagli)
        dataForm(m_objDettagli, this)->BindDataGridEx(dgDettagli, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("Data")});
}

} // namespace quorvik
