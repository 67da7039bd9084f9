/*
 * Ties the main window's menu commands to the batch routines. The constructor registers the
 * handlers with the frame; when a command is chosen, its handler creates a BatchHostWindow for
 * that run, calls the routine and, where needed, updates the view. The current data source is read
 * at the click, not at registration. The handlers capture this object, so it must live as long as
 * the frame can run its commands.
 */
#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "quorvik/ui/documents/frmParam_Fatturazione.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/tools/BatchHostWindow.h"

#include "quorvik/services/ArticleRecalculation.h"
#include "quorvik/services/CardTotals.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "quorvik/services/VerificationTools.h"

#include "ui/runtime/Prompts.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "com/ComError.h"

#include "com/Runtime.h"

namespace quorvik {

MainBatchTools::MainBatchTools(QWidget *window, MainFrame &frame, DataView &view)
    : m_window(window), m_frame(frame), m_view(view)
{
    // Kept as a replaceable function so that the invoicing can run without its dialog. The dialog
    // writes the choices back into the parameters it is given.
    askInvoicingParameters = [this](batch::InvoicingParameters &p) {
        return frmParam_Fatturazione::ShowSelections(m_window, p.date, p.documentType, p.causale, p.noteType, p.customer,
                                                     p.ignoreExisting);
    };
    connectDatabaseCommands();
    connectPrintCommands();
    connectExchangeCommands();
    frame.setCommand(QStringLiteral("mnuTool_FatturaTrasporti"), [this] { mnuTool_FatturaTrasporti_Click(); });
    frame.setCommand(QStringLiteral("mnuToolsErrataCorrige"), [this] { mnuToolsErrataCorrige_Click(); });
    frame.setCommand(QStringLiteral("mnuToolRecalcQnt_Articolo"), [this] { mnuToolRecalcQnt_Articolo_Click(); });
    // These commands differ only in the table whose duplicate references are corrected.
    for (const auto &[item, table] : {std::pair{"mnuToolErrataCorrige_Vendite", "Vendite"},
                                      std::pair{"mnuToolErrataCorrige_Forniture", "Forniture"},
                                      std::pair{"mnuToolErrataCorrige_Trasporti", "TrasportiClienti"},
                                      std::pair{"mnuToolErrataCorrige_TrasportiFornitori", "TrasportiFornitori"},
                                      std::pair{"mnuToolErrataCorrige_Ordini", "OrdiniClienti"},
                                      std::pair{"mnuToolErrataCorrige_OrdiniFornitori", "OrdiniFornitori"}}) {
        // The lambda keeps its own copy of the name, since the loop's variables are gone by the
        // time the command is chosen.
        const QString name = QString::fromUtf8(table);
        frame.setCommand(QString::fromUtf8(item), [this, name] {
            BatchHostWindow host(m_window);
            batch::CorrectDuplicateReferences(name, host);
        });
    }
    frame.setCommand(QStringLiteral("mnuToolsErrataCorrige_Clienti"), [this] {
        BatchHostWindow host(m_window);
        batch::RecalcCardTotals(host);
    });
    frame.setCommand(QStringLiteral("mnuToolsRecalculate_PrezziVendita"), [this] {
        BatchHostWindow host(m_window);
        // The routine hands over a list of its own when a row is to be edited, and the callback
        // opens that list's form on the default markup field. This keeps forms out of the routine.
        batch::ApplyBaseMarkup(host, [this](clsDataSource &list) {
            kforms::clsKestrelForm::Implicit()
                ->GetDataForm(list.ThisDS(), m_window)
                ->EditRow(false, QStringLiteral("PercentualeRicaricoPredefinito"), false);
        });
    });
    frame.setCommand(QStringLiteral("mnuToolVerify_Evasione"), [this] {
        BatchHostWindow host(m_window);
        batch::VerifyFulfilment(host);
    });
    frame.setCommand(QStringLiteral("mnuToolVerify_Pagamenti"), [this] {
        BatchHostWindow host(m_window);
        batch::VerifyPayments(host);
    });
    frame.setCommand(QStringLiteral("mnuToolRecalcCurrItem"), [this] {
        BatchHostWindow host(m_window);
        // The routine only reports through the flag that a beep is due; the sound is made here.
        bool beep = false;
        batch::RecalcCurrentItemReferences(m_view.m_objCurDataSource, host, beep);
        if (beep) ui::Beep();
    });
}

void MainBatchTools::mnuToolsErrataCorrige_Click()
{
    BatchHostWindow host(m_window);
    batch::RecalcAllArticleQuantities(host);
}

void MainBatchTools::mnuToolRecalcQnt_Articolo_Click()
{
    // Holding a shared pointer keeps the data source alive until its flags are restored, even if
    // the view moves to another one during the run.
    const std::shared_ptr<clsDataSource> current = m_view.m_objCurDataSource;
    if (!current) return;
    // The row is written through the view's own data source, its flags as
    // they stand; they are put back whatever happens.
    const bool confirmAll = current->ConfirmAllHierarchyModify();
    const bool eventsOff = current->Events()->DisableEvents();
    BatchHostWindow host(m_window);
    host.showText(QStringLiteral("Ricalcolo delle Quantità Articolo..."));
    try {
        batch::RecalcArticleQuantities(*current, host, true);
    } catch (const com::ComError &e) {
        // The error is stored first because showError receives only a context text, not the error
        // itself. The progress window is closed before the message appears.
        com::Err().set(e);
        current->setConfirmAllHierarchyModify(confirmAll);
        current->Events()->setDisableEvents(eventsOff);
        host.closeProgress();
        host.showError({});
        return;
    }
    current->setConfirmAllHierarchyModify(confirmAll);
    current->Events()->setDisableEvents(eventsOff);
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
}

void MainBatchTools::mnuTool_FatturaTrasporti_Click()
{
    batch::InvoicingParameters parameters;
    // The proposed date must be set before asking, since the parameter function starts from the
    // values it receives.
    parameters.date = frmParam_Fatturazione::ProposedDate();
    if (!askInvoicingParameters(parameters)) return;
    BatchHostWindow host(m_window);
    const batch::InvoicingOutcome done = batch::InvoiceFromDeliveryNotes(parameters, host);
    // A run that did not complete leaves the view as it was.
    if (!done.completed) return;
    // With no notes skipped, the current view is refreshed in place. If some were, say 2, the
    // section of open delivery notes is selected first, and the refresh follows only if that
    // selection succeeds.
    if (done.skipped < 1) m_view.RefreshDetailView();
    else if (m_frame.SelectTreeNode(QStringLiteral("Trasporti non Evasi"))) m_view.RefreshDetailView();
    // Queued after each completed run, whether or not notes were skipped.
    m_view.QueueDeferredFunction(QStringLiteral("eEnvoiceRefresh"));
}

} // namespace quorvik
