#pragma once

// Library-private: the members of clsDefColumns that only KestrelObjects
// calls (the pattern is described in connection/clsConnectionInternal_p.h).

#include "definitions/clsDefColumns.h"

class clsDefColumnsInternal final {
public:
    clsDefColumnsInternal() = delete;

    static void SetTable(clsDefColumns &columns, const std::shared_ptr<clsTable> &table, bool applyDefinitions);
    /// Creates and registers a column without the checks of Add; an existing
    /// column of that name is returned instead.
    static std::shared_ptr<clsDefColumn> AddInternal(clsDefColumns &columns, const QString &name,
                                                     Kestrel_DataType type, int32_t size,
                                                     const QString &customDefinition, const QString &customFormat,
                                                     bool required, const QString &info,
                                                     const QString &constSelections);
    static void ApplyDefinitions(clsDefColumns &columns);
    static void AddSystemFieldCount(clsDefColumns &columns, int step);
    static void AddCustomFieldCount(clsDefColumns &columns, int step);
    static int16_t NextProgressive(clsDefColumns &columns);
};
