#pragma once

// Library-private: the members of clsTable that only KestrelObjects calls
// (the pattern is described in connection/clsConnectionInternal_p.h).

#include "table/clsTable.h"

class clsTableInternal final {
public:
    clsTableInternal() = delete;

    /// A new, empty table with its column collection bound to it (applying
    /// definitions as columns are added); applications receive tables from
    /// their database.
    static std::shared_ptr<clsTable> Create();
    /// Builds the table from its class: identity, the key column OID and the
    /// signature column vy_Signature, the declared columns, indexes and
    /// references, and the object that receives its data events. A table
    /// without a physical name takes its object name and vice versa.
    static void DefineFrom(clsTable &table, const std::shared_ptr<itfDefTable> &definition,
                           const std::shared_ptr<clsDatabase> &database, bool systemTable);
    static void SetObjectName(clsTable &table, const QString &name);
    static void SetProgressiveID(clsTable &table, int16_t id);
    static void SetSystemTable(clsTable &table, bool on);
    static void SetVirtualTable(clsTable &table, bool on);
    static void SetCrossReferenceTable(clsTable &table, bool on);
    static void SetDescription(clsTable &table, const QString &description);
    static void SetVersion(clsTable &table, double version);
    static void SetParentTable(clsTable &table, const std::shared_ptr<clsTable> &parent);
    /// Inserts or updates the table's registry row; -1 writes the declared version.
    static void DB_UpdateMainProperties(clsTable &table, clsConnection &connection, double version = -1);
    /// Tells every listener that the table's data changed (with no data
    /// source: on another workstation); a listener's saved failure is raised
    /// afterwards.
    static void RaiseOnDataChanged(clsTable &table, const std::shared_ptr<clsDataSource> &dataSource);
};
