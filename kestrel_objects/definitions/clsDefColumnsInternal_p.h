#pragma once

// Library-private: the members of clsDefColumns that only
// KestrelObjects calls (the pattern is described in
// connection/clsConnectionInternal_p.h).

#include "definitions/clsDefColumns.h"

class clsDefColumnsInternal final {
public:
    clsDefColumnsInternal() = delete;

    static void SetTable(clsDefColumns &columns, const std::shared_ptr<clsTable> &table, bool applyDefinitions)
    {
        return columns.SetTable(table, applyDefinitions);
    }
    /// Creates and registers a column without the checks of Add; an existing
    /// column of that name is returned instead and the new one dropped.
    static std::shared_ptr<clsDefColumn>
    AddInternal(clsDefColumns &columns, const QString &name, Kestrel_DataType type, int32_t size,
                const QString &customDefinition, const QString &customFormat, Kestrel_UserAccessLevel levelForEdit,
                Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd, bool required,
                const QString &info, const QString &constSelections, const QString &groupName)
    {
        return columns.AddInternal(name, type, size, customDefinition, customFormat, levelForEdit, levelForView,
                                   levelForAdd, required, info, constSelections, groupName);
    }
    /// Whether `name` is OIDColumnName() as written, without making that name:
    /// asked at every read of a row's key.
    static bool NamesOIDColumn(const clsDefColumns &columns, const QString &name);
    /// Each column applies its stored custom definition again, in order.
    static void ApplyDefinitions(clsDefColumns &columns) { return columns.ApplyDefinitions(); }
    /// The columns in declaration order, for walks.
    static const clsDefColumns::Collection &GetCollection(const clsDefColumns &columns)
    {
        return columns.GetCollection();
    }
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
