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
    /// Builds the table from its class: the collection it belongs to, its
    /// identity and names (the physical name given, else the identity's,
    /// else the class's type name; the object name given, else the
    /// identity's, else the physical name), its declared columns, indexes
    /// and references, the object that receives its data events, its
    /// progressive number and system columns; with `autoApply` also its key
    /// indexes.
    static void DefineTable(clsTable &table, const std::shared_ptr<clsTables> &tables,
                            const std::shared_ptr<itfDefTable> &definition, const QString &tableName,
                            const std::shared_ptr<itfSetData> &setData, const QString &objectName, bool autoApply);
    static void SetTables(clsTable &table, const std::shared_ptr<clsTables> &tables);
    static void SetUserTable(clsTable &table, bool on);
    static void SetUserSchema(clsTable &table, const QString &schema);
    static void SetDataNotificationObject(clsTable &table, const std::shared_ptr<itfSetData> &setData);
    /// Takes the database's next table number as ProgressiveID.
    static int16_t AssignProgressiveID(clsTable &table);
    /// The key column OID (unless a custom key or an OID column is declared)
    /// and, unless disabled and in databases above version 1.5, the
    /// signature column vy_Signature.
    static void AddSystemColumns(clsTable &table);
    /// Completes the table's references and adds their indexes.
    static void CompleteReferencesAndIndexes(clsTable &table);
    static void SetRegistryOID(clsTable &table, const com::Variant &oid);
    static void SetObjectName(clsTable &table, const QString &name);
    static void SetProgressiveID(clsTable &table, int16_t id);
    static void SetSystemTable(clsTable &table, bool on);
    static void SetVirtualTable(clsTable &table, bool on);
    static void SetCrossReferenceTable(clsTable &table, bool on);
    static void SetDescription(clsTable &table, const QString &description);
    static void SetVersion(clsTable &table, double version);
    static void SetParentTable(clsTable &table, const std::shared_ptr<clsTable> &parent);
    /// Inserts or updates the table's registry row (-1 writes the declared
    /// version); returns the row's OID.
    static com::Variant DB_UpdateMainProperties(clsTable &table, clsConnection &connection, double version = -1);
    static void DB_DeleteMainProperties(clsTable &table, clsConnection &connection);
    /// Brings the table's rows of vy_Inheritances in step with its parent
    /// and children.
    static void DB_UpdateInheritances(clsTable &table, clsConnection &connection);
    static void DB_DeleteInheritances(clsTable &table, clsConnection &connection);
    /// Tells every listener that the table's data changed (with no data
    /// source: on another workstation); a listener's saved failure is raised
    /// afterwards.
    static void RaiseOnDataChanged(clsTable &table, const std::shared_ptr<clsDataSource> &dataSource);
};
