// Rows sent to the provider behind a custom connection: the whole
// recordset, the current row, or only the rows added and updated since the
// data were read, one by one with the progress object told of each.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/itfProgress.h"
#include "datasource/dataSource_p.h"
#include "table/clsTable.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;

void datasource::DataSourceRows::UpdateData(bool currentRow, bool onlyChanged, const std::shared_ptr<itfProgress> &progress)
{
    const auto cn = Connection();
    const kestrel::DefaultProgressLoan loan(*cn, progress);
    if (RowChanging(false, false)) UpdateRow(false);
    const QString keys = DSI::GetUpdateKeyFields(self());
    const QString tableName = d->binding.table()->Name();
    // The rows as they are held: reading them again would lose what was changed.
    const auto held = d->open() ? d->rows.recordset() : Recordset();
    if (currentRow) {
        cn->CustomSetRecordset(held, keys, tableName, true);
        return;
    }
    // Without records of changed rows the whole recordset goes.
    const auto &added = d->rowChanges.added();
    const auto &updated = d->rowChanges.updated();
    if ((!added && !updated) || !onlyChanged) {
        cn->CustomSetRecordset(held, keys, tableName, false);
        return;
    }
    std::vector<com::Variant> rows;
    if (updated) rows.assign(updated->items().begin(), updated->items().end());
    if (added) rows.insert(rows.end(), added->items().begin(), added->items().end());
    const int32_t total = int32_t(rows.size());
    if (progress) progress->OnStart(krxeSetTableRow, total);
    auto clone = Clone(false);
    int32_t sent = 0;
    for (const auto &oid : rows) {
        clone->setFilter(RowOIDQueryString(false, oid, omcMatchEqual));
        cn->CustomSetRecordset(clone->Recordset(), keys, clone->Table()->Name(), false);
        ++sent;
        if (progress && !progress->OnProgress(krxeSetTableRow, total, sent, shared_from_this(), nullptr))
            RaiseException(QStringLiteral("Operazione annullata."));
    }
    clone->CloseData(false);
    if (progress) progress->OnEnd(krxeSetTableRow, total);
}
