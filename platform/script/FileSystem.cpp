// Scripting.FileSystemObject and its TextStream: text files in the ANSI code
// page by default, UTF-16 when asked; folders and files by path.

#include "ScriptObjects.h"

#include "ScriptErrors.h"

#include "com/Dispatchable.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace script::detail {

using com::Variant;

namespace {

enum IOMode { ForReading = 1, ForWriting = 2, ForAppending = 8 };
enum Format { TristateUseDefault = -2, TristateTrue = -1, TristateFalse = 0 };

constexpr int32_t errBadFileMode = 54;

// Scripts written for the original build paths with backslashes.
QString nativePath(const QString &p)
{
    QString s = p;
    s.replace(u'\\', u'/');
    return s;
}

// The path without trailing separators (a root stays "/").
QString trimmedPath(const QString &p)
{
    QString s = nativePath(p);
    while (s.endsWith(u'/') && s.size() > 1) s.chop(1);
    return s;
}

[[noreturn]] void fileError(int32_t number) { raiseScript(number); }

class TextStream final : public com::Dispatchable<TextStream> {
public:
    static const com::DispatchTable<TextStream> &dispatchTable()
    {
        static const auto t = com::DispatchTable<TextStream>("TextStream")
            .method("Read", &TextStream::read)
            .method("ReadLine", &TextStream::readLine)
            .method("ReadAll", &TextStream::readAll)
            .method("Skip", &TextStream::skip)
            .method("SkipLine", &TextStream::skipLine)
            .method("Write", &TextStream::write)
            .method("WriteLine", &TextStream::writeLine)
            .method("WriteBlankLines", &TextStream::writeBlankLines)
            .method("Close", &TextStream::close)
            .property("AtEndOfStream", &TextStream::atEndOfStream)
            .property("AtEndOfLine", &TextStream::atEndOfLine)
            .property("Line", &TextStream::line)
            .property("Column", &TextStream::column);
        return t;
    }

    // Opens `path`; throws the language's file errors.
    TextStream(const QString &path, int mode, bool create, bool overwrite, int format)
        : m_file(path), m_mode(mode), m_unicode(format == TristateTrue)
    {
        const QFileInfo info(path);
        if (!info.dir().exists()) fileError(com::vbErrPathNotFound);
        const bool exists = info.exists();
        if (info.isDir()) fileError(com::vbErrPermissionDenied);
        if (mode == ForReading) {
            if (!exists) fileError(com::vbErrFileNotFound);
            if (!m_file.open(QIODevice::ReadOnly)) fileError(com::vbErrPermissionDenied);
            const QByteArray bytes = m_file.readAll();
            m_file.close();
            const bool bom = bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
            if (m_unicode || (bom && format != TristateFalse)) {
                const qsizetype skip = bom ? 2 : 0;
                m_text = QString(reinterpret_cast<const QChar *>(bytes.constData() + skip), (bytes.size() - skip) / 2);
            } else {
                m_text = vb::fromAnsi(bytes);
            }
            return;
        }
        if (!exists && !create) fileError(com::vbErrFileNotFound);
        if (exists && !overwrite && mode == ForWriting) fileError(com::vbErrFileExists);
        QIODevice::OpenMode om = QIODevice::WriteOnly;
        if (mode == ForAppending) om |= QIODevice::Append;
        else om |= QIODevice::Truncate;
        if (!m_file.open(om)) fileError(com::vbErrPermissionDenied);
        if (m_unicode && m_file.size() == 0) m_file.write("\xFF\xFE", 2);
    }

    Variant read(int32_t n)
    {
        readable();
        if (n < 0) raiseScript(com::vbErrInvalidCall);
        if (m_pos >= m_text.size()) fileError(com::vbErrInputPastEnd);
        const QString s = m_text.mid(m_pos, n);
        advance(s.size());
        return s;
    }
    Variant readLine()
    {
        readable();
        if (m_pos >= m_text.size()) fileError(com::vbErrInputPastEnd);
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text[end] != u'\n' && m_text[end] != u'\r') ++end;
        const QString s = m_text.mid(m_pos, end - m_pos);
        qsizetype next = end;
        if (next < m_text.size() && m_text[next] == u'\r') ++next;
        if (next < m_text.size() && m_text[next] == u'\n' && (next == end || m_text[next - 1] == u'\r')) ++next;
        m_pos = next;
        ++m_line;
        m_column = 1;
        return s;
    }
    Variant readAll()
    {
        readable();
        if (m_pos >= m_text.size() && !m_text.isEmpty()) fileError(com::vbErrInputPastEnd);
        const QString s = m_text.mid(m_pos);
        advance(s.size());
        return s;
    }
    void skip(int32_t n)
    {
        readable();
        advance(std::min<qsizetype>(n, m_text.size() - m_pos));
    }
    void skipLine() { readLine(); }

    void write(const QString &s)
    {
        writable();
        put(s);
    }
    void writeLine(std::optional<QString> s)
    {
        writable();
        put(s.value_or(QString()) + QStringLiteral("\r\n"));
    }
    void writeBlankLines(int32_t n)
    {
        writable();
        for (int32_t i = 0; i < n; ++i) put(QStringLiteral("\r\n"));
    }
    void close()
    {
        if (m_file.isOpen()) m_file.close();
        m_closed = true;
    }

    bool atEndOfStream() const
    {
        if (m_mode != ForReading) fileError(errBadFileMode);
        return m_pos >= m_text.size();
    }
    bool atEndOfLine() const
    {
        if (m_mode != ForReading) fileError(errBadFileMode);
        return m_pos >= m_text.size() || m_text[m_pos] == u'\r' || m_text[m_pos] == u'\n';
    }
    int32_t line() const { return m_line; }
    int32_t column() const { return m_column; }

private:
    void readable() const
    {
        if (m_closed) fileError(errBadFileMode);
        if (m_mode != ForReading) fileError(errBadFileMode);
    }
    void writable() const
    {
        if (m_closed || m_mode == ForReading) fileError(errBadFileMode);
    }
    void advance(qsizetype n)
    {
        countLines(QStringView(m_text).mid(m_pos, n));
        m_pos += n;
    }
    // Line and Column move over the characters read or written.
    void countLines(QStringView s)
    {
        for (QChar c : s) {
            if (c == u'\n') { ++m_line; m_column = 1; }
            else ++m_column;
        }
    }
    void put(const QString &s)
    {
        const QByteArray bytes = m_unicode ? QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2)
                                           : vb::toAnsi(s);
        if (m_file.write(bytes) != bytes.size()) fileError(57);
        countLines(s);
    }

    QFile m_file;
    int m_mode;
    bool m_unicode;
    bool m_closed = false;
    QString m_text;
    qsizetype m_pos = 0;
    int32_t m_line = 1;
    int32_t m_column = 1;
};

class FileObject final : public com::Dispatchable<FileObject> {
public:
    explicit FileObject(QString path) : m_path(std::move(path)) {}
    static const com::DispatchTable<FileObject> &dispatchTable()
    {
        static const auto t = com::DispatchTable<FileObject>("File")
            .property("Name", &FileObject::name)
            .property("Path", &FileObject::path)
            .property("Size", &FileObject::size)
            .property("DateLastModified", &FileObject::modified)
            .property("DateCreated", &FileObject::created)
            .property("ParentFolder", &FileObject::parentFolder)
            .method("Delete", &FileObject::remove)
            .defaultMember("Path");
        return t;
    }
    QString name() const { return QFileInfo(m_path).fileName(); }
    QString path() const { return m_path; }
    Variant size() const
    {
        const qint64 s = QFileInfo(m_path).size();
        return s <= INT32_MAX ? Variant(int32_t(s)) : Variant(double(s));
    }
    Variant modified() const { return com::fromQDateTime(QFileInfo(m_path).lastModified()); }
    Variant created() const
    {
        const QFileInfo info(m_path);
        const QDateTime b = info.birthTime();
        return com::fromQDateTime(b.isValid() ? b : info.lastModified());
    }
    QString parentFolder() const { return QFileInfo(m_path).absolutePath(); }
    void remove()
    {
        if (!QFile::remove(m_path)) fileError(com::vbErrPermissionDenied);
    }

private:
    QString m_path;
};

class FileSystemObject final : public com::Dispatchable<FileSystemObject> {
public:
    static const com::DispatchTable<FileSystemObject> &dispatchTable()
    {
        static const auto t = com::DispatchTable<FileSystemObject>("FileSystemObject")
            .method("CreateTextFile", &FileSystemObject::createTextFile)
            .method("OpenTextFile", &FileSystemObject::openTextFile)
            .method("FileExists", &FileSystemObject::fileExists)
            .method("FolderExists", &FileSystemObject::folderExists)
            .method("GetFileName", &FileSystemObject::getFileName)
            .method("GetBaseName", &FileSystemObject::getBaseName)
            .method("GetExtensionName", &FileSystemObject::getExtensionName)
            .method("GetParentFolderName", &FileSystemObject::getParentFolderName)
            .method("GetAbsolutePathName", &FileSystemObject::getAbsolutePathName)
            .method("BuildPath", &FileSystemObject::buildPath)
            .method("GetTempName", &FileSystemObject::getTempName)
            .method("DeleteFile", &FileSystemObject::deleteFile)
            .method("DeleteFolder", &FileSystemObject::deleteFolder)
            .method("CopyFile", &FileSystemObject::copyFile)
            .method("MoveFile", &FileSystemObject::moveFile)
            .method("CreateFolder", &FileSystemObject::createFolder)
            .method("GetFile", &FileSystemObject::getFile);
        return t;
    }

    com::DispatchPtr createTextFile(const QString &path, std::optional<bool> overwrite, std::optional<bool> unicode)
    {
        return std::make_shared<TextStream>(nativePath(path), ForWriting, true, overwrite.value_or(true),
                                            unicode.value_or(false) ? TristateTrue : TristateFalse);
    }
    com::DispatchPtr openTextFile(const QString &path, std::optional<int32_t> mode, std::optional<bool> create,
                                  std::optional<int32_t> format)
    {
        const int m = mode.value_or(ForReading);
        if (m != ForReading && m != ForWriting && m != ForAppending) raiseScript(com::vbErrInvalidCall);
        return std::make_shared<TextStream>(nativePath(path), m, create.value_or(false), true,
                                            format.value_or(TristateFalse));
    }
    bool fileExists(const QString &p) const { return QFileInfo(nativePath(p)).isFile(); }
    bool folderExists(const QString &p) const { return QFileInfo(nativePath(p)).isDir(); }
    QString getFileName(const QString &p) const
    {
        const QString s = trimmedPath(p);
        return s.mid(s.lastIndexOf(u'/') + 1);
    }
    QString getBaseName(const QString &p) const
    {
        const QString n = getFileName(p);
        const qsizetype dot = n.lastIndexOf(u'.');
        return dot < 0 ? n : n.left(dot);
    }
    QString getExtensionName(const QString &p) const
    {
        const QString n = getFileName(p);
        const qsizetype dot = n.lastIndexOf(u'.');
        return dot < 0 ? QString() : n.mid(dot + 1);
    }
    QString getParentFolderName(const QString &p) const
    {
        const QString s = trimmedPath(p);
        const qsizetype slash = s.lastIndexOf(u'/');
        if (slash < 0) return QString();
        return slash == 0 ? QStringLiteral("/") : s.left(slash);
    }
    QString getAbsolutePathName(const QString &p) const { return QFileInfo(nativePath(p)).absoluteFilePath(); }
    QString buildPath(const QString &path, const QString &name) const
    {
        if (path.isEmpty()) return name;
        if (path.endsWith(u'/') || path.endsWith(u'\\')) return path + name;
        // Keep the separator style the script already uses.
        const QChar sep = path.contains(u'\\') && !path.contains(u'/') ? u'\\' : u'/';
        return path + sep + name;
    }
    QString getTempName() const
    {
        const QString hex = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(0x100000), 5, 16, QLatin1Char('0'));
        return QStringLiteral("rad") + hex.toUpper() + QStringLiteral(".tmp");
    }
    void deleteFile(const QString &p, std::optional<bool>)
    {
        const QString path = nativePath(p);
        if (!QFileInfo(path).isFile()) fileError(com::vbErrFileNotFound);
        if (!QFile::remove(path)) fileError(com::vbErrPermissionDenied);
    }
    void deleteFolder(const QString &p, std::optional<bool>)
    {
        const QString path = nativePath(p);
        if (!QFileInfo(path).isDir()) fileError(com::vbErrPathNotFound);
        if (!QDir(path).removeRecursively()) fileError(com::vbErrPermissionDenied);
    }
    void copyFile(const QString &src, const QString &dst, std::optional<bool> overwrite)
    {
        const QString s = nativePath(src);
        QString d = nativePath(dst);
        if (!QFileInfo(s).isFile()) fileError(com::vbErrFileNotFound);
        if (d.endsWith(u'/') || QFileInfo(d).isDir()) d = QDir(d).filePath(QFileInfo(s).fileName());
        if (QFileInfo::exists(d)) {
            if (!overwrite.value_or(true)) fileError(com::vbErrFileExists);
            if (!QFile::remove(d)) fileError(com::vbErrPermissionDenied);
        }
        if (!QFile::copy(s, d)) fileError(com::vbErrPermissionDenied);
    }
    void moveFile(const QString &src, const QString &dst)
    {
        const QString s = nativePath(src);
        QString d = nativePath(dst);
        if (!QFileInfo(s).isFile()) fileError(com::vbErrFileNotFound);
        if (d.endsWith(u'/') || QFileInfo(d).isDir()) d = QDir(d).filePath(QFileInfo(s).fileName());
        if (QFileInfo::exists(d)) fileError(com::vbErrFileExists);
        if (!QFile::rename(s, d)) fileError(com::vbErrPermissionDenied);
    }
    QString createFolder(const QString &p)
    {
        const QString path = nativePath(p);
        if (QFileInfo::exists(path)) fileError(com::vbErrFileExists);
        if (!QFileInfo(path).dir().exists()) fileError(com::vbErrPathNotFound);
        if (!QDir().mkdir(path)) fileError(com::vbErrPermissionDenied);
        return path;
    }
    com::DispatchPtr getFile(const QString &p) const
    {
        const QString path = nativePath(p);
        if (!QFileInfo(path).isFile()) fileError(com::vbErrFileNotFound);
        return std::make_shared<FileObject>(QFileInfo(path).absoluteFilePath());
    }
};

} // namespace

com::DispatchPtr newFileSystemObject() { return std::make_shared<FileSystemObject>(); }

} // namespace script::detail
