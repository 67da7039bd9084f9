#include "quorvik/schema/ApplicationDatabase.h"

#include "quorvik/schema/db.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"

namespace quorvik {

void DefineApplicationDatabase(Kestrel_UserAccessLevel &level)
{
    ProgramState &state = program();
    state.database = clsKestrel::DefineDatabase(std::make_shared<db>(), kExecutableName, state.eventReceiver);
    state.database->setUALevel(level);
}

bool IsDatabaseReady()
{
    const ProgramState &state = program();
    return state.connection && state.database && state.database->State() == krxsReady;
}

void ApplyConnectionSettings()
{
    ProgramState &state = program();
    if (!state.connection) return;
    state.connection->setAccessType(Kestrel_AccessType(state.options.AccessMode));
    state.connection->setUseTransaction(state.options.UseTransaction);
}

} // namespace quorvik
