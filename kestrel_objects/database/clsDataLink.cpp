#include "database/clsDataLink.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "table/clsTable.h"

#include "com/ComError.h"

void clsDataLink::Define(const std::shared_ptr<clsDatabase> &p_objDatabase,
                         const std::shared_ptr<clsConnection> &p_objConnection)
{
    m_database = p_objDatabase;
    m_connection = p_objConnection;
}

void clsDataLink::requireDefined() const
{
    if (!m_database || !m_connection) com::raiseError(com::vbErrObjectNotSet);
}

std::shared_ptr<clsDataSource>
clsDataLink::GetDataSource(const QString &p_strObjectName, Kestrel_QueryOptions p_CompleteInfo,
                           bool p_blnShapeHierarchy, const QString &p_strSQLWhere, const QString &p_strSQLOrderBy,
                           const QString &p_strSQLGroupBy, int32_t p_intMaxRows, const QString &p_strSQLFields,
                           Kestrel_OptionBoolean p_UseCache, Kestrel_OptionBoolean p_blnExcludeAllSysFields,
                           const QString &p_strShapeTableList, bool p_blnExcludeMultipleReferenceCountFields,
                           bool p_blnIncludeCurrencyConversionFields, const QString &p_strSQLHaving,
                           const QString &p_strIncludeContainerTableFields, bool p_blnReadOnly,
                           bool p_blnJoinChildTableSupport) const
{
    return Table(p_strObjectName)
        ->GetDataSource(m_connection, p_CompleteInfo, p_blnShapeHierarchy, p_strSQLWhere, p_strSQLOrderBy,
                        p_strSQLGroupBy, p_intMaxRows, p_strSQLFields, p_UseCache, p_blnExcludeAllSysFields,
                        p_strShapeTableList, p_blnExcludeMultipleReferenceCountFields,
                        p_blnIncludeCurrencyConversionFields, p_strSQLHaving, p_strIncludeContainerTableFields,
                        p_blnReadOnly, p_blnJoinChildTableSupport, false);
}

std::shared_ptr<clsDataSource> clsDataLink::GetDataSource(const QString &p_strObjectName,
                                                          const DataSourceQuery &p_query) const
{
    return Table(p_strObjectName)->GetDataSource(m_connection, p_query);
}

void clsDataLink::CheckUpdateDatabase(bool p_blnSetDefaultData, bool p_blnCompleteCheck, bool p_blnDeleteInvalidRecords,
                                      bool p_blnIgnoreMultiUserLogged) const
{
    requireDefined();
    m_database->DB_CheckUpdate(*m_connection, p_blnSetDefaultData, p_blnCompleteCheck, p_blnDeleteInvalidRecords,
                               p_blnIgnoreMultiUserLogged);
}

std::shared_ptr<clsTable> clsDataLink::Table(const QString &p_strObjectName) const
{
    requireDefined();
    return m_database->Tables()->Item(com::Variant(p_strObjectName));
}
