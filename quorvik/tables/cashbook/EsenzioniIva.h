#pragma once

// Reasons for which a sale carries no VAT, each with its e-invoice nature
// code and the stamp duty that goes with it. The reason with an empty text
// stands for "no exemption" and is neither changed nor deleted.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class EsenzioniIva final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
