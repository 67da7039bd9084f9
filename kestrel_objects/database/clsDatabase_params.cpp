// Database parameters: named texts in vy_Parameters, read and written
// through a connection, with a per-connection cache in the connection's
// string store under "SysParam_" + name.

#include "database/clsDatabase.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "connection/modGlobal_connection.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"

namespace {

QString cacheKey(const QString &name) { return QStringLiteral("SysParam_") + name; }

/// "... FROM vy_Parameters WHERE Name=<name>" for the connection. The name
/// is a text literal of the connection's DBMS (quotes doubled, and on
/// MariaDB backslashes too), so that no name can end the literal early.
QString selectParameter(const clsConnection &connection, const QString &fields, const QString &name)
{
    return QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ")
        + connection.GetCompleteName(clsDatabase::GetSysTableName_Parameters()) + QStringLiteral(" WHERE Name=")
        + modGlobal::FormatValueForQuery(com::Variant(name), krxdText, connection.ProviderType());
}

/// Closes a recordset of an ADO connection; one of a custom provider is only released.
void finish(const clsConnection &connection, const ado::RecordsetPtr &rs)
{
    if (!connection.CustomConnection()) modGlobal::CloseRecordset(rs);
}

} // namespace

QString clsDatabase::DB_GetParam(clsConnection &p_objConn, const QString &p_strName, const QString &p_strDefault,
                                 bool p_blnEnableCache)
{
    if (p_blnEnableCache) {
        const com::Variant cached = p_objConn.Vars(cacheKey(p_strName));
        if (!cached.isEmpty()) return cached.toString();
    }
    const bool custom = p_objConn.CustomConnection() != nullptr;
    const ado::RecordsetPtr rs = p_objConn.GetRecordsetSys(selectParameter(p_objConn, QStringLiteral("Value"), p_strName),
                                                           custom ? shared_from_this() : nullptr,
                                                           GetSysTableName_Parameters(), nullptr, vybFalse);
    QString result = p_strDefault;
    if (!rs->EOF_()) {
        const com::Variant value = rs->Fields()->Item(QStringLiteral("Value"))->Value();
        if (!value.isNullish()) result = value.toString();
    }
    finish(p_objConn, rs);
    p_objConn.setStrs(cacheKey(p_strName), com::Variant(result));
    return result;
}

void clsDatabase::DB_SetParam(clsConnection &p_objConn, const QString &p_strName, const QString &p_strValue,
                              const com::Variant &p_vntDetails)
{
    const bool custom = p_objConn.CustomConnection() != nullptr;
    const QString table = GetSysTableName_Parameters();
    const ado::RecordsetPtr rs = p_objConn.GetRecordsetSys(selectParameter(p_objConn, QStringLiteral("*"), p_strName),
                                                           custom ? shared_from_this() : nullptr, table, nullptr,
                                                           vybFalse);
    const bool isNew = rs->EOF_();
    if (isNew) {
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Name"))->setValue(com::Variant(p_strName));
        if (!custom && !p_objConn.AutoIncFieldSupported())
            rs->Fields()->Item(QStringLiteral("OID"))->setValue(
                com::Variant(modGlobal::GetNextMaxValue(p_objConn, table, QStringLiteral("OID"))));
    }
    rs->Fields()->Item(QStringLiteral("Value"))->setValue(com::Variant(p_strValue));
    if (!p_vntDetails.isMissing()) rs->Fields()->Item(QStringLiteral("Details"))->setValue(p_vntDetails);
    rs->Fields()->Item(QStringLiteral("vy_Signature"))->setValue(com::Variant(p_objConn.GetCurrentSignature()));
    if (custom) {
        rs->UpdateBatch(ado::adAffectAll);
        p_objConn.CustomSetRecordset(rs, QStringLiteral("Name"), table, false);
    } else {
        modGlobal::UpdateRecordset(rs, p_objConn, isNew);
        modGlobal::CloseRecordset(rs);
    }
    p_objConn.setStrs(cacheKey(p_strName), com::Variant(p_strValue));
}

void clsDatabase::DB_DelParam(clsConnection &p_objConn, const QString &p_strName)
{
    p_objConn.ExecuteQueryDirectSys(
        QStringLiteral("DELETE FROM ") + p_objConn.GetCompleteName(GetSysTableName_Parameters())
        + QStringLiteral(" WHERE Name=")
        + modGlobal::FormatValueForQuery(com::Variant(p_strName), krxdText, p_objConn.ProviderType()));
    p_objConn.setVars(cacheKey(p_strName), com::Variant());
}

com::Variant clsDatabase::DB_GetParamDetails(clsConnection &p_objConn, const QString &p_strName,
                                             const com::Variant &p_vntDefaultIfNull)
{
    const bool custom = p_objConn.CustomConnection() != nullptr;
    const ado::RecordsetPtr rs =
        p_objConn.GetRecordsetSys(selectParameter(p_objConn, QStringLiteral("Details"), p_strName),
                                  custom ? shared_from_this() : nullptr, GetSysTableName_Parameters(), nullptr,
                                  vybFalse);
    com::Variant value;
    if (!rs->EOF_()) value = rs->Fields()->Item(QStringLiteral("Details"))->Value();
    finish(p_objConn, rs);
    if (modOSWinUtil::IsNullOrEmpty(value)) return p_vntDefaultIfNull.isMissing() ? com::Variant::null() : p_vntDefaultIfNull;
    return value;
}
