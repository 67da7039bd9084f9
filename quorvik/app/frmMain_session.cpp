// The session of the main window: its start on the window's activation, the
// operator's login, the change of operator and of archive, and what the
// start does when the archive cannot be opened.

#include "quorvik/app/frmMain.h"

#include "quorvik/ui/shell/fiscal/MainFiscalPrinter.h"

#include "quorvik/app/FormFunctions.h"
#include "quorvik/app/OpenApplicationDatabase.h"
#include "quorvik/app/SessionNotices.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/RestoreUnderWay.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/subjects/Valute.h"
#include "quorvik/ui/common/HelpFile.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/frmArchiveConfig.h"
#include "quorvik/ui/configuration/frmOptions.h"
#include "quorvik/ui/reminders/frmMemo.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/startup/frmPassword.h"
#include "quorvik/ui/startup/frmSelectOper.h"

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include <functional>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// Takes the double bar inside the list of names as the sign that another archive can be offered;
// without one, a failed login or start skips that choice.
bool severalProfiles() { return program().profile.ConfiguredArchiveNames.contains(u"||"_s); }

/// The pending error as the common error box shows it.
void showError(const com::ComError &e)
{
    // ShowError is handed no error, only two empty strings, so the caught one has to be in the
    // shared Err object before the call.
    com::Err().set(e);
    modZentoFormUtility::ShowError(QString(), QString());
}

} // namespace

void frmMain::Form_Activate()
{
    // Cleared before it is applied, so an activation raised by the change of state finds nothing
    // pending and does not apply it a second time.
    if (m_pendingState != ui::vbNormal) {
        const int16_t state = m_pendingState;
        m_pendingState = ui::vbNormal;
        setWindowState(state);
    }
    bool forced = false;
    StartSession(forced);
}

// Brings the window to a working session by one of three paths: redraw the view after it was
// released, refresh the rows of an archive already open, or open the archive and log in.
// Form_Activate calls it on each activation, so it must cost little when the session stands. A
// forced call skips the checks that turn an activation away.
void frmMain::StartSession(bool &forced)
{
    if (!forced) {
        // An activation counts only when this window is the active one and enabled, so one that
        // comes while another form has the focus starts nothing.
        if (ui::Screen::ActiveForm() != this || !isEnabled()) return;
        if (ui::Forms::Count() > 0) {
            ui::Form *last = ui::Forms::Item(ui::Forms::Count() - 1);
            // A last form other than this window puts the start off, unless its object name
            // contains Memo: memo windows may stay open beside the session.
            if (last != this && !last->objectName().contains(u"Memo"_s)) return;
        }
        // The dialogs of the start can activate this window again when they close; the guard turns
        // those activations away, or a second start would run inside the first.
        if (m_blnOptionFormVisible || m_sessionGuard) return;
    }
    m_sessionGuard = true;
    bool established = false;
    // Once the release notes of a new version are reached, no later failure
    // stops the start: each step is tried on its own.
    bool failuresIgnored = false;
    // Holds the flag by reference, so the value openSession sets later is the one each step sees.
    // While it is false an error passes on to the catch below; once true, a ComError is dropped
    // and the next step runs.
    const auto step = [&failuresIgnored](const std::function<void()> &run) {
        if (!failuresIgnored) return run();
        try {
            run();
        } catch (const com::ComError &) {
        }
    };
    try {
        ProgramState &state = program();
        if ((state.database || state.connection) && m_viewReleased) {
            // A whole restore opens the restored archive itself.
            m_viewReleased = false;
            RefreshDetailView();
        } else if (state.database || state.connection) {
            // The view may have no data source yet, or a closed one, and the focus may have moved
            // since the first check; in these cases the rows stay as they are.
            const auto &ds = m_view->m_objCurDataSource;
            if (ds && ui::Screen::ActiveForm() == this && !ds->DataClosed() && ds->DataAdded() != 0)
                ds->RefreshIfNeeded();
        } else {
            m_viewReleased = false;
            openSession(failuresIgnored);
            if (!m_sessionGuard) return;   // the window was unloaded, or the session started again
        }
        // From here an error is only shown: the archive is open and the operator is in, so
        // handleSessionFailure must not offer other settings or unload the window.
        established = true;
        step([this] { setSessionMenus(); });
        step([this, &state] {
            if (!state.BackupMode && state.options.BackupFuncSaveEnabled)
                RemindBackup(state.options.BkpSaveNotify, [this] { mnuBackup_Click(); });
        });
        // Has its own try because the flag may still be false here, and a memo window that fails
        // to load must not count as a failed session.
        try {
            memoWindow().Load();
        } catch (const com::ComError &) {
        }
    } catch (const com::ComError &e) {
        // handleSessionFailure gets no error object and reads the description from Err, so this
        // has to come first.
        com::Err().set(e);
        handleSessionFailure(established);
    }
    m_sessionGuard = false;
}

// Opens the archive and logs in. Leaves the guard False when the start
// ended here (the window unloaded, or a new start on another archive).
void frmMain::openSession(bool &failuresIgnored)
{
    ProgramState &state = program();
    kforms::clsKestrelForm::Implicit()->setUseExendedForms(true);
    // A restore this program was running when it ended left the archive as
    // it was before the restore: the user hears of it before anything else,
    // unless only the archive can say whether its last step was taken.
    if (const QString stopped = StoppedRestoreNotice(); !stopped.isEmpty())
        ui::MsgBox(stopped, ui::vbExclamation, u"Ripristino dei dati"_s);
    // False ends the program's start here, while a ComError goes up to StartSession and leads to
    // the question about the settings. The guard is dropped because the caller takes a guard still
    // set as leave to go on with menus and reminders.
    if (!OpenApplicationDatabase()) {
        m_sessionGuard = false;
        Unload();
        return;
    }
    // One stopped as it committed is told by the archive it restored into.
    if (const QString stopped = StoppedRestoreNotice(state.database.get(), state.connection.get()); !stopped.isEmpty())
        ui::MsgBox(stopped, ui::vbExclamation, u"Ripristino dei dati"_s);
    if (WindowState() == ui::vbMinimized) setWindowState(ui::vbNormal);
    // UserLogin takes both by reference, hence the variables: the operator is asked for, the
    // password is checked but not changed.
    bool changeOperator = true, changePassword = false;
    if (!UserLogin(changeOperator, changePassword)) {
        // With a single archive the question is not asked and the window unloads at once. No is
        // the default button, so Enter alone also leaves.
        if (!severalProfiles()
            || ui::MsgBox(u"Selezionare un altro archivio ?"_s, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                          u"ACCESSO NON EFFETTUATO"_s)
                   == ui::vbNo) {
            m_sessionGuard = false;
            Unload();
            return;
        }
        // The old archive is released before the new start, which would otherwise find it open and
        // only refresh the view. The start is forced because the window need not be the active one
        // just after a dialog. It runs whole inside this call, and the guard left false makes the
        // outer StartSession return without repeating the menus and reminders.
        if (chooseAnotherArchive()) {
            ReleaseDatabase();
            m_sessionGuard = false;
            bool again = true;
            StartSession(again);
        } else {
            m_sessionGuard = false;
            Unload();
        }
        m_sessionGuard = false;
        return;
    }
    QueueDeferredFunction(u"eEnvoiceRefresh"_s);
    SetTreeViewNodes();
    state.currencies = std::make_shared<Valute>();
    QAction *conversion = menuItem(u"mnuViewCurrencyConversion"_s);
    // The menu entry shows only for an archive with a conversion currency and bears its name; the
    // check mark follows the saved option.
    if (const auto other = state.database->CurrencyConversion()) {
        conversion->setText(u"&Importi in "_s + other->OnGetName(true));
        conversion->setVisible(true);
        m_frame->menus().setChecked(u"mnuViewCurrencyConversion"_s, state.options.CurrencyConversion);
    } else {
        conversion->setVisible(false);
    }
    std::shared_ptr<kforms::itfFormFunctions> functions = std::make_shared<FormFunctions>(
        this, m_frame->imlToolbarIcons(), m_frame->imlTreeView());
    kforms::clsKestrelForm::Implicit()->SetFunctions(functions);
    RefreshDetailView();
    m_fiscal->RefreshFiscalPrinterState();
    // The result lands in the flag that the steps of StartSession read, so when it is true an
    // error in the menus or the backup reminder no longer breaks off the start.
    failuresIgnored = ShowReleaseNotesOnce(state.profile.RootDir, RunningVersion());
    // Once the start is over and the window answers: a document form opened
    // from there must not open while the session is still being set up.
    QTimer::singleShot(0, this, [this] { OfferDocumentsLeftUnconfirmed(); });
}

bool frmMain::chooseAnotherArchive()
{
    // The caller gets only a yes or no, so the choice itself has to come back through the
    // profile's own fields, which the next start then opens. The images string is received and not
    // used.
    ArchiveProfile &p = program().profile;
    QString images;
    return frmArchiveConfig::SelectConnection(this, p.ArchiveName, p.ConnectionString, p.RootDir,
                                              p.ConfiguredArchiveNames, true, QString(), QString(), nullptr, images);
}

// Expects the error in Err. A session already established, or one in backup mode, gets the message
// alone; otherwise the user chooses between leaving and changing the settings, by another archive
// first and by the options form after that.
void frmMain::handleSessionFailure(bool established)
{
    ProgramState &state = program();
    if (state.BackupMode || established) {
        modZentoFormUtility::ShowError(QString(), QString());
        // A backup archive that cannot be opened: back to the working one.
        if (state.BackupMode) {
            // Dropped before the command runs, since the guard would turn away an unforced start
            // made from it.
            m_sessionGuard = false;
            mnuBackupAppMode_Click();
        }
        return;
    }
    const QString description = com::Err().description;
    if (ui::MsgBox(description + u"\r\rVuoi cambiare le impostazioni ?"_s, ui::vbExclamation | ui::vbYesNo)
        == ui::vbNo) {
        m_sessionGuard = false;
        Unload();
        return;
    }
    // A cancelled choice falls through to the options form, as does a program with one archive.
    // After a choice no start is made here: StartSession drops the guard on return, which leaves
    // the next activation free to make one.
    if (severalProfiles() && chooseAnotherArchive()) {
        ReleaseDatabase();
        return;
    }
    // The guard is already down while the options form is open, so m_blnOptionFormVisible takes
    // over its work and keeps activations from starting a session. It must be cleared on the error
    // path too, or each later unforced start would be refused.
    try {
        ReleaseDatabase();
        m_sessionGuard = false;
        frmOptions options(this);
        m_blnOptionFormVisible = true;
        options.Show(ui::vbModal, this);
        m_blnOptionFormVisible = false;
        ReloadDatabase();
    } catch (const com::ComError &) {
        m_blnOptionFormVisible = false;
    }
}

// Runs after the login, because the access level that mnuAdvanced depends on is set there.
void frmMain::setSessionMenus()
{
    const ProgramState &state = program();
    const ConfigurationValues &o = state.options;
    const bool normal = !state.BackupMode;
    const bool backupFolder = !o.BackupDir.trimmed().isEmpty();
    const auto enable = [this](const char *name, bool on) { menuItem(QString::fromUtf8(name))->setEnabled(on); };
    enable("mnuBackup", backupFolder && o.BackupFuncSaveEnabled && normal);
    enable("mnuRestore", backupFolder && o.BackupFuncRestoreEnabled && normal);
    enable("mnuBackupRestore", normal);
    // Does not look at the backup mode, unlike its neighbours: this command is also the way back
    // to the working archive.
    enable("mnuBackupAppMode", o.Use_SaveFunction);
    m_frame->menus().setChecked(u"mnuCopyRowAuto"_s, o.BkpCopyRowAuto);
    enable("mnuCopyRowAuto", normal);
    enable("mnuHelpContents", !FindHelpFile().isEmpty());
    enable("mnuAdvanced", state.database && state.database->UALevel() >= krulUserAdmin);
    enable("mnuWebSetting", o.Enable_WebFunctions);
    enable("mnuWebPublish", o.Enable_WebFunctions);
    // These go off together in backup mode and come back with the working archive.
    for (const char *name : {"mnuOperation", "mnuToolsOptions", "mnuChangeArchive", "mnuChangeUser", "mnuChangePwd",
                             "mnuChangePwdDB", "mnuTool_FatturaTrasporti", "mnuAcquireSolvane", "mnuAcquirePendrix",
                             "mnuTool_StampaAutomatica"})
        enable(name, normal);
}

// --- login ---------------------------------------------------------------------

bool frmMain::UserLogin(bool &changeOperator, bool &changePassword)
{
    // Becomes true only after the password is accepted, the connection has changed user and a new
    // password is stored. An error before that means no login; one while the access level is read
    // is shown, but the login stands.
    bool answer = false;
    ProgramState &state = program();
    try {
        QCoreApplication::processEvents();
        if (changeOperator) {
            frmSelectOper choice(this);
            choice.m_strOperatore = state.CurrentOperatorName;
            choice.m_vntOID_Operatore = state.CurrentOperatorOID;
            choice.Show(ui::vbModal, this);
            // Copied back however the dialog was closed; an empty name is what ends the login
            // below.
            state.CurrentOperatorName = choice.m_strOperatore;
            state.CurrentOperatorOID = choice.m_vntOID_Operatore;
            SetAppTitle();
        }
        if (state.CurrentOperatorName.trimmed().isEmpty()) return false;
        const auto table = modZentoFormUtility::GetTable(com::Variant(u"Operatori"_s));
        const auto ds = table->GetDataSource(
            state.connection, oqoComplete, false,
            table->OIDColumnName(true) + u"="_s + com::Variant(state.CurrentOperatorOID).toString());
        ds->OpenData();
        const com::Variant stored = ds->ColValue(u"Password"_s);
        // The flag gives the direction and pairs with the call below: true for the stored text,
        // false for the text about to be stored. A null column counts as an empty password.
        QString password = stored.isNull() ? QString() : modGlobal::ScramblePassword(stored.toString(), true);
        state.OperatorStockLock = ds->ColValueBool(u"BloccoGiacenza"_s);
        frmPassword dlg(this);
        // Leaving here comes before ChangeUser, so the connection keeps the user it had.
        if (!dlg.ValidatePassword(this, changePassword, &password, false, false)) return false;
        state.connection->ChangeUser(state.CurrentOperatorName, state.database, false);
        state.NotesDocumentsInEntry = true;
        if (dlg.Changed()) {
            ds->setColValue(u"Password"_s, modGlobal::ScramblePassword(dlg.Password(), false));
            ds->UpdateRow();
        }
        answer = true;
        const com::Variant level = ds->ColValue(u"LivelloAccesso"_s);
        // An operator without a level gets krulUserDefault.
        state.database->setUALevel(level.isNull() ? krulUserDefault : Kestrel_UserAccessLevel(level.toLong()));
    } catch (const com::ComError &e) {
        showError(e);
    }
    return answer;
}

void frmMain::mnuChangeUser_Click()
{
    // A refused or cancelled login unloads the window, and with it ends the program, since main
    // quits on that signal.
    bool changeOperator = true, changePassword = false;
    if (UserLogin(changeOperator, changePassword)) {
        SetTreeViewNodes();
        RefreshDetailView();
    } else {
        Unload();
    }
}

void frmMain::mnuChangePwd_Click()
{
    // Keeps the current operator and asks for no other. The answer is ignored, so giving up leaves
    // the session running.
    bool changeOperator = false, changePassword = true;
    UserLogin(changeOperator, changePassword);
}

void frmMain::mnuChangePwdDB_Click()
{
    // The archives of this system are SQLite files or MariaDB databases: the
    // file password of the old local archives has no counterpart.
    ui::MsgBox(u"La password dell'archivio non è gestita per questo tipo di archivio: l'accesso è regolato dalle "
               u"credenziali del profilo di connessione."_s,
               ui::vbInformation);
}

void frmMain::mnuChangeArchive_Click()
{
    ArchiveProfile &p = program().profile;
    QString images;
    if (!frmArchiveConfig::SelectConnection(this, p.ArchiveName, p.ConnectionString, p.RootDir,
                                            p.ConfiguredArchiveNames, true, p.ArchiveName, QString(), nullptr, images))
        return;
    // The release comes first: with an archive still open, StartSession would only refresh the
    // view and not log in to the chosen one.
    try {
        ReleaseDatabase();
        bool forced = false;
        StartSession(forced);
    } catch (const com::ComError &) {
    }
}


} // namespace quorvik
