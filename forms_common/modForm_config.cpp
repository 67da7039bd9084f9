/*
 * Derives the path of the forms library's settings file from the folder of the object library's
 * own.
 */
#include "forms_common/modForm_config.h"

#include "database/clsKestrel.h"

#include "os/modOSWinUtil.h"

namespace modForm {

QString GetConfigINIFile()
{
    return ::modOSWinUtil::ExtractFilePath(clsKestrel::ConfigINIFilePath()) + QLatin1Char('/')
           + QString::fromLatin1(kModuleName) + QStringLiteral(".INI");
}

} // namespace modForm
