#pragma once

// The declaration of one column of a table: its names, logical and physical
// types and sizes, storage format, custom definition and the texts that name
// it in SQL, in a comparison and in a local recordset filter.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDefColumns;
class clsItemPresentation;
class clsTable;

class clsDefColumn final : public std::enable_shared_from_this<clsDefColumn> {
public:
    clsDefColumn();
    ~clsDefColumn();
    clsDefColumn(const clsDefColumn &) = delete;
    clsDefColumn &operator=(const clsDefColumn &) = delete;

    // Names.
    std::shared_ptr<clsDefColumns> Columns() const;
    /// The declared name (no currency conversion is configured, so both forms agree).
    QString Name(bool convertName = false) const;
    /// The name qualified with the physical table name, for columns the collection holds.
    QString CompleteName(bool convertName = false) const;
    /// The table's object name, "." and the name; the name alone for a query field.
    QString CompleteObjectName() const;
    /// The table's alias for the prefix, "." and the name (delimited where the DBMS delimits names).
    QString CompleteAliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const;
    QString CompleteAliasName(const QString &prefix, bool forceAlias) const;

    // Types, sizes and formats.
    Kestrel_DataType dataType() const;
    Kestrel_DataType DataTypeDB() const;
    int16_t DataSize() const;
    int16_t DataSizeDB() const;
    /// The display format: a numeric column's own format, else the format of its type.
    QString DataFormat(bool convertFormat = false) const;
    QString CustomDataFormat() const;
    void SetCustomDataFormat(const QString &format);
    /// The storage format without "DB:"; setting it recomputes the physical type and size.
    QString CustomDataFormatDB() const;
    void SetCustomDataFormatDB(const QString &format);
    /// The physical type and size that a storage format implies; an unknown
    /// format raises krxrInvalidProperty.
    Kestrel_DataType GetFormatDataType(const QString &format) const;
    int32_t GetFormatDataSize(const QString &format) const;
    static QString StripFormatTypePrefix(const QString &format);

    bool TextFieldType(bool excludeComplexType) const;
    bool TextFieldTypeDB(bool excludeComplexType) const;
    bool StringFieldType(bool excludeComplexType) const;
    bool StringFieldTypeDB(bool excludeComplexType) const;
    bool NumericFieldType(bool excludeComplexType) const;
    bool NumericFieldTypeDB(bool excludeComplexType) const;

    // Literals and criteria.
    /// The SQL literal of a value for the physical type (Jet 4 dialect).
    QString FormatValueForQuery(const com::Variant &value) const;
    QString FormatValueForQueryEx(const com::Variant &value, Kestrel_DatabaseType dbType) const;
    /// The criterion of the column for a value (Jet 4 dialect).
    QString QueryString(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                        const com::Variant &valueTo, const QString &wildcard, bool forADOLocal) const;
    QString QueryStringEx(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                          const com::Variant &valueTo, const QString &wildcard, bool forADOLocal,
                          Kestrel_DatabaseType dbType) const;
    QString QueryStringEx1(const com::Variant &value, bool completeName, Kestrel_MatchCriteria criteria,
                           const com::Variant &valueTo, const QString &wildcard, bool forADOLocal,
                           Kestrel_DatabaseType dbType, const QString &fieldPrefix,
                           const com::Variant &originalSelCriteria) const;

    // Custom definition.
    bool CustomField() const;
    bool CustomCalculateField() const;
    bool CustomDataPathField() const;
    bool CustomQuerySelectionField() const;
    bool CustomDirectRedefinitionField() const;
    /// The custom definition, or the complete object name when there is none.
    QString Definition() const;
    /// The column in a SELECT list (`forCompare` False) or in a comparison.
    QString DefinitionForQuery(bool forCompare, const QString &tablePrefix, bool completeName,
                               Kestrel_DatabaseType dbType) const;
    QString DefinitionForQueryEx(bool forCompare, const QString &tablePrefix, bool completeName,
                                 Kestrel_DatabaseType dbType, bool forADOLocal) const;
    QString CustomDefinition() const;
    /// The definition trimmed, with SUBSTR( and SUBSTRING( written MID(.
    QString CustomDefinitionForParsing() const;
    /// The total length of a segmented definition; 0 with the reason in `response`.
    int32_t ValidateCustomDataSize(bool onlyIfFixedSize, QString &response) const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    QString CustomSegmNames() const;
    QString CustomLinkedFieldNames() const;
    bool CustomHasNonTextSegments() const;

    // Values.
    bool Required() const;
    QString Info() const;
    QString ConstSelections() const;
    /// The value list the constant selections stand for (a predefined list by name).
    QString GetRealConstSelections() const;
    bool RangeConstSelections() const;
    /// A value made ready for a fixed-width text column: padded or cut with
    /// the table's filler character, blanks replaced by the initial values.
    com::Variant FormatValueFilled(const com::Variant &value, bool onlyIfRequired, bool forDB) const;

    bool QueryField() const;
    bool SystemField() const;
    /// A system column whose definition the table declared itself.
    bool SystemFieldCustom() const;
    int16_t Progressive() const;

    // Presentation.
    /// Adds the column's caption and help text in one language; a language
    /// that already has them raises the duplicate-key error (457) and keeps
    /// the first.
    std::shared_ptr<clsItemPresentation> AddLanguage(Kestrel_LocaleLanguage p_Language,
                                                     const QString &p_strPresentationName,
                                                     const QString &p_strInfo = {});
    /// The presentation of a language; null when none was added.
    std::shared_ptr<clsItemPresentation> GetLanguage(Kestrel_LocaleLanguage p_Language) const;

private:
    // What only the library may call is in clsDefColumnInternal (clsDefColumnInternal_p.h).
    friend class clsDefColumnInternal;
    std::shared_ptr<clsTable> table() const;
    void applySizes(const QString &definition);

    class Impl;
    std::unique_ptr<Impl> d;
};
