#pragma once

// Sectors (merchandise categories) of a department, with the defaults of
// their articles: the initial VAT code, a markup per price list and the
// default taxes and contributions. The sector with the empty description
// comes with the table.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Settori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &deleting, bool &inMemory) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
    /// A data source made on the table has nothing done to it.
    bool HandlesSelect() const override { return false; }
};

} // namespace quorvik
