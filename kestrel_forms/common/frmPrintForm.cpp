#include "kestrel_forms/common/frmPrintForm.h"

#include "kestrel_forms/common/modForm.h"

#include "ui/controls/Printing.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QPainter>

namespace kforms {

namespace {

const ui::FormDesign kForm = {
    .Width = 4800,
    .Height = 3600,
    .BorderStyle = ui::vbFixedSingleForm,
    .StartUpPosition = ui::vbStartUpManual,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

} // namespace

frmPrintForm::frmPrintForm(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmPrintForm"));
    ui::buildForm(this, kForm, {});
}

frmPrintForm::~frmPrintForm() = default;

void frmPrintForm::PrintFormImage(QWidget *formToPrint)
{
    m_formToPrint = formToPrint;
    // The window comes out of sight, so that nothing shows before the image.
    if (formToPrint) {
        winId(); // the frame counts: it is known once the window is made
        resize(formToPrint->size());
        move(-(frameGeometry().width() + 1), -(frameGeometry().height() + 1));
    }
    modForm::ShowFormSafe(this, formToPrint, false);
}

void frmPrintForm::Form_Load() { modForm::ApplyDialogFont(this); }

void frmPrintForm::Form_Activate() { printImage(); }

void frmPrintForm::mousePressEvent(QMouseEvent *) { printImage(); }

void frmPrintForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_image);
}

void frmPrintForm::printImage()
{
    try {
        if (!m_formToPrint) com::raiseError(com::vbErrObjectNotSet);
        QWidget *form = m_formToPrint;
        // Out of sight first, at the other form's size, so that nothing shows
        // before the image is there.
        resize(form->size());
        move(-(frameGeometry().width() + 1), -(frameGeometry().height() + 1));
        ui::DoEvents();
        setWindowIcon(form->windowIcon());
        setCaption(form->windowTitle());
        m_image = form->grab();
        update();
        move(form->pos());
        ui::DoEvents();
        m_formToPrint.clear();
        ui::PrintForm(this);
        Unload();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        Unload();
    }
}

} // namespace kforms
