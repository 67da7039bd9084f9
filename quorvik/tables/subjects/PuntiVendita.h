#pragma once

// The business's points of sale or distribution, each with a one-digit
// code; "0" "Sede" is the head office. How a table class is written: see
// Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class PuntiVendita final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
