// The main window's whole-database commands: the copy into another
// database, the query analyzer, the import of a section's rows from another
// archive file, and the scripted migration and export with their
// configuration windows.

#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "quorvik/ui/exchange/DataExchangeConfig.h"
#include "quorvik/ui/exchange/modMigrateExport.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/tools/BatchHostWindow.h"

#include "quorvik/services/ArchiveImport.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/DatabaseTools.h"
#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/CommonDialog.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"
#include "com/Runtime.h"

namespace quorvik {

namespace {

const QString kLastMigration = QStringLiteral("UltimaDataMigrazione");

} // namespace

void MainBatchTools::connectDatabaseCommands()
{
    askCopyDestination = [this](const QString &last) {
        return kforms::clsKestrelForm::Implicit()->ShowConnectionConfig(last, krxtMSJet, m_window);
    };
    runMigration = [this](double restartDate) {
        return modMigrateExport::RunMigration(m_window, restartDate, 0, {}, 0, {}, 99, false, false, false);
    };
    showImportRows = [this](const std::shared_ptr<clsDataSource> &rows) {
        kforms::clsKestrelForm::Implicit()->GetDataForm(rows, m_window)->ShowRows(-1, -1, false, {}, {}, false, false, true);
    };
    m_frame.setCommand(QStringLiteral("mnuCopyDatabase"), [this] {
        BatchHostWindow host(m_window);
        batch::CopyDatabase(host, [this](const QString &last) { return askCopyDestination(last); });
    });
    m_frame.setCommand(QStringLiteral("mnuAdvDBManager"), [this] { mnuAdvDBManager_Click(); });
    m_frame.setCommand(QStringLiteral("mnuImport"), [this] { mnuImport_Click(); });
    m_frame.setCommand(QStringLiteral("mnuAdvDataMigration"), [this] { mnuAdvDataMigration_Click(); });
    m_frame.setCommand(QStringLiteral("mnuAdvDataExport"), [this] { mnuAdvDataExport_Click(); });
    m_frame.setCommand(QStringLiteral("mnuAdvDataMigrationSet"),
                       [this] { frmDataMigrationConfig::Show(ui::vbModeless, m_window); });
    m_frame.setCommand(QStringLiteral("mnuAdvDataExportSet"), [this] { frmDataExportConfig::Show(ui::vbModeless, m_window); });
}

void MainBatchTools::mnuAdvDBManager_Click()
{
    if (ui::MsgBox(QStringLiteral("ATTENZIONE\r\rQuesta funzione permette di modificare i dati senza vincoli di "
                                  "integrità da parte dell'applicazione, si consiglia quindi di usarla solo in caso di "
                                  "manutenzione e guidati da personale tecnico.\r\rContinuare ?"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    std::shared_ptr<clsDatabase> database = program().database;
    std::shared_ptr<clsConnection> connection = program().connection;
    const std::shared_ptr<clsDataSource> current = m_view.m_objCurDataSource;
    try {
        if (!current) {
            kforms::clsKestrelForm::Implicit()->ShowAnalyzer(m_window, database, connection);
            return;
        }
        // The section's own selection; the query the analyzer gives back is not used.
        QString path = current->ObjectName(), fields = current->SelFields(), where = current->SelWhere(),
                order = current->SelOrderBy(), group = current->SelGroupBy(), having = current->SelHaving();
        int32_t rows = current->SelMaxRows();
        kforms::clsKestrelForm::Implicit()->ShowAnalyzerEx(m_window, database, connection, &path, &fields, &where,
                                                           &order, &group, &having, &rows);
    } catch (const com::ComError &e) {
        // What the analyzer refuses (a path of the section it cannot follow) is shown here.
        com::Err().set(e);
        BatchHostWindow(m_window).showError({});
    }
}

void MainBatchTools::mnuImport_Click()
{
    const std::shared_ptr<clsDataSource> current = m_view.m_objCurDataSource;
    if (!current) {
        ui::Beep();
        return;
    }
    if (ui::MsgBox(QStringLiteral("Questa funzione permette di importare < ") + current->Table()->PresentationName()
                       + QStringLiteral(" > nell'archivio corrente.\r\rATTENZIONE!\rL'operazione deve essere guidata "
                                        "da personale tecnico!\r\rContinuare ?"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    ui::CommonDialog dialog;
    dialog.setFlags(0);
    dialog.setCancelError(true);
    dialog.setFilter(QStringLiteral("Kestrel Zento File|*.krx;*.mdb"));
    try {
        dialog.ShowOpen();
    } catch (const com::ComError &e) {
        if (e.number() == ui::uiErrCancel) return;
        throw;
    }
    // Each step on its own: whatever fails, the section is shown again.
    const auto step = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const com::ComError &) {
        }
    };
    step([&] { m_view.completeSection(); });
    step([&] { m_view.dgView->hide(); });
    step([&] {
        std::shared_ptr<clsDataSource> none;
        m_view.DataPanel->ManageDataSource(none);
    });
    step([&] {
        BatchHostWindow host(m_window);
        batch::ImportFromArchive(dialog.FileName(), *current, host, showImportRows);
    });
    step([&] { m_view.RefreshDetailView({}); });
}

void MainBatchTools::mnuAdvDataMigration_Click()
{
    if (ui::MsgBox(QStringLiteral("Eseguire la migrazione completa dei dati per aggioranare gli Archivi ?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    clsDatabase &database = *program().database;
    clsConnection &connection = *program().connection;
    try {
        const QString last = database.DB_GetParam(connection, kLastMigration, {}, false);
        // Never migrated: from the zero date.
        const double restart = last.isEmpty() ? 0.0 : vb::CDate(com::Variant(last)).rawDate().serial;
        if (!runMigration(restart)) return;
        database.DB_SetParam(connection, kLastMigration, vb::CStr(com::Variant(clock::today())).toString());
    } catch (const com::ComError &e) {
        com::Err().set(e);
        BatchHostWindow(m_window).showError({});
    }
}

void MainBatchTools::mnuAdvDataExport_Click()
{
    if (ui::MsgBox(QStringLiteral("Vuoi lanciare l'esportazione completa dei dati ?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    modMigrateExport::RunExport(m_window, 0, {}, {}, 99, false, false);
}

} // namespace quorvik
