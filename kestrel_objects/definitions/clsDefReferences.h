#pragma once

// The references a table class declares, in declaration order and keyed by
// name without regard to letter case: declared with Add, found by name, up
// the table's parent chain or by the table they lead to, and completed in
// one pass once every table of the database is declared.

#include "definitions/clsDefReference.h"
#include "definitions/itfDefTable.h"
#include "util/KeyedCollection.h"
#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsTable;

class clsDefReferences final : public std::enable_shared_from_this<clsDefReferences> {
public:
    /// Declares a reference. A name a column of the table's chain has raises
    /// krxrInvalidArgument; a name a reference of the chain has asks whether
    /// to declare it as name + "_1" (No raises). Levels left at
    /// krulUserMissingParam take the defaults set for the fields declared
    /// next, an empty group the current one. Nothing is added when it raises.
    std::shared_ptr<clsDefReference> Add(const QString &name, const QString &referencedObjectName,
                                         bool multipleElements = false, bool referencedOwner = false,
                                         const QString &codeColumnName = {}, const QString &descriptionColumnName = {},
                                         Kestrel_UserAccessLevel levelForEdit = krulUserMissingParam,
                                         Kestrel_UserAccessLevel levelForView = krulUserMissingParam,
                                         Kestrel_UserAccessLevel levelForAddDelete = krulUserMissingParam,
                                         const QString &info = {},
                                         Kestrel_OptionBoolean maintainIndirectChangesNotification = vybDefault,
                                         int16_t minRequired = -1, const QString &groupName = {});
    int16_t Count() const;
    std::shared_ptr<clsTable> Table() const;
    /// The reference at a position from 1, or of a name; a failing lookup
    /// raises the collection's error.
    std::shared_ptr<clsDefReference> Item(int position) const;
    std::shared_ptr<clsDefReference> Item(const QString &name) const;
    bool Exist(const QString &name) const;
    /// True with the reference when found; `reference` is left alone otherwise.
    bool ExistEx(const QString &name, std::shared_ptr<clsDefReference> &reference) const;
    /// The reference through which the table reaches the table named (an
    /// object name, or an alias "R" + a reference's number + a table name);
    /// null when none does.
    std::shared_ptr<clsDefReference> SearchByReferencedTable(const QString &objectName,
                                                             bool rootReference = false) const;
    std::shared_ptr<clsDefReference> SearchByReferencedTableEx(const QString &objectName, bool rootReference,
                                                               Kestrel_DatabaseType dbType, QString &returnPath) const;
    /// The reference of that name in the table or up its parent chain.
    std::shared_ptr<clsDefReference> SearchInTableChain(const QString &name) const;
    /// The group and default levels of the fields declared next; chain.
    clsDefReferences &SetGroupName(const QString &name);
    clsDefReferences &ResetGroupName();
    clsDefReferences &SetUALevelForEdit(Kestrel_UserAccessLevel level);
    clsDefReferences &SetUALevelForView(Kestrel_UserAccessLevel level);
    clsDefReferences &SetUALevelForAddDelete(Kestrel_UserAccessLevel level);
    /// Each reference is completed as it is declared; True at creation.
    bool AutoCompleteDefinitions() const;
    /// Switching it on completes the declared references first.
    void setAutoCompleteDefinitions(bool on);
    /// Completes the declared references: all of them, but one that does
    /// not enforce integrity only when its table is declared.
    void ApplyCompleteDefinitions();

private:
    // What the library's other folders may call is in clsDefReferencesLibrary (definitions_p.h),
    // what only this folder's files call in clsDefReferencesInternal (clsDefReferencesInternal_p.h).
    friend class clsDefReferencesInternal;
    friend class clsDefReferencesLibrary;
    void SetTable(const std::shared_ptr<clsTable> &table);
    const kestrel::KeyedCollection<clsDefReference> &GetCollection() const;

    std::shared_ptr<clsDefReference> searchByReferencedTable(const QString &objectName, bool rootReference,
                                                             Kestrel_DatabaseType dbType, QString &returnPath,
                                                             int depth) const;

    std::weak_ptr<clsTable> m_table;
    kestrel::KeyedCollection<clsDefReference> m_items;
    bool m_autoCompleteDefinitions = true;
};
