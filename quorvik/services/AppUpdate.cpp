/*
 * Finds the newest setup package and prepares the data and the start scripts that the installation
 * works with. FindAppUpdate returns a short text reference, ParseAppUpdateInfo reads it back into
 * version, size, date and file, and the script builders return text without writing it. Versions
 * are zero-padded in file names, so that comparing package names as text orders them. The hosts
 * and the forced availability last as long as the process; a host must be registered before a
 * search starts, or appUpdateHost raises.
 */
#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/AppUpdate_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <optional>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// Held in a function static, which is made at the first call, so a host can be registered whatever
// the order in which other files initialise their statics. The next two functions work the same
// way.
std::shared_ptr<AppUpdateHost> &overrideHost()
{
    static std::shared_ptr<AppUpdateHost> host;
    return host;
}

std::shared_ptr<AppUpdateHost> &defaultHost()
{
    static std::shared_ptr<AppUpdateHost> host;
    return host;
}

// Empty means that the setting decides; a held false is a forced answer, which a plain bool could
// not tell apart.
std::optional<bool> &forcedAvailability()
{
    static std::optional<bool> forced;
    return forced;
}

const QString kVyLib = u"/VyLib"_s;
const QString kUpdatePage = u"GetAppUpdateFile.aspx"_s;

// Must not return: ParseAppUpdateInfo reads the version right after the check that calls this.
[[noreturn]] void raiseBadReference(const QString &reference)
{
    RaiseErrorMsg(u"APPLICATION UPDATE"_s, u"Errore nei dati di aggiornamento: "_s + reference);
}

/// Three "_"-separated whole numbers; nothing for any other text.
std::optional<std::array<int, 3>> splitVersion(const QString &text)
{
    // Empty parts are kept, so "1__3" splits into three and is refused at the middle one, while
    // "1_2" is refused by the count.
    const QStringList parts = text.split(u'_');
    if (parts.size() != 3) return std::nullopt;
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[size_t(i)] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    return numbers;
}

/// A single-quoted word for sh: nothing inside is read by the shell.
QString shellWord(const QString &text) { return u"'"_s + QString(text).replace(u"'"_s, u"'\\''"_s) + u"'"_s; }

} // namespace

void SetAppUpdateHost(std::shared_ptr<AppUpdateHost> host) { overrideHost() = std::move(host); }

void SetDefaultAppUpdateHost(std::shared_ptr<AppUpdateHost> host) { defaultHost() = std::move(host); }

// The caller gets a plain reference and no share in the host's ownership. AppUpdateStart uses one
// from beginning to end, so the host must not be replaced while an update runs.
AppUpdateHost &appUpdateHost()
{
    if (overrideHost()) return *overrideHost();
    if (defaultHost()) return *defaultHost();
    throw com::ComError(int32_t(0x80040000), u"AppUpdate"_s,
                        u"Aggiornamento del software: il programma non ha installato chi risponde all'utente."_s);
}

QString DefaultUpdateServiceAddress()
{
    // Trimmed, so that a setting of blanks alone counts as no service in AppUpdateAvailable.
    return SettingsSection(kProductName, u"Configuration"_s).text(kUpdateServiceKey).trimmed();
}

bool AppUpdateAvailable()
{
    if (forcedAvailability()) return *forcedAvailability();
    return !DefaultUpdateServiceAddress().isEmpty();
}

// Stays in force for the rest of the process; passing false does not hand the decision back to the
// setting.
void setAppUpdateAvailable(bool available) { forcedAvailability() = available; }

QString FormatVersionNumber(int major, int minor, int revision)
{
    // Four is the least width: 30 becomes "0030" and 12345 keeps five digits. The equal width lets
    // FindAppUpdate compare versions as text from 0 to 9999: "0010" sorts after "0009", whereas
    // "10" would sort before "9".
    const auto four = [](int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    return four(major) + QLatin1Char('_') + four(minor) + QLatin1Char('_') + four(revision);
}

QString UpdatesFolder(const QString &folder)
{
    const QString root = folder.isEmpty() ? program().profile.RootDir : folder;
    return modOSWinUtil::BuildFilePath(root, u"Updates"_s);
}

QString GetUpdateFilePath(const QString &prefix, int major, int minor, int revision, const QString &folder)
{
    return modOSWinUtil::BuildFilePath(UpdatesFolder(folder),
                                       prefix + QLatin1Char('_') + FormatVersionNumber(major, minor, revision));
}

QString GetAppUpdatePageURL(const QString &serviceAddress)
{
    // Only the configured address gets "/VyLib" here; a given one must already hold it, which
    // FindAppUpdate sees to for the address it hands back.
    const QString address = serviceAddress.isEmpty() ? DefaultUpdateServiceAddress() + kVyLib : serviceAddress;
    return address + u"/"_s + kUpdatePage;
}

QString FindAppUpdate(const QString &folder, const QString &appName, int major, int minor, int revision, int mode,
                      QObject *inetControl, const std::shared_ptr<itfProgress> &progress, QString &serviceAddress)
{
    AppUpdateHost &host = appUpdateHost();
    const QString current = appName + u"_"_s + FormatVersionNumber(major, minor, revision);
    QString local;
    if (mode == kUpdateFromSite || mode == kUpdateFromLocalFolder) {
        const QDir updates(UpdatesFolder(folder));
        // A folder that cannot be listed is no update.
        for (const QString &name : updates.entryList(QDir::Files, QDir::Name)) {
            if (!name.startsWith(appName, Qt::CaseInsensitive)) continue;
            // Compares just the name and version, so the extension plays no part. When
            // "Prog_0001_0002_0030" is running, "Prog_0001_0002_0030.EXE" is passed over and
            // "Prog_0001_0002_0031.EXE" is kept.
            if (name.left(current.size()).toUpper() <= current.toUpper()) continue;
            if (local.isEmpty() || name > local) local = name;
        }
    }
    QString online;
    if (mode == kUpdateFromSite || mode == kUpdateOnlineOnly) {
        // Begins with the running version and moves up to that of the local package found, if it
        // can be read. For "Prog_0001_0002_0031.CAB" and the name "Prog", the 14 characters from
        // position 5 give 1, 2 and 31.
        int asked[3] = {major, minor, revision};
        if (!local.isEmpty()) {
            if (const auto v = splitVersion(local.mid(appName.size() + 1, current.size() - appName.size() - 1))) {
                asked[0] = (*v)[0];
                asked[1] = (*v)[1];
                asked[2] = (*v)[2];
            }
        }
        try {
            // The handler below catches this as well: a missing address shows the same message box
            // as a failed connection, and a local package still counts.
            if (serviceAddress.trimmed().isEmpty())
                throw com::ComError(kAppUpdateError, u"AppUpdate"_s,
                                    u"Nessun indirizzo del servizio di aggiornamento configurato."_s);
            // Changes the caller's string, which AppUpdateStart later uses for the package
            // download. The test keeps a second search with the same string from appending the
            // folder twice.
            if (!serviceAddress.contains(kVyLib, Qt::CaseInsensitive)) serviceAddress += kVyLib;
            online = host.appUpdateDownload(inetControl, GetAppUpdatePageURL(serviceAddress), appName, asked[0],
                                            asked[1], asked[2], {}, progress);
        } catch (const com::ComError &e) {
            online.clear();
            host.msgBox(u"CONTROLLO AGGIORNAMENTI ON-LINE NON RIUSCITO.\r\rVerificare che la connessione internet sia "
                        u"disponibile...\r\rDETTAGLI:\r"_s
                            + e.description(),
                        kMsgExclamation, u"Software Update"_s);
        }
    }
    if (!online.isEmpty() && (local.isEmpty() || online.toUpper() > local.left(online.size()).toUpper()))
        return u"OL:"_s + online;
    if (!local.isEmpty()) return u"LC:"_s + local;
    return {};
}

bool ParseAppUpdateInfo(const QString &folder, const QString &reference, const QString &appName, AppUpdateFound &found)
{
    // Filled apart and copied to the caller's structure at the very end, so a failure leaves that
    // one untouched.
    AppUpdateFound read;
    QString versionText;
    try {
        if (reference.startsWith(u"LC:"_s)) {
            const QString name = reference.mid(3);
            if (!name.toUpper().startsWith(appName.toUpper())) raiseBadReference(reference);
            // Skips the name and its "_", then takes three four-digit numbers with two separators,
            // 14 characters: "Prog_0001_0002_0031.EXE" gives "0001_0002_0031".
            versionText = name.mid(appName.size() + 1, 14);
            read.file = name;
            const QFileInfo file(modOSWinUtil::BuildFilePath(UpdatesFolder(folder), name));
            if (!file.isFile()) raiseBadReference(reference);
            read.file = file.filePath();
            read.size = file.size();
            read.date = com::Variant(com::fromQDateTime(file.lastModified()));
            read.origin = 1;
        } else if (reference.startsWith(u"OL:"_s)) {
            const QStringList fields = reference.mid(3).split(u',');
            // The fields are version, size, date and file name, in this order; further ones are
            // ignored.
            if (fields.size() < 4) raiseBadReference(reference);
            versionText = fields[0].trimmed();
            read.size = vb::CLng(com::Variant(fields[1].trimmed())).toLong();
            // With size 0 the date is not read at all, so "0001_0002_0031,0,," is still a valid
            // reference. AppUpdateStart takes that size as no update.
            if (read.size != 0) read.date = vb::CDate(com::Variant(fields[2].trimmed()));
            read.file = fields[3].trimmed();
            read.origin = 2;
        } else {
            raiseBadReference(reference);
        }
    } catch (const com::ComError &) {
        // Replaces a ComError from the number or date conversion with the one message that names
        // the whole reference.
        raiseBadReference(reference);
    }
    const auto version = splitVersion(versionText);
    if (!version) raiseBadReference(reference);
    read.major = (*version)[0];
    read.minor = (*version)[1];
    read.revision = (*version)[2];
    found = read;
    return true;
}

namespace {

/// The start file's name as the script names it.
QString startName(const UpdateScriptInputs &in) { return modOSWinUtil::ExtractFileName(in.startFile); }

} // namespace

QString UpdateStartBatchText(const UpdateScriptInputs &in)
{
    const QString start = startName(in);
    const QString setup = u"\""_s + in.appName + u"\" \""_s + modOSWinUtil::GetShortPath(in.programFolder) + u"\""_s;
    // Switches to the drive first, the folder's first two characters ("C:"), then to the folder,
    // so that the setup can be tested and started by its bare name.
    const QStringList lines = {
        u"@ECHO ATTENZIONE!"_s,
        u"@ECHO -----------"_s,
        u"@ECHO."_s,
        u"@"_s + in.scriptFolder.left(2),
        u"@CD /D \""_s + in.scriptFolder + u"\""_s,
        u"@IF NOT EXIST \""_s + start + u"\" GOTO START_FAIL"_s,
        u"@CLS"_s,
        u"@"_s + start + u" "_s + setup,
        u"@GOTO END"_s,
        u"@:START_FAIL"_s,
        u"@ECHO IMPOSSIBILE POSIZIONARSI IN:"_s,
        u"@ECHO  "_s + in.scriptFolder,
        u"@ECHO PER AVVIARE:"_s,
        u"@ECHO  "_s + start,
        u"@ECHO."_s,
        u"@ECHO EFFETTUARE L'OPERAZIONE MANUALMENTE OPPURE CONTATTARE IL SUPPORTO TECNICO"_s,
        u"@ECHO ("_s + in.supportAddress + u")"_s,
        u"@ECHO."_s,
        u"@PAUSE"_s,
        u"@:END"_s,
    };
    return lines.join(u"\r\n"_s);
}

QString UpdateStartShellText(const UpdateScriptInputs &in)
{
    // The bare name is enough because the script changes to its folder first. When no setup was
    // found, startFile is that folder itself; its last part is normally no file in there, so the
    // test fails and start_fail prints how to go on by hand.
    const QString start = startName(in);
    const QString type = start.right(4).toUpper();
    // A batch package is a shell script here; the desktop opens what it
    // knows how to (an archive, a script of another kind); a program runs.
    QString run;
    // The shell looks up a command without a slash in PATH only, hence the "./" before a program;
    // a batch name is an argument of sh and needs none.
    if (type == u".BAT"_s) run = u"sh "_s + shellWord(start);
    else if (type == u".ZIP"_s || type == u".VBS"_s) run = u"xdg-open "_s + shellWord(start);
    else run = shellWord(u"./"_s + start);
    run += u" "_s + shellWord(in.appName) + u" "_s + shellWord(modOSWinUtil::GetShortPath(in.programFolder));
    // The text is an argument of printf and not its format, so a "%" in a folder name prints as it
    // is. The apostrophe in L'OPERAZIONE closes the quotes, is added escaped, and opens them
    // again.
    const auto say = [](const QString &text) { return u"printf '%s\\n' "_s + shellWord(text); };
    // The shell reads from the top, so start_fail must be defined before the lines that call it.
    // Its exit ends the whole script, so a failed cd or file test never reaches the start line.
    // The screen is cleared only when the output is a terminal.
    const QStringList lines = {
        u"#!/bin/sh"_s,
        say(u"ATTENZIONE!"_s),
        say(u"-----------"_s),
        u"echo"_s,
        u"start_fail() {"_s,
        u"    "_s + say(u"IMPOSSIBILE POSIZIONARSI IN:"_s),
        u"    "_s + say(u"  "_s + in.scriptFolder),
        u"    "_s + say(u"PER AVVIARE:"_s),
        u"    "_s + say(u"  "_s + start),
        u"    echo"_s,
        u"    "_s + say(u"EFFETTUARE L'OPERAZIONE MANUALMENTE OPPURE CONTATTARE IL SUPPORTO TECNICO"_s),
        u"    "_s + say(u"("_s + in.supportAddress + u")"_s),
        u"    echo"_s,
        u"    printf '%s' 'Premere un tasto per continuare . . . '"_s,
        u"    read -r _"_s,
        u"    exit 1"_s,
        u"}"_s,
        u"cd "_s + shellWord(in.scriptFolder) + u" || start_fail"_s,
        u"[ -f "_s + shellWord(start) + u" ] || start_fail"_s,
        u"[ -t 1 ] && clear"_s,
        run,
    };
    return lines.join(u"\n"_s) + u"\n"_s;
}

} // namespace quorvik
