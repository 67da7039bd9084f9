#pragma once

// Private to the files of definitions/: the members of clsDefReference and clsDefReferences that only
// they call. What the library's other folders call is in definitions/definitions_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "definitions/clsDefReferences.h"
#include "definitions/definitions_p.h"

class clsDefReferenceInternal final : public clsDefReferenceLibrary {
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
    static void SetMantainIndirectChangesNotification(clsDefReference &reference, bool on)
    {
        return reference.SetMantainIndirectChangesNotification(on);
    }
    static void SetMinRequired(clsDefReference &reference, int16_t minRequired)
    {
        return reference.SetMinRequired(minRequired);
    }
    static void SetGroupName(clsDefReference &reference, const QString &name) { return reference.SetGroupName(name); }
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

class clsDefReferencesInternal final : public clsDefReferencesLibrary {
public:
    clsDefReferencesInternal() = delete;
};
