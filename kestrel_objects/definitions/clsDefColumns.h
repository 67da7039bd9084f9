#pragma once

// The ordered collection of a table's column declarations, keyed by name
// without regard to letter case, with the switches that change the table's
// key, parent link and signature columns, the group and default access
// levels of the columns declared next, and counters the columns keep in step.
//
//     col.SetGroupName(QStringLiteral("Prezzi"))
//         .Add(QStringLiteral("Prezzo"), krxdCurrency);

#include "definitions/itfDefTable.h"
#include "util/KeyedCollection.h"
#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDefColumn;
class clsTable;

class clsDefColumns final : public std::enable_shared_from_this<clsDefColumns> {
public:
    using Collection = kestrel::KeyedCollection<clsDefColumn>;

    clsDefColumns();
    ~clsDefColumns();
    clsDefColumns(const clsDefColumns &) = delete;
    clsDefColumns &operator=(const clsDefColumns &) = delete;

    std::shared_ptr<clsTable> Table() const;

    /// Declares a column. A system name (OID..., vy_..., @...) outside a
    /// system table, or a name a column or reference of the table's chain
    /// already has, raises krxrInvalidArgument and adds nothing. Levels left
    /// at krulUserMissingParam take the defaults set for the columns declared
    /// next, an empty group the current group.
    std::shared_ptr<clsDefColumn> Add(const QString &name, Kestrel_DataType type, int16_t size = 0,
                                      const QString &customDefinition = {}, const QString &customFormat = {},
                                      Kestrel_UserAccessLevel levelForEdit = krulUserMissingParam,
                                      Kestrel_UserAccessLevel levelForView = krulUserMissingParam,
                                      Kestrel_UserAccessLevel levelForAdd = krulUserMissingParam, bool required = true,
                                      const QString &info = {}, const QString &constSelections = {},
                                      const QString &groupName = {});
    int16_t Count() const;
    /// The column at a position from 1, or of a name; a failing lookup raises
    /// with its own number and the description "[table.item], campo non
    /// identificato (...)" (the table left out when the item has a dot).
    std::shared_ptr<clsDefColumn> Item(int position) const;
    std::shared_ptr<clsDefColumn> Item(const QString &name) const;
    bool Exist(const QString &name, bool convertName = false) const;
    /// True with the column when found; `column` is left alone otherwise.
    /// With `convertName` the names compared are the converted ones
    /// (a currency column under a conversion currency: name_currency).
    bool ExistEx(const QString &name, bool convertName, std::shared_ptr<clsDefColumn> &column) const;
    /// The column in the table or up its parent chain; null when none has it.
    std::shared_ptr<clsDefColumn> SearchInTableChain(const QString &name, bool convertName = false) const;
    /// The first column whose converted name is the text (any case); null when none.
    std::shared_ptr<clsDefColumn> ItemFromConvertedName(const QString &convertedName) const;

    /// A column of type krxdTextFileEmbedded or krxdImageFileEmbedded was declared.
    bool HaveEmbeddedFileCols() const;
    /// A column with a custom definition (not an embedded file) was declared.
    bool HaveCustomCols() const;

    /// The group given to the columns and references declared next; chains.
    clsDefColumns &SetGroupName(const QString &name);
    clsDefColumns &ResetGroupName();
    /// Default levels for the columns and references declared next; chain.
    clsDefColumns &SetUALevelForEdit(Kestrel_UserAccessLevel level);
    clsDefColumns &SetUALevelForView(Kestrel_UserAccessLevel level);
    clsDefColumns &SetUALevelForAdd(Kestrel_UserAccessLevel level);

    /// The declared column that keys the table in place of OID; empty when
    /// none. Writing a name the collection lacks raises krxrInvalidArgument,
    /// one whose custom definition passes 255 characters krxrInvalidOperation;
    /// the old name stays then.
    QString CustomOIDColumnName() const;
    void setCustomOIDColumnName(const QString &name);
    /// The declared column that holds the parent row's key; checked the same way.
    QString CustomParentOIDColumnName() const;
    void setCustomParentOIDColumnName(const QString &name);
    /// The table has no row signature column; always True for a virtual table.
    bool DisableSignatureColumn() const;
    void setDisableSignatureColumn(bool value);
    /// The structure check does not compare the declared columns with the physical ones.
    bool DisableDBColumnsIntegrity() const;
    void setDisableDBColumnsIntegrity(bool value);

    int16_t SystemFieldCount() const;
    int16_t CustomFieldCount() const;
    int16_t AutoIncFieldCount() const;
    /// The custom key column's name, else "OID".
    QString OIDColumnName() const;
    /// The key column; raises as Item when it is missing.
    std::shared_ptr<clsDefColumn> OIDColumn() const;
    /// Always "vy_Signature".
    static QString SignatureColumnName();
    /// The signature column; null when the table has none. Never raises.
    std::shared_ptr<clsDefColumn> SignatureColumn() const;
    /// The ordinals handed out so far to declared columns.
    int16_t ProgressiveCount() const;
    bool AutoApplyDefinitions() const;
    /// Switching it on applies every stored definition first.
    void setAutoApplyDefinitions(bool apply);

private:
    // What the library's other folders may call is in clsDefColumnsLibrary (definitions_p.h),
    // what only this folder's files call in clsDefColumnsInternal (clsDefColumnsInternal_p.h).
    friend class clsDefColumnsInternal;
    friend class clsDefColumnsLibrary;
    void SetTable(const std::shared_ptr<clsTable> &table, bool applyDefinitions);
    /// Creates and registers a column without the checks of Add; an existing
    /// column of that name is returned instead and the new one dropped.
    std::shared_ptr<clsDefColumn> AddInternal(const QString &name, Kestrel_DataType type, int32_t size,
                                              const QString &customDefinition, const QString &customFormat,
                                              Kestrel_UserAccessLevel levelForEdit,
                                              Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAdd,
                                              bool required, const QString &info, const QString &constSelections,
                                              const QString &groupName);
    /// Each column applies its stored custom definition again, in order.
    void ApplyDefinitions();
    /// The columns in declaration order, for walks.
    const Collection &GetCollection() const;
    void AddSystemFieldCount(int step);
    void AddCustomFieldCount(int step);
    void AddAutoIncFieldCount(int step);
    void SetSystemFieldCount(int16_t value);
    void SetCustomFieldCount(int16_t value);
    void SetAutoIncFieldCount(int16_t value);
    int16_t NextProgressive();

    QString tableObjectName() const;
    /// Checks the custom key or parent-key column before it is set.
    void checkKeyColumn(const QString &name, const QString &role) const;

    class Impl;
    std::unique_ptr<Impl> d;
};
