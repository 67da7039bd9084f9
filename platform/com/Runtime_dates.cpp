/*
 * Implements the date functions by turning a serial into linear seconds or calendar fields,
 * computing there and turning the result back. Linear seconds run evenly through the epoch, which
 * serials do not, since the time fraction of a negative serial is a magnitude. Most functions
 * check their interval and week options before looking for a Null date, so a bad option raises 5
 * even then. Computed dates pass through checkedSeconds or an equal check on the year, so none
 * leaves the range of years 100 to 9999.
 */
#include "Runtime_p.h"

#include "ComError.h"
#include "Dispatch.h"
#include "TextValues.h"
#include "UserLocale.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace vb {

using namespace com;
using namespace vb::detail;
using DateValueT = com::Date;

namespace {

const double kMinSeconds = dateToLinearSeconds(DateValueT{kMinDateSerial});
// The serial is the midnight that begins the last day; 86399 seconds more take in its last second.
const double kMaxSeconds = dateToLinearSeconds(DateValueT{2958465.0}) + 86399.0;

// A result outside 100-01-01 .. 9999-12-31 is an invalid argument of the
// date functions (the conversions report overflow instead).
DateValueT checkedSeconds(double secs)
{
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!(secs >= kMinSeconds && secs <= kMaxSeconds)) raiseError(vbErrInvalidCall);
    return dateFromLinearSeconds(secs);
}

// DayOfYear, Day and Weekday all add days in DateAdd. They part in DatePart, and in DateDiff
// Weekday counts whole weeks while the other two count midnights.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalArg(const Variant &v)
{
    const QString s = textArg(v).toLower();
    struct Name { const char *text; Interval interval; };
    static constexpr Name kNames[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day}, {"w", Interval::Weekday},
        {"ww", Interval::Week}, {"h", Interval::Hour}, {"n", Interval::Minute}, {"s", Interval::Second},
    };
    // The whole text must match, ignoring case: "YYYY" is accepted, but "yy" or a name with a
    // blank around it raises 5.
    for (const auto &n : kNames) {
        if (s == QLatin1String(n.text)) return n.interval;
    }
    raiseError(vbErrInvalidCall);
}

// One field of a date argument as an Integer; Null in, Null out.
template <class F>
Variant datePartOf(const Variant &d, F field)
{
    if (d.isNull()) return Variant::null();
    // The narrowing to an Integer loses nothing, as years end at 9999.
    return int16_t(field(splitDate(d.toDate())));
}

} // namespace

Variant Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    return fromQDateTime(now);
}

Variant Date()
{
    const QDate today = QDate::currentDate();
    return makeDate(today.year(), today.month(), today.day());
}

Variant Time()
{
    const QTime now = QTime::currentTime();
    // Whole seconds as a fraction of day 0: 06:00 is 21600 / 86400 = 0.25. The milliseconds of the
    // clock are dropped.
    return DateValueT{(now.hour() * 3600.0 + now.minute() * 60.0 + now.second()) / 86400.0};
}

double Timer()
{
    return MSecsSinceLocalMidnight() / 1000.0;
}

int MSecsSinceLocalMidnight()
{
    // The local clock costs a reading of the time zone file per call; the
    // zone's offset changes only on a whole second, so it is read again only
    // when the clock enters another second. Every row signature reads the
    // clock: the thread's copies are reached without the dynamic TLS lookup
    // of a shared library.
    constexpr qint64 kDay = 86400000;
    // The start value equals no real second, so the first call on each thread reads the zone.
    __attribute__((tls_model("initial-exec"))) thread_local qint64 offsetSecond = std::numeric_limits<qint64>::min();
    __attribute__((tls_model("initial-exec"))) thread_local qint64 offset = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Rounds down for times before 1970 as well: -1 ms belongs to second -1, where plain division
    // would give 0.
    const qint64 second = now >= 0 ? now / 1000 : (now - 999) / 1000;
    if (second != offsetSecond) {
        offset = qint64(QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime).offsetFromUtc()) * 1000;
        offsetSecond = second;
    }
    // The second + kDay and % bring a negative remainder back into 0 to 86399999, which fits an
    // int.
    return int(((now + offset) % kDay + kDay) % kDay);
}

Variant DateSerial(const Variant &year, const Variant &month, const Variant &day)
{
    int64_t y = year.toInteger();
    const int64_t m = month.toInteger(), d = day.toInteger();
    // Two-digit years are windowed: 0-29 in this century, 30-99 in the last.
    if (y >= 0 && y <= 29) y += 2000;
    else if (y >= 30 && y <= 99) y += 1900;
    // Counting months from year 0 lets any month carry into the year: month 14 of 2023 is 2023 *
    // 12 + 13 = 24289, which splits into 2024 and month 2.
    const int64_t months = y * 12 + (m - 1);
    const int64_t yy = floorDiv(months, 12);
    const int mm = int(months - yy * 12 + 1);
    // A coarse bound that only keeps the day count sensible; checkedSeconds applies the exact one.
    // Year 10000 must pass here, because with month 1 and day 0 it is 31/12/9999.
    if (yy < 0 || yy > 11000) raiseError(vbErrInvalidCall);
    const int64_t days = daysFromCivil(int(yy), mm, 1) + (d - 1);
    return checkedSeconds(double(days) * 86400.0);
}

Variant TimeSerial(const Variant &hour, const Variant &minute, const Variant &second)
{
    const int64_t h = hour.toInteger(), m = minute.toInteger(), s = second.toInteger();
    // Parts may be negative or exceed their range, since only the sum counts: 6 hours and -15
    // minutes give 20700 seconds, 05:45, and 25 hours give 01:00 on 31/12/1899.
    return checkedSeconds(double(h * 3600 + m * 60 + s));
}

Variant DateValue(const Variant &v)
{
    if (v.isNull()) return Variant::null();
    // Truncation keeps the day on both sides of the epoch: -1.25 is 06:00 on day -1, and floor
    // would give day -2.
    const double serial = std::trunc(v.toDate().serial);
    // Truncating a serial such as -0.5 leaves a negative zero, which is replaced by a plain 0.
    return DateValueT{serial == 0 ? 0.0 : serial};
}

Variant TimeValue(const Variant &v)
{
    if (v.isNull()) return Variant::null();
    const double serial = v.toDate().serial;
    // The fraction is a magnitude, so -1.25 gives 0.25, 06:00, just as 1.25 does.
    return DateValueT{std::fabs(serial - std::trunc(serial))};
}

Variant DateAdd(const Variant &interval, const Variant &number, const Variant &date)
{
    const Interval iv = intervalArg(interval);
    const double n = roundHalfEven(number.toDouble());
    if (date.isNull()) return Variant::null();
    const DateValueT d = date.toDate();
    // Must come before the cast to int64_t. It also keeps the largest product below, 7 * 86400 *
    // 1e10 or about 6e15, exact when it is converted back to a double.
    if (std::fabs(n) > 1e10) raiseError(vbErrInvalidCall);
    const auto k = int64_t(n);

    int64_t months = 0, seconds = 0;
    switch (iv) {
    case Interval::Year: months = 12 * k; break;
    case Interval::Quarter: months = 3 * k; break;
    case Interval::Month: months = k; break;
    case Interval::DayOfYear: case Interval::Day: case Interval::Weekday: seconds = 86400 * k; break;
    case Interval::Week: seconds = 7 * 86400 * k; break;
    case Interval::Hour: seconds = 3600 * k; break;
    case Interval::Minute: seconds = 60 * k; break;
    case Interval::Second: seconds = k; break;
    }
    if (iv == Interval::Year || iv == Interval::Quarter || iv == Interval::Month) {
        // Calendar months: the day is kept, or clamped to the new month's end.
        const DateParts p = splitDate(d);
        // 31/01/2023 plus one month gives 2023 * 12 + 0 + 1 = 24277, that is 2023 and month 2,
        // where the day becomes min(31, 28) = 28.
        const int64_t total = int64_t(p.year) * 12 + (p.month - 1) + months;
        const int64_t y = floorDiv(total, 12);
        const int m = int(total - y * 12 + 1);
        // The month path returns through makeDate, not checkedSeconds, so it checks the range
        // itself.
        if (y < 100 || y > 9999) raiseError(vbErrInvalidCall);
        return makeDate(int(y), m, std::min(p.day, daysInMonth(int(y), m)), p.hour, p.minute, p.second);
    }
    // Adding to the serial would go wrong before the epoch: -1.25 plus 12 hours is 18:00 on the
    // same day, serial -1.75, while -1.25 + 0.5 is -0.75, a day later.
    return checkedSeconds(dateToLinearSeconds(d) + double(seconds));
}

// Each date is turned into the index of its period and the indexes are subtracted, so a single
// second across a boundary counts as 1. For "ww" with Sunday weeks, Saturday day 0 has index (0 +
// 6) / 7 = 0 and Sunday day 1 has (1 + 6) / 7 = 1, a difference of 1, while "w" gives 1 / 7 = 0.
// An earlier date2 gives a negative result.
Variant DateDiff(const Variant &interval, const Variant &date1, const Variant &date2, const Variant &firstDayOfWeek,
                 const Variant &firstWeekOfYear)
{
    const Interval iv = intervalArg(interval);
    const int firstDay = firstDayArg(firstDayOfWeek);
    firstWeekArg(firstWeekOfYear);  // checked, though no interval of DateDiff depends on it
    if (date1.isNull() || date2.isNull()) return Variant::null();
    const DateValueT a = date1.toDate(), b = date2.toDate();
    const auto sa = int64_t(dateToLinearSeconds(a)), sb = int64_t(dateToLinearSeconds(b));
    const int64_t da = floorDiv(sa, 86400), db = floorDiv(sb, 86400);

    int64_t r = 0;
    switch (iv) {
    case Interval::Year: r = splitDate(b).year - splitDate(a).year; break;
    case Interval::Quarter: {
        const DateParts pa = splitDate(a), pb = splitDate(b);
        // Quarters numbered through the years: December 2023 is 2023 * 4 + 3 = 8095 and January
        // 2024 is 8096, one apart.
        r = (int64_t(pb.year) * 4 + (pb.month - 1) / 3) - (int64_t(pa.year) * 4 + (pa.month - 1) / 3);
        break;
    }
    case Interval::Month: {
        const DateParts pa = splitDate(a), pb = splitDate(b);
        r = (int64_t(pb.year) * 12 + pb.month) - (int64_t(pa.year) * 12 + pa.month);
        break;
    }
    case Interval::DayOfYear: case Interval::Day: r = db - da; break;
    // Whole weeks: the days that fall on date1's weekday, date2 counted.
    case Interval::Weekday: r = (db - da) / 7; break;
    // Calendar weeks: the first days of the week passed, date2 counted.
    case Interval::Week: r = floorDiv(db + 7 - firstDay, 7) - floorDiv(da + 7 - firstDay, 7); break;
    case Interval::Hour: r = floorDiv(sb, 3600) - floorDiv(sa, 3600); break;
    case Interval::Minute: r = floorDiv(sb, 60) - floorDiv(sa, 60); break;
    case Interval::Second: r = sb - sa; break;
    }
    // Tested before the narrowing to a Long; with "s" the limit is reached after some 68 years.
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) raiseError(vbErrOverflow);
    return int32_t(r);
}

Variant DatePart(const Variant &interval, const Variant &date, const Variant &firstDayOfWeek,
                 const Variant &firstWeekOfYear)
{
    const Interval iv = intervalArg(interval);
    const int firstDay = firstDayArg(firstDayOfWeek);
    const int firstWeek = firstWeekArg(firstWeekOfYear);
    if (date.isNull()) return Variant::null();
    const DateValueT d = date.toDate();
    const DateParts p = splitDate(d);
    const int64_t day = dayNumber(d);
    switch (iv) {
    case Interval::Year: return int16_t(p.year);
    case Interval::Quarter: return int16_t((p.month - 1) / 3 + 1);
    case Interval::Month: return int16_t(p.month);
    // January 1 is day 1, hence the + 1: 1 February gives 31 + 1 = 32.
    case Interval::DayOfYear: return int16_t(day - daysFromCivil(p.year, 1, 1) + 1);
    case Interval::Day: return int16_t(p.day);
    case Interval::Weekday: return int16_t(weekdayOf(day, firstDay));
    case Interval::Week: return int16_t(weekOfYear(day, firstDay, firstWeek));
    case Interval::Hour: return int16_t(p.hour);
    case Interval::Minute: return int16_t(p.minute);
    case Interval::Second: return int16_t(p.second);
    }
    // Every interval returns above; this closes the path after the switch, which has no value to
    // return.
    raiseError(vbErrInvalidCall);
}

Variant Year(const Variant &d) { return datePartOf(d, [](const DateParts &p) { return p.year; }); }
Variant Month(const Variant &d) { return datePartOf(d, [](const DateParts &p) { return p.month; }); }
Variant Day(const Variant &d) { return datePartOf(d, [](const DateParts &p) { return p.day; }); }
Variant Hour(const Variant &d) { return datePartOf(d, [](const DateParts &p) { return p.hour; }); }
Variant Minute(const Variant &d) { return datePartOf(d, [](const DateParts &p) { return p.minute; }); }
Variant Second(const Variant &d) { return datePartOf(d, [](const DateParts &p) { return p.second; }); }

Variant Weekday(const Variant &d, const Variant &firstDayOfWeek)
{
    const int firstDay = firstDayArg(firstDayOfWeek);
    if (d.isNull()) return Variant::null();
    return int16_t(weekdayOf(dayNumber(d.toDate()), firstDay));
}

Variant WeekdayName(const Variant &weekday, const Variant &abbreviate, const Variant &firstDayOfWeek)
{
    const int32_t n = longArg(weekday);
    const bool shortName = !abbreviate.isMissing() && abbreviate.toBool();
    const int firstDay = firstDayArg(firstDayOfWeek);
    if (n < 1 || n > 7) raiseError(vbErrInvalidCall);
    // Turns the position in the week into an index from Sunday = 0: with Monday weeks, day 1 gives
    // (0 + 1) % 7 = 1, Monday, and day 7 gives (6 + 1) % 7 = 0, Sunday. The range check above
    // keeps the left side from being negative.
    const int sunday0 = (n - 1 + firstDay - 1) % 7;
    const UserLocale &loc = userLocale();
    return shortName ? loc.dayShortNames.value(sunday0) : loc.dayNames.value(sunday0);
}

Variant MonthName(const Variant &month, const Variant &abbreviate)
{
    const int32_t m = longArg(month);
    const bool shortName = !abbreviate.isMissing() && abbreviate.toBool();
    if (m < 1 || m > 12) raiseError(vbErrInvalidCall);
    const UserLocale &loc = userLocale();
    // The name lists start at 0 for January, while the argument starts at 1.
    return shortName ? loc.monthShortNames.value(m - 1) : loc.monthNames.value(m - 1);
}

bool IsDate(const Variant &v)
{
    switch (v.kind()) {
    case Variant::Kind::Date: return true;
    case Variant::Kind::String: {
        com::Date d;
        // Only whether the text parses matters; the date read is dropped.
        return parseDateText(v.rawString(), d);
    }
    // Nothing is no date, and testing for it first keeps defaultValue from being asked for one;
    // any other object is judged by its default value.
    case Variant::Kind::Object: return v.rawObject() && IsDate(defaultValue(v));
    default: return false;
    }
}

} // namespace vb
