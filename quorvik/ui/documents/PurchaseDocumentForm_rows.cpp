// Rows by article code: the code field (typed, or scanned with its line
// end), the lookup, a new row at the article's purchase price or more of
// the same row, and the rows data sources rebuilt after every change.

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentRowEntry.h"
#include "quorvik/ui/documents/salesForm_p.h"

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

} // namespace

void PurchaseDocumentForm::cmdAutoAdd_Click()
{
    if (!cmdAutoAdd->isVisible() || !cmdAutoAdd->isEnabled() || !m_objDocumento) return;
    try {
        addArticle();
    } catch (const com::ComError &e) {
        txtCode_Articolo->clear();
        com::Err().set(e);
        modZentoFormUtility::ShowError(m_rows.addErrorText, {});
        if (m_rows.addErrorText.isEmpty()) Set_FocusArticolo();
    }
}

void PurchaseDocumentForm::addArticle()
{
    // One articles data source serves every code: each lookup sets its own
    // selection. The window outlives its documents, and a restore or a
    // change of archive opens a new connection: one made on the old, now
    // closed, would fail every code typed ("La connessione risulta chiusa").
    if (!m_objArticoli || m_objArticoli->Connection() != program().connection)
        m_objArticoli = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                            ->GetDataSource(program().connection, oqoSimple, false, {}, {}, {}, 0, kArticleFields);
    documentform::ArticleRowEntry entry{traits().quantityColumn, m_blnReso ? -1.0 : 1.0,
                                        salesform::isChecked(chkRequest_Quantita), true};
    entry.keepsImportedRows = m_rows.importedRowsApart;
    entry.articleFields = kArticleFields;
    entry.articles = m_objArticoli;
    // The article list, by description: of the parent table of the rows
    // shown, or of all the articles.
    if (!m_rows.articleListFromRows)
        entry.articleList = [] {
            return modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                ->GetDataSource(program().connection, oqoComplete, false, {}, QStringLiteral("Articoli.Descrizione"), {},
                                0, kArticleFields);
        };
    // The quantities are asked of the row selected in the grid.
    entry.editQuantities = [this] {
        Refresh_Articoli(m_objDettagli->RowOID());
        cmdEdit_Quantita_Click();
    };
    const int32_t rowsBefore = m_objDettagli->RowCount(false);
    const documentform::ArticleRowOutcome added = addArticleByCode(entry);
    if (!added.written) return;
    // One row added or raised, and nothing else (no components, no other
    // kind of row): the rows shown already hold it, so it is only selected.
    const bool oneRow = m_objDettagli->RowCount(false) == rowsBefore + (added.newRow ? 1 : 0)
                        && (!added.freeRows || added.freeRows->DataClosed());
    if (oneRow && m_objDettagli->FindRowOID(added.row, false))
        dgDettagli->setBookmark(m_objDettagli->Recordset()->Bookmark());
    else
        Refresh_Articoli(added.row);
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
