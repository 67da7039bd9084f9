#pragma once

// The warehouse rows of a supplier order: one article each, with the
// quantity ordered and loaded, the supplier's list price, discount,
// amounts and VAT. What is still to come stays in the article's quantity
// on order from suppliers.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class DettagliOrdiniFornitori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &remove, bool &inMemory) override;
    void OnSelect(clsDataSource &ds) override;
    void OnSetParent(clsDataSource &ds, QString &parentTable) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

private:
    tables::RowPositions m_positions;
};

} // namespace quorvik
