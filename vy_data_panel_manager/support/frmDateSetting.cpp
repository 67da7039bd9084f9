/*
 * Runs a modal calendar and hands back one date or Empty. SetDate places the form, loads the
 * calendar, clears the result and blocks in Show. The button and a double click both reach
 * confirm, which fills the result and unloads, so that SetDate can go on and read it; Esc unloads
 * without filling anything.
 */
#include "vy_data_panel_manager/support/frmDateSetting.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/MonthView.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/SharedForm.h"

#include "com/Runtime.h"
#include "com/TextValues.h"


namespace vy {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// KeyPreview lets the form see Esc while the calendar has the focus; the manual start position
// leaves the placing to SetDate.
const ui::FormDesign kForm = {
    .Caption = "Impostazione della data",
    .Width = 2910,
    .Height = 2940,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"calTimeSetting", MonthView, {0, 0, 2910, 2370}, {.TabIndex = 0}},
    {"cmdSetting", ctlVyCommand, {675, 2400, 1560, 495},
     {.Caption = "&Imposta", .Font = {"Arial", 9.75, true}, .TabIndex = 1, .Look = vy::ictBigBase}},
};

} // namespace

frmDateSetting::frmDateSetting(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDateSetting"));
    ui::buildForm(this, kForm, kControls);
    calTimeSetting = ui::control<ui::MonthView>(this, "calTimeSetting");
    cmdSetting = ui::control<vy::ctlVyCommand>(this, "cmdSetting");
    connect(cmdSetting, &vy::ctlVyCommand::Click, this, &frmDateSetting::confirm);
    connect(calTimeSetting, &ui::MonthView::DblClick, this, &frmDateSetting::confirm);
}

frmDateSetting::~frmDateSetting() = default;

frmDateSetting &frmDateSetting::instance() { return ui::sharedForm<frmDateSetting>(); }

com::Variant frmDateSetting::SetDate(const com::Variant &p_vntDate, int32_t &p_nYPos, int32_t &p_nXPos)
{
    // Left goes first here, although SetDate itself takes top first.
    MoveOrCentre(p_nXPos, p_nYPos);
    calTimeSetting->setValue(p_vntDate.isNullish() ? QDate::currentDate()
                                                   : com::toQDateTime(vb::CDate(p_vntDate).toDate()).date());
    // The shared instance still holds the previous call's result, so both fields are cleared
    // before Show blocks.
    m_blnConfirmed = false;
    m_vntDate = com::Variant();
    Show(ui::vbModal);
    return m_blnConfirmed ? m_vntDate : com::Variant();
}

void frmDateSetting::confirm()
{
    // Stored as midnight of the chosen day, and before Unload, because SetDate reads it as soon as
    // the modal Show returns.
    m_vntDate = com::Variant(com::fromQDateTime(calTimeSetting->Value().startOfDay()));
    m_blnConfirmed = true;
    Unload();
}

void frmDateSetting::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii == 27) Unload();
}

} // namespace vy
