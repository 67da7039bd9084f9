/*
 * Passes the source on to the setDialogFontSource this library holds.
 */
#include "forms_common/SharedDialogs.h"

namespace modForm {

void setSharedDialogFontSource(DialogFontSource source) { setDialogFontSource(source); }

} // namespace modForm
