// The checks the file store makes before it touches a file of an
// embedded-file column: a stored value must resolve, symbolic links
// included, inside the column's own folder (old data, an import or another
// program may hold anything), a value never stands for the whole folder,
// and a file goes only when no row stored in the database names it (another
// workstation may have taken it into its row meanwhile).

#include "datasource/values/fileChecks_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QRegularExpression>

namespace datasource::files {

namespace {

// Links are followed this many times at most (as the system does).
constexpr int kMaxLinks = 40;

/// Where a walk along a path has got to: the path resolved so far, and
/// whether every part walked so far exists.
struct Walk {
    QString current;
    bool existing = true;
};

Walk startOf(const QString &whole)
{
    return {whole.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QDir::currentPath(), true};
}

QString resolvedPath(const QString &path, int links);

/// Goes on along the parts of `whole` (separators '/').
void walk(Walk &at, const QString &whole, int links)
{
    for (const QString &part : whole.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            at.current = QFileInfo(at.current).path();
            continue;
        }
        QString next = at.current.endsWith(QLatin1Char('/')) ? at.current + part : inFolder(at.current, part);
        if (at.existing) {
            const QFileInfo info(next);
            if (info.isSymLink() && links < kMaxLinks) {
                const QString canonical = info.canonicalFilePath();
                // A link to nothing: where it points, resolved in turn.
                next = canonical.isEmpty() ? resolvedPath(info.symLinkTarget(), links + 1) : canonical;
            } else if (!info.exists()) {
                at.existing = false;
            }
        }
        at.current = next;
    }
}

QString resolvedPath(const QString &path, int links)
{
    const QString whole = QDir::fromNativeSeparators(path);
    Walk at = startOf(whole);
    walk(at, whole, links);
    return at.current;
}

/// A group of every file of its folder: the name begins with a wildcard.
bool wholeFolder(const QString &value)
{
    const QString name = nameOf(value);
    return name.startsWith(QLatin1Char('*')) || name.startsWith(QLatin1Char('?'));
}

/// A group of every file of the column's own folder. A stored group of a
/// subfolder ("Fornitori/S17/*.*", the folder a program's rule gives the
/// files of one owner) names that subfolder's files only.
bool wholeColumnFolder(const QString &value)
{
    return wholeFolder(value) && folderOf(value) == QLatin1String(".");
}

QString shown(QString value) { return value.replace(QChar(0), QStringLiteral("\\0")); }

} // namespace

QString valueText(const com::Variant &value)
{
    return modOSWinUtil::IsNullOrEmpty(value) ? QString() : datasource::rightTrimmed(value.toString());
}

QString resolvedPath(const QString &path) { return resolvedPath(path, 0); }

namespace {

/// A resolved folder as the beginning of the paths inside it.
QString asFolder(QString resolved)
{
    if (!resolved.endsWith(QLatin1Char('/'))) resolved += QLatin1Char('/');
    return resolved;
}

} // namespace

bool liesInside(const QString &path, const QString &folder)
{
    const QString within = QDir::fromNativeSeparators(path), root = QDir::fromNativeSeparators(folder);
    // A path that goes on from the folder walks the folder's parts first,
    // as the folder's own walk does: that walk goes on from where the
    // folder's ended, instead of walking those parts again.
    if (!root.isEmpty() && within.size() > root.size() && within.startsWith(root) && within.at(root.size()) == QLatin1Char('/')
        && !root.endsWith(QLatin1Char('/'))) {
        Walk at = startOf(root);
        walk(at, root, 0);
        const QString resolvedRoot = asFolder(at.current);
        walk(at, within.mid(root.size()), 0);
        return at.current.startsWith(resolvedRoot);
    }
    return resolvedPath(path).startsWith(asFolder(resolvedPath(folder)));
}

QString columnFolder(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column)
{
    return folderOf(ds.GetEmbeddedFilePathAbsolute(QStringLiteral("x"), column));
}

bool names(const QString &valuePath, const QString &file)
{
    if (cleaned(valuePath).compare(cleaned(file), Qt::CaseInsensitive) == 0) return true;
    if (!isGroup(valuePath) || folderOf(valuePath).compare(folderOf(file), Qt::CaseInsensitive) != 0) return false;
    const QRegularExpression group(QRegularExpression::wildcardToRegularExpression(nameOf(valuePath)),
                                   QRegularExpression::CaseInsensitiveOption);
    return group.match(nameOf(file)).hasMatch();
}

void refuse(const clsDataSource &ds, const clsDefColumn &column, const QString &italian, const QString &english)
{
    modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + column.Name(), krxrSetDataError,
                                 datasource::italian(ds) ? italian : english);
    Q_UNREACHABLE();
}

void refuseOutside(const clsDataSource &ds, const clsDefColumn &column, const QString &path)
{
    refuse(ds, column,
           QStringLiteral("Il percorso del file [%1] è fuori dalla cartella dei file del database").arg(shown(path)),
           QStringLiteral("The file path [%1] lies outside the database's file folder").arg(shown(path)));
}

namespace {

// A value given now is stored as a name in the column's folder, so no
// group of a whole folder is taken; a stored one is judged by what it names.
void checkValue(const clsDataSource &ds, const clsDefColumn &column, const QString &value, bool given)
{
    // The system would cut the name at the NUL and make another file.
    if (value.contains(QChar(0)))
        refuse(ds, column, QStringLiteral("Nome di file non valido [%1]").arg(shown(value)),
               QStringLiteral("Invalid file name [%1]").arg(shown(value)));
    if (modGlobal::IsWindowsRootedPath(value)) refuseOutside(ds, column, value);
    if (given ? wholeFolder(value) : wholeColumnFolder(value))
        refuse(ds, column,
               QStringLiteral("Il valore [%1] indicherebbe tutti i file della cartella della colonna").arg(value),
               QStringLiteral("The value [%1] would name every file of the column's folder").arg(value));
}

} // namespace

void checkNewValue(const clsDataSource &ds, const clsDefColumn &column, const QString &value)
{
    checkValue(ds, column, value, true);
}

StoredFile storedFileLike(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column, const QString &value,
                          const StoredFile *checked)
{
    checkValue(ds, *column, value, false);
    const auto [absolute, folder] = pathAndColumnFolder(ds, column, value);
    StoredFile file{cleaned(absolute), folder};
    // The same path in the same folder lies where the check just found it.
    const bool same = checked && checked->path == file.path && checked->folder == file.folder;
    if (!same && !liesInside(file.path, file.folder))
        refuse(ds, *column,
               QStringLiteral("Il valore [%1] indica file fuori dalla cartella della colonna").arg(value),
               QStringLiteral("The value [%1] names files outside the column's folder").arg(value));
    return file;
}

QString storedFile(clsDataSource &ds, const std::shared_ptr<clsDefColumn> &column, const QString &value)
{
    return storedFileLike(ds, column, value, nullptr).path;
}

// ------------------------------------------------------------------ stored names

StoredNames::StoredNames(clsDataSource &ds, com::Variant exceptOID) : m_ds(ds), m_exceptOID(std::move(exceptOID))
{
    const auto own = ds.Table();
    for (auto table = own; table; table = table->HaveParent() ? table->ParentTable() : nullptr) {
        const auto columns = table->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            const Kestrel_DataType type = column->dataType();
            if (type != krxdTextFileEmbedded && type != krxdImageFileEmbedded) continue;
            const auto declaring = column->Columns() ? column->Columns()->Table() : nullptr;
            m_columns.push_back({column, resolvedPath(columnFolder(ds, column)), declaring == own, {}, false});
        }
    }
}

void StoredNames::read(Column &column)
{
    column.paths = QStringList();
    const auto table = column.def->Columns() ? column.def->Columns()->Table() : nullptr;
    const auto cn = m_ds.Connection();
    if (!table || !cn) {
        column.unreadable = true;
        return;
    }
    const QString name = column.def->Name();
    const QString oidName = table->OIDColumnName();
    const bool leaveOut = column.ownTable && !modOSWinUtil::IsNullOrEmpty(m_exceptOID);
    try {
        const auto rows = cn->GetRecordset(QStringLiteral("SELECT ") + oidName + QStringLiteral(", ") + name
                                           + QStringLiteral(" FROM ") + cn->GetCompleteName(table->Name())
                                           + QStringLiteral(" WHERE ") + name + QStringLiteral(" IS NOT NULL"));
        // A custom provider that answers no query tells of no row: its store
        // is judged by the current row alone, as it always was.
        if (!rows) return;
        for (; !rows->EOF_(); rows->MoveNext()) {
            if (leaveOut && modGlobal::IsSameValue(rows->Fields()->Item(0)->Value(), m_exceptOID)) continue;
            const QString value = valueText(rows->Fields()->Item(1)->Value());
            if (value.isEmpty()) continue;
            // A plain name lies in the column's folder; a path is resolved.
            const QString path = cleaned(m_ds.GetEmbeddedFilePathAbsolute(value, column.def));
            *column.paths << (value.contains(QLatin1Char('/')) || modGlobal::IsRootedPath(value)
                                  ? inFolder(resolvedPath(folderOf(path)), nameOf(path))
                                  : inFolder(column.folder, nameOf(value)));
        }
        rows->Close();
    } catch (const com::ComError &) {
        column.unreadable = true;
    }
}

bool StoredNames::names(const QString &file)
{
    const QString folder = resolvedPath(folderOf(file));
    const QString resolved = inFolder(folder, nameOf(file));
    bool known = false;
    for (Column &column : m_columns) {
        if (folder != column.folder && !folder.startsWith(column.folder + QLatin1Char('/'))) continue;
        known = true;
        if (!column.paths) read(column);
        if (column.unreadable) return true;
        for (const QString &path : *column.paths)
            if (files::names(path, resolved)) return true;
    }
    // A file of no column's folder is none of the store's to judge.
    return !known;
}

} // namespace datasource::files
