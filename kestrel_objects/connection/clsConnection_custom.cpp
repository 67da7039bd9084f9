// The members of a custom connection: its rows travel to and from the
// program's provider object instead of a DBMS.

#include "connection/clsConnection.h"

#include "connection/clsConnectionEvents.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/connectionState_p.h"
#include "connection/itfCustomConnection.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

ado::RecordsetPtr clsConnection::CustomGetRecordset(const QString &p_strQuery,
                                                    const std::shared_ptr<clsDatabase> &p_objDatabase,
                                                    const QString &p_strPrimaryTableName,
                                                    const ado::RecordsetPtr &p_objUseRS)
{
    return GetRecordset(p_strQuery, p_objDatabase, p_strPrimaryTableName, p_objUseRS, vybDefault);
}

void clsConnection::CustomSetRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                                       const QString &p_strPrimaryTableName, bool m_blnOnlyCurrent)
{
    clsConnectionInternal::customSend(*this, false, p_rstData, p_strIndexFields, p_strPrimaryTableName,
                                      m_blnOnlyCurrent);
}

void clsConnection::CustomDelRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                                       const QString &p_strPrimaryTableName)
{
    clsConnectionInternal::customSend(*this, true, p_rstData, p_strIndexFields, p_strPrimaryTableName, false);
}

void clsConnectionInternal::customSend(clsConnection &cn, bool deleting, const ado::RecordsetPtr &rows,
                                       const QString &indexFields, const QString &tableName, bool onlyCurrent)
{
    auto &d = cn.d;
    beginOperation(cn, (deleting ? QStringLiteral("CustomDelRecordset: ") : QStringLiteral("CustomSetRecordset: "))
                   + tableName);
    d->queryingTableName = tableName;
    d->queryingCommand.clear();
    d->queryingRecordset = rows;
    if (!d->customConnection) return;

    bool &flag = deleting ? d->queryingForDelete : d->queryingForUpdate;
    bool started = false;
    try {
        flag = true;
        d->events->Raise_OnQueryStart();
        started = true;
        bool cancel = false;  // the provider's call is not one to cancel
        d->events->Raise_OnQuerying(cancel);
        if (deleting) d->customConnection->OnDelRecordset(rows, indexFields, tableName);
        else d->customConnection->OnSetRecordset(rows, indexFields, tableName, onlyCurrent);
        d->events->Raise_OnQueryEnd(true);
        flag = false;
    } catch (const com::ComError &) {
        flag = false;
        if (started) {
            try {
                d->events->Raise_OnQueryEnd(true);
            } catch (const com::ComError &) {
                // The provider's failure is the one to report.
            }
        }
        throw;
    }
}

void clsConnection::CustomTableCheckUpdate(const std::shared_ptr<clsTable> &p_objTable, bool p_blnSetDefaultData,
                                           bool p_blnCompleteCheck, bool p_blnIncludeRelated,
                                           bool p_blnDeleteInvalidRecords, bool p_blnIgnoreMultiUserLogged,
                                           QString &p_strCheckedTables)
{
    if (!IsCustom()) return;
    p_objTable->DB_CheckUpdate(*this, p_blnSetDefaultData, p_blnCompleteCheck, false, p_blnIncludeRelated,
                               p_blnDeleteInvalidRecords, p_blnIgnoreMultiUserLogged, &p_strCheckedTables);
}
