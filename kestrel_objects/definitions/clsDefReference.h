#pragma once

// A reference: a typed link from one table, the container, to another, the
// referenced table. A single reference lives in the container's link column
// "OID_" + name (backed by a relation); a multiple one in a cross-reference
// table of its own. Declared through clsDefReferences::Add, completed once
// every table of the database is declared.
//
// The members are implemented by concern: clsDefReference.cpp (declaration,
// completion of the names, column properties), clsDefReference_complete.cpp
// (cross-reference tables, relation and link column, the vy_References row),
// clsDefReference_query.cpp (query selections and fields) and
// clsDefReference_access.cpp (access, presentation, custom link definition).

#include "definitions/clsItemPresentation.h"
#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsConnection;
class clsDefColumn;
class clsDefReferences;
class clsDefRelation;
class clsTable;

namespace ado {
class Recordset;
}

class clsDefReference final : public std::enable_shared_from_this<clsDefReference> {
public:
    clsDefReference();
    ~clsDefReference();
    clsDefReference(const clsDefReference &) = delete;
    clsDefReference &operator=(const clsDefReference &) = delete;

    // ---- declaration and completion ---------------------------------------------

    /// The container's column that shows the element's code: "Cod_" + name
    /// when there is a description column, the name itself otherwise; empty
    /// without a code column.
    QString ContainerCodeColumnName() const;
    QString CodeColumnName() const;
    /// The referenced table's code column; null without one.
    std::shared_ptr<clsDefColumn> CodeColumn() const;
    std::shared_ptr<clsDefColumn> ContainerCodeColumn() const;
    /// The column that stands for the element: description, else code, else key.
    std::shared_ptr<clsDefColumn> DefaultColumn() const;
    QString DefaultColumnName() const;
    QString DefaultName() const;
    /// The column searched by default: code, else description, else key.
    std::shared_ptr<clsDefColumn> SearchColumn() const;
    QString SearchColumnName() const;
    /// For a multiple reference the count field "N_" + name (a new query
    /// column on each call); null for a single one.
    std::shared_ptr<clsDefColumn> CountColumn() const;
    QString ContainerDescriptionColumnName() const;
    /// The first description column (before completion: the first declared).
    QString DescriptionColumnName() const;
    /// The whole description list once completed, when it has two or more entries.
    QString DescriptionMultipleColumnNames() const;
    std::shared_ptr<clsDefColumn> DescriptionColumn() const;
    std::shared_ptr<clsDefColumn> ContainerDescriptionColumn() const;
    QString Name() const;
    /// The physical name of the chain's table that declares it, "." and the name.
    QString CompleteName() const;
    /// The container's object name, "." and the name.
    QString CompleteObjectName() const;
    QString ReferencedTableName() const;
    QString ReferencedObjectName() const;
    /// The referenced table (the container for a reference to itself); a
    /// table the database lacks raises as its table collection does.
    std::shared_ptr<clsTable> ReferencedTable() const;
    bool MultipleReferences() const;
    bool MultipleElements() const;
    /// The cross-reference table's names; a single reference raises
    /// krxrRefWithoutCrossReferenceTable.
    QString CrossReferenceTableName() const;
    QString CrossReferenceObjectName() const;
    std::shared_ptr<clsTable> CrossReferenceTable() const;
    /// The referenced table itself serves as cross-reference table.
    bool CrossReferenceTableIsVirtual() const;
    std::shared_ptr<clsDefReferences> References() const;

    // ---- relation, key columns, query selections and fields ------------------------

    /// The container's relation of the same name; null for a multiple reference.
    std::shared_ptr<clsDefRelation> UniqueContainerRefRelation() const;
    std::shared_ptr<clsDefColumn> LinkedContainerOID() const;
    std::shared_ptr<clsDefColumn> LinkedReferenceOID() const;
    std::shared_ptr<clsDefColumn> UniqueContainerRefOIDColumn() const;
    QString UniqueContainerRefOIDColName(bool complete = false) const;
    bool SystemReference() const;
    bool InheritanceReference() const;
    bool ReferencedOwner() const;
    std::shared_ptr<clsTable> ContainerTable() const;
    QString ContainerTableName() const;
    QString ContainerObjectName() const;
    /// The rows of the cross-reference table of a pair; Empty leaves an end out.
    QString GetCrossReferenceQuerySelection(const com::Variant &containerOID, const com::Variant &referencedOID) const;
    QString GetCrossReferenceQuerySelectionEx(const com::Variant &containerOID, const com::Variant &referencedOID,
                                              Kestrel_DatabaseType dbType, const QString &containerPrefix,
                                              const QString &referencedPrefix) const;
    /// The container rows that point to the referenced rows (joined to them without a value).
    QString GetContainerQuerySelection(const com::Variant &referencedOID = com::Variant::missing(),
                                       bool completeName = true) const;
    QString GetContainerQuerySelectionEx(const com::Variant &referencedOID, bool completeName,
                                         Kestrel_DatabaseType dbType, const QString &containerPrefix,
                                         const QString &referencedPrefix) const;
    /// The referenced rows of the container rows given (a sub-select text as a rule).
    QString GetReferencedQuerySelection(const com::Variant &containerOID = com::Variant::missing(),
                                        const QString &containerPrefix = {},
                                        const QString &referencedPrefix = {}) const;
    QString GetReferencedQuerySelectionEx(const com::Variant &containerOID, const QString &containerPrefix,
                                          const QString &referencedPrefix, Kestrel_DatabaseType dbType,
                                          bool completeName = true) const;
    /// The reference belongs to an index of the container (a unique one with the flag).
    bool IndexReference(bool uniqueIndexes = false) const;
    /// "Cod_" + name, "N_" + name, the name itself; a "table." prefix and
    /// brackets or quotes are ignored, and so is letter case.
    bool IsCodeQueryField(const QString &fieldName) const;
    bool IsCountQueryField(const QString &fieldName) const;
    bool IsDescriptionQueryField(const QString &fieldName) const;
    /// Three characters, the reference's name and a field of the referenced
    /// table (or of the tables its references lead to): the column, and the
    /// references walked in `returnPath`.
    bool IsExtendRelateField(const QString &fieldName, std::shared_ptr<clsDefColumn> &field, QString &returnPath,
                             bool originalName = false) const;
    std::shared_ptr<clsDefColumn> GetQueryField(const QString &fieldName) const;
    std::shared_ptr<clsDefColumn> GetQueryFieldEx(const QString &fieldName, QString &returnPath,
                                                  bool originalName = false) const;
    /// A SELECT-list item of a column of the referenced table, aliased by the
    /// name it has in the query; a field the table lacks raises krxrInvalidArgument.
    QString ComposeReferencedFieldForQuery(const QString &fieldName, const QString &fieldNameInQuery) const;
    QString ComposeReferencedFieldForQueryEx(const QString &fieldName, const QString &fieldNameInQuery,
                                             const QString &tableRefPrefix) const;
    QString ComposeReferencedFieldForQueryEx1(const QString &fieldName, const QString &fieldNameInQuery,
                                              const QString &tableRefPrefix, Kestrel_DatabaseType dbType) const;
    QString ComposeContainerFieldForQuery(const QString &fieldName, const QString &fieldNameInQuery) const;
    QString ComposeContainerFieldForQueryEx(const QString &fieldName, const QString &fieldNameInQuery,
                                            const QString &tableRefPrefix) const;
    QString ComposeContainerFieldForQueryEx1(const QString &fieldName, const QString &fieldNameInQuery,
                                             const QString &tableRefPrefix, Kestrel_DatabaseType dbType) const;
    /// The cross-reference table's references to the container and to the referenced table.
    std::shared_ptr<clsDefReference> CrossContainerReference() const;
    std::shared_ptr<clsDefColumn> CrossContainerOID() const;
    std::shared_ptr<clsDefReference> CrossReferencedReference() const;
    std::shared_ptr<clsDefColumn> CrossReferencedOID() const;
    /// The container maps the field name to this reference.
    bool IsQueryField(const QString &fieldName) const;
    /// The database-wide number given at completion; 0 before.
    int16_t ProgressiveID() const;
    /// "C" and "R" followed by the number: alias suffixes of the two sides.
    QString ProgressiveContainerID() const;
    QString ProgressiveReferencedID() const;
    QString CompleteAliasName(const QString &prefix = {}, bool forceAlias = false) const;
    QString CompleteAliasNameEx(const QString &prefix, bool forceAlias, Kestrel_DatabaseType dbType) const;
    /// The column a field name stands for: code, count, description column,
    /// else the referenced table's column of that name.
    std::shared_ptr<clsDefColumn> ColField(const QString &name) const;

    // ---- access, presentation, custom definition ------------------------------------

    bool CanUserAdd() const;
    bool CanUserEdit() const;
    bool CanUserView() const;
    Kestrel_UserAccessLevel UALevelForAdd() const;
    void setUALevelForAdd(Kestrel_UserAccessLevel level);
    /// The current user's level.
    Kestrel_UserAccessLevel UALevel() const;
    Kestrel_UserAccessLevel UALevelForDelete() const;
    Kestrel_UserAccessLevel UALevelForEdit() const;
    void setUALevelForEdit(Kestrel_UserAccessLevel level);
    Kestrel_UserAccessLevel UALevelForView() const;
    void setUALevelForView(Kestrel_UserAccessLevel level);
    QString PresentationName(bool shortName = false, const QString &mergePrevious = {},
                             const QString &mergeBaseLine = {}) const;
    QString PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName = false,
                                       const QString &mergePrevious = {}, const QString &mergeBaseLine = {}) const;
    QString Info() const;
    QString InfoByLanguage(Kestrel_LocaleLanguage language) const;
    void setInfo(const QString &info);
    bool MantainIndirectChangesNotification() const;
    int16_t MinRequired() const;
    /// A language that already has a presentation raises the duplicate-key error.
    std::shared_ptr<clsItemPresentation> AddLanguage(Kestrel_LocaleLanguage language, const QString &presentationName,
                                                     const QString &info = {});
    /// Links the reference through columns of the table's own choosing; an
    /// empty link column stands for its table's key. A multiple reference
    /// naming a cross-reference table raises krxrMissingTable when the
    /// database lacks it and krxrMissingColumnSpec when a link column is
    /// missing; one with a link column but no table uses the referenced table
    /// itself. Nothing changes when it raises.
    std::shared_ptr<clsDefReference>
    SetCustomDefinition(const QString &containerOIDName, const QString &referencedOIDName = {},
                        const QString &crossRefTableName = {},
                        Kestrel_OptionBoolean disableDBReferentialIntegrity = vybDefault);
    QString GroupName() const;
    int16_t GroupIndex() const;
    /// The current user may act on the reference (an owner reference also
    /// asks the referenced table); False with "Operazione non permessa" in
    /// `message`, which also goes to the database's RaiseMessage when asked.
    bool ValidateUALevelForAdd(bool raiseMessage = true, QString *message = nullptr) const;
    bool ValidateUALevelForEdit(bool raiseMessage = true, QString *message = nullptr) const;
    bool ValidateUALevelForView(bool raiseMessage = true, QString *message = nullptr) const;
    bool ValidateUALevelForDelete(bool raiseMessage = true, QString *message = nullptr) const;
    QString CustomContainerOIDName() const;
    QString CustomCrossRefTableName() const;
    QString CustomReferencedOIDName() const;
    /// The DBMS does not enforce the reference with a foreign key; always True
    /// for the link of a child that extends its parent.
    bool DisableDBReferentialIntegrity() const;
    void setDisableDBReferentialIntegrity(bool value);
    std::shared_ptr<clsDefReference> ThisRef() { return shared_from_this(); }

private:
    // What the library's other folders may call is in clsDefReferenceLibrary (definitions_p.h),
    // what only this folder's files call in clsDefReferenceInternal (clsDefReferencesInternal_p.h).
    friend class clsDefReferenceInternal;
    friend class clsDefReferenceLibrary;

    /// Initialises a reference declared through clsDefReferences::Add; a name
    /// with a blank raises krxrInvalidArgument. With `completeNow` it is
    /// completed at once.
    void Define(const std::shared_ptr<clsDefReferences> &references, const QString &name,
                const QString &referencedObjectName, bool multipleElements, bool referencedOwner,
                const QString &codeColumnName, const QString &descriptionColumnName,
                Kestrel_UserAccessLevel levelForEdit, Kestrel_UserAccessLevel levelForView,
                Kestrel_UserAccessLevel levelForAddDelete, const QString &info,
                Kestrel_OptionBoolean maintainIndirectChangesNotification, int16_t minRequired,
                const QString &groupName, bool completeNow);
    /// Completes the declaration once: the referenced table, the code and
    /// description columns, the progressive number.
    void ApplyDefinition();
    /// Builds the cross-reference table of a multiple reference.
    std::shared_ptr<clsTable> BuildCrossReferenceTable();
    /// The relation and link column of a single reference, or the
    /// cross-reference table of a multiple one. Errors carry "[name], " in front.
    void CompleteDefinition();
    /// Writes the reference's row of vy_References; returns its OID. The
    /// registry key of `table`, when the reference is its own, is `tableKey`.
    /// `addTo`, given for the reference of `table`, holds rows of vy_References
    /// among which a read by the reference's name could find none: the new
    /// row is added to them without that read.
    com::Variant DB_UpdateReferenceRow(clsConnection &connection, const clsTable *table = nullptr,
                                       const com::Variant &tableKey = {},
                                       const std::shared_ptr<ado::Recordset> &addTo = {}) const;
    void DB_DeleteReferenceRow(clsConnection &connection) const;
    void SetSystemReference(bool on);
    void SetInheritanceReference(bool on);
    void SetMantainIndirectChangesNotification(bool on);
    void SetMinRequired(int16_t minRequired);
    void SetGroupName(const QString &name);
    /// Stores a group position as it stands (the table renumbers groups).
    void SetGroupIndex(int16_t index);
    void SetCustomContainerOIDName(const QString &name);
    void SetCustomCrossRefTableName(const QString &name);
    void SetCustomReferencedOIDName(const QString &name);

    std::shared_ptr<clsTable> container() const;
    bool validateLevel(Kestrel_UserAccessLevel required, Kestrel_UserAccessLevel (clsTable::*referencedLevel)() const,
                       bool upperCase, bool raiseMessage, QString *message) const;

    class Impl;
    std::unique_ptr<Impl> d;
};
