#include "quorvik/ui/common/HelpFile.h"

#include "quorvik/services/modOSWinUtil.h"

#include <QFileInfo>

namespace quorvik {

QString FindHelpFile()
{
    for (const char *name : {"AppHelp.html", "AppHelp.htm", "AppHelp.pdf"}) {
        const QString path = ResolveAppPath(QString::fromUtf8(name));
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

} // namespace quorvik
