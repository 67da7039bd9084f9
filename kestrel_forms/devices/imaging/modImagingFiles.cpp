/*
 * Chooses the name under which a new image is stored and prepares the command line of an external
 * picture editor. NewImageFileName turns a pattern with an optional star into a path inside the
 * folder, using the source file's name, a two-digit counter or the format's extension as the
 * pattern asks, and updates the caller's format to match. A name that cannot be given ends in
 * refuse, which raises an error. SplitEditorCommand yields the program and arguments that
 * StartEditor then launches.
 */
#include "kestrel_forms/devices/imaging/modImagingFiles.h"

#include "kestrel_forms/devices/imaging/modImagingFormats.h"
#include "kestrel_forms/common/modForm.h"

#include "os/modOSWinUtil.h"

#include <QDir>
#include <QProcess>

namespace modImagingFiles {

namespace {

const QString kPictureExtensions = QStringLiteral(".jpg.jpeg.bmp.gif.ico.tif.png.awd");

// Whether the folder holds a file of that name with any extension, or none,
// as the old directory listing of "name.*" answered.
bool nameTaken(const QString &folder, const QString &name)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &f : files) {
        if (f.compare(name, Qt::CaseInsensitive) == 0) return true;
        // "SCAN01" is taken by "scan01.tif" but not by "SCAN010.jpg", because a dot must follow
        // the name. The size test keeps the index inside the string.
        if (f.size() > name.size() && f.startsWith(name, Qt::CaseInsensitive) && f[name.size()] == QLatin1Char('.'))
            return true;
    }
    return false;
}

// Must not return: the counter loop in NewImageFileName relies on it to stop.
[[noreturn]] void refuse(const QString &subject, const QString &message)
{
    modOSWinUtil::RaiseComponentError(QString::fromLatin1(modForm::kProductName), subject,
                                      modOSWinUtil::kMessageErrorCode, message);
}

// Keeps the dot: "a.b.jpg" gives ".jpg", "scan" gives an empty string and "scan." gives ".".
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

bool IsComposition(const QString &path)
{
    const qsizetype star = path.indexOf(QLatin1Char('*'));
    // "SCAN*" and "SCAN*.jpg" are compositions; "SCAN.*" is not, since its star stands for the
    // extension.
    if (star >= 0 && star == path.size() - 1 && !path.endsWith(QLatin1String(".*"))) return true;
    return path.contains(QLatin1String("*."));
}

bool NamesAFile(const QString &path)
{
    // A name made only of stars leaves nothing and is refused, while "A*" leaves "A".
    return !modOSWinUtil::ExtractFileName(path).remove(QLatin1Char('*')).isEmpty();
}

QString NewImageFileName(const QString &folder, const QString &pattern, bool composition, const QString &source,
                         int32_t &format, bool wiaMode)
{
    const QString src = source.isEmpty() ? QString() : modOSWinUtil::ReceivedFileName(source);
    QString name;
    const qsizetype star = pattern.indexOf(QLatin1Char('*'));
    if (star < 0) {
        name = src.isEmpty() ? pattern : src;
    } else {
        QString head = pattern.left(star);
        if (!head.contains(QLatin1Char('.')) && !src.isEmpty()) {
            // "INV_*" with source "a.jpg" gives "INV_a.jpg"; a source already starting with "INV_"
            // is not prefixed twice.
            name = src.startsWith(head, Qt::CaseInsensitive) ? src : head + src;
        } else {
            // "photo.*" becomes "photo", as the extension added later brings its own dot.
            if (head.endsWith(QLatin1Char('.'))) head.chop(1);
            const QString rest = pattern.mid(star + 1);
            QString counter, ext;
            const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0) {
                counter = rest.left(dot);
                ext = rest.mid(dot);
                // An extension written in the pattern decides the format, with 1 standing in when
                // the lookup gives 0.
                format = modImagingFormats::GetFormatFromFileName(ext, format);
                if (format == 0) format = 1;
            } else {
                counter = rest;
                if (pattern.endsWith(QLatin1String(".*"))) ext = modImagingFormats::GetFormatExtension(format, wiaMode);
            }
            // The source's extension wins over the pattern's, since it belongs to the received
            // file.
            if (src.contains(QLatin1Char('.'))) ext = extensionOf(src);
            for (;;) {
                if (counter.isEmpty() && composition) counter = QStringLiteral("00");
                const QString candidate = head + counter + ext;
                // The test leaves the extension out, so "SCAN00.tif" also blocks "SCAN00.jpg".
                if (!nameTaken(folder, head + counter)) {
                    name = candidate;
                    break;
                }
                bool numeric = false;
                const int n = counter.trimmed().toInt(&numeric);
                if (numeric) {
                    // A composition "SCAN*.jpg" tries SCAN00, SCAN01 and so on up to SCAN99, one
                    // hundred names; after 99 it is refused.
                    if (n + 1 > 99)
                        refuse(pattern, QStringLiteral("Non puoi impostare più di 100 immagini nella stessa composizione..."));
                    counter = QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
                } else if (composition) {
                    // A taken counter that is not a number is dropped, and the next round starts
                    // from "00".
                    counter.clear();
                } else {
                    refuse(candidate, QStringLiteral("File dell'immagine già presente..."));
                }
            }
        }
    }
    const QString ext = extensionOf(name);
    if (ext.isEmpty() || kPictureExtensions.contains(ext, Qt::CaseInsensitive) || name.isEmpty() ||
        !pattern.contains(QLatin1String(".*"))) {
        // A format of 0 on entry stays 0 on this path.
        if (format != 0) format = modImagingFormats::GetFormatFromFileName(name, format);
    } else {
        const qsizetype any = name.lastIndexOf(QLatin1String(".*"));
        if (any >= 0) name = name.left(any);
        // Reached when the pattern has ".*" but the extension is not a listed one: "a.heic" keeps
        // its name and gains the format's extension after it.
        if (!name.endsWith(QLatin1Char('.'))) name += modImagingFormats::GetFormatExtension(format, wiaMode);
    }
    if (name.endsWith(QLatin1Char('.'))) name.chop(1);
    // The pattern is a stored row's: whatever path it holds, the new file stays in the folder.
    return modOSWinUtil::ReceivedFilePath(folder, name);
}

std::optional<EditorCommand> SplitEditorCommand(const QString &command, const QString &imagePath)
{
    const QString cmd = command.trimmed();
    if (cmd.isEmpty()) return std::nullopt;
    // Where the program ends: after its closing quote, after ".exe", or at
    // the first blank.
    qsizetype end = -1;
    if (cmd.startsWith(QLatin1Char('"'))) {
        const qsizetype close = cmd.indexOf(QLatin1Char('"'), 1);
        if (close > 0) end = close + 1;
    } else {
        const qsizetype exe = cmd.indexOf(QLatin1String(".exe"), 0, Qt::CaseInsensitive);
        // Lets an unquoted path contain blanks: "C:\My Apps\ed.exe /o" ends after ".exe", not
        // after "C:\My".
        if (exe >= 0) end = exe + 4;
    }
    if (end < 0) end = cmd.indexOf(QLatin1Char(' '));
    QString program = end < 0 ? cmd : cmd.left(end);
    const QString parameters = end < 0 ? QString() : cmd.mid(end);
    // The quotes only marked where the program ends; startDetached takes the bare path. A command
    // of just two quotes leaves nothing and yields no result.
    if (program.size() >= 2 && program.startsWith(QLatin1Char('"')) && program.endsWith(QLatin1Char('"')))
        program = program.mid(1, program.size() - 2);
    program = program.trimmed();
    if (program.isEmpty()) return std::nullopt;
    // The words are split before the path goes in, so that no character of
    // a file name can make a word of its own or end one.
    EditorCommand result{program, {}};
    for (const QString &word : QProcess::splitCommand(parameters))
        result.arguments << QString(word).replace(QLatin1String("%IMG"), imagePath);
    return result;
}

// Does not wait for the editor, which lives on by itself; the result tells only whether it
// started.
bool StartEditor(const EditorCommand &command)
{
    return QProcess::startDetached(command.program, command.arguments);
}

} // namespace modImagingFiles
