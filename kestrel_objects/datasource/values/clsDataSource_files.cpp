// Files kept beside the database: an embedded-file column stores a file name
// (at times a path) and the file lies in the connection's base folder, under
// the declaring table's object name and the column's name. How a file is
// stored and deleted is in clsDataSource_fileStore.cpp.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "datasource/values/fileChecks_p.h"
#include "database/clsDatabase.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QDir>
#include <QFileInfo>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;

namespace {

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

std::shared_ptr<clsDefColumn> itemColumn(const clsDataSource &ds, const com::Variant &item)
{
    return datasource::requireColumn(ds, clsDataSourceInternal::ItemName(const_cast<clsDataSource &>(ds), item));
}

} // namespace

QString datasource::DataSourceValues::ColValueFileName(const com::Variant &item) const
{
    const auto column = itemColumn(self(), item);
    const com::Variant value = ColValue(item);
    if (modOSWinUtil::IsNullOrEmpty(value)) return {};
    const QString text = datasource::rightTrimmed(value.toString());
    if (text.isEmpty() || column->dataType() == krxdTextURL) return text;
    return GetEmbeddedFilePathAbsolute(text, contextOf(column));
}

QString datasource::DataSourceValues::ColValueFileNameRelative(const com::Variant &item) const
{
    const com::Variant value = ColValue(item);
    if (modOSWinUtil::IsNullOrEmpty(value)) return {};
    return GetEmbeddedFilePathRelative(ColValueFileName(item), nullptr);
}

QString datasource::DataSourceValues::GetEmbeddedFilePathRelative(const QString &absoluteFilePath,
                                                                  const std::shared_ptr<clsDefColumn> &columnContext) const
{
    // The connection falls back on the configuration's base of its identifier.
    return Connection()->GetEmbeddedFilePathRelative(DatabaseAppName().toString(), absoluteFilePath,
                                                     contextOf(columnContext));
}

std::pair<QString, QString> datasource::files::pathAndColumnFolder(clsDataSource &ds,
                                                                  const std::shared_ptr<clsDefColumn> &column,
                                                                  const QString &value)
{
    const auto [path, inFolder] = clsConnectionLibrary::EmbeddedFilePathsAbsolute(
        *ds.Connection(), ds.DatabaseAppName().toString(), value, QStringLiteral("x"), contextOf(column));
    return {path, folderOf(inFolder)};
}

QString datasource::DataSourceValues::GetEmbeddedFilePathAbsolute(const QString &relativeFilePath,
                                                                  const std::shared_ptr<clsDefColumn> &columnContext) const
{
    return Connection()->GetEmbeddedFilePathAbsolute(DatabaseAppName().toString(), relativeFilePath,
                                                     contextOf(columnContext));
}

// ------------------------------------------------------------------ column files

void datasource::DataSourceValues::setColValueFileName(const com::Variant &item, const QString &filePath)
{
    const auto column = itemColumn(self(), item);
    // The file itself is taken in by the column write.
    if (embedded(*column)) return setColValue(item, com::Variant(filePath));
    const com::Variant value(column->dataType() == krxdTextURL ? filePath
                                                              : GetEmbeddedFilePathRelative(filePath, nullptr));
    if (!modGlobal::IsSameValue(ColValue(item), value)) setColValue(item, value);
}

bool datasource::DataSourceValues::TestColFileExist(const com::Variant &item) const
{
    if (ColValueStr(item).isEmpty()) return false;
    const QString path = ColValueFileName(item);
    if (path.isEmpty()) return false;
    try {
        return !DSI::FindColumnFiles(const_cast<clsDataSource &>(self()), path).isEmpty();
    } catch (const com::ComError &) {
        return true;  // the search failed: the file may well be there
    }
}

void datasource::DataSourceValues::DeleteColEmbeddedFilePath(const com::Variant &item)
{
    const auto column = itemColumn(self(), item);
    if (embedded(*column)) Road::DeleteColumnFiles(self(), column);
}

void datasource::DataSourceValues::DeleteAllColEmbeddedFilePath()
{
    if (!d->open()) return;
    const auto fields = d->rows.recordset()->Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const auto column = ColField(fields->Item(i)->Name());
        if (column && embedded(*column)) Road::DeleteColumnFiles(self(), column);
    }
}

QString datasource::DataSourceValues::GetEmbeddedFieldFilePath(const com::Variant &item, const QString &fileName) const
{
    // The column's folder whatever its type.
    return Connection()->GetEmbeddedFilePathAbsolute(DatabaseAppName().toString(),
                                                     QFileInfo(QDir::fromNativeSeparators(fileName)).fileName(),
                                                     itemColumn(self(), item));
}

QString datasource::DataSourceValues::GetAbsoluteFieldFilePath(const com::Variant &item, const QString &fileName) const
{
    return GetEmbeddedFilePathAbsolute(fileName, itemColumn(self(), item));
}

QString datasource::DataSourceValues::GetRelativeFieldFilePath(const com::Variant &item, const QString &fileName) const
{
    return GetEmbeddedFilePathRelative(fileName, itemColumn(self(), item));
}

QString datasource::DataSourceValues::GetConnectionAppID() const
{
    const QString appName = DatabaseAppName().toString();
    const auto cn = Connection();
    return cn ? cn->GetConnectionAppID(appName) : appName;
}

QString datasource::DataSourceValues::RelativeBaseFilePath() const
{
    return Connection()->RelativeBaseFilePath(DatabaseAppName().toString());
}

void datasource::DataSourceValues::setRelativeBaseFilePath(const QString &value)
{
    Connection()->setRelativeBaseFilePath(DatabaseAppName().toString(), value);
}
