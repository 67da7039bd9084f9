#pragma once

// Library-private: the members of clsDefReference and clsDefReferences that only
// KestrelObjects calls (the pattern is described in
// connection/clsConnectionInternal_p.h).

#include "definitions/clsDefReferences.h"

class clsDefReferenceInternal final {
public:
    clsDefReferenceInternal() = delete;

    /// Initialises a reference declared through clsDefReferences::Add; a name
    /// with a blank raises krxrInvalidArgument. With `completeNow` it is
    /// completed at once.
    static void Define(clsDefReference &reference, const std::shared_ptr<clsDefReferences> &references,
                       const QString &name, const QString &referencedObjectName, bool multipleElements,
                       bool referencedOwner, const QString &codeColumnName, const QString &descriptionColumnName,
                       Kestrel_UserAccessLevel levelForEdit, Kestrel_UserAccessLevel levelForView,
                       Kestrel_UserAccessLevel levelForAddDelete, const QString &info,
                       Kestrel_OptionBoolean maintainIndirectChangesNotification, int16_t minRequired,
                       const QString &groupName, bool completeNow)
    {
        return reference.Define(references, name, referencedObjectName, multipleElements, referencedOwner,
                                codeColumnName, descriptionColumnName, levelForEdit, levelForView, levelForAddDelete,
                                info, maintainIndirectChangesNotification, minRequired, groupName, completeNow);
    }
    /// Completes the declaration once: the referenced table, the code and
    /// description columns, the progressive number.
    static void ApplyDefinition(clsDefReference &reference) { return reference.ApplyDefinition(); }
    /// Builds the cross-reference table of a multiple reference.
    static std::shared_ptr<clsTable> BuildCrossReferenceTable(clsDefReference &reference)
    {
        return reference.BuildCrossReferenceTable();
    }
    /// The relation and link column of a single reference, or the
    /// cross-reference table of a multiple one. Errors carry "[name], " in front.
    static void CompleteDefinition(clsDefReference &reference) { return reference.CompleteDefinition(); }
    /// Writes the reference's row of vy_References; returns its OID.
    static com::Variant DB_UpdateReferenceRow(const clsDefReference &reference, clsConnection &connection)
    {
        return reference.DB_UpdateReferenceRow(connection);
    }
    static void DB_DeleteReferenceRow(const clsDefReference &reference, clsConnection &connection)
    {
        return reference.DB_DeleteReferenceRow(connection);
    }
    static void SetSystemReference(clsDefReference &reference, bool on) { return reference.SetSystemReference(on); }
    static void SetInheritanceReference(clsDefReference &reference, bool on)
    {
        return reference.SetInheritanceReference(on);
    }
    static void SetMantainIndirectChangesNotification(clsDefReference &reference, bool on)
    {
        return reference.SetMantainIndirectChangesNotification(on);
    }
    static void SetMinRequired(clsDefReference &reference, int16_t minRequired)
    {
        return reference.SetMinRequired(minRequired);
    }
    static void SetGroupName(clsDefReference &reference, const QString &name) { return reference.SetGroupName(name); }
    /// Stores a group position as it stands (the table renumbers groups).
    static void SetGroupIndex(clsDefReference &reference, int16_t index) { return reference.SetGroupIndex(index); }
    static void SetCustomContainerOIDName(clsDefReference &reference, const QString &name)
    {
        return reference.SetCustomContainerOIDName(name);
    }
    static void SetCustomCrossRefTableName(clsDefReference &reference, const QString &name)
    {
        return reference.SetCustomCrossRefTableName(name);
    }
    static void SetCustomReferencedOIDName(clsDefReference &reference, const QString &name)
    {
        return reference.SetCustomReferencedOIDName(name);
    }
};

class clsDefReferencesInternal final {
public:
    clsDefReferencesInternal() = delete;

    static void SetTable(clsDefReferences &references, const std::shared_ptr<clsTable> &table)
    {
        return references.SetTable(table);
    }
    static const kestrel::KeyedCollection<clsDefReference> &GetCollection(const clsDefReferences &references)
    {
        return references.GetCollection();
    }
};
