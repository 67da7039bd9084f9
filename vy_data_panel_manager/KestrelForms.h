#pragma once

// The forms-library object this control library shares among all its
// controls (their KestrelForms property): made once when the first control
// that needs it is created, replaced for all when a host sets another.
//
//     vy::setKestrelForms(myForms);        // every control now uses it
//     vy::setKestrelForms(nullptr);        // a new one is made at once

#include <memory>

namespace kforms {
class itfKestrelForms;
}

namespace vy {

/// The shared object; nullptr when none could be made.
std::shared_ptr<kforms::itfKestrelForms> KestrelForms();
/// Replaces it for every control; nullptr makes a new one by its
/// programmatic identifier (none when that fails).
void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);
/// The shared object for a call on it; raises 91 (object not set) when there is none.
kforms::itfKestrelForms &RequireKestrelForms();

} // namespace vy
