// Storing the file of an embedded-file column. A file picked for a row is
// copied into the column's folder at once, under a name no other file there
// has; a new content for the row's own file waits beside it until the row is
// written; the files the row stops naming are deleted only once the row is
// written, and a cancel deletes only what the edit brought in, so that the
// row's own files stay exactly as they were. No file goes that a row stored
// in the database names, and no stored value reaches outside its column's
// folder (the checks are in clsDataSource_fileChecks.cpp). On a custom
// connection the provider keeps the files and is handed the same work, with
// paths relative to the base folder.

#include "connection/clsConnection.h"
#include "connection/itfCustomConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "datasource/rows/dataSourceDelete_p.h"
#include "datasource/values/fileChecks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;
using DSL = clsDataSourceLibrary;
using datasource::Access;
using namespace datasource::files;

namespace {

/// A remote source could not hand a file over (its provider's failure).
struct FetchFailed {
    com::ComError error;
};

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

    /// The same, a local folder that cannot be read being a failure rather
    /// than an empty listing.
    QStringList listChecked(const QString &pattern) const
    {
        if (!m_custom) {
            const QFileInfo folder(folderOf(pattern));
            if (folder.exists() && !folder.isReadable())
                throw com::ComError(modGlobal::kErrorBase + krxrReadDataError, QStringLiteral("KestrelObjects"),
                                    QStringLiteral("Accesso negato: ") + folder.filePath());
        }
        return list(pattern);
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
            try {
                from.m_custom->OnGetEmbeddedFile(from.relative(source), staging.path());
            } catch (const com::ComError &e) {
                throw FetchFailed{e};
            }
            // Where the provider put it: under the last part of its name.
            local = modOSWinUtil::ReceivedFilePath(staging.path(), source);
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

    /// Puts `from` in the place of `to` (both files of this store).
    void move(const QString &from, const QString &to) const
    {
        if (m_custom) {
            if (facts(to).exists) m_custom->OnDelEmbeddedFile(relative(to));
            m_custom->OnMoveEmbeddedFile(relative(from), relative(to));
            return;
        }
        // rename() replaces the file in one step: readers see the old content or the new.
        errno = 0;
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw com::ComError(modGlobal::kErrorBase + krxrSetDataError, QStringLiteral("KestrelObjects"),
                                QStringLiteral("Sostituzione di [%1] con [%2] non riuscita (%3)")
                                    .arg(to, from, QString::fromLocal8Bit(std::strerror(errno))));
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
        || (!modOSWinUtil::IsNullOrEmpty(d.links.ignoreContainerRowOID()) && !ds.RowInvalid()
            && modGlobal::IsSameValue(d.links.ignoreContainerRowOID(), DSI::GetCurrentRowOID(ds)));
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
    if (!currentText.isEmpty() && !d.pendingFiles.removalSettled()) {
        const QString path = storedFile(ds, column, currentText);
        const FileStore store(ds, false);
        if (!store.list(path).isEmpty()) {
            // The file goes once the row is written without it; a No keeps it.
            if (ds.RaiseConfirmation(oqmtDataDelete,
                                     QStringLiteral("Confermi l'eliminazione del file: ") + path + QStringLiteral(" ?"),
                                     false, true))
                Road::AddPendingFileDelete(ds, path);
            else
                d.pendingFiles.unlist(path);
        }
    }
    return clearedValue(ds, *column, current);
}

/// The files of a source group. A remote listing that fails asks whether
/// to go on without the group's files; a local one ends the group, after
/// asking in the library's debug mode.
QStringList sourceGroup(clsDataSource &ds, const FileStore &store, const QString &source, const QString &given)
{
    // A listing gone without leaves nothing saved behind.
    kestrel::SavedErrorScope listing(kestrel::SavedErrorScope::Earlier::Dropped);
    try {
        return store.listChecked(source);
    } catch (const com::ComError &e) {
        if (store.custom()) {
            if (!ds.RaiseConfirmation(oqmtGeneric,
                                      QStringLiteral("Accesso al/i file/s remoto/i [") + given
                                          + QStringLiteral("] non riuscita a causa di errori di protezione o "
                                                           "collocazione.\r\rCONTINUARE ?"),
                                      false, true))
                throw;
        } else if (clsKestrel::EnableDebug()
                   && !ds.RaiseConfirmation(oqmtGeneric, e.description() + QStringLiteral("\r\rIN: ") + source, true,
                                            true)) {
            throw;
        }
        return {};
    }
}

/// A listing that finds a file there; a failed one finds none.
bool anyFile(const FileStore &store, const QString &path)
{
    bool found = false;
    kestrel::runIgnoringFailure([&] { found = !store.list(path).isEmpty(); });
    return found;
}

/// The edit of the data source's row brought the file in (or listed it).
bool broughtIn(clsDataSource &ds, const QString &path)
{
    return Access::d(ds).pendingFiles.listed(cleaned(path));
}

/// A hidden name beside a row's file for its new content, until the write.
QString stagedName(const QString &name)
{
    return QLatin1Char('.') + name + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate64(), 36)
        + QStringLiteral(".nuovo");
}

} // namespace

com::Variant DSL::ManageEmbeddedFile(DS &ds, const std::shared_ptr<clsDefColumn> &column, const com::Variant &current,
                                     const com::Variant &newValue, DS *fromDataSource, bool keepName)
{
    const QString currentText = valueText(current);
    const QString given = valueText(newValue);
    if (given.isEmpty()) return removal(ds, column, current, currentText);
    if (given == currentText) return current;
    // A cancel puts the stored value back as it was: the row's own files
    // were never touched and what the edit brought in is listed already,
    // so there is no file work (and an old value is no new one to refuse).
    if (ds.RowCanceling()) return newValue;
    checkNewValue(ds, *column, given);
    // The row's file as stored: never one outside the column's folder.
    const QString currentPath = currentText.isEmpty() ? QString() : storedFile(ds, column, currentText);
    const bool keep = keepName && !currentText.isEmpty() && !isGroup(currentText) && !isGroup(given);

    const bool withFolders = given.contains(QLatin1Char('/')) || given.contains(QLatin1Char('\\'));
    const bool rooted = modGlobal::IsRootedPath(given);
    const QString fileName = nameOf(given);
    const QString base = ds.Connection()->RelativeBaseFilePath(ds.DatabaseAppName().toString());
    // A name or relative path must not climb out of the database's file folder.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || (!rooted && !liesInside(ds.GetEmbeddedFilePathAbsolute(given, withFolders ? nullptr : column), base)))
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
    QString sourceBound = base;
    if (!rooted && !withFolders && !anyFile(own, source)) {
        const QString inBase = ds.GetEmbeddedFilePathAbsolute(given, nullptr);
        if (anyFile(own, inBase)) source = inBase;
    }
    if (!keep && (isGroup(given) || !anyFile(*from, source)) && !currentText.isEmpty()) {
        QStringList found;
        // The source stays as it was when the listing fails; the trace tells why.
        kestrel::SavedErrorScope listing(kestrel::SavedErrorScope::Earlier::Dropped);
        if (!listing.run([&] { found = own.listChecked(currentPath); }) && modLibTools::IsTraceEnabled())
            modLibTools::TraceClass(&ds, QStringLiteral("Errore in accesso a: ") + currentPath + QStringLiteral(", ")
                                             + listing.error()->description());
        if (!found.isEmpty()) {
            source = currentPath;
            sourceBound = folderOf(currentPath);
            from = &own;
        }
    }
    // A path picked outside the file folder whose file is not there cannot
    // be copied in: it would stay a name outside the folder. A group is
    // stored as a name in the column's folder whatever it holds: one that
    // names no file (a row's files yet to come) is taken as it is, empty.
    if (from == &picked && !isGroup(given) && !anyFile(picked, source)) refuseOutside(ds, *column, given);
    // A file of the database's folders read through a link to elsewhere
    // would bring a file from outside in.
    const auto checkSource = [&](const QString &path) {
        if (from == &own && !own.custom() && !liesInside(path, sourceBound)) refuseOutside(ds, *column, path);
    };

    const QString targetFolder = columnFolder(ds, column);
    QString targetValue = fileName;
    QStringList copied;
    QString copying;  // the target of the copy under way, for a failure's text
    // A file a remote source cannot hand over: the user may go on without it.
    const auto copyIn = [&](const QString &sourcePath, const QString &targetPath) {
        copying = targetPath;
        // A copy gone without leaves nothing saved behind.
        kestrel::SavedErrorScope copy(kestrel::SavedErrorScope::Earlier::Dropped);
        try {
            own.copyFrom(*from, sourcePath, targetPath);
            return true;
        } catch (const FetchFailed &failed) {
            if (!ds.RaiseConfirmation(oqmtGeneric,
                                      QStringLiteral("Copia di [") + given
                                          + QStringLiteral("] non riuscita a causa di errori nel trasferimento oppure il "
                                                           "file non è stato trovato.\r\rCONTINUARE ?"),
                                      false, true))
                throw failed.error;
            return false;
        }
    };
    try {
        if (isGroup(given)) {
            for (const QString &found : sourceGroup(ds, *from, source, given)) {
                const QString sourcePath = inFolder(folderOf(source), found);
                const QString targetPath = inFolder(targetFolder, memberName(found, nameOf(source), fileName));
                if (cleaned(sourcePath) == cleaned(targetPath)) continue;
                checkSource(sourcePath);
                const FileFacts target = own.facts(targetPath);
                if (target.exists) {
                    if (sameContent(own, from->facts(sourcePath), target)) continue;
                    // A member of the group may belong to another row: never overwritten.
                    refuse(ds, *column,
                           QStringLiteral("Il file [%1] esiste già con un contenuto diverso").arg(targetPath),
                           QStringLiteral("The file [%1] already exists with other content").arg(targetPath));
                }
                datasource::tellProgram(ds, krxeCopyEmbeddedFile, found + QStringLiteral(" in ") + targetFolder);
                if (copyIn(sourcePath, targetPath)) copied << targetPath;
            }
        } else if (keep) {
            // The row's file keeps its name; its new content waits beside it
            // until the row is written, so that a cancel keeps the old one.
            targetValue = currentText;
            const FileFacts sourceFile = from->facts(source);
            if (sourceFile.exists && cleaned(source) != cleaned(currentPath)) {
                checkSource(source);
                Access::d(ds).pendingFiles.dropStaged(currentPath);
                const FileFacts target = own.facts(currentPath);
                if (!target.exists || !sameContent(own, sourceFile, target)) {
                    const QString staged = inFolder(folderOf(currentPath), stagedName(nameOf(currentPath)));
                    datasource::tellProgram(ds, krxeCopyEmbeddedFile,
                                            nameOf(source) + QStringLiteral(" in ") + folderOf(currentPath));
                    if (copyIn(source, staged)) {
                        copied << staged;
                        Access::d(ds).pendingFiles.stage(staged, currentPath);
                    }
                }
            }
        } else {
            const FileFacts sourceFile = from->facts(source);
            QString targetPath = inFolder(targetFolder, fileName);
            if (sourceFile.exists) {
                checkSource(source);
                const bool inPlace = cleaned(source) == cleaned(targetPath);
                const FileFacts target = inPlace ? sourceFile : own.facts(targetPath);
                const bool same = inPlace || (target.exists && sameContent(own, sourceFile, target));
                // A file of that name may be another row's, or the copy of an
                // edit not yet written (whose cancel takes it away): the row
                // takes it as it is only when a stored row or this edit owns
                // it, else a copy under a name of its own.
                const bool owned = !target.exists || broughtIn(ds, targetPath) || StoredNames(ds).names(targetPath);
                if (target.exists && (!same || !owned)) {
                    targetValue = freeName(own, targetFolder, fileName);
                    targetPath = inFolder(targetFolder, targetValue);
                }
                if (!own.facts(targetPath).exists) {
                    datasource::tellProgram(ds, krxeCopyEmbeddedFile, nameOf(source) + QStringLiteral(" in ") + folderOf(targetPath));
                    if (copyIn(source, targetPath)) copied << targetPath;
                }
            }
        }
    } catch (const com::ComError &e) {
        // What this write copied goes; the row's own files were not touched.
        for (const QString &path : copied) kestrel::SavedErrorScope().run([&] { own.remove(path); });
        if (keep) Access::d(ds).pendingFiles.dropStaged(currentPath);
        // A refusal tells its own reason; any other failure keeps its number
        // and source, its text telling what was being copied where.
        if (e.number() == modGlobal::kErrorBase + krxrSetDataError) throw;
        com::ComError extended(e.number(), e.source(),
                               e.description() + QStringLiteral("\r") + column->Name() + QStringLiteral(", [") + source
                                   + QStringLiteral("] in [") + (copying.isEmpty() ? targetFolder : copying)
                                   + QStringLiteral("]"));
        extended.withNative(e.nativeError()).withSql(e.sql()).withHelp(e.helpFile(), e.helpContext());
        throw extended;
    }

    if (targetValue != currentText && !currentText.isEmpty()) Road::AddPendingFileDelete(ds, currentPath);
    // Only what this edit brought in is listed: a file that was there already
    // may be another row's, and a cancel must not take it.
    for (const QString &path : copied) Road::AddPendingFileDelete(ds, path);
    return targetValue == currentText ? current : com::Variant(targetValue);
}

com::Variant DSL::CopyEmbeddedFiles(DS &ds, const std::shared_ptr<clsDefColumn> &column, DS &from,
                                    const com::Variant &value, bool rowEdited)
{
    const QString stored = valueText(value);
    if (stored.isEmpty()) return value;
    // Both sides read the value as a stored one: never a path outside the column's folder.
    const StoredFile checked = storedFileLike(from, column, stored, nullptr);
    const QString &source = checked.path;
    const QString target = storedFileLike(ds, column, stored, &checked).path;
    const FileStore own(ds, false), other(from, false);
    QStringList copied;
    try {
        for (const QString &found : sourceGroup(ds, other, source, stored)) {
            const QString sourcePath = inFolder(folderOf(source), found);
            const QString targetPath = inFolder(folderOf(target), found);
            if (cleaned(sourcePath) == cleaned(targetPath)) continue;
            const FileFacts existing = own.facts(targetPath);
            if (existing.exists) {
                if (sameContent(own, other.facts(sourcePath), existing)) continue;
                refuse(ds, *column, QStringLiteral("Il file [%1] esiste già con un contenuto diverso").arg(targetPath),
                       QStringLiteral("The file [%1] already exists with other content").arg(targetPath));
            }
            datasource::tellProgram(ds, krxeCopyEmbeddedFile, found + QStringLiteral(" in ") + folderOf(targetPath));
            own.copyFrom(other, sourcePath, targetPath);
            copied << targetPath;
        }
    } catch (const com::ComError &) {
        for (const QString &path : copied) kestrel::SavedErrorScope().run([&] { own.remove(path); });
        throw;
    } catch (const FetchFailed &failed) {
        for (const QString &path : copied) kestrel::SavedErrorScope().run([&] { own.remove(path); });
        throw failed.error;
    }
    if (rowEdited)
        for (const QString &path : copied) Road::AddPendingFileDelete(ds, path);
    return value;
}

void Road::AddPendingFileDelete(DS &ds, const QString &absolutePath)
{
    ds.d->pendingFiles.list(cleaned(absolutePath));
}

void DSI::DeletePendingFiles(DS &ds, bool rowWritten)
{
    const FileStore store(ds, false);
    const auto raiseFailed = [&](const QString &path, const com::ComError &e) {
        const bool italian = datasource::italian(ds);
        const QString shown = store.custom() ? store.relative(path) : path;
        modGlobal::RaiseLibraryError(ds.ObjectName(), krxrDeleteDataError,
                                     (italian ? QStringLiteral("Eliminazione file [%1] non riuscita (%2)")
                                              : QStringLiteral("Deleting file [%1] failed (%2)"))
                                         .arg(shown, e.description()),
                                     e.number());
    };
    // New contents of the row's files take their places with the write; on
    // a cancel their staged files are left to the deletion below.
    const auto staged = ds.d->pendingFiles.takeStaged();
    if (rowWritten) {
        for (const auto &[content, file] : staged) {
            try {
                store.move(content, file);
            } catch (const com::ComError &e) {
                modGlobal::RaiseLibraryError(ds.ObjectName(), krxrSetDataError,
                                             (datasource::italian(ds)
                                                  ? QStringLiteral("Sostituzione del file [%1] non riuscita (%2)")
                                                  : QStringLiteral("Replacing file [%1] failed (%2)"))
                                                 .arg(file, e.description()),
                                             e.number());
            }
        }
    }
    auto &pending = ds.d->pendingFiles;
    if (pending.noDeletes()) return;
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
    // Nor does a file go that a stored row names: another workstation may
    // have taken it into its row since this edit brought it in.
    StoredNames stored(ds);
    while (!pending.noDeletes()) {
        const QString entry = datasource::rightTrimmed(pending.firstDelete());
        const QString folder = folderOf(entry);
        for (const QString &name : keepAll ? QStringList() : store.list(entry)) {
            const QString path = inFolder(folder, name);
            if (std::any_of(named.begin(), named.end(), [&](const QString &n) { return datasource::files::names(n, path); }))
                continue;
            if (stored.names(path)) continue;
            try {
                store.remove(path);
            } catch (const com::ComError &e) {
                // This entry and the later ones stay for the next flush.
                raiseFailed(path, e);
            }
        }
        pending.dropFirstDelete();
    }
}

void Road::DeleteColumnFiles(DS &ds, const std::shared_ptr<clsDefColumn> &column)
{
    auto &d = Access::d(ds);
    const QString text = valueText(ds.ColValue(com::Variant(column->Name())));
    // A value reaching outside the column's folder is refused before any question.
    const QString path = text.isEmpty() ? QString() : storedFile(ds, column, text);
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
        const com::Variant going = kept && !ds.RowInvalid() ? GetCurrentRowOID(ds) : com::Variant();
        // A row that goes with its container or back to its values by a
        // cancel writes nothing after this: its files go now, those another
        // stored row names apart.
        for (const QString &name : found) {
            const QString file = inFolder(folderOf(path), name);
            if (!kept) {
                AddPendingFileDelete(ds, file);
                continue;
            }
            const auto removeUnlessNamed = [file, going](clsDataSource &self) {
                if (!StoredNames(self, going).names(file)) FileStore(self, false).remove(file);
            };
            // Inside a deletion the files go once it has succeeded.
            if (!datasource::deferFileRemoval([self = ds.shared_from_this(), removeUnlessNamed] { removeUnlessNamed(*self); }))
                removeUnlessNamed(ds);
        }
    }
    if (kept) return;
    const com::Variant current = ds.ColValueDB(com::Variant(column->Name()));
    const com::Variant cleared = clearedValue(ds, *column, current);
    if (modGlobal::IsSameValue(cleared, current)) return;
    // The files are settled: clearing the value asks nothing more.
    d.pendingFiles.setRemovalSettled(true);
    try {
        ds.setColValue(com::Variant(column->Name()), cleared);
    } catch (...) {
        d.pendingFiles.setRemovalSettled(false);
        throw;
    }
    d.pendingFiles.setRemovalSettled(false);
}

QStringList DSI::FindColumnFiles(DS &ds, const QString &absolutePath)
{
    // A folder that cannot be read is a failed search, not an empty one.
    return FileStore(ds, false).listChecked(absolutePath);
}
