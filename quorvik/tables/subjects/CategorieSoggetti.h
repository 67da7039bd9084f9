#pragma once

// Categories of subjects: a free description (the legal form as the user
// names it) and the kind of party (company, sole proprietorship, private
// person, other). The category with an empty description stands for "no
// category" and is neither changed nor deleted.
// How a table class is written: see Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class CategorieSoggetti final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
