#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/documents/charges/modGlobal_activity.h"
#include "quorvik/services/ProgramState.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Dati Identificativi Attività",
    .Width = 6000,
    .Height = 1380,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblName", Label, {120, 180, 1695, 255}, {.Caption = "&Ragione sociale:", .TabIndex = 0}},
    {"txtName", TextBox, {1860, 135, 4020, 315},
     {.ToolTipText = "Ragione sociale o denominazione dell'attività", .TabIndex = 1}},
    {"cmdConfirm", ctlVyCommand, {2760, 660, 0, 0},
     {.Caption = "&Conferma", .TabIndex = 2, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4320, 660, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 3, .Cancel = true, .Look = vy::ictBigCancel}},
};

const QString kName = QStringLiteral("SYS_Name");

} // namespace

frmDataIdentity::frmDataIdentity(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataIdentity"));
    ui::buildForm(this, kForm, kControls);
    txtName = ui::control<QLineEdit>(this, "txtName");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmDataIdentity::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmDataIdentity::cmdCancel_Click);
}

frmDataIdentity::~frmDataIdentity() = default;

void frmDataIdentity::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    const ProgramState &state = program();
    if (state.database && state.connection)
        txtName->setText(state.database->DB_GetParamDetails(*state.connection, kName, com::Variant(QString())).toString());
}

void frmDataIdentity::cmdConfirm_Click()
{
    const ProgramState &state = program();
    try {
        if (state.database && state.connection)
            state.database->DB_SetParam(*state.connection, kName, txtName->text().trimmed(),
                                        com::Variant(txtName->text().trimmed()));
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbExclamation);
        return;
    }
    // The sales read the activity's category and percentages afresh.
    modGlobal::ClearActivityParameters();
    Unload();
}

void frmDataIdentity::cmdCancel_Click() { Unload(); }

} // namespace quorvik
