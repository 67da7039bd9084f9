#pragma once

// The users' own tables: one row per table, owning the rows of its fields,
// links and indexes (CampiPersonali). Each saved change of a row raises its
// version, and the user-table builder brings the archive's table "My_" +
// NomeTabella to that version the next time it meets it.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TabellePersonali final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
};

} // namespace quorvik
