// Files kept beside the database: an embedded-file column stores a file name
// (at times a path) and the file lies in the connection's base folder, under
// the declaring table's object name and the column's name.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using DSI = clsDataSourceInternal;

namespace {

bool nothing(const com::Variant &v) { return modOSWinUtil::IsNullOrEmpty(v) || v.isMissing(); }

bool embedded(const clsDefColumn &column)
{
    const Kestrel_DataType type = column.dataType();
    return type == krxdTextFileEmbedded || type == krxdImageFileEmbedded;
}

/// Only embedded-file columns have a folder of their own.
std::shared_ptr<clsDefColumn> contextOf(const std::shared_ptr<clsDefColumn> &column)
{
    return column && embedded(*column) ? column : nullptr;
}

} // namespace

QString clsDataSource::ColValueFileName(const com::Variant &item) const
{
    const auto column =
        datasource::requireColumn(*this, clsDataSourceInternal::ItemName(const_cast<clsDataSource &>(*this), item));
    const com::Variant value = ColValue(item);
    if (modOSWinUtil::IsNullOrEmpty(value) || value.isMissing()) return {};
    const QString text = datasource::rightTrimmed(value.toString());
    if (text.isEmpty() || column->dataType() == krxdTextURL) return text;
    return GetEmbeddedFilePathAbsolute(text, contextOf(column));
}

QString clsDataSource::ColValueFileNameRelative(const com::Variant &item) const
{
    const com::Variant value = ColValue(item);
    if (modOSWinUtil::IsNullOrEmpty(value) || value.isMissing()) return {};
    return GetEmbeddedFilePathRelative(ColValueFileName(item), nullptr);
}

QString clsDataSource::GetEmbeddedFilePathRelative(const QString &absoluteFilePath,
                                                   const std::shared_ptr<clsDefColumn> &columnContext) const
{
    // The connection falls back on the configuration's base of its identifier.
    return Connection()->GetEmbeddedFilePathRelative(DatabaseAppName().toString(), absoluteFilePath,
                                                     contextOf(columnContext));
}

QString clsDataSource::GetEmbeddedFilePathAbsolute(const QString &relativeFilePath,
                                                   const std::shared_ptr<clsDefColumn> &columnContext) const
{
    return Connection()->GetEmbeddedFilePathAbsolute(DatabaseAppName().toString(), relativeFilePath,
                                                     contextOf(columnContext));
}

// ------------------------------------------------------------------ storing files

namespace {

bool rooted(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) || path.contains(QLatin1Char(':'));
}

QString cleaned(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

/// The path leaves the base folder (after resolving "." and ".."); without
/// a base folder the path is relative and must not climb above it.
bool climbsOut(const QString &path, const QString &folder)
{
    const QString resolved = cleaned(path);
    if (folder.isEmpty())
        return resolved == QLatin1String("..") || resolved.startsWith(QLatin1String("../")) || rooted(resolved);
    return !resolved.startsWith(cleaned(folder) + QLatin1Char('/'));
}

/// The target misses the source's content: missing, or of another size or time.
bool differs(const QFileInfo &source, const QFileInfo &target)
{
    if (!target.exists()) return source.exists();
    if (!source.exists()) return false;
    return source.size() != target.size() || source.lastModified() != target.lastModified();
}

[[noreturn]] void refusePath(const clsDataSource &ds, const clsDefColumn &column, const QString &path)
{
    const bool italian = ds.Database()->LocaleLanguage() == ollItalian;
    modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + column.Name(), krxrSetDataError,
                                 (italian ? QStringLiteral("Il percorso del file [%1] è fuori dalla cartella dei file "
                                                           "del database")
                                          : QStringLiteral("The file path [%1] lies outside the database's file "
                                                           "folder"))
                                     .arg(path));
    Q_UNREACHABLE();
}

} // namespace

com::Variant DSI::ManageEmbeddedFile(DS &ds, const std::shared_ptr<clsDefColumn> &column, const com::Variant &current,
                                     const com::Variant &newValue)
{
    const QString currentText = nothing(current) ? QString() : datasource::rightTrimmed(current.toString());
    const QString given = nothing(newValue) ? QString() : datasource::rightTrimmed(newValue.toString());
    // A removal leaves the file to the end of the edit: kept by a cancel,
    // deleted once the row is written without it.
    if (given.isEmpty()) {
        if (!currentText.isEmpty()) AddPendingFileDelete(ds, ds.GetEmbeddedFilePathAbsolute(currentText, column));
        return column->Required() ? com::Variant(QString()) : com::Variant::null();
    }
    if (given == currentText) return current;

    const bool withFolders = given.contains(QLatin1Char('/')) || given.contains(QLatin1Char('\\'));
    const QString fileName = QFileInfo(QDir::fromNativeSeparators(given)).fileName();
    const QString base = ds.Connection()->RelativeBaseFilePath(ds.DatabaseAppName().toString());
    // A name or relative path must not climb out of the database's file folder.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || (!rooted(given) && climbsOut(ds.GetEmbeddedFilePathAbsolute(given, withFolders ? nullptr : column), base)))
        refusePath(ds, *column, given);

    // The file to take: the path given, else the name in the column's folder
    // or the base folder, else (a new name) the row's current file.
    QString source = rooted(given) ? given : ds.GetEmbeddedFilePathAbsolute(given, withFolders ? nullptr : column);
    if (!rooted(given) && !withFolders && !QFileInfo(source).isFile()) {
        const QString inBase = ds.GetEmbeddedFilePathAbsolute(given, nullptr);
        if (QFileInfo(inBase).isFile()) source = inBase;
    }
    if (!QFileInfo(source).isFile() && !currentText.isEmpty()) {
        const QString old = ds.GetEmbeddedFilePathAbsolute(currentText, column);
        if (QFileInfo(old).isFile()) source = old;
    }

    const QString target = ds.GetEmbeddedFilePathAbsolute(fileName, column);
    const QFileInfo from(source), to(target);
    if (from.isFile() && cleaned(source) != cleaned(target) && differs(from, to)) {
        // Copied, never moved: the file the row had stays until the row is written.
        if (!QDir().mkpath(to.absolutePath()) || (to.exists() && !QFile::remove(target))
            || !QFile::copy(source, target))
            modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + column->Name(), krxrSetDataError,
                                         QStringLiteral("Copia di [%1] in [%2] non riuscita").arg(source, target));
        QFile copied(target);
        if (copied.open(QIODevice::ReadWrite))
            copied.setFileTime(from.lastModified(), QFileDevice::FileModificationTime);
    }
    if (!currentText.isEmpty()) AddPendingFileDelete(ds, ds.GetEmbeddedFilePathAbsolute(currentText, column));
    AddPendingFileDelete(ds, target);
    return com::Variant(fileName);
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
    const auto columns = ds.Table()->Columns();
    const bool rowThere = !ds.RowInvalid() && !ds.RowAdding() && !ds.DataClosed() && !ds.BOF() && !ds.EOF_();
    while (!pending.isEmpty()) {
        const QString entry = pending.first();
        bool keep = false;
        // A file a column of the row still names stays.
        for (int i = 1; rowThere && !keep && i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            if (!column || !column->FilePathFieldType() || !ds.ColExist(column->Name())) continue;
            try {
                keep = datasource::rightTrimmed(ds.ColValueFileName(com::Variant(column->Name())))
                           .compare(datasource::rightTrimmed(entry), Qt::CaseInsensitive)
                    == 0;
            } catch (const com::ComError &) {
                keep = true;  // unknown: the file is not put at risk
            }
        }
        if (!keep && QFileInfo(entry).isFile() && !QFile::remove(entry)) {
            const bool italian = ds.Database()->LocaleLanguage() == ollItalian;
            modGlobal::RaiseLibraryError(ds.ObjectName(), krxrDeleteDataError,
                                         (italian ? QStringLiteral("Eliminazione file [%1] non riuscita (%2)")
                                                  : QStringLiteral("Deleting file [%1] failed (%2)"))
                                             .arg(entry, QStringLiteral("permesso negato")));
        }
        pending.removeFirst();
    }
}
