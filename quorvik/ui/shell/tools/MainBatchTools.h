#pragma once

// The main window's batch document tools: the menu commands that run the
// headless routines of quorvik/services/ over the archive, with the main
// window's message boxes and progress window as their host, and what the
// main window does after a run (its view refreshed or another section
// selected, the e-invoice alert brought up to date).
//
//     m_tools = std::make_unique<MainBatchTools>(this, *m_frame, *m_view);
//     m_tools->askInvoicingParameters = [](auto &p) { ...; return true; };   // tests

#include "quorvik/services/AutomaticPrint.h"
#include "quorvik/services/InvoiceFromNotes.h"

#include <functional>
#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik {

class DataView;
class MainFrame;

/// The automatic printing's document output through the print output
/// support: the report runner, the PDF files mailed by the desktop's mail
/// program, the PDF generator's settings, the folder opened by the desktop.
batch::DocumentOutput PrintOutputRoutines();

class MainBatchTools {
public:
    MainBatchTools(QWidget *window, MainFrame &frame, DataView &view);

    /// "&Genera Fatture / Vendite da D.D.T. / Bolle...".
    void mnuTool_FatturaTrasporti_Click();
    /// "Ricalcolo delle Quantità Articoli..." and "... Articolo Corrente...".
    void mnuToolsErrataCorrige_Click();
    void mnuToolRecalcQnt_Articolo_Click();
    /// "Database Manager...": the query analyzer on the archive or the section's selection.
    void mnuAdvDBManager_Click();
    /// "Stampa Automatica Fatture / Vendite...": a month's sales documents printed or mailed.
    void mnuTool_StampaAutomatica_Click();
    /// "Importa dati...": the section's rows from another archive file.
    void mnuImport_Click();
    /// The full scripted migration, remembered in "UltimaDataMigrazione"
    /// when it completes, and the full scripted export.
    void mnuAdvDataMigration_Click();
    void mnuAdvDataExport_Click();
    /// "Acquisisci da &Commesse Chiuse di Solvane...": the view shown again
    /// once the generation ran to its end.
    void mnuAcquireSolvane_Click();

    /// The invoicing's parameters (the parameter dialog unless replaced);
    /// false when not confirmed.
    std::function<bool(batch::InvoicingParameters &)> askInvoicingParameters;
    /// The database copy's destination from the last one (the connection
    /// editor unless replaced); empty when cancelled.
    std::function<QString(const QString &last)> askCopyDestination;
    /// The automatic printing's parameters (the parameter dialog unless
    /// replaced); false when not confirmed.
    std::function<bool(batch::AutomaticPrintParameters &)> askAutomaticPrint;
    /// How its documents go out (the print output support unless replaced).
    batch::DocumentOutput documentOutput;
    /// The full migration from the restart date, all profiles (the
    /// migration's engine unless replaced); true when it completed.
    std::function<bool(double restartDate)> runMigration;
    /// The rows an import would bring, shown in a list (the library's row
    /// list unless replaced).
    std::function<void(const std::shared_ptr<clsDataSource> &rows)> showImportRows;

private:
    void connectDatabaseCommands();
    void connectPrintCommands();
    void connectExchangeCommands();

    QWidget *m_window;
    MainFrame &m_frame;
    DataView &m_view;
};

} // namespace quorvik
