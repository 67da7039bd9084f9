/*
 * Checks that the folder of a rooted file path exists and, if it does not, asks the user before
 * creating it, passing on the result of the creation.
 */
#include "modForm_folders.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "ui/runtime/Prompts.h"

namespace modForm {

namespace {

constexpr int kFolderAttribute = 16;

// Rooted the way stored paths are: at a separator (a network path too) or
// at a drive.
bool isRooted(const QString &path)
{
    return path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/'))
           || (path.size() > 1 && path.at(1) == QLatin1Char(':'));
}

} // namespace

bool EnsureFileFolder(const QString &filePath)
{
    if (filePath.size() <= 1) return true;
    // A relative path such as dati\elenco.txt is accepted unchecked, with no question asked.
    if (!isRooted(filePath)) return true;
    const QString folder = ::modOSWinUtil::ExtractFilePath(filePath);
    if (::modOSWinUtil::FileExists(folder, kFolderAttribute)) return true;
    const QString question = QStringLiteral("L'indirizzario (") + folder
                             + QStringLiteral(") non è presente...\r\rVUOI CREARLO ADESSO ?\r\rNOTA:\r"
                                              "Per cambiare l'indirizzario di base usare le apposite funzioni.");
    // The second button, No, is the default, so pressing Enter alone creates nothing and returns
    // false.
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) return false;
    return ::modOSWinUtil::CreateFileFolders(folder + QLatin1Char('/'), /*showMessage*/ true, /*raiseErrors*/ false);
}

} // namespace modForm
