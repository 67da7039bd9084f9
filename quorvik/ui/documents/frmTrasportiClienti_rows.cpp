// Warehouse rows: by code typed or scanned (or from the article list or a
// sector's list), more of an equal row or a new one; the selected row's
// quantity, "+" and "-", delete. The discount, the row's form and the rows
// grids are the customer forms' (CustomerDocumentForm).

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/ArticleLookup.h"
#include "quorvik/ui/documents/DocumentGrids.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/reminders/frmMsgBeep.h"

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

const QString kArticleFields = QStringLiteral("*,PrezzoVendita,Descrizione,Deposito");
const QString kQuantity = QStringLiteral("QuantitàTrasporto");
const QString kQuantityFields = QStringLiteral(
    "QuantitàTrasporto,PrezzoUnitario,PercentualeSconto,PrezzoUnitarioFinale,ImportoListino,Importo,ImportoIVA,"
    "ImportoFinale,TipoArrotondamento,Riferimento,Quantità,QuantitàInOrdineClienti,QuantitàInOrdineFornitori,"
    "QuantitàFinale");

std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent = nullptr)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

com::Variant chooseArticle(const std::shared_ptr<clsDataSource> &articles, QWidget *parent)
{
    return dataForm(articles, parent)->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"),
                                                false, false, false);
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
    const QString text = txtCode_Articolo->text();
    std::shared_ptr<clsDataSource> articles;
    com::Variant article;
    double quantity = 0;
    com::Currency amount{};

    if (text.isEmpty()) {
        articles = m_objDettagli->GetParentSelection(vybDefault, oqoComplete, {}, false, kArticleFields,
                                                     QStringLiteral("Articoli.Descrizione"));
        article = chooseArticle(articles, nullptr);
        if (article.isNullish()) {
            Set_FocusArticolo();
            return;
        }
    } else {
        QString code = text;
        if (!modGlobal::ParseBarcodeData(text, code, quantity, amount)) {
            code = text;
            quantity = 0;
            amount = {};
        }
        articles = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                       ->GetDataSource(program().connection, oqoComplete, false, {}, {}, {}, 0, kArticleFields);
        if (documentrows::FindArticleByCode(*articles, code)) {
            if (articles->RowCount(true) < 2) {
                article = articles->RowOID();
            } else {
                article = chooseArticle(articles, this);
                if (article.isNullish()) {
                    txtCode_Articolo->clear();
                    Set_FocusArticolo();
                    return;
                }
            }
        } else {
            bool repeat = false;
            if (!frmMsgBeep::ShowMessage(this, QStringLiteral("Articolo non trovato...") + CR + CR
                                                   + QStringLiteral("Vuoi inserirlo ?"),
                                         {}, false, false, repeat)) {
                txtCode_Articolo->clear();
                return;
            }
            const int32_t size = articles->ColField(QStringLiteral("Codice"))->DataSize();
            if (code.size() > size)
                articles->RaiseException(QStringLiteral("Il Codice non può essere più di ") + QString::number(size)
                                         + QStringLiteral(" caratteri."));
            const QString codeColumn =
                program().options.ProgrLen_Articoli == 0 ? QStringLiteral("Codice") : QStringLiteral("CodiceAggiuntivo");
            article = dataForm(articles, this)->AddRow({codeColumn, code});
            if (article.isNullish()) {
                txtCode_Articolo->clear();
                return;
            }
            if (articles->RowAdded() && articles->ColValueNum(QStringLiteral("Quantità")).toDouble() != 0) {
                quantity = articles->ColValueNum(QStringLiteral("Quantità")).toDouble();
                articles->setColValue(QStringLiteral("Quantità"), 0);
                articles->UpdateRow();
            }
        }
    }

    const bool withAmount = amount.scaled != 0;
    if (quantity == 0 && !withAmount) quantity = m_blnReso ? -1 : 1;

    // More of an equal row already there, or a new row. A row imported from
    // another document (it has a reference text) is never merged into.
    bool newRow = isChecked(chkRequest_Quantita) || withAmount;
    if (!newRow) {
        articles->FindRowOID(article, false);
        newRow = articles->GetReference(QStringLiteral("UnitaMisura"))->ColValueBool(QStringLiteral("Decimali"));
    }
    const QString discount = txtSconto->Text();
    if (!newRow) {
        const QString where = m_objDettagli->ColParentQueryString(QStringLiteral("Articoli"), false, article)
                              + QStringLiteral(" AND ")
                              + m_objDettagli->ColQueryStringEx(QStringLiteral("PercentualeSconto"), false, discount,
                                                                omcMatchEqual, com::Variant::missing(),
                                                                QStringLiteral("%"), true, krxtMSJet);
        newRow = !m_objDettagli->FindFilter(where)
                 || m_objDettagli->ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble()
                        != m_objDettagli->ColValueNum(QStringLiteral("PrezzoVendita")).toDouble()
                 || !m_objDettagli->ColValueStr(QStringLiteral("Riferimento")).isEmpty();
    }
    com::Variant rowOID;
    if (!newRow) {
        rowOID = m_objDettagli->RowOID();
        m_objDettagli->setColValueAdd(kQuantity, quantity);
        m_objDettagli->UpdateRow(false);
    } else {
        // The article first: a row takes its columns from its article, so
        // what the code says comes after and stays.
        clsDataSource::FieldValues values{{m_objDettagli->Table()->ParentReferenceName(), article},
                                          {kQuantity, quantity}};
        // The rows declare no ImportoScarico: the amount read is the row's
        // Importo, from which its table derives the quantity.
        if (withAmount) values.emplace_back(QStringLiteral("Importo"), com::Variant(amount));
        values.emplace_back(QStringLiteral("PercentualeSconto"), discount);
        rowOID = m_objDettagli->AddRow(values);
        bool edited = false;
        if (!withAmount && m_objDettagli->ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble() == 0) {
            ui::MsgBox(QStringLiteral("< ") + m_objDettagli->ColValueStr(QStringLiteral("Descrizione"))
                           + QStringLiteral(" >") + CR + CR
                           + QStringLiteral("Prezzo di Vendita non identificato o dati incompleti..."),
                       ui::vbExclamation);
            m_objDettagli->setRemarkableFieldName(QStringLiteral("PrezzoUnitario"));
            dataForm(m_objDettagli, this)->EditRow(true, {}, false);
            edited = true;
        }
        if (isChecked(chkRequest_Quantita) && !edited) cmdEdit_Quantita_Click();
        auto assembly = m_objDettagli->GetParent(true, vybDefault, oqoMissingParam, QStringLiteral("Articoli"));
        auto freeRows = m_objTrasporti->GetReference(QStringLiteral("DettagliLiberi"));
        modGlobal::AddDistintaBaseRows(*assembly, m_objDettagli->ColValueNum(kQuantity).toDouble(), *m_objDettagli,
                                       *freeRows, m_objDettagli->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble());
    }
    Refresh_Articoli(rowOID);
    txtCode_Articolo->clear();
}

// ---- the selected row ------------------------------------------------------------------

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

} // namespace quorvik
