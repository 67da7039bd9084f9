#pragma once

// Library-private: the members of clsDefIndexes that only KestrelObjects
// calls (the pattern is described in connection/clsConnectionInternal_p.h).

#include "definitions/clsDefIndexes.h"

class clsDefIndexesInternal final {
public:
    clsDefIndexesInternal() = delete;

    static void SetTable(clsDefIndexes &indexes, const std::shared_ptr<clsTable> &table) { indexes.m_table = table; }
};
