#pragma once

// Lists the files of a folder, optionally with its subfolders, whose names
// match a pattern ("*" and "?"), with their size, attributes and times.
//
//     FileSearch search;
//     search.SearchFiles(folder, QStringLiteral("*.jpg"), false);
//     for (const auto &file : search.Files()) show(file->FileName());
//
// Every search appends to the same Files; nothing empties it. Files of
// subfolders come before the files of the folder that holds them.
// Keys compare without regard to case.
// Errors: Item and Remove of a position outside raise Subscript out of range
// (9), of a missing key Invalid procedure call (5); Add under a key already
// present raises 457.

#include "com/Variant.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kforms {

/// The platform's file attribute bits.
enum edwFileAttributes : int32_t {
    FILE_ATTRIBUTE_ARCHIVE = 32,
    FILE_ATTRIBUTE_COMPRESSED = 2048,
    FILE_ATTRIBUTE_DIRECTORY = 16,
    FILE_ATTRIBUTE_HIDDEN = 2,
    FILE_ATTRIBUTE_NORMAL = 128,
    FILE_ATTRIBUTE_READONLY = 1,
    FILE_ATTRIBUTE_SYSTEM = 4,
    FILE_ATTRIBUTE_TEMPORARY = 256,
};

/// One file found: plain fields, set by the search.
class File {
public:
    const QString &FileNameFull() const { return m_fileNameFull; }
    void setFileNameFull(const QString &v) { m_fileNameFull = v; }
    int32_t FileAttributes() const { return m_fileAttributes; }
    void setFileAttributes(int32_t v) { m_fileAttributes = v; }
    /// The folder, ending in the separator.
    const QString &FilePath() const { return m_filePath; }
    void setFilePath(const QString &v) { m_filePath = v; }
    /// Times in UTC, to the second.
    com::Date Accessed() const { return m_accessed; }
    void setAccessed(com::Date v) { m_accessed = v; }
    com::Date Modified() const { return m_modified; }
    void setModified(com::Date v) { m_modified = v; }
    com::Date Created() const { return m_created; }
    void setCreated(com::Date v) { m_created = v; }
    double FileSize() const { return m_fileSize; }
    void setFileSize(double v) { m_fileSize = v; }
    const QString &FileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }

private:
    QString m_fileNameFull;
    int32_t m_fileAttributes = 0;
    QString m_filePath;
    com::Date m_accessed{};
    com::Date m_modified{};
    com::Date m_created{};
    double m_fileSize = 0;
    QString m_fileName;
};

using FilePtr = std::shared_ptr<File>;

/// The files found, in order, each under an optional unique key.
class Files {
public:
    /// A new File of that full name, appended (under `key` when not empty).
    FilePtr Add(const QString &fileNameFull, const QString &key = QString());
    /// By position from 1.
    FilePtr Item(int32_t position) const;
    /// By key.
    FilePtr Item(const QString &key) const;
    /// By a number (position) or a text (key).
    FilePtr Item(const com::Variant &indexOrKey) const;
    int32_t Count() const { return int32_t(m_items.size()); }
    void Remove(const com::Variant &indexOrKey);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    size_t indexOf(const com::Variant &indexOrKey) const;
    std::vector<QString>::const_iterator findKey(const QString &key) const;
    std::vector<FilePtr> m_items;
    std::vector<QString> m_keys;
};

class FileSearch {
public:
    FileSearch();
    /// The files found so far.
    kforms::Files &Files() { return *m_files; }
    void SearchFiles(const QString &filePath, const QString &fileName, bool recursive);
    /// Every file gets all its fields whatever `includeExtendedInfos` says.
    void SearchFilesEx(const QString &filePath, const QString &fileName, bool recursive, bool includeExtendedInfos);

private:
    std::unique_ptr<kforms::Files> m_files;
};

} // namespace kforms
