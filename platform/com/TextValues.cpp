/*
 * Converts dates, numbers, currency amounts and booleans to text and back, in fixed forms for
 * files and replies and in the user's locale for text shown or typed. A date is a day count with
 * the time as its fraction, and nearly all date output goes through whole linear seconds and then
 * splitDate. Readers try a strict form without copies first where there is one, then a tolerant
 * scan, and report failure by returning false. Lenient and strict readers of typed text share one
 * core each, told apart by a flag. The functions keep no state of their own, but the locale ones
 * ask userLocale() on each call.
 */
#include "TextValues.h"

#include "ComError.h"
#include "UserLocale.h"

#include <QTimeZone>

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace com {

// ---------------------------------------------------------------- dates

int64_t daysFromCivil(int y, int m, int d)
{
    // Howard Hinnant's days_from_civil, shifted to the 1899-12-30 epoch.
    y -= m <= 2;
    // The year starts in March here, so the leap day is the last day of a year and month lengths
    // follow one formula. Subtracting 399 first makes the division round down for negative years
    // too. Example: 1900-01-01 becomes year 1899, era 4, year 299 of the era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Five months from March on have 153 days (31, 30, 31, 30, 31), which gives the days before a
    // month without a table. January is month 10 counted from March: (153 * 10 + 2) / 5 = 306 days
    // lie before it.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;
}

// The inverse of daysFromCivil, through the same March-based eras of 146097 days. Day 2 gives era
// 4, day 109513 of the era, year 299 and day 306 of that year, which is 1900-01-01.
void civilFromDays(int64_t days, int &year, int &month, int &day)
{
    const int64_t z = days - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of the day count before dividing by 365. Without these corrections
    // the last days of a long run of years would land in the next year; the 146096 term covers the
    // era's final day, a 29 February.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so the calendar year is one
    // higher for them.
    year = int(yoe + era * 400 + (month <= 2));
}

// `month` must be 1 to 12, since it indexes the table unchecked; validCivil tests the month before
// it calls this.
int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A negative serial counts its time away from zero, so times on the earliest day lie up to almost
// one whole unit below kMinDateSerial. The upper bound is the serial of 10000-01-01, which leaves
// all of 9999-12-31 in range.
bool isValidDate(double serial)
{
    return std::isfinite(serial) && serial >= kMinDateSerial - 1 + 1e-9 && serial < 2958466.0;
}

// Raises overflow for a year outside 100 to 9999 but takes month, day and time as given, so the
// parsers check those first. The time moves the serial away from zero: 1899-12-29 06:00 is day -1
// and is stored as -1.25, not -0.75.
Date makeDate(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999) raiseError(vbErrOverflow);
    const int64_t days = daysFromCivil(year, month, day);
    const double t = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return Date{days >= 0 ? double(days) + t : double(days) - t};
}

// Puts dates on an even time line, where later is larger also before the epoch; raw serials lack
// that below zero. The time is rounded to whole seconds: -1.25 gives -86400 + 21600 = -64800. Both
// 0.25 and -0.25 mean 06:00 on day zero and give 21600.
double dateToLinearSeconds(Date d)
{
    const double days = std::trunc(d.serial);
    const double frac = std::fabs(d.serial - days);
    return days * 86400.0 + std::round(frac * 86400.0);
}

// Undoes dateToLinearSeconds. The floor, not a truncation, finds the day, so the time is never
// negative: -64800 is day -1 plus 21600 seconds, and the serial is -1.25 again.
Date dateFromLinearSeconds(double seconds)
{
    const double days = std::floor(seconds / 86400.0);
    const double t = (seconds - days * 86400.0) / 86400.0;
    return Date{days >= 0 ? days + t : days - t};
}

// Works from the rounded seconds so that the day and the time agree: a time half a second or less
// before midnight becomes 00:00:00 of the next day instead of a 60th second.
DateParts splitDate(Date d)
{
    const double secs = dateToLinearSeconds(d);
    const int64_t days = int64_t(std::floor(secs / 86400.0));
    int64_t rest = int64_t(secs - double(days) * 86400.0);
    DateParts p;
    civilFromDays(days, p.year, p.month, p.day);
    p.hour = int(rest / 3600);
    p.minute = int(rest / 60 % 60);
    p.second = int(rest % 60);
    return p;
}

QDateTime toQDateTime(Date d)
{
    DateParts p = splitDate(d);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// Milliseconds are dropped. makeDate raises overflow for a year it can't hold, which includes a
// null QDateTime, whose year is 0.
Date fromQDateTime(const QDateTime &dt)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    return makeDate(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

QString formatIsoDate(Date d)
{
    DateParts p = splitDate(d);
    if (p.year >= 0 && p.year <= 9999) {
        // Written by hand: saved recordsets write one of these a date field.
        char16_t out[19];
        // Writes two digits, so `v` must be 0 to 99; the year test above ensures that for both
        // halves of the year.
        const auto two = [&](int at, int v) {
            out[at] = char16_t('0' + v / 10);
            out[at + 1] = char16_t('0' + v % 10);
        };
        two(0, p.year / 100);
        two(2, p.year % 100);
        out[4] = out[7] = u'-';
        out[10] = u' ';
        out[13] = out[16] = u':';
        two(5, p.month);
        two(8, p.day);
        two(11, p.hour);
        two(14, p.minute);
        two(17, p.second);
        return QString(reinterpret_cast<const QChar *>(out), 19);
    }
    // Years with a sign or more than four digits don't fit the fixed 19 positions, so printf sets
    // the width.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return QString::fromLatin1(buf);
}

namespace {

// The month is tested before daysInMonth uses it as an index. A true result also means makeDate
// won't raise for this date.
bool validCivil(int y, int m, int d)
{
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// Goes by the digits typed and not just the value: "29" is 2029 and "30" is 1930, but "0029" stays
// year 29, which validCivil then refuses.
int expandYear(int y, int digits)
{
    if (digits > 2 || y >= 100) return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

// `value` and `digits` are filled for numbers only. The digit count tells a written-out year from
// a day or a short year. Words are held in lower case.
struct Token {
    enum Type { Number, Word, Sep } type;
    QString text;
    int value = 0;
    int digits = 0;
};

// Splits where the kind of character changes, with or without blanks, so "17T10" gives 17, "t" and
// 10. An empty list means there is no date to read.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    for (qsizetype i = 0; i < s.size();) {
        QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < s.size() && s[j].isDigit()) ++j;
            Token t{Token::Number, s.mid(i, j - i)};
            // Nine digits fit an int, so toInt can't overflow. One longer number empties the whole
            // result, and the caller then reports no date.
            if (t.text.size() > 9) return {};
            t.value = t.text.toInt();
            t.digits = int(t.text.size());
            out << t;
            i = j;
        } else if (c.isLetter()) {
            // Points inside a word stay and those at its end go, so an abbreviation such as "Dic."
            // is looked up as "dic".
            qsizetype j = i;
            while (j < s.size() && (s[j].isLetter() || s[j] == QLatin1Char('.'))) ++j;
            QString w = s.mid(i, j - i);
            while (w.endsWith(QLatin1Char('.'))) w.chop(1);
            out << Token{Token::Word, w.toLower()};
            i = j;
        } else {
            out << Token{Token::Sep, QString(c)};
            ++i;
        }
    }
    return out;
}

// Returns 1 to 12, or 0 for an unknown word. Locale names and English ones are accepted side by
// side, and so is a beginning of at least three letters of a full name ("sept"). When several
// months share a beginning, the first in the year wins.
int monthFromWord(const QString &w)
{
    static const char *const kEnglish[] = {"january", "february", "march", "april", "may", "june",
                                           "july", "august", "september", "october", "november", "december"};
    const UserLocale &loc = userLocale();
    for (int m = 0; m < 12; ++m) {
        const QString full = loc.monthNames.value(m).toLower();
        const QString abbr = loc.monthShortNames.value(m).toLower();
        const QString eng = QString::fromLatin1(kEnglish[m]);
        if (w == full || w == abbr || w == eng) return m + 1;
        if (w.size() >= 3 && (full.startsWith(w) || eng.startsWith(w))) return m + 1;
    }
    return 0;
}

} // namespace

namespace {

// The two overloads give the templates below one way to read a UTF-16 or a Latin-1 view.
char16_t unitAt(QStringView s, qsizetype i) { return s[i].unicode(); }
char16_t unitAt(QLatin1String s, qsizetype i) { return s[i].unicode(); }

// Returns -1 if any of the `count` units isn't an ASCII digit, which can't be mistaken for a value
// because a sign is refused too. The caller must know that the view is long enough.
template <typename View>
int digitsAt(View s, qsizetype at, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = unitAt(s, at + i);
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "yyyy-mm-dd", "yyyy-mm-ddThh:nn" or "yyyy-mm-ddThh:nn:ss" (or with a
// blank for the "T"), digits only: what files and replies write, read
// without the copies and scanning of the general road. False where the
// text has another shape, which the general road then reads.
template <typename View>
bool canonicalIsoDate(View s, Date &out)
{
    const qsizetype n = s.size();
    // The length test comes first because every read below uses a fixed position without checking
    // it. 10 is a date alone, 16 adds hours and minutes, 19 adds seconds.
    if (n != 10 && n != 16 && n != 19) return false;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 0 || m < 0 || d < 0 || unitAt(s, 4) != '-' || unitAt(s, 7) != '-') return false;
    int h = 0, mi = 0, sec = 0;
    if (n > 10) {
        if (unitAt(s, 10) != 'T' && unitAt(s, 10) != ' ') return false;
        h = digitsAt(s, 11, 2);
        mi = digitsAt(s, 14, 2);
        if (h < 0 || mi < 0 || unitAt(s, 13) != ':') return false;
        if (n == 19) {
            sec = digitsAt(s, 17, 2);
            if (sec < 0 || unitAt(s, 16) != ':') return false;
        }
    }
    // Checked before makeDate so that an impossible date returns false instead of raising an
    // error; `out` is written only on success.
    if (!validCivil(y, m, d) || h > 23 || mi > 59 || sec > 59) return false;
    out = makeDate(y, m, d, h, mi, sec);
    return true;
}

} // namespace

bool parseCanonicalIsoDate(QLatin1String text, Date &out) { return canonicalIsoDate(text, out); }

// The general road adds surrounding blanks and fractions of a second to what canonicalIsoDate
// accepts. `out` stays untouched on failure.
bool parseIsoDate(const QString &text, Date &out)
{
    if (canonicalIsoDate(QStringView(text), out)) return true;
    const QString s = text.trimmed();
    int y, m, d, h = 0, n = 0, sec = 0;
    char sep = 0;
    const QByteArray b = s.toLatin1();
    int consumed = 0;
    // The date must take up exactly ten characters: "2026-1-5" has three numbers but ends after
    // eight, so it is refused.
    if (std::sscanf(b.constData(), "%4d-%2d-%2d%n", &y, &m, &d, &consumed) != 3 || consumed != 10) return false;
    if (b.size() > 10) {
        sep = b[10];
        if (sep != ' ' && sep != 'T') return false;
        int c2 = 0;
        // `c2` ends up behind the last part read: behind the minutes for "10:30" (5), behind the
        // seconds for "10:30:15" (8). The %n conversions don't add to `got`, so 2 means no
        // seconds.
        int got = std::sscanf(b.constData() + 11, "%2d:%2d%n:%2d%n", &h, &n, &c2, &sec, &c2);
        if (got < 2) return false;
        if (got == 2) sec = 0;
        const char *rest = b.constData() + 11 + c2;
        if (*rest == '.') {  // fractions of a second are dropped
            ++rest;
            while (*rest >= '0' && *rest <= '9') ++rest;
        }
        // Anything left over refuses the text, a zone mark such as "Z" included, so that no offset
        // is silently lost.
        if (*rest != 0) return false;
    }
    if (!validCivil(y, m, d) || h > 23 || n > 59 || sec > 59) return false;
    out = makeDate(y, m, d, h, n, sec);
    return true;
}

namespace {

/// CDate's reading, or with `swapDayAndMonth` false the session's reading of
/// a typed date: the locale's order of day and month is kept, so a text that
/// is no date in that order is no date at all.
bool parseDateCore(const QString &text, Date &out, bool swapDayAndMonth)
{
    // Works in three steps: cut the text into tokens, take the time and its AM/PM word out, then
    // read what remains as a date. The time has to go first, or its numbers would be counted as
    // day, month or year.
    const UserLocale &loc = userLocale();
    QList<Token> toks = tokenize(text);
    if (toks.isEmpty()) return false;

    // Time: a number followed by a time separator starts it; AM/PM words
    // close it. A point separates the parts of a time unless the locale
    // writes its dates with points: under a slash locale "04.28.14" is
    // 04:28:14, and "6.1.2002" is no date at all.
    const bool pointIsTime = loc.dateSep != QLatin1Char('.');
    auto timeSepAt = [&](qsizetype i) {
        if (i >= toks.size() || toks[i].type != Token::Sep) return false;
        const QChar c = toks[i].text.at(0);
        return c == QLatin1Char(':') || c == loc.timeSep || (pointIsTime && c == QLatin1Char('.'));
    };
    int hour = -1, minute = 0, second = 0;
    bool pm = false, am = false;
    QList<Token> dateToks;
    for (qsizetype i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        // Only the first time is taken, because `hour` is set after it. The ":" of a second one
        // stays among the date tokens and makes the separator check below refuse the text.
        if (t.type == Token::Number && hour < 0 && i + 2 < toks.size() && timeSepAt(i + 1)
            && toks[i + 2].type == Token::Number) {
            hour = t.value;
            minute = toks[i + 2].value;
            i += 2;
            if (i + 2 < toks.size() && timeSepAt(i + 1) && toks[i + 2].type == Token::Number) {
                second = toks[i + 2].value;
                i += 2;
            }
            continue;
        }
        if (t.type == Token::Word) {
            const QString amText = loc.amDesignator.toLower(), pmText = loc.pmDesignator.toLower();
            if (t.text == QLatin1String("am") || t.text == QLatin1String("a") || (!amText.isEmpty() && t.text == amText)) {
                am = true;
                continue;
            }
            if (t.text == QLatin1String("pm") || t.text == QLatin1String("p") || (!pmText.isEmpty() && t.text == pmText)) {
                pm = true;
                continue;
            }
        }
        dateToks << t;
    }
    if ((am || pm) && hour < 0) {
        // "3 PM": the last lone number is the hour.
        for (qsizetype i = dateToks.size() - 1; i >= 0; --i) {
            if (dateToks[i].type == Token::Number) {
                hour = dateToks[i].value;
                dateToks.remove(i);
                break;
            }
        }
    }
    // With AM or PM the hour must be 1 to 12: "12:05 AM" becomes 0:05, "12 PM" stays 12, "3 PM"
    // becomes 15 and "14:00 PM" is refused.
    if (hour >= 0) {
        if (am || pm) {
            if (hour < 1 || hour > 12) return false;
            if (pm && hour != 12) hour += 12;
            if (am && hour == 12) hour = 0;
        }
        if (hour > 23 || minute > 59 || second > 59) return false;
    }

    // Date: numbers and at most one month name; separators are / - . , and 'T'.
    QList<Token> nums;
    int monthWord = 0;
    for (const Token &t : dateToks) {
        if (t.type == Token::Number) nums << t;
        else if (t.type == Token::Word) {
            // The "T" between an ISO date and its time is skipped only when a time was found;
            // otherwise it is looked up as a month and fails.
            if (t.text == QLatin1String("t") && hour >= 0) continue;
            int m = monthFromWord(t.text);
            // Refuses an unknown word and also a second month name.
            if (!m || monthWord) return false;
            monthWord = m;
        } else if (!QStringLiteral("/-.,").contains(t.text)) {
            return false;
        }
    }

    int y = 0, m = 0, d = 0;
    bool haveDate = true;
    const int currentYear = QDate::currentDate().year();
    // Day and month in the locale's order, swapped when only that makes a date.
    auto dayAndMonth = [&](int a, int b) {
        // `y` must be set before this is called, since validity depends on it for 29 February.
        // Under a day-first locale "12/17/2026" has no month 17, so the lenient reading swaps it
        // to 17 December, while the strict one leaves it to fail the check at the end.
        if (loc.dateOrder == QLatin1String("MDY")) { m = a; d = b; }
        else { d = a; m = b; }
        if (swapDayAndMonth && !validCivil(y, m, d) && validCivil(y, d, m)) std::swap(d, m);
    };
    if (monthWord) {
        m = monthWord;
        if (nums.size() == 2) {
            // "17 dicembre 2026", "December 17, 2026", "2026 dic 17"
            if (nums[0].digits > 2 || nums[0].value > 31) { y = nums[0].value; d = nums[1].value; }
            else { d = nums[0].value; y = expandYear(nums[1].value, nums[1].digits); }
        } else if (nums.size() == 1) {
            // A single number beside a month name is a year if it can't be a day: "dicembre 2026"
            // is the first of that month, "17 dicembre" is in the current year.
            if (nums[0].value > 31 || nums[0].digits > 2) { y = nums[0].value; d = 1; }
            else { d = nums[0].value; y = currentYear; }
        } else {
            return false;
        }
    } else if (nums.size() == 3) {
        int a = nums[0].value, b = nums[1].value, c = nums[2].value;
        // A leading number that can't be a day is the year, and the rest is then month and day
        // whatever order the locale has.
        if (nums[0].digits > 2 || a > 31) {
            y = a; m = b; d = c;
        } else {
            y = expandYear(c, nums[2].digits);
            dayAndMonth(a, b);
        }
    } else if (nums.size() == 2) {
        int a = nums[0].value, b = nums[1].value;
        // Two numbers with a recognisable year mean the first of that month, "12/2026" and
        // "2026/12" alike; otherwise they are day and month in the current year.
        if (nums[1].digits > 2 || b > 31) {           // month and year
            m = a; y = b; d = 1;
        } else if (nums[0].digits > 2 || a > 31) {    // year and month
            y = a; m = b; d = 1;
        } else {
            y = currentYear;
            dayAndMonth(a, b);
        }
    } else if (nums.isEmpty() && hour >= 0) {
        haveDate = false;
    } else {
        // A lone number without a time, or more than three numbers, is no date.
        return false;
    }

    // Refuses an impossible date here, so makeDate below has no year to raise an error for.
    if (haveDate && !validCivil(y, m, d)) return false;
    if (!haveDate && hour < 0) return false;
    const int h = hour < 0 ? 0 : hour;
    if (haveDate) out = makeDate(y, m, d, h, minute, second);
    else out = Date{(h * 3600.0 + minute * 60.0 + second) / 86400.0};
    return true;
}

} // namespace

bool parseDateText(const QString &text, Date &out) { return parseDateCore(text, out, true); }

bool readDateText(const QString &text, Date &out) { return parseDateCore(text, out, false); }

// Walks the picture one run of equal letters at a time; the length of the run picks the form, so
// "d" is 5, "dd" is 05, and three or more give a day name. "M" is the month and "m" the minute.
QString formatDatePicture(Date d, const QString &picture)
{
    const UserLocale &loc = userLocale();
    const DateParts p = splitDate(d);
    const int64_t days = int64_t(std::floor(dateToLinearSeconds(d) / 86400.0));
    // Adding 7 keeps the remainder from going negative before the epoch: day -1 gives (-1 + 7 + 6)
    // % 7 = 5, a Friday.
    const int weekday = int(((days % 7) + 7 + 6) % 7);  // 0 = Sunday; the epoch was a Saturday
    QString out;
    auto pad = [](int v, int w) { return QString::number(v).rightJustified(w, QLatin1Char('0')); };
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        if (c == QLatin1Char('\'')) {
            qsizetype j = picture.indexOf(QLatin1Char('\''), i + 1);
            // A quote without a partner makes the rest of the picture literal. Two quotes in a row
            // write nothing.
            if (j < 0) j = picture.size();
            out += picture.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < picture.size() && picture[i + n] == c) ++n;
        i += n;
        switch (c.unicode()) {
        case 'd':
            if (n == 1) out += QString::number(p.day);
            else if (n == 2) out += pad(p.day, 2);
            else if (n == 3) out += loc.dayShortNames.value(weekday);
            else out += loc.dayNames.value(weekday);
            break;
        case 'M':
            if (n == 1) out += QString::number(p.month);
            else if (n == 2) out += pad(p.month, 2);
            else if (n == 3) out += loc.monthShortNames.value(p.month - 1);
            else out += loc.monthNames.value(p.month - 1);
            break;
        case 'y':
            if (n <= 2) out += pad(p.year % 100, 2);
            else out += pad(p.year, 4);
            break;
        case 'h': {
            // Midnight and noon both show as 12 on the twelve-hour clock.
            int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
            out += n == 1 ? QString::number(h12) : pad(h12, 2);
            break;
        }
        case 'H':
            out += n == 1 ? QString::number(p.hour) : pad(p.hour, 2);
            break;
        case 'm':
            out += n == 1 ? QString::number(p.minute) : pad(p.minute, 2);
            break;
        case 's':
            out += n == 1 ? QString::number(p.second) : pad(p.second, 2);
            break;
        case 't':
            out += p.hour < 12 ? loc.amDesignator : loc.pmDesignator;
            break;
        default:
            // Characters without a meaning here, separators and blanks among them, are copied as
            // often as they stand.
            out += QString(n, c);
        }
    }
    return out;
}

QString formatDateDefault(Date d)
{
    const UserLocale &loc = userLocale();
    const double secs = dateToLinearSeconds(d);
    const double days = std::floor(secs / 86400.0);
    const bool noTime = secs == days * 86400.0;
    // Day zero stands for no date, so serial 0 is written as midnight's time alone. The serial is
    // tested as well because one just above -2 rounds up to the first second of day zero although
    // it belongs to day -1, and it should still show a date.
    if (days == 0 && std::trunc(d.serial) == 0) return formatDatePicture(d, loc.longTimeFormat);
    if (noTime) return formatDatePicture(d, loc.shortDateFormat);
    return formatDatePicture(d, loc.shortDateFormat) + QLatin1Char(' ') + formatDatePicture(d, loc.longTimeFormat);
}

// ---------------------------------------------------------------- numbers

double roundHalfEven(double v)
{
    // The conversions round like the FPU in its default mode.
    return std::nearbyint(v);
}

namespace {

/// The integer nearest to |v| x 10^decimals, where binary arithmetic gives
/// the same integer as the fifteen shown digits do: the product lies far
/// from any half, farther than the shown digits (5e-15 of the value) and
/// one rounding of the product (1.1e-16) together can move it. Amounts
/// usually do. A product near a half, one past 5e13 (no fraction is that
/// far from a half there) or a count of decimals outside the table goes
/// the way of the digits.
bool scaleFarFromHalf(double v, int decimals, int64_t &out)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15) return false;
    const double x = std::fabs(v) * kPowers[decimals];
    const double whole = std::floor(x);
    const double fraction = x - whole;
    // Example: 12.34 at two decimals gives about 1234, far from a half, and is settled here;
    // 12.345 gives about 1234.5 and is left to the digits. The test fails for any x past 5e13, so
    // the cast to int64_t below can't overflow.
    if (!(std::fabs(fraction - 0.5) > x * 1e-14)) return false;
    const int64_t n = int64_t(whole) + (fraction > 0.5 ? 1 : 0);
    out = v < 0 ? -n : n;
    return true;
}

} // namespace

// Rounds the value as its fifteen significant digits show it, not as binary stores it. 2.675 at
// two decimals is a true tie in its digits and gives 268, the even neighbour, though the stored
// double may lie slightly below. Returns false for a value that isn't finite or doesn't fit.
bool scaleHalfEven(double v, int decimals, int64_t &out)
{
    if (!std::isfinite(v)) return false;
    if (v == 0) {
        out = 0;
        return true;
    }
    if (scaleFarFromHalf(v, decimals, out)) return true;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: "d.dddddddddddddde[+-]XX"
    __int128 digits = 0;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p) {
        // Takes digits only, so whatever decimal sign the C locale writes is passed over.
        if (*p >= '0' && *p <= '9') digits = digits * 10 + (*p - '0');
    }
    const int exponent = std::atoi(p + 1);
    // The digits form a 15-digit integer, so the exponent drops by 14 and `decimals` raises it.
    // For 2.675 at two decimals k is 0 - 14 + 2 = -12.
    const int k = exponent - 14 + decimals;
    __int128 n;
    if (k >= 0) {
        // The digits make at least 1e14, so a larger k is far beyond int64_t. Up to 20 the product
        // stays below 1e35, which __int128 holds.
        if (k > 20) return false;
        n = digits;
        for (int i = 0; i < k; ++i) n *= 10;
    } else if (-k > 16) {
        n = 0;  // far below one half
    } else {
        __int128 pow10 = 1;
        for (int i = 0; i < -k; ++i) pow10 *= 10;
        n = digits / pow10;
        // Doubling the remainder compares it with one half in whole numbers. For 2.675 the
        // quotient is 267 and the remainder exactly half; 267 is odd, so it goes up to 268,
        // whereas 2.665 stays at 266.
        const __int128 twice = (digits % pow10) * 2;
        if (twice > pow10 || (twice == pow10 && (n & 1))) ++n;
    }
    if (n > INT64_MAX) return false;
    out = v < 0 ? -int64_t(n) : int64_t(n);
    return true;
}

QString formatNumberText(double v, int digits)
{
    // Also catches negative zero, which printf would write as "-0".
    if (v == 0) return QStringLiteral("0");
    char buf[64];
    // %G drops trailing zeros and turns to an exponent once the number needs more than `digits`
    // whole digits: 1e15 with 15 digits is "1E+15".
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    QString s = QString::fromLatin1(buf);
    const QChar dec = userLocale().decimalSep;
    if (dec != QLatin1Char('.')) s.replace(QLatin1Char('.'), dec);
    return s;
}

QString formatCurrencyText(Currency c)
{
    const bool neg = c.scaled < 0;
    // Negated as unsigned because the smallest int64_t has no positive counterpart.
    const uint64_t mag = neg ? uint64_t(0) - uint64_t(c.scaled) : uint64_t(c.scaled);
    QString s = QString::number(mag / 10000);
    uint64_t frac = mag % 10000;
    if (frac) {
        // The fraction counts ten-thousandths and needs its leading zeros: 5 is "0005". Trailing
        // zeros go, so a scaled value of -12500 is written as -1 and 25 hundredths.
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += userLocale().decimalSep + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

namespace {

bool parseRadix(const QString &s, double &out)
{
    // &Hxxxx and &Oxxx: 16-bit values when they fit in four hex digits (so
    // &HFFFF is -1), else 32-bit.
    if (s.size() < 3 || s[0] != QLatin1Char('&')) return false;
    const QChar kind = s[1].toUpper();
    int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (!base) return false;
    bool ok = false;
    const QString digits = s.mid(2);
    uint64_t v = digits.toULongLong(&ok, base);
    if (!ok || v > 0xFFFFFFFFull) return false;
    // For hex the number of digits typed decides, so &HFFFF is -1 but &H0000FFFF is 65535. For
    // octal only the value counts, and &O177777 is -1.
    const bool shortForm = base == 16 ? digits.size() <= 4 : v <= 0xFFFF;
    if (shortForm && v <= 0xFFFF) out = double(int16_t(uint16_t(v)));
    else out = double(int32_t(uint32_t(v)));
    return true;
}

/// With `strictGroups`, a group separator stands only between groups of
/// three digits ("1.234.567"), never after the decimal sign: "1.5" is no
/// number where the point groups thousands.
bool parseNumberCore(const QString &text, double &out, QChar decimal, QChar group, const QString &currency,
                     bool strictGroups = false)
{
    // Every number has a digit or starts with & (radix form): names and
    // other plain words are turned down before any copying or trimming.
    const bool maybeNumber = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('&');
    });
    if (!maybeNumber) return false;
    QString s = text.trimmed();
    if (s.isEmpty()) return false;
    // Tried before any sign is taken off, so a radix number with a sign in front is refused by the
    // digit loop later.
    if (parseRadix(s, out)) return true;

    bool negative = false;
    bool parens = false;
    // Parentheses mean a negative amount, as in accounts. A minus inside them is refused further
    // down, since the two would contradict each other.
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        parens = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    // The currency sign may stand on either side of the number and on either side of the sign, so
    // it is looked for before the sign is taken, after a leading one and again at the end: "€-5",
    // "-€5" and "5 €-" are all -5.
    if (!currency.isEmpty()) {
        if (s.startsWith(currency)) s = s.mid(currency.size()).trimmed();
        else if (s.endsWith(currency)) s = s.left(s.size() - currency.size()).trimmed();
    }
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s[0] == QLatin1Char('-');
        s = s.mid(1).trimmed();
        if (!currency.isEmpty() && s.startsWith(currency)) s = s.mid(currency.size()).trimmed();
    } else if (s.endsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('+'))) {
        negative = s.endsWith(QLatin1Char('-'));
        s.chop(1);
        s = s.trimmed();
    }
    if (!currency.isEmpty() && s.endsWith(currency)) s = s.left(s.size() - currency.size()).trimmed();
    if (parens && negative) return false;
    negative = negative || parens;

    // Digits with group separators in the integer part, one decimal sign,
    // then an optional exponent (E or D).
    QByteArray plain;
    bool anyDigit = false, seenDecimal = false, seenExp = false;
    // Digits of the integer part since its last group separator; -1 before the first one.
    int grouped = -1, sinceGroup = 0;
    // True when the last group is complete, or when groups don't matter. It is asked wherever the
    // integer part ends: at the decimal sign, at the exponent or at the end of the text.
    const auto groupsWhole = [&] { return !strictGroups || grouped < 0 || sinceGroup == 3; };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit()) {
            plain += char(c.unicode());
            anyDigit = true;
            if (!seenDecimal && !seenExp) ++sinceGroup;
        } else if (c == decimal && !seenDecimal && !seenExp) {
            if (!groupsWhole()) return false;
            plain += '.';
            seenDecimal = true;
        } else if (!group.isNull() && c == group && !seenDecimal && !seenExp && anyDigit) {
            // The first group may have one to three digits, later ones need exactly three. With a
            // point as separator "12.34.567" fails at the second point because only two digits
            // came since the first. The lenient reading just skips separators, so there "1.5" is
            // 15.
            if (strictGroups && (grouped < 0 ? sinceGroup > 3 : sinceGroup != 3)) return false;
            grouped = 1;
            sinceGroup = 0;
            continue;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e') || c == QLatin1Char('D') || c == QLatin1Char('d'))
                   && anyDigit && !seenExp) {
            if (!seenDecimal && !groupsWhole()) return false;
            seenExp = true;
            plain += 'e';
            if (i + 1 < s.size() && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
                plain += char(s[++i].unicode());
            }
            // An exponent without digits is refused here; strtod would stop before the "e"
            // instead.
            if (i + 1 >= s.size() || !s[i + 1].isDigit()) return false;
        } else {
            return false;
        }
    }
    if (!anyDigit) return false;
    if (!seenDecimal && !seenExp && !groupsWhole()) return false;
    char *end = nullptr;
    double v = std::strtod(plain.constData(), &end);
    // The whole text must be used up, and a value too large for a double, such as 1E999, is no
    // number.
    if (!end || *end != 0 || !std::isfinite(v)) return false;
    out = negative ? -v : v;
    return true;
}

} // namespace

bool parseNumberText(const QString &text, double &out)
{
    const UserLocale &loc = userLocale();
    return parseNumberCore(text, out, loc.decimalSep, loc.thousandSep, loc.currencySymbol);
}

bool readNumberText(const QString &text, double &out)
{
    const UserLocale &loc = userLocale();
    return parseNumberCore(text, out, loc.decimalSep, loc.thousandSep, loc.currencySymbol, true);
}

namespace {

// The plain form files and replies write ("-12.5": digits, one point, a
// leading minus) without the copies the general road makes. from_chars
// gives strtod's value and, unlike strtod, never reads the point by the
// process's locale.
template <typename View>
bool plainNumber(View text, double &out)
{
    const qsizetype n = text.size();
    // The length has to fit the buffer below; longer texts are left to the general reader.
    if (n == 0 || n >= 32) return false;
    char plain[32];
    bool digit = false, point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = unitAt(text, i);
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else if (!(c == '-' && i == 0)) return false;
        plain[i] = char(c);
    }
    if (!digit) return false;
    const auto [end, error] = std::from_chars(plain, plain + n, out);
    return error == std::errc() && end == plain + n && std::isfinite(out);
}

} // namespace

bool parseNumberTextInvariant(const QString &text, double &out)
{
    // What the short road refuses, such as "+3", "1E5" or a number with blanks around it, gets a
    // second try with a point as decimal sign and no group separator.
    return plainNumber(QStringView(text), out) || parseNumberCore(text, out, QLatin1Char('.'), QChar(), QString());
}

bool parsePlainNumberText(QLatin1String text, double &out) { return plainNumber(text, out); }

// Accepts the two English words only, whatever the locale, in any case and with blanks around
// them. `out` is untouched otherwise.
bool parseBooleanText(const QString &text, bool &out)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) out = true;
    else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) out = false;
    else return false;
    return true;
}

bool typedTextFits(TypedKind kind, const QString &text)
{
    double number = 0;
    Date date;
    switch (kind) {
    // The value counts, not the way it is written, so a whole number with a zero fraction fits.
    case TypedKind::Whole: return readNumberText(text, number) && number == std::floor(number);
    case TypedKind::Real: return readNumberText(text, number);
    case TypedKind::Amount:
        // An amount fits if going through Currency, which holds four decimals, leaves it
        // unchanged: 1.2345 passes, while 1.23456 would be rounded by far more than the tolerance.
        return readNumberText(text, number) && std::fabs(Currency::fromDouble(number).toDouble() - number) < 1e-9;
    case TypedKind::Day:
    case TypedKind::Time: {
        if (readDateText(text, date)) return true;
        // Second try for locales that write dates with points, where "10.30" isn't taken for a
        // time. Only points after the first blank become colons, so in "17.12.2026 10.30" the date
        // keeps its own. Without a blank the whole text is changed, but only for a Time.
        const QString trimmed = text.trimmed();
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        if (blank < 0 && kind != TypedKind::Time) return false;
        QString colons = trimmed;
        for (qsizetype i = blank < 0 ? 0 : blank + 1; i < colons.size(); ++i)
            if (colons[i] == QLatin1Char('.')) colons[i] = QLatin1Char(':');
        return readDateText(colons, date);
    }
    }
    return true;
}

// Decides what a typed "," or "." becomes, given the text before it: the character to insert, the
// position of an earlier comma to turn into a point (-1 for none), and whether the comma now in
// the text came from a "." key.
DecimalKey decimalKeyTyped(const QString &text, QChar key, bool commaFromPoint)
{
    const QChar comma(u','), point(u'.');
    const qsizetype at = text.indexOf(comma);
    // The first separator becomes a comma whichever key was used; the last field remembers if it
    // was the point key.
    if (at < 0) return {comma, -1, key == point};
    // A second separator after a comma a "." made, three digits after it:
    // that "." marked the thousands, and so does a "." now.
    const QStringView after = QStringView(text).mid(at + 1);
    const bool group = after.size() == 3 && std::all_of(after.begin(), after.end(), [](QChar c) { return c.isDigit(); });
    // In "1,234" whose comma came from a point, another point gives "1.234." and a comma gives
    // "1.234,".
    if (commaFromPoint && group && text.count(comma) == 1 && !text.contains(point))
        return {key == comma ? comma : point, at, false};
    return {key, -1, commaFromPoint};
}

// Replays the text as if typed key by key, so pasted and typed text read the same: "1.5" becomes
// "1,5" and "1.234,5" keeps its form. The strict reader then judges the result by the locale's own
// separators.
bool readTypedNumberText(const QString &text, double &out)
{
    QString typed;
    typed.reserve(text.size());
    bool fromPoint = false;
    for (const QChar c : text) {
        if (c != u',' && c != u'.') {
            typed += c;
            continue;
        }
        const DecimalKey d = decimalKeyTyped(typed, c, fromPoint);
        // The earlier comma is corrected before the new character is added; `fromPoint` then
        // carries the state over to the next separator.
        if (d.pointAt >= 0) typed[d.pointAt] = u'.';
        typed += d.typed;
        fromPoint = d.commaFromPoint;
    }
    return readNumberText(typed.trimmed(), out);
}

} // namespace com
