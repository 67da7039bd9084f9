#pragma once

// Kinds of documents an order can require from the other party
// (conformity declarations, safety data sheets, manuals).
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TipiAllegato final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
