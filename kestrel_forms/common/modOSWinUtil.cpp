#include "kestrel_forms/common/modOSWinUtil.h"

namespace kforms::modOSWinUtil {

namespace {

QString part(const QString &text)
{
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
    return trimmed.isEmpty() ? QStringLiteral("#ALL") : text;
}

} // namespace

bool IsDebugMode() { return false; }

QString GetModuleFilePath()
{
    return ::modOSWinUtil::GetModuleFilePathOf(reinterpret_cast<const void *>(&GetModuleFilePath));
}

QString GetHelpPageFileName(const QString &application, const QString &data, const QString &site,
                            const QString &item, const QString &extension, const QString &folder)
{
    const QString name = QStringLiteral("APP_#") + part(application) + QStringLiteral("# DATA_#") + part(data)
                         + QStringLiteral("# SITE_#") + part(site) + QStringLiteral("# ITEM_#") + part(item)
                         + QLatin1Char('#');
    if (folder.isEmpty() && extension.isEmpty()) return name;
    return ::modOSWinUtil::BuildFilePath(folder, name, extension);
}

} // namespace kforms::modOSWinUtil
