#include "quorvik/ui/configuration/SoftwareUpdate.h"

#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

namespace quorvik {

using namespace Qt::StringLiterals;

void CheckSoftwareUpdate(QObject *inetControl, bool silent)
{
    try {
        if (!silent
            && ui::MsgBox(u"Verificare la disponibilità di aggiornamenti del software ?"_s,
                          ui::vbQuestion | ui::vbYesNo)
                   != ui::vbYes)
            return;
        const ProgramVersion v = RunningVersion();
        // The update lookup serves no newer version yet, so there is nothing to install.
        AppUpdateStart(program().profile.RootDir, kExecutableName, v.major, v.minor, v.revision, kUpdateFromSite,
                       inetControl, nullptr, silent, true, {});
        if (!silent) ui::MsgBox(u"NESSUN AGGIORNAMENTO."_s, ui::vbInformation);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

} // namespace quorvik
