#pragma once

// The free rows of a sales document: occasional articles, services and
// charges typed for the document, each a free article plus the row's own
// columns, with the same rules as the warehouse rows but for the list
// price, the price limit and the date of last sale.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"
#include "quorvik/tables/sales/SaleRows_p.h"

namespace quorvik {

class DettagliVenditeLib final : public tables::BusinessTable, public tables::NumberedRows {
public:
    tables::RowPositions &rowPositions() override { return m_positions; }

    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    std::optional<QStringList> HeardColumns(const clsTable &table) const override;
    std::optional<QStringList> HeardReferences(const clsTable &table) const override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &remove, bool &inMemory) override;
    // The rule reads what it needs of the element through the row.
    bool ReadsReferencedSource() const override { return false; }
    void OnSelect(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

private:
    tables::RowPositions m_positions;
};

} // namespace quorvik
