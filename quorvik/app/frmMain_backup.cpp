// The main window's side of the backup archive: the data save and restore
// runs with the window as their host, and the window's conflict handler.

#include "quorvik/app/frmMain.h"

#include "quorvik/app/OpenApplicationDatabase.h"
#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/BackupRestore.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/configuration/frmBackupRestore.h"
#include "quorvik/ui/rules/modGlobal_dataConflicts.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/common/frmSelectDir.h"

#include "database/itfDataConflict.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QAction>
#include <QCoreApplication>

#include <functional>
#include <utility>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

/// The window's answer to a copy that meets a row already there.
class MainDataConflict final : public itfDataConflict {
public:
    explicit MainDataConflict(frmMain &window) : m_window(window) {}
    bool OnConflict(clsDataSource &source, clsDataSource &destination, Kestrel_DataConflictType type) override
    {
        QWidget *owner = &m_window;
        const bool resolved = modGlobal::ResolveDataConflict(owner, source, destination, type);
        QCoreApplication::processEvents();
        return resolved;
    }

private:
    frmMain &m_window;
};

class MainBackupHost final : public BackupHost {
public:
    explicit MainBackupHost(frmMain &window) : m_window(window) {}

    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        return ui::MsgBox(prompt, buttons, title);
    }
    QString chooseFolder(const QString &folder) override
    {
        kforms::frmSelectDir dialog;
        dialog.setSelectedDir(folder);
        dialog.Show(ui::vbModal, &m_window);
        return dialog.SelectedDir();
    }
    void showProgress(const QString &text) override { kforms::frmMessage::Default().ShowMsg(text, &m_window); }
    std::shared_ptr<itfProgress> progress() override { return kforms::frmMessage::Default().ProgressReceiver(); }
    void closeProgress() override
    {
        if (kforms::frmMessage::Default().isLoaded()) kforms::frmMessage::Default().Unload();
    }
    void showError(const QString &message) override { modZentoFormUtility::ShowError(message, {}); }
    void setStatus(const QString &text) override { m_window.dataView().SetStatusMsg(text); }
    void closeBackupLink() override { modGlobal::CloseBackupConnection(); }
    void setConflictContext(bool saving, bool automatic) override
    {
        modGlobal::SetDataConflictContext(saving, automatic);
    }
    std::shared_ptr<itfDataConflict> conflicts() override { return m_window.DataConflictHandler(); }
    std::shared_ptr<itfNotifyEvent> notifications() override { return program().eventReceiver; }
    void releaseDatabase() override { m_window.ReleaseDatabase(); }
    bool reopenDatabase() override
    {
        try {
            return OpenApplicationDatabase();
        } catch (const com::ComError &e) {
            com::Err().set(e);
            modZentoFormUtility::ShowError(QString(), QString());
            return false;
        }
    }
    void endProgram() override { m_window.Unload(); }
    int runAndWait(const QString &commandLine) override { return modOSWinUtil::ShellAndWait(commandLine, true); }
    bool open(const QString &file) override { return modOSWinUtil::ShellExecuteFile(file); }

private:
    frmMain &m_window;
};

BackupRestoreChoices choicesOf(const frmBackupRestore &d, bool restore)
{
    BackupRestoreChoices c;
    c.Restore = restore;
    c.AllData = d.m_blnAllData;
    c.AllExclude_Movimenti = d.m_blnExclude_Movimenti;
    c.AllExclude_Articoli = d.m_blnExclude_Articoli;
    c.AllOnly_ConGiacenza = d.m_blnOnly_Giacenza;
    c.AllReset_Articoli = d.m_blnReset_Articoli;
    c.FromDateSel = d.m_vntFromDateSel;
    c.ToDateSel = d.m_vntToDateSel;
    c.DelData = d.m_blnDelData;
    c.Copy_Articoli = d.m_blnCopy_Articoli;
    c.CopyRelated = d.m_blnCopyRelated;
    c.RemoveOnly = d.m_blnRemoveOnly;
    c.ConflictAutoResolution = d.m_blnConflictAutoResolution;
    c.ExecuteProgram = d.m_strExecuteProgram;
    return c;
}

} // namespace

std::shared_ptr<itfDataConflict> frmMain::DataConflictHandler()
{
    if (!m_conflicts) m_conflicts = std::make_shared<MainDataConflict>(*this);
    return m_conflicts;
}

void frmMain::BackupRestoreData(const BackupRestoreChoices &choices)
{
    MainBackupHost host(*this);
    quorvik::BackupRestoreData(choices, host);
}

void frmMain::mnuBackup_Click()
{
    frmBackupRestore dialog;
    if (!dialog.QuerySelections(this, menuItem(u"mnuBackup"_s)->text(), false)) return;
    BackupRestoreData(choicesOf(dialog, false));
    RefreshDetailView();
}

void frmMain::mnuRestore_Click()
{
    frmBackupRestore dialog;
    if (!dialog.QuerySelections(this, menuItem(u"mnuRestore"_s)->text(), true)) return;
    BackupRestoreData(choicesOf(dialog, true));
    bool forced = false;
    StartSession(forced);
}

void frmMain::mnuCopyRow_Click() { copyOrMoveSelectedRows(true); }

void frmMain::mnuMoveRow_Click() { copyOrMoveSelectedRows(false); }

void frmMain::copyOrMoveSelectedRows(bool copy)
{
    std::shared_ptr<clsDataSource> &ds = m_view->m_objCurDataSource;
    if (!ds || ds->DataEmpty()) return;
    ui::DataGrid *grid = m_view->dgView ? m_view->dgView->grid() : nullptr;
    const int selected = grid ? grid->selBookmarks().Count() : 0;
    const auto conflicts = DataConflictHandler();
    if (selected < 2) {
        modGlobal::PrepareDocumentCopyConflicts();
        modGlobal::CopyMoveRowToBackup(this, ds, false, true, conflicts, copy, false);
        return;
    }
    const QString question = u"< ATTENZIONE >\r\rGli elementi selezionati ("_s + QString::number(selected)
                             + (copy ? u") verranno copiati nell'archivio:\r"_s : u") verranno spostati nell'archivio:\r"_s)
                             + BackupFilePath(program().options.BackupDir) + u"\r\rConfermi ?"_s;
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) return;
    kforms::frmMessage &window = kforms::frmMessage::Default();
    try {
        window.ShowMsg((copy ? u"Copia elementi <"_s : u"Spostamento elementi <"_s) + ds->Table()->Name()
                           + u"> corrente"_s,
                       this);
        window.StartProgress(selected, true);
        const ui::SelBookmarks &rows = grid->selBookmarks();
        for (int i = 0; copy ? i < selected : rows.Count() > 0; ++i) {
            if (!window.Progress()) ds->RaiseCancel();
            // A move deletes its row, which leaves the selection: the first
            // selected row is always the next one.
            const com::Variant bookmark = rows.Item(copy ? i : 0);
            ds->setBookmark(bookmark);
            modGlobal::PrepareDocumentCopyConflicts();
            if (!modGlobal::CopyMoveRowToBackup(this, ds, true, false, conflicts, copy, false)) break;
            // The move deletes its row without the grid hearing of it (the
            // copy's events are off): the row leaves the selection here.
            if (!copy && rows.Count() > 0 && rows.Item(0).toDouble() == bookmark.toDouble()) grid->selBookmarks().Remove(0);
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
    if (window.isLoaded()) window.Unload();
}

void frmMain::mnuCopyRowAuto_Click()
{
    if (!isVisible()) return;
    ConfigurationValues &options = program().options;
    options.BkpCopyRowAuto = !options.BkpCopyRowAuto;
    m_frame->menus().setChecked(u"mnuCopyRowAuto"_s, options.BkpCopyRowAuto);
    if (options.BkpCopyRowAuto)
        ui::MsgBox(u"< INFORMAZIONI >\r\rQuesta funzione attiva la copia automatica delle operazioni completate "_s
                       u"nell'archivio di salvataggio se disponibile (backup) ..."_s,
                   ui::vbInformation);
    try {
        SaveConfiguration();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
}

void frmMain::mnuBackupAppMode_Click()
{
    MainMenus &menus = m_frame->menus();
    const bool entering = !menus.isChecked(u"mnuBackupAppMode"_s);
    if (entering
        && ui::MsgBox(u"< ATTENZIONE >\r\rQuesta funzione attiva la gestione diretta dell'archivio di Backup...\r"_s
                          u"Durante questa fase molte funzioni saranno disabilitate.\r\rContinuare ?"_s,
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
               != ui::vbYes)
        return;
    // Each step runs whatever the one before did: the mode must be left
    // again even when the backup archive cannot be opened.
    const auto step = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const com::ComError &) {
        }
    };
    ProgramState &state = program();
    step([&] {
        menus.setChecked(u"mnuBackupAppMode"_s, entering);
        state.BackupMode = entering;
    });
    step([&] { ReleaseDatabase(); });
    step([&] {
        if (entering) std::swap(state.profile.RootDir, state.options.BackupDir);
        else LoadConfiguration();
    });
    step([&] {
        bool forced = false;
        StartSession(forced);
    });
}

} // namespace quorvik
