#pragma once

// Library-private: the members of clsTables that only KestrelObjects calls
// (the pattern is described in connection/clsConnectionInternal_p.h).

#include "database/clsTables.h"

class clsTablesInternal final {
public:
    clsTablesInternal() = delete;

    static void SetDatabase(clsTables &tables, const std::shared_ptr<clsDatabase> &database);
    /// The tables in definition order, for walking (the collection may grow
    /// while it is walked: walk by position).
    static const std::vector<std::shared_ptr<clsTable>> &GetCollection(const clsTables &tables);
    /// Adds a built table under its object name (replacing one of that name),
    /// before or after a table (a key or a position) or at the end; with
    /// `completeNow` its references and indexes are completed. A failure is
    /// raised again with "[object name], " before its description.
    static void AddTable(clsTables &tables, const std::shared_ptr<clsTable> &table, const com::Variant &before,
                         const com::Variant &after, bool completeNow);
    /// At the end.
    static void AddTable(clsTables &tables, const std::shared_ptr<clsTable> &table, bool completeNow)
    {
        AddTable(tables, table, com::Variant::missing(), com::Variant::missing(), completeNow);
    }
    /// Builds a table from its class and adds it; a second class of an object
    /// name already held is not added (the first wins). Returns the table of
    /// that object name.
    static std::shared_ptr<clsTable> AddTableDefinition(clsTables &tables, const std::shared_ptr<itfDefTable> &definition,
                                                        const com::Variant &before, const com::Variant &after,
                                                        bool autoComplete, bool completeNow);
    /// Adds the table of a registry entry (object name, then ":" and the
    /// physical name when they differ) or, in native mode, of a physical
    /// name, rebuilt from the database, unless a table of that object name
    /// is held already. Below structure version 3 a multiple reference whose
    /// cross-reference table is missing takes the older uncompressed name.
    static void LoadTableFromDB(clsTables &tables, clsConnection &connection, const QString &entry,
                                bool nativeStructure, const com::Variant &before = com::Variant::missing(),
                                const com::Variant &after = com::Variant::missing());
    /// The registry name of the table of that registry OID; a missing row
    /// raises krxrMissingTableMainProperties.
    static QString DB_GetTableNameFromOID(const clsTables &tables, clsConnection &connection, const com::Variant &oid);
};
