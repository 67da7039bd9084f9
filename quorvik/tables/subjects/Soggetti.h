#pragma once

// What every party of the business has in common (name, addresses, fiscal
// and e-invoice data, contacts, category, activity, currency, VAT
// exemption, totals): the parent table of customers, suppliers, agents,
// carriers and producers. Storing a VAT number or tax code that is not well
// formed asks first, except while documents are imported from another
// program. How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Soggetti final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &deleted, bool &inMemory) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
