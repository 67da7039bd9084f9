// Row operations the navigation and the events rely on: re-reading a row,
// row locks, the sharing of the record of a row another data source edits,
// putting a row into edit, and the plain removal of the rows shown.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

using datasource::currentRecord;

} // namespace

// ------------------------------------------------------------------ writing

void datasource::DataSourceRows::EditRow() { EditRowEx(false); }

bool clsDataSourceLibrary::DeleteRecordsetRows(DS &ds)
{
    if (ds.DataEmpty()) return false;
    ds.CancelRowIfNeeded(false);
    const auto rs = ds.Recordset();
    auto &ev = *ds.d->listeners.events();
    ev.setRowDeleting(true);
    try {
        datasource::eventFrame([&] { rs->Delete(ado::adAffectGroup); });
    } catch (...) {
        ev.setRowDeleting(false);
        throw;
    }
    ev.setRowDeleting(false);
    if (!ds.d->binding.table()->SystemTable()) clsConnectionLibrary::SetTableDataChanged(*ds.Connection(), *ds.d->binding.table());
    ds.d->rowChanges.note(datasource::RowChanges::Change::RowDeleted);
    return true;
}

void DSI::setRecordFixed(DS &ds, bool value) { ds.d->rows.setFixed(value); }
