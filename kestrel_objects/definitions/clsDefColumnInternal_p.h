#pragma once

// Library-private: the members of clsDefColumn that only KestrelObjects
// calls (the pattern is described in connection/clsConnectionInternal_p.h).

#include "definitions/clsDefColumn.h"

class clsDefColumnInternal final {
public:
    clsDefColumnInternal() = delete;

    /// Initialises a new column once, right after creation. A name with a
    /// blank or a "." raises krxrInvalidArgument; an unknown storage format
    /// ("DB:...") raises krxrInvalidProperty. With `applyNow` the custom
    /// definition is applied at once, else only stored.
    static void Define(clsDefColumn &column, const std::shared_ptr<clsDefColumns> &columns, const QString &name,
                       Kestrel_DataType type, int32_t size, const QString &customDefinition,
                       const QString &customFormat, bool required, const QString &info,
                       const QString &constSelections, bool queryField, bool applyNow);
    /// Applies the stored definition again.
    static void ApplyDefinition(clsDefColumn &column);
    /// Applies a definition: classifies the column, expands other custom
    /// columns into it, links the columns it is made of and completes its sizes.
    static void SetCustomDefinition(clsDefColumn &column, const QString &definition,
                                    const std::shared_ptr<clsDefColumns> &sourceColumns);
    static void AddCustomLinkedFieldName(clsDefColumn &column, const QString &name);
    static void SetSystemField(clsDefColumn &column, bool systemField);
    static void SetSystemFieldCustom(clsDefColumn &column, bool systemFieldCustom);
    static void SetDataType(clsDefColumn &column, Kestrel_DataType type);
    static void SetDataSize(clsDefColumn &column, int32_t size);
    static void SetDataSizeDB(clsDefColumn &column, int16_t size);
};
