// A new supplier order with its supplier and causale, an order opened for
// editing, "Conferma" (the archiving asked once, printed, committed, copied
// to the backup archive, another order offered) and the cancellation: a
// never-confirmed order deleted with its rows, a confirmed one losing only
// its pending header changes; then a commit.

#include "quorvik/ui/documents/frmOrdiniFornitori.h"

#include "quorvik/ui/documents/ConfirmationWrites.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QLabel>

#include <optional>

namespace quorvik {

using namespace salesform;

// Takes an order from creation or opening to its confirmation or cancellation. The static entry
// points use the one shared form and stop when loadForUse fails. addOrdine begins a transaction,
// has the supplier and the causale settled and only then adds the header row; confirmation later
// ends that transaction through commitAndRelease, cancellation through cancelOpenDocument. After a
// first confirmation, and from the cancel command, addOrdine is passed on as a callback with the
// data source kept from the order just ended, so another order can start in the same form.
bool frmOrdiniFornitori::Add_Ordine(std::shared_ptr<clsDataSource> &p_objOrdini, QWidget *p_frmParent)
{
    frmOrdiniFornitori &form = instance();
    if (!form.loadForUse()) return false;
    return form.addOrdine(p_objOrdini, p_frmParent);
}

void frmOrdiniFornitori::Edit_Ordine(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objOrdini)
{
    // Without a valid current row there is nothing to edit, and the call returns silently before
    // the form is loaded.
    if (!p_objOrdini || p_objOrdini->RowInvalid()) return;
    frmOrdiniFornitori &form = instance();
    if (!form.loadForUse()) return;
    form.openForEditing(p_frmParent, p_objOrdini);
}

// The data source arrives by value, so one created here for a null pointer does not reach the
// caller's pointer. A null parent means the form is not shown again, as when another order follows
// in it.
bool frmOrdiniFornitori::addOrdine(std::shared_ptr<clsDataSource> p_objOrdini, QWidget *p_frmParent)
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        cn->BeginTrans(false);
        cmdCancel->setCancel(false);
        if (!p_objOrdini)
            p_objOrdini = modZentoFormUtility::GetTable(QStringLiteral("OrdiniFornitori"))->GetDataSource(cn, oqoComplete);
        // m_objOrdini is a reference to the base form's m_objDocumento, so this assignment also
        // gives the base class its header.
        m_objOrdini = p_objOrdini;
        listenToHeader(m_objOrdini);
        // A new list for each order, so that sources imported into the previous one do not carry
        // over.
        m_colDocumentiImportati = std::make_unique<SourceDocuments>();
        if (p_frmParent) Show(ui::vbModeless, p_frmParent);

        auto suppliers = m_objOrdini->GetReferenceSelection(QStringLiteral("Fornitore"), {}, vybDefault, {}, 0,
                                                            oqoComplete);
        const com::Variant supplier = chooseRow(suppliers, QStringLiteral("SELEZIONE FORNITORE PER NUOVO ORDINE"));
        if (supplier.isNullish()) return creationAbandoned();

        // The causale: the stored one while it exists, the only one, else the list.
        auto reasons = m_objOrdini->GetReferenceSelection(QStringLiteral("Causale"));
        com::Variant reason;
        // The setting is text holding an OID, converted without regard to the user's locale. If
        // that causale no longer exists the search fails and the next branches decide.
        const QString stored =
            SettingsSection(kProductName, QStringLiteral("OrdiniFornitori")).text(QStringLiteral("CausaleDefault"));
        if (!stored.isEmpty() && reasons->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(stored)), false))
            reason = reasons->RowOID();
        else if (reasons->RowCount(true) == 1) {
            // The failed search above may have left the data source elsewhere, so it is put on its
            // only row before the OID is read.
            reasons->RowFirst();
            reason = reasons->RowOID();
        } else {
            reason = chooseRow(reasons);
        }
        if (reason.isNullish()) return creationAbandoned();

        message.ShowMsg(QStringLiteral("Nuovo ordine..."), this);
        // Supplier and causale go in with the row itself; abandoning either choice returns
        // earlier, before a header exists.
        m_objOrdini->AddRow({{QStringLiteral("Fornitore"), supplier}, {QStringLiteral("Causale"), reason}});
        Refresh_Form();
        return creationDone();
    } catch (const com::ComError &e) {
        return creationFailed(e);
    }
}

void frmOrdiniFornitori::cmdConfirm_Click()
{
    if (!m_objOrdini) return;
    bool firstConfirmation = false;
    std::shared_ptr<clsDataSource> kept;
    std::optional<HeaderShownMeanwhile> shown;
    // Built before anything is changed, because confirmationFailed needs it if a later step
    // throws.
    const documentform::ConfirmationStart start(*program().connection, *m_objOrdini);
    try {
        // One row of either kind is enough: no article rows and one free row passes, and a list
        // not yet created counts as empty.
        if ((!m_objDettagli || m_objDettagli->RowCount(false) == 0)
            && (!m_objDettagli1 || m_objDettagli1->RowCount(false) == 0)) {
            ui::MsgBox(QStringLiteral("OPERAZIONE INCOMPLETA.") + CR + CR + QStringLiteral("Devi inserire almeno un elemento..."),
                       ui::vbExclamation);
            Set_FocusArticolo();
            return;
        }
        // Brings what is still in the bound controls into the data before UpdateRow writes the
        // header.
        modZentoFormUtility::CommitBoundControls(this);
        // An order already archived is saved without the question and leaves firstConfirmation
        // false, so no further order is offered afterwards.
        if (m_objOrdini->ColValueBool(QStringLiteral("Archiviato"))) {
            m_objOrdini->UpdateRow(false);
        } else {
            if (ui::MsgBox(QStringLiteral("Confermi l'archiviazione ?"), ui::vbQuestion | ui::vbYesNo) != ui::vbYes)
                return;
            m_objOrdini->setColValue(QStringLiteral("Archiviato"), true);
            m_objOrdini->UpdateRow(false);
            firstConfirmation = true;
        }
        // Printing comes before the commit, so a ComError thrown by it still finds the transaction
        // open.
        printDocument(lblPrinterMsg);
        shown.emplace(*this);
        kept = commitAndRelease();
    } catch (const com::ComError &e) {
        // The order stays in the form, its transaction open: a second
        // "Conferma" tries again, "Annulla" ends it.
        confirmationFailed(e, lblPrinterMsg, start);
        return;
    }
    if (!firstConfirmation) {
        shown.reset();
        Unload();
        return;
    }
    offerAnother([this, kept] { return addOrdine(kept, nullptr); }, shown);
}

void frmOrdiniFornitori::cmdCancel_Click()
{
    // Copied before the command runs, so the callback for another order still holds the data
    // source even if the cancellation clears m_objOrdini.
    const std::shared_ptr<clsDataSource> kept = m_objOrdini;
    cancelCommand(QStringLiteral("Confermi l'annullamento dell'operazione ?"), [this] { return Cancel_Ordine(); },
                  [this, kept] { return addOrdine(kept, nullptr); });
}

bool frmOrdiniFornitori::Cancel_Ordine() { return cancelOpenDocument(true); }

} // namespace quorvik
