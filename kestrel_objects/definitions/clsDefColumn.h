#pragma once

// The declaration of one column of a table: its names, logical and physical
// types and sizes, display and storage formats, custom definition and the
// texts that name it in SQL, its access levels and presentation per
// language, and its constant selections.
//
// The members are implemented by concern: clsDefColumn.cpp (definition,
// names, formats), clsDefColumn_storage.cpp (storage formats),
// clsDefColumn_custom.cpp (custom definitions), clsDefColumn_query.cpp
// (SQL texts and criteria), clsDefColumn_access.cpp (access, presentation,
// type tests) and clsDefColumn_selections.cpp (constant selections and
// value formatting).

#include "definitions/clsItemPresentation.h"
#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class clsDefColumns;
class clsDefRelation;
class clsTable;
class itfDefCurrency;

class clsDefColumn final : public std::enable_shared_from_this<clsDefColumn> {
public:
    clsDefColumn();
    ~clsDefColumn();
    clsDefColumn(const clsDefColumn &) = delete;
    clsDefColumn &operator=(const clsDefColumn &) = delete;

    // ---- definition and names -----------------------------------------------

    /// Declares through the owning collection a second column that stands for
    /// this one (its definition is this column's name). With
    /// `substPresentation` the synonym takes this column's place before users:
    /// this one gets the view level krulUserNone. The synonym shares this
    /// column's presentations per language.
    std::shared_ptr<clsDefColumn> AddSynonymous(const QString &name, bool substPresentation = false,
                                                const QString &substGroupName = {},
                                                Kestrel_UserAccessLevel levelForEdit = krulUserMissingParam,
                                                Kestrel_UserAccessLevel levelForView = krulUserMissingParam,
                                                Kestrel_UserAccessLevel levelForAdd = krulUserMissingParam);
    bool Autoincrement() const;
    /// The declared name; with `convertName` a currency column of a database
    /// with a conversion currency answers its name, "_" and the currency's
    /// plural name.
    QString Name(bool convertName = false) const;
    /// The physical table name, "." and the name, for a column the collection
    /// holds; for a column the library made, the column a reference field stands for.
    QString CompleteName(bool convertName = false) const;
    /// The table's object name, "." and the name; the name alone for a query field.
    QString CompleteObjectName() const;
    /// The table's alias for the prefix, "." and the name (delimited where the DBMS delimits names).
    QString CompleteAliasName(const QString &prefix = {}, bool forceAlias = false) const;
    QString CompleteAliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const;
    /// The expression that converts a currency column into the conversion
    /// currency, with its alias unless `excludeAS`; empty for any other column
    /// or without conversion.
    QString GetFieldConversionForQuery(bool excludeAS = false) const;
    QString GetFieldConversionForQueryEx(bool excludeAS, Kestrel_DatabaseType dbType) const;
    Kestrel_DataType dataType() const;
    Kestrel_DataType DataTypeDB() const;
    int16_t DataSize() const;
    int16_t DataSizeDB() const;
    bool SystemField() const;
    /// A system column whose name the table chose (a custom key or link).
    bool SystemFieldCustom() const;
    /// The display format: a numeric column's own format, else the database's
    /// format of its type.
    QString DataFormat(bool convertFormat = false) const;
    /// The display format when the physical type is the logical one, else empty.
    QString DataFormatDB() const;
    QString CustomDataFormat() const;
    void setCustomDataFormat(const QString &format);
    /// The storage format without "DB:"; setting it recomputes the physical
    /// type and size (an unknown format raises krxrInvalidProperty).
    QString CustomDataFormatDB() const;
    void setCustomDataFormatDB(const QString &format);
    std::shared_ptr<clsDefColumns> Columns() const;

    // ---- storage formats ------------------------------------------------------

    /// The logical value of a value read from the database in the storage format.
    com::Variant CustomFormatEncode(const com::Variant &value) const;
    /// The stored form of a logical value.
    com::Variant CustomFormatDecode(const com::Variant &value) const;
    /// The physical type the storage format implies.
    Kestrel_DataType CustomFormatType() const;

    // ---- SQL texts and criteria -----------------------------------------------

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
    /// The column belongs to an index of its table (a unique one with the
    /// flag); a name that reaches into a referenced table asks that table.
    bool IndexedField(bool uniqueIndexes = false) const;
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
    /// Calculated, query-selection and data-path columns and query fields are
    /// always read-only; otherwise the declared flag.
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);

    // ---- access, presentation, type tests -------------------------------------

    bool CanUserEdit() const;
    bool CanUserAdd() const;
    bool CanUserView() const;
    Kestrel_UserAccessLevel UALevelForAdd() const;
    void setUALevelForAdd(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel UALevelForEdit() const;
    void setUALevelForEdit(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel UALevelForView() const;
    void setUALevelForView(Kestrel_UserAccessLevel level);
    /// The caption in the database's language; `mergePrevious` and
    /// `mergeBaseLine` name the neighbouring columns whose shared words are shortened.
    QString PresentationName(bool shortName = false, const QString &mergePrevious = {},
                             const QString &mergeBaseLine = {}) const;
    QString PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName = false,
                                       const QString &mergePrevious = {}, const QString &mergeBaseLine = {}) const;
    bool TextFieldType(bool excludeComplexType = false) const;
    bool TextFieldTypeDB(bool excludeComplexType = false) const;
    bool StringFieldType(bool excludeComplexType = false) const;
    bool StringFieldTypeDB(bool excludeComplexType = false) const;
    bool FilePathFieldType() const;
    bool FilePathFieldTypeDB() const;
    bool NumericFieldType(bool excludeComplexType = false) const;
    bool NumericFieldTypeDB(bool excludeComplexType = false) const;
    bool AlignRightDefault() const;
    /// The help text in the database's language, else the default one.
    QString Info() const;
    QString InfoByLanguage(Kestrel_LocaleLanguage language) const;
    /// Replaces the default help text.
    void setInfo(const QString &info);
    bool Required() const;

    // ---- constant selections and value formatting -------------------------------

    QString ConstSelections() const;
    bool RangeConstSelections() const;
    /// The selections with a predefined list name (DAY, MONTH ...) expanded.
    QString GetRealConstSelections() const;
    /// Appends the values and descriptions of a value list (a value may be
    /// in the lists once, without regard to case); False for none or a
    /// range. A malformed list raises krxrInvalidProperty.
    bool GetConstSelectionList(QStringList &values, QStringList &descriptions) const;
    /// The value of the first pair whose description contains the text; Null when none.
    com::Variant GetMatchedConstSelectionValue(const QString &description) const;
    /// The value of pair `index` (from 0); outside raises Subscript out of range.
    QString GetConstValueByIndex(int16_t index) const;
    /// The pair number of a value (from 0); -1 when none.
    int32_t GetConstIndexByValue(const com::Variant &value) const;
    QString GetMatchedConstSelectionDescription(const com::Variant &value) const;
    /// True when the value is one of the selections or inside their range;
    /// False with the message for the user otherwise.
    bool ValidateConstSelectionValue(const com::Variant &value, QString &errorMessage) const;
    QString FormatValue(const com::Variant &value, bool convertValue = false, bool forQuery = false,
                        bool ignoreConstSelections = false, bool includeSymbol = false) const;
    QString FormatValueEx(const com::Variant &value, bool convertValue, bool forQuery, bool ignoreConstSelections,
                          bool includeSymbol, Kestrel_DatabaseType dbType) const;
    /// A value made ready for a fixed-width text column: padded or cut with
    /// the table's filler character, blanks replaced by the initial values.
    com::Variant FormatValueFilled(const com::Variant &value, bool onlyIfRequired = false, bool forDB = false) const;
    /// A currency value converted between the database's two currencies.
    com::Variant ConvertValue(const com::Variant &value, bool invertConversion = false,
                              bool roundConversion = true) const;

    // ---- presentations and bookkeeping ------------------------------------------

    /// Adds the caption and help text in one language; a language that already
    /// has them raises the duplicate-key error (457) and keeps the first.
    std::shared_ptr<clsItemPresentation> AddLanguage(Kestrel_LocaleLanguage language, const QString &presentationName,
                                                     const QString &info = {});
    /// The presentation of a language; null when none was added.
    std::shared_ptr<clsItemPresentation> GetLanguage(Kestrel_LocaleLanguage language) const;
    /// The currency a currency-conversion column converts into; null otherwise.
    std::shared_ptr<itfDefCurrency> CurrencyConverted() const;
    QString GroupName() const;
    int16_t GroupIndex() const;
    bool QueryField() const;
    bool RelationOID() const;
    /// The foreign key declared on the column; null when none.
    std::shared_ptr<clsDefRelation> Relation() const;
    /// The column's place among the table's declared columns; 0 for query fields.
    int16_t Progressive() const;
    /// The plain columns the custom definition is made of, comma-separated.
    QString CustomSegmNames() const;
    /// The custom columns whose definitions use this column, comma-separated.
    QString CustomLinkedFieldNames() const;
    std::shared_ptr<clsDefColumn> ThisCol() { return shared_from_this(); }

private:
    // What the library's other folders may call is in clsDefColumnLibrary (definitions_p.h),
    // what only this folder's files call in clsDefColumnInternal (clsDefColumnInternal_p.h).
    friend class clsDefColumnInternal;
    friend class clsDefColumnLibrary;

    /// Initialises a new column once, right after creation. A name with a
    /// blank or a "." raises krxrInvalidArgument; an unknown storage format
    /// ("DB:...") krxrInvalidProperty. With `applyNow` the custom definition
    /// is applied at once, else only stored.
    void Define(const std::shared_ptr<clsDefColumns> &columns, const QString &name, Kestrel_DataType type, int32_t size,
                const QString &customDefinition, const QString &customFormat, Kestrel_UserAccessLevel levelForEdit,
                Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd, bool required,
                const QString &info, const QString &constSelections, const QString &groupName, bool queryField,
                bool applyNow);
    /// Applies the stored definition again.
    void ApplyDefinition();
    /// Applies a definition: classifies the column, expands other custom
    /// columns into it, links the columns it is made of and completes its
    /// sizes. Columns of `sourceColumns` (another table's) that the
    /// definition names and this collection lacks are copied in first.
    void SetCustomDefinition(const QString &definition, const std::shared_ptr<clsDefColumns> &sourceColumns);
    void SetAutoincrement(bool on);
    void SetSystemField(bool on);
    void SetSystemFieldCustom(bool on);
    void SetDataType(Kestrel_DataType type);
    void SetDataSize(int32_t size);
    void SetDataSizeDB(int16_t size);
    void SetDataTypeDB(Kestrel_DataType type);
    static QString StripFormatTypePrefix(const QString &format);
    /// The physical type and size a storage format implies; an unknown format
    /// raises krxrInvalidProperty.
    Kestrel_DataType GetFormatDataType(const QString &format) const;
    int32_t GetFormatDataSize(const QString &format) const;
    void SetRequired(bool required);
    /// Stores the selections text and whether it is a range.
    void SetConstSelections(const QString &selections);
    int LanguageCount() const;
    /// The presentation at a position from 1; outside raises Subscript out of range.
    std::shared_ptr<clsItemPresentation> GetLanguageByIndex(int position) const;
    std::shared_ptr<clsItemPresentations> GetLanguages() const;
    /// Shares a presentation collection (a synonym shares its column's).
    void SetLanguages(const std::shared_ptr<clsItemPresentations> &languages);
    void SetCurrencyConverted(const std::shared_ptr<itfDefCurrency> &currency);
    void SetGroupName(const QString &name);
    /// Stores a group position as it stands (the table renumbers groups).
    void SetGroupIndex(int16_t index);
    void SetRelationOID(bool on);
    void SetRelation(const std::shared_ptr<clsDefRelation> &relation);
    bool CustomHasNonTextSegments() const;
    void SetCustomLinkedFieldNames(const QString &names);
    void AddCustomLinkedFieldName(const QString &name);

    std::shared_ptr<clsTable> table() const;
    const clsDefColumns *collection() const;
    void applySizes(const QString &definition);
    QString captionFromName(Kestrel_LocaleLanguage language, bool shortName) const;

    class Impl;
    std::unique_ptr<Impl> d;
};
