#pragma once

// Kinds of taxes and contributions that weigh on an article's price besides
// VAT (a tax or a contribution, enabled or not). A new archive holds
// "COBAT" and "RAEE"; a disabled kind stays referenced but no longer counts.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TipiTassa final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
