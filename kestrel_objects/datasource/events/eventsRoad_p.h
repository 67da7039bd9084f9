#pragma once

// Private to the data source's events road: the members of clsDataSource that
// only the road's files call. What several roads call is in
// clsDataSourceInternal_p.h, the base of this header's class.

#include "datasource/clsDataSourceInternal_p.h"

class clsDataSourceEventsRoad final : public clsDataSourceInternal {
public:
    clsDataSourceEventsRoad() = delete;

    // ---- raising events (own events object, and a shared record's lender's) -------
    static void RaiseOnExChangeRowNotifyContainer(DS &ds, bool &end, QString &originTable);
    static void RaiseOnCancelField(DS &ds, QString &columnName);
    static void RaiseOnCancelReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                       bool &inMemory);
    static void RaiseOnMove(DS &ds);

    // ---- recordset events and row changes ----------------------------------------------
    static void setReferenceEventNotifyData(DS &ds, const LevelPtr &level);
};
