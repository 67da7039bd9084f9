// Rows by article code: the code field (typed, or scanned with its line
// end), the lookup, a new row at the article's purchase price or more of
// the same row, and the rows data sources rebuilt after every change.

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/ArticleLookup.h"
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

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

namespace {

const QString kArticleFields = QStringLiteral("*,PrezzoVendita,PrezzoAcquisto,Descrizione,Deposito");
constexpr char16_t CR = u'\r';

std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

com::Variant chooseArticle(const std::shared_ptr<clsDataSource> &articles, QWidget *parent)
{
    return dataForm(articles, parent)->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"),
                                                false, false, false);
}

} // namespace

void PurchaseDocumentForm::cmdAutoAdd_Click()
{
    if (!cmdAutoAdd->isVisible() || !cmdAutoAdd->isEnabled() || !m_objDocumento) return;
    try {
        addArticle();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(m_rows.addErrorText, {});
        if (m_rows.addErrorText.isEmpty()) Set_FocusArticolo();
    }
}

void PurchaseDocumentForm::addArticle()
{
    const QString text = txtCode_Articolo->text();
    // One articles data source serves every code: each lookup sets its own selection.
    if (!m_objArticoli)
        m_objArticoli = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                            ->GetDataSource(program().connection, oqoSimple, false, {}, {}, {}, 0, kArticleFields);
    auto articles = m_objArticoli;
    com::Variant article;
    double quantity = 0;
    com::Currency amount{};

    if (text.isEmpty()) {
        // The article list, by description: of the articles, or of the
        // parent table of the rows shown.
        articles = m_rows.articleListFromRows
                       ? m_objDettagli->GetParentSelection(vybDefault, oqoComplete, {}, false, kArticleFields,
                                                           QStringLiteral("Articoli.Descrizione"))
                       : modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                             ->GetDataSource(program().connection, oqoComplete, false, {},
                                             QStringLiteral("Articoli.Descrizione"), {}, 0, kArticleFields);
        article = chooseArticle(articles, this);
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
        if (documentrows::FindArticleByCode(*articles, code)) {
            if (articles->RowCount(true) <= 1) {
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
    const QString &qty = traits().quantityColumn;

    // More of a row already there, or a new row.
    bool newRow = salesform::isChecked(chkRequest_Quantita) || withAmount;
    if (!newRow) {
        articles->FindRowOID(article, false);
        newRow = articles->GetReference(QStringLiteral("UnitaMisura"))->ColValueBool(QStringLiteral("Decimali"));
    }
    if (!newRow)
        newRow = !m_objDettagli->FindRow(m_objDettagli->ColParentQueryString(QStringLiteral("Articoli"), false, article),
                                         false);
    // An imported row keeps what its source gave it.
    if (!newRow && m_rows.importedRowsApart)
        newRow = !m_objDettagli->ColValueStr(QStringLiteral("Riferimento")).isEmpty();
    const int32_t rowsBefore = m_objDettagli->RowCount(false);
    std::shared_ptr<clsDataSource> freeRows;
    com::Variant rowOID;
    if (!newRow) {
        rowOID = m_objDettagli->RowOID();
        m_objDettagli->setColValue(qty, m_objDettagli->ColValueNum(qty).toDouble() + quantity);
        m_objDettagli->UpdateRow(false);
    } else {
        // The article first: a row takes its columns from its article, so
        // what the code says comes after and stays.
        clsDataSource::FieldValues values{{m_objDettagli->Table()->ParentReferenceName(), article},
                                          {qty, quantity}};
        if (withAmount) values.emplace_back(QStringLiteral("Importo"), com::Variant(amount));
        rowOID = m_objDettagli->AddRow(values);
        bool edited = false;
        if (!withAmount && m_objDettagli->ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble() == 0) {
            ui::MsgBox(QStringLiteral("< ") + m_objDettagli->ColValueStr(QStringLiteral("Descrizione"))
                           + QStringLiteral(" >") + CR + CR
                           + QStringLiteral("Prezzo di Acquisto non identificato o dati incompleti..."),
                       ui::vbExclamation);
            dataForm(m_objDettagli, this)->EditRow(true, {}, false);
            edited = true;
        }
        if (salesform::isChecked(chkRequest_Quantita) && !edited) {
            Refresh_Articoli(rowOID);
            cmdEdit_Quantita_Click();
        }
        auto assembly = m_objDettagli->GetParent(true, vybDefault, oqoMissingParam, QStringLiteral("Articoli"));
        freeRows = m_objDocumento->GetReference(QStringLiteral("DettagliLiberi"));
        modGlobal::AddDistintaBaseRows(*assembly, m_objDettagli->ColValueNum(qty).toDouble(), *m_objDettagli,
                                       *freeRows, m_objDettagli->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble());
    }
    // One row added or raised, and nothing else (no components, no other
    // kind of row): the rows shown already hold it, so it is only selected.
    const bool oneRow = m_objDettagli->RowCount(false) == rowsBefore + (newRow ? 1 : 0)
                        && (!freeRows || freeRows->DataClosed());
    if (oneRow && m_objDettagli->FindRowOID(rowOID, false)) dgDettagli->setBookmark(m_objDettagli->Recordset()->Bookmark());
    else Refresh_Articoli(rowOID);
    txtCode_Articolo->clear();
    if (m_rows.focusBackAfterCommands) Set_FocusArticolo();
}

void PurchaseDocumentForm::Refresh_Articoli(const com::Variant &vntSelectOID)
{
    if (!m_objDocumento) return;
    const Kestrel_OptionBoolean cache = m_rows.rowsCacheOff ? vybFalse : vybDefault;
    auto warehouse = m_objDocumento->GetReference(QStringLiteral("Dettagli"), {}, com::Variant::missing(), cache,
                                                  m_rows.rowFields, oqoMissingParam, 0, false, true);
    auto free = m_objDocumento->GetReference(QStringLiteral("DettagliLiberi"), {}, com::Variant::missing(), cache,
                                             m_rows.rowFields, oqoMissingParam, 0, false, true);
    modGlobal::AddReportTranslationField(*warehouse);
    modGlobal::AddReportTranslationField(*free);
    m_objDettagli = m_liberoNoMagazzino ? free : warehouse;
    m_objDettagli1 = m_liberoNoMagazzino ? warehouse : free;

    dgDettagli->setDataSource(nullptr);
    dgDettagli1->setDataSource(nullptr);
    listenToRows(m_objDettagli);
    m_objDettagli->Refresh(false, false, false);
    m_objDettagli1->Refresh(false, false, false);
    kforms::clsKestrelForm::Implicit()
        ->GetDataForm(m_objDettagli1, this)
        ->BindDataGridEx(dgDettagli1, m_objGridSetting, {m_rows.hiddenDateField});

    lblArticoli1->setText(m_objDettagli1->Table()->Name() == free->Table()->Name() ? QStringLiteral("> L I B E R I")
                                                                                    : QStringLiteral("> M A G A Z Z I N O"));
    const bool otherShown = !m_objDettagli1->DataEmpty();
    if (otherShown == dgDettagli1->isHidden()) {
        dgDettagli1->setVisible(otherShown);
        lblArticoli1->setVisible(otherShown);
        lnGridDiv->setVisible(otherShown);
        Form_Resize();
    }

    if (vntSelectOID.isEmpty() || modOSWinUtil::IsMissingValue(vntSelectOID)) {
        if (m_objDettagli->DataEmpty()) {
            Set_FocusArticolo();
            return;
        }
        m_objDettagli->RowLast();
    } else {
        m_objDettagli->MoveToRowOID(vntSelectOID);
    }
    if (!m_objDettagli->DataEmpty()) dgDettagli->setBookmark(m_objDettagli->Recordset()->Bookmark());
    Set_FocusArticolo();
}

// ---- the code field -------------------------------------------------------------

void PurchaseDocumentForm::txtCode_Articolo_Change()
{
    if (m_rows.codeChangeGuarded) {
        const QLabel *printing = findChild<QLabel *>(QStringLiteral("lblPrinterMsg"));
        if (txtCode_Articolo->text().isEmpty() || (printing && printing->isVisible())) return;
    }
    const QString code = modBarcodeReader::FilterScannedCode(txtCode_Articolo->text());
    if (code.isEmpty()) return;
    {
        const QSignalBlocker quiet(txtCode_Articolo);
        txtCode_Articolo->setText(code);
    }
    cmdAutoAdd_Click();
}

void PurchaseDocumentForm::chkRequest_Quantita_Click()
{
    Set_FocusArticolo();
    SettingsSection(kProductName, traits().settingsSection)
        .write(QStringLiteral("ChiediQuantità"), salesform::isChecked(chkRequest_Quantita));
}

} // namespace quorvik
