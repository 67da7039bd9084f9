#pragma once

// The instalments of a supplier payment: the advance, the withholdings,
// the instalments proper and the balance, each with its due date, mode,
// paid and cancelled flags, its yearly number and, once paid or cancelled
// and to be booked, its own cash-book movement. How a table class is
// written: see subjects/Comuni.h.

#include "quorvik/tables/common/PaymentRules.h"
#include "quorvik/tables/common/TableRules.h"

#include "com/Variant.h"

namespace quorvik {

class DettagliAcquistoFornitori final : public tables::BusinessTable {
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
    void OnNewReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference) override;
    void OnSelect(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;

private:
    tables::InstalmentNumbers m_numbers;
};

} // namespace quorvik
