#pragma once

// Stores and warehouses that hold the articles: a short code, a name and a
// description. A new archive holds the sales warehouse "Magazzino" with the
// empty code; stores added later get progressive two-digit codes.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Depositi final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
    /// A data source made on the table has nothing done to it.
    bool HandlesSelect() const override { return false; }
};

} // namespace quorvik
