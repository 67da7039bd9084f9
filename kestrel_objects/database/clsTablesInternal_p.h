#pragma once

// Library-private: the members of clsTables that only KestrelObjects calls
// (the pattern is described in connection/clsConnectionInternal_p.h).

#include "database/clsTables.h"

class clsTablesInternal final {
public:
    clsTablesInternal() = delete;

    /// The tables in definition order, for walking.
    static const std::vector<std::shared_ptr<clsTable>> &GetCollection(const clsTables &tables)
    {
        return tables.m_tables;
    }
    /// Registers a table at the end.
    static void add(clsTables &tables, const std::shared_ptr<clsTable> &table) { tables.m_tables.push_back(table); }
};
