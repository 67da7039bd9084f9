#pragma once

// A name as a hash key compared without regard to letter case: two keys are
// equal when their case-folded forms are, and the hash is that of the folded
// form. Names are nearly always plain ASCII, which is folded character by
// character on the fly, so a lookup by name copies nothing; any other name
// takes its folded copy.
//
//     QHash<kestrel::CaseFoldedKey, int> byName;
//     byName.insert({QStringLiteral("Codice")}, 1);
//     byName.value({QStringLiteral("CODICE")});   // 1

#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <cstddef>

namespace kestrel {

struct CaseFoldedKey {
    QString text;
};

namespace detail {

inline bool isAscii(QStringView text) noexcept
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

inline char16_t asciiFolded(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

} // namespace detail

inline size_t qHash(const CaseFoldedKey &key, size_t seed = 0)
{
    // FNV-1a over the folded UTF-16 units, the same for both roads: ASCII
    // letters folded as they come, any other name hashed from its folded copy.
    size_t h = 14695981039346656037ull ^ seed;
    for (const QChar c : key.text) {
        if (c.unicode() >= 0x80) {
            h = 14695981039346656037ull ^ seed;
            for (const QChar f : key.text.toCaseFolded()) {
                h ^= f.unicode();
                h *= 1099511628211ull;
            }
            return h;
        }
        h ^= detail::asciiFolded(c.unicode());
        h *= 1099511628211ull;
    }
    return h;
}

inline bool operator==(const CaseFoldedKey &a, const CaseFoldedKey &b)
{
    // ASCII letters are folded as they come; from the first other letter on
    // the folded copies decide. A difference between two ASCII letters after
    // an ASCII start is a difference of the folded texts too.
    const qsizetype common = std::min(a.text.size(), b.text.size());
    const QChar *x = a.text.constData();
    const QChar *y = b.text.constData();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t p = x[i].unicode(), q = y[i].unicode();
        if (p >= 0x80 || q >= 0x80) return a.text.toCaseFolded() == b.text.toCaseFolded();
        if (detail::asciiFolded(p) != detail::asciiFolded(q)) return false;
    }
    if (a.text.size() == b.text.size()) return true;
    const QString &longer = a.text.size() > b.text.size() ? a.text : b.text;
    if (detail::isAscii(QStringView(longer).sliced(common))) return false;
    return a.text.toCaseFolded() == b.text.toCaseFolded();
}

} // namespace kestrel
