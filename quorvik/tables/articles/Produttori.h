#pragma once

// Producers (manufacturers and brands) of the articles: a subject with a
// code, a reference name and a brand, and the documents attached to it.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Produttori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnSelect(clsDataSource &ds) override;
};

} // namespace quorvik
