#pragma once

// Nations, each with an optional code (normally the two-letter ISO one);
// towns refer to them. The row "Italia" is neither changed nor deleted.
// How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Nazioni final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
