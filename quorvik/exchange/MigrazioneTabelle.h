#pragma once

// The steps of the data migration, one row per destination table and
// profile: what origin (a table, a criterion or a whole query of another
// database) feeds which table of the program, in which place of the run's
// order, as a complete or a differential update, with the scripts that
// filter the origin's records and move the restart date, and the options
// for errors, incomplete rows, the destination's rules and deleted
// references. The step owns its field mappings (MigrazioneCampi) through
// the multiple reference Campi.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class MigrazioneTabelle final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

/// The field mappings of a migration step: the destination column, the
/// origin field whose value feeds it (or none) and the script body that
/// turns one into the other.
class MigrazioneCampi final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
};

} // namespace quorvik
