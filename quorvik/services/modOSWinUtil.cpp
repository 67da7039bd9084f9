/*
 * Supplies the program's name and folder to the platform's general functions, so callers need not
 * pass them.
 */
#include "quorvik/services/modOSWinUtil.h"

#include "quorvik/services/ProgramState.h"

#include "os/modOSWinUtil.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quorvik {

void RaiseError(const kestrel::ErrorSource &source, int32_t number, const QString &message)
{
    ::modOSWinUtil::RaiseComponentError(kProductName, source.name(), number, message);
}

void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &message)
{
    RaiseError(source, ::modOSWinUtil::kMessageErrorCode, message);
}

QString GetProgramFolder()
{
    // Qt knows the folder only once the application object exists. Before that, the running
    // executable's link is resolved to its real folder.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString ResolveAppPath(const QString &path) { return ::modOSWinUtil::ResolveAppPath(path, GetProgramFolder()); }

float GetTimer() { return ::modOSWinUtil::SecondsSinceMidnight(); }

} // namespace quorvik
