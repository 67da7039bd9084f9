#pragma once

// Accompanying invoices: sales documents that travel with the goods, so
// that besides everything a sale holds they carry the shipping data of a
// delivery note (destination, carriers, port terms, parcels, weight, goods
// appearance, shipping and delivery dates). Each is a sales document row
// plus one row of this table. How a table class is written: see
// subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class VenditeAccompagnatorie final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &remove, bool &inMemory) override;
};

} // namespace quorvik
