#pragma once

// The references a table class declares: a reference is a column that holds
// the OID of a row of another table, named "OID_" followed by the
// reference's name in the physical table.

#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class clsConnection;
class clsDefColumn;
class clsDefReferences;
class clsTable;

class clsDefReference final : public std::enable_shared_from_this<clsDefReference> {
public:
    QString Name() const { return m_name; }
    QString ReferencedObjectName() const { return m_referencedObjectName; }
    QString CodeColumnName() const { return m_codeColumnName; }
    /// The first description column; DescriptionMultipleColumnNames lists them all.
    QString DescriptionColumnName() const;
    QString DescriptionMultipleColumnNames() const { return m_descriptionColumnNames; }
    bool MultipleElements() const { return m_multiple; }
    bool ReferencedOwner() const { return m_referencedOwner; }
    bool SystemReference() const { return m_systemReference; }
    int16_t MinRequired() const { return m_minRequired; }
    /// The table of the referenced object name in the container's database;
    /// raises what the table collection raises for a name it does not hold.
    std::shared_ptr<clsTable> ReferencedTable() const;
    std::shared_ptr<clsTable> ContainerTable() const;
    /// The container table's column that links it to the referenced row: the
    /// custom container column when one is declared, else the container's
    /// OID column for a multiple reference and UniqueContainerRefOIDColumn
    /// for a single one.
    std::shared_ptr<clsDefColumn> LinkedContainerOID() const;
    /// The container table's column that holds a single reference's OID (the
    /// custom container column when one is declared); null for a multiple one.
    std::shared_ptr<clsDefColumn> UniqueContainerRefOIDColumn() const;
    /// The referenced table's code and description columns; null when the
    /// reference names none, or the referenced table has no such column.
    std::shared_ptr<clsDefColumn> CodeColumn() const;
    std::shared_ptr<clsDefColumn> DescriptionColumn() const;
    /// The reference's number in its database, given when the database
    /// registers the table; 0 before.
    int16_t ProgressiveID() const { return m_progressiveID; }

    /// Links the reference through columns of the table's own choosing in
    /// place of the OID columns. A multiple reference naming a cross-reference
    /// table raises krxrMissingTable when the database lacks that table and
    /// krxrMissingColumnSpec when either link column is missing; a multiple
    /// one with a link column but no table uses the referenced table as its
    /// cross-reference table. An empty link column stands for the OID column
    /// of its table. Nothing changes when it raises.
    std::shared_ptr<clsDefReference> SetCustomDefinition(const QString &p_strContainerOIDName,
                                                         const QString &p_strReferencedOIDName = {},
                                                         const QString &p_strCrossRefTableName = {},
                                                         Kestrel_OptionBoolean p_DisableDBReferentialIntegrity = vybDefault);
    QString CustomContainerOIDName() const { return m_customContainerOIDName; }
    QString CustomReferencedOIDName() const { return m_customReferencedOIDName; }
    QString CustomCrossRefTableName() const { return m_customCrossRefTableName; }
    /// The DBMS is not to enforce the reference with a foreign key.
    bool DisableDBReferentialIntegrity() const { return m_disableDBReferentialIntegrity; }
    void setDisableDBReferentialIntegrity(bool value) { m_disableDBReferentialIntegrity = value; }

    /// The object name of a multiple reference's cross-reference table:
    /// "vy_xr_", the container's object name and the reference's name, never
    /// compressed; a custom cross-reference table's own name.
    QString CrossReferenceObjectName() const;

private:
    friend class clsDefReferences;
    // What only the library may call is in clsDefReferenceInternal (clsDefReferencesInternal_p.h).
    friend class clsDefReferenceInternal;
    std::weak_ptr<clsTable> m_table;
    QString m_name;
    QString m_referencedObjectName;
    QString m_codeColumnName;
    QString m_descriptionColumnNames;
    bool m_multiple = false;
    bool m_referencedOwner = false;
    bool m_systemReference = false;
    int16_t m_minRequired = -1;
    int16_t m_progressiveID = 0;
    QString m_customContainerOIDName;
    QString m_customReferencedOIDName;
    QString m_customCrossRefTableName;
    bool m_disableDBReferentialIntegrity = false;
};

class clsDefReferences {
public:
    /// Declares a reference and, for a single one, its OID column in the
    /// table's columns. A name the table already has raises krxrInvalidArgument.
    std::shared_ptr<clsDefReference> Add(const QString &p_strName, const QString &p_strReferencedObjectName,
                                         bool p_blnMultipleElements = false, bool p_blnReferencedOwner = false,
                                         const QString &p_strCodeColumnName = {},
                                         const QString &p_strDescriptionColumnName = {},
                                         Kestrel_UserAccessLevel p_UALevelForEdit = krulUserMissingParam,
                                         Kestrel_UserAccessLevel p_UALevelForView = krulUserMissingParam,
                                         Kestrel_UserAccessLevel p_UALevelForAddDelete = krulUserMissingParam,
                                         const QString &p_strInfo = {},
                                         Kestrel_OptionBoolean p_MaintainIndirectChangesNotification = vybDefault,
                                         int16_t p_intMinRequired = -1, const QString &p_strGroupName = {});
    int16_t Count() const { return int16_t(m_items.size()); }
    /// The reference at a position from 1, or of a name (without regard to
    /// case); a failing lookup raises krxrInvalidArgument.
    std::shared_ptr<clsDefReference> Item(int position) const;
    std::shared_ptr<clsDefReference> Item(const QString &name) const;
    /// True with the reference when the table has one of that name.
    bool Exist(const QString &name, std::shared_ptr<clsDefReference> &reference) const;
    std::shared_ptr<clsTable> Table() const { return m_table.lock(); }

private:
    // What only the library may call is in clsDefReferencesInternal (clsDefReferencesInternal_p.h).
    friend class clsDefReferencesInternal;
    [[noreturn]] void raiseMissing(const QString &item) const;

    std::weak_ptr<clsTable> m_table;
    std::vector<std::shared_ptr<clsDefReference>> m_items;
};
