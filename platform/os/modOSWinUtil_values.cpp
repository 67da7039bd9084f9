/*
 * Converts loosely typed values and text to booleans, numbers, rounded amounts and month dates,
 * and builds error texts and send-keys text. Failure shows in different ways: TextToBoolean and
 * IsNumericValue answer false, the month functions replace a ComError with a message of their own,
 * and EvalPercFormula raises a type mismatch. Nothing but constant tables outlives a call, so the
 * functions can be called in any order.
 */
#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QStringList>

#include <cmath>
#include <iterator>
#include <limits>

namespace modOSWinUtil {

void RaiseComponentError(const QString &productName, const QString &sourceName, int32_t number, const QString &message)
{
    // The sum must stay a signed 32-bit number, as the platform computes it.
    const int64_t full = int64_t(kObjectErrorBase) + number;
    // The addition is done in 64 bits because overflow of a signed 32-bit sum is undefined. A sum
    // out of range raises the overflow error in place of the component's own.
    if (full < std::numeric_limits<int32_t>::min() || full > std::numeric_limits<int32_t>::max())
        com::raiseError(com::vbErrOverflow);
    // Source "Foo", number 7 and message "bar" give "[Foo] , Err.: 7 ", a carriage return and
    // "bar"; kMessageErrorCode leaves the number out.
    QString description = QLatin1Char('[') + sourceName + QLatin1Char(']');
    if (number != kMessageErrorCode) description += QStringLiteral(" , Err.: ") + QString::number(number);
    if (!message.isEmpty()) description += QStringLiteral(" \r") + message;
    throw com::ComError(int32_t(full), productName, description);
}

void RaiseNotAvailable(const QString &productName, const QString &sourceName, const QString &member)
{
    RaiseComponentError(productName, sourceName, 113, member + QStringLiteral(": funzione non ancora disponibile."));
}

bool IsNullOrEmpty(const com::Variant &value) { return value.isNullish(); }

bool IsMissingValue(const com::Variant &value) { return IsNullOrEmpty(value); }

bool TextToBoolean(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    // The empty entry makes blank text false before any number is tried.
    static const QStringList falseWords = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("NO"),
                                           QString(), QStringLiteral("NULL"), QStringLiteral("OFF")};
    static const QStringList trueWords = {QStringLiteral("TRUE"), QStringLiteral("SI"), QStringLiteral("YES"),
                                          QStringLiteral("OK"), QStringLiteral("VERO"), QStringLiteral("ON"),
                                          QStringLiteral("SÌ")};
    if (falseWords.contains(t)) return false;
    if (trueWords.contains(t)) return true;
    double number = 0;
    // Words in neither list are tried as numbers: "2" is true and "0" false. What is no number
    // either counts as false.
    if (com::parseNumberText(text, number)) return number != 0;
    return false;
}

double TruncateDecimals(const com::Variant &value, int16_t decimals)
{
    if (value.isNullish()) return 0;
    // Every row signature is cut to its decimals: the usual powers of ten
    // are exact doubles, the same that std::pow gives, without computing them.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // The table covers 0 to 22 decimals, as 1e22 is the largest power of ten a double holds
    // exactly. Negative counts must not index it and go to std::pow.
    const double power = decimals >= 0 && decimals < int16_t(std::size(kPowers)) ? kPowers[decimals]
                                                                                 : std::pow(10.0, decimals);
    // Cuts toward zero on both sides: 2.789 with two decimals goes through 278.9 and 278 to 2.78,
    // and -2.789 gives -2.78. With -2 decimals, 1234 becomes 1200.
    return std::trunc(value.toDouble() * power) / power;
}

double ValInvariant(const QString &text)
{
    QString invariant = text;
    // Every comma is changed, not just the last, so the text must come without thousands signs:
    // "1.234,5" would turn into "1.234.5".
    invariant.replace(QLatin1Char(','), QLatin1Char('.'));
    return vb::Val(invariant);
}

bool IsNumericValue(const com::Variant &value)
{
    using K = com::Variant::Kind;
    switch (value.kind()) {
    // An amount's or a byte's text is always a number in the user's own
    // signs, so it is not written out and parsed back.
    case K::Integer: case K::Long: case K::Single: case K::Double: case K::Currency: case K::Byte:
        return true;
    default:
        break;
    }
    if (IsMissingValue(value)) return false;
    try {
        double number = 0;
        // The remaining kinds, text among them, are judged by their text form.
        return com::parseNumberText(value.toString(), number);
    } catch (const com::ComError &) {
        return false;  // no text form: not a number
    }
}

com::Variant RoundHalfUp(const com::Variant &value, int16_t decimals, int32_t step)
{
    // The quotient is a currency amount first: four decimals, halves to even.
    com::Currency q = com::opDiv(value, com::Variant(step)).toCurrency();
    // Going back to currency after each factor of ten drops the binary residue of the double, so
    // that a half is still an exact half at the comparison below. A negative count skips both
    // loops and acts like 0.
    for (int i = 0; i < decimals; ++i) q = com::Variant(q.toDouble() * 10).toCurrency();
    const double whole = std::floor(q.toDouble());
    // 12.5 in steps of 5 gives the quotient 2.5, then 3, then 15; 1.235 with two decimals and step
    // 1 goes through 123.5 and 124 to 1.24. Halves go upward for negatives too: -2.5 has the floor
    // -3 and becomes -2.
    double rounded = q.toDouble() - whole < 0.5 ? whole : whole + 1;
    com::Currency r = com::Variant(rounded).toCurrency();
    for (int i = 0; i < decimals; ++i) r = com::Variant(r.toDouble() / 10).toCurrency();
    return com::opMul(com::Variant(r), com::Variant(step)).convertTo(com::vbCurrency);
}

namespace {

// The noreturn mark lets the month functions end in a catch block without returning a value.
[[noreturn]] void raiseDateError(const QString &text)
{
    throw com::ComError(kObjectErrorBase, QString(), text);
}

} // namespace

com::Date FirstDayOfMonth(const com::Variant &date)
{
    try {
        const com::DateParts p = com::splitDate(date.toDate());
        // Built from year and month alone, so a time of day in the argument is not carried over.
        return com::makeDate(p.year, p.month, 1);
    } catch (const com::ComError &) {
        raiseDateError(QStringLiteral("Errore durante il calcolo della data del primo giorno del mese."));
    }
}

com::Date LastDayOfMonth(const com::Variant &date)
{
    try {
        const com::Date first = FirstDayOfMonth(date);
        // Steps from the first of the month, which exists in every month: 15 February 2024 gives 1
        // February, then 1 March, and one day less is 29 February. Leap years and December need no
        // case of their own.
        const com::Variant next = vb::DateAdd(QStringLiteral("m"), 1, com::Variant(first));
        return com::Date{next.toDate().serial - 1};
    } catch (const com::ComError &) {
        raiseDateError(QStringLiteral("Errore durante il calcolo della data dell'ultimo giorno del mese."));
    }
}

QString ReplaceChars(const QString &text, const QString &characters, const QString &replacement)
{
    QString out = text;
    // Each character works on the result of the one before, so a replacement holding a later
    // character is replaced again: "a" with characters "ab" and replacement "xb" ends as "xxb".
    for (const QChar c : characters) out.replace(c, replacement);
    return out;
}

QString RemoveInvalidFileChars(const QString &text)
{
    // The dot is in the set, so pass a bare name without folder or extension: "a.txt" comes back
    // as "atxt".
    return ReplaceChars(text, QStringLiteral("\\/:*?\"<>|.{}"), QString());
}

QString EscapeSendKeys(const QString &text)
{
    static const std::pair<QLatin1StringView, QLatin1StringView> kEscapes[] = {
        {QLatin1StringView("("), QLatin1StringView("{(}")}, {QLatin1StringView(")"), QLatin1StringView("{)}")},
        {QLatin1StringView("["), QLatin1StringView("{[}")}, {QLatin1StringView("]"), QLatin1StringView("{]}")},
        {QLatin1StringView("+"), QLatin1StringView("{+}")}, {QLatin1StringView("%"), QLatin1StringView("{%}")},
        {QLatin1StringView("~"), QLatin1StringView("{~}")},
    };
    QString out = text;
    // One pass per sign is enough because the replacements add only braces, and braces are not in
    // the table. With them in it, later passes would wrap the braces added by earlier ones.
    for (const auto &[from, to] : kEscapes) out.replace(from, to);
    return out;
}

double EvalPercFormula(const QString &formula)
{
    QString text = formula;
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    double a = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        // Starts past the first character so that a sign stays with its term: "10+5" splits into
        // "10" and "+5".
        qsizetype end = start + 1;
        while (end < text.size() && text.at(end) != QLatin1Char('+') && text.at(end) != QLatin1Char('-')) ++end;
        QString term = text.mid(start, end - start);
        term.replace(QLatin1Char(','), QLatin1Char('.'));
        double p = 0;
        if (!com::parseNumberTextInvariant(term, p)) com::raiseError(com::vbErrTypeMismatch);
        // Percentages are chained, not summed: "10+5" gives 10 + 5 - 0.5 = 14.5, the same as
        // taking 10% off and then 5% off the rest. Once the total is 100, further terms leave it
        // there.
        if (p != 0) a = a + p - a * p / 100;
        start = end;
    }
    return a;
}

} // namespace modOSWinUtil
