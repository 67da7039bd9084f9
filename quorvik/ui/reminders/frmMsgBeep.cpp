/*
 * Asks a yes/no question in a modal box and returns the answer as a bool, or raises error 124 on
 * cancel. ShowMessage builds the box on the stack, sets it up and blocks in Show; the button
 * handlers record the outcome in m_answer or m_cancelled and unload the box, and ShowMessage reads
 * those members afterwards. Form_KeyPress counts characters typed meanwhile, which cmdYes_Click
 * checks before it accepts a Yes.
 */
#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modOSWinUtil.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// KeyPreview goes with Form_KeyPress: the form has to see the keys although a button has the
// focus.
const ui::FormDesign kBeepForm = {
    .Caption = "Attenzione",
    .Width = 5895,
    .Height = 2955,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = 2,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kBeepControls[] = {
    {"Image1", ui::kind::Label, {60, 60, 855, 855}},
    {"lblMessage", ui::kind::Label, {1200, 120, 4515, 1935}, {.Font = {"MS Sans Serif", 9.75}}},
    {"cmdYes", vy::kind::ctlVyCommand, {840, 2130, 1395, 435}, {.Caption = "&SI  [Invio]", .Font = {"Arial", 9, true}, .TabIndex = 0, .Look = 3}},
    {"cmdNo", vy::kind::ctlVyCommand, {2640, 2130, 1395, 435}, {.Caption = "&NO  [Esc]", .Font = {"Arial", 9, true}, .TabIndex = 1, .Look = 3}},
    {"cmdCancel", vy::kind::ctlVyCommand, {4350, 2130, 1395, 435}, {.Caption = "Annulla", .Font = {"Arial", 9, true}, .TabIndex = 2, .Visible = false, .Look = 3}},
    {"chkForAll", ui::kind::CheckBox, {900, 2610, 4605, 285}, {.Caption = "&Ripeti per tutti i successivi", .Font = {"MS Sans Serif", 9.75}, .TabIndex = 3}},
};

} // namespace

frmMsgBeep::frmMsgBeep(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmMsgBeep"_s);
    ui::buildForm(this, kBeepForm, kBeepControls);
    setCaption(u"Attenzione"_s);
    auto *image = ui::control<QLabel>(this, "Image1");
    image->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    lblMessage = ui::control<QLabel>(this, "lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chkForAll = ui::control<QCheckBox>(this, "chkForAll");
    chkForAll->setToolTip(u"Ripeti le stessa risposta per tutti i successivi"_s);
    cmdYes = ui::control<vy::ctlVyCommand>(this, "cmdYes");
    cmdNo = ui::control<vy::ctlVyCommand>(this, "cmdNo");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(cmdYes, &vy::ctlVyCommand::Click, this, &frmMsgBeep::cmdYes_Click);
    connect(cmdNo, &vy::ctlVyCommand::Click, this, [this] {
        m_answer = false;
        Unload();
    });
    // Sets the flag only; ShowMessage raises the error once the modal loop is over, so no
    // exception has to cross Qt's signal dispatch.
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, [this] {
        m_cancelled = true;
        Unload();
    });
}

frmMsgBeep::~frmMsgBeep() = default;

void frmMsgBeep::Form_KeyPress(int16_t &keyAscii)
{
    // Backspace (8) and printable ASCII (32 to 126) count. Enter (13) and Esc (27) don't, so
    // answering with those keys alone leaves the count at 0.
    if (keyAscii == 8 || (keyAscii >= 32 && keyAscii <= 126)) ++m_typedKeys;
}

void frmMsgBeep::cmdYes_Click()
{
    // After "800" is typed the count is 3: this Yes resets it to 0 and leaves the box open, and
    // the next one passes unless more was typed.
    if (m_typedKeys != 0) {
        ui::Beep();
        m_typedKeys = 0;
        return;
    }
    m_answer = true;
    Unload();
}

bool frmMsgBeep::ShowMessage(QWidget *parent, const QString &message, const QString &title, bool showCancel,
                             bool showRepeatForAll, bool &repeatForAll)
{
    frmMsgBeep box(parent);
    modZentoFormUtility::ApplyProgramFormFont(&box);
    ui::Beep();
    // Message texts end their lines with CR, which a label shows as nothing.
    box.lblMessage->setText(QString(message).replace(u'\r', u'\n'));
    if (!title.isEmpty()) box.setCaption(title);
    box.chkForAll->setVisible(showRepeatForAll);
    // Set even when the check is hidden, so that the caller's value comes back unchanged.
    box.chkForAll->setChecked(repeatForAll);
    box.cmdCancel->setVisible(showCancel);
    box.m_cancelled = false;
    box.Show(ui::vbModal, parent);
    // Copied out before the cancellation is raised, so the caller's variable is updated on that
    // path too.
    repeatForAll = box.chkForAll->isChecked();
    if (box.m_cancelled) RaiseError(title.isEmpty() ? ui::appTitle() : title, 124, QString());
    return box.m_answer;
}

} // namespace quorvik
