#pragma once

// The table class of a cross-reference table: the pairs of container and
// referenced row OIDs of one multiple reference. Each multiple reference
// makes one and names its table (library-internal).

#include "definitions/itfDefTable.h"

#include <memory>

class tblCrossReference final : public itfDefTable,
                                public itfSetData,
                                public std::enable_shared_from_this<tblCrossReference> {
public:
    /// Version 3.1, add and edit level krulUserSystem; the table's name is
    /// the one its reference gives.
    void DefineIdentity(clsDefTableIdentity &identity) override;
    /// OID_ContainerTable and OID_ReferencedTable, unique together.
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override;
    /// A link row's two references are its whole content: nothing to do when they change.
    bool HandlesReferenceUpdates() const override { return false; }
    /// Archives before structure 1.1 could hold repeated rows: the rows that
    /// share an OID, then the repeated pairs, keep only their first row.
    void OnUpdatedTableStruct(clsDataSource &p_objDS, double p_dblCurVersion, double p_dblOldVersion,
                              bool p_blnCreated) override;
};
