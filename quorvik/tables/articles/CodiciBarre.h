#pragma once

// Barcode layouts: for each first character of a barcode, where its article
// code, quantity and amount are and how the amount is read. A new layout
// reads a 13-character code from the first character on.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class CodiciBarre final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
