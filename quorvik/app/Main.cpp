#include "quorvik/app/Main.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/common/clsOSTNA.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/ProgramEnd.h"
#include "quorvik/ui/configuration/SoftwareUpdate.h"
#include "quorvik/ui/startup/frmPassword.h"
#include "quorvik/ui/printing/PdfGenerator.h"
#include "quorvik/ui/startup/frmSplash.h"
#include "quorvik/ui/web/OnLineServiceWindows.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "util/modLibTools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <memory>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

constexpr int kNamelessLockSeconds = 5;

std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

QString lockFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(kProductName + u".lock"_s);
}

// Beside the lock: a second start writes a line here, and the running
// program, watching it, comes to the front.
QString frontRequestPath() { return lockFilePath() + u".front"_s; }

void watchFrontRequests(frmMain &main)
{
    const QString path = frontRequestPath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.close();
    auto *watcher = new QFileSystemWatcher(QStringList{path}, &main);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, &main, [watcher, &main](const QString &changed) {
        // A file that was replaced rather than written to leaves the watch.
        if (!watcher->files().contains(changed) && QFileInfo::exists(changed)) watcher->addPath(changed);
        // An unloaded window is the program ending: a start after it owns the file.
        if (!main.isLoaded()) return;
        try {
            main.BringToFront();
        } catch (const com::ComError &) {
            // A modal window over it keeps the input; the window stays as it is.
        }
    });
}

const QString kSpoolPrefix = u"quorvik-pdf-"_s;

/// The PDF printer's spool of this process, in the system's temporary
/// folder: its own, so it goes, with what is in it, when the program ends.
/// The spools of programs that no longer run (a till killed, a start that
/// ended at once) go at the next start; a process of another user is
/// reported alive, so its spool is left alone.
QString privateSpoolFolder()
{
    const QString temp = modOSWinUtil::GetTempFolder();
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString &name : QDir(temp).entryList({kSpoolPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = QStringView(name).mid(kSpoolPrefix.size()).toLongLong(&number);
        if (!number || pid <= 0 || pid == own) continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) QDir(QDir(temp).filePath(name)).removeRecursively();
    }
    const QString folder = modOSWinUtil::BuildFilePath(temp, kSpoolPrefix + QString::number(own));
    // While the application object still stands, however the program
    // returns from its event loop (a start in a test's process, too).
    static QString removedAtEnd;
    if (removedAtEnd.isEmpty()) qAddPostRoutine([] { QDir(removedAtEnd).removeRecursively(); });
    removedAtEnd = folder;
    return folder;
}

} // namespace

bool RequestRunningWindowToFront()
{
    QFile file(frontRequestPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    return file.write(QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toLatin1() + '\n') > 0;
}

bool TakeInstanceLock()
{
    auto &lock = instanceLock();
    if (lock && lock->isLocked()) return true;
    const QString path = lockFilePath();
    lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process has ended is taken over, however old it is:
    // the running program never renews its lock.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) return true;
    // A lock file that names no process (a start cut short before it wrote
    // its own, a damaged file) would otherwise refuse every start for good.
    // A starting instance writes its name at once, so a nameless file only
    // a moment old may still be one being written.
    if (lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(nullptr, nullptr, nullptr)
        && QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) >= kNamelessLockSeconds
        && lock->removeStaleLockFile() && lock->tryLock(0))
        return true;
    lock.reset();
    return false;
}

void ReleaseInstanceLock()
{
    auto &lock = instanceLock();
    if (lock) lock->unlock();
    lock.reset();
}

frmMain *Main()
{
    ui::setAppTitle(kProductName);
    // The boxes the rules show through the object library (a document in
    // use on another workstation, a question before a document is taken
    // over) are the program's own: without this they would be answered
    // unseen.
    modLibTools::SetMessageBoxHandler([](const QString &prompt, int buttons, const QString &title) {
        return int(ui::MsgBox(prompt, buttons, title));
    });
    // A settings file damaged outside the program is rewritten at its next
    // write: the user hears of it, and where the old one is kept.
    vb::SetDamagedSettingsNotice(
        [](const QString &message) { ui::MsgBox(message, ui::vbExclamation | ui::vbOKOnly, kProductName); });
    InstallProgramUpdateHost();
    InstallOnLineServiceWindows();
    if (!TakeInstanceLock()) {
        // Without a notification area there is no icon to double-click: the
        // running window itself comes to the front.
        if (clsOSTNA::DesktopHasTray()) {
            ui::MsgBox(u"L'applicazione e' stata gia' avviata\r\rControlla la barra dei menu' per la riattivazione "
                       u"premendo doppio click sull'icona corrispondente..."_s,
                       ui::vbInformation | ui::vbOKOnly, kProductName);
        } else {
            RequestRunningWindowToFront();
            ui::MsgBox(u"L'applicazione e' stata gia' avviata"_s, ui::vbInformation | ui::vbOKOnly, kProductName);
        }
        EndProgram();
        return nullptr;
    }
    // Both windows live until Main returns: the main window's first
    // activation (inside its Show) may still be reported to the one that
    // was active before it.
    const auto splash = std::make_unique<frmSplash>();
    splash->Show();
    splash->repaint();
    LoadConfiguration();
    const auto password = std::make_unique<frmPassword>();
    bool change = false;
    if (!password->ValidatePassword(splash.get(), change, nullptr, false, false)) {
        splash->Unload();
        EndProgram();
        return nullptr;
    }
    // Only once the start goes on: a refused password ends the process at
    // once, where nothing would remove a spool made before.
    pdfgen::Install(privateSpoolFolder());
    auto *main = new frmMain;
    main->Load();
    splash->Unload();
    password->Unload();
    main->Show();
    watchFrontRequests(*main);
    WatchArchiveReach(main);
    return main;
}

} // namespace quorvik
