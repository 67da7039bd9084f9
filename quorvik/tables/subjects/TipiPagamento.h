#pragma once

// Payment types: how a payment is made and settled, its instalment scheme,
// bank charges and e-invoice payment mode. The type with an empty
// description stands for "no payment type" and is neither changed nor
// deleted; renaming a stored type asks first, since every document shows it.
// How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TipiPagamento final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
