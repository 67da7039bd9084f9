#pragma once

// The program's users: a unique name, the stored form of the password, an
// access level and the lock on changing stock quantities by hand. Operators
// of administrator level or above are never deleted.
// How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Operatori final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
