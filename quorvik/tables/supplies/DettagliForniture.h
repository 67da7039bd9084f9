#pragma once

// The warehouse rows of a supply: one article loaded each, with its
// quantity, purchase prices, discount, amounts, VAT and share of the
// supply's charges. A row is an article row plus its own columns; it loads
// the article's stock and keeps its supplied totals, purchase prices,
// charges per unit and supplier data as it is added, changed and deleted.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"
#include "quorvik/tables/supplies/SupplyRows_p.h"

namespace quorvik {

class DettagliForniture final : public tables::BusinessTable, public tables::NumberedRows {
public:
    tables::RowPositions &rowPositions() override { return m_positions; }

    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnMove(clsDataSource &ds) override;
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
