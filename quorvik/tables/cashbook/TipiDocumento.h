#pragma once

// Document types: how the documents of a type are numbered and printed,
// whether they are posted, which parties and operations they serve, the
// default rounding of their rows and their e-invoice code. Renaming a
// stored type asks first, since every document shows it.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class TipiDocumento final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
