#pragma once

// The users' own tables: from a row of TabellePersonali and its fields, the
// table "My_" + NomeTabella declared to the library and brought up to date
// in the archive. A definition whose version the declared table has already
// costs one lookup. Errors go to the common error box.

#include <memory>

class clsDataSource;

namespace quorvik::modGlobal {

/// Declares again, and updates in the archive, the user table of the
/// current row of `row` when its version differs from the declared one; a
/// table it links to that is not declared yet is built first. An invalid
/// row does nothing. Never raises: an error is shown and ends the build.
void BuildUserTable(std::shared_ptr<clsDataSource> &row);

} // namespace quorvik::modGlobal
