/*
 * Searches a folder, and its subfolders on request, for files matching a name pattern and gathers
 * a record of each in a list that can be read by position or key. SearchFiles passes to
 * SearchFilesEx, which calls SearchFiles again for each subfolder, and all levels add to the same
 * m_files. A search does not empty that list first, so results of successive searches add up. The
 * list keeps records and keys in two vectors whose equal indexes belong together.
 */
#include "kestrel_forms/common/FileSearch.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kforms {

namespace {

/// The calendar fields of a UTC time, seconds kept, milliseconds dropped; an
/// invalid time is the date value 0.
com::Date fileTimeToDate(const QDateTime &time)
{
    if (!time.isValid()) return com::Date{0};
    const QDateTime utc = time.toUTC();
    try {
        // A date that makeDate refuses becomes 0, so one odd file time does not break off the
        // search.
        return com::makeDate(utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(),
                             utc.time().minute(), utc.time().second());
    } catch (const com::ComError &) {
        return com::Date{0};
    }
}

// Builds the Windows attribute bits from what Qt reports: a hidden file that cannot be written
// gives 32 + 1 + 2 = 35.
int32_t attributesOf(const QFileInfo &info)
{
    int32_t attributes = info.isDir() ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!info.isWritable()) attributes |= FILE_ATTRIBUTE_READONLY;
    if (info.isHidden()) attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

} // namespace

// Keys compare without regard to case, as the old collection's keys did.
std::vector<QString>::const_iterator Files::findKey(const QString &key) const
{
    // Files added without a key are kept under an empty one. It must match nothing, or the second
    // such file would be refused as a duplicate.
    if (key.isEmpty()) return m_keys.end();
    return std::find_if(m_keys.begin(), m_keys.end(),
                        [&](const QString &k) { return k.compare(key, Qt::CaseInsensitive) == 0; });
}

FilePtr Files::Add(const QString &fileNameFull, const QString &key)
{
    if (findKey(key) != m_keys.end()) com::raiseError(com::vbErrKeyExists);
    auto file = std::make_shared<File>();
    file->setFileNameFull(fileNameFull);
    m_items.push_back(file);
    m_keys.push_back(key);
    return file;
}

// Text is taken as a key, even "2"; anything else is a position counted from 1, so 1 gives index
// 0. An unknown key and a position outside 1 to the count raise different errors.
size_t Files::indexOf(const com::Variant &indexOrKey) const
{
    if (indexOrKey.isString()) {
        const auto it = findKey(indexOrKey.rawString());
        if (it == m_keys.end()) com::raiseError(com::vbErrInvalidCall);
        return size_t(it - m_keys.begin());
    }
    const int32_t position = indexOrKey.toLong();
    if (position < 1 || size_t(position) > m_items.size()) com::raiseError(com::vbErrSubscript);
    return size_t(position - 1);
}

FilePtr Files::Item(int32_t position) const { return m_items[indexOf(com::Variant(position))]; }
FilePtr Files::Item(const QString &key) const { return m_items[indexOf(com::Variant(key))]; }
FilePtr Files::Item(const com::Variant &indexOrKey) const { return m_items[indexOf(indexOrKey)]; }

void Files::Remove(const com::Variant &indexOrKey)
{
    // Resolved before either vector is touched, so a bad key or position leaves both whole. Files
    // after the removed one move down by one position.
    const size_t at = indexOf(indexOrKey);
    m_items.erase(m_items.begin() + qsizetype(at));
    m_keys.erase(m_keys.begin() + qsizetype(at));
}

FileSearch::FileSearch() : m_files(std::make_unique<kforms::Files>()) {}

void FileSearch::SearchFiles(const QString &filePath, const QString &fileName, bool recursive)
{
    SearchFilesEx(filePath, fileName, recursive, true);
}

void FileSearch::SearchFilesEx(const QString &filePath, const QString &fileName, bool recursive, bool)
{
    // A final "\" is the separator written the old way.
    QString folder = filePath;
    if (folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QDir dir(folder);
    // A folder that does not exist adds nothing and raises no error.
    if (!dir.exists()) return;

    constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (recursive) {
        // Links are left out of the descent, since one pointing to a parent folder would make it
        // run in circles. The listing of files below does not leave them out.
        const QFileInfoList entries = dir.entryInfoList(kEverything | QDir::NoSymLinks, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            // Subfolders are searched first, so their files stand in the list ahead of this
            // folder's own.
            if (entry.isDir()) SearchFiles(folder + entry.fileName(), fileName, recursive);
        }
    }

    // "*.*" also matches names without a dot, as the old listing did. The
    // names come in the order of their letters, as the file systems the
    // archives come from list a folder (this one's own order is none).
    const bool everything = fileName.isEmpty() || fileName == QLatin1String("*.*");
    const QStringList patterns{everything ? QStringLiteral("*") : fileName};
    const QFileInfoList matches = dir.entryInfoList(patterns, kEverything, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : matches) {
        // The filter lets folders through too, so one whose name fits the pattern is dropped here.
        if (entry.isDir()) continue;
        const FilePtr file = m_files->Add(folder + entry.fileName());
        file->setFileName(entry.fileName());
        file->setFileAttributes(attributesOf(entry));
        // Some file systems keep no creation time; the last change of the file's metadata then
        // stands in.
        file->setCreated(fileTimeToDate(entry.birthTime().isValid() ? entry.birthTime() : entry.metadataChangeTime()));
        file->setAccessed(fileTimeToDate(entry.lastRead()));
        file->setModified(fileTimeToDate(entry.lastModified()));
        // A double holds sizes beyond the 32-bit range exactly, up to 2 to the 53rd bytes.
        file->setFileSize(double(entry.size()));
        file->setFilePath(folder);
    }
}

} // namespace kforms
