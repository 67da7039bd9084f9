#pragma once

// Remembered resolutions of the conflicts met when rows are copied between
// archives of different points of sale: for one pair of points of sale, the
// key of a row on the local side paired with the key of the row on the other
// side. The rows are temporary data: backups and the tools' table lists leave
// them out. The table has no rules of its own.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class GestioneConflitti final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
};

} // namespace quorvik
