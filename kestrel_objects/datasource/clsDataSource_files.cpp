// Files kept beside the database: an embedded-file column stores a file name
// (at times a path) and the file lies in the connection's base folder, under
// the declaring table's object name and the column's name.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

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
