#pragma once

// Private to the data source's links road: the members of clsDataSource that
// only the road's files call. What several roads call is in
// clsDataSourceInternal_p.h, the base of this header's class.

#include "datasource/clsDataSourceInternal_p.h"

class clsDataSourceLinksRoad final : public clsDataSourceInternal {
public:
    clsDataSourceLinksRoad() = delete;

    // ---- linked data sources ---------------------------------------------------------------
    static void SetParentOIDValue(DS &ds, const com::Variant &oid, bool markResync);
    static bool ParentRecordEditing(const DS &ds, const QString &objectName);
    static bool ParentRecordChanging(const DS &ds, const QString &objectName);
    /// What a derived data source takes over: the confirmations switched on,
    /// the multi-user access (the locking not on a system table).
    static void PassConfirmationsAndAccess(DS &from, DS &to);
    /// The binding was made by a hierarchy-integrity check.
    static bool ContainerBoundForIntegrity(const DS &ds);
    // Setting the parent and the hierarchy-integrity check.
    /// SetParent with the parent given as an OID or (when not null) a data source.
    static void SetParentEx(DS &ds, const com::Variant &oid, const DSPtr &parentDS, const QString &parentName);
    /// The link rows of a multiple reference: of the current row, or of every
    /// container row with `allContainers`.
    static DSPtr GetCrossReferenceInternal(DS &ds, const com::Variant &item, const com::Variant &referencedOID,
                                           int32_t maxRows, bool allContainers, bool readOnly);
    /// The container and child-filter criteria join the selection; both bindings are dropped.
    static void UnbindContainerAndChild(DS &ds);

    // ---- reference elements (clsDataSource_refelements.cpp) ---------------------------------
    /// Sets the reference back to `value` while the row counts as cancelling;
    /// a failure only shows as the saved error.
    static void RestoreReferenceValue(DS &ds, const QString &referenceName, const com::Variant &value,
                                      bool skipBeforeNotify, bool disableOwner, LevelPtr &level);
    /// OnUpdateReference again for the referenced row, while cancelling;
    /// failures are saved. The notification's answer.
    static bool RenotifyReferenceUpdate(DS &ds, const QString &referenceName, DSPtr &referenced,
                                        const com::Variant &value, LevelPtr &level);
    /// AddCrossReferenceElement for an element whose row the server has
    /// just numbered: its link is looked for nowhere.
    static bool AddNumberedElementLink(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                       const com::Variant &referencedOID);
    /// The values NewRow was given, while its row is being built (else none).
    static DS::FieldValues PendingNewRowFields(const DS &ds);
    /// Removes the elements the data names; `forceDelete` deletes their rows
    /// also where the reference does not own them.
    static void RefDeleteEx(DS &ds, const QString &referenceName, const com::Variant &data,
                            bool skipDeleteOwnedIfReferenced, bool forceDelete);
};
