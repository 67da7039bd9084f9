#include "quorvik/ui/configuration/frmOptions.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Parametri Generali",
    .Width = 6000,
    .Height = 1380,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblRootDir", Label, {120, 180, 1695, 255}, {.Caption = "Cartella di &lavoro:", .TabIndex = 0}},
    {"txtRootDir", TextBox, {1860, 135, 4020, 315},
     {.ToolTipText = "Cartella dell'archivio locale e dei suoi documenti", .TabIndex = 1}},
    {"cmdConfirm", ctlVyCommand, {2760, 660, 0, 0},
     {.Caption = "&Conferma", .TabIndex = 2, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4320, 660, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 3, .Cancel = true, .Look = vy::ictBigCancel}},
};

} // namespace

frmOptions::frmOptions(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmOptions"));
    ui::buildForm(this, kForm, kControls);
    txtRootDir = ui::control<QLineEdit>(this, "txtRootDir");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmOptions::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmOptions::cmdCancel_Click);
}

frmOptions::~frmOptions() = default;

void frmOptions::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_bConfirmed = false;
    txtRootDir->setText(program().profile.RootDir);
}

void frmOptions::cmdConfirm_Click()
{
    const QString folder = txtRootDir->text().trimmed();
    if (folder.isEmpty()) {
        ui::MsgBox(QStringLiteral("Specificare la cartella di lavoro"), ui::vbExclamation);
        txtRootDir->setFocus();
        return;
    }
    try {
        program().profile.RootDir = folder;
        SaveConfiguration();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbExclamation);
        return;
    }
    m_bConfirmed = true;
    Unload();
}

void frmOptions::cmdCancel_Click()
{
    m_bConfirmed = false;
    Unload();
}

} // namespace quorvik
