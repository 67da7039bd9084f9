#include "kestrel_forms/labels/modLabelPrint.h"

namespace modLabelPrint {

namespace {
bool g_labelProfilesEnabled = false;
}

bool LabelProfilesEnabled() { return g_labelProfilesEnabled; }
void setLabelProfilesEnabled(bool enabled) { g_labelProfilesEnabled = enabled; }

} // namespace modLabelPrint
