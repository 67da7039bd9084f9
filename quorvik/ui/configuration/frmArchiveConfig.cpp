#include "quorvik/ui/configuration/frmArchiveConfig.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/ui/configuration/frmArchiveSelect.h"

#include "ui/runtime/Prompts.h"

namespace quorvik::frmArchiveConfig {

bool SelectConnection(QWidget *owner, QString &profileName, QString &connectionString, QString &rootDir,
                      QString &configuredNames, bool selectionOnly, const QString &lockedProfile,
                      const QString &softwareName, const std::shared_ptr<clsDatabase> &, QString &imageFolder)
{
    // Profiles are made and edited in the options window; here one is chosen.
    if (!selectionOnly)
        ui::MsgBox(QStringLiteral("La modifica dei profili di archivio non è ancora disponibile: "
                                  "è possibile solo sceglierne uno."),
                   ui::vbInformation);
    frmArchiveSelect choice(owner);
    choice.m_strConfiguredNames = configuredNames;
    choice.m_strArchiveName = profileName;
    if (selectionOnly) choice.m_strLockedProfile = lockedProfile;
    choice.Show(ui::vbModal, owner);
    if (!choice.m_blnConfirmed) return false;
    // The default profile is read by its caption: an empty name would read
    // the profile selected in the store instead.
    QString chosen = choice.m_strArchiveName.isEmpty() ? kDefaultProfileCaption : choice.m_strArchiveName;
    QString names;
    ReadArchiveProfile(chosen, connectionString, rootDir, names, softwareName, imageFolder);
    profileName = chosen;
    if (!names.isEmpty()) configuredNames = names;
    return true;
}

} // namespace quorvik::frmArchiveConfig
