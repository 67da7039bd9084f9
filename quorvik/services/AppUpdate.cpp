#include "quorvik/services/AppUpdate.h"

#include "quorvik/services/ProgramState.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

namespace quorvik {

namespace {
bool g_updateAvailable = false;
} // namespace

bool AppUpdateAvailable() { return g_updateAvailable; }

void setAppUpdateAvailable(bool available) { g_updateAvailable = available; }

bool AppUpdateStart(const QString &, const QString &, int, int, int, int, QObject *,
                    const std::shared_ptr<itfProgress> &, bool, bool, const QString &)
{
    throw com::ComError(int32_t(0x80040000), QStringLiteral("AppUpdate"),
                        QStringLiteral("Aggiornamento del software: funzione non ancora disponibile su questo sistema."));
}

QString FormatVersionNumber(int major, int minor, int revision)
{
    const auto four = [](int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    return four(major) + QLatin1Char('_') + four(minor) + QLatin1Char('_') + four(revision);
}

QString GetUpdateFilePath(const QString &prefix, int major, int minor, int revision, const QString &folder)
{
    const QString root = folder.isEmpty() ? program().profile.RootDir : folder;
    return modOSWinUtil::BuildFilePath(modOSWinUtil::BuildFilePath(root, QStringLiteral("Updates")),
                                       prefix + QLatin1Char('_') + FormatVersionNumber(major, minor, revision));
}

} // namespace quorvik
