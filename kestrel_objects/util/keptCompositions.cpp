#include "util/keptCompositions_p.h"

#include "database/clsDatabase.h"
#include "database/database_p.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

namespace kestrel {

bool compositionsUnheard(const clsTable &table)
{
    if (modLibTools::IsTraceEnabled() || modOSWinUtil::IsDebugMode()) return false;
    const auto database = table.Database();
    return !database || !clsDatabaseLibrary::HasBuildSQLListeners(*database);
}

} // namespace kestrel
