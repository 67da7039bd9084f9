#pragma once

// The free rows of a supplier's delivery note: occasional articles,
// services and charges received, kept in the free-articles table. They
// move the free article's stock by what no supply has taken over and keep
// no purchase history. How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"
#include "quorvik/tables/delivery/SupplierNoteRows_p.h"

namespace quorvik {

class DettagliDDTFornitoriLib final : public tables::BusinessTable {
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
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

private:
    tables::RowPositions m_positions;
};

} // namespace quorvik
