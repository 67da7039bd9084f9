#pragma once

// The structure tree as a kind of design table row (ui/design/FormDesign.h):
//
//     {"otrNavigator", vy::kind::VyDBTree, {30, 30, 4305, 8565}},

#include "ui/design/FormDesign.h"

namespace vy::kind {

extern const ui::ControlKind VyDBTree;

} // namespace vy::kind
