#pragma once

// The language's runtime library over Variants: the same names, argument
// orders, Null rules, error numbers and results. Optional arguments take
// Missing when omitted.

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
/// Val: the leading number of a text, read without regard to locale ("." decimal).
double Val(const Variant &v);
Variant Hex(const Variant &v);
Variant Oct(const Variant &v);

// Strings. Null in gives Null out where the language does so.
Variant Len(const Variant &s);
Variant Left(const Variant &s, const Variant &length);
Variant Right(const Variant &s, const Variant &length);
Variant Mid(const Variant &s, const Variant &start, const Variant &length = kMissing);
/// InStr([start,] s1, s2[, compare]): pass Missing as start for the short form.
Variant InStr(const Variant &start, const Variant &s1, const Variant &s2, const Variant &compare = kMissing);
Variant InStrRev(const Variant &s1, const Variant &s2, const Variant &start = kMissing, const Variant &compare = kMissing);
Variant Replace(const Variant &expr, const Variant &find, const Variant &with, const Variant &start = kMissing,
                const Variant &count = kMissing, const Variant &compare = kMissing);
/// A String() array from 0.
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

// Dates.
Variant Now();
Variant Date();
Variant Time();
/// Seconds since midnight.
double Timer();
Variant DateSerial(const Variant &year, const Variant &month, const Variant &day);
Variant TimeSerial(const Variant &hour, const Variant &minute, const Variant &second);
Variant DateValue(const Variant &v);
Variant TimeValue(const Variant &v);
Variant DateAdd(const Variant &interval, const Variant &number, const Variant &date);
Variant DateDiff(const Variant &interval, const Variant &date1, const Variant &date2,
                 const Variant &firstDayOfWeek = kMissing, const Variant &firstWeekOfYear = kMissing);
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
bool IsDate(const Variant &v);

// Math.
Variant Int(const Variant &v);
Variant Fix(const Variant &v);
Variant Abs(const Variant &v);
Variant Sgn(const Variant &v);
/// Half to even, on the value as its 15 significant digits show it.
Variant Round(const Variant &v, const Variant &digits = kMissing);
Variant Sqr(const Variant &v);
Variant Exp(const Variant &v);
Variant Log(const Variant &v);
Variant Sin(const Variant &v);
Variant Cos(const Variant &v);
Variant Tan(const Variant &v);
Variant Atn(const Variant &v);
/// Rnd: the language's linear congruential generator (same sequence after Randomize n).
Variant Rnd(const Variant &n = kMissing);
void Randomize(const Variant &seed = kMissing);

// Type tests.
bool IsNull(const Variant &v);
bool IsEmpty(const Variant &v);
bool IsMissing(const Variant &v);
bool IsNumeric(const Variant &v);
bool IsArray(const Variant &v);
bool IsObject(const Variant &v);
int VarType(const Variant &v);
QString TypeName(const Variant &v);
Variant LBound(const Variant &array, const Variant &dimension = kMissing);
Variant UBound(const Variant &array, const Variant &dimension = kMissing);

// Formatting.
Variant Format(const Variant &expr, const Variant &format = kMissing, const Variant &firstDayOfWeek = kMissing,
               const Variant &firstWeekOfYear = kMissing);
Variant FormatNumber(const Variant &expr, const Variant &digits = kMissing, const Variant &leadingDigit = kMissing,
                     const Variant &parensForNegative = kMissing, const Variant &groupDigits = kMissing);
Variant FormatCurrency(const Variant &expr, const Variant &digits = kMissing, const Variant &leadingDigit = kMissing,
                       const Variant &parensForNegative = kMissing, const Variant &groupDigits = kMissing);
Variant FormatPercent(const Variant &expr, const Variant &digits = kMissing, const Variant &leadingDigit = kMissing,
                      const Variant &parensForNegative = kMissing, const Variant &groupDigits = kMissing);
Variant FormatDateTime(const Variant &date, const Variant &namedFormat = kMissing);

// The ANSI code page of the files and codes that the program keeps in it
// (Windows-1252). Characters it cannot hold become "?".
QByteArray toAnsi(const QString &s);
QString fromAnsi(const QByteArray &bytes);
/// The ANSI byte of a character, or -1 when the code page has none.
int ansiByte(QChar c);

} // namespace vb
