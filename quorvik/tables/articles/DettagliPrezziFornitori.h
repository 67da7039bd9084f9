#pragma once

// One supplier's prices and quantities for one article: the last purchase
// price, the average from the supplier's totals, a list selling price, the
// totals of the loads, what the supplier has in stock or arriving, and the
// history of the prices. The rows belong to their article.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class DettagliPrezziFornitori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
    /// Its rules hear no reference's change: a supplier linked to a row is
    /// checked for, not read to be handed to them.
    bool HandlesReferenceUpdates() const override { return false; }
};

} // namespace quorvik
