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
    /// Drops the tables registered after the first `count` (a registration
    /// that failed takes back what it added).
    static void Truncate(clsTables &tables, size_t count);
    /// Adds a built table in place of one of the same object name; with
    /// `completeNow` its references and reference indexes are completed.
    /// A failure carries "[object name], " in front of its description.
    static void AddTable(clsTables &tables, const std::shared_ptr<clsTable> &table, bool completeNow);
};
