#pragma once

// Shared by the runtime library's files: argument reading with the
// language's errors, calendar arithmetic on day numbers and decimal digit
// strings for rounding and formatting.

#include "Runtime.h"

#include "Variant.h"

#include <QString>

#include <cstdint>
#include <string>

namespace vb::detail {

using com::Variant;

/// A text argument: CStr of the value; Null raises 94.
QString textArg(const Variant &v);
/// A whole-number argument: CLng of the value; Null raises 94.
int32_t longArg(const Variant &v);
/// The same, `fallback` when the argument was omitted.
int32_t optionalLong(const Variant &v, int32_t fallback);
/// Binary unless vbTextCompare; values other than -1, 0 and 1 raise 5.
com::CompareMethod compareArg(const Variant &v);
/// 1 (Sunday) to 7; omitted gives Sunday, 0 the locale's first day.
int firstDayArg(const Variant &v);
/// vbFirstJan1 to vbFirstFullWeek; omitted gives vbFirstJan1, 0 the locale's rule.
int firstWeekArg(const Variant &v);

/// Division rounding toward minus infinity (b > 0).
int64_t floorDiv(int64_t a, int64_t b);

/// The calendar day of a date as a count from the epoch (before the epoch
/// the time's magnitude rule applies, so -1.25 is day -1).
int64_t dayNumber(com::Date d);
/// Seconds since midnight, 0 to 86399.
int secondOfDay(com::Date d);
/// Weekday 1 to 7 counted from `firstDay` (1 = Sunday).
int weekdayOf(int64_t day, int firstDay);
/// Week of the year by the first-week rule; dates before week 1 belong to
/// the last week of the year before, and with vbFirstFourDays the last days
/// of December may already be week 1.
int weekOfYear(int64_t day, int firstDay, int firstWeek);

/// A number as decimal digits: value = 0.d1d2d3... x 10^point, with the
/// digits a decimal reader sees (15 significant digits for a Double, 7 for
/// a Single, exact for integers and currency).
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    int point = 0;

    bool isZero() const { return digits.empty(); }
    /// Rounds half away from zero to `decimals` digits after the point.
    void roundTo(int decimals);
    /// Rounds half away from zero to `significant` digits.
    void roundSignificant(int significant);
    /// The digits before the point ("" for none) and `decimals` digits after.
    std::string integerDigits() const;
    std::string fractionDigits(int decimals) const;
    /// The nearest Double to the digits.
    double toDouble() const;
};

/// The value's digits; a non-numeric value raises as the conversions do.
Decimal decimalOf(const Variant &v);
Decimal decimalOfDouble(double v, int significant = 15);

} // namespace vb::detail
