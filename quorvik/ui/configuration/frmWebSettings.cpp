/*
 * Shows two web publishing settings from program().options and writes them back on "&OK".
 * Form_Load fills the fields, and cmdOK_Click puts them into memory, saves them and closes the
 * window only if the save succeeded. "&Esci" closes without touching the settings.
 */
#include "quorvik/ui/configuration/frmWebSettings.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/WebSettings.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kWebForm = {
    .Caption = "Impostazioni di pubblicazione dati sub Web",
    .Width = 6600,
    .Height = 1800,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = 2,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// With Default and Cancel set, Enter acts as "&OK" and Esc as "&Esci".
const ui::ControlDesign kWebControls[] = {
    {"lblURL", Label, {120, 180, 2400, 255}, {.Caption = "URL Servizi di pubblicazione:"}},
    {"txtURL", TextBox, {120, 450, 6360, 315}, {.TabIndex = 0}},
    {"chkPublishFiles", CheckBox, {120, 900, 3900, 255},
     {.Caption = "Pubblica i Files / Immagini degli Articoli",
      .ToolTipText = "Attiva la pubblicazione dei files/immaigini collegate agli articoli che vengono pubblicati",
      .TabIndex = 1}},
    {"cmdOK", ctlVyCommand, {3180, 1200, 1500, 495},
     {.Caption = "&OK", .TabIndex = 2, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4980, 1200, 1500, 495},
     {.Caption = "&Esci", .TabIndex = 3, .Cancel = true, .Look = vy::ictBigCancel}},
};

} // namespace

// The fields are looked up by the names given in the table, so buildForm has to come first.
frmWebSettings::frmWebSettings(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmWebSettings"_s);
    ui::buildForm(this, kWebForm, kWebControls);
    txtURL = ui::control<QLineEdit>(this, "txtURL");
    // A placeholder is only a hint shown while the field is empty. text() does not return it, so
    // the example address cannot be stored by mistake.
    txtURL->setPlaceholderText(u"es. "_s + kExampleWebServiceURL);
    chkPublishFiles = ui::control<ui::CheckBox>(this, "chkPublishFiles");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmWebSettings::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, [this] { Unload(); });
}

frmWebSettings::~frmWebSettings() = default;

// The settings are read on loading rather than in the constructor, so the fields show the values
// in force when the window opens.
void frmWebSettings::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    const ConfigurationValues &o = program().options;
    txtURL->setText(o.WebServiceURL);
    chkPublishFiles->setValue(o.WebPublishFiles ? ui::vbChecked : ui::vbUnchecked);
}

void frmWebSettings::cmdOK_Click()
{
    ConfigurationValues &o = program().options;
    // Taken as typed: an empty address is a choice too.
    o.WebServiceURL = txtURL->text();
    // Any state other than ticked counts as off.
    o.WebPublishFiles = chkPublishFiles->Value() == ui::vbChecked;
    try {
        // Takes no argument and saves what memory holds, so both assignments must precede it.
        SaveWebSettings();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        // The window stays open with the typed values, and "&OK" can be pressed again.
        return;
    }
    Unload();
}

} // namespace quorvik
