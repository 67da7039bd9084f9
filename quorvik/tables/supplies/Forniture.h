#pragma once

// Supplies: the purchase documents of the suppliers (invoices, notes and
// the like) that load goods into the warehouse. A supply owns its rows and
// its payment, keeps its totals, charges and withholding in step with its
// rows, takes its supplier's exemption and prices, warns of a document
// entered twice or numbered out of step, spreads its charges over the rows
// once confirmed, and leaves the delivery notes and orders it fulfilled
// when it is deleted. How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Forniture final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                 bool &remove, bool &inMemory) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &remove, bool &inMemory) override;
    void OnSelect(clsDataSource &ds) override;
    void OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
