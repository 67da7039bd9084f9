#pragma once

// The runtime's reading and writing of numbers and dates as text, shared by
// the conversions, the runtime library and the data layers.

#include "Variant.h"

#include <QDateTime>
#include <QString>

namespace com {

/// The civil fields of a date, to the second.
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

constexpr double kMinDateSerial = -657434.0;          // 100-01-01
constexpr double kMaxDateSerial = 2958465.99998843;   // 9999-12-31 23:59:59

/// The date of valid fields; a year outside 100..9999 raises Overflow (6).
Date makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
/// Days from the epoch of a civil date (no range check; month and day must be valid).
int64_t daysFromCivil(int year, int month, int day);
/// The civil date of a day count from the epoch.
void civilFromDays(int64_t days, int &year, int &month, int &day);
/// 28 to 31, leap years by the Gregorian rule.
int daysInMonth(int year, int month);
/// The fields, rounded to the nearest second.
DateParts splitDate(Date d);
/// Serial to a linear count of seconds from the epoch and back; dates before
/// the epoch keep the time's magnitude rule.
double dateToLinearSeconds(Date d);
Date dateFromLinearSeconds(double seconds);
bool isValidDate(double serial);

QDateTime toQDateTime(Date d);
Date fromQDateTime(const QDateTime &dt);
/// "yyyy-mm-dd hh:nn:ss", the form dates take in files and in SQLite.
QString formatIsoDate(Date d);
/// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss]" and the "T" form; false otherwise.
bool parseIsoDate(const QString &text, Date &out);
/// parseIsoDate of ASCII bytes in the forms files and replies write
/// ("yyyy-mm-dd", with " " or "T" and "hh:nn" or "hh:nn:ss"); false for any
/// other shape, which parseIsoDate of the text then reads.
bool parseCanonicalIsoDate(QLatin1String text, Date &out);

/// CDate's reading of a text in the user locale: numeric dates in the
/// locale's order (swapped when that cannot be a date), month names of the
/// locale or English, times with ":" and AM/PM. False when it is no date.
bool parseDateText(const QString &text, Date &out);
/// The session's reading of a date typed as text, the one every date column
/// and date editor uses: the locale's order of day, month and year, never
/// swapped ("01/13/2026" is no date where the day comes first), a real day
/// of the calendar between 1/1/100 and 31/12/9999, a time allowed after it.
/// False when the text is no such date.
bool readDateText(const QString &text, Date &out);
/// CStr of a date: short date, long time, or both.
QString formatDateDefault(Date d);
/// A date or time written with a picture of the user locale's letters
/// (d, M, y, h, H, m, s, tt) as UserLocale describes.
QString formatDatePicture(Date d, const QString &picture);

/// CStr of a number: up to `digits` significant digits (15 for Double, 7 for
/// Single), scientific form outside 1E-5 .. 1E+15, the locale's decimal sign.
QString formatNumberText(double v, int digits = 15);
QString formatCurrencyText(Currency c);
/// Reads a number in the user locale (thousands separators, currency symbol,
/// sign before or after, parentheses, &H and &O). False when it is no number.
bool parseNumberText(const QString &text, double &out);
/// The session's reading of a number typed as text, the one every numeric
/// column and number editor uses: the user locale's decimal sign, its group
/// separator only between groups of three digits of the integer part, the
/// sign and currency forms of parseNumberText; the whole text or nothing
/// ("1.234,567" is 1234.567 in an Italian session, "1.5" and "12 euro" are
/// no numbers). False when it is no such number or not finite.
bool readNumberText(const QString &text, double &out);
/// What a field holds of a value typed into its editor.
enum class TypedKind { Whole, Real, Amount, Day, Time };
/// The one reading of a text typed into a field's editor, whichever editor
/// it is (masked box, data panel, grid cell, search field): True when a
/// field of the kind holds the text whole, as readNumberText and
/// readDateText read it: a count without decimals, an amount within the
/// currency's four decimals, a real day of the calendar; a time, alone or
/// after the day and a blank, may have "." between its parts, as the
/// editors type them.
bool typedTextFits(TypedKind kind, const QString &text);
/// What a "," or "." typed into a number's editor types, `text` being what
/// the editor keeps of its text (its selection, which the key replaces, left
/// out). While the text holds no ",", either key is the decimal comma; a
/// separator typed three digits after a "." that became the decimal comma
/// (`commaFromPoint`) turns that one back into the thousands' point it was
/// ("1.234,5" and "1.234.567" typed read 1234,5 and 1234567). Anything else
/// goes in as typed, and the reading refuses a text that is no number
/// ("1,2.3"), never cuts it.
struct DecimalKey {
    QChar typed;              ///< the character the key types
    qsizetype pointAt = -1;   ///< the comma of `text` that becomes a point; -1: none
    bool commaFromPoint = false; ///< the comma of the text afterwards came from a "."
};
DecimalKey decimalKeyTyped(const QString &text, QChar key, bool commaFromPoint);
/// A number's text that comes whole (asked in a box, pasted, kept from a
/// free field) read as the same keys typed into a number's editor make it:
/// "12.5" is 12,5, "1.234,5" 1234,5, "1,2.3" no number.
bool readTypedNumberText(const QString &text, double &out);

/// The same as parseNumberText, locale-free: "." decimal, no separators.
bool parseNumberTextInvariant(const QString &text, double &out);
/// parseNumberTextInvariant of ASCII bytes in the plain form "-12.5"; false
/// for any other form, which the reading of the text then takes.
bool parsePlainNumberText(QLatin1String text, double &out);
/// "True" or "False" in any case, blanks around allowed: the texts the
/// conversions and the logical operators read as Booleans.
bool parseBooleanText(const QString &text, bool &out);

/// Round half to even to an integer, as the language's conversions do.
double roundHalfEven(double v);
/// v * 10^decimals rounded half to even, computed on the value's 15
/// significant decimal digits (what the user sees), so that 2.675 rounds to
/// 2.68 at two decimals although its binary value is a little less.
/// False when the result does not fit in 64 bits.
bool scaleHalfEven(double v, int decimals, int64_t &out);

} // namespace com
