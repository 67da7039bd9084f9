// Whether the current row has child rows in a table, asked of the database
// by one statement on the parent key before a deletion composes and opens
// a data source of them. A child data source selects the rows that carry
// the link to the row, narrowed by whatever its table, its program or the
// caller adds: where no row carries the link, it would be empty. The
// statement's text is the same for every row of a table, so the engines
// keep it prepared; it runs on the connection the data sources use, inside
// the deletion's transaction.

#include "connection/clsConnection.h"
#include "datasource/dataSourceDelete_p.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "table/queryText_p.h"
#include "util/modGlobal_sql.h"

#include "ado/Command.h"
#include "ado/Connection.h"

using DSI = clsDataSourceInternal;

bool datasource::mayHaveChildRows(clsDataSource &ds, const clsTable &child)
{
    const auto cn = ds.Connection();
    // Tables whose rows another store keeps or a program supplies take the
    // general road.
    if (cn->IsCustom() || child.SystemTable() || child.VirtualTable() || child.TemporaryData()) return true;
    if (ds.DataClosed() || ds.RowInvalid()) return true;
    const auto link = child.ParentReference();
    const QString column = child.ParentOIDColumnName();
    if (!link || !link->CustomReferencedOIDName().isEmpty() || column.isEmpty()) return true;
    const com::Variant oid = DSI::GetCurrentRowOID(ds);
    if (modGlobal::IsBlankValue(oid)) return true;

    QString prefix, condition, suffix;
    kestrel::query::addRowLimit(1, cn->ProviderType(), prefix, condition, suffix, false);
    QString sql = QStringLiteral("SELECT ");
    if (!prefix.isEmpty()) sql += prefix + QLatin1Char(' ');
    sql += column + QStringLiteral(" FROM ") + child.GetSchemaQualifiedName(ds.UserSchema()) + QStringLiteral(" WHERE ")
           + column + QStringLiteral(" = ?");
    if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;
    if (!suffix.isEmpty()) sql += QLatin1Char(' ') + suffix;

    const auto cmd = ado::Command::create();
    cmd->setActiveConnection(com::Variant(cn->ADOConnectionEx(child)));
    cmd->setCommandText(sql);
    cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, oid));
    const auto rows = cmd->Execute();
    const bool found = !rows->EOF_();
    rows->Close();
    return found;
}
