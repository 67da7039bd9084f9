#pragma once

// Further codes an article is known by, such as a supplier's code for it;
// a code without a supplier holds for all. Articles share code rows through
// their reference CodiciCorrelati.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class CodiciCorrelati final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
