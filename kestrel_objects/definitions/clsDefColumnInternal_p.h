#pragma once

// Library-private: the members of clsDefColumn that only
// KestrelObjects calls (the pattern is described in
// connection/clsConnectionInternal_p.h).

#include "definitions/clsDefColumn.h"

class clsDefColumnInternal final {
public:
    clsDefColumnInternal() = delete;

    /// Initialises a new column once, right after creation. A name with a
    /// blank or a "." raises krxrInvalidArgument; an unknown storage format
    /// ("DB:...") krxrInvalidProperty. With `applyNow` the custom definition
    /// is applied at once, else only stored.
    static void Define(clsDefColumn &column, const std::shared_ptr<clsDefColumns> &columns, const QString &name,
                       Kestrel_DataType type, int32_t size, const QString &customDefinition,
                       const QString &customFormat, Kestrel_UserAccessLevel levelForEdit,
                       Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd, bool required,
                       const QString &info, const QString &constSelections, const QString &groupName, bool queryField,
                       bool applyNow)
    {
        return column.Define(columns, name, type, size, customDefinition, customFormat, levelForEdit, levelForView,
                             levelForAdd, required, info, constSelections, groupName, queryField, applyNow);
    }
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
    static void SetAutoincrement(clsDefColumn &column, bool on) { return column.SetAutoincrement(on); }
    static void SetSystemField(clsDefColumn &column, bool on) { return column.SetSystemField(on); }
    static void SetSystemFieldCustom(clsDefColumn &column, bool on) { return column.SetSystemFieldCustom(on); }
    static void SetDataType(clsDefColumn &column, Kestrel_DataType type) { return column.SetDataType(type); }
    static void SetDataSize(clsDefColumn &column, int32_t size) { return column.SetDataSize(size); }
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
    static void SetRequired(clsDefColumn &column, bool required) { return column.SetRequired(required); }
    /// Stores the selections text and whether it is a range.
    static void SetConstSelections(clsDefColumn &column, const QString &selections)
    {
        return column.SetConstSelections(selections);
    }
    static int LanguageCount(const clsDefColumn &column) { return column.LanguageCount(); }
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
    static void SetCurrencyConverted(clsDefColumn &column, const std::shared_ptr<itfDefCurrency> &currency)
    {
        return column.SetCurrencyConverted(currency);
    }
    static void SetGroupName(clsDefColumn &column, const QString &name) { return column.SetGroupName(name); }
    /// Stores a group position as it stands (the table renumbers groups).
    static void SetGroupIndex(clsDefColumn &column, int16_t index) { return column.SetGroupIndex(index); }
    static void SetRelationOID(clsDefColumn &column, bool on) { return column.SetRelationOID(on); }
    static void SetRelation(clsDefColumn &column, const std::shared_ptr<clsDefRelation> &relation)
    {
        return column.SetRelation(relation);
    }
    static bool CustomHasNonTextSegments(const clsDefColumn &column) { return column.CustomHasNonTextSegments(); }
    static void SetCustomLinkedFieldNames(clsDefColumn &column, const QString &names)
    {
        return column.SetCustomLinkedFieldNames(names);
    }
    static void AddCustomLinkedFieldName(clsDefColumn &column, const QString &name)
    {
        return column.AddCustomLinkedFieldName(name);
    }
    /// Whether the column is stored in a custom format (CustomDataFormatDB
    /// not empty), asked without copying the format: every read of a value
    /// asks it.
    static bool HasCustomDataFormatDB(const clsDefColumn &column);
    /// How many times the column's declaration was changed: facts a caller
    /// keeps about the column hold while it stays the same.
    static uint32_t ChangeCount(const clsDefColumn &column);
};

/// Marks a column's custom definition as being expanded into a query for as
/// long as it lives. A definition that names its own column, directly or
/// through the columns it is made of, would be expanded without end: meeting
/// the column again raises krxrInvalidArgument, with its table's object name
/// as source and the column's name in the text.
class ExpandingDefinition final {
public:
    explicit ExpandingDefinition(const clsDefColumn &column);
    ~ExpandingDefinition();
    /// Raises as the constructor does when `column` is being expanded.
    static void refuseIfExpanding(const clsDefColumn &column);
    /// Raises what the constructor raises for `column`, whether or not it is
    /// being expanded: for a definition found to name its own column.
    [[noreturn]] static void refuseSelfReference(const clsDefColumn &column);
    ExpandingDefinition(const ExpandingDefinition &) = delete;
    ExpandingDefinition &operator=(const ExpandingDefinition &) = delete;
};
