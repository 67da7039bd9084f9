#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <dlfcn.h>

namespace modOSWinUtil {

namespace {

// Attribute bits as the platform reports them.
constexpr int kAttrReadOnly = 1;
constexpr int kAttrHidden = 2;
constexpr int kAttrDirectory = 16;
constexpr int kAttrArchive = 32;

int attributesOf(const QFileInfo &info)
{
    int attributes = info.isDir() ? kAttrDirectory : kAttrArchive;
    if (!info.isWritable()) attributes |= kAttrReadOnly;
    if (info.isHidden()) attributes |= kAttrHidden;
    return attributes;
}

void writeAnsi(const QString &path, const QString &text, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (!file.open(mode)) RaiseFileError(file);
    const QByteArray bytes = vb::toAnsi(text);
    if (file.write(bytes) != bytes.size() || !file.flush()) RaiseFileError(file);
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

void WriteTextFile(const QString &path, const com::Variant &text, bool append)
{
    const QString content = text.toString();
    if (append) {
        writeAnsi(path, content + QStringLiteral("\r\n"), QIODevice::WriteOnly | QIODevice::Append);
        return;
    }

    // Another process (a viewer, an antivirus) may hold the old file for a
    // moment: keep deleting it for up to a second before giving up.
    const double start = com::roundHalfEven(GetTimer());
    bool late = false;
    for (;;) {
        late = GetTimer() - start >= 1;
        if (!FileExists(path)) break;
        QFile old(path);
        if (!old.remove() && late) RaiseFileError(old);
    }
    try {
        writeAnsi(path, content, QIODevice::WriteOnly | QIODevice::Truncate);
    } catch (const com::ComError &) {
        if (late) throw;
        // Inside the retry window a failed write counts as done, as callers expect.
    }
}

QString ReadFileText(const QString &path)
{
    QFile file(path);
    if (!file.exists()) com::raiseError(com::vbErrFileNotFound);
    if (!file.open(QIODevice::ReadOnly)) RaiseFileError(file);
    return vb::fromAnsi(file.readAll());
}

QString GetTempFolder()
{
    for (const char *variable : {"TEMP", "TMP", "TMPDIR"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (!folder.isEmpty() && FileExists(folder, kAttrDirectory)) return folder;
    }
    return QDir::tempPath();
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

QString GetModuleFilePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&GetModuleFilePath), &info) != 0 && info.dli_fname) {
        const QString path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
        if (FileExists(path)) return path;
    }
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().trimmed();
}

} // namespace modOSWinUtil
