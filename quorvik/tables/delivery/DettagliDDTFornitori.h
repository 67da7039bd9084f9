#pragma once

// The warehouse rows of a supplier's delivery note: one article received
// each, with its quantity, prices, discount, amounts and its share of the
// note's charges. A row is an article row plus its own columns; what no
// supply has taken over of its quantity stays in the article's stock, and
// the row keeps the article's purchase prices, charges and supplier data.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"
#include "quorvik/tables/delivery/SupplierNoteRows_p.h"

namespace quorvik {

class DettagliDDTFornitori final : public tables::BusinessTable {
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
