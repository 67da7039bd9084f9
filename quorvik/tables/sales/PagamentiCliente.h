#pragma once

// The payment of one customer sale: amount, advance, withholding, payment
// type and instalments, the amount still open and whether it is settled,
// the banks, and the cash-book movement that records it. The payment keeps
// its instalments (built from the payment type), the customer's sales
// total and its movement in step with itself. How a table class is
// written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class PagamentiCliente final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                 bool &remove, bool &inMemory) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &remove, bool &inMemory) override;
    void OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
