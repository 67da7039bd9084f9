#pragma once

// Departments in the cash register's sense: the number the register books a
// sale under, a default VAT code, an image and whether the quick functions
// show it. The department with the empty description comes with the table,
// takes the new sectors and is neither renamed nor deleted.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Reparti final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                           bool &deleting, bool &inMemory) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
