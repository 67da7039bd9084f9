/*
 * Turns a value and a format string into display text. Format tries the named formats first, then
 * splits a user-defined format at its semicolons, lets the first section decide between text,
 * number and date, and passes the value to the matching renderer. The renderers break a section
 * into tokens and then walk those tokens to build the output. Numbers travel as Decimal, so
 * scaling moves the decimal point and rounding works on decimal digits, while separators, names
 * and currency layout come from userLocale(). The FormatNumber family skips the section parser and
 * builds its text in formatStyled.
 */
#include "Runtime_p.h"

#include "ComError.h"
#include "Dispatch.h"
#include "TextValues.h"
#include "UserLocale.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace vb {

using namespace com;
using namespace vb::detail;
using K = Variant::Kind;

namespace {

// ---------------------------------------------------------------- format text

/// Splits a format at the semicolons that are not quoted or escaped.
QStringList splitSections(const QString &fmt)
{
    // Quotes and backslashes stay in the pieces, because each section is scanned again later and
    // must still show which characters are literal. The format 0;"a;b" gives the two sections 0
    // and "a;b".
    QStringList out;
    QString cur;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('\\') && i + 1 < fmt.size()) {
            cur += c;
            cur += fmt[++i];
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = fmt.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote runs to the end of the format, so a semicolon after it does not
            // split.
            const qsizetype stop = end < 0 ? fmt.size() : end + 1;
            cur += fmt.mid(i, stop - i);
            // Leaves i on the last copied character, since the loop still adds one.
            i = stop - 1;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Added even when empty, so the list holds at least one section and callers can read
    // sections[0] without a check. An empty last piece counts too: "0;" gives "0" and "".
    out << cur;
    return out;
}

/// Calls `f(ch, literal)` for every character of a format section, with
/// escaped and quoted characters marked as literal.
template <class F>
void scanFormat(const QString &section, F f)
{
    // The index handed to f is the character's own place in the section, which lets a callback
    // look ahead at what follows. Quote marks and escaping backslashes are not reported, and a
    // lone backslash at the end is dropped.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size()) f(i + 1, section[i + 1], true);
            ++i;
        } else if (c == QLatin1Char('"')) {
            qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) end = section.size();
            for (qsizetype j = i + 1; j < end; ++j) f(j, section[j], true);
            // Now at the closing quote, or at the end if there is none; the loop's increment steps
            // past it.
            i = end;
        } else {
            f(i, c, false);
        }
    }
}

enum class FormatKind { Number, Date, Text };

/// What a user-defined format formats: character placeholders make a text
/// format, digit placeholders a number format, date letters a date format.
FormatKind kindOf(const QString &section)
{
    // Flags are gathered over the whole section before anything is decided, so the order of the
    // characters does not matter, only which kinds occur.
    bool text = false, digit = false, date = false, textFlag = false;
    auto startsWith = [&section](qsizetype i, const char *word) {
        return QStringView(section).mid(i).startsWith(QLatin1String(word), Qt::CaseInsensitive);
    };
    scanFormat(section, [&](qsizetype i, QChar c, bool literal) {
        if (literal) return;
        switch (c.toLower().unicode()) {
        case '@': case '&': text = true; break;
        case '<': case '>': case '!': textFlag = true; break;
        case '0': case '#': digit = true; break;
        case 'd': case 'm': case 'y': case 'h': case 'n': case 's': case 'w': case 'q': case 'c':
            date = true;
            break;
        // Five t's in a row are needed for a time field; fewer leave the section's kind unchanged.
        // The letter a likewise counts only as the start of an AM/PM marker.
        case 't': date = date || startsWith(i, "ttttt"); break;
        case 'a': date = date || startsWith(i, "am/pm") || startsWith(i, "a/p") || startsWith(i, "ampm"); break;
        default: break;
        }
    });
    // The order of these tests settles mixed sections. A digit placeholder beats date letters, so
    // "0 d" is a number format in which d is plain text. The case and direction marks count only
    // when nothing else is found, and a section of plain text alone is a number format.
    if (text) return FormatKind::Text;
    if (digit) return FormatKind::Number;
    if (date) return FormatKind::Date;
    return textFlag ? FormatKind::Text : FormatKind::Number;
}

// ---------------------------------------------------------------- numbers

struct NumToken {
    // The text is filled for Literal, and for Exponent, where it holds the E as written followed
    // by its sign. The other types leave it empty.
    enum Type { Zero, Hash, Point, Comma, Percent, Exponent, Literal } type;
    QString text;
};

// The counts drawn from one section, next to the tokens they were counted from. For "#,##0.00"
// they are intPlaces 4, zeroPad 1, fracPlaces 2 and minFraction 2, with grouping on.
struct NumberFormat {
    std::vector<NumToken> tokens;
    int intPlaces = 0;       // digit placeholders before the point
    int zeroPad = 0;         // integer digits always shown (from the first 0)
    int fracPlaces = 0;      // digit placeholders after the point
    int minFraction = 0;     // fraction digits always shown (up to the last 0)
    int expZeros = 0;        // exponent digits always shown
    int scaleThousands = 0;  // commas that divide by 1000
    bool grouping = false;
    bool percent = false;
    bool scientific = false;
};

// Works in three passes: characters become tokens, placeholders are counted by region, and then
// the commas are interpreted. The commas come last because their meaning depends on where the last
// integer placeholder stands.
NumberFormat parseNumberFormat(const QString &section)
{
    NumberFormat nf;
    auto &t = nf.tokens;
    bool seenPoint = false, seenExp = false, seenDigit = false;
    // The scan calls back once per character, so the sign already taken by an E has to be
    // remembered and skipped on the next call.
    qsizetype signAt = -1;  // the sign that belongs to an exponent's E
    auto literal = [&t](QChar c) {
        // Neighbouring literal characters are joined into one token.
        if (!t.empty() && t.back().type == NumToken::Literal) t.back().text += c;
        else t.push_back({NumToken::Literal, QString(c)});
    };
    scanFormat(section, [&](qsizetype i, QChar c, bool isLiteral) {
        if (i == signAt) return;
        if (isLiteral) {
            literal(c);
            return;
        }
        switch (c.unicode()) {
        case '0': t.push_back({NumToken::Zero, {}}); seenDigit = true; break;
        case '#': t.push_back({NumToken::Hash, {}}); seenDigit = true; break;
        case '.':
            // Only the first point separates integer from fraction. Later points, like commas
            // after the point or the exponent, are printed as they stand.
            if (seenPoint || seenExp) literal(c);
            else t.push_back({NumToken::Point, {}});
            seenPoint = true;
            break;
        case ',':
            if (seenPoint || seenExp) literal(c);
            else t.push_back({NumToken::Comma, {}});
            break;
        case '%': t.push_back({NumToken::Percent, {}}); break;
        case 'E': case 'e':
            // An E starts an exponent only after a digit placeholder and directly before a plus or
            // minus; otherwise it is plain text. Only one exponent is accepted per section.
            if (!seenExp && seenDigit && i + 1 < section.size()
                && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
                seenExp = true;
                signAt = i + 1;
                t.push_back({NumToken::Exponent, QString(c) + section[i + 1]});
            } else {
                literal(c);
            }
            break;
        default: literal(c);
        }
    });

    // Layout: integer placeholders, point, fraction placeholders, exponent.
    enum Region { Integer, Fraction, Exp } region = Integer;
    // These use different units: lastIntPlaceholder is an index into the tokens, to be compared
    // with comma positions, while firstIntZero counts placeholders only.
    int lastIntPlaceholder = -1, firstIntZero = -1, intCount = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const auto &tok = t[i];
        if (tok.type == NumToken::Exponent) {
            region = Exp;
            nf.scientific = true;
            continue;
        }
        // The region cannot return from the exponent to the fraction, because a point after the
        // exponent was stored as a literal.
        if (tok.type == NumToken::Point) region = Fraction;
        if (tok.type == NumToken::Percent) nf.percent = true;
        const bool place = tok.type == NumToken::Zero || tok.type == NumToken::Hash;
        if (!place) continue;
        if (region == Integer) {
            if (tok.type == NumToken::Zero && firstIntZero < 0) firstIntZero = intCount;
            ++intCount;
            lastIntPlaceholder = int(i);
        } else if (region == Fraction) {
            ++nf.fracPlaces;
            // Overwritten at each 0, so the last one wins and a # before it counts as well:
            // "0.0#0#" gives fracPlaces 4 and minFraction 3.
            if (tok.type == NumToken::Zero) nf.minFraction = nf.fracPlaces;
        } else if (tok.type == NumToken::Zero) {
            ++nf.expZeros;
        }
    }
    nf.intPlaces = intCount;
    // Every place from the first 0 rightwards is padded, including a # after it: "#0#" gives 3 - 1
    // = 2.
    nf.zeroPad = firstIntZero < 0 ? 0 : intCount - firstIntZero;

    // A comma between integer placeholders groups thousands; commas after
    // the last integer placeholder divide by 1000 each.
    bool placeholderBefore = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const auto type = t[i].type;
        if (type == NumToken::Point || type == NumToken::Exponent) break;
        if (type == NumToken::Zero || type == NumToken::Hash) placeholderBefore = true;
        if (type != NumToken::Comma) continue;
        // With no integer placeholder lastIntPlaceholder is still -1, so a comma before the point
        // scales. In "#,##0,," the first comma groups and the last two divide by a million. A
        // comma ahead of the first placeholder has no effect.
        if (int(i) > lastIntPlaceholder) ++nf.scaleThousands;
        else if (placeholderBefore) nf.grouping = true;
    }
    return nf;
}

// Digits of the integer part with the locale's group separators.
void appendDigit(QString &out, const std::string &digits, size_t j, bool grouping)
{
    // Group borders are counted from the right end of the digits, not from the commas in the
    // format. For 1234567 a separator follows the digits at index 0 and 3, with 6 and 3 digits
    // remaining, giving 1,234,567 where the separator is a comma.
    out += QLatin1Char(digits[j]);
    const size_t remaining = digits.size() - 1 - j;
    if (grouping && remaining > 0 && remaining % 3 == 0) out += userLocale().thousandSep;
}

/// One section applied to a magnitude (the sign is the caller's).
QString renderNumber(Decimal value, const QString &section)
{
    // The value is a private copy that is scaled, rounded and split into integer and fraction
    // digits, which the token walk then deals out to the placeholders.
    const NumberFormat nf = parseNumberFormat(section);
    value.negative = false;
    // Percent and thousands scaling come before rounding, so the places in the format apply to the
    // number as shown: 0.256 is first moved to 25.6 and then rounded.
    if (nf.percent) value.point += 2;
    value.point -= 3 * nf.scaleThousands;
    // Zero ends with its point at 0 whatever the shifts did, so scaling has no influence on its
    // layout.
    if (value.isZero()) value.point = 0;

    int exponent = 0;
    if (nf.scientific) {
        // The number of digits kept before the point in scientific form, at least one. "0.00E+00"
        // keeps one and "00.0E+0" keeps two.
        const int lead = std::max(1, nf.zeroPad);
        if (!value.isZero()) {
            // The digits dropped from the integer part go into the exponent. 12345 has its point
            // at 5; with lead 1 the exponent is 4 and 1.2345 remains, shown as 1.23E+04 by
            // "0.00E+00". Zero skips this and keeps exponent 0.
            exponent = value.point - lead;
            value.point = lead;
            value.roundTo(nf.fracPlaces);
            if (value.point > lead) {  // 9.99 became 10.0
                ++exponent;
                value.point = lead;
            }
        }
    } else {
        value.roundTo(nf.fracPlaces);
    }

    std::string intDigits = value.integerDigits();
    // Pads on the left up to the first 0 of the format, so 7 through "000" becomes 007.
    if (int(intDigits.size()) < nf.zeroPad) intDigits.insert(0, size_t(nf.zeroPad - int(intDigits.size())), '0');
    // Trailing zeros are then removed down to minFraction: 1.5 through "0.0##" keeps just the
    // digit 5.
    std::string frac = value.fractionDigits(nf.fracPlaces);
    while (int(frac.size()) > nf.minFraction && frac.back() == '0') frac.pop_back();

    const bool anyPlaceholder = nf.intPlaces + nf.fracPlaces > 0;
    // Positive when there are more digits than integer placeholders, negative when there are
    // fewer.
    const int excess = int(intDigits.size()) - nf.intPlaces;
    QString out;
    int intIndex = 0, fracIndex = 0;
    bool inExponent = false, intDone = false;
    // Needed for formats such as ".00", where 12.5 must still show its 12. A section with no digit
    // placeholder before the exponent prints its literals and no digits from the value. The
    // intDone flag keeps the digits from being written twice.
    auto flushInteger = [&] {
        // Digits with no integer placeholder to take them still show.
        if (!intDone && nf.intPlaces == 0 && anyPlaceholder) {
            for (size_t j = 0; j < intDigits.size(); ++j) appendDigit(out, intDigits, j, nf.grouping);
        }
        intDone = true;
    };
    for (const NumToken &tok : nf.tokens) {
        switch (tok.type) {
        case NumToken::Zero: case NumToken::Hash:
            // Placeholders after the exponent produce nothing here, because the Exponent token
            // already wrote the padded exponent.
            if (inExponent) break;
            if (!intDone) {
                if (intIndex == 0) {
                    // Surplus digits go out ahead of the first placeholder, so no leading digits
                    // are lost. 12345 through "#0" has an excess of 3: 123 is written first, then
                    // the two placeholders take 4 and 5.
                    for (int j = 0; j < excess; ++j) appendDigit(out, intDigits, size_t(j), nf.grouping);
                }
                // Aligns the digits to the right end of the placeholders. For 5 through "##0", j
                // runs -2, -1, 0, so the first two places print nothing and the last prints 5.
                const int j = intIndex + int(intDigits.size()) - nf.intPlaces;
                if (j >= 0) appendDigit(out, intDigits, size_t(j), nf.grouping);
                // Once the last integer placeholder is filled, later placeholders draw from the
                // fraction digits.
                if (++intIndex == nf.intPlaces) intDone = true;
            } else {
                if (fracIndex < int(frac.size())) out += QLatin1Char(frac[size_t(fracIndex)]);
                ++fracIndex;
            }
            break;
        case NumToken::Point:
            flushInteger();
            // Written even when no fraction digit follows it: 5 through "0.##" gives "5." where
            // the separator is a point.
            out += userLocale().decimalSep;
            break;
        case NumToken::Comma: break;
        case NumToken::Percent: out += QLatin1Char('%'); break;
        case NumToken::Exponent: {
            flushInteger();
            inExponent = true;
            out += tok.text[0];
            // A minus is shown for a negative exponent whatever sign the format has; a plus only
            // if the format asked for one. The padding lengthens short exponents and does not cut
            // long ones.
            if (exponent < 0) out += QLatin1Char('-');
            else if (tok.text[1] == QLatin1Char('+')) out += QLatin1Char('+');
            out += QString::number(std::abs(exponent)).rightJustified(nf.expZeros, QLatin1Char('0'));
            break;
        }
        case NumToken::Literal: out += tok.text; break;
        }
    }
    flushInteger();
    return out;
}

/// A number through a format of up to four sections.
QString formatNumberSections(const Decimal &value, const QStringList &sections)
{
    // A missing section reads as empty, so an omitted section and one left blank between
    // semicolons both fall back to the first.
    const auto section = [&](int i) { return i < sections.size() ? sections[i] : QString(); };
    if (value.isZero() && !section(2).isEmpty()) return renderNumber(value, section(2));
    // The negative section gets no automatic minus, since it is expected to show the sign itself:
    // -5 through "0;(0)" gives (5). When the first section is used instead, the minus is put in
    // front of it, ahead of any literal text.
    if (value.negative && !section(1).isEmpty()) return renderNumber(value, section(1));
    const QString text = renderNumber(value, section(0));
    return value.negative ? QLatin1Char('-') + text : text;
}

// ---------------------------------------------------------------- dates

struct DateToken {
    enum Type { Literal, Day, Weekday, WeekOfYear, Month, Minute, Quarter, DayOfYear, Year2, Year4, Hour, Second,
                LongTime, General, AmPm, DateSep, TimeSep } type;
    // The form of a field, taken from the number of repeated letters: up to 6 for Day, 4 for
    // Month, and 2 for Hour, Minute and Second. Other types leave it at 1.
    int width = 1;
    QString text;  // Literal text; AmPm: "AM/PM", "am/pm", "A/P", "a/p" or "AMPM"
};

// A date field is a run of equal letters, so the section is read by index here and each case moves
// i past what it used. A second pass then decides which months are really minutes.
std::vector<DateToken> parseDateFormat(const QString &section)
{
    std::vector<DateToken> out;
    auto field = [&out](DateToken::Type type, qsizetype width = 1) { out.push_back({type, int(width), {}}); };
    auto literal = [&out](const QString &s) {
        if (!out.empty() && out.back().type == DateToken::Literal) out.back().text += s;
        else out.push_back({DateToken::Literal, 1, s});
    };
    const qsizetype n = section.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n) literal(QString(section[++i]));
            continue;
        }
        if (c == QLatin1Char('"')) {
            qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) end = n;
            literal(section.mid(i + 1, end - i - 1));
            i = end;
            continue;
        }
        bool matched = false;
        // Tried before single letters, or the M in AM/PM would become a month and the slash a date
        // separator. The marker is stored as typed, since its own letters may be printed later.
        for (const char *ampm : {"AM/PM", "AMPM", "A/P"}) {
            const QLatin1String word(ampm);
            if (QStringView(section).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
                out.push_back({DateToken::AmPm, 1, section.mid(i, word.size())});
                i += word.size() - 1;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < n && section[i + run].toLower() == lower) ++run;
        switch (lower.unicode()) {
        // Longer runs are used up whole but capped, so seven d's still make one field of width 6.
        // Hours, minutes, seconds and weeks instead take two letters at a time, and "hhh" becomes
        // hh followed by h.
        case 'd': field(DateToken::Day, std::min<qsizetype>(run, 6)); i += run - 1; break;
        case 'w':
            field(run >= 2 ? DateToken::WeekOfYear : DateToken::Weekday);
            i += std::min<qsizetype>(run, 2) - 1;
            break;
        case 'm': field(DateToken::Month, std::min<qsizetype>(run, 4)); i += run - 1; break;
        case 'q': field(DateToken::Quarter); break;
        case 'y':
            // Takes four letters, then two, then one: "yyy" gives a two-digit year followed by the
            // day of the year.
            if (run >= 4) { field(DateToken::Year4); i += 3; }
            else if (run >= 2) { field(DateToken::Year2); i += 1; }
            else field(DateToken::DayOfYear);
            break;
        case 'h': field(DateToken::Hour, run >= 2 ? 2 : 1); i += std::min<qsizetype>(run, 2) - 1; break;
        case 'n': field(DateToken::Minute, run >= 2 ? 2 : 1); i += std::min<qsizetype>(run, 2) - 1; break;
        case 's': field(DateToken::Second, run >= 2 ? 2 : 1); i += std::min<qsizetype>(run, 2) - 1; break;
        case 't':
            if (run >= 5) {
                field(DateToken::LongTime);
                i += 4;
            } else {
                literal(QString(c));
            }
            break;
        case 'c': field(DateToken::General); break;
        case '/': field(DateToken::DateSep); break;
        case ':': field(DateToken::TimeSep); break;
        default: literal(QString(c));
        }
    }

    // "m" and "mm" right after an hour or right before a second are minutes.
    auto isField = [](const DateToken &t) {
        return t.type != DateToken::Literal && t.type != DateToken::DateSep && t.type != DateToken::TimeSep;
    };
    // Separators and literals are passed over when looking for the neighbouring field, so the
    // month in "hh:mm" and in "mm:ss" becomes a minute, while the one in "dd/mm/yyyy" stays. Three
    // or more m's always mean a month name.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].type != DateToken::Month || out[i].width > 2) continue;
        const DateToken *prev = nullptr, *next = nullptr;
        for (size_t j = i; j-- > 0;) {
            if (isField(out[j])) { prev = &out[j]; break; }
        }
        for (size_t j = i + 1; j < out.size(); ++j) {
            if (isField(out[j])) { next = &out[j]; break; }
        }
        if ((prev && prev->type == DateToken::Hour) || (next && next->type == DateToken::Second))
            out[i].type = DateToken::Minute;
    }
    return out;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

QString generalDate(com::Date d)
{
    return formatDateDefault(d);
}

QString renderDate(com::Date d, const QString &section, int firstDay, int firstWeek)
{
    const UserLocale &loc = userLocale();
    const std::vector<DateToken> tokens = parseDateFormat(section);
    const DateParts p = splitDate(d);
    const int64_t day = dayNumber(d);
    // Settled before any output, because the AM/PM marker usually comes after the hour it affects.
    bool twelveHour = false;
    for (const auto &t : tokens) twelveHour = twelveHour || t.type == DateToken::AmPm;

    QString out;
    for (const DateToken &t : tokens) {
        switch (t.type) {
        case DateToken::Literal: out += t.text; break;
        case DateToken::Day: {
            // Gives 0 for Sunday, as an index into the name lists, which must therefore start on
            // Sunday. The caller's firstDay matters only to the weekday number and the week of the
            // year.
            const int sunday0 = weekdayOf(day, vbSunday) - 1;
            switch (t.width) {
            case 1: out += QString::number(p.day); break;
            case 2: out += twoDigits(p.day); break;
            case 3: out += loc.dayShortNames.value(sunday0); break;
            case 4: out += loc.dayNames.value(sunday0); break;
            case 5: out += formatDatePicture(d, loc.shortDateFormat); break;
            default: out += formatDatePicture(d, loc.longDateFormat); break;
            }
            break;
        }
        case DateToken::Weekday: out += QString::number(weekdayOf(day, firstDay)); break;
        case DateToken::WeekOfYear: out += QString::number(weekOfYear(day, firstDay, firstWeek)); break;
        case DateToken::Month:
            switch (t.width) {
            case 1: out += QString::number(p.month); break;
            case 2: out += twoDigits(p.month); break;
            case 3: out += loc.monthShortNames.value(p.month - 1); break;
            default: out += loc.monthNames.value(p.month - 1); break;
            }
            break;
        case DateToken::Minute: out += t.width == 1 ? QString::number(p.minute) : twoDigits(p.minute); break;
        case DateToken::Second: out += t.width == 1 ? QString::number(p.second) : twoDigits(p.second); break;
        // Months 1 to 3 give 1 and so on; for August, (8 - 1) / 3 + 1 is 3.
        case DateToken::Quarter: out += QString::number((p.month - 1) / 3 + 1); break;
        // Counted from 1, so January 1 is day 1.
        case DateToken::DayOfYear: out += QString::number(day - daysFromCivil(p.year, 1, 1) + 1); break;
        case DateToken::Year2: out += twoDigits(p.year % 100); break;
        case DateToken::Year4: out += QString::number(p.year); break;
        case DateToken::Hour: {
            // On a 12-hour clock both midnight and noon show as 12, and 13 shows as 1.
            const int h = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
            out += t.width == 1 ? QString::number(h) : twoDigits(h);
            break;
        }
        case DateToken::LongTime: out += formatDatePicture(d, loc.longTimeFormat); break;
        case DateToken::General: out += generalDate(d); break;
        case DateToken::AmPm: {
            const bool am = p.hour < 12;
            // AMPM prints the user's own designators, while the slashed forms print letters from
            // the format in the case they were typed. Three characters means A/P, with its letters
            // at 0 and 2; otherwise the halves of AM/PM start at 0 and 3.
            if (t.text.compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
                out += am ? loc.amDesignator : loc.pmDesignator;
            } else if (t.text.size() == 3) {
                out += am ? t.text[0] : t.text[2];
            } else {
                out += am ? t.text.left(2) : t.text.mid(3, 2);
            }
            break;
        }
        case DateToken::DateSep: out += loc.dateSep; break;
        case DateToken::TimeSep: out += loc.timeSep; break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- texts

QString renderText(QString s, const QStringList &sections)
{
    // An empty text uses the second section if there is one. Format also passes an empty text for
    // Null, so both show the same section.
    const QString section = (s.isEmpty() && sections.size() >= 2) ? sections[1] : sections[0];
    struct TextToken { bool placeholder; QChar c; QString text; };
    std::vector<TextToken> tokens;
    bool lower = false, upper = false, leftToRight = false;
    int places = 0;
    scanFormat(section, [&](qsizetype, QChar c, bool literal) {
        if (!literal) {
            switch (c.unicode()) {
            case '@': case '&': tokens.push_back({true, c, {}}); ++places; return;
            // The later of < and > wins, wherever it stands. Both apply to the value alone, not to
            // literal text in the format.
            case '<': lower = true; upper = false; return;
            case '>': upper = true; lower = false; return;
            case '!': leftToRight = true; return;
            default: break;
            }
        }
        if (!tokens.empty() && !tokens.back().placeholder) tokens.back().text += c;
        else tokens.push_back({false, {}, QString(c)});
    });
    // Case is changed before the length is taken, because upper-casing can lengthen a text.
    if (lower) s = s.toLower();
    if (upper) s = s.toUpper();

    // Placeholders take characters from the right unless "!" is given; the
    // characters they cannot hold go before the first one (or after the last).
    const int len = int(s.size());
    // Negative when the text is shorter than the placeholders. "ab" through "@@@@" has -2, so the
    // first two places lie before the text and print spaces; with "&" they would print nothing.
    const int excess = len - places;
    QString out;
    int index = 0;
    for (const TextToken &t : tokens) {
        if (!t.placeholder) {
            out += t.text;
            continue;
        }
        int from;
        if (leftToRight) {
            from = index;
        } else {
            // "abcdef" through "@@@" has an excess of 3: abc goes out first, then the placeholders
            // take d, e and f.
            if (index == 0 && excess > 0) out += s.left(excess);
            from = index + excess;
        }
        if (from >= 0 && from < len) out += s[from];
        else if (t.c == QLatin1Char('@')) out += QLatin1Char(' ');
        ++index;
    }
    // Without placeholders the whole text follows the literals, which is how a format of ">" alone
    // upper-cases a value.
    if (places == 0) out += s;
    else if (leftToRight && excess > 0) out += s.mid(places);
    return out;
}

// ---------------------------------------------------------------- named formats

enum class Tri { Default, True, False };

// An omitted argument counts as the default; a number other than the three accepted constants
// raises an invalid-call error.
Tri triArg(const Variant &v)
{
    switch (optionalLong(v, vbUseDefault)) {
    case vbUseDefault: return Tri::Default;
    case vbTrue: return Tri::True;
    case vbFalse: return Tri::False;
    default: raiseError(vbErrInvalidCall);
    }
}

enum class NumberStyle { Plain, Currency, Percent };

/// FormatNumber, FormatCurrency and FormatPercent, and the named formats
/// built on them: fixed decimals, rounded half away from zero.
QString formatStyled(Decimal value, NumberStyle style, int digits, bool leadingZero, bool parens, bool group)
{
    const UserLocale &loc = userLocale();
    const bool negative = value.negative;
    // Shifted before rounding, so the digits asked for apply to the percentage and not to the
    // fraction.
    if (style == NumberStyle::Percent) value.point += 2;
    value.roundTo(digits);

    QString text;
    const std::string whole = value.integerDigits();
    // A value below 1 has no integer digits at all, so the zero is added here on request: 0.5 with
    // two digits is 0.50, or .50 without it.
    if (whole.empty() && leadingZero) text += QLatin1Char('0');
    for (size_t j = 0; j < whole.size(); ++j) appendDigit(text, whole, j, group);
    if (digits > 0) text += loc.decimalSep + QString::fromLatin1(value.fractionDigits(digits));

    if (style == NumberStyle::Currency) {
        const QString gap = loc.currencySpace ? QStringLiteral(" ") : QString();
        text = loc.currencyPrefix ? loc.currencySymbol + gap + text : text + gap + loc.currencySymbol;
    } else if (style == NumberStyle::Percent) {
        text += QLatin1Char('%');
    }
    // Tested after rounding, so -0.001 with two digits shows as 0.00 with no minus. The sign or
    // the parentheses go around the finished text, outside a currency symbol or percent sign.
    if (!negative || value.isZero()) return text;
    return parens ? QLatin1Char('(') + text + QLatin1Char(')') : QLatin1Char('-') + text;
}

QString currencyText(const Decimal &value)
{
    const UserLocale &loc = userLocale();
    return formatStyled(value, NumberStyle::Currency, loc.currencyDigits, true, loc.currencyNegativeParens, true);
}

/// The value a number format reads: texts as numbers, or as dates giving
/// their serial; false when a text is neither.
bool numberOf(const Variant &v, Decimal &out)
{
    if (v.isString()) {
        double d;
        com::Date date;
        // Number first, then date; dateOf tries them in the opposite order. A text that can be
        // read both ways is thus taken as what the format expects.
        if (parseNumberText(v.rawString(), d)) out = decimalOfDouble(d);
        else if (parseDateText(v.rawString(), date)) out = decimalOfDouble(date.serial);
        else return false;
        return true;
    }
    out = decimalOf(v);
    return true;
}

/// The value a date format reads: numbers as serials, texts as dates or
/// numbers; false when a text is neither.
bool dateOf(const Variant &v, com::Date &out)
{
    if (v.isString()) {
        double d;
        if (parseDateText(v.rawString(), out)) return true;
        if (!parseNumberText(v.rawString(), d)) return false;
        out = Variant(d).toDate();
        return true;
    }
    out = v.toDate();
    return true;
}

// Unlike the other named formats, which hand back unreadable text unchanged, the yes/no style ones
// raise a type mismatch, as there is no truth value to show.
bool isZeroValue(const Variant &v)
{
    Decimal d;
    if (!numberOf(v, d)) raiseError(vbErrTypeMismatch);
    return d.isZero();
}

enum class Named {
    GeneralNumber, Currency, Fixed, Standard, Percent, Scientific, YesNo, TrueFalse, OnOff,
    GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime, None
};

// The whole format must match, ignoring case. None tells the caller to treat it as a user-defined
// format.
Named namedOf(const QString &fmt)
{
    static const struct { const char *name; Named named; } kNames[] = {
        {"General Number", Named::GeneralNumber}, {"Currency", Named::Currency}, {"Fixed", Named::Fixed},
        {"Standard", Named::Standard}, {"Percent", Named::Percent}, {"Scientific", Named::Scientific},
        {"Yes/No", Named::YesNo}, {"True/False", Named::TrueFalse}, {"On/Off", Named::OnOff},
        {"General Date", Named::GeneralDate}, {"Long Date", Named::LongDate}, {"Medium Date", Named::MediumDate},
        {"Short Date", Named::ShortDate}, {"Long Time", Named::LongTime}, {"Medium Time", Named::MediumTime},
        {"Short Time", Named::ShortTime},
    };
    for (const auto &n : kNames) {
        if (fmt.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.named;
    }
    return Named::None;
}

// Shared by Format and FormatDateTime. The pictures given to renderDate contain no week fields, so
// the fixed week arguments do not affect the result, and minutes are written as nn so they need no
// neighbour to be recognised.
QString formatDateNamed(com::Date d, Named named)
{
    const UserLocale &loc = userLocale();
    switch (named) {
    case Named::LongDate: return formatDatePicture(d, loc.longDateFormat);
    case Named::MediumDate: return renderDate(d, QStringLiteral("dd-mmm-yy"), vbSunday, vbFirstJan1);
    case Named::ShortDate: return formatDatePicture(d, loc.shortDateFormat);
    case Named::LongTime: return formatDatePicture(d, loc.longTimeFormat);
    case Named::MediumTime: return renderDate(d, QStringLiteral("hh:nn AMPM"), vbSunday, vbFirstJan1);
    case Named::ShortTime: return renderDate(d, QStringLiteral("hh:nn"), vbSunday, vbFirstJan1);
    default: return generalDate(d);
    }
}

// A Boolean through a named format reads in the user's language, as the old
// runtime showed it on an Italian desktop; English elsewhere.
QString booleanWord(Named named, bool value)
{
    const bool italian = userLocale().qlocale.language() == QLocale::Italian;
    switch (named) {
    case Named::YesNo: return value ? (italian ? QStringLiteral("S\u00EC") : QStringLiteral("Yes")) : QStringLiteral("No");
    case Named::TrueFalse:
        if (italian) return value ? QStringLiteral("Vero") : QStringLiteral("Falso");
        return value ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (italian) return value ? QStringLiteral("Attivato") : QStringLiteral("Disattivato");
        return value ? QStringLiteral("On") : QStringLiteral("Off");
    }
}

// Date and Boolean names are dealt with first, each reading the value in its own way; the rest
// read it as a number. Text that cannot be read as the date or number needed comes back as it was.
Variant formatNamed(const Variant &v, Named named)
{
    if (v.isNull()) return Variant::null();
    switch (named) {
    case Named::GeneralDate: case Named::LongDate: case Named::MediumDate: case Named::ShortDate:
    case Named::LongTime: case Named::MediumTime: case Named::ShortTime: {
        com::Date d;
        if (!dateOf(v, d)) return v;
        return formatDateNamed(d, named);
    }
    case Named::YesNo: case Named::TrueFalse: case Named::OnOff: return booleanWord(named, !isZeroValue(v));
    default: break;
    }
    Decimal value;
    if (!numberOf(v, value)) return v;
    switch (named) {
    case Named::GeneralNumber:
        // As the value's own text, without grouping.
        switch (v.kind()) {
        case K::Currency: return formatCurrencyText(v.rawCurrency());
        case K::Single: return formatNumberText(v.rawSingle(), 7);
        // Dates and texts are shown through the number read above, so a date appears as its
        // serial.
        case K::Double: case K::Date: case K::String: return formatNumberText(value.toDouble());
        default: return QString::number(v.toLong());
        }
    case Named::Currency: return currencyText(value);
    case Named::Fixed: return formatNumberSections(value, {QStringLiteral("0.00")});
    // The fixed-layout names are ordinary one-section formats and follow the same rules as
    // user-defined ones: 1234.5 shows as 1,234.50 with comma grouping and a decimal point.
    case Named::Standard: return formatNumberSections(value, {QStringLiteral("#,##0.00")});
    case Named::Percent: return formatNumberSections(value, {QStringLiteral("0.00%")});
    default: return formatNumberSections(value, {QStringLiteral("0.00E+00")});
    }
}

} // namespace

// The order of the checks matters: an empty format, then a named one, then Null handling, which
// needs the kind of the format, and only then the conversion of the value.
Variant Format(const Variant &expr, const Variant &format, const Variant &firstDayOfWeek,
               const Variant &firstWeekOfYear)
{
    const QString fmt = format.isNullish() ? QString() : textArg(format);
    const int firstDay = firstDayArg(firstDayOfWeek);
    const int firstWeek = firstWeekArg(firstWeekOfYear);
    // An object stands for its default value, so everything below must test v and not expr.
    const Variant v = expr.isObject() ? defaultValue(expr) : expr;
    if (v.isMissing() || v.isArray()) raiseError(vbErrTypeMismatch);

    if (fmt.isEmpty()) return v.isNull() ? Variant::null() : Variant(v.toString());
    if (const Named named = namedOf(fmt); named != Named::None) return formatNamed(v, named);

    const QStringList sections = splitSections(fmt);
    // The first section sets the kind for the whole format; the later ones are not examined for
    // it.
    const FormatKind kind = kindOf(sections[0]);
    if (v.isNull()) {
        // Only a format with a section for Null shows something.
        if (kind == FormatKind::Text && sections.size() >= 2) return renderText(QString(), sections);
        // The fourth section is reached only from here. It is rendered with a zero value, so any
        // digit placeholders in it show zero.
        if (kind == FormatKind::Number && sections.size() >= 4) return renderNumber(Decimal{}, sections[3]);
        return Variant::null();
    }
    if (kind == FormatKind::Text) return renderText(v.toString(), sections);
    // A Date value follows the format: date letters print it as a date, while a number format
    // prints its serial.
    if (kind == FormatKind::Date || v.kind() == K::Date) {
        if (kind == FormatKind::Date) {
            com::Date d;
            if (!dateOf(v, d)) return v;
            return renderDate(d, sections[0], firstDay, firstWeek);
        }
        return formatNumberSections(decimalOfDouble(v.rawDate().serial), sections);
    }
    Decimal value;
    // Text that is not a number or a date passes through a number format unchanged, so "abc"
    // through "0.00" stays "abc".
    if (!numberOf(v, value)) return v;
    return formatNumberSections(value, sections);
}

namespace {

// The common body of the three functions below. It is stricter than Format: Null and unreadable
// text raise errors here.
Variant formatNumberFunction(const Variant &expr, NumberStyle style, const Variant &digits,
                             const Variant &leadingDigit, const Variant &parensForNegative,
                             const Variant &groupDigits)
{
    const UserLocale &loc = userLocale();
    // -1 stands for an omitted count and selects the default, which is the locale's for currency
    // and 2 for the other styles.
    const int32_t n = optionalLong(digits, -1);
    if (n < -1 || n > 99) raiseError(vbErrInvalidCall);
    const int defaultDigits = style == NumberStyle::Currency ? loc.currencyDigits : 2;
    const Tri lead = triArg(leadingDigit), parens = triArg(parensForNegative), group = triArg(groupDigits);
    const Variant v = expr.isObject() ? defaultValue(expr) : expr;
    if (v.isNull()) raiseError(vbErrInvalidNull);
    Decimal value;
    if (!numberOf(v, value)) raiseError(vbErrTypeMismatch);
    const bool defaultParens = style == NumberStyle::Currency && loc.currencyNegativeParens;
    // Leading zero and grouping are on unless switched off explicitly, so Default and True act
    // alike. For parentheses Default means the locale's choice with currency, and a plain minus
    // otherwise.
    return formatStyled(value, style, n < 0 ? defaultDigits : n, lead != Tri::False,
                        parens == Tri::Default ? defaultParens : parens == Tri::True, group != Tri::False);
}

} // namespace

Variant FormatNumber(const Variant &expr, const Variant &digits, const Variant &leadingDigit,
                     const Variant &parensForNegative, const Variant &groupDigits)
{
    return formatNumberFunction(expr, NumberStyle::Plain, digits, leadingDigit, parensForNegative, groupDigits);
}

Variant FormatCurrency(const Variant &expr, const Variant &digits, const Variant &leadingDigit,
                       const Variant &parensForNegative, const Variant &groupDigits)
{
    return formatNumberFunction(expr, NumberStyle::Currency, digits, leadingDigit, parensForNegative, groupDigits);
}

Variant FormatPercent(const Variant &expr, const Variant &digits, const Variant &leadingDigit,
                      const Variant &parensForNegative, const Variant &groupDigits)
{
    return formatNumberFunction(expr, NumberStyle::Percent, digits, leadingDigit, parensForNegative, groupDigits);
}

// The value goes straight to toDate, without the text handling dateOf gives Format. The two medium
// forms have no constant here, and an unknown constant raises an invalid-call error.
Variant FormatDateTime(const Variant &date, const Variant &namedFormat)
{
    const int32_t named = optionalLong(namedFormat, vbGeneralDate);
    if (date.isNull()) raiseError(vbErrInvalidNull);
    const com::Date d = date.toDate();
    switch (named) {
    case vbGeneralDate: return formatDateNamed(d, Named::GeneralDate);
    case vbLongDate: return formatDateNamed(d, Named::LongDate);
    case vbShortDate: return formatDateNamed(d, Named::ShortDate);
    case vbLongTime: return formatDateNamed(d, Named::LongTime);
    case vbShortTime: return formatDateNamed(d, Named::ShortTime);
    default: raiseError(vbErrInvalidCall);
    }
}

} // namespace vb
