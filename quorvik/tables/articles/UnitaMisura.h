#pragma once

// Units of measure: the code, description, packaging and printed symbol of
// the unit an article is counted, weighed or timed in, and whether its
// quantities take decimals. A new archive holds ten units; a new article
// takes the one named by the setting Default_UnitaMisura.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class UnitaMisura final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
    /// A data source made on the table has nothing done to it.
    bool HandlesSelect() const override { return false; }
};

} // namespace quorvik
