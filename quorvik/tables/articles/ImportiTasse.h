#pragma once

// An amount (VAT excluded) of one kind of tax or contribution, shared by
// the articles and the sectors that refer to it: each kind and amount is
// one row.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class ImportiTasse final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
};

} // namespace quorvik
