#pragma once

// VAT codes: code, description, rate, the cash-register department that
// sales at that rate use by default, and the nature of a code of 0 %. A changed default department is
// offered to every department of the code when the code is saved.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class CodiciIva final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
    /// A data source made on the table has nothing done to it.
    bool HandlesSelect() const override { return false; }
};

} // namespace quorvik
