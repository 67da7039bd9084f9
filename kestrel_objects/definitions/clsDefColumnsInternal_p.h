#pragma once

// Private to the files of definitions/: the members of clsDefColumns that only
// they call. What the library's other folders call is in definitions/definitions_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"

class clsDefColumnsInternal final : public clsDefColumnsLibrary {
public:
    clsDefColumnsInternal() = delete;

    static void AddSystemFieldCount(clsDefColumns &columns, int step) { return columns.AddSystemFieldCount(step); }
    static void AddCustomFieldCount(clsDefColumns &columns, int step) { return columns.AddCustomFieldCount(step); }
    static void AddAutoIncFieldCount(clsDefColumns &columns, int step) { return columns.AddAutoIncFieldCount(step); }
    static void SetSystemFieldCount(clsDefColumns &columns, int16_t value)
    {
        return columns.SetSystemFieldCount(value);
    }
    static void SetCustomFieldCount(clsDefColumns &columns, int16_t value)
    {
        return columns.SetCustomFieldCount(value);
    }
    static void SetAutoIncFieldCount(clsDefColumns &columns, int16_t value)
    {
        return columns.SetAutoIncFieldCount(value);
    }
    static int16_t NextProgressive(clsDefColumns &columns) { return columns.NextProgressive(); }
};
