#pragma once

// Private to the library: the table classes of the library's system tables,
// in the order the database registers them.

#include "util/KestrelTypes.h"

#include <QString>

#include <memory>
#include <vector>

class clsDefTableIdentity;
class itfDefTable;
enum Kestrel_UserAccessLevel : int32_t;

namespace kestrel::database {

/// The structure version of the library's system tables.
constexpr double kSystemTablesVersion = 3.1;

/// A system table's identity: its physical name (none for an empty one),
/// version 3.1 and the level needed to add and edit its rows.
void setSystemIdentity(clsDefTableIdentity &identity, const QString &name, Kestrel_UserAccessLevel level);

/// New instances of every system table class, in registration order:
/// vy_Parameters, vy_MainProperties, vy_LoggedUsers, vy_LockedRows,
/// vy_LockedCustomRows, vy_DataChanges, vy_References, vy_Inheritances.
std::vector<std::shared_ptr<itfDefTable>> librarySystemTables();
/// The multi-user services' four: logged users, locked rows, locked custom
/// rows, data changes.
std::vector<std::shared_ptr<itfDefTable>> multiUserSystemTables();

} // namespace kestrel::database
