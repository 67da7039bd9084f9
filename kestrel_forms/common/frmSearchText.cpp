#include "kestrel_forms/common/frmSearchText.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/KeyCodes.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Cerca in",
    .Width = 3960,
    .Height = 1500,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblFieldName", Label, {120, 90, 3720, 435}, {.Font = {.Bold = true}}},
    {"txtSearch", TextBox, {120, 540, 3720, 315}, {.TabIndex = 0, .BackColor = 0xC0FFFF, .ForeColor = 0xFF0000}},
    {"chkInternal", CheckBox, {120, 1035, 1440, 255},
     {.Caption = " [F2] &Intern.", .ToolTipText = "Cerca anche all'interno delle stringhe", .TabIndex = 3,
      .Enabled = false}},
    {"cmdOK", ctlVyCommand, {1620, 990, 0, 0}, {.Caption = "&Ok", .TabIndex = 1, .Default = true, .Look = vy::ictSmallBase}},
    {"cmdNext", ctlVyCommand, {2520, 990, 0, 0},
     {.Caption = "&Successivo [F3]", .TabIndex = 2, .Visible = false, .Look = vy::ictSmallBaseLong}},
};

} // namespace

frmSearchText::frmSearchText(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmSearchText"));
    ui::buildForm(this, kForm, kControls);

    lblFieldName = ui::control<QLabel>(this, "lblFieldName");
    txtSearch = ui::control<QLineEdit>(this, "txtSearch");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdNext = ui::control<vy::ctlVyCommand>(this, "cmdNext");
    chkInternal = ui::control<ui::CheckBox>(this, "chkInternal");

    connect(txtSearch, &QLineEdit::textEdited, this, &frmSearchText::txtSearch_Change);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmSearchText::cmdOK_Click);
    connect(cmdNext, &vy::ctlVyCommand::Click, this, &frmSearchText::cmdNext_Click);
    txtSearch->installEventFilter(this);
}

frmSearchText::~frmSearchText() = default;

bool frmSearchText::GetSelection(QWidget *p_objParentForm, const QString &p_strFieldName, bool p_blnEnableInternal,
                                 bool p_blnEnableNext)
{
    Load();
    lblFieldName->setText(p_strFieldName);
    chkInternal->setVisible(p_blnEnableInternal);
    cmdNext->setVisible(p_blnEnableNext);
    modForm::ShowFormSafe(this, p_objParentForm, false);
    return bConfirmed;
}

// --- events ------------------------------------------------------------------------

void frmSearchText::Form_Load()
{
    modForm::ApplyDialogFont(this);
    // Every load starts from the design: the switch ticked and off, Enter on "&Ok".
    chkInternal->setValue(ui::vbChecked);
    chkInternal->setEnabled(false);
    cmdOK->setDefault(true);
    txtSearch->clear();
    sSearchText.clear();
    bInternal = false;
    bConfirmed = false;
    bNext = false;
}

void frmSearchText::Form_Activate()
{
    if (lblFieldName->text() == sLastName) {
        txtSearch->setText(sLastValue);
        txtSearch->selectAll();
        if (cmdNext->isVisible()) cmdNext->setDefault(true);
        else cmdOK->setDefault(true);
    } else {
        cmdOK->setDefault(true);
    }
    chkInternal->setEnabled(txtSearch->text().size() > 1);
}

void frmSearchText::Form_KeyDown(int16_t &keyCode, int16_t)
{
    switch (keyCode) {
    case ui::vbKeyF2:
        chkInternal->setValue(chkInternal->Value() == ui::vbChecked ? ui::vbUnchecked : ui::vbChecked);
        break;
    case ui::vbKeyF3:
        keyCode = 0;
        cmdNext_Click();
        break;
    case ui::vbKeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

// Entering the box selects its whole text, also when the mouse put the caret.
bool frmSearchText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtSearch, [box = txtSearch] { box->selectAll(); });
    return ui::Form::eventFilter(watched, event);
}

void frmSearchText::txtSearch_Change()
{
    if (cmdNext->Default()) cmdOK->setDefault(true);
    chkInternal->setEnabled(txtSearch->text().size() > 1);
}

void frmSearchText::confirm(bool next)
{
    sSearchText = txtSearch->text();
    // A switch the caller did not offer is off, whatever it shows.
    bInternal = chkInternal->Value() == ui::vbChecked && chkInternal->isEnabled() && chkInternal->isVisibleTo(this);
    bNext = next;
    bConfirmed = true;
    sLastName = lblFieldName->text();
    sLastValue = txtSearch->text();
    Unload();
}

void frmSearchText::cmdOK_Click() { confirm(false); }

void frmSearchText::cmdNext_Click() { confirm(true); }

} // namespace kforms
