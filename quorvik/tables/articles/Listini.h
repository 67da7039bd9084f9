#pragma once

// Price lists: a description, a default markup and a note. The base list
// "< BASE >" comes with the table and stands for the article's own selling
// price: it is neither renamed nor deleted, and its markup is the one new
// articles start with. Deleting another list removes the sectors' and the
// articles' rows of that list first.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Listini final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

/// The description of the base price list.
inline const QString kBasePriceList = QStringLiteral("< BASE >");

/// Narrows the price lists a row may choose to those other than the base list.
void leaveOutBasePriceList(clsDataSource &lists);

} // namespace quorvik
