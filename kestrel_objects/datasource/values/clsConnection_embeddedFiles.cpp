// The paths of a connection's embedded files: relative to the base folder of
// their program and under the folder of their column (the table's object
// name and the column's name, one folder inside the other).

#include "connection/clsConnection.h"

#include "connection/connection_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_config.h"

namespace {

/// The folder of a column's embedded files under the base folder: the
/// table's object name and the column's name, one folder inside the other.
QString columnSubFolder(const std::shared_ptr<clsDefColumn> &column)
{
    if (!column) return {};
    const auto columns = column->Columns();
    const auto table = columns ? columns->Table() : nullptr;
    return (table ? table->ObjectName() : QString()) + QLatin1Char('/') + column->Name(false);
}

} // namespace

QString clsConnection::GetEmbeddedFilePathRelative(const QString &p_strAppName, const QString &p_strAbsoluteFilePath,
                                                   const std::shared_ptr<clsDefColumn> &p_objColumnContext) const
{
    QString base = RelativeBaseFilePath(p_strAppName);
    if (base.isEmpty()) base = modGlobal::GetRelativeBaseFilePath(GetConnectionAppID(p_strAppName), true);
    return modGlobal::GetRelativeFilePathBase(base, p_strAbsoluteFilePath, columnSubFolder(p_objColumnContext));
}

QString clsConnection::GetEmbeddedFilePathAbsolute(const QString &p_strAppName, const QString &p_strRelativeFilePath,
                                                   const std::shared_ptr<clsDefColumn> &p_objColumnContext) const
{
    return modGlobal::GetAbsoluteFilePathBase(RelativeBaseFilePath(p_strAppName), p_strRelativeFilePath,
                                              columnSubFolder(p_objColumnContext));
}

std::pair<QString, QString> clsConnectionLibrary::EmbeddedFilePathsAbsolute(const clsConnection &cn,
                                                                            const QString &appName,
                                                                            const QString &first, const QString &second,
                                                                            const std::shared_ptr<clsDefColumn> &column)
{
    const QString base = cn.RelativeBaseFilePath(appName);
    const QString sub = columnSubFolder(column);
    return {modGlobal::GetAbsoluteFilePathBase(base, first, sub), modGlobal::GetAbsoluteFilePathBase(base, second, sub)};
}
