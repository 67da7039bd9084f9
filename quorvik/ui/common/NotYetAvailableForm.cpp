/*
 * Turns a request to show the window into a message box by overriding setVisible; the base class
 * is reached only to hide, so the form itself stays unseen.
 */
#include "quorvik/ui/common/NotYetAvailableForm.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

NotYetAvailableForm::NotYetAvailableForm(const QString &name, const QString &caption, const QString &message,
                                         QWidget *owner)
    : ui::Form(owner), m_message(message)
{
    setObjectName(name);
    setWindowTitle(caption);
}

NotYetAvailableForm::~NotYetAvailableForm() = default;

void NotYetAvailableForm::setVisible(bool visible)
{
    if (visible) {
        ui::MsgBox(m_message, ui::vbInformation);
        return;
    }
    ui::Form::setVisible(false);
}

} // namespace quorvik
