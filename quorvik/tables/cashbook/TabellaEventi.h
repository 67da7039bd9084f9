#pragma once

// The operations the scheduler runs unattended, and their groups: each
// event with its kind, recurrence, daily window, next and last run, place
// in its group and filters; a group can be switched off as a whole. New
// events go into the default group (the one without a description), which
// can be neither changed nor deleted. The filters and the profile must fit
// the kind of event when a form validates the row.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TabellaEventi final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

class TabellaGruppiEventi final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
