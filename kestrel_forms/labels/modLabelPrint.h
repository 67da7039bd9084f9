#pragma once

// Label printing's module state. Label profiles are looked up only once an
// entry object of the library has been created; the printing itself comes
// with the labels.

namespace modLabelPrint {

/// Label profile lookups do nothing while False; the first entry object sets it.
bool LabelProfilesEnabled();
void setLabelProfilesEnabled(bool enabled);

} // namespace modLabelPrint
