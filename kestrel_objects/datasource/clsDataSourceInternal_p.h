#pragma once

// Library-private: the members of clsDataSource that only KestrelObjects
// calls (the pattern is described in connection/clsConnectionInternal_p.h).

#include "datasource/clsDataSource.h"

class clsDataSourceInternal final {
public:
    clsDataSourceInternal() = delete;

    /// A data source on the table through the connection, its rows read at
    /// once; applications ask the table.
    static std::shared_ptr<clsDataSource> Create(const std::shared_ptr<clsTable> &table,
                                                 const std::shared_ptr<clsConnection> &connection,
                                                 const DataSourceQuery &query);
    /// Points the data source at the table of the same name in another
    /// database; returns that table.
    static std::shared_ptr<clsTable> RebindTable(clsDataSource &ds, const std::shared_ptr<clsDatabase> &database);
    /// The key of the current row; Null without one.
    static com::Variant GetCurrentRowOID(const clsDataSource &ds);
    /// The recordset held now, without reading.
    static ado::RecordsetPtr GetRecordsetNoRefresh(const clsDataSource &ds);
    /// Points the reference of the current row at the current row of `element`.
    static void SetReference(clsDataSource &ds, const QString &referenceName, const clsDataSource &element);
};
