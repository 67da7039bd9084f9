#pragma once

// Carriers, heirs of the subjects: a code and the attached documents they
// own. The carrier with an empty code stands for "no carrier": it is never
// deleted and its code never changes. How a table class is written: see
// Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Vettori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
