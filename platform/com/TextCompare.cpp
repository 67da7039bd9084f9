#include "TextCompare.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace com {

namespace {

// Below U+00C0 no character decomposes and none is a combining mark, so
// there text mode is plain case folding and Qt's comparison gives the same
// answer without building keys.
bool plainText(QStringView s)
{
    for (const QChar c : s) {
        if (c.unicode() >= 0xC0) return false;
    }
    return true;
}

Qt::CaseSensitivity caseOf(CompareMethod m)
{
    return m == CompareMethod::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// One letter as text mode sees it: a base character and the accents on it,
// with the code units it spans in the original text.
struct Element {
    qsizetype start = 0, end = 0;
    QString key;  // the case-folded base, a 0 unit, then the accents in canonical order
};

qsizetype pastCodePoint(QStringView s, qsizetype i)
{
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) return i + 2;
    return i + 1;
}

QString keyOf(QStringView chunk)
{
    const QString folded = chunk.toString().normalized(QString::NormalizationForm_D).toCaseFolded();
    QString base, marks;
    for (const QChar c : folded) (c.isMark() ? marks : base) += c;
    return base + QChar(0) + marks;
}

std::vector<Element> elementsOf(QStringView s)
{
    std::vector<Element> out;
    out.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size();) {
        Element e;
        e.start = i;
        i = pastCodePoint(s, i);
        while (i < s.size() && s[i].isMark()) i = pastCodePoint(s, i);
        e.end = i;
        e.key = keyOf(s.mid(e.start, e.end - e.start));
        out.push_back(std::move(e));
    }
    return out;
}

// The base letters of a text, then its accents letter by letter (an
// unaccented letter writes only its separator, which sorts before any
// accent): comparing the first keys and then the second ones gives the
// order described in the header.
struct SortKeys {
    QString bases, accents;
};

SortKeys sortKeysOf(QStringView s)
{
    SortKeys k;
    for (const Element &e : elementsOf(s)) {
        const qsizetype zero = e.key.indexOf(QChar(0));
        k.bases += QStringView(e.key).left(zero);
        k.accents += QStringView(e.key).mid(zero + 1);
        k.accents += QChar(0);
    }
    return k;
}

bool matchesAt(const std::vector<Element> &hay, size_t at, const std::vector<Element> &needle)
{
    if (at + needle.size() > hay.size()) return false;
    for (size_t j = 0; j < needle.size(); ++j) {
        if (hay[at + j].key != needle[j].key) return false;
    }
    return true;
}


char16_t folded(char16_t c)
{
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

} // namespace

char16_t foldedUnit(char16_t c) { return folded(c); }

int compareText(QStringView a, QStringView b, CompareMethod method)
{
    if (method == CompareMethod::Binary) return sign(a.compare(b, Qt::CaseSensitive));
    // Up to the first unit that differs once folded the two texts are the
    // same letters with the same accents. Two plain units there decide as
    // their letters do; a text ending there comes first (what follows in the
    // other, accents included, only adds to it). Anything else takes the keys.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    // Units that are the same need no folding: four at a time first (a
    // list sorted by name compares long common beginnings over and over).
    while (i + 4 <= n && std::memcmp(a.utf16() + i, b.utf16() + i, 4 * sizeof(char16_t)) == 0) i += 4;
    while (i < n && (a[i] == b[i] || folded(a[i].unicode()) == folded(b[i].unicode()))) ++i;
    if (i == n) return sign(int(a.size() > b.size()) - int(a.size() < b.size()));
    if (a[i].unicode() < 0xC0 && b[i].unicode() < 0xC0)
        return sign(int(folded(a[i].unicode())) - int(folded(b[i].unicode())));
    const SortKeys ka = sortKeysOf(a), kb = sortKeysOf(b);
    if (const int c = QString::compare(ka.bases, kb.bases)) return sign(c);
    return sign(QString::compare(ka.accents, kb.accents));
}

TextMatch findText(const QString &hay, const QString &needle, qsizetype from, CompareMethod method)
{
    if (needle.isEmpty()) return {};
    if (method == CompareMethod::Binary || (plainText(hay) && plainText(needle))) {
        const qsizetype pos = hay.indexOf(needle, from, caseOf(method));
        return pos < 0 ? TextMatch{} : TextMatch{pos, needle.size()};
    }
    const std::vector<Element> h = elementsOf(hay), n = elementsOf(needle);
    for (size_t i = 0; i < h.size(); ++i) {
        if (h[i].start < from || !matchesAt(h, i, n)) continue;
        return TextMatch{h[i].start, h[i + n.size() - 1].end - h[i].start};
    }
    return {};
}

TextMatch findTextBackward(const QString &hay, const QString &needle, qsizetype end, CompareMethod method)
{
    if (needle.isEmpty()) return {};
    if (method == CompareMethod::Binary || (plainText(hay) && plainText(needle))) {
        const qsizetype lastStart = end - needle.size();
        if (lastStart < 0) return {};
        const qsizetype pos = hay.lastIndexOf(needle, lastStart, caseOf(method));
        return pos < 0 ? TextMatch{} : TextMatch{pos, needle.size()};
    }
    const std::vector<Element> h = elementsOf(hay), n = elementsOf(needle);
    for (size_t i = h.size(); i-- > 0;) {
        if (!matchesAt(h, i, n) || h[i + n.size() - 1].end > end) continue;
        return TextMatch{h[i].start, h[i + n.size() - 1].end - h[i].start};
    }
    return {};
}

} // namespace com
