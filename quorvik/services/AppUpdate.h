#pragma once

// The software update of the program: a newer version found in a folder
// (or on the update site) is installed. Not available yet: the lookup
// raises that it is not available, so that no caller reports "no update"
// for a search that never ran.

#include <QString>

#include <memory>

class QObject;
class itfProgress;

namespace quorvik {

/// Update modes of AppUpdateStart.
enum AppUpdateMode : int { kUpdateFromSite = 0, kUpdateFromLocalFolder = 1 };

/// Looks for a version of the executable newer than major.minor.revision in
/// the "Updates" folder under `folder` (kUpdateFromLocalFolder) or on the
/// update site, and installs it. True when the update was started; False
/// when there was none or the user declined. Raises "Aggiornamento del
/// software: funzione non ancora disponibile su questo sistema." until the
/// update service is built.
bool AppUpdateStart(const QString &folder, const QString &executableName, int major, int minor, int revision,
                    int mode, QObject *inetControl = nullptr, const std::shared_ptr<itfProgress> &progress = nullptr,
                    bool silent = false, bool restart = true, const QString &text = {});

/// Whether AppUpdateStart can look for an update on this system: False
/// until the update service is built, so that nobody is asked to look for
/// what cannot be looked for.
bool AppUpdateAvailable();
/// Makes AppUpdateAvailable answer `available` (the tests of the callers).
void setAppUpdateAvailable(bool available);

/// Each number written with four digits, joined by "_": "0001_0002_0003".
QString FormatVersionNumber(int major, int minor, int revision);
/// The file of a version in the "Updates" folder under `folder` (empty: the
/// work folder): prefix, "_" and the version text, without extension.
QString GetUpdateFilePath(const QString &prefix, int major, int minor, int revision, const QString &folder = {});

} // namespace quorvik
