// Storing the file of an embedded-file column. A file picked for a row is
// copied into the column's folder at once, under a name no other file there
// has; the files the row stops naming are deleted only once the row is
// written, and a cancel deletes only what the edit brought in, so that the
// row's own files stay exactly as they were. On a custom connection the
// provider keeps the files and is handed the same work, with paths relative
// to the base folder.

#include "connection/clsConnection.h"
#include "connection/itfCustomConnection.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/dataSourceDelete_p.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <algorithm>

using DSI = clsDataSourceInternal;
using datasource::Access;

namespace {

/// A column value as a path: no trailing blanks, empty for none.
QString valueText(const com::Variant &value)
{
    return modOSWinUtil::IsNullOrEmpty(value) ? QString() : datasource::rightTrimmed(value.toString());
}

bool isGroup(const QString &value) { return value.contains(QLatin1Char('*')) || value.contains(QLatin1Char('?')); }

QString cleaned(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }
QString folderOf(const QString &path) { return QFileInfo(cleaned(path)).path(); }
QString nameOf(const QString &path) { return QFileInfo(cleaned(path)).fileName(); }
QString inFolder(const QString &folder, const QString &name) { return folder + QLatin1Char('/') + name; }

/// The path leaves the base folder (after resolving "." and ".."); without
/// a base folder the path is relative and must not climb above it.
bool climbsOut(const QString &path, const QString &folder)
{
    const QString resolved = cleaned(path);
    if (folder.isEmpty())
        return resolved == QLatin1String("..") || resolved.startsWith(QLatin1String("../")) || modGlobal::IsRootedPath(resolved);
    return !resolved.startsWith(cleaned(folder) + QLatin1Char('/'));
}

QString columnSource(const clsDataSource &ds, const clsDefColumn &column)
{
    return ds.ObjectName() + QLatin1Char('.') + column.Name();
}

[[noreturn]] void refuse(const clsDataSource &ds, const clsDefColumn &column, const QString &italian,
                         const QString &english)
{
    modGlobal::RaiseLibraryError(columnSource(ds, column), krxrSetDataError,
                                 datasource::italian(ds) ? italian : english);
    Q_UNREACHABLE();
}

[[noreturn]] void refuseOutside(const clsDataSource &ds, const clsDefColumn &column, const QString &path)
{
    refuse(ds, column,
           QStringLiteral("Il percorso del file [%1] è fuori dalla cartella dei file del database").arg(path),
           QStringLiteral("The file path [%1] lies outside the database's file folder").arg(path));
}

struct FileFacts {
    bool exists = false;
    qint64 size = 0;
    com::Variant time;
};

/// Where files are: the local file system, or the provider of a custom
/// connection, which is handed paths relative to the base folder.
class FileStore {
public:
    FileStore(clsDataSource &ds, bool local)
        : m_ds(ds), m_custom(local || !ds.Connection()->IsCustom() ? nullptr : ds.Connection()->CustomConnection())
    {
    }

    bool custom() const { return m_custom != nullptr; }
    QString relative(const QString &absolute) const { return m_ds.GetEmbeddedFilePathRelative(absolute, nullptr); }

    FileFacts facts(const QString &path) const
    {
        if (!m_custom) {
            const QFileInfo file(path);
            if (!file.isFile()) return {};
            return {true, file.size(), com::Variant(com::fromQDateTime(file.lastModified()))};
        }
        int32_t size = 0;
        com::Variant time;
        QString name;
        m_custom->OnGetEmbeddedFileInfo(relative(path), size, time, name);
        return {!name.isEmpty(), size, time};
    }

    /// The names of the files a path (a group value too) finds.
    QStringList list(const QString &pattern) const
    {
        if (!m_custom) {
            const QDir folder(folderOf(pattern));
            if (!folder.exists()) return {};
            return folder.entryList({nameOf(pattern)}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        }
        QStringList names;
        QString path = relative(pattern);
        for (;;) {
            int32_t size = 0;
            com::Variant time;
            QString name;
            m_custom->OnGetEmbeddedFileInfo(path, size, time, name);
            // A provider may answer with a path: its repeat is found by the name kept.
            const QString found = nameOf(name);
            if (name.isEmpty() || names.contains(found)) break;
            names << found;
            if (!isGroup(pattern)) break;
            path.clear();  // the next match
        }
        return names;
    }

    /// Copies `source` (a file of `from`) to `target`, replacing what is there.
    void copyFrom(const FileStore &from, const QString &source, const QString &target) const
    {
        if (!m_custom && !from.m_custom) {
            QFileInfo to(target);
            if (!QDir().mkpath(to.absolutePath()) || (to.exists() && !QFile::remove(target))
                || !QFile::copy(source, target))
                throw com::ComError(modGlobal::kErrorBase + krxrSetDataError, QStringLiteral("KestrelObjects"),
                                    QStringLiteral("Copia di [%1] in [%2] non riuscita").arg(source, target));
            QFile copied(target);
            if (copied.open(QIODevice::ReadWrite))
                copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
            return;
        }
        // Through a local file named as the target: the provider keeps the
        // name of the file it is handed.
        const QTemporaryDir staging;
        if (!staging.isValid())
            throw com::ComError(modGlobal::kErrorBase + krxrSetDataError, QStringLiteral("KestrelObjects"),
                                QStringLiteral("Cartella temporanea non disponibile"));
        QString local = source;
        if (from.m_custom) {
            from.m_custom->OnGetEmbeddedFile(from.relative(source), staging.path());
            local = inFolder(staging.path(), nameOf(source));
        }
        if (!m_custom) {
            FileStore(m_ds, true).copyFrom(FileStore(m_ds, true), local, target);
            return;
        }
        const QString named = inFolder(staging.path(), nameOf(target));
        if (nameOf(local) != nameOf(target)
            && !(from.m_custom ? QFile::rename(local, named) : QFile::copy(local, named)))
            throw com::ComError(modGlobal::kErrorBase + krxrSetDataError, QStringLiteral("KestrelObjects"),
                                QStringLiteral("Copia di [%1] in [%2] non riuscita").arg(local, named));
        m_custom->OnSetEmbeddedFile(nameOf(local) == nameOf(target) ? local : named, relative(folderOf(target)));
    }

    /// Deletes every file a path (a group value too) finds.
    void remove(const QString &pattern) const
    {
        if (m_custom) {
            m_custom->OnDelEmbeddedFile(relative(pattern));
            return;
        }
        const QString folder = folderOf(pattern);
        for (const QString &name : list(pattern)) {
            const QString path = inFolder(folder, name);
            QFile file(path);
            if (!file.remove())
                throw com::ComError(modGlobal::kErrorBase + krxrDeleteDataError, QStringLiteral("KestrelObjects"),
                                    file.errorString());
        }
    }

private:
    clsDataSource &m_ds;
    std::shared_ptr<itfCustomConnection> m_custom;
};

/// A column's value (a file or a group of files) names the file.
bool names(const QString &value, const QString &file)
{
    if (cleaned(value).compare(cleaned(file), Qt::CaseInsensitive) == 0) return true;
    if (!isGroup(value) || folderOf(value).compare(folderOf(file), Qt::CaseInsensitive) != 0) return false;
    const QRegularExpression group(QRegularExpression::wildcardToRegularExpression(nameOf(value)),
                                   QRegularExpression::CaseInsensitiveOption);
    return group.match(nameOf(file)).hasMatch();
}

/// The target already holds the source's content: same size and time (the
/// provider's copy: same size and not older).
bool sameContent(const FileStore &store, const FileFacts &source, const FileFacts &target)
{
    if (source.size != target.size) return false;
    if (modOSWinUtil::IsNullOrEmpty(source.time) || modOSWinUtil::IsNullOrEmpty(target.time)) return !store.custom();
    const double from = source.time.toDate().serial, to = target.time.toDate().serial;
    // A provider's times may be cut to the second; a local copy keeps the source's exactly.
    return store.custom() ? from <= to + 1.0 / 86400 : from == to;
}

/// A name of the folder that no file has, for a name already taken: name_1, name_2...
QString freeName(const FileStore &store, const QString &folder, const QString &name)
{
    const QFileInfo parts(name);
    const QString stem = parts.completeBaseName();
    const QString suffix = parts.suffix().isEmpty() ? QString() : QLatin1Char('.') + parts.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n) + suffix;
        if (!store.facts(inFolder(folder, candidate)).exists) return candidate;
    }
}

/// The name a member of a source group takes in the target group: members
/// already named as the target group stay as they are; otherwise the part
/// before the source group's wildcard gives way to the target's.
QString memberName(const QString &found, const QString &sourceGroup, const QString &targetGroup)
{
    const auto cutAtWildcard = [](const QString &name) {
        qsizetype at = name.indexOf(QLatin1Char('*'));
        if (at < 0) at = name.indexOf(QLatin1Char('?'));
        return at < 0 ? name : name.left(at);
    };
    const QString prefix = cutAtWildcard(targetGroup);
    if (found.startsWith(prefix, Qt::CaseInsensitive)) return found;
    const QString sourcePrefix = cutAtWildcard(sourceGroup);
    QString rest = found;
    if (sourcePrefix != sourceGroup && found.left(sourcePrefix.size()).compare(sourcePrefix, Qt::CaseInsensitive) == 0)
        rest = found.mid(sourcePrefix.size());
    return prefix + rest;
}

/// A cancel puts the row's values back itself, and a row deleted with its
/// container is going: neither has its file values cleared.
bool valueKept(clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    return ds.RowCanceling()
        || (!modOSWinUtil::IsNullOrEmpty(d.ignoreContainerRowOID) && !ds.RowInvalid()
            && modGlobal::IsSameValue(d.ignoreContainerRowOID, DSI::GetCurrentRowOID(ds)));
}

/// The value a removal leaves: nothing (the empty text for a required column).
com::Variant clearedValue(clsDataSource &ds, const clsDefColumn &column, const com::Variant &current)
{
    if (valueKept(ds)) return current;
    return column.Required() ? com::Variant(QString()) : com::Variant::null();
}

com::Variant removal(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column, const com::Variant &current,
                     const QString &currentText)
{
    auto &d = Access::d(ds);
    if (!currentText.isEmpty() && !d.fileRemovalSettled) {
        const QString path = ds.GetEmbeddedFilePathAbsolute(currentText, column);
        const FileStore store(ds, false);
        if (!store.list(path).isEmpty()) {
            // The file goes once the row is written without it; a No keeps it.
            if (ds.RaiseConfirmation(oqmtDataDelete,
                                     QStringLiteral("Confermi l'eliminazione del file: ") + path + QStringLiteral(" ?"),
                                     false, true))
                DSI::AddPendingFileDelete(ds, path);
            else
                d.pendingFileDeletes.removeIf(
                    [&](const QString &entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
        }
    }
    return clearedValue(ds, *column, current);
}

} // namespace

com::Variant DSI::ManageEmbeddedFile(DS &ds, const std::shared_ptr<clsDefColumn> &column, const com::Variant &current,
                                     const com::Variant &newValue, DS *fromDataSource, bool keepName)
{
    const QString currentText = valueText(current);
    const QString given = valueText(newValue);
    if (given.isEmpty()) return removal(ds, column, current, currentText);
    if (given == currentText) return current;
    const bool keep = keepName && !currentText.isEmpty() && !isGroup(currentText) && !isGroup(given);

    const bool withFolders = given.contains(QLatin1Char('/')) || given.contains(QLatin1Char('\\'));
    const bool rooted = modGlobal::IsRootedPath(given);
    const QString fileName = nameOf(given);
    const QString base = ds.Connection()->RelativeBaseFilePath(ds.DatabaseAppName().toString());
    // A name or relative path must not climb out of the database's file folder.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || (!rooted && climbsOut(ds.GetEmbeddedFilePathAbsolute(given, withFolders ? nullptr : column), base)))
        refuseOutside(ds, *column, given);

    const FileStore own(ds, false), local(ds, true);
    // A file of another data source's store: its provider hands it over.
    const std::optional<FileStore> other =
        fromDataSource ? std::optional<FileStore>(std::in_place, *fromDataSource, false) : std::nullopt;
    const FileStore &picked = other ? *other : local;
    // The files to take: the path given (picked on this computer), else the
    // name in the column's folder or the base folder, else (a new name or a
    // new group) the row's current file or group, which is copied under it.
    const FileStore *from = rooted ? &picked : &own;
    QString source = rooted ? cleaned(given) : ds.GetEmbeddedFilePathAbsolute(given, withFolders ? nullptr : column);
    if (!rooted && !withFolders && own.list(source).isEmpty()) {
        const QString inBase = ds.GetEmbeddedFilePathAbsolute(given, nullptr);
        if (!own.list(inBase).isEmpty()) source = inBase;
    }
    if (!keep && (isGroup(given) || from->list(source).isEmpty()) && !currentText.isEmpty()) {
        const QString old = ds.GetEmbeddedFilePathAbsolute(currentText, column);
        if (!own.list(old).isEmpty()) {
            source = old;
            from = &own;
        }
    }
    // A path picked outside the file folder whose file is not there cannot
    // be copied in: it would stay a name outside the folder.
    if (from == &picked && picked.list(source).isEmpty()) refuseOutside(ds, *column, given);

    const QString targetFolder = folderOf(ds.GetEmbeddedFilePathAbsolute(QStringLiteral("x"), column));
    QString targetValue = fileName;
    QStringList copied;
    try {
        if (isGroup(given)) {
            for (const QString &found : from->list(source)) {
                const QString sourcePath = inFolder(folderOf(source), found);
                const QString targetPath = inFolder(targetFolder, memberName(found, nameOf(source), fileName));
                if (cleaned(sourcePath) == cleaned(targetPath)) continue;
                const FileFacts target = own.facts(targetPath);
                if (target.exists) {
                    if (sameContent(own, from->facts(sourcePath), target)) continue;
                    // A member of the group may belong to another row: never overwritten.
                    refuse(ds, *column,
                           QStringLiteral("Il file [%1] esiste già con un contenuto diverso").arg(targetPath),
                           QStringLiteral("The file [%1] already exists with other content").arg(targetPath));
                }
                datasource::tellProgram(ds, krxeCopyEmbeddedFile, found + QStringLiteral(" in ") + targetFolder);
                own.copyFrom(*from, sourcePath, targetPath);
                copied << targetPath;
            }
        } else {
            const FileFacts sourceFile = from->facts(source);
            QString targetPath =
                keep ? ds.GetEmbeddedFilePathAbsolute(currentText, column) : inFolder(targetFolder, fileName);
            if (keep) targetValue = currentText;
            if (sourceFile.exists && cleaned(source) != cleaned(targetPath)) {
                const FileFacts target = own.facts(targetPath);
                const bool same = target.exists && sameContent(own, sourceFile, target);
                // A file of that name may be another row's: the copy takes a name of its own.
                if (!keep && target.exists && !same) {
                    targetValue = freeName(own, targetFolder, fileName);
                    targetPath = inFolder(targetFolder, targetValue);
                }
                if (keep ? !same : !own.facts(targetPath).exists) {
                    datasource::tellProgram(ds, krxeCopyEmbeddedFile, nameOf(source) + QStringLiteral(" in ") + folderOf(targetPath));
                    own.copyFrom(*from, source, targetPath);
                    // The row's own file, replaced: neither a cancel nor a failure takes it.
                    if (!keep) copied << targetPath;
                }
            }
        }
    } catch (const com::ComError &e) {
        // What this write copied goes; the row's own files were not touched.
        for (const QString &path : copied) kestrel::SavedErrorScope().run([&] { own.remove(path); });
        if (e.number() == modGlobal::kErrorBase + krxrSetDataError) throw;
        modGlobal::RaiseLibraryError(columnSource(ds, *column), krxrSetDataError,
                                     e.description() + QStringLiteral("\r") + column->Name() + QStringLiteral(", [")
                                         + source + QStringLiteral("] in [") + targetFolder + QStringLiteral("]"),
                                     e.number());
    }

    if (targetValue == currentText) return current;
    if (!currentText.isEmpty()) AddPendingFileDelete(ds, ds.GetEmbeddedFilePathAbsolute(currentText, column));
    // Only what this edit brought in is listed: a file that was there already
    // may be another row's, and a cancel must not take it.
    for (const QString &path : copied) AddPendingFileDelete(ds, path);
    return com::Variant(targetValue);
}

void DSI::AddPendingFileDelete(DS &ds, const QString &absolutePath)
{
    auto &pending = ds.d->pendingFileDeletes;
    if (!pending.contains(absolutePath, Qt::CaseInsensitive)) pending << absolutePath;
}

void DSI::DeletePendingFiles(DS &ds)
{
    auto &pending = ds.d->pendingFileDeletes;
    if (pending.isEmpty()) return;
    // The files the row still names stay; a row being added or no longer
    // there names none.
    QStringList named;
    bool keepAll = false;
    if (!ds.DataClosed() && !ds.RowInvalid() && !ds.RowAdding() && !ds.BOF() && !ds.EOF_()) {
        const auto columns = ds.Table()->Columns();
        for (int i = 1; !keepAll && i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            if (!column || !column->FilePathFieldType() || !ds.ColExist(column->Name())) continue;
            try {
                const QString path = datasource::rightTrimmed(ds.ColValueFileName(com::Variant(column->Name())));
                if (!path.isEmpty()) named << path;
            } catch (const com::ComError &) {
                keepAll = true;  // unknown: no file is put at risk
            }
        }
    }
    const FileStore store(ds, false);
    while (!pending.isEmpty()) {
        const QString entry = datasource::rightTrimmed(pending.first());
        const QString folder = folderOf(entry);
        for (const QString &name : keepAll ? QStringList() : store.list(entry)) {
            const QString path = inFolder(folder, name);
            if (std::any_of(named.begin(), named.end(), [&](const QString &n) { return names(n, path); })) continue;
            try {
                store.remove(path);
            } catch (const com::ComError &e) {
                // This entry and the later ones stay for the next flush.
                const bool italian = datasource::italian(ds);
                const QString shown = store.custom() ? store.relative(path) : path;
                modGlobal::RaiseLibraryError(ds.ObjectName(), krxrDeleteDataError,
                                             (italian ? QStringLiteral("Eliminazione file [%1] non riuscita (%2)")
                                                      : QStringLiteral("Deleting file [%1] failed (%2)"))
                                                 .arg(shown, e.description()),
                                             e.number());
            }
        }
        pending.removeFirst();
    }
}

void DSI::DeleteColumnFiles(DS &ds, const std::shared_ptr<clsDefColumn> &column)
{
    auto &d = Access::d(ds);
    const QString path = ds.ColValueFileName(com::Variant(column->Name()));
    const FileStore store(ds, false);
    const QStringList found = path.isEmpty() ? QStringList() : store.list(path);
    bool confirmed = false;
    if (!found.isEmpty()) {
        confirmed = ds.RaiseConfirmation(oqmtDataDelete,
                                         QStringLiteral("Confermi l'eliminazione dei relativi files ? \r\r") + path,
                                         false, true);
    }
    const bool kept = valueKept(ds);
    if (confirmed) {
        // A row that goes with its container or back to its values by a
        // cancel writes nothing after this: its files go now.
        for (const QString &name : found) {
            if (kept) {
                // Inside a deletion the files go once it has succeeded.
                const QString file = inFolder(folderOf(path), name);
                if (!datasource::deferFileRemoval(
                        [self = ds.shared_from_this(), file] { FileStore(*self, false).remove(file); }))
                    store.remove(file);
            }
            else AddPendingFileDelete(ds, inFolder(folderOf(path), name));
        }
    }
    if (kept) return;
    const com::Variant current = ds.ColValueDB(com::Variant(column->Name()));
    const com::Variant cleared = clearedValue(ds, *column, current);
    if (modGlobal::IsSameValue(cleared, current)) return;
    // The files are settled: clearing the value asks nothing more.
    d.fileRemovalSettled = true;
    try {
        ds.setColValue(com::Variant(column->Name()), cleared);
    } catch (...) {
        d.fileRemovalSettled = false;
        throw;
    }
    d.fileRemovalSettled = false;
}

QStringList DSI::FindColumnFiles(DS &ds, const QString &absolutePath)
{
    const QFileInfo folder(folderOf(absolutePath));
    // A folder that cannot be read is a failed search, not an empty one.
    if (folder.exists() && !folder.isReadable() && !ds.Connection()->IsCustom())
        throw com::ComError(modGlobal::kErrorBase + krxrReadDataError, QStringLiteral("KestrelObjects"),
                            QStringLiteral("Accesso negato: ") + folder.filePath());
    return FileStore(ds, false).list(absolutePath);
}
