#pragma once

// Bills of materials: the lines of a composed article, each extending the
// row of a component (a warehouse article seen through ComponentiArticoli,
// or a free article) with the quantity needed, whether it moves the
// document's totals, and its position in the list. Lines are numbered by
// position as they are added.

#include "quorvik/tables/common/TableRules.h"

#include "com/Variant.h"

namespace quorvik {

/// The numbering and checks both kinds of lines share.
class BillOfMaterialsLines : public tables::BusinessTable {
public:
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnSelect(clsDataSource &ds) override;

private:
    // The composed article the next position was worked out for, and that
    // position: further lines of the same article need no query.
    com::Variant m_containerOID;
    int32_t m_nextPosition = 0;
    void numberNewLine(clsDataSource &ds);
};

/// Lines of warehouse articles.
class DistintaBaseArticoli final : public BillOfMaterialsLines {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;
    void OnSelectParent(clsDataSource &ds, std::shared_ptr<clsDataSource> &parent) override;
};

/// Lines of free articles.
class DistintaBaseArticoliLib final : public BillOfMaterialsLines {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
};

} // namespace quorvik
