/*
 * Reads the arguments of the runtime functions and does the day and decimal arithmetic behind
 * them. Optional arguments fall back to a default only when Missing, and day or week options come
 * out as one of the explicit choices, never as "use the system's". The calendar helpers count
 * whole days from day 0, 30/12/1899, and use floor arithmetic so that earlier days work alike.
 * Numbers become a Decimal, worth 0.digits times ten to the power of point, which is rounded in
 * place and then read as digit strings or a double.
 */
#include "Runtime_p.h"

#include "ComError.h"
#include "TextValues.h"
#include "UserLocale.h"

#include <cmath>
#include <cstdio>

namespace vb::detail {

using namespace com;

QString textArg(const Variant &v)
{
    return v.isString() ? v.rawString() : v.toString();
}

int32_t longArg(const Variant &v)
{
    return v.toLong();
}

// Only Missing takes the fallback; an Empty or Null argument goes through toLong like any other
// value.
int32_t optionalLong(const Variant &v, int32_t fallback)
{
    return v.isMissing() ? fallback : v.toLong();
}

CompareMethod compareArg(const Variant &v)
{
    switch (optionalLong(v, vbBinaryCompare)) {
    case vbUseCompareOption:
    case vbBinaryCompare: return CompareMethod::Binary;
    case vbTextCompare: return CompareMethod::Text;
    default: raiseError(vbErrInvalidCall);
    }
}

namespace {

// The locale's week: Qt counts Monday as 1 and Sunday as 7.
int systemFirstDay()
{
    // Monday gives 1 % 7 + 1 = 2 (vbMonday) and Sunday 7 % 7 + 1 = 1 (vbSunday).
    return int(userLocale().qlocale.firstDayOfWeek()) % 7 + 1;
}

// Locales whose weeks start on Monday number them by the ISO rule.
int systemFirstWeek()
{
    return systemFirstDay() == vbMonday ? vbFirstFourDays : vbFirstJan1;
}

} // namespace

int firstDayArg(const Variant &v)
{
    const int32_t d = optionalLong(v, vbSunday);
    if (d < 0 || d > 7) raiseError(vbErrInvalidCall);
    return d == vbUseSystemDayOfWeek ? systemFirstDay() : d;
}

int firstWeekArg(const Variant &v)
{
    const int32_t w = optionalLong(v, vbFirstJan1);
    if (w < 0 || w > 3) raiseError(vbErrInvalidCall);
    return w == vbUseSystem ? systemFirstWeek() : w;
}

int64_t dayNumber(com::Date d)
{
    // Floor, not truncation: 29/12/1899 06:00 is -64800 seconds, or -0.75 days, and belongs to day
    // -1, not day 0.
    return int64_t(std::floor(dateToLinearSeconds(d) / 86400.0));
}

int secondOfDay(com::Date d)
{
    const double secs = dateToLinearSeconds(d);
    return int(secs - std::floor(secs / 86400.0) * 86400.0);
}

int weekdayOf(int64_t day, int firstDay)
{
    // The epoch, day 0, was a Saturday.
    const int sunday0 = int(((day + 6) % 7 + 7) % 7);
    // With weeks from Monday (firstDay 2), day 0 gives (6 - 1 + 7) % 7 + 1 = 6.
    return (sunday0 - (firstDay - 1) + 7) % 7 + 1;
}

namespace {

// The first day of week 1 of `year`.
int64_t firstWeekStart(int year, int firstDay, int firstWeek)
{
    const int64_t jan1 = daysFromCivil(year, 1, 1);
    const int wd = weekdayOf(jan1, firstDay);
    const int64_t weekOfJan1 = jan1 - (wd - 1);
    switch (firstWeek) {
    // 8 - wd is how many days of January 1's week fall in the new year. On Friday 01/01/2021 with
    // Monday weeks wd is 5, which leaves 3, so week 1 starts on the 4th.
    case vbFirstFourDays: return 8 - wd >= 4 ? weekOfJan1 : weekOfJan1 + 7;
    case vbFirstFullWeek: return wd == 1 ? jan1 : weekOfJan1 + 7;
    default: return weekOfJan1;
    }
}

} // namespace

// Rounds towards minus infinity where / rounds towards zero: floorDiv(-1, 7) is -1. The divisor
// must be positive.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int weekOfYear(int64_t day, int firstDay, int firstWeek)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    int64_t start = firstWeekStart(y, firstDay, firstWeek);
    if (day < start) {
        // The day belongs to the last week of the year before: 01/01/2021 under the ISO rule
        // counts from 30/12/2019, 368 days earlier, and gives 368 / 7 + 1 = 53.
        start = firstWeekStart(y - 1, firstDay, firstWeek);
    } else if (firstWeek == vbFirstFourDays && m == 12) {
        const int64_t next = firstWeekStart(y + 1, firstDay, firstWeek);
        if (day >= next) start = next;
    }
    return int(floorDiv(day - start, 7) + 1);
}

// ---------------------------------------------------------------- decimals

namespace {

// Adds one unit at the last digit, carrying; the point moves when the
// digits grow ("999" -> "1000").
void incrementLast(std::string &digits, int &point)
{
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits[size_t(i)] == '9') {
        digits[size_t(i)] = '0';
        --i;
    }
    if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
    } else {
        ++digits[size_t(i)];
    }
}

// Trailing zeros carry no value, but each leading zero removed must lower point by one. Zero ends
// as no digits with point 0.
void trimZeros(Decimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.point -= int(lead);
    if (d.digits.empty()) d.point = 0;
}

} // namespace

void Decimal::roundSignificant(int significant)
{
    if (significant < 0 || int(digits.size()) <= significant) return;
    const bool up = digits[size_t(significant)] >= '5';
    digits.resize(size_t(significant));
    if (up) {
        if (digits.empty()) {
            digits.assign(1, '1');
            ++point;
        } else {
            incrementLast(digits, point);
        }
    }
    trimZeros(*this);
}

void Decimal::roundTo(int decimals)
{
    // The number of leading digits to keep: 2.675 is "2675" with point 1, so two decimals keep 3
    // digits and give "268".
    const int keep = point + decimals;
    if (keep < 0) {
        digits.clear();
        point = 0;
        return;
    }
    if (keep == 0) {
        // Everything is below the last kept place: only a first digit of 5
        // or more rounds up to one unit of it.
        const bool up = !digits.empty() && digits[0] >= '5';
        digits = up ? "1" : "";
        // 0.005 to two decimals is "5" with point -2; it becomes "1" with point -1, which is 0.01.
        point = up ? 1 - decimals : 0;
        trimZeros(*this);
        return;
    }
    roundSignificant(keep);
}

std::string Decimal::integerDigits() const
{
    if (point <= 0) return {};
    std::string s = digits.substr(0, size_t(std::min<int>(point, int(digits.size()))));
    s.append(size_t(point - int(s.size())), '0');
    return s;
}

std::string Decimal::fractionDigits(int decimals) const
{
    std::string s;
    s.reserve(size_t(decimals));
    for (int i = 0; i < decimals; ++i) {
        const int idx = point + i;
        s += (idx >= 0 && idx < int(digits.size())) ? digits[size_t(idx)] : '0';
    }
    return s;
}

double Decimal::toDouble() const
{
    if (isZero()) return 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s0.%se%d", negative ? "-" : "", digits.c_str(), point);
    return std::strtod(buf, nullptr);
}

Decimal decimalOfDouble(double v, int significant)
{
    Decimal d;
    if (!std::isfinite(v)) raiseError(vbErrOverflow);
    if (v == 0) return d;
    d.negative = v < 0;
    char buf[48];
    // One digit stands before the point in this notation, hence significant - 1 after it and the
    // exponent + 1 below. At 15 digits 2.675 reads as exactly that, without its binary error.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
    const char *p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits += *p;
    }
    d.point = std::atoi(p + 1) + 1;
    trimZeros(d);
    return d;
}

namespace {

Decimal decimalOfScaled(int64_t scaled, int scale)
{
    Decimal d;
    d.negative = scaled < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    const uint64_t mag = d.negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    d.digits = std::to_string(mag);
    d.point = int(d.digits.size()) - scale;
    trimZeros(d);
    return d;
}

} // namespace

Decimal decimalOf(const Variant &v)
{
    switch (v.kind()) {
    case Variant::Kind::Integer: return decimalOfScaled(v.rawInteger(), 0);
    case Variant::Kind::Long: return decimalOfScaled(v.rawLong(), 0);
    case Variant::Kind::Byte: return decimalOfScaled(v.rawByte(), 0);
    case Variant::Kind::Boolean: return decimalOfScaled(v.rawBool() ? -1 : 0, 0);
    case Variant::Kind::Empty: return Decimal{};
    case Variant::Kind::Currency: return decimalOfScaled(v.rawCurrency().scaled, 4);
    // More than 7 digits would show the noise of a Single: 0.1 would read 0.100000001490116.
    case Variant::Kind::Single: return decimalOfDouble(v.rawSingle(), 7);
    default: return decimalOfDouble(v.toDouble(), 15);
    }
}

} // namespace vb::detail
