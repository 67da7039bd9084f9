/*
 * Builds the shared program state on the first call to program().
 */
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

namespace quorvik {

ProgramState &program()
{
    static ProgramState state;
    return state;
}

} // namespace quorvik
