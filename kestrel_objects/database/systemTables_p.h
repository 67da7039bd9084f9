#pragma once

// Private to kestrel_objects/database: the table classes of the library's
// system tables, in the order the database registers them.

#include <memory>
#include <vector>

class itfDefTable;

namespace kestrel::database {

/// New instances of tblMainProperties, tblLoggedUsers, tblLockedRows,
/// tblLockedCustomRows, tblDataChanges and tblReferences.
std::vector<std::shared_ptr<itfDefTable>> librarySystemTables();

} // namespace kestrel::database
