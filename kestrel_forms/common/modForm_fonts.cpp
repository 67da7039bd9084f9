// The forms library's own dialogs take the font of its default entry object.

#include "kestrel_forms/common/modForm.h"

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "forms_common/SharedDialogs.h"

namespace modForm {

namespace {

DialogFont entryObjectFont()
{
    const auto entry = kforms::clsKestrelForm::Default();
    return entry ? DialogFont{entry->DefaultFontName(), entry->DefaultFontSize()} : DialogFont{};
}

// Set while the library loads, before any of its dialogs is made; the
// dialogs shared by the whole process take it too.
const bool kSourceSet = (setDialogFontSource(&entryObjectFont), setSharedDialogFontSource(&entryObjectFont), true);

} // namespace

} // namespace modForm
