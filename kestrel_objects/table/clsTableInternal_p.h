#pragma once

// Library-private: the members of clsTable that only KestrelObjects calls
// (the pattern is described in connection/clsConnectionInternal_p.h).

#include "table/clsTable.h"

class clsDefTableIdentity;

class clsTableInternal final {
public:
    clsTableInternal() = delete;

    /// A new, empty table with its column collection bound to it (applying
    /// definitions as columns are added); applications receive tables from
    /// their database.
    static std::shared_ptr<clsTable> Create();
    /// The definition pass of a table class: identity (a given physical or
    /// object name wins over the class's), structure, data events object,
    /// progressive number, key and signature columns; with `applyNow` custom
    /// definitions and references are completed as they are declared and the
    /// key indexes added. A parent the collection lacks raises krxrMissingTable.
    static void DefineTable(clsTable &table, const std::shared_ptr<clsTables> &tables,
                            const std::shared_ptr<itfDefTable> &definition, const QString &givenName,
                            const std::shared_ptr<itfSetData> &setData, const QString &givenObjectName,
                            bool applyNow);
    /// Takes the identity's values and completes the access levels.
    static void SetIdentityValues(clsTable &table, const clsDefTableIdentity &identity);
    /// Levels not given (-100) become: view krulUserGuest, edit
    /// krulUserDefault, add the edit level, delete the add level when that is
    /// below the view level, else the edit level.
    static void CompleteUALevels(clsTable &table);
    /// Takes the database's next table number.
    static int16_t AssignProgressiveID(clsTable &table);
    /// Adds OID (unless a custom key or an own OID column is declared) and
    /// vy_Signature (unless disabled).
    static void AddSystemColumns(clsTable &table);
    /// The unique primary index on the key column and, for a child, the
    /// index on the parent link; an index of the same name is not added twice.
    static void AddOIDIndexes(clsTable &table);
    /// Links the table to its parent (its parent reference) and completes
    /// each of its references; a parent the collection lacks raises krxrMissingTable.
    static void CompleteReferences(clsTable &table);
    /// An index per single reference when the collection asks for them.
    static void AddReferenceIndexes(clsTable &table);
    static void CompleteReferencesAndIndexes(clsTable &table);
    /// An extending child shares its parent's physical table and key.
    static void ValidateInheritanceDefinition(clsTable &table);
    /// The group and the default levels of the fields declared next.
    static QString CurrentGroupName(const clsTable &table);
    static void SetCurrentGroupName(clsTable &table, const QString &name);
    /// Clears the current group and sets the three default levels to -100.
    static void ResetStructureDefaults(clsTable &table);
    /// The 1-based position of a field group, added when new (groups no
    /// field uses any more are dropped first, the later groups' fields
    /// following them); 0 for an empty name.
    static int16_t GetGroupIndex(clsTable &table, const QString &name);
    /// The reference name a query field stands for, its "table." prefix kept.
    static QString QueryFieldToReferenceName(const clsTable &table, const QString &field);
    /// Remembers a reference of another table that points to this one
    /// (system references are not kept), replacing one of the same name.
    static void AddContainerReference(clsTable &table, const std::shared_ptr<clsDefReference> &reference);
    /// The presentations of the table per language; null when none was declared.
    static std::shared_ptr<kestrel::KeyedCollection<clsItemPresentation>> Languages(const clsTable &table);
    static void SetObjectName(clsTable &table, const QString &name);
    static void SetProgressiveID(clsTable &table, int16_t id);
    static void SetSystemTable(clsTable &table, bool on);
    static void SetVirtualTable(clsTable &table, bool on);
    static void SetCrossReferenceTable(clsTable &table, bool on);
    static void SetDescription(clsTable &table, const QString &description);
    static void SetVersion(clsTable &table, double version);
    static void SetParentTable(clsTable &table, const std::shared_ptr<clsTable> &parent);
    static void SetTables(clsTable &table, const std::shared_ptr<clsTables> &tables);
    static void SetUserTable(clsTable &table, bool on);
    static void SetUserSchema(clsTable &table, const QString &schema);
    static void SetRegistryOID(clsTable &table, const com::Variant &oid);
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
