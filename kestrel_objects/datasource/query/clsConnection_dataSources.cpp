// The data source a connection makes on a table of a database.

#include "connection/clsConnection.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"

// Finds the table by item among the given database's tables and has it build the data source on
// this connection, which a shared_ptr must already own for shared_from_this to work.
std::shared_ptr<clsDataSource> clsConnection::GetDataSource(const com::Variant &p_vntItem,
                                                            const std::shared_ptr<clsDatabase> &p_objDatabase,
                                                            const QString &p_strSQLWhere, const QString &p_strSQLOrderBy,
                                                            int32_t p_intMaxRows, bool p_blnReadOnly)
{
    // A null database raises the object-not-set error here, before the pointer is dereferenced
    // below.
    if (!p_objDatabase) com::raiseError(com::vbErrObjectNotSet);
    return p_objDatabase->Tables()->Item(p_vntItem)->GetDataSource(shared_from_this(), p_strSQLWhere, p_strSQLOrderBy,
                                                                   p_intMaxRows, p_blnReadOnly);
}
