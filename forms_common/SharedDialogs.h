#pragma once

// The dialogs every deliverable opens as one class of the process (the
// date and time setting, the field selection) live in one shared library,
// so that each class and its meta-object are defined once: a window any
// deliverable opens is recognised by its class everywhere. The modules of
// this folder stay a copy per deliverable; these dialogs apply the dialog
// font of the copy inside the shared library, whose source the forms
// library sets when it loads.
//
//     modForm::setSharedDialogFontSource(&entryObjectFont);

#include "forms_common/modForm_fonts.h"

namespace modForm {

/// setDialogFontSource for the shared dialogs: null puts back the forms
/// library object's font.
__attribute__((visibility("default"))) void setSharedDialogFontSource(DialogFontSource source);

} // namespace modForm
