/*
 * Runs a small modal calendar and hands the chosen day back as a Variant. SetDate keeps the dialog
 * as a local, presets it and blocks in Show until Unload ends the wait. Confirming and cancelling
 * both go through Unload; they differ in m_blnConfirmed, which confirm alone sets to true, so
 * SetDate reads the stored date only when that flag stands.
 */
#include "vy_data_panel_manager/frmDateSetting.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/MonthView.h"
#include "ui/design/ControlKinds.h"

#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QCalendarWidget>

namespace vy {

namespace {

using namespace ui::kind;

const ui::FormDesign kForm = {
    .Caption = "Impostazione della data",
    .Width = 2910,
    .Height = 2940,
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// Positions are in twips. The button's left of 675 plus its width of 1560 leaves 675 of the form's
// 2910, so it sits centred; changing one width means moving the button too.
const ui::ControlDesign kControls[] = {
    {"calTimeSetting", MonthView, {0, 0, 2910, 2370}},
    {"cmdSetting", vy::kind::ctlVyCommand, {675, 2400, 1560, 495},
     {.Caption = "&Imposta", .Font = {"Arial", 9.75, true}, .Look = 3}},
};

} // namespace

frmDateSetting::frmDateSetting(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDateSetting"));
    ui::buildForm(this, kForm, kControls);
    calTimeSetting = ui::control<ui::MonthView>(this, "calTimeSetting");
    // The window is as wide as the calendar's seven columns: a point less
    // lets the day names show whole ("dom", not "d...").
    if (auto *calendar = calTimeSetting->findChild<QCalendarWidget *>()) {
        QFont smaller = calendar->font();
        smaller.setPointSizeF(smaller.pointSizeF() - 1);
        calendar->setFont(smaller);
    }
    cmdSetting = ui::control<ctlVyCommand>(this, "cmdSetting");
    connect(cmdSetting, &ctlVyCommand::Click, this, &frmDateSetting::confirm);
    connect(calTimeSetting, &ui::MonthView::DblClick, this, &frmDateSetting::confirm);
}

frmDateSetting::~frmDateSetting() = default;

void frmDateSetting::confirm()
{
    // Stored as the start of the day, so the caller gets no time of day with it.
    m_vntDate = com::Variant(com::fromQDateTime(calTimeSetting->Value().startOfDay()));
    m_blnConfirmed = true;
    Unload();
}

void frmDateSetting::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii == 27) {
        keyAscii = 0;
        Unload();
    }
}

com::Variant frmDateSetting::SetDate(const com::Variant &p_vntDate, int32_t p_nTop, int32_t p_nLeft)
{
    frmDateSetting dialog;
    // The order turns round here: SetDate takes top before left, MoveOrCentre left before top.
    dialog.MoveOrCentre(p_nLeft, p_nTop);
    const com::Variant day = p_vntDate.isNullish() ? vb::Date() : p_vntDate;
    dialog.calTimeSetting->setValue(com::toQDateTime(day.toDate()).date());
    dialog.m_blnConfirmed = false;
    dialog.Show(ui::vbModal);
    return dialog.m_blnConfirmed ? dialog.m_vntDate : com::Variant();
}

} // namespace vy
