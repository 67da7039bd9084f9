#pragma once

// Private to the files of database/: the members of clsTables that only
// they call. What the library's other folders call is in database/database_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "database/clsTables.h"
#include "database/database_p.h"

class clsTablesInternal final : public clsTablesLibrary {
public:
    clsTablesInternal() = delete;

    static void SetDatabase(clsTables &tables, const std::shared_ptr<clsDatabase> &database);
    /// Builds a table from its class and adds it; a second class of an object
    /// name already held is not added (the first wins). Returns the table of
    /// that object name.
    static std::shared_ptr<clsTable> AddTableDefinition(clsTables &tables, const std::shared_ptr<itfDefTable> &definition,
                                                        const com::Variant &before, const com::Variant &after,
                                                        bool autoComplete, bool completeNow);
};
