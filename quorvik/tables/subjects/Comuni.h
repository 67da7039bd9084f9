#pragma once

// Towns: name, postal code, province and nation. Every address of the
// system points at one; the town with an empty name stands for "no town"
// and is neither changed nor deleted.
//
// How a table class is written; every table of the program copies this one:
// - One class per table, named as the table, deriving from
//   tables::BusinessTable (itfDefTable and itfSetData in one object, which
//   receives its own data events). The header shows only the handlers the
//   table uses; every other one keeps the library's empty default.
// - The structure is data in the .cpp: an IdentityDesign, then ColumnDesign,
//   ReferenceDesign and IndexDesign rows in declaration order
//   (TableDesign.h); DefineIdentity and DefineStructure only hand them to
//   the library, and declare under an option what exists only under it.
// - Each rule is one function of the .cpp named for what it does to the
//   shop's data (keepBlankTown, mergeDuplicateTowns); a handler only picks
//   the rules for the column or the moment, in a few lines. Column and
//   reference names are compared exactly, as the library passes them.
// - Refusals, questions and seeds go through the data source
//   (tables::refuseChange, confirmRenaming, addRow); upgrade statements are
//   UpgradeSql rows run by runUpgrade, one row per statement.
// - Its tests (quorvik/tests/tables/) run on SQLite and MariaDB over the
//   program's real archive: tables of cases through data sources, and each
//   upgrade on a table made at its old version with rows in it.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class Comuni final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnDeleteRow(clsDataSource &ds) override;
    void OnUpdatedTableStruct(clsDataSource &ds, double version, double oldVersion, bool created) override;
};

} // namespace quorvik
