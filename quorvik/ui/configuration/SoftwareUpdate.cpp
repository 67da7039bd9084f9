#include "quorvik/ui/configuration/SoftwareUpdate.h"

#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmMessage.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace quorvik {

using namespace Qt::StringLiterals;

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
        const ProgramVersion v = RunningVersion();
        const bool started = AppUpdateStart(program().profile.RootDir, kExecutableName, v.major, v.minor, v.revision,
                                            kUpdateFromSite, inetControl, messages.ProgressReceiver(), false, true, {});
        if (!started && !silent) ui::MsgBox(u"NESSUN AGGIORNAMENTO."_s, ui::vbInformation, kProductName);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    messages.Unload();
}

} // namespace quorvik
