#pragma once

// Sales documents: receipts, invoices, credit notes and returns to a
// customer. A document owns its warehouse rows, its free rows and its
// payment, is numbered by document type and year, keeps its totals in step
// with every row, charge and VAT exemption, takes its customer's price
// list, VAT and exemptions, and refuses to go while its electronic invoice
// is being sent or was accepted. How a table class is written: see
// subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Vendite final : public tables::BusinessTable {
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
