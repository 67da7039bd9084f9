#pragma once

// A sector's own markup for one price list; it comes before the list's
// default markup for the sector's articles.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class DettagliListinoSettori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &deleting, bool &inMemory) override;
    void OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
};

} // namespace quorvik
