#pragma once

// A document row given another place among its document's rows and
// written: through its data source as the forms write it, or with its
// table's events off, as a statement of the program's own would leave it.

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

namespace qvtest {

inline void moveRow(clsDataSource &row, int position, bool eventsOff = false)
{
    if (eventsOff) row.Events()->setDisableEvents(true);
    row.setColValue(QStringLiteral("Posizione"), position);
    row.UpdateRow();
    if (eventsOff) row.Events()->setDisableEvents(false);
}

} // namespace qvtest
