#pragma once

// Documents kept for a customer, supplier, carrier or producer, owned by
// that subject: date, sub-folder, files and notes. The file column names
// every file of the owner's folder of documents.
// How a table class is written: see subjects/Comuni.h.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Documenti final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateField(clsDataSource &ds, QString &column) override;
};

} // namespace quorvik
