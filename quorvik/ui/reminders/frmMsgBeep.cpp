#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include <QLabel>

namespace quorvik {

namespace {

const ui::FormDesign kForm = {
    .Width = 6000,
    .Height = 2520,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblMessage", ui::kind::Label, {240, 240, 5520, 1260}, {.Font = {"MS Sans Serif", 10, true}}},
    {"cmdYes", vy::kind::ctlVyCommand, {1320, 1740, 1560, 540}, {.Caption = "&SI  [Invio]", .TabIndex = 0, .Default = true}},
    {"cmdNo", vy::kind::ctlVyCommand, {3120, 1740, 1560, 540}, {.Caption = "&NO  [Esc]", .TabIndex = 1, .Cancel = true}},
};

} // namespace

frmMsgBeep::frmMsgBeep(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmMsgBeep"));
    ui::buildForm(this, kForm, kControls);
    lblMessage = ui::control<QLabel>(this, "lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignCenter);
    cmdYes = ui::control<vy::ctlVyCommand>(this, "cmdYes");
    cmdNo = ui::control<vy::ctlVyCommand>(this, "cmdNo");
    connect(cmdYes, &vy::ctlVyCommand::Click, this, [this] {
        m_answer = true;
        Unload();
    });
    connect(cmdNo, &vy::ctlVyCommand::Click, this, [this] {
        m_answer = false;
        Unload();
    });
}

frmMsgBeep::~frmMsgBeep() = default;

bool frmMsgBeep::ShowMessage(QWidget *parent, const QString &message, const QString &title, bool, bool,
                             bool &)
{
    frmMsgBeep box(parent);
    modZentoFormUtility::ApplyProgramFormFont(&box);
    box.setCaption(title.isEmpty() ? QStringLiteral("Attenzione") : title);
    // Message texts end their lines with CR, which a label shows as nothing.
    box.lblMessage->setText(QString(message).replace(u'\r', u'\n'));
    ui::Beep();
    box.Show(ui::vbModal, parent);
    return box.m_answer;
}

} // namespace quorvik
