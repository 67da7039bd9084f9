#pragma once

// Percentages by price band: for one rule type (1, the default discount),
// a band of prices from an optional lower to an optional upper amount and
// the percentage of a price inside it. The table writes each rule's
// description itself.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class RegoleFascePrezzo final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
};

} // namespace quorvik
