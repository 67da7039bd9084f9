#pragma once

// Free articles: goods, services and charges sold, bought or ordered
// without a warehouse article, with their last prices, VAT code, unit, a
// type that decides how they count for stock, quantities, totals and price
// history. Every free row of a document extends a row of this table.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class ArticoliLiberi final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
