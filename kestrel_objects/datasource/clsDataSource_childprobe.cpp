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

#include <vector>

using DSI = clsDataSourceInternal;

namespace {

/// The statement that asks for one row of a child table by its parent key
/// (empty for a table not asked so), kept for the last few child tables a
/// thread asked about: a deletion asks the same ones for every row.
struct ProbeText {
    std::weak_ptr<clsTable> table;
    Kestrel_DatabaseType type = krxtUnknown;
    QString schema;
    QString sql;
};

QString composeProbe(const clsTable &child, Kestrel_DatabaseType type, const QString &schema)
{
    // Tables whose rows another store keeps take the general road.
    if (child.SystemTable() || child.VirtualTable() || child.TemporaryData()) return {};
    const auto link = child.ParentReference();
    const QString column = child.ParentOIDColumnName();
    if (!link || !link->CustomReferencedOIDName().isEmpty() || column.isEmpty()) return {};
    QString prefix, condition, suffix;
    kestrel::query::addRowLimit(1, type, prefix, condition, suffix, false);
    QString sql = QStringLiteral("SELECT ");
    if (!prefix.isEmpty()) sql += prefix + QLatin1Char(' ');
    sql += column + QStringLiteral(" FROM ") + child.GetSchemaQualifiedName(schema) + QStringLiteral(" WHERE ") + column
           + QStringLiteral(" = ?");
    if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;
    if (!suffix.isEmpty()) sql += QLatin1Char(' ') + suffix;
    return sql;
}

const QString &probeText(const std::shared_ptr<clsTable> &child, Kestrel_DatabaseType type, const QString &schema)
{
    thread_local std::vector<ProbeText> known;
    for (const ProbeText &p : known) {
        // By owner, not by address: a table made where a dropped one was is another table.
        if (!p.table.owner_before(child) && !child.owner_before(p.table) && p.type == type && p.schema == schema)
            return p.sql;
    }
    if (known.size() >= 8) known.erase(known.begin());
    known.push_back(ProbeText{child, type, schema, composeProbe(*child, type, schema)});
    return known.back().sql;
}

} // namespace

bool datasource::mayHaveChildRows(clsDataSource &ds, const std::shared_ptr<clsTable> &child)
{
    const auto cn = ds.Connection();
    // Rows a program supplies take the general road.
    if (cn->IsCustom() || ds.DataClosed() || ds.RowInvalid()) return true;
    const QString sql = probeText(child, cn->ProviderType(), ds.UserSchema());
    if (sql.isEmpty()) return true;
    const com::Variant oid = DSI::GetCurrentRowOID(ds);
    if (modGlobal::IsBlankValue(oid)) return true;

    const auto cmd = ado::Command::create();
    cmd->setActiveConnection(com::Variant(cn->ADOConnectionEx(*child)));
    cmd->setCommandText(sql);
    cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, oid));
    const auto rows = cmd->Execute();
    const bool found = !rows->EOF_();
    rows->Close();
    return found;
}
