/*
 * Probes the six extensions in the order listed and returns the first path that exists, so an .hlp
 * file wins over a .pdf beside it.
 */
#include "quorvik/ui/common/HelpFile.h"

#include "quorvik/services/modOSWinUtil.h"

#include <QDir>
#include <QFileInfo>

namespace quorvik {

QString FindHelpFile(const QString &folder)
{
    for (const char *extension : {"hlp", "chm", "html", "htm", "pdf", "xps"}) {
        const QString name = QStringLiteral("AppHelp.") + QString::fromLatin1(extension);
        const QString path = folder.isEmpty() ? ResolveAppPath(name) : QDir(folder).filePath(name);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

} // namespace quorvik
