#include "quorvik/ui/rules/modGlobal_userTables.h"

namespace quorvik::modGlobal {

bool BuildUserTable(std::shared_ptr<clsDataSource> &) { return false; }

} // namespace quorvik::modGlobal
