#pragma once

// Showing a deliverable's forms the forms library's way.
//
//     modForm::ShowFormSafe(dialog, this, false);   // modal, owned by this window
//
// Errors: what the show raises other than the refusals it works around.

class QWidget;
namespace ui {
class Form;
}

namespace modForm {

/// Shows the form modeless or modal, owned by `owner` when given. A
/// modeless show that is refused (a modal window is up: 401) becomes modal;
/// an owner that cannot own the form (371, 373, 13) is left out. Another
/// failure is raised.
void ShowFormSafe(ui::Form *form, QWidget *owner, bool modeless);

} // namespace modForm
