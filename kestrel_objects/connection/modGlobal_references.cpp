#include "connection/modGlobal_references.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"

namespace modGlobal {

namespace {

/// The rows of the container table; the OID is written as the number it is
/// (a text OID as a quoted literal), so the query holds nothing but values.
QString containerRowsQuery(const clsConnection &connection, const com::Variant &containerTableOID)
{
    const Kestrel_DataType oidType = modOSWinUtil::IsNumericValue(containerTableOID) ? krxdBigInt : krxdText;
    return QStringLiteral("SELECT * FROM ") + connection.GetCompleteName(QStringLiteral("vy_References"))
        + QStringLiteral(" WHERE ") + GetRefOIDColumnName(QStringLiteral("ContainerTable")) + QLatin1Char('=')
        + FormatValueForQuery(containerTableOID, oidType, connection.ProviderType());
}

} // namespace

void DeleteReferencesTableRow(clsConnection &connection, const com::Variant &containerTableOID,
                              const QString &referenceName)
{
    const QString query = containerRowsQuery(connection, containerTableOID) + QStringLiteral(" AND ReferenceName=")
        + FormatQueryParameter(com::Variant(referenceName), krxdText, connection.ProviderType(), false);
    const ado::RecordsetPtr rs = connection.GetRecordset(query, nullptr, QString(), nullptr, vybFalse);
    if (!rs->EOF_()) rs->Delete();
    CloseRecordset(rs);
}

std::shared_ptr<ado::Recordset> GetReferencesTableRows(clsConnection &connection, const com::Variant &containerTableOID)
{
    return connection.GetRecordsetSys(containerRowsQuery(connection, containerTableOID), nullptr, QString(), nullptr,
                                      vybFalse);
}

} // namespace modGlobal
