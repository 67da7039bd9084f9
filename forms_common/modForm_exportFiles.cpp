/*
 * Names export files in the temporary folder and hands files and folders to the desktop through
 * ShellExecuteFile. When that call reports failure, each opening function shows a box with the
 * path in native separators; OpenDocument and OpenFolder also return the outcome.
 */
#include "forms_common/modForm_exportFiles.h"

#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QDir>
#include <QFileInfo>

namespace modForm {

QString TemporaryExportFile(const QString &name)
{
    const QString folder = ::modOSWinUtil::GetTempFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // With no folder from the system, the message quotes TMPDIR instead, so that the person
        // sees which setting to look at.
        const QString named = folder.isEmpty() ? QString::fromLocal8Bit(qgetenv("TMPDIR")) : folder;
        // Raising leaves the function, so a path is composed only for a folder that exists.
        com::raiseError(com::vbErrPathNotFound, QStringLiteral("TemporaryExportFile"),
                        QStringLiteral("Cartella temporanea non trovata: ") + named);
    }
    return QDir(folder).filePath(name);
}

void OpenExportedFile(const QString &file)
{
    if (::modOSWinUtil::ShellExecuteFile(file)) return;
    ui::MsgBox(QStringLiteral("Nessun programma del sistema ha potuto aprire il file esportato, che si trova in:")
                   + QStringLiteral("\r\r") + QDir::toNativeSeparators(file),
               ui::vbInformation);
}

bool OpenDocument(const QString &file, const QString &verb)
{
    // The verb goes to the desktop unchanged; success returns with no message.
    if (::modOSWinUtil::ShellExecuteFile(file, verb)) return true;
    ui::MsgBox(QStringLiteral("Apertura documento fallita...\r") + QDir::toNativeSeparators(file), ui::vbExclamation);
    return false;
}

bool OpenFolder(const QString &folder)
{
    if (::modOSWinUtil::ShellExecuteFile(folder)) return true;
    ui::MsgBox(QStringLiteral("Impossibile aprire la cartella [") + QDir::toNativeSeparators(folder) + QLatin1Char(']'),
               ui::vbOKOnly);
    // The person has already been told, so a caller needs no message of its own.
    return false;
}

} // namespace modForm
