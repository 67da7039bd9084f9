#pragma once

// The language's runtime library over Variants: the same names, argument
// orders, Null rules, error numbers and result types. Optional arguments take
// Missing when omitted. Texts are read and written in the user locale
// (UserLocale) unless a function says otherwise.
//
// Errors are thrown as com::ComError with the language's numbers: 5 for an
// invalid argument (negative length, start 0, unknown interval, a date
// result outside 100-9999), 6 for overflow, 13 for a value that cannot be
// converted, 94 for Null where a value is required.

#include "Variant.h"

#include <QByteArray>
#include <QString>

namespace vb {

using com::Variant;
inline const Variant kMissing = Variant::missing();

// Constants the functions take.
enum CompareConst { vbUseCompareOption = -1, vbBinaryCompare = 0, vbTextCompare = 1 };
enum FirstDayOfWeek { vbUseSystemDayOfWeek = 0, vbSunday = 1, vbMonday, vbTuesday, vbWednesday, vbThursday, vbFriday, vbSaturday };
enum FirstWeekOfYear { vbUseSystem = 0, vbFirstJan1 = 1, vbFirstFourDays = 2, vbFirstFullWeek = 3 };
enum TriState { vbUseDefault = -2, vbTrue = -1, vbFalse = 0 };
enum NamedDateFormat { vbGeneralDate = 0, vbLongDate = 1, vbShortDate = 2, vbLongTime = 3, vbShortTime = 4 };

// Conversions (the Variant methods, as functions returning Variants).
Variant CStr(const Variant &v);
Variant CInt(const Variant &v);
Variant CLng(const Variant &v);
Variant CSng(const Variant &v);
Variant CDbl(const Variant &v);
Variant CCur(const Variant &v);
Variant CDate(const Variant &v);
Variant CBool(const Variant &v);
Variant CByte(const Variant &v);
/// Val: the leading number of a text, read without regard to locale: blanks
/// anywhere are skipped, "." is the only decimal point, &H and &O prefixes are
/// read. Its argument is a text, so a number is first written by CStr (under
/// a decimal-comma locale Val(1.5) reads "1,5" and gives 1). Null raises 94.
double Val(const Variant &v);
/// Hex and Oct: Byte, Integer and Boolean show 16 bits (Hex(-1) is "FFFF"),
/// other values are rounded to a Long and show 32 bits. Null gives Null.
Variant Hex(const Variant &v);
Variant Oct(const Variant &v);

// Strings. Null in gives Null out for Len, Left, Right, Mid, InStr, InStrRev,
// the Trim family, UCase, LCase, StrComp and String; Replace, Split, Join,
// StrReverse, Asc and Chr raise 94. Lengths and starts are whole numbers:
// a negative length or a start below 1 raises 5. Compare arguments take
// vbBinaryCompare (the default, also for vbUseCompareOption) or vbTextCompare.
Variant Len(const Variant &s);
Variant Left(const Variant &s, const Variant &length);
Variant Right(const Variant &s, const Variant &length);
Variant Mid(const Variant &s, const Variant &start, const Variant &length = kMissing);
/// InStr([start,] s1, s2[, compare]): pass Missing as start for the short form.
Variant InStr(const Variant &start, const Variant &s1, const Variant &s2, const Variant &compare = kMissing);
Variant InStrRev(const Variant &s1, const Variant &s2, const Variant &start = kMissing, const Variant &compare = kMissing);
Variant Replace(const Variant &expr, const Variant &find, const Variant &with, const Variant &start = kMissing,
                const Variant &count = kMissing, const Variant &compare = kMissing);
/// A String() array from 0; an empty text gives an empty array (UBound -1).
Variant Split(const Variant &expr, const Variant &delimiter = kMissing, const Variant &limit = kMissing,
              const Variant &compare = kMissing);
Variant Join(const Variant &list, const Variant &delimiter = kMissing);
Variant Trim(const Variant &s);
Variant LTrim(const Variant &s);
Variant RTrim(const Variant &s);
Variant UCase(const Variant &s);
Variant LCase(const Variant &s);
Variant StrComp(const Variant &s1, const Variant &s2, const Variant &compare = kMissing);
Variant Space(const Variant &n);
Variant String(const Variant &n, const Variant &character);
/// Chr: a character of the ANSI code page (0-255); ChrW: a UTF-16 code unit.
Variant Chr(const Variant &code);
Variant ChrW(const Variant &code);
Variant Asc(const Variant &s);
Variant AscW(const Variant &s);
Variant StrReverse(const Variant &s);

// Dates. Date arguments are converted as CDate does (texts in the user
// locale); Null gives Null. Results outside 100-01-01 .. 9999-12-31 raise 5.
// Before 1899-12-30 the time fraction is a magnitude (-1.25 is 29/12/1899
// 06:00), and DateAdd, DateDiff and DatePart count across the epoch in real
// time. Missing firstDayOfWeek is vbSunday and firstWeekOfYear vbFirstJan1;
// vbUseSystem takes the locale's week (Monday and the four-day rule in Italy).
Variant Now();
Variant Date();
Variant Time();
/// Seconds since midnight.
double Timer();
/// Milliseconds since local midnight, as QTime::currentTime() gives them,
/// for callers that ask many times a second (row signatures, timers).
int MSecsSinceLocalMidnight();
/// Months and days beyond their ranges carry over (month 14, day 0); years
/// 0-29 are 2000-2029 and 30-99 are 1930-1999.
Variant DateSerial(const Variant &year, const Variant &month, const Variant &day);
Variant TimeSerial(const Variant &hour, const Variant &minute, const Variant &second);
Variant DateValue(const Variant &v);
Variant TimeValue(const Variant &v);
/// Intervals yyyy q m y d w ww h n s ("w" and "y" add days). Calendar
/// intervals keep the day or clamp it to the month's end (31/01 + 1 month is
/// 28/02). The number is rounded to a whole number first.
Variant DateAdd(const Variant &interval, const Variant &number, const Variant &date);
/// Counts boundaries crossed: "h" hour boundaries, "d" midnights, "yyyy" new
/// years, "ww" first days of the week (date2's counted, date1's not), "w"
/// whole weeks. A Long; beyond its range raises 6.
Variant DateDiff(const Variant &interval, const Variant &date1, const Variant &date2,
                 const Variant &firstDayOfWeek = kMissing, const Variant &firstWeekOfYear = kMissing);
/// An Integer; "ww" numbers weeks by firstWeekOfYear (days before week 1
/// belong to the year before's last week; with vbFirstFourDays the last days
/// of December may be week 1).
Variant DatePart(const Variant &interval, const Variant &date, const Variant &firstDayOfWeek = kMissing,
                 const Variant &firstWeekOfYear = kMissing);
Variant Year(const Variant &d);
Variant Month(const Variant &d);
Variant Day(const Variant &d);
Variant Hour(const Variant &d);
Variant Minute(const Variant &d);
Variant Second(const Variant &d);
Variant Weekday(const Variant &d, const Variant &firstDayOfWeek = kMissing);
Variant WeekdayName(const Variant &weekday, const Variant &abbreviate = kMissing, const Variant &firstDayOfWeek = kMissing);
Variant MonthName(const Variant &month, const Variant &abbreviate = kMissing);
/// True for a Date or a text that reads as one; numbers are not dates.
bool IsDate(const Variant &v);

// Math. Int, Fix, Abs, Sgn and Round give Null for Null and keep the value's
// type (Currency stays Currency, Booleans become Integers, texts are read as
// Doubles); Abs of Integer -32768 is Long 32768. Sqr, Exp, Log and the
// trigonometric functions give Doubles and raise 94 for Null.
Variant Int(const Variant &v);
Variant Fix(const Variant &v);
Variant Abs(const Variant &v);
Variant Sgn(const Variant &v);
/// Half to even, on the value as its 15 significant digits show it (7 for a
/// Single, exact for Currency): Round(2.5) = 2, Round(2.675, 2) = 2.68.
Variant Round(const Variant &v, const Variant &digits = kMissing);
Variant Sqr(const Variant &v);
Variant Exp(const Variant &v);
Variant Log(const Variant &v);
Variant Sin(const Variant &v);
Variant Cos(const Variant &v);
Variant Tan(const Variant &v);
Variant Atn(const Variant &v);
/// Rnd: the language's 24-bit linear congruential generator, a Single in
/// [0, 1). A positive or omitted argument gives the next number, 0 repeats the
/// last, a negative one reseeds from its bits (Rnd(-1) is always 0.224007).
/// Each thread starts with the language's initial seed.
Variant Rnd(const Variant &n = kMissing);
/// Mixes the seed's bits into the generator; omitted, the timer's.
void Randomize(const Variant &seed = kMissing);

// Type tests.
bool IsNull(const Variant &v);
bool IsEmpty(const Variant &v);
bool IsMissing(const Variant &v);
/// Numbers, Booleans and Empty; texts that read as numbers in the user locale.
/// Dates and Null are not numeric.
bool IsNumeric(const Variant &v);
bool IsArray(const Variant &v);
bool IsObject(const Variant &v);
int VarType(const Variant &v);
QString TypeName(const Variant &v);
Variant LBound(const Variant &array, const Variant &dimension = kMissing);
Variant UBound(const Variant &array, const Variant &dimension = kMissing);

// Formatting.

/// User-defined number formats (0 # . , % E+ E- literals, \ and quotes, up to
/// four sections positive;negative;zero;null, trailing commas dividing by
/// 1000), date formats (d to dddddd, w, ww, m to mmmm, q, y, yy, yyyy, h, hh,
/// n, nn, s, ss, ttttt, c, AM/PM am/pm A/P a/p AMPM, "/" and ":" as the
/// locale's separators, m after an hour or before a second being minutes),
/// text formats (@ & < > ! with a second section for empty texts and Null)
/// and the named formats. Numbers are rounded half away from zero on their
/// shown digits. A text is formatted as the number or date it reads as, and
/// returned unchanged when it is neither. Null gives Null unless the format
/// has a section for it. Names, separators and currency come from UserLocale.
Variant Format(const Variant &expr, const Variant &format = kMissing, const Variant &firstDayOfWeek = kMissing,
               const Variant &firstWeekOfYear = kMissing);
/// FormatNumber, FormatCurrency, FormatPercent: digits -1 is the locale's
/// (2), TriState arguments vbUseDefault take the locale's form (leading zero,
/// grouping; parentheses only for a currency where the locale uses them).
/// Null raises 94, a value that is no number 13.
Variant FormatNumber(const Variant &expr, const Variant &digits = kMissing, const Variant &leadingDigit = kMissing,
                     const Variant &parensForNegative = kMissing, const Variant &groupDigits = kMissing);
Variant FormatCurrency(const Variant &expr, const Variant &digits = kMissing, const Variant &leadingDigit = kMissing,
                       const Variant &parensForNegative = kMissing, const Variant &groupDigits = kMissing);
Variant FormatPercent(const Variant &expr, const Variant &digits = kMissing, const Variant &leadingDigit = kMissing,
                      const Variant &parensForNegative = kMissing, const Variant &groupDigits = kMissing);
/// vbGeneralDate, vbLongDate, vbShortDate, vbLongTime, vbShortTime (hh:nn).
Variant FormatDateTime(const Variant &date, const Variant &namedFormat = kMissing);

// The ANSI code page of the files and codes that the program keeps in it
// (Windows-1252). Characters it cannot hold become "?".
QByteArray toAnsi(const QString &s);
QString fromAnsi(const QByteArray &bytes);
/// A file's bytes as text: UTF-8 when they read as such (as editors here
/// write them), else the ANSI code page.
QString fromUtf8OrAnsi(const QByteArray &bytes);
/// The ANSI byte of a character, or -1 when the code page has none.
int ansiByte(QChar c);

} // namespace vb
