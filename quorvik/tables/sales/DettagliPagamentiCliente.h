#pragma once

// The instalments of a customer payment: each an amount due or paid, with
// its due date, method and kind, and its state (open, paid, paid but to be
// verified, insolvent, annulled). An instalment books its payment and, when
// insolvent, its reversal in the cash book, and an insolvent instalment is
// followed by a new one for the same amount, tied to it by a mark in both
// notes. Rows exist only inside a payment. How a table class is written:
// see subjects/Comuni.h.

#include "quorvik/tables/common/PaymentRules.h"
#include "quorvik/tables/common/TableRules.h"

#include "com/Variant.h"

namespace quorvik {

class DettagliPagamentiCliente final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnSelect(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                 bool &remove, bool &inMemory) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &remove, bool &inMemory) override;
    void OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

private:
    // The payment numbered last and its last instalment number: the rows a
    // payment gets before it is written are numbered without a query.
    tables::InstalmentNumbers m_numbers;
};

} // namespace quorvik
