// Confirmation (archived, printed through its report profile, committed,
// copied to the backup archive, the next document offered), cancellation
// (a new document deleted with its rows, committed), and the full data form
// of the header.

#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "quorvik/ui/documents/ConfirmationWrites.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/modCustomReport.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace quorvik {

using namespace salesform;

// Archives the header row, prints and commits. A document archived before is only updated and the
// window closes; a new one needs a yes first and may lead to another document. Answering no, or
// having no rows, returns with the document still open and uncommitted.
void frmOrdiniClienti::cmdConfirm_Click()
{
    if (!m_objOrdini) return;
    bool isNew = false;
    std::shared_ptr<clsDataSource> kept;
    std::optional<HeaderShownMeanwhile> shown;
    // Declared outside the try, like the variables above it, because the catch block needs it and
    // locals of the try are gone by then.
    const documentform::ConfirmationStart start(*program().connection, *m_objOrdini);
    try {
        // A missing row source counts as empty, and either kind of row is enough: no listed
        // articles but one free row passes.
        const bool empty = (!m_objDettagli || m_objDettagli->RowCount(false) == 0)
                           && (!m_objDettagliAltri || m_objDettagliAltri->RowCount(false) == 0);
        if (empty) {
            ui::MsgBox(QStringLiteral("OPERAZIONE INCOMPLETA.") + CR + CR + QStringLiteral("Devi inserire almeno un elemento..."),
                       ui::vbExclamation);
            Set_FocusArticolo();
            return;
        }
        // Values still in the controls go to the row before it is read and written below; later
        // they would miss the update.
        modZentoFormUtility::CommitBoundControls(this);
        if (m_objOrdini->ColValueBool(QStringLiteral("Archiviato"))) {
            m_objOrdini->UpdateRow(false);
        } else {
            if (ui::MsgBox(QStringLiteral("Confermi l'archiviazione ?"), ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
                return;
            ui::Screen::setMousePointer(ui::vbHourglass);
            // Set before UpdateRow so the flag is written in the same update. Both cancelling
            // methods read it to tell a finished document from a new one.
            m_objOrdini->setColValue(QStringLiteral("Archiviato"), true);
            m_objOrdini->UpdateRow(false);
            isNew = true;
        }
        // Taken from the row, as the kind may have changed while editing: begun as 1 and now 0,
        // the next document starts as 0.
        m_lngTipologia = int32_t(m_objOrdini->ColValueNum(QStringLiteral("Tipologia")).toLong());

        // An optional, so that it can be ended at a chosen point: it lasts through the commit and
        // the question, and is reset before the form is unloaded or refilled.
        shown.emplace(*this);
        kept = printAndCommit();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        confirmationFailed(e, start);
        return;
    }

    if (!isNew) {
        shown.reset();
        Unload();
        return;
    }
    const bool another = anotherAfterConfirmation();
    shown.reset();
    if (!another) {
        Unload();
        return;
    }
    // When no new document opens, the window closes instead of staying empty.
    if (!addOrdine(kept, nullptr, int16_t(m_lngTipologia), com::Variant::missing(), com::Variant::missing())) Unload();
}

// Closes the help list if it is open, and does nothing more on that click. Otherwise it unloads at
// once, or asks first when a document not yet archived has rows.
void frmOrdiniClienti::cmdCancel_Click()
{
    try {
        if (lstHelp_ArticoliLib->isVisible()) {
            lstHelp_ArticoliLib->hide();
            if (txtDescrizioneLib->isVisible()) txtDescrizioneLib->setFocus();
            return;
        }
        const bool ask = m_objDettagli && m_objOrdini && !m_objOrdini->ColValueBool(QStringLiteral("Archiviato"))
                         && (m_objDettagli->RowCount(false) > 0
                             || (m_objDettagliAltri && m_objDettagliAltri->RowCount(false) > 0));
        if (!ask) {
            Unload();
            return;
        }
        if (ui::MsgBox(QStringLiteral("Confermi l'annullamento dell'operazione ?"), ui::vbQuestion | ui::vbYesNo)
            != ui::vbYes)
            return;
        // Cancel_Ordine releases the form's document, so this copy keeps the source alive for the
        // next addOrdine.
        std::shared_ptr<clsDataSource> kept = m_objOrdini;
        // On false the error has already been shown, and the window stays open.
        if (!Cancel_Ordine()) return;
        // No is the preset button, so a plain Enter closes the window.
        if (ui::MsgBox(QStringLiteral("OPERAZIONE ANNULLATA.") + CR + CR + QStringLiteral("Vuoi effettuarne un'altra ?"),
                       ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
            != ui::vbYes) {
            Unload();
            return;
        }
        if (!addOrdine(kept, nullptr, int16_t(m_lngTipologia), com::Variant::missing(), com::Variant::missing()))
            Unload();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        ui::Screen::setMousePointer(ui::vbDefault);
        modZentoFormUtility::ShowError(QStringLiteral("Errore in annullamento dati: ") + CR + CR + e.description(), {});
        // An archive out of reach keeps the document here, to be given up once it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

// Gives the document up: an archived row only has its changes cancelled, a new one is deleted.
// Errors are shown here and come back as false, so callers need no message of their own.
bool frmOrdiniClienti::Cancel_Ordine()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        modZentoFormUtility::UndoBoundControls(this);
        // The listeners go before the row does, so that events raised by the deletion do not reach
        // handlers of a document being closed.
        listenToHeader(nullptr);
        listenToRows(nullptr);
        // Without a valid row there is nothing to delete, yet the transaction is still ended and
        // the result is true.
        if (m_objOrdini && !m_objOrdini->RowInvalid()) {
            message.ShowMsg(QStringLiteral("Annullamento in corso..."), this);
            if (m_objOrdini->ColValueBool(QStringLiteral("Archiviato")))
                m_objOrdini->CancelRow();
            else
                m_objOrdini->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
            message.Unload();
        }
        const std::shared_ptr<clsConnection> cn = program().connection;
        // A commit and not a rollback: the deletion above is itself a change in the transaction
        // and has to be kept.
        if (cn && cn->TransStarted()) cn->CommitTrans(false);
        releaseDocument();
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

// Opens the full data form on the same header source as this window, so the window must be
// refreshed afterwards. The refresh does not depend on what the person did there; only an error
// skips it.
void frmOrdiniClienti::cmdCompleteData_Click()
{
    if (!m_objOrdini) return;
    try {
        kforms::clsKestrelForm::Implicit()->GetDataForm(m_objOrdini, this)->EditRow(true, {}, false);
        Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

} // namespace quorvik
