/*
 * Carries an update from the search to the running start script. AppUpdateStart obtains a
 * reference, has it parsed, asks the user, fetches an on-line package, unpacks a cabinet and has
 * the host start the script. The helpers raise on failure, and one handler in AppUpdateStart
 * reports a com::ComError with the phase and item reached. The order matters: the package's type
 * decides how it is started, and the script is written after the unpacking, since the unpacking
 * folder is emptied beforehand.
 */
#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/AppUpdate_p.h"

#include "quorvik/services/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

/// The package types the script starts as they are.
const QStringList kDirectTypes = {u".EXE"_s, u".COM"_s, u".BAT"_s, u".VBS"_s, u".ZIP"_s};
/// The setups a cabinet may carry, in the order they are looked for.
const QStringList kStartFiles = {u"AGGIORNA.BAT"_s, u"SETUP.BAT"_s, u"SETUP.VBS"_s, u"SETUP.EXE"_s,
                                 u"INSTALL.EXE"_s};
// Serves both as the command looked for in PATH and as the name shown in messages.
const QString kExtractor = u"cabextract"_s;

[[noreturn]] void raise(const QString &source, const QString &message) { RaiseErrorMsg(source, message); }

/// The file of that name in `folder`, whatever the case of its letters
/// (a cabinet made elsewhere may hold "setup.exe"); empty when none.
QString fileInFolder(const QString &folder, const QString &name)
{
    // Lists files of this folder only, so a setup in a subfolder of the cabinet is not found.
    for (const QString &entry : QDir(folder).entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(entry);
    return {};
}

/// Empties the unpacking folder of its files, or makes it.
void prepareUnpackFolder(const QString &folder)
{
    QDir dir(folder);
    // The folder has the same name at each update. Without the clearing, a SETUP.EXE left by an
    // earlier package could be taken for the new one's. Subfolders are left in place.
    if (!dir.exists()) {
        if (!QDir().mkpath(folder)) raise(u"AppUpdateStart"_s, u"Impossibile creare la cartella "_s + folder);
        return;
    }
    // Hidden and system entries must be asked for, as Qt leaves them out of a listing otherwise.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!dir.remove(entry)) raise(u"AppUpdateStart"_s, u"Impossibile eliminare il file "_s + dir.filePath(entry));
}

/// Unpacks the cabinet into `folder`, folders kept, waiting for the tool
/// while the windows go on answering.
void unpack(const QString &tool, const QString &package, const QString &folder)
{
    QProcess process;
    // The tool gets no target folder and unpacks into its working directory, so the package has to
    // be given with its absolute path.
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // The arguments go as a list, without a shell, so blanks in the path need no quotes.
    process.start(tool, {u"-q"_s, package});
    if (!process.waitForStarted())
        raise(kExtractor, u"Impossibile avviare "_s + tool + u": "_s + process.errorString());
    // Waits in slices of 50 milliseconds and handles window events between them, so user actions
    // can run while AppUpdateStart is still at work. A false result can also mean that the process
    // is already gone; the state test ends the loop then.
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning) break;
        QCoreApplication::processEvents();
    }
}

/// The script in UTF-8, the shell's encoding here, so that folder names
/// with accents reach it as they are.
void writeScript(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) modOSWinUtil::RaiseFileError(file);
    const QByteArray bytes = text.toUtf8();
    // Counts bytes and not characters, since an accented letter takes two or more in UTF-8. The
    // file closes on return, so the script is complete before the host starts it.
    if (file.write(bytes) != bytes.size()) modOSWinUtil::RaiseFileError(file, errno);
}

/// Size in whole kilobytes, the nearest, halves to the even one.
QString kilobytes(int64_t size) { return QString::number(int64_t(std::nearbyint(double(size) / 1000.0))); }

} // namespace

bool AppUpdateStart(const QString &folder, const QString &appName, int major, int minor, int revision, int mode,
                    QObject *inetControl, const std::shared_ptr<itfProgress> &progress, bool noQuestion,
                    bool endAfterStart, const QString &serviceAddress)
{
    AppUpdateHost &host = appUpdateHost();
    // The phase and item are set before the step they describe, because the handler at the end
    // prints them: phase 13 with a command line, for instance, points to the unpacking. The number
    // 11 is not used.
    int phase = 0;
    QString item;    // the file, folder or command of the phase
    QString tempDir; // set once a cabinet reaches its unpacking folder
    bool ending = false;
    try {
        phase = 1;
        // A copy, because FindAppUpdate may append "/VyLib" to it; the download in phase 8 needs
        // the completed address.
        QString address = serviceAddress.isEmpty() ? DefaultUpdateServiceAddress() : serviceAddress;
        phase = 2;
        item = UpdatesFolder(folder);
        const QString reference =
            FindAppUpdate(folder, appName, major, minor, revision, mode, inetControl, progress, address);
        if (reference.isEmpty()) return false;
        phase = 3;
        item = reference;
        AppUpdateFound update;
        // Size 0 is how a reference says that there is nothing to install, so this ends without a
        // message.
        if (!ParseAppUpdateInfo(folder, reference, appName, update) || update.size == 0) return false;
        phase = 4;
        const QString updates = UpdatesFolder(folder);
        const QString versionText = FormatVersionNumber(update.major, update.minor, update.revision);
        const QString title = host.programTitle();
        // Without the question the release notes are not fetched either, as they are shown only
        // there.
        if (!noQuestion) {
            phase = 5;
            const QString notesFile =
                GetUpdateFilePath(u"Note_"_s + appName, update.major, update.minor, update.revision, folder)
                + u".TXT"_s;
            item = notesFile;
            // Notes already saved for this version are used again. An error raised by this
            // download reaches the handler at the end and stops the update in phase 5.
            if (!QFile::exists(notesFile) && update.origin == 2) {
                QDir().mkpath(updates);
                host.appUpdateDownload(inetControl, GetAppUpdatePageURL(), u"Note_"_s + appName, major, minor,
                                       revision, notesFile, progress);
            }
            QString notes;
            if (QFile::exists(notesFile)) notes = modOSWinUtil::ReadFileText(notesFile);
            phase = 6;
            // The size counts 1000 bytes to the KB: 2500 bytes show as 2KB and 3500 as 4KB, as
            // halves go to the even number.
            QString question = u"E' DISPONIBILE UN AGGIORNAMENTO SOFTWARE, INSTALLARLO ADESSO ?\r\rNUOVA VERSIONE:\r"_s
                               + title + u" v."_s + QString::number(update.major) + u"."_s
                               + QString::number(update.minor) + u"."_s + QString::number(update.revision) + u"\r"_s
                               + kilobytes(update.size) + u"KB del "_s
                               + vb::Format(update.date, com::Variant(u"Short Date"_s)).toString()
                               + u"\r\rN.B.: L'applicazione verrà chiusa durante l'aggiornamento."_s;
            if (!notes.isEmpty()) question += u"\r\rNOTE SULLA VERSIONE:\r"_s + notes;
            if (host.msgBox(question, kMsgInformation | kMsgYesNo, title) != kMsgYes) return false;
        }
        QString package = update.file;
        if (update.origin == 2) {
            phase = 7;
            QString type = update.file.right(4).toUpper();
            // The service may name the file with "_" in place of the dot: "SETUP_EXE" gives
            // "_EXE", which becomes ".EXE". The package is saved under the name pattern that
            // FindAppUpdate looks for, so a later search can find it in the folder.
            if (type.startsWith(u'_')) type[0] = u'.';
            package = modOSWinUtil::BuildFilePath(updates, appName + u"_"_s + versionText + type);
            item = package;
            phase = 8;
            QDir().mkpath(updates);
            host.appUpdateDownload(inetControl, GetAppUpdatePageURL(address), appName, major, minor, revision,
                                   package, progress);
        }
        phase = 9;
        item = package;
        // Read again from the final path, so that local and downloaded packages take the same way
        // from here on.
        const QString type = package.right(4).toUpper();
        QString scriptFolder, startFile;
        // No unpacking is needed, and the start script is written beside the package.
        if (kDirectTypes.contains(type)) {
            startFile = package;
            scriptFolder = QFileInfo(package).absolutePath();
        } else if (type == u".CAB"_s) {
            phase = 10;
            const QString tool = QStandardPaths::findExecutable(kExtractor);
            item = kExtractor;
            if (tool.isEmpty()) {
                host.msgBox(u"Non è possibile completare l'aggiornamento, utilità di estrazione "_s + kExtractor
                                + u" mancante."_s,
                            kMsgOKOnly, title);
                return false;
            }
            phase = 12;
            // Set for cabinets alone, so the error text shows an empty folder for the other types.
            tempDir = modOSWinUtil::BuildFilePath(modOSWinUtil::GetTempFolder(), appName);
            item = tempDir;
            prepareUnpackFolder(tempDir);
            phase = 13;
            item = tool + u" -q \""_s + package + u"\""_s;
            unpack(tool, QFileInfo(package).absoluteFilePath(), tempDir);
            // The folder stands for "no setup found" until the search below replaces it. If it
            // stays, the user is told, and the script is still written and started; it then
            // explains the manual start.
            startFile = tempDir;
            scriptFolder = tempDir;
            phase = 14;
            item = tempDir;
            // The first match in the list's order wins: a cabinet with both SETUP.EXE and
            // AGGIORNA.BAT starts AGGIORNA.BAT.
            for (const QString &name : kStartFiles) {
                const QString found = fileInFolder(tempDir, name);
                if (!found.isEmpty()) {
                    startFile = found;
                    break;
                }
            }
            if (startFile == tempDir)
                host.msgBox(u"File di avvio per l'aggiornamento non identificato, è necessario l'avvio manuale."_s,
                            kMsgExclamation, title);
        } else {
            host.msgBox(u"Formato del file di aggiornamento non supportato.\r\rFILE: "_s + package, kMsgExclamation,
                        title);
            return false;
        }
        phase = 15;
        UpdateScriptInputs inputs;
        inputs.scriptFolder = scriptFolder;
        inputs.startFile = startFile;
        inputs.appName = appName;
        inputs.programFolder = GetProgramFolder();
        inputs.supportAddress = host.supportAddress();
        phase = 16;
        const QString script = modOSWinUtil::BuildFilePath(scriptFolder, u"_START.sh"_s);
        item = script;
        // The existence test comes first because remove also returns false for a file that is not
        // there.
        if (QFile::exists(script) && !QFile::remove(script))
            raise(u"AppUpdateStart"_s, u"Impossibile eliminare il file "_s + script);
        writeScript(script, UpdateStartShellText(inputs));
        const bool started = host.startScript(
            script, {appName, modOSWinUtil::GetShortPath(inputs.programFolder)}, scriptFolder);
        // The host reports this by its result and not by raising, so the error is built and shown
        // here.
        if (!started) {
            const QString message = u"Impossibile avviare il programma di aggiornamento: \r\n"_s + startFile;
            host.showError(message, com::ComError(kAppUpdateError, u"AppUpdateStart"_s, message));
            return false;
        }
        if (endAfterStart) {
            // Set before the call, so that an error raised while the windows close is not reported
            // as a failed update; the handler then returns True.
            ending = true;
            host.endProgram();
        }
        return true;
    } catch (const com::ComError &e) {
        // Once the setup runs nothing may keep the program from ending.
        if (ending) return true;
        // Only a com::ComError arrives here; an exception of another type goes on to the caller.
        host.showError(u"AppUpdateStart: procedura di aggiornamento non completata correttamente:\r"_s + item
                           + u"\r\rFase: "_s + QString::number(phase) + u"\rTemp.Dir.: "_s + tempDir + u"\r\r"_s
                           + e.description(),
                       e);
        return false;
    }
}

} // namespace quorvik
