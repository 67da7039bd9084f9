// The header of the open document: everything that depends on it rebuilt,
// the print boxes set from the document type, and the header panel's events.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "ui/data/DataCombo.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

using namespace salesform;


// Rebuilds the form around the open sale and keeps its dependent controls in step with it.
// Refresh_Form reads the customer and the causale first, since the return flag taken from the
// causale decides the preset quantity further down, then shows either the free panel or the
// warehouse controls, and ends with rows and totals. The print boxes follow from the document type
// in Refresh_TipoDocumento. The panel events refresh stale rows, place the destination picker and
// send the focus back to the article entry.
void frmVendite::Refresh_Form()
{
    try {
        // Comes before any read of the sale, so that the fields read below can include what was
        // still held in the bound controls.
        modZentoFormUtility::CommitBoundControls(this);

        auto customer = m_objVendite->GetReference(QStringLiteral("Cliente"));
        // The customer's discount put here is the one cmdAdd_ArticoloLib_Click passes to each free
        // row it adds.
        txtSconto->setText(customer->ColValueStr(QStringLiteral("PercentualeSconto")));
        const QString status = customer->ColValueStr(QStringLiteral("Stato"));
        if (!status.isEmpty()) {
            const QString text = customer->ColConstMatchValue(QStringLiteral("Stato"));
            imgStatus->setVisible(true);
            imgStatus->setProperty("Tag", QStringLiteral("< STATO CLIENTE >") + CR + CR + text);
            imgStatus->setToolTip(QStringLiteral("STATO CLIENTE: ") + CR + text);
        } else {
            imgStatus->setVisible(false);
            imgStatus->setProperty("Tag", QString());
            imgStatus->setToolTip({});
        }
        Refresh_OpzioniDestinazione();

        auto reason = m_objVendite->GetReference(QStringLiteral("Causale"));
        // Must be set before the quantity is preset below: a matching causale makes it -1, any
        // other 1.
        m_blnReso = modGlobal::MatchTipoOperazione(*reason, modGlobal::kCustomerSide);
        Refresh_TipoDocumento();

        DataPanel->setDataSource(m_objVendite);
        kforms::clsKestrelForm::Implicit()->GetDataForm(m_objVendite, this)->BindColControl(QStringLiteral("Note"), txtNote);

        if (m_liberoNoMagazzino) {
            prepareFreeArticleControls();
            // The preparation may have closed the form through Unload, so the sale is tested again
            // before the code below uses it.
            if (!m_objVendite) return;
        }
        picControls_Lib->setVisible(m_liberoNoMagazzino);
        txtCode_Articolo->setVisible(!m_liberoNoMagazzino);
        cmdAutoAdd->setVisible(!m_liberoNoMagazzino);
        chkRequest_Quantita->setVisible(!m_liberoNoMagazzino);
        // The flag already holds this kind, so a click raised by this line ends at the equality
        // test in cboClassType_Click.
        cboClassType->setListIndex(m_liberoNoMagazzino ? 1 : 0);

        // Both are hidden first; then warehouse rows bring back the touch panel or the sectors
        // grid, while free rows leave both hidden.
        dgSettori->hide();
        pnlTouch->hide();
        if (!m_liberoNoMagazzino) {
            if (mnuEnableTouchFunctions->isChecked()) {
                refreshTouch();
            } else {
                // The Settore column adds the department in brackets when there is one: sector
                // Pane in department Forno reads "Pane  (Forno)", and without a department just
                // "Pane".
                m_objSettori = modZentoFormUtility::GetTable(QStringLiteral("Settori"))
                                   ->GetDataSource(program().connection, oqoSimple, false, {},
                                                   QStringLiteral("Descrizione,Reparti.Descrizione"), {}, 0,
                                                   QStringLiteral("*,IIF(Reparti.Descrizione<>'',Descrizione & '  (' & "
                                                                  "Reparti.Descrizione & ')',  Descrizione) AS Settore"));
                kforms::clsKestrelForm::Implicit()->GetDataForm(m_objSettori, this)->BindDataGrid(dgSettori, {QStringLiteral("OID")});
                dgSettori->show();
            }
        }
        mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
        // Disabled in one case only: the sale is an accompagnatoria and Use_Ordini is off.
        cmdLoadFrom->setEnabled(!(m_blnAccompagnatoria && !program().options.Use_Ordini));
        // The warnings tell of the current grid row, so those of the former rows are cleared
        // before the rows are refreshed; dgDettagli_RowColChange lights them again.
        for (QLabel *warning : {lblSottoScorta, lblReso, lblScontoElevato}) warning->setEnabled(false);
        chkEnable_Accompagnatoria->setEnabled(!m_objVendite->ColValueBool(QStringLiteral("Archiviato")));
        setChecked(chkEnable_Accompagnatoria, m_blnAccompagnatoria);

        Refresh_Articoli();
        // The sale is tested once more in case it was let go while the rows were being refreshed.
        if (m_objVendite) Refresh_Totali(*m_objVendite);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // An archive out of reach keeps the document here, for when it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

void frmVendite::prepareFreeArticleControls()
{
    // A panel that cannot be prepared closes the form, so a caller must test m_objVendite before
    // going on.
    if (!documentform::PrepareFreeArticlePanel(freePanel(), txtCode_Articolo, QStringLiteral("DettagliVenditeLib"),
                                              QStringLiteral("QuantitàScarico")))
        Unload();
}

void frmVendite::Refresh_TipoDocumento()
{
    // A stored sale already archived gets neither print box, while one still being added is
    // treated by its document type even if marked archived.
    if (m_objVendite->ColValueBool(QStringLiteral("Archiviato")) && !m_objVendite->RowAdding()) {
        setChecked(chkFiscalRecord, false);
        setChecked(chkPrint_Ricevute, false);
    } else {
        auto type = m_objVendite->GetReference(QStringLiteral("TipoDocumento"));
        if (type->ColValueNum(QStringLiteral("Ambito")).toLong() == 3) {
            // The boxes are touched only when the wanted one is off, so a second tick the user
            // added beside it survives a refresh. A type that fits neither branch leaves both as
            // they were.
            if (!isChecked(chkFiscalRecord)) {
                setChecked(chkFiscalRecord, true);
                setChecked(chkPrint_Ricevute, false);
            }
        } else if (type->ColValueBool(QStringLiteral("Contabilizza"))) {
            if (!isChecked(chkPrint_Ricevute)) {
                setChecked(chkPrint_Ricevute, true);
                setChecked(chkFiscalRecord, false);
            }
        }
    }
    // Runs last so that it wins over the type: with Ambito 3 the fiscal box is ticked above and
    // cleared here, leaving both boxes off if the change was made in this call.
    if (mnuSetDefault_ScontrinoManuale->isChecked()) setChecked(chkFiscalRecord, false);
}

void frmVendite::DataPanel_LostFocus()
{
    try {
        if (m_objDettagliVendite) m_objDettagliVendite->RefreshIfNeeded();
    } catch (const com::ComError &) {
    }
}

void frmVendite::DataPanel_OnChangeFieldsGroup(const QString &group)
{
    documentform::PlaceDestinationPicker(DataPanel, picSel_Destinazione, group == QStringLiteral("Destinazione"),
                                         m_sngDataPanelWidth);
}

void frmVendite::DataPanel_OnDataStateChange()
{
    // The focus moves only if it is inside the panel now and no change of the row's data has
    // begun; otherwise a state change would pull the user out of a field being edited or out of
    // another control.
    auto ds = DataPanel->DataSource();
    if (ActiveControl() && (ActiveControl() == DataPanel || DataPanel->isAncestorOf(ActiveControl())) && ds
        && !ds->RowChangingDataStarted())
        Set_FocusArticolo();
}

} // namespace quorvik
