#pragma once

// The program's open archive as the session holds it: the database defined
// from the program's definition, whether it is ready, and the access mode
// and transaction use of the options on its connection.

#include "definitions/itfDefTable.h"

namespace quorvik {

/// Defines the program's database (its definition `db`, the program's name,
/// the program's event receiver, no currency, Italian) and makes it the
/// program's database at the access level given. What the definition
/// raises reaches the caller.
void DefineApplicationDatabase(Kestrel_UserAccessLevel &level);
/// The program's database and connection are both set and the database is ready.
bool IsDatabaseReady();
/// Gives the program's connection, when there is one, the configured access
/// mode and transaction use.
void ApplyConnectionSettings();

} // namespace quorvik
