#include "vy_db_data_tree/VyDBTreeDesign.h"

#include "vy_db_data_tree/VyDBTree.h"

#include "ui/runtime/ControlClasses.h"

namespace vy::kind {

const ui::ControlKind VyDBTree = ui::kindOf<vy::VyDBTree>("VyDBTree");

} // namespace vy::kind

namespace {

// Pages that place the tree name it by its library's file and class.
const QString kTreeClassId = ui::registerControlClass(QStringLiteral("VyDBDataTree.ocx"), QStringLiteral("VyDBTree"),
                                                      ui::makeControl<vy::VyDBTree>);

} // namespace
