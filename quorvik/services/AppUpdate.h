#pragma once

// The software update of the program: a newer setup package found in the
// "Updates" folder of the archive's work folder, or asked for on the update
// service and saved there, is unpacked (a cabinet, by cabextract), started
// through a small shell script, and the program ends so that the setup can
// replace its files. The search and the installation talk to the user, the
// web library and the desktop through the update host the program installs.
//
//     if (!AppUpdateStart(root, kExecutableName, 1, 2, 30, kUpdateFromSite, inet, progress, false, true, {}))
//         ui::MsgBox(u"NESSUN AGGIORNAMENTO."_s, ui::vbInformation);

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QObject;
class itfProgress;
namespace com { class ComError; }

namespace quorvik {

/// Where AppUpdateStart looks: the folder and the service, the folder only,
/// or the service only.
enum AppUpdateMode : int { kUpdateFromSite = 0, kUpdateFromLocalFolder = 1, kUpdateOnlineOnly = 2 };

/// What the update needs of the program around it. The program's own host
/// (its message boxes, error box, web library, shell and end) is installed
/// by the user interface; tests put theirs in its place.
class AppUpdateHost {
public:
    virtual ~AppUpdateHost() = default;
    /// A message box; the answer with the platform's values (vbYes 6 ...).
    virtual int msgBox(const QString &prompt, int style, const QString &caption) = 0;
    /// The program's error box: `message` about the failure `cause`.
    virtual void showError(const QString &message, const com::ComError &cause) = 0;
    /// The web library's HTTP_AppUpdateDownload: the information text
    /// without `destination`, else the package saved there. Failures raise.
    virtual QString appUpdateDownload(QObject *inetControl, const QString &page, const QString &appName, int major,
                                      int minor, int revision, const QString &destination,
                                      const std::shared_ptr<itfProgress> &progress) = 0;
    /// Starts `script` with sh, with `arguments`, in `folder`, without
    /// waiting for it; False when it could not be started.
    virtual bool startScript(const QString &script, const QStringList &arguments, const QString &folder) = 0;
    /// Unloads every window of the program, the last opened first, and ends
    /// the program.
    virtual void endProgram() = 0;
    /// The program's title, for the question's caption and text.
    virtual QString programTitle() = 0;
    /// The support address the start script names.
    virtual QString supportAddress() = 0;
};

/// The setting (section "Configuration") that holds the update service's
/// address used when a caller gives none; empty unless a deployment sets it.
/// The number of the update's own failures (a plain message raised as an
/// error).
inline constexpr int32_t kAppUpdateError = int32_t(0x80040000) + 500;

inline const QString kUpdateServiceKey = QStringLiteral("UpdateServiceURL");
QString DefaultUpdateServiceAddress();

/// The host the update uses from now on; nullptr puts the program's default
/// one (registered by the user interface) back.
void SetAppUpdateHost(std::shared_ptr<AppUpdateHost> host);
/// Registers the program's own host, used while no other is set.
void SetDefaultAppUpdateHost(std::shared_ptr<AppUpdateHost> host);

/// The update found by ParseAppUpdateInfo.
struct AppUpdateFound {
    int major = 0, minor = 0, revision = 0;
    /// Empty for an on-line update of size 0.
    com::Variant date;
    int64_t size = 0;
    /// Local: the package's full path in the Updates folder (its name when
    /// it is not there); on-line: the file name on the service.
    QString file;
    /// 1 local, 2 on-line.
    int origin = 0;
};

/// Looks for an update, asks, unpacks it, writes and starts the start
/// script and, with `endAfterStart`, ends the program. True when the script
/// was started and the program did not end; False when there was no update,
/// the user declined, or a step failed (its message shown first).
/// `serviceAddress` empty: the configured update service.
bool AppUpdateStart(const QString &folder, const QString &appName, int major, int minor, int revision, int mode,
                    QObject *inetControl = nullptr, const std::shared_ptr<itfProgress> &progress = nullptr,
                    bool noQuestion = false, bool endAfterStart = true, const QString &serviceAddress = {});

/// The update reference: "LC:" and a package's file name, "OL:" and the
/// service's information text, or empty. `serviceAddress` comes back with
/// "/VyLib" appended when it did not hold it.
QString FindAppUpdate(const QString &folder, const QString &appName, int major, int minor, int revision, int mode,
                      QObject *inetControl, const std::shared_ptr<itfProgress> &progress, QString &serviceAddress);
/// Reads an update reference; a reference it cannot read raises
/// "Errore nei dati di aggiornamento: " and the reference.
bool ParseAppUpdateInfo(const QString &folder, const QString &reference, const QString &appName, AppUpdateFound &found);
/// The update page of a service address (empty: the configured service).
QString GetAppUpdatePageURL(const QString &serviceAddress = {});

/// Each number written with four digits, joined by "_": "0001_0002_0003".
QString FormatVersionNumber(int major, int minor, int revision);
/// The file of a version in the "Updates" folder under `folder` (empty: the
/// work folder): prefix, "_" and the version text, without extension.
QString GetUpdateFilePath(const QString &prefix, int major, int minor, int revision, const QString &folder = {});

/// What the start script is given.
struct UpdateScriptInputs {
    /// Where the script lives and changes to.
    QString scriptFolder;
    /// The setup to run there (a file name), or the folder when none was found.
    QString startFile;
    /// The program's file name and the (short) folder of the program.
    QString appName;
    QString programFolder;
    QString supportAddress;
};
/// The lines of the Windows start script "_START.BAT", joined by CR LF.
QString UpdateStartBatchText(const UpdateScriptInputs &inputs);
/// The same steps and messages as a POSIX shell script, the one written and
/// started here ("_START.sh").
QString UpdateStartShellText(const UpdateScriptInputs &inputs);

/// Whether the start-up's periodic question may offer an on-line search:
/// True once an update service is configured.
bool AppUpdateAvailable();
/// Makes AppUpdateAvailable answer `available` whatever is configured (the
/// tests of the start-up).
void setAppUpdateAvailable(bool available);

} // namespace quorvik
