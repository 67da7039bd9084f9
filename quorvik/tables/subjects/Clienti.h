#pragma once

// Customers: a subject with its code, default discount, state, birth date
// and commercial defaults (price list, agent, usual payment and bank,
// default VAT). Saving a customer asks for the e-invoice address when it
// has neither a certified mail address nor a recipient code.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Clienti final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnSelect(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
