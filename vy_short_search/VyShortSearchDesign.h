#pragma once

// The search bar as a kind of design table row (ui/design/FormDesign.h):
//
//     {"ctlShortSearch", vy::kind::VyShortSearch, {540, 30, 7920, 465}},

#include "ui/design/FormDesign.h"

namespace vy::kind {

extern const ui::ControlKind VyShortSearch;

} // namespace vy::kind
