/*
 * Ties the update service to the running program: its message boxes, its web download, the shell
 * that runs the start script and the closing of its windows. InstallProgramUpdateHost registers
 * that host as the default one. The silent or confirmed check and the menu command then share
 * searchBoth, which passes the running version to the update service with the common message
 * window as progress. Both put a ComError in the error box and unload the message window last,
 * after success and failure alike.
 */
#include "quorvik/ui/configuration/SoftwareUpdate.h"

#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/common/ProgramEnd.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/startup/frmSplash.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_web/clsKestrelWeb.h"

#include "os/modOSWinUtil.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "os/UserSettings.h"

#include <QProcess>

namespace quorvik {

using namespace Qt::StringLiterals;

int ProgramUpdateHost::msgBox(const QString &prompt, int style, const QString &caption)
{
    return int(ui::MsgBox(prompt, style, caption));
}

void ProgramUpdateHost::showError(const QString &message, const com::ComError &cause)
{
    // The message already holds the cause's text; a cause raised as a plain
    // message would read as a cancellation in the box.
    const int32_t messageCode = int32_t(0x80040000) + modOSWinUtil::kMessageErrorCode;
    // A number other than the plain-message one passes through unchanged, and the cause's source
    // is kept; the text is replaced by `message`.
    com::Err().set(com::ComError(cause.number() == messageCode ? kAppUpdateError : cause.number(),
                                 cause.source(), message));
    modZentoFormUtility::ShowError(message, {});
}

QString ProgramUpdateHost::appUpdateDownload(QObject *inetControl, const QString &page, const QString &appName,
                                             int major, int minor, int revision, const QString &destination,
                                             const std::shared_ptr<itfProgress> &progress)
{
    // `progress` is const here, so the web call gets a copy of the pointer that it may reassign
    // without touching the caller's.
    std::shared_ptr<itfProgress> receiver = progress;
    return kweb::clsKestrelWeb::Default().HTTP_AppUpdateDownload(inetControl, page, appName, major, minor, revision,
                                                                 destination, receiver);
}

bool ProgramUpdateHost::startScript(const QString &script, const QStringList &arguments, const QString &folder)
{
    // The script goes to sh as its first argument, so the file needs no execute permission. The
    // process is detached and outlives this program; True means that sh was started, not that the
    // script succeeded.
    return QProcess::startDetached(u"/bin/sh"_s, QStringList{script} + arguments, folder);
}

void ProgramUpdateHost::endProgram()
{
    // The last opened first, as the program's own close does; a window that
    // refuses stays, and the end comes all the same.
    for (int count = ui::Forms::Count(); count > 0; count = ui::Forms::Count()) {
        // With three windows open the loop takes items 2, 1 and 0. It also stops when the count
        // has not fallen after an unload, since a window still listed would otherwise be tried
        // forever.
        ui::Form *last = ui::Forms::Item(count - 1);
        if (!last || !last->Unload() || ui::Forms::Count() >= count) break;
    }
    EndProgram();
}

QString ProgramUpdateHost::programTitle() { return kProductName; }

QString ProgramUpdateHost::supportAddress() { return SupportMailAddress(); }

void InstallProgramUpdateHost() { SetDefaultAppUpdateHost(std::make_shared<ProgramUpdateHost>()); }

namespace {

/// One search of both kinds with the message window as the downloads'
/// progress; True when an update was started.
bool searchBoth(QObject *inetControl, kforms::frmMessage &messages)
{
    const ProgramVersion v = RunningVersion();
    return AppUpdateStart(program().profile.RootDir, kExecutableName, v.major, v.minor, v.revision, kUpdateFromSite,
                          inetControl, messages.ProgressReceiver(), false, true, {});
}

} // namespace

void CheckSoftwareUpdate(QObject *inetControl, bool silent)
{
    if (!silent
        && ui::MsgBox(u"< VERIFICA / AGGIORNAMENTO SOFTWARE >\r\rL'aggiornamento del software richiede una "
                      u"connessione internet attiva...\r\rCONTINUARE ?"_s,
                      ui::vbInformation | ui::vbYesNo, kProductName)
               != ui::vbYes)
        return;
    auto &messages = kforms::frmMessage::Default();
    try {
        messages.ShowMsg(kProductName + u" - Verifica / Aggiornamento del software..."_s, ui::Screen::ActiveForm());
        // The search has to stand first in the condition: with `silent` tested before it, a silent
        // check would skip the search altogether.
        if (!searchBoth(inetControl, messages) && !silent)
            ui::MsgBox(u"NESSUN AGGIORNAMENTO."_s, ui::vbInformation, kProductName);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    messages.Unload();
}

void SoftwareUpdateCommand(QWidget *mainWindow, QObject *inetControl)
{
    auto &messages = kforms::frmMessage::Default();
    try {
        messages.ShowMsg(u"Aggiornamento del software..."_s, mainWindow);
        if (!searchBoth(inetControl, messages)) ui::MsgBox(u"NESSUN AGGIORNAMENTO."_s, ui::vbInformation);
        // Reached whether or not an update was started, but not after a ComError, which leaves the
        // setting as it was.
        vb::SaveSetting(kProductName, frmSplash::kSettingsSection, frmSplash::kVerifyKey, u"True"_s);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    messages.Unload();
}

} // namespace quorvik
