#pragma once

// The program's main window: the section tree on the left, the data area on
// the right, the menus and the toolbar above, the status bar below. Its first activation opens the session (the
// archive, the operator's login, the form functions, the notices); later
// activations refresh the view and the menus. Closing it from its close
// button only hides it (the icon stays in the notification area); unloading
// it stores its placement, releases the session and ends the program.
//
//     auto *main = new quorvik::frmMain;
//     main->Load();      // placement, tray icon, title
//     main->Show();      // the activation starts the session

#include "ui/runtime/Form.h"

#include <QMargins>
#include <QRect>
#include <QString>

#include <memory>

class QAction;
class clsDataSource;
class itfDataConflict;

namespace quorvik {

struct BackupRestoreChoices;
class MainFrame;
class MainFiscalPrinter;
class MainBatchTools;
class MainEnvoice;
class MainScheduler;
class MainViewCommands;
class DataView;
class clsOSTNA;
class frmMemo;

class frmMain final : public ui::Form {
    Q_OBJECT
public:
    explicit frmMain(QWidget *owner = nullptr);
    ~frmMain() override;

    /// Opens the session, or refreshes the open one. Unless `forced`, only
    /// when the main window is the active form and no other window was just
    /// opened over it.
    void StartSession(bool &forced);
    /// True when the operator is logged in: chosen (with `changeOperator`)
    /// and his password given (or changed, with `changePassword`).
    bool UserLogin(bool &changeOperator, bool &changePassword);
    /// Product, operator " su " computer, archive (or "BACKUP - ").
    void SetAppTitle();
    /// Ends the session (logout, disconnection); never fails.
    void ReleaseDatabase();
    /// Forgets the database and connection without logging out.
    void ReloadDatabase();
    /// Each document this workstation left unconfirmed (the program ended
    /// while it was being entered) named in a question: completed in its
    /// document form, deleted, or left for the next start. The next one is
    /// asked once the form has let go of the one before.
    void OfferDocumentsLeftUnconfirmed();

    // Menu commands.
    void mnuChangeArchive_Click();
    void mnuChangeUser_Click();
    void mnuChangePwd_Click();
    void mnuChangePwdDB_Click();
    void mnuBackup_Click();
    void mnuRestore_Click();
    /// Copies (or moves) the documents selected in the view into the backup
    /// archive, or back from it in backup archive mode.
    void mnuCopyRow_Click();
    void mnuMoveRow_Click();
    /// The automatic copy of completed documents into the backup archive, on or off.
    void mnuCopyRowAuto_Click();
    /// Enters or leaves the work on the backup archive itself.
    void mnuBackupAppMode_Click();
    /// One backup or restore run with the window as its host: its progress
    /// window, message boxes, status bar and database release.
    void BackupRestoreData(const BackupRestoreChoices &choices);
    /// The window's answer to a copy that meets a row already in the
    /// destination: the conflict resolver, owned by the window.
    std::shared_ptr<itfDataConflict> DataConflictHandler();
    void mnuClose_Click();
    /// "Parametri &Generali...": the options beside the window.
    void mnuToolsOptions_Click();
    /// "Modifica IVA Pedefinita...": the default VAT check, then the VAT codes shown.
    void mnuDataIVA_Click();

    /// The menu command of that name (mnuBackup, mnuAdvanced ...).
    QAction *menuItem(const QString &name) const;
    /// The window's frame: toolbar, titles, section tree, the data view's
    /// place, status bar, menus (see quorvik/ui/shell/MainFrame.h).
    MainFrame &frame() const;
    /// The tree splitter's left position in twips.
    double SplitLeft() const;
    /// True while the options window is shown over the main window.
    bool m_blnOptionFormVisible = false;
    /// The notification area's icon of the program.
    clsOSTNA &trayIcon();
    /// Shows the window, out of the minimised state, in front of the others
    /// and active: the tray's "&Visualizza", and a second start of the
    /// program where the desktop has no notification area.
    void BringToFront();

    /// Rebuilds the section tree for the options and the operator's level.
    void SetTreeViewNodes();
    /// Rebuilds the data view for the selected section (DataView::RefreshDetailView).
    void RefreshDetailView(const QString &p_strSortOrder = {}, bool p_blnNoRefresh = false);
    void QueueDeferredFunction(const QString &name);
    void RefreshPeriodSelection();
    /// The data view: its grid dgView, its data source m_objCurDataSource.
    DataView &dataView() const { return *m_view; }
    /// The cash register: its activation, receipts, reprint, settings and
    /// print timer (Send_Scontrino for the sales form).
    MainFiscalPrinter &fiscalPrinter() const;
    /// Electronic invoicing's side of the window (quorvik/ui/shell/einvoice/MainEnvoice.h).
    MainEnvoice &envoice() const { return *m_envoice; }
    /// The event scheduler on tmProcessControl (quorvik/ui/shell/scheduler/MainScheduler.h).
    MainScheduler &scheduler() const { return *m_scheduler; }
    /// The batch document tools' commands (quorvik/ui/shell/tools/MainBatchTools.h).
    MainBatchTools &batchTools() const { return *m_tools; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    bool event(QEvent *e) override;

private:
    void connectCommands();
    /// The reminders window, made on first use and kept with the window.
    frmMemo &memoWindow();
    /// The window's keys (insert, delete, typing into the search bar, Enter
    /// opening the row): seen before its controls see them, but for a cell
    /// being edited, whose grid passes on the keys it does not take.
    void MainWindowKeys(int16_t &keyCode, int16_t shift);
    void readPlacement();
    void savePlacement();
    void setSessionMenus();
    void openSession(bool &failuresIgnored);
    bool chooseAnotherArchive();
    void handleSessionFailure(bool established);
    /// The selected documents of the view copied, or moved, one by one.
    void copyOrMoveSelectedRows(bool copy);

    MainFrame *m_frame = nullptr;  // a child of the window
    std::unique_ptr<clsOSTNA> m_tray;
    DataView *m_view = nullptr;
    /// The commands on the view's rows, on the frame's menus, buttons and keys.
    std::unique_ptr<MainViewCommands> m_viewCommands;
    std::unique_ptr<MainFiscalPrinter> m_fiscal;
    /// Electronic invoicing: its commands, deferred functions and scheduler tick.
    MainEnvoice *m_envoice = nullptr;
    MainScheduler *m_scheduler = nullptr;
    std::unique_ptr<MainBatchTools> m_tools;
    std::shared_ptr<itfDataConflict> m_conflicts;
    /// True while the session starts or is released: no second start meanwhile.
    bool m_sessionGuard = false;
    // The view was unbound with the archive: the next start shows it again,
    // also when the one who released the archive opened it again itself.
    bool m_viewReleased = false;
    /// The stored window state, until the first activation applies it.
    int16_t m_pendingState = 0;
    /// The stored bounds (pixels, frame included), until the window's frame
    /// is known and they are applied again.
    QRect m_pendingBounds;
    /// The frame round the window at its normal bounds, once known: a window
    /// manager may frame a maximised window otherwise.
    QMargins m_normalFrame;
};

} // namespace quorvik
