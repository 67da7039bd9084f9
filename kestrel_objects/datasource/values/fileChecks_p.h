#pragma once

// Library-private: where the files of an embedded-file column may be, which
// values may name them, and which files the rows stored in the database
// name. The file store asks these before it touches a file.

#include "com/Variant.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class clsDataSource;
class clsDefColumn;

namespace datasource::files {

/// A value as a path: no trailing blanks, empty for none.
QString valueText(const com::Variant &value);
/// The value stands for the files that match it (a "*" or "?" in it).
inline bool isGroup(const QString &value) { return value.contains(QLatin1Char('*')) || value.contains(QLatin1Char('?')); }
inline QString cleaned(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }
inline QString folderOf(const QString &path) { return QFileInfo(cleaned(path)).path(); }
inline QString nameOf(const QString &path) { return QFileInfo(cleaned(path)).fileName(); }
inline QString inFolder(const QString &folder, const QString &name) { return folder + QLatin1Char('/') + name; }

/// The path with ".", ".." and every symbolic link along it resolved; the
/// parts that do not exist are taken as written.
QString resolvedPath(const QString &path);
/// `path` lies inside `folder`, both resolved.
bool liesInside(const QString &path, const QString &folder);
/// The folder of an embedded-file column's files.
QString columnFolder(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column);
/// The value's absolute path (GetEmbeddedFilePathAbsolute) and the
/// column's folder (columnFolder), the base folder looked up once.
std::pair<QString, QString> pathAndColumnFolder(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column,
                                                const QString &value);
/// A value's path (a file or a group of files) names the file.
bool names(const QString &valuePath, const QString &file);

/// Refuses (114, naming the column) what a file operation must not do.
[[noreturn]] void refuse(const clsDataSource &ds, const clsDefColumn &column, const QString &italian,
                         const QString &english);
[[noreturn]] void refuseOutside(const clsDataSource &ds, const clsDefColumn &column, const QString &path);

/// Refuses a new value that names no file a row may own: a NUL in it, a
/// Windows root, a group that would take every file of the folder.
void checkNewValue(const clsDataSource &ds, const clsDefColumn &column, const QString &value);
/// The file (or group) a stored value names, which must lie in the
/// column's folder once resolved and be no group of the whole folder;
/// refused otherwise, before anything is touched.
QString storedFile(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column, const QString &value);
/// A stored value's file (`path`) and its column's folder.
struct StoredFile {
    QString path, folder;
};
/// storedFile, for a second data source beside the one `checked` came
/// from (the same value copied between two archives): the same path in the
/// same folder is not followed again.
StoredFile storedFileLike(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column, const QString &value,
                          const StoredFile *checked);

/// What the rows stored in the database name in the embedded-file columns
/// of a data source's table and its parents, read once per column when
/// first asked. A column whose values cannot be read names every file, so
/// that nothing is put at risk.
class StoredNames {
public:
    /// `exceptOID`: a row of the data source's own table left out (one
    /// that is going).
    explicit StoredNames(clsDataSource &ds, com::Variant exceptOID = {});
    bool names(const QString &file);

private:
    struct Column {
        std::shared_ptr<clsDefColumn> def;
        QString folder;
        bool ownTable = false;
        std::optional<QStringList> paths;  // read when first asked; empty optional: not yet
        bool unreadable = false;
    };
    void read(Column &column);

    clsDataSource &m_ds;
    com::Variant m_exceptOID;
    std::vector<Column> m_columns;
};

} // namespace datasource::files
