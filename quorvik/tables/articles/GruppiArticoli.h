#pragma once

// Named sets of articles (groups, kits, promotions, shop-window series):
// GruppiArticoli holds the sets, DettagliGruppiArticoli their members, each
// an article with the description, quantity, final price and picture it is
// shown with in the set.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class GruppiArticoli final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
};

class DettagliGruppiArticoli final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &deleting, bool &inMemory) override;
};

} // namespace quorvik
