#pragma once

// Business activities of customers and suppliers, each with the tax regime
// a subject takes when it has none; the activity with an empty description
// stands for "no activity" and is neither changed nor deleted. (The class
// bears the table's name, accent included; the file name is plain.)
// How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Attività final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
