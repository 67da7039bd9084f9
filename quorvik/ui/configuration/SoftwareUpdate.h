#pragma once

// The check for a newer version of the program, from the splash window's
// periodic reminder and the software-update menu.

#include "quorvik/services/AppUpdate.h"

class QObject;
class QWidget;

namespace quorvik {

/// The update's host of the running program: its own message and error
/// boxes, the web library, sh for the start script, and the end of the
/// program. The update's default host once the program has started
/// (InstallProgramUpdateHost).
class ProgramUpdateHost : public AppUpdateHost {
public:
    int msgBox(const QString &prompt, int style, const QString &caption) override;
    void showError(const QString &message, const com::ComError &cause) override;
    QString appUpdateDownload(QObject *inetControl, const QString &page, const QString &appName, int major, int minor,
                              int revision, const QString &destination,
                              const std::shared_ptr<itfProgress> &progress) override;
    bool startScript(const QString &script, const QStringList &arguments, const QString &folder) override;
    void endProgram() override;
    QString programTitle() override;
    QString supportAddress() override;
};

/// Makes ProgramUpdateHost the update's default host: the program's start
/// does it before the archive is opened, which may look for an update.
void InstallProgramUpdateHost();

/// Unless `silent`, asks first and reports "NESSUN AGGIORNAMENTO." when no
/// newer version is found. Failures go to the program's error box.
void CheckSoftwareUpdate(QObject *inetControl, bool silent);
/// The menu "Aggiornamento Software...": the search of both kinds over the
/// main window, "NESSUN AGGIORNAMENTO." when nothing was started, and the
/// periodic check turned on again.
void SoftwareUpdateCommand(QWidget *mainWindow, QObject *inetControl);

} // namespace quorvik
