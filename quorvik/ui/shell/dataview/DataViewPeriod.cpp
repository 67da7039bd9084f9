// The period selection: the mode flags (kept in the options, saved in the
// settings store), the selected day and the period bounds; the period button
// with its caption, tooltip and colour, and the seven commands of its menu.

#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/dataview/dataview_p.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/frmFromDateToDate.h"

#include "vy_data_panel_manager/frmDateSetting.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/runtime/Prompts.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include <cmath>

namespace quorvik {

using namespace Qt::StringLiterals;
using namespace dataview;

namespace {

// Red sits in the lowest byte and blue in the third: 192 * 65536 + 224 * 256 + 255 = 12640511.
// This is the reverse of Qt's QRgb, so the number cannot be passed to a QColor as it is.
constexpr uint32_t kLightOrange = 12640511;   // red 255, green 224, blue 192
constexpr uint32_t kLightGrey = 14737632;     // red, green and blue 224


// Used only within this source: the options keep four separate flags, and None stands for all of
// them off.
enum class Mode { None, Date, Month, Year, Period };

/// Leaves exactly one mode on (none for "all").
void setMode(Mode mode)
{
    // Changes the options in memory only. A command that wants the mode to last must also call
    // SavePeriodSelection.
    ConfigurationValues &o = program().options;
    o.UseDateSelection = mode == Mode::Date;
    o.UseMonthSelection = mode == Mode::Month;
    o.UseYearSelection = mode == Mode::Year;
    o.UsePeriodSelection = mode == Mode::Period;
}

// In year mode the selection is held as 1 January, and only the year of that date is used.
QDate firstOfYear(int year) { return QDate(year, 1, 1); }

// Asks the program's clock service, so every "today" in the period commands comes from the same
// source.
QDate today() { return com::toQDateTime(clock::today()).date(); }

com::Variant dateValue(const QDate &d) { return com::Variant(com::fromQDateTime(d.startOfDay())); }
// Any time of day in the value is dropped.
QDate dateOf(const com::Variant &v) { return com::toQDateTime(v.toDate()).date(); }

/// The date in a format of the runtime's pictures, with the user's month names.
QString format(const QDate &d, const char *picture)
{
    return vb::Format(dateValue(d), com::Variant(QString::fromLatin1(picture))).toString();
}

} // namespace

// Joins the flags from the options with the dates held by the view into one copy. Later changes to
// either do not reach a copy already taken.
PeriodState DataView::period() const
{
    const ConfigurationValues &o = program().options;
    PeriodState p;
    p.UseDateSelection = o.UseDateSelection;
    p.UseMonthSelection = o.UseMonthSelection;
    p.UseYearSelection = o.UseYearSelection;
    p.UsePeriodSelection = o.UsePeriodSelection;
    p.SelectionDate = SelectionDate;
    p.PeriodFromDate = PeriodFromDate;
    p.PeriodToDate = PeriodToDate;
    return p;
}

// Only shows the current selection: ticks, captions, tooltip and colour. It changes neither the
// mode nor the dates and reloads no data, so the commands set both first and call
// RefreshDetailView afterwards.
void DataView::RefreshPeriodSelection()
{
    const ConfigurationValues &o = program().options;
    const bool any = o.UseDateSelection || o.UseMonthSelection || o.UseYearSelection || o.UsePeriodSelection;
    setMenuChecked(m_window, "mnuSelAll", !any);
    setMenuChecked(m_window, "mnuSelDate", o.UseDateSelection);
    setMenuChecked(m_window, "mnuSelMonth", o.UseMonthSelection);
    setMenuChecked(m_window, "mnuSelPeriod", o.UsePeriodSelection);
    // All three are cleared first, because the block below sets just one and would leave an old
    // tick standing.
    for (const char *name : {"mnuSelCurYear", "mnuSelPrevYear", "mnuSelYear"}) setMenuChecked(m_window, name, false);
    if (o.UseYearSelection) {
        const int current = today().year();
        const int year = SelectionDate.year();
        // With 2024 as the current year, 2024 ticks mnuSelCurYear, 2023 mnuSelPrevYear, and 2022
        // or 2025 mnuSelYear.
        setMenuChecked(m_window,
                       year == current       ? "mnuSelCurYear"
                       : year == current - 1 ? "mnuSelPrevYear"
                                             : "mnuSelYear",
                       true);
    }

    // The button's Tag names the date column. Without a button, a Tag or a data source the column
    // stays empty and the texts simply end without it.
    QWidget *button = control(m_window, "cmdDateSel");
    QString column;
    if (button && !ui::Tag(button).isEmpty() && m_objCurDataSource) {
        // A column the data source cannot describe ends the rebuild that asked.
        column = m_objCurDataSource->ColField(com::Variant(ui::Tag(button)))->PresentationName(false);
    }

    QString caption, tip, menuCaption;
    uint32_t colour = kLightGrey;
    if (o.UseMonthSelection) {
        // Two picture languages meet here: the runtime's Format writes months as "mmmm", while
        // Qt's toString needs "MM", as its "mm" means minutes.
        caption = u"Sel. Periodo < "_s + format(SelectionDate, "mmmm yyyy") + u" >"_s;
        tip = u"Dati del mese "_s + SelectionDate.toString(u"MM/yyyy"_s) + u" relativi a "_s + column;
    } else if (o.UseDateSelection) {
        caption = u"Sel. Periodo < "_s + format(SelectionDate, "dd mmm yyyy") + u" >"_s;
        tip = u"Dati del giorno "_s + SelectionDate.toString(u"dd/MM/yyyy"_s) + u" relativi a "_s + column;
    } else if (o.UsePeriodSelection) {
        caption = u"< "_s + format(PeriodFromDate, "dd mmm yyyy") + u" - "_s + format(PeriodToDate, "dd mmm yyyy")
            + u" >"_s;
        tip = u"Dati del periodo < "_s + PeriodFromDate.toString(u"dd/MM/yyyy"_s) + u" - "_s
            + PeriodToDate.toString(u"dd/MM/yyyy"_s) + u" > relativi a "_s + column;
    } else if (o.UseYearSelection) {
        caption = u"ANNO < "_s + QString::number(SelectionDate.year()) + u" >"_s;
        tip = u"Dati anno "_s + QString::number(SelectionDate.year()) + u" relativi a "_s + column;
        // Year and "all" fill menuCaption themselves, which also keeps the button grey.
        menuCaption = u"Seleziona per "_s + column;
    } else {
        caption = u"< TUTTO IL PERIODO >"_s;
        tip = u"Nessuna selezione per "_s + column;
        menuCaption = u"Seleziona per "_s + column;
    }
    // An empty menuCaption marks the month, day and period modes: the menu then repeats the
    // button's caption after "Solo in data", and the button turns orange.
    if (menuCaption.isEmpty()) {
        menuCaption = u"Solo in data "_s + caption;
        colour = kLightOrange;
    }
    if (button) {
        setCaptionOf(button, caption);
        button->setToolTip(tip);
        setBackColorOf(button, colour);
    }
    // Set even when the window has no period button, since the menu can exist without it.
    setMenuCaption(m_window, "mnuSelection", menuCaption);
}

void DataView::cmdDateSel_Click()
{
    QAction *selection = menu(m_window, "mnuSelection");
    // A ui::MenuItem goes through the runtime's PopupMenu; a plain action with a submenu opens at
    // the mouse pointer. Without either nothing happens.
    if (auto *item = qobject_cast<ui::MenuItem *>(selection)) ui::PopupMenu(m_window, item);
    else if (selection && selection->menu()) ui::popupPresenter().popup(selection->menu(), QCursor::pos());
}

void DataView::mnuSelAll_Click()
{
    // Choosing "all" while it is already ticked neither saves nor rebuilds.
    if (menuChecked(m_window, "mnuSelAll")) {
        setMenuChecked(m_window, "mnuSelAll", true);
        return;
    }
    // The selected day and the period bounds are kept, so the period and year commands can still
    // propose them later.
    setMode(Mode::None);
    SavePeriodSelection();
    RefreshPeriodSelection();
    RefreshDetailView({}, false);
}

void DataView::mnuSelCurYear_Click()
{
    // The date must be in place before RefreshPeriodSelection, which derives the year tick and the
    // caption from it.
    SelectionDate = firstOfYear(today().year());
    setMode(Mode::Year);
    SavePeriodSelection();
    RefreshPeriodSelection();
    RefreshDetailView({}, false);
}

void DataView::mnuSelPrevYear_Click()
{
    // The stored mode stays the one saved last.
    try {
        SelectionDate = firstOfYear(today().year() - 1);
        setMode(Mode::Year);
        RefreshPeriodSelection();
    } catch (const com::ComError &) {
    }
    // Stands outside the try, so the data is rebuilt even when updating the button and menus has
    // failed.
    RefreshDetailView({}, false);
}

void DataView::mnuSelDate_Click()
{
    const ConfigurationValues &o = program().options;
    // The stored day is proposed only in day mode; after a year selection it would be 1 January,
    // which the user never picked.
    const com::Variant chosen =
        vy::frmDateSetting::SetDate(dateValue(o.UseDateSelection ? SelectionDate : today()));
    // An empty or null answer leaves mode, date and data untouched.
    if (chosen.isEmpty() || chosen.isNull()) return;
    SelectionDate = dateOf(chosen);
    setMode(Mode::Date);
    SavePeriodSelection();
    RefreshPeriodSelection();
    RefreshDetailView({}, false);
}

void DataView::mnuSelMonth_Click()
{
    const ConfigurationValues &o = program().options;
    // A day and a month selection both hold a date the user picked, so either is proposed again;
    // otherwise today is.
    const bool keep = o.UseDateSelection || o.UseMonthSelection;
    const com::Variant chosen = vy::frmDateSetting::SetDate(dateValue(keep ? SelectionDate : today()));
    if (chosen.isEmpty() || chosen.isNull()) return;
    // Whatever day is picked, only its month and year count in this mode.
    SelectionDate = dateOf(chosen);
    setMode(Mode::Month);
    RefreshPeriodSelection();
    SavePeriodSelection();
    RefreshDetailView({}, false);
}

void DataView::mnuSelPeriod_Click()
{
    // A bound not chosen yet goes into the dialog as null. The dialog's answer is read back from
    // the same two variables.
    com::Variant from = PeriodFromDate.isValid() ? dateValue(PeriodFromDate) : com::Variant::null();
    com::Variant to = PeriodToDate.isValid() ? dateValue(PeriodToDate) : com::Variant::null();
    frmFromDateToDate::instance().SetDate(from, to, -1, -1);
    // A null answer keeps the earlier bound and does not clear it.
    if (!from.isNullish()) PeriodFromDate = dateOf(from);
    if (!to.isNullish()) PeriodToDate = dateOf(to);
    if (!PeriodFromDate.isValid() && !PeriodToDate.isValid()) return;
    setMode(Mode::Period);
    RefreshPeriodSelection();
    SavePeriodSelection();
    RefreshDetailView({}, false);
}

void DataView::mnuSelYear_Click()
{
    const int proposed = SelectionDate.isValid() ? SelectionDate.year() : today().year();
    const QString answer = ui::InputBox(u"SPECIFICA L'ANNO DA SELEZIONARE:"_s, {}, QString::number(proposed)).trimmed();
    // A number as the user writes numbers, as every other typed number.
    const com::Variant typed(answer);
    // An empty answer, as from a cancelled prompt, and text that is no number both leave the
    // selection alone.
    if (answer.isEmpty() || !vb::IsNumeric(typed)) return;
    // Decimals are rounded to the nearest whole year: 2023.6 becomes 2024.
    const long year = std::lround(vb::CDbl(typed).toDouble());
    // Year 0 has no date: it is refused with the years outside the calendar.
    if (year < 1 || year > 9999) return;
    SelectionDate = firstOfYear(int(year));
    setMode(Mode::Year);
    SavePeriodSelection();
    RefreshPeriodSelection();
    RefreshDetailView({}, false);
}

} // namespace quorvik
