#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <sys/stat.h>

namespace modOSWinUtil {

namespace {

// Attribute bits as the old platform reports them. This file system has no
// hidden or system attribute: a name that starts with "." is a convention of
// file managers, not a property of the file.
constexpr int kAttrReadOnly = 1;
constexpr int kAttrDirectory = 16;
constexpr int kAttrArchive = 32;

int attributesOf(const QFileInfo &info)
{
    int attributes = info.isDir() ? kAttrDirectory : kAttrArchive;
    // Read-only is the file's own mark, the same for every user: the owner's
    // write permission, not whether the running user may write it (the
    // superuser may write anything).
    if (!info.permission(QFileDevice::WriteOwner)) attributes |= kAttrReadOnly;
    return attributes;
}

void writeBytes(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (!file.open(mode)) RaiseFileError(file);
    if (file.write(bytes) != bytes.size() || !file.flush()) RaiseFileError(file, errno);
}

/// Once asked for, the scripting file object serves every later write.
std::atomic<bool> g_scriptingObject{false};

bool isByteArray(const com::Variant &data) { return data.isArray() && data.array().elementType() == com::vbByte; }

QByteArray readAll(const QString &path, bool emptyAllowed)
{
    QFile file(path);
    if (!file.exists()) com::raiseError(com::vbErrFileNotFound);
    if (!file.open(QIODevice::ReadOnly)) RaiseFileError(file);
    QByteArray bytes = file.readAll();
    // A byte array cannot be empty: reading no bytes runs past the end.
    if (bytes.isEmpty() && !emptyAllowed) com::raiseError(com::vbErrInputPastEnd);
    return bytes;
}

/// What a replacing write does with a failure of the writing itself when the
/// old file was gone within the deletion's one-second window.
enum class EarlyWriteFailure { Ignored, Raised };

/// Appends, or replaces the file: an existing one is deleted first, retrying
/// for a second.
void writeFile(const QString &path, const QByteArray &bytes, bool append, EarlyWriteFailure early)
{
    if (append) {
        writeBytes(path, bytes, QIODevice::WriteOnly | QIODevice::Append);
        return;
    }

    // Another process (a viewer, an antivirus) may hold the old file for a
    // moment: keep deleting it for up to a second before giving up.
    QElapsedTimer clock;
    clock.start();
    bool late = false;
    for (;;) {
        late = clock.elapsed() >= 1000;
        if (!FileExists(path)) break;
        QFile old(path);
        if (!old.remove() && late) RaiseFileError(old);
    }
    try {
        writeBytes(path, bytes, QIODevice::WriteOnly | QIODevice::Truncate);
    } catch (const com::ComError &) {
        if (late || early == EarlyWriteFailure::Raised) throw;
        // The library's text files (logs, lock marks) are best effort inside
        // the retry window, as the library's callers expect.
    }
}

} // namespace

void RaiseFileError(const QFileDevice &file, int osError)
{
    if (osError == ENOSPC || osError == EFBIG || osError == EDQUOT) com::raiseError(com::vbErrDiskFull);
    const QFileInfo info(file.fileName());
    if (!info.absoluteDir().exists()) com::raiseError(com::vbErrPathNotFound);
    if (file.error() == QFileDevice::PermissionsError) com::raiseError(com::vbErrPermissionDenied);
    com::raiseError(75);  // Path/File access error
}

bool FileExists(const QString &path, int attributeMask)
{
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.exists()) return false;
    return attributeMask == 0 || (attributesOf(info) & attributeMask & 0xFF) != 0;
}

QString ExtractFileName(const QString &path)
{
    qsizetype sep = path.lastIndexOf(QLatin1Char('\\'));
    if (sep < 0) sep = path.lastIndexOf(QLatin1Char('/'));
    return sep < 0 ? path : path.mid(sep + 1);
}

QString ExtractFilePath(const QString &path)
{
    qsizetype sep = path.lastIndexOf(QLatin1Char('\\'));
    if (sep < 0) sep = path.lastIndexOf(QLatin1Char('/'));
    return sep < 0 ? QString() : path.left(sep);
}

QString ReceivedFileName(const QString &name)
{
    // Both separators count: a name written for Windows climbs with "\" as
    // surely as one written here does with "/".
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(sep + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..")) return {};
    // The file system ends a name at its first NUL: "fattura.xml\0.pdf"
    // would be written over "fattura.xml".
    if (last.contains(QChar(u'\0'))) return {};
    return last;
}

QString ReceivedFilePath(const QString &folder, const QString &name)
{
    const QString file = ReceivedFileName(name);
    if (file.isEmpty()) {
        throw com::ComError(52, QStringLiteral("modOSWinUtil"),
                            com::ComError::runtime(52).description() + QStringLiteral(": [") + name + QLatin1Char(']'));
    }
    return folder.endsWith(QLatin1Char('/')) ? folder + file : folder + QLatin1Char('/') + file;
}

QString BuildFilePath(const QString &folder, const QString &fileName, const QString &extension)
{
    QString name = fileName;
    if (!extension.isEmpty()) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0) name.truncate(dot);
        name += QLatin1Char('.') + extension;
    }
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QDir::separator() + name;
}

QString ResolveAppPath(const QString &path, const QString &programFolder)
{
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/'))
        || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return path;
    return programFolder + QDir::separator() + path;
}

QString GetShortPath(const QString &path) { return path; }

QString GetLongFileName(const QString &path)
{
    // The old buffer held 255 characters; a longer answer was no answer.
    constexpr qsizetype kMaxPath = 255;
    if (path.isEmpty() || path.size() > kMaxPath || !QFileInfo::exists(path)) return QString();
    return path;
}

bool CreateFileFolders(const QString &path, bool raiseErrors, QString *failedFolder, QString *errorText)
{
    const QString folder = ExtractFilePath(path);
    if (folder.isEmpty()) return true;
    // Both separators are walked; the folders are made with the native one.
    QString walk = folder;
    walk.replace(QLatin1Char('\\'), QLatin1Char('/'));
    walk += QLatin1Char('/');

    qsizetype segmentStart = 0;
    for (qsizetype i = 0; i < walk.size(); ++i) {
        if (walk.at(i) != QLatin1Char('/')) continue;
        const qsizetype start = segmentStart;
        segmentStart = i + 1;
        if (i == start) continue;  // an empty segment: a leading or doubled separator
        const QString segment = walk.mid(start, i - start);
        if (segment.endsWith(QLatin1Char(':'))) continue;  // a drive
        // The server of a network path "//server/share": never a folder to make.
        if (start >= 2 && start == 2 && walk.startsWith(QLatin1String("//"))) continue;
        const QString made = walk.left(i);
        if (FileExists(made, kAttrDirectory)) continue;
        if (::mkdir(QFile::encodeName(made).constData(), 0777) == 0) continue;

        // Tell why, as the runtime's MkDir would.
        const int why = errno;
        const int number = why == EACCES || why == EPERM || why == EROFS ? int(com::vbErrPermissionDenied)
                           : why == ENOENT || why == ENOTDIR           ? int(com::vbErrPathNotFound)
                                                                       : 75;
        if (raiseErrors) com::raiseError(number);
        if (failedFolder) *failedFolder = made;
        if (errorText) *errorText = com::errorText(number);
        return false;
    }
    return true;
}

QString ReadFileText(const QString &path) { return vb::fromAnsi(readAll(path, true)); }

QByteArray ReadFileBytes(const QString &path) { return readAll(path, false); }

void WriteFileData(const QString &path, const com::Variant &data, bool append, bool useScriptingObject)
{
    if (useScriptingObject) g_scriptingObject = true;
    const bool text = !isByteArray(data);
    QByteArray bytes = text ? vb::toAnsi(data.toString()) : data.array().bytes();
    // The scripting object writes a text as a line; the plain road adds a
    // line end only when appending.
    if (text && (append || g_scriptingObject)) bytes += "\r\n";
    // A file the program meant to write and did not is lost data: the
    // failure always reaches the caller.
    writeFile(path, bytes, append, EarlyWriteFailure::Raised);
}

void WriteTextFile(const QString &path, const com::Variant &text, bool append)
{
    QByteArray bytes = vb::toAnsi(text.toString());
    if (append) bytes += "\r\n";
    writeFile(path, bytes, append, EarlyWriteFailure::Ignored);
}

bool IsFileDifferent(const com::Variant &sourcePath, const QString &targetPath)
{
    const QString source = sourcePath.toString();
    const bool sourceExists = FileExists(source);
    if (!FileExists(targetPath)) return sourceExists;
    if (!sourceExists) return true;
    const QFileInfo s(source);
    const QFileInfo t(targetPath);
    if (s.size() != t.size()) return true;
    return s.lastModified() != t.lastModified();
}

} // namespace modOSWinUtil
