#pragma once

// Private to the files of definitions/: the members of clsDefColumn that only
// they call. What the library's other folders call is in definitions/definitions_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"

class clsDefColumnInternal final : public clsDefColumnLibrary {
public:
    clsDefColumnInternal() = delete;

    /// Applies the stored definition again.
    static void ApplyDefinition(clsDefColumn &column) { return column.ApplyDefinition(); }
    /// Applies a definition: classifies the column, expands other custom
    /// columns into it, links the columns it is made of and completes its
    /// sizes. Columns of `sourceColumns` (another table's) that the
    /// definition names and this collection lacks are copied in first.
    static void SetCustomDefinition(clsDefColumn &column, const QString &definition,
                                    const std::shared_ptr<clsDefColumns> &sourceColumns)
    {
        return column.SetCustomDefinition(definition, sourceColumns);
    }
    static void SetDataType(clsDefColumn &column, Kestrel_DataType type) { return column.SetDataType(type); }
    static void SetDataSizeDB(clsDefColumn &column, int16_t size) { return column.SetDataSizeDB(size); }
    static void SetDataTypeDB(clsDefColumn &column, Kestrel_DataType type) { return column.SetDataTypeDB(type); }
    static QString StripFormatTypePrefix(const QString &format) { return clsDefColumn::StripFormatTypePrefix(format); }
    /// The physical type and size a storage format implies; an unknown format
    /// raises krxrInvalidProperty.
    static Kestrel_DataType GetFormatDataType(const clsDefColumn &column, const QString &format)
    {
        return column.GetFormatDataType(format);
    }
    static int32_t GetFormatDataSize(const clsDefColumn &column, const QString &format)
    {
        return column.GetFormatDataSize(format);
    }
    /// Stores the selections text and whether it is a range.
    static void SetConstSelections(clsDefColumn &column, const QString &selections)
    {
        return column.SetConstSelections(selections);
    }
    /// The presentation at a position from 1; outside raises Subscript out of range.
    static std::shared_ptr<clsItemPresentation> GetLanguageByIndex(const clsDefColumn &column, int position)
    {
        return column.GetLanguageByIndex(position);
    }
    static std::shared_ptr<clsItemPresentations> GetLanguages(const clsDefColumn &column)
    {
        return column.GetLanguages();
    }
    /// Shares a presentation collection (a synonym shares its column's).
    static void SetLanguages(clsDefColumn &column, const std::shared_ptr<clsItemPresentations> &languages)
    {
        return column.SetLanguages(languages);
    }
    static void SetGroupName(clsDefColumn &column, const QString &name) { return column.SetGroupName(name); }
    static void SetRelationOID(clsDefColumn &column, bool on) { return column.SetRelationOID(on); }
    static void SetRelation(clsDefColumn &column, const std::shared_ptr<clsDefRelation> &relation)
    {
        return column.SetRelation(relation);
    }
    static void SetCustomLinkedFieldNames(clsDefColumn &column, const QString &names)
    {
        return column.SetCustomLinkedFieldNames(names);
    }
    static void AddCustomLinkedFieldName(clsDefColumn &column, const QString &name)
    {
        return column.AddCustomLinkedFieldName(name);
    }
};
