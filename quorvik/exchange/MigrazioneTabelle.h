#pragma once

// The table profiles of the data migration, one row per destination table
// and profile. Only what the event table refers to is declared here (the
// destination's name and the profile); the migration itself, which owns the
// rest of the table, comes later and adds its columns at its own version.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class MigrazioneTabelle final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
};

} // namespace quorvik
