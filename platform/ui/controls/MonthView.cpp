#include "MonthView.h"

#include "ControlErrors.h"
#include "controls_p.h"

#include "com/UserLocale.h"

#include <QCalendarWidget>
#include <QTableView>

namespace ui {

namespace {
const QString kSource = QStringLiteral("MonthView");
}

class MonthView::Impl {
public:
    QCalendarWidget *calendar = nullptr;
    QTableView *days = nullptr;
};

MonthView::MonthView(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->calendar = new QCalendarWidget(this);
    d->calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Month and day names and the first day of the week as the runtime's
    // date texts have them, not the machine's language.
    d->calendar->setLocale(com::userLocale().qlocale);
    d->calendar->setSelectedDate(QDate::currentDate());
    d->days = d->calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    detail::fillWith(this, d->calendar);
    // Tab reaches the calendar as it reaches any control that takes input.
    setFocusPolicy(Qt::StrongFocus);
    connect(d->calendar, &QCalendarWidget::clicked, this, &MonthView::DateClick);
    connect(d->calendar, &QCalendarWidget::activated, this, [this] { emit DblClick(); });
}

MonthView::~MonthView() = default;

QDate MonthView::Value() const { return d->calendar->selectedDate(); }

void MonthView::setValue(const QDate &date)
{
    if (!date.isValid()) raiseControlError(uiErrInvalidPropertyValue, kSource);
    d->calendar->setSelectedDate(date);
    d->calendar->setCurrentPage(date.year(), date.month());
}

QRect MonthView::dayRect(const QDate &date) const
{
    if (!d->days || date.year() != d->calendar->yearShown() || date.month() != d->calendar->monthShown()) return {};
    // The page starts with the week of the first day; when that day opens
    // the week, a week of the month before comes first. Row 0 holds the
    // names of the days.
    const QDate first(date.year(), date.month(), 1);
    int offset = (first.dayOfWeek() - int(d->calendar->firstDayOfWeek()) + 7) % 7;
    if (offset == 0) offset = 7;
    const int cell = offset + date.day() - 1;
    return d->days->visualRect(d->days->model()->index(1 + cell / 7, cell % 7));
}

QWidget *MonthView::daysWidget() const { return d->days ? d->days->viewport() : nullptr; }

} // namespace ui
