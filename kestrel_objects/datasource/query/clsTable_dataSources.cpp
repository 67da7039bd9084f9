// The data sources a table hands out: bound to the table and a connection,
// with their options and selection, announced to the table class and to
// their listeners; and its searches.

#include "table/clsTable.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "util/modLibTools.h"

std::shared_ptr<clsDataSource>
clsTable::GetDataSource(const std::shared_ptr<clsConnection> &p_objConn, Kestrel_QueryOptions p_CompleteInfo,
                        bool p_blnShapeHierarchy, const QString &p_strSQLWhere, const QString &p_strSQLOrderBy,
                        const QString &p_strSQLGroupBy, int32_t p_intMaxRows, const QString &p_strSelFields,
                        Kestrel_OptionBoolean p_UseCache, Kestrel_OptionBoolean p_blnExcludeAllSysFields,
                        const QString &p_strShapeTableList, bool p_blnExcludeMultipleReferenceCountFields,
                        bool p_blnIncludeCurrencyConversionFields, const QString &p_strSQLHaving,
                        const QString &p_strIncludeContainerTableFields, bool p_blnReadOnly,
                        bool p_blnJoinChildTableSupport, bool p_blnDisableOnSelectEvent)
{
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this, QStringLiteral("GetDataSource: ") + ObjectName());
    // Grouped rows have no row of their own to carry system columns.
    const bool excludeAllSysFields =
        p_blnExcludeAllSysFields == vybDefault ? !p_strSQLGroupBy.isEmpty() : p_blnExcludeAllSysFields != vybFalse;
    const QString fields = p_strSelFields.isEmpty() ? p_strSQLGroupBy : p_strSelFields;

    const auto ds = clsDataSourceLibrary::New();
    clsDataSourceLibrary::Define(*ds, shared_from_this(), p_objConn, p_CompleteInfo, excludeAllSysFields,
                                 p_blnShapeHierarchy, p_strShapeTableList, p_blnExcludeMultipleReferenceCountFields,
                                 p_blnIncludeCurrencyConversionFields, p_strIncludeContainerTableFields,
                                 p_blnReadOnly);
    if (p_UseCache == vybDefault) p_UseCache = SystemTable() ? vybFalse : vybTrue;
    ds->setDataCacheable(p_UseCache == vybTrue);
    ds->SetSelection(p_strSQLWhere, p_strSQLOrderBy, p_strSQLGroupBy, p_intMaxRows, fields, p_strSQLHaving,
                     p_blnJoinChildTableSupport, {});
    const auto events = ds->Events();
    if (events && !events->DisableEvents() && !p_blnDisableOnSelectEvent)
        clsDataSourceEventsLibrary::NotifyOnSelect(*events, *ds, false);
    return ds;
}

std::shared_ptr<clsDataSource> clsTable::GetDataSource(const std::shared_ptr<clsConnection> &connection,
                                                       const QString &where, const QString &orderBy, int32_t maxRows,
                                                       bool readOnly)
{
    return GetDataSource(connection, DataSourceQuery{.where = where, .orderBy = orderBy, .maxRows = maxRows,
                                                     .readOnly = readOnly});
}

std::shared_ptr<clsDataSource> clsTable::GetDataSource(const std::shared_ptr<clsConnection> &connection,
                                                       const DataSourceQuery &query)
{
    const auto ds = GetDataSource(connection, oqoSimple, false, query.where, query.orderBy, query.groupBy,
                                  query.maxRows, query.fields, vybDefault, vybDefault, {}, true, false, query.having,
                                  {}, query.readOnly);
    ds->OpenData();
    return ds;
}

std::shared_ptr<clsSearch> clsTable::NewSearch(bool p_blnForADOLocal,
                                               const std::shared_ptr<clsDataSource> &p_objUseDataSourceFields)
{
    return clsSearchLibrary::Define(shared_from_this(), p_blnForADOLocal, p_objUseDataSourceFields, krxtUnknown);
}

std::shared_ptr<clsSearch> clsTable::NewSearchEx(Kestrel_DatabaseType p_DBType)
{
    return clsSearchLibrary::Define(shared_from_this(), false, nullptr, p_DBType);
}
