#pragma once

// Reasons of the trading documents (sale, purchase, return, goods on
// approval or consignment, repair, credit note): what they move, which
// operations and parties they serve, whether on account of a third party,
// and an e-invoice code that replaces the document type's. Renaming a
// stored reason asks first. How a table class is written: see
// subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Causali final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
