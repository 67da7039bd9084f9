/*
 * Implements the conversions, number parsing and radix output, and the string functions. Arguments
 * pass through shared readers that convert them and raise the language's errors, so a function
 * that answers Null for a Null text must test for it before reading that text. Positions count
 * from 1 for callers and from 0 in QString and the search helpers, hence the steps of one on the
 * way in and out. Searches go through findText and findTextBackward, which take the compare
 * method.
 */
#include "Runtime_p.h"

#include "ComError.h"
#include "Operators.h"
#include "TextValues.h"

#include <cmath>

namespace vb {

using namespace com;
using namespace vb::detail;

// ---------------------------------------------------------------- conversions

Variant CStr(const Variant &v) { return v.toString(); }
Variant CInt(const Variant &v) { return v.toInteger(); }
Variant CLng(const Variant &v) { return v.toLong(); }
Variant CSng(const Variant &v) { return v.toSingle(); }
Variant CDbl(const Variant &v) { return v.toDouble(); }
Variant CCur(const Variant &v) { return v.toCurrency(); }
Variant CDate(const Variant &v) { return v.toDate(); }
Variant CBool(const Variant &v) { return v.toBool(); }
Variant CByte(const Variant &v) { return v.toByte(); }

double Val(const Variant &v)
{
    // The argument is a text: a number reaches Val as CStr writes it, so
    // under a decimal-comma locale Val(1.5) reads "1,5" and stops at the comma.
    const QString s = textArg(v);
    // Blanks, tabs and line ends are dropped even between digits, so "12 34abc" reads as 1234.
    QString compact;
    compact.reserve(s.size());
    for (QChar c : s) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            compact += c;
    }

    if (compact.size() >= 2 && compact[0] == QLatin1Char('&')) {
        const QChar kind = compact[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        // An ampersand followed by another letter falls through to the decimal scan, which stops
        // at once and gives 0.
        if (base) {
            const QString valid = base == 16 ? QStringLiteral("0123456789ABCDEFabcdef") : QStringLiteral("01234567");
            qsizetype end = 2;
            while (end < compact.size() && valid.contains(compact[end])) ++end;
            double out = 0;
            // The prefix must hold at least one digit after the marker; "&H" alone gives 0.
            if (end > 2 && parseNumberTextInvariant(compact.left(end), out)) return out;
            return 0;
        }
    }

    // The longest prefix that is a number: sign, digits, one point, exponent.
    QByteArray num;
    qsizetype i = 0;
    if (i < compact.size() && (compact[i] == QLatin1Char('-') || compact[i] == QLatin1Char('+'))) num += char(compact[i++].unicode());
    bool digits = false, point = false;
    for (; i < compact.size(); ++i) {
        const QChar c = compact[i];
        // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, so the
        // cast to char loses nothing.
        if (c.isDigit() && c.unicode() < 128) {
            num += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            num += '.';
            point = true;
        } else {
            // A second point ends the number too: "1.2.3" reads as 1.2.
            break;
        }
    }
    if (digits && i < compact.size() && QStringLiteral("EeDd").contains(compact[i])) {
        // The exponent is collected apart and joined only when a digit follows, so "1e+" reads as
        // 1. A D marker is written as e because strtod does not know it: "1D3" gives 1000.
        QByteArray exp = "e";
        qsizetype j = i + 1;
        if (j < compact.size() && (compact[j] == QLatin1Char('-') || compact[j] == QLatin1Char('+'))) exp += char(compact[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < compact.size() && compact[j].isDigit() && compact[j].unicode() < 128) exp += char(compact[j++].unicode());
        if (j > firstDigit) num += exp;
    }
    // A sign or point without digits is no number and gives 0.
    if (!digits) return 0;
    const double d = std::strtod(num.constData(), nullptr);
    // Digits can still exceed the Double range, as in "1e999".
    if (!std::isfinite(d)) raiseError(vbErrOverflow);
    return d;
}

namespace {

// Hex and Oct: Byte and Integer values keep 16 bits, everything else is
// rounded to a Long and shown in 32 bits.
Variant radixText(const Variant &v, int base)
{
    if (v.isNull()) return Variant::null();
    uint32_t bits;
    switch (v.kind()) {
    case Variant::Kind::Empty: bits = 0; break;
    case Variant::Kind::Byte: bits = v.rawByte(); break;
    // Going through uint16_t stops the sign from spreading into the upper half: an Integer -1
    // shows as FFFF in Hex, a Long -1 as FFFFFFFF.
    case Variant::Kind::Integer: bits = uint16_t(v.rawInteger()); break;
    case Variant::Kind::Boolean: bits = v.rawBool() ? 0xFFFFu : 0u; break;
    default: bits = uint32_t(v.toLong()); break;
    }
    return QString::number(bits, base).toUpper();
}

} // namespace

Variant Hex(const Variant &v) { return radixText(v, 16); }
Variant Oct(const Variant &v) { return radixText(v, 8); }

// ---------------------------------------------------------------- strings

namespace {

// Zero is a valid length; a Null length raises inside longArg.
int32_t lengthArg(const Variant &n)
{
    const int32_t len = longArg(n);
    if (len < 0) raiseError(vbErrInvalidCall);
    return len;
}

int32_t startArg(const Variant &n)
{
    const int32_t start = longArg(n);
    if (start < 1) raiseError(vbErrInvalidCall);
    return start;
}

QString spaces(int32_t n)
{
    // The size is tested before the string is built, so a huge count raises a language error and
    // not an allocation failure.
    if (n > (1 << 30)) raiseError(vbErrOutOfStringSpace);
    return QString(n, QLatin1Char(' '));
}

} // namespace

Variant Len(const Variant &s)
{
    if (s.isNull()) return Variant::null();
    // A number is measured as its text, so 123 has length 3. The count is in UTF-16 units.
    return int32_t(textArg(s).size());
}

Variant Left(const Variant &s, const Variant &length)
{
    // Read before the Null test, so a bad length raises even when the text is Null. Right, Mid and
    // InStr keep this order as well.
    const int32_t n = lengthArg(length);
    if (s.isNull()) return Variant::null();
    return textArg(s).left(n);
}

Variant Right(const Variant &s, const Variant &length)
{
    const int32_t n = lengthArg(length);
    if (s.isNull()) return Variant::null();
    return textArg(s).right(n);
}

Variant Mid(const Variant &s, const Variant &start, const Variant &length)
{
    const int32_t from = startArg(start);
    // QString::mid takes -1 as "up to the end", which lengthArg could not pass on because it
    // refuses negative values.
    const int32_t n = length.isMissing() ? -1 : lengthArg(length);
    if (s.isNull()) return Variant::null();
    const QString t = textArg(s);
    if (from > t.size()) return QString();
    return t.mid(from - 1, n);
}

Variant InStr(const Variant &start, const Variant &s1, const Variant &s2, const Variant &compare)
{
    const int32_t from = start.isMissing() ? 1 : startArg(start);
    const CompareMethod method = compareArg(compare);
    if (s1.isNull() || s2.isNull()) return Variant::null();
    const QString hay = textArg(s1), needle = textArg(s2);
    // An empty search text is found at start, even just past the end.
    if (hay.isEmpty() || from > hay.size() + 1) return int32_t(0);
    // With "abc" as the text, start 4 gives 4, while start 5 has already returned 0.
    if (needle.isEmpty()) return from;
    // The position counts from the beginning of the text, not from start: looking for "b" in
    // "abcb" from 3 gives 4. A miss must arrive as pos -1 to come out as 0.
    return int32_t(findText(hay, needle, from - 1, method).pos + 1);
}

Variant InStrRev(const Variant &s1, const Variant &s2, const Variant &start, const Variant &compare)
{
    const int32_t from = optionalLong(start, -1);
    // -1 stands for the end of the text, so it is the one negative start let through.
    if (from == 0 || from < -1) raiseError(vbErrInvalidCall);
    const CompareMethod method = compareArg(compare);
    if (s1.isNull() || s2.isNull()) return Variant::null();
    const QString hay = textArg(s1), needle = textArg(s2);
    // In "abcabc" with start 5, "bc" is found at 2, because the later match would need the sixth
    // character.
    const int32_t end = from == -1 ? int32_t(hay.size()) : from;
    if (hay.isEmpty() || end > hay.size()) return int32_t(0);
    if (needle.isEmpty()) return end;
    // The match must lie within the first `end` characters.
    return int32_t(findTextBackward(hay, needle, end, method).pos + 1);
}

Variant Replace(const Variant &expr, const Variant &find, const Variant &with, const Variant &start,
                const Variant &count, const Variant &compare)
{
    // There is no Null test here: a Null among the three texts raises through textArg.
    const QString text = textArg(expr), what = textArg(find), by = textArg(with);
    const int32_t from = start.isMissing() ? 1 : startArg(start);
    const int32_t limit = optionalLong(count, -1);
    if (limit < -1) raiseError(vbErrInvalidCall);
    const CompareMethod method = compareArg(compare);

    // The result begins at `start`: what lies before it is dropped.
    if (from > text.size()) return QString();
    // Replacing "b" by "x" in "abcabc" from 3 works on "cabc" and returns "caxc".
    const QString rest = text.mid(from - 1);
    if (what.isEmpty() || limit == 0) return rest;
    QString out;
    out.reserve(rest.size());
    qsizetype pos = 0;
    int32_t done = 0;
    // A limit of -1 runs until no match is left.
    while (limit < 0 || done < limit) {
        const TextMatch hit = findText(rest, what, pos, method);
        if (!hit.found()) break;
        out += QStringView(rest).mid(pos, hit.pos - pos);
        out += by;
        // Resuming behind the match keeps inserted text from being searched again, so replacing
        // "a" by "aa" ends. The match's own length is used, not that of the search text.
        pos = hit.pos + hit.length;
        ++done;
    }
    out += QStringView(rest).mid(pos);
    return out;
}

Variant Split(const Variant &expr, const Variant &delimiter, const Variant &limit, const Variant &compare)
{
    const QString text = textArg(expr);
    const QString delim = delimiter.isMissing() ? QStringLiteral(" ") : textArg(delimiter);
    const int32_t most = optionalLong(limit, -1);
    if (most < -1) raiseError(vbErrInvalidCall);
    const CompareMethod method = compareArg(compare);

    std::vector<QString> parts;
    if (!text.isEmpty() && most != 0) {
        if (delim.isEmpty()) {
            parts.push_back(text);
        } else {
            qsizetype pos = 0;
            // Stops one part early so that the remainder becomes the last element: "a,b,c" with
            // limit 2 gives "a" and "b,c". Limit 1 skips the loop and returns the whole text as
            // one element.
            while (most < 0 || int32_t(parts.size()) < most - 1) {
                const TextMatch hit = findText(text, delim, pos, method);
                if (!hit.found()) break;
                parts.push_back(text.mid(pos, hit.pos - pos));
                pos = hit.pos + hit.length;
            }
            parts.push_back(text.mid(pos));
        }
    }
    // An empty text or a limit of 0 leaves no parts and gives bounds 0 to -1.
    auto array = SafeArray::create1D(0, int32_t(parts.size()) - 1, vbString);
    for (size_t i = 0; i < parts.size(); ++i) array->set(int32_t(i), std::move(parts[i]));
    return array;
}

Variant Join(const Variant &list, const Variant &delimiter)
{
    const SafeArray &array = list.array();
    if (array.dims() != 1) raiseError(vbErrInvalidCall);
    const QString delim = delimiter.isMissing() ? QStringLiteral(" ") : textArg(delimiter);
    QString out;
    // Follows the array's own bounds, so it need not start at 0; with an upper bound below the
    // lower one the result is an empty text.
    for (int32_t i = array.lbound(); i <= array.ubound(); ++i) {
        if (i > array.lbound()) out += delim;
        // A Null element raises through textArg.
        out += textArg(array.get(i));
    }
    return out;
}

namespace {

// The Trim family removes blanks only, not tabs or line ends.
Variant trimmed(const Variant &s, bool left, bool right)
{
    if (s.isNull()) return Variant::null();
    const QString t = textArg(s);
    qsizetype from = 0, to = t.size();
    if (left) {
        while (from < to && t[from] == QLatin1Char(' ')) ++from;
    }
    // For a text of blanks alone, from has already reached to, and the bound keeps this scan from
    // passing it.
    if (right) {
        while (to > from && t[to - 1] == QLatin1Char(' ')) --to;
    }
    return t.mid(from, to - from);
}

} // namespace

Variant Trim(const Variant &s) { return trimmed(s, true, true); }
Variant LTrim(const Variant &s) { return trimmed(s, true, false); }
Variant RTrim(const Variant &s) { return trimmed(s, false, true); }

Variant UCase(const Variant &s)
{
    if (s.isNull()) return Variant::null();
    return textArg(s).toUpper();
}

Variant LCase(const Variant &s)
{
    if (s.isNull()) return Variant::null();
    return textArg(s).toLower();
}

Variant StrComp(const Variant &s1, const Variant &s2, const Variant &compare)
{
    // The compare argument is checked first, so an invalid one raises even when a text is Null.
    const CompareMethod method = compareArg(compare);
    if (s1.isNull() || s2.isNull()) return Variant::null();
    return int16_t(compareText(textArg(s1), textArg(s2), method));
}

Variant Space(const Variant &n)
{
    return spaces(lengthArg(n));
}

Variant String(const Variant &n, const Variant &character)
{
    // Null is tested before the count is read, so here a Null count gives Null and does not raise.
    if (n.isNull() || character.isNull()) return Variant::null();
    const int32_t count = lengthArg(n);
    QChar c;
    // A text supplies its first character even when it looks like a number: count 2 with "65"
    // gives "66", while the number 65 is taken as a character code.
    if (character.isString()) {
        if (character.rawString().isEmpty()) raiseError(vbErrInvalidCall);
        c = character.rawString()[0];
    } else {
        const int32_t code = longArg(character);
        if (code < 0) raiseError(vbErrInvalidCall);
        // Codes wrap at 256, so 321 gives the same character as 65; Chr refuses such codes.
        c = fromAnsi(QByteArray(1, char(code % 256)))[0];
    }
    if (count > (1 << 30)) raiseError(vbErrOutOfStringSpace);
    return QString(count, c);
}

Variant Chr(const Variant &code)
{
    const int32_t c = longArg(code);
    if (c < 0 || c > 255) raiseError(vbErrInvalidCall);
    return fromAnsi(QByteArray(1, char(c)));
}

Variant ChrW(const Variant &code)
{
    const int32_t c = longArg(code);
    // Both signed and unsigned 16-bit codes are accepted, and -3 and 65533 give the same
    // character. This lets the negative results of AscW be passed back in.
    if (c < -32768 || c > 65535) raiseError(vbErrInvalidCall);
    return QString(QChar(char16_t(uint16_t(c))));
}

Variant Asc(const Variant &s)
{
    const QString t = textArg(s);
    if (t.isEmpty()) raiseError(vbErrInvalidCall);
    const int b = ansiByte(t[0]);
    // A negative result from ansiByte is replaced by the code of a question mark, 63.
    return int16_t(b < 0 ? '?' : b);
}

Variant AscW(const Variant &s)
{
    const QString t = textArg(s);
    if (t.isEmpty()) raiseError(vbErrInvalidCall);
    // Codes from 32768 up come out negative because the result is a 16-bit Integer: 65533 becomes
    // -3.
    return int16_t(t[0].unicode());
}

Variant StrReverse(const Variant &s)
{
    const QString t = textArg(s);
    QString out;
    out.reserve(t.size());
    // The index runs from size down to 1 and reads one below, so an empty text skips the loop.
    for (qsizetype i = t.size(); i > 0; --i) out += t[i - 1];
    return out;
}

} // namespace vb
