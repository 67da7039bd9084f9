#include "vy_db_data_tree/VyDBTreeDesign.h"

#include "vy_db_data_tree/VyDBTree.h"

namespace vy::kind {

const ui::ControlKind VyDBTree = ui::kindOf<vy::VyDBTree>("VyDBTree");

} // namespace vy::kind
