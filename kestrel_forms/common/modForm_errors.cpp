#include "kestrel_forms/common/modForm.h"

#include "kestrel_forms/common/frmShowException.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QPointer>

namespace modForm {

void ShowError(const QString &customMessage)
{
    const com::ErrObject &err = com::Err();
    const ErrorTexts texts = DescribeError(err.number, err.description, customMessage);
    if (texts.quiet) return;
    if (ui::MsgBox(texts.boxText, ui::vbYesNo | ui::vbCritical | ui::vbDefaultButton2, QString()) != ui::vbYes)
        return;

    const int16_t pointer = ui::Screen::MousePointer();
    ui::Screen::setMousePointer(ui::vbDefault);
    QPointer<kforms::frmShowException> viewer = new kforms::frmShowException;
    try {
        viewer->SetException(texts.codeText, texts.detailText);
        viewer->Show(ui::vbModal, ui::Screen::ActiveForm());
    } catch (const com::ComError &) {
        // The error display is the last word of a failed handler: a failure
        // of its own has nobody left to tell.
    }
    delete viewer.data();
    ui::Screen::setMousePointer(pointer);
}

void ShowError(const com::ComError &e, const QString &customMessage)
{
    com::Err().set(e);
    ShowError(customMessage);
}

} // namespace modForm
