#pragma once

// The fields, links and indexes of a user table (owned by its row of
// TabellePersonali): a field's kind is a data type of the library, a single
// or multiple link, or an index. The rules refuse link data on a plain
// field, a link without its table and an index without columns, number new
// fields after every field of every user table, and list fields in that
// order unless asked otherwise.

#include "quorvik/tables/common/TableRules.h"

namespace quorvik {

class CampiPersonali final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override;
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override;

    void OnNewRow(clsDataSource &ds) override;
    void OnUpdateRow(clsDataSource &ds) override;
    void OnSelect(clsDataSource &ds) override;

    /// The kinds of field: a data type of the library (0 and up) or one of these.
    static constexpr int kSingleLink = -1;
    static constexpr int kMultipleLink = -2;
    static constexpr int kIndex = -9;
    /// TipoTabellaCollegata: another user table, or a table of the archive.
    static constexpr int kUserTableLink = 0;
    static constexpr int kDatabaseTableLink = 9;
};

} // namespace quorvik
