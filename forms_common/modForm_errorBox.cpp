// The forms library's error display as each control library reaches it.

#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_errors.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace modForm {

void ShowFormsError(const QString &customMessage)
{
    // Tried at each call, but an object already made is kept.
    CreateFormsLibraryObject();
    if (const auto forms = FormsLibraryObject()) {
        forms->ShowException(customMessage);
        return;
    }
    const com::ErrObject &err = com::Err();
    const ErrorTexts texts = DescribeError(err.number, err.description, customMessage);
    // Leaves before the pointer is touched, so a quiet error changes nothing on screen.
    if (texts.quiet) return;
    // Kept so that a busy pointer, replaced by the default one while the boxes are open, returns
    // afterwards.
    const int16_t pointer = ui::Screen::MousePointer();
    ui::Screen::setMousePointer(ui::vbDefault);
    // The second button, No, is the default, so Enter alone skips the details.
    if (ui::MsgBox(texts.boxText, ui::vbYesNo | ui::vbCritical | ui::vbDefaultButton2) == ui::vbYes)
        ui::MsgBox(texts.detailText, ui::vbOKOnly | ui::vbCritical);
    ui::Screen::setMousePointer(pointer);
}

} // namespace modForm
