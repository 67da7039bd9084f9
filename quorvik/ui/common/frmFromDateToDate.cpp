/*
 * Lets the user pick a period by month calendar or by typing, and hands it back through SetDate's
 * two reference arguments. A click in a calendar rewrites its text box; leaving a text box moves
 * its calendar. The texts alone decide the result: cmdSet_Click checks and converts them, sets
 * m_confirmed and unloads, and SetDate, waiting in the modal Show, then copies the two members
 * out.
 */
#include "quorvik/ui/common/frmFromDateToDate.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/MonthView.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SharedForm.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QEvent>
#include <QLineEdit>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// Manual start-up leaves the placing to SetDate, and KeyPreview lets Form_KeyPress see Esc while a
// control has the focus.
const ui::FormDesign kForm = {
    .Caption = "Selezione Periodo",
    .Width = 7935,
    .Height = 4215,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"Label1", Label, {120, 120, 3750, 255}, {.Caption = "&Da Data:", .TabIndex = 0}},
    {"txtFromDate", TextBox, {120, 390, 3750, 315}, {.TabIndex = 1}},
    {"calFromData", MonthView, {120, 780, 3750, 2700}, {.TabIndex = 2}},
    {"Label2", Label, {4065, 120, 3750, 255}, {.Caption = "&A Data:", .TabIndex = 3}},
    {"txtToDate", TextBox, {4065, 390, 3750, 315}, {.TabIndex = 4}},
    {"calToData", MonthView, {4065, 780, 3750, 2700}, {.TabIndex = 5}},
    {"cmdSet", ctlVyCommand, {6315, 3600, 0, 0},
     {.Caption = "&Imposta", .ToolTipText = "Imposta il periodo scelto", .TabIndex = 6, .Default = true,
      .Look = vy::ictBigBase}},
};

QString shortDateText(const QDate &date)
{
    return vb::FormatDateTime(com::Variant(com::fromQDateTime(date.startOfDay())), com::Variant(vb::vbShortDate))
        .toString();
}

// Drops any time of day, since the calendar shows whole days; a value that is no date makes CDate
// raise an error.
QDate dateOf(const com::Variant &value) { return com::toQDateTime(vb::CDate(value).toDate()).date(); }

bool isDateText(const QString &text) { return vb::IsDate(com::Variant(text)); }

} // namespace

frmFromDateToDate::frmFromDateToDate(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmFromDateToDate"));
    ui::buildForm(this, kForm, kControls);
    txtFromDate = ui::control<QLineEdit>(this, "txtFromDate");
    txtToDate = ui::control<QLineEdit>(this, "txtToDate");
    calFromData = ui::control<ui::MonthView>(this, "calFromData");
    calToData = ui::control<ui::MonthView>(this, "calToData");
    cmdSet = ui::control<vy::ctlVyCommand>(this, "cmdSet");

    connect(calFromData, &ui::MonthView::DateClick, this, [this] { calendar_DateClick(calFromData, txtFromDate); });
    connect(calToData, &ui::MonthView::DateClick, this, [this] { calendar_DateClick(calToData, txtToDate); });
    // The filters report the loss of focus to this form; they go in after the pointers that
    // eventFilter uses are set.
    txtFromDate->installEventFilter(this);
    txtToDate->installEventFilter(this);
    connect(cmdSet, &vy::ctlVyCommand::Click, this, &frmFromDateToDate::cmdSet_Click);
}

frmFromDateToDate::~frmFromDateToDate() = default;

frmFromDateToDate &frmFromDateToDate::instance() { return ui::sharedForm<frmFromDateToDate>(); }

void frmFromDateToDate::SetDate(com::Variant &firstDate, com::Variant &lastDate, int32_t top, int32_t left)
{
    // MoveOrCentre takes left before top, the reverse of this method's own order.
    MoveOrCentre(left, top);
    showDate(firstDate, calFromData, txtFromDate);
    showDate(lastDate, calToData, txtToDate);

    // The same instance serves many calls, so a confirmation from an earlier one must be cleared
    // before the dialog opens.
    m_confirmed = false;
    Show(ui::vbModal);
    if (!m_confirmed) return;
    firstDate = m_firstDate;
    lastDate = m_lastDate;
}

void frmFromDateToDate::showDate(const com::Variant &date, ui::MonthView *calendar, QLineEdit *box)
{
    if (date.isNullish()) {
        const QDate today = QDate::currentDate();
        calendar->setValue(today);
        box->setText(shortDateText(today));
        return;
    }
    calendar->setValue(dateOf(date));
    // The text is the value's own, not the short date used for today, so the box is not cut to the
    // day as the calendar is.
    box->setText(date.toString());
}

void frmFromDateToDate::calendar_DateClick(ui::MonthView *calendar, QLineEdit *box)
{
    box->setText(shortDateText(calendar->Value()));
}

void frmFromDateToDate::box_LostFocus(QLineEdit *box, ui::MonthView *calendar)
{
    try {
        // Text that is no date leaves the calendar alone; cmdSet_Click gives the message for it
        // later.
        if (isDateText(box->text())) calendar->setValue(dateOf(com::Variant(box->text())));
    } catch (const com::ComError &) {
        // A date the calendar cannot show leaves it where it was.
    }
}

bool frmFromDateToDate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtFromDate) box_LostFocus(txtFromDate, calFromData);
        else if (watched == txtToDate) box_LostFocus(txtToDate, calToData);
    }
    // The event goes on to the base class, so the boxes still do their own focus handling.
    return ui::Form::eventFilter(watched, event);
}

void frmFromDateToDate::cmdSet_Click()
{
    // Both texts are checked before either member is written, so a refused period changes nothing.
    if (!isDateText(txtFromDate->text())) {
        ui::MsgBox(QStringLiteral("La data di inizio periodo non è valida."), ui::vbCritical);
        return;
    }
    if (!isDateText(txtToDate->text())) {
        ui::MsgBox(QStringLiteral("La data di fine periodo non è valida."), ui::vbCritical);
        return;
    }
    m_firstDate = vb::CDate(com::Variant(txtFromDate->text()));
    m_lastDate = vb::CDate(com::Variant(txtToDate->text()));
    m_confirmed = true;
    Unload();
}

void frmFromDateToDate::Form_Load() { modZentoFormUtility::ApplyProgramFormFont(this); }

void frmFromDateToDate::Form_KeyPress(int16_t &keyAscii)
{
    // 27 is Esc; unloading without m_confirmed leaves the caller's dates as they were.
    if (keyAscii == 27) Unload();
}

} // namespace quorvik
