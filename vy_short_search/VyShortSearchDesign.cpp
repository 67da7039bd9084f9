#include "vy_short_search/VyShortSearchDesign.h"

#include "vy_short_search/VyShortSearch.h"

namespace vy::kind {

const ui::ControlKind VyShortSearch = ui::kindOf<vy::VyShortSearch>("VyShortSearch");

} // namespace vy::kind
