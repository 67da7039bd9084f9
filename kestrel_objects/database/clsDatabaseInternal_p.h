#pragma once

// Library-private: the members of clsDatabase that only KestrelObjects
// calls (the pattern is described in connection/clsConnectionInternal_p.h).

#include "database/clsDatabase.h"

class clsDatabaseInternal final {
public:
    clsDatabaseInternal() = delete;

    static void SetState(clsDatabase &database, Kestrel_DatabaseState state);
    static void SetCompressLongNames(clsDatabase &database, bool on);
    /// The next database-wide number of a reference, or of a table, from 1;
    /// past 32767 the runtime's overflow error.
    static int16_t NextReferenceProgressiveID(clsDatabase &database);
    static int16_t NextTableProgressiveID(clsDatabase &database);
};
