/*
 * Builds the date and time dialog from two design tables, shows it modally and hands the outcome
 * back through members. SetDateTime stores the field type first, because fill uses it to choose
 * which controls are enabled or shown, and cmdSetting_Click uses it to compose the result. Only
 * cmdSetting_Click sets m_confirmed, so leaving by any other way yields Empty. The time travels as
 * text in the box: timeText writes it and modGlobal::GetTypeValueFromStr reads it back.
 */
#include "forms_common/frmTimeSetting.h"

#include "forms_common/DialogPlacement.h"
#include "forms_common/modForm_fonts.h"
#include "forms_common/modForm_showing.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "util/KestrelTypes.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/MonthView.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/KeyCodes.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// KeyPreview lets Form_KeyDown see Esc whichever control has the focus; the manual start position
// leaves the placing to PlaceDialog.
const ui::FormDesign kForm = {
    .Width = 4020,
    .Height = 3420,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .ShowInTaskbar = false,
};

// The constructor and fill look controls up by these names, so a renamed row must be renamed there
// too.
const ui::ControlDesign kControls[] = {
    {"calTimeSetting", MonthView, {60, 60, 3900, 2640}, {.TabIndex = 0}},
    {"lblTime", Label, {60, 2895, 480, 255}, {.Caption = "&Ora:"}},
    {"mskTime", MaskEdBox, {540, 2850, 1035, 315}, {.Font = {"Arial", 9}, .TabIndex = 1}},
    {"cmTimeSel", ctlVyCommand, {1635, 2812, 540, 390},
     {.Caption = "q", .Font = {"Webdings", 9.75, true}, .TabIndex = 2, .Look = vy::ictSmallBaseShort}},
    {"cmdSetting", ctlVyCommand, {2400, 2760, 0, 0},
     {.Caption = "&Imposta", .ToolTipText = "Conferma le impostazioni", .TabIndex = 3, .Default = true,
      .Look = vy::ictBigBase}},
};

// Must agree with the mask "##.##.##" set in the constructor: two digits for each part, with dots
// between. After "hh", "mm" means minutes, so five past eight reads "08.05.00".
const QString kTimeFormat = QStringLiteral("hh.mm.ss");

// A value that stands for no value: missing, Empty, Null or 0.
bool isNoValue(const com::Variant &v)
{
    // Settled before the comparison, so that opEq sees only real values.
    if (v.isMissing() || v.isEmpty() || v.isNull()) return true;
    try {
        return com::opEq(v, com::Variant(int16_t(0))).toBool();
    } catch (const com::ComError &) {
        // What cannot be compared with a number is still a value; fill then tries to read it.
        return false;
    }
}

QString timeText(const com::Variant &time) { return vb::Format(time, kTimeFormat).toString(); }

} // namespace

frmTimeSetting::frmTimeSetting(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmTimeSetting"));
    ui::buildForm(this, kForm, kControls);
    calTimeSetting = ui::control<ui::MonthView>(this, "calTimeSetting");
    mskTime = ui::control<ui::MaskEdBox>(this, "mskTime");
    cmdSetting = ui::control<vy::ctlVyCommand>(this, "cmdSetting");
    mskTime->setMask(QStringLiteral("##.##.##"));

    connect(cmdSetting, &vy::ctlVyCommand::Click, this, &frmTimeSetting::cmdSetting_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmTimeSel"), &vy::ctlVyCommand::Click, this,
            &frmTimeSetting::cmTimeSel_Click);
    connect(calTimeSetting, &ui::MonthView::DblClick, this, &frmTimeSetting::cmdSetting_Click);
}

frmTimeSetting::~frmTimeSetting() = default;

// --- the entry point -------------------------------------------------------------

com::Variant frmTimeSetting::SetDateTime(const com::Variant &p_vntTime, const QString &p_sCaption, int p_FieldType,
                                         QWidget *p_objParentForm, int32_t p_nYPos, int32_t p_nXPos,
                                         bool p_blnReadOnly)
{
    try {
        PlaceDialog(this, p_nXPos, p_nYPos);
    } catch (const com::ComError &) {
        // A place that cannot be set leaves the dialog where it is.
    }
    // Must precede fill, which derives the visible and enabled controls from it.
    m_fieldType = p_FieldType;
    fill(p_vntTime, p_blnReadOnly);
    setCaption(p_sCaption);
    // Cleared at each showing, so that an earlier confirmation is not returned again.
    m_confirmed = false;
    m_chosen = com::Variant();
    modForm::ShowFormSafe(this, p_objParentForm, false);
    // Read after the modal showing has ended; the handlers have set both members by then.
    return m_confirmed ? m_chosen : com::Variant();
}

void frmTimeSetting::fill(const com::Variant &value, bool readOnly)
{
    const bool noValue = isNoValue(value);
    // For a type that is none of the three, both flags are false: the calendar is disabled and the
    // time controls are hidden.
    const bool withDay = m_fieldType == krxdDate || m_fieldType == krxdDateTime;
    const bool withTime = m_fieldType == krxdTime || m_fieldType == krxdDateTime;

    // A value that cannot be read leaves a control as designed: today, and
    // an empty time.
    try {
        // Today goes in first, so it remains when toDate raises on the next line.
        calTimeSetting->setValue(QDate::currentDate());
        if (withDay && !noValue) calTimeSetting->setValue(com::toQDateTime(value.toDate()).date());
    } catch (const com::ComError &) {
    }
    calTimeSetting->setEnabled(withDay);

    try {
        // Without a value the box proposes the current time.
        if (withTime) mskTime->setText(timeText(noValue ? vb::Now() : value));
    } catch (const com::ComError &) {
    }
    // The cycling button serves the time box alone, so it goes with it.
    for (const char *name : {"lblTime", "mskTime", "cmTimeSel"}) ui::controlNamed(this, name)->setVisible(withTime);

    cmdSetting->setEnabled(!readOnly);
    mskTime->setEnabled(!readOnly);
}

// --- events ------------------------------------------------------------------------

void frmTimeSetting::Form_Load() { modForm::ApplyDialogFont(this); }

void frmTimeSetting::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode == ui::vbKeyEscape) Unload();
}

void frmTimeSetting::cmdSetting_Click()
{
    // A double-click on a day comes here without passing through the button, so the disabled state
    // of a read-only showing has to be checked again.
    if (!cmdSetting->isEnabled()) return;
    const QDate day = calTimeSetting->Value();
    const com::Variant date(com::makeDate(day.year(), day.month(), day.day()));
    // An unreadable time comes back Null, and the sum with the day is then Null too. Otherwise
    // opAdd joins day number and day fraction: 1 January 1900 is 2 and 18.00.00 is 0.75, together
    // 2.75.
    const com::Variant time = m_fieldType == krxdDateTime || m_fieldType == krxdTime
                                  ? modGlobal::GetTypeValueFromStr(mskTime->Text(), krxdTime)
                                  : com::Variant();
    // A field of another type has no value to choose: it confirms Empty.
    if (m_fieldType == krxdDate) m_chosen = date;
    else if (m_fieldType == krxdDateTime) m_chosen = com::opAdd(date, time);
    else if (m_fieldType == krxdTime) m_chosen = time;
    // Set before Unload, which ends the showing that SetDateTime waits for.
    m_confirmed = true;
    Unload();
}

// Steps through the day's limits, starting from what the box holds: 14.30.00 becomes 23.59.59,
// then 00.00.00, then the current time, then 23.59.59 again. An unreadable time counts as midnight
// and gives the current time.
void frmTimeSetting::cmTimeSel_Click()
{
    const com::Variant time = modGlobal::GetTypeValueFromStr(mskTime->Text(), krxdTime);
    const com::Variant midnight(com::Date{0});
    // 30 December 1899 is day 0, so this value is a time of day alone and can equal the one read
    // from the box.
    const com::Variant endOfDay(com::makeDate(1899, 12, 30, 23, 59, 59));
    com::Variant next;
    if (time.isNull() || com::opEq(time, midnight).toBool()) next = vb::Now();
    else if (com::opEq(time, endOfDay).toBool()) next = midnight;
    else next = endOfDay;
    // Now carries today's date as well; the format keeps only its time.
    mskTime->setText(timeText(next));
}

} // namespace kforms
