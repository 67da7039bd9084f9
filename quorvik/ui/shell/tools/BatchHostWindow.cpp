/*
 * Puts the batch routines' questions and messages in the program's message and input boxes, and
 * their progress in the one shared frmMessage window. Only showText marks that window as shown,
 * and closeProgress does nothing without the mark, so a routine has to call showText for the
 * window to be closed again.
 */
#include "quorvik/ui/shell/tools/BatchHostWindow.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmMessage.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

namespace {

int iconOf(BatchHost::Icon icon)
{
    switch (icon) {
    case BatchHost::Question: return ui::vbQuestion;
    case BatchHost::Exclamation: return ui::vbExclamation;
    case BatchHost::NoIcon: return 0;
    case BatchHost::Information: break;
    }
    return ui::vbInformation;
}

} // namespace

// Closes the window also when a routine returns early.
BatchHostWindow::~BatchHostWindow() { closeProgress(); }

bool BatchHostWindow::ask(const QString &text, Icon icon, bool noByDefault)
{
    return ui::MsgBox(text, ui::vbYesNo | iconOf(icon) | (noByDefault ? ui::vbDefaultButton2 : 0)) == ui::vbYes;
}

BatchHost::Answer BatchHostWindow::askYesNoCancel(const QString &text)
{
    // No is the proposed button, and any result other than Yes or No counts as Cancel.
    switch (ui::MsgBox(text, ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2)) {
    case ui::vbYes: return Yes;
    case ui::vbNo: return No;
    default: return Cancel;
    }
}

QString BatchHostWindow::input(const QString &prompt, const QString &title, const QString &proposal)
{
    return ui::InputBox(prompt, title, proposal);
}

void BatchHostWindow::tell(const QString &text, Icon icon) { ui::MsgBox(text, ui::vbOKOnly | iconOf(icon)); }

void BatchHostWindow::showText(const QString &text)
{
    kforms::frmMessage::Default().ShowMsg(text, m_parent);
    m_shown = true;
}

void BatchHostWindow::startProgress(int32_t maximum) { kforms::frmMessage::Default().StartProgress(maximum, true); }

bool BatchHostWindow::advance() { return kforms::frmMessage::Default().Progress(); }

bool BatchHostWindow::advanceTo(int32_t count) { return kforms::frmMessage::Default().Progress(count); }

void BatchHostWindow::closeProgress()
{
    if (!m_shown) return;
    // The mark is cleared first, so a second call, such as the destructor's after an explicit
    // close, does nothing.
    m_shown = false;
    kforms::frmMessage::Default().EndProgress();
    kforms::frmMessage::Default().Unload();
}

void BatchHostWindow::showError(const QString &context) { modZentoFormUtility::ShowError(context, {}); }

} // namespace quorvik
