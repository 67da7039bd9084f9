#pragma once

// Suppliers: a subject with its code, reference name, delivery time,
// withholding tax, whether it is a habitual supplier and whether its
// selling prices count for the list prices, and its commercial defaults.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Fornitori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnSelect(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
