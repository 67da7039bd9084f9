// "Annulla": a never-confirmed document removed with what it owns, the
// transaction ended; closing the window on an unfinished document refused;
// what unloading the form keeps.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/DocumentAsBefore.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/common/frmMessage.h"
#include "forms_common/clsGridSetting.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataBinding.h"
#include "ui/plain/TextBoxes.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace quorvik {

using namespace salesform;

namespace {

const QString kPagamento = QStringLiteral("Pagamento");

/// The payment a refused confirmation made again for a sale never
/// confirmed (its key data changed since the sale began) is the one the
/// header links now, while the header's reference may still stand on the
/// one it replaced: a delete of the sale through it would leave the new
/// payment stored, with its instalments and cash-book movements. It goes
/// first, with what it owns.
void deleteLinkedPayment(clsDataSource &sale)
{
    const com::Variant linked = sale.ColReferenceOID(kPagamento);
    if (linked.isNullish()) return;
    // Where the reference stands on it, the sale's delete takes it.
    auto own = sale.GetReference(kPagamento);
    if (!own->DataEmpty() && clsKestrel::IsSameOID(own->RowOID(), linked)) return;
    auto payment = documentform::LinkedRows(sale, kPagamento);
    if (payment && !payment->DataEmpty() && !payment->RowInvalid())
        payment->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
}

} // namespace

void frmVendite::cmdCancel_Click()
{
    if (lstHelp_ArticoliLib->isVisible()) {
        lstHelp_ArticoliLib->hide();
        if (txtDescrizioneLib->isVisible()) txtDescrizioneLib->setFocus();
        return;
    }
    try {
        const bool hasRows = m_objVendite && !m_objVendite->ColValueBool(QStringLiteral("Archiviato"))
                             && m_objDettagliVendite
                             && (!m_objDettagliVendite->DataEmpty()
                                 || (m_objDettagliVenditeAltri && !m_objDettagliVenditeAltri->DataEmpty()));
        if (!hasRows) {
            Unload();
            return;
        }
        if (ui::MsgBox(QStringLiteral("Confermi l'annullamento della vendita ?"), ui::vbYesNo) != ui::vbYes) return;
        std::shared_ptr<clsDataSource> kept = m_objVendite;
        const com::Variant type = kept->ColReferenceOID(QStringLiteral("TipoDocumento"));
        if (!Cancel_Vendita()) return;
        if (ui::MsgBox(QStringLiteral("OPERAZIONE ANNULLATA.") + CR + CR + QStringLiteral("Vuoi effettuarne un'altra ?"),
                       ui::vbYesNo | ui::vbDefaultButton2)
            == ui::vbNo) {
            Unload();
            return;
        }
        // The next sale is of any kind, whichever road began this one; its
        // list stands on the type of the sale given up.
        if (!addNextVendita(kept, type)) Unload();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        ui::Screen::setMousePointer(ui::vbDefault);
        modZentoFormUtility::ShowError(QStringLiteral("Errore in annullamento dati: ") + CR + CR + e.description(), {});
        // An archive out of reach keeps the document here, to be given up once it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

bool frmVendite::Cancel_Vendita()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        modZentoFormUtility::UndoBoundControls(this);
        listenToHeader(nullptr);
        listenToRows(nullptr);
        if (m_objVendite && !m_objVendite->RowInvalid()) {
            message.ShowMsg(QStringLiteral("Annullamento in corso..."), this);
            const com::Variant archived = m_objVendite->ColValue(QStringLiteral("Archiviato"));
            // An empty value deletes nothing, and a confirmed document never:
            // it gets back the rows, payment and header it was opened with.
            if (!archived.isNullish() && !archived.toBool()) {
                deleteLinkedPayment(*m_objVendite);
                m_objVendite->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
            } else {
                m_before.putBack(*m_objVendite);
            }
            message.Unload();
        }
        m_before = {};
        m_colDocumentiOrigine.reset();
        m_objVendite.reset();
        m_objDettagliVendite.reset();
        dgDettagli->setDataSource(nullptr);
        releaseHeaderControls();
        const std::shared_ptr<clsConnection> cn = program().connection;
        if (cn && cn->TransStarted()) cn->CommitTrans(false);
        ui::Screen::setMousePointer(ui::vbDefault);
        return true;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        message.Unload();
        ui::Screen::setMousePointer(ui::vbDefault);
        return false;
    }
}

void frmVendite::releaseHeaderControls()
{
    DataPanel->ReleaseAllData();
    ui::DataBinding::of(txtNote)->setDataSource(nullptr);
}

void frmVendite::Form_QueryUnload(bool &cancel, int16_t unloadMode)
{
    if (unloadMode != ui::vbFormControlMenu) return;
    if (!m_objDettagliVendite || !m_objVendite || !m_objDettagliVenditeAltri) return;
    if (m_objVendite->ColValueBool(QStringLiteral("Archiviato")) && !m_objVendite->RowChanging()) return;
    if (m_objDettagliVendite->DataEmpty() && m_objDettagliVenditeAltri->DataEmpty()) return;
    ui::MsgBox(QStringLiteral("<OPERAZIONE NON COMPLETATA>") + CR
                   + QStringLiteral("Usare gli appositi tasti (Conferma/Annulla) per completare l'operazione..."),
               ui::vbInformation);
    cancel = true;
}

void frmVendite::Form_Unload(bool &cancel)
{
    if (!Cancel_Vendita()) {
        cancel = true;
        return;
    }
    m_objArticoli.reset();
    m_objDettagliVenditeAltri.reset();
    m_objSettori.reset();
    dgDettagli1->setDataSource(nullptr);
    dgSettori->setDataSource(nullptr);
    tmRefresh->setEnabled(false);
    tmSignals->setEnabled(false);
    modZentoFormUtility::SaveFormPosition(this, false, false);
    try {
        if (m_objGridSetting) m_objGridSetting->SaveSetting();
    } catch (const com::ComError &e) {
        // The form closes all the same; the columns keep their last widths.
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    modGlobal::CloseBackupConnection();
    program().DocumentFormOpen = false;
    if (QWidget *main = parentWidget()) main->activateWindow();
}

} // namespace quorvik
