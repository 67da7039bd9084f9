#pragma once

// The users' own tables: the declaration of a personal table from its row of
// TabellePersonali. Not built yet: it declares nothing and answers False, so
// that its callers go on with the table as the database has it.

#include <memory>

class clsDataSource;

namespace quorvik::modGlobal {

/// Makes sure the table "My_" + NomeTabella of the current row of `row` is
/// declared and up to date; false when it did nothing.
bool BuildUserTable(std::shared_ptr<clsDataSource> &row);

} // namespace quorvik::modGlobal
