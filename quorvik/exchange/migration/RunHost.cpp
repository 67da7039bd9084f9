/*
 * Supplies RunHost's destructor and its default folder making, which is handed on to modOSWinUtil.
 */
#include "quorvik/exchange/migration/RunHost.h"

#include "os/modOSWinUtil.h"

namespace quorvik::migration {

RunHost::~RunHost() = default;

void RunHost::createFileFolders(const QString &path) { modOSWinUtil::CreateFileFolders(path, false); }

} // namespace quorvik::migration
