#include "kestrel_forms/common/modForm.h"

#include "kestrel_forms/common/modOSWinUtil.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "ui/runtime/Prompts.h"

#include <QFileInfo>

namespace modForm {

namespace {

const QString kModule = QString::fromLatin1(kModuleName);

} // namespace

QString GetDefaultDataFolder() { return ::modOSWinUtil::GetDefaultDataFolder(false); }

QString GetAppDataFolder(bool withModuleSubfolder, bool force)
{
    const QString libraryFolder = QFileInfo(kforms::modOSWinUtil::GetModuleFilePath()).absolutePath();
    if (!::modOSWinUtil::IsWindowsVistaOrLater() && !force) return libraryFolder;
    const QString folder = ::modOSWinUtil::GetDefaultDataFolder(force);
    if (!withModuleSubfolder) return folder;
    const QString subfolder = folder + QLatin1Char('/') + kModule;
    if (::modOSWinUtil::CreateFileFolders(subfolder + QLatin1Char('/'), /*raiseErrors*/ false)) return subfolder;
    return libraryFolder;
}

QString GetFileInfoText(int32_t) { return {}; }

} // namespace modForm
