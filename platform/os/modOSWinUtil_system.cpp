/*
 * Answers questions about the machine, the user and the standard folders, runs other programs and
 * waits for them, and keeps small text values in an INI file. WaitSeconds, ShellAndWait and
 * OpenMailMessage poll and handle pending events between looks, so the program's own handlers can
 * run, and call back in here, before they return. The registry functions turn a key path into a
 * section name and leave the file work to the INI functions; their file lies in
 * GetConfigurationFolder. The computer name override is shared by the whole process.
 */
#include "os/modOSWinUtil.h"

#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

#include <dlfcn.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace modOSWinUtil {

namespace {

constexpr int kAttrDirectory = 16;

// An unset variable and a path that FileExists turns down both come back empty, the one case
// callers have to test.
QString existingFolderIn(const char *variable)
{
    const QString folder = qEnvironmentVariable(variable);
    return !folder.isEmpty() && FileExists(folder, kAttrDirectory) ? folder : QString();
}

void processPendingEvents()
{
    // Handles what is pending and returns without waiting for more. Without an application object
    // it does nothing, so the waits still work as plain polling.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

// ---------------------------------------------------------------- folders of the system

QString GetTempFolder()
{
    // TEMP goes before TMP, and a variable that names a missing folder is passed over as if it
    // were unset.
    for (const char *variable : {"TEMP", "TMP"}) {
        const QString folder = existingFolderIn(variable);
        if (!folder.isEmpty()) return folder;
    }
    return QDir::tempPath();
}

// This and the three below hand back the variable as it is: empty when unset, and with no check
// that the folder exists.
QString GetUserProfilePath() { return qEnvironmentVariable("USERPROFILE"); }
QString GetAllUsersProfilePath() { return qEnvironmentVariable("ALLUSERSPROFILE"); }
QString GetAppDataPath() { return qEnvironmentVariable("APPDATA"); }
QString GetCommonProgramFilesPath() { return qEnvironmentVariable("CommonProgramFiles"); }

QString GetDefaultDataFolder(bool)
{
    // The unnamed flag changes nothing: both values give the user's shared data folder, with no
    // application name added.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString GetConfigurationFolder()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = home + QStringLiteral("/quorvik");
    // mkpath also succeeds on a folder that already exists, so each call can repeat it and callers
    // can append a file name directly.
    QDir().mkpath(folder);
    return folder;
}

// ---------------------------------------------------------------- system, computer and user

bool IsWindowsVistaOrLater() { return true; }
bool IsWindows2003() { return false; }
bool IsWindowsXP() { return false; }
bool IsWindows2000() { return false; }

QString GetLocalUserName()
{
    // The effective user counts, so a process running under another account's rights reports that
    // account. The name is copied at once because getpwuid reuses its storage. USER serves only
    // when the account has no entry.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

namespace {
QString &computerNameOverride()
{
    static QString name;
    return name;
}
} // namespace

QString GetLocalComputerName()
{
    const QString &name = computerNameOverride();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

// An empty name takes the override away, and GetLocalComputerName reports the machine's host name
// again.
void OverrideLocalComputerName(const QString &name) { computerNameOverride() = name; }

QString GetModuleFilePathOf(const void *address)
{
    Dl_info info{};
    if (address && dladdr(address, &info) != 0 && info.dli_fname) {
        // For the main program the loader may give the name it was started by, such as a bare
        // "app" found through PATH. Made absolute against the working folder, that may point
        // nowhere, hence the existence check before the fallbacks.
        const QString path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
        if (FileExists(path)) return path;
    }
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().trimmed();
}

// ---------------------------------------------------------------- clock, waits, processes

float SecondsSinceMidnight() { return float(vb::MSecsSinceLocalMidnight()) / 1000.0f; }

void SleepMilliseconds(int32_t milliseconds, bool)
{
    // The check also guards the cast: -1 as an unsigned number would sleep for about 49 days. No
    // events are handled during the sleep.
    if (milliseconds > 0) QThread::msleep(uint32_t(milliseconds));
}

void WaitSeconds(float seconds)
{
    // Written as a negation so that a NaN returns here too; "seconds <= 0" would let it through to
    // the conversion below.
    if (!(seconds > 0)) return;
    QElapsedTimer clock;
    clock.start();
    const qint64 wanted = qint64(double(seconds) * 1000.0);
    while (clock.elapsed() < wanted) processPendingEvents();
}

// No shell is involved: the line is only split at blanks outside double quotes, so pipes and
// wildcards reach the program as plain arguments. The result is the exit code, -1 after a crash,
// or 0 at once without waiting; a program that does not start raises an error.
int32_t ShellAndWait(const QString &commandLine, bool wait)
{
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty()) com::raiseError(com::vbErrFileNotFound);
    const QString program = arguments.takeFirst();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!wait) {
        qint64 pid = 0;
        if (!process.startDetached(&pid)) com::raiseError(com::vbErrFileNotFound);
        return 0;
    }
    process.start();
    if (!process.waitForStarted()) com::raiseError(com::vbErrFileNotFound);
    // Polling, so that the program's timers and windows keep running.
    while (process.state() != QProcess::NotRunning) {
        processPendingEvents();
        // Waits at most 10 ms per round, which notices the program's end and also keeps the loop
        // from spinning.
        process.waitForFinished(10);
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

namespace {

// What xdg-email's end says, in the user's words: its own text is English
// and shows the message as an address full of escapes.
QString mailFailure(int exitCode)
{
    switch (exitCode) {
    case 3:
        return QStringLiteral("nessun programma di posta è impostato su questo computer: sceglierne uno come "
                              "applicazione predefinita per la posta elettronica");
    case 2: return QStringLiteral("un file da allegare non esiste");
    case 5: return QStringLiteral("un file da allegare non è leggibile");
    case 4: return QStringLiteral("il programma di posta non ha aperto il messaggio");
    // Also takes the -1 that OpenMailMessage passes when xdg-email crashed.
    default: return QStringLiteral("il programma di posta non si è avviato (codice %1)").arg(exitCode);
    }
}

} // namespace

bool OpenMailMessage(const QStringList &recipients, const QString &subject, const QString &body,
                     const QStringList &attachments, QString &failure)
{
    // The arguments travel as a list, so blanks and quotes in the subject or body need no
    // escaping.
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject};
    if (!body.isEmpty()) args << QStringLiteral("--body") << body;
    for (const QString &file : attachments) args << QStringLiteral("--attach") << file;
    for (const QString &to : recipients)
        if (!to.trimmed().isEmpty()) args << to.trimmed();
    // Kept by the application: a mail program that xdg-email runs in the
    // foreground goes on after this call returns.
    auto *mailer = new QProcess(QCoreApplication::instance());
    mailer->start(QStringLiteral("xdg-email"), args);
    if (!mailer->waitForStarted(5000)) {
        failure = QStringLiteral("nessun programma di posta è disponibile su questo computer (manca xdg-email)");
        delete mailer;
        return false;
    }
    // xdg-email ends at once when it finds no mail program; one it opened
    // may go on running: a while without an end counts as open.
    QElapsedTimer waited;
    waited.start();
    while (mailer->state() != QProcess::NotRunning && waited.elapsed() < 10000) {
        mailer->waitForFinished(20);
        processPendingEvents();
    }
    if (mailer->state() != QProcess::NotRunning) {
        // From here the object deletes itself when the program ends. The signal comes from this
        // thread's own event handling, so an end just after the state check is not missed.
        QObject::connect(mailer, &QProcess::finished, mailer, &QObject::deleteLater);
        return true;
    }
    const bool opened = mailer->exitStatus() == QProcess::NormalExit && mailer->exitCode() == 0;
    if (!opened) failure = mailFailure(mailer->exitStatus() == QProcess::NormalExit ? mailer->exitCode() : -1);
    delete mailer;
    return opened;
}

// Returns a child's exit code, -1 when a signal ended it, and 0 when there is no such process or
// it is not a child.
int32_t WaitForProcess(int64_t processId, bool blocking)
{
    // Zero and negative ids mean process groups to kill and waitpid, so they are turned away
    // first. Signal 0 sends nothing and only asks whether the process exists.
    if (processId <= 0 || (kill(pid_t(processId), 0) != 0 && errno == ESRCH)) return 0;
    for (;;) {
        int status = 0;
        // With WNOHANG a child that is still running gives 0, which falls through to the event
        // handling and short sleep below; a blocking call stays inside waitpid and handles no
        // events.
        const pid_t done = waitpid(pid_t(processId), &status, blocking ? 0 : WNOHANG);
        if (done == pid_t(processId)) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            // Not a child: its exit code cannot be read; wait until it is gone.
            while (kill(pid_t(processId), 0) == 0) {
                if (!blocking) processPendingEvents();
                QThread::msleep(10);
            }
            return 0;
        }
        processPendingEvents();
        QThread::msleep(1);
    }
}

// ---------------------------------------------------------------- per-user registry

QString RegistryFilePath() { return GetConfigurationFolder() + QStringLiteral("/registry.ini"); }

bool WriteRegistryString(const QString &keyPath, const QString &valueName, const QString &data)
{
    const QString file = RegistryFilePath();
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    if (data.isEmpty()) {
        // An empty value first tries to remove the subkey of that name, as
        // the old registry code did, and clears the value when there is none.
        const QString subKey = keyPath + QLatin1Char('\\') + valueName;
        // With key path "A\B" and value name "C", a section "A\B\C" that holds keys is deleted
        // whole, because an empty key name means that to WriteIniString. Otherwise "C=" is written
        // under "A\B".
        if (!ReadIniSection(file, subKey).isEmpty()) return WriteIniString(file, subKey, QString(), QString());
    }
    return WriteIniString(file, keyPath, valueName, data);
}

QString ReadRegistryString(const QString &keyPath, const QString &valueName, const QString &defaultValue)
{
    // A cleared value still has its line, so it reads back as empty text; the default appears only
    // when the line is missing.
    return ReadIniString(RegistryFilePath(), keyPath, valueName, defaultValue);
}

} // namespace modOSWinUtil
