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
    // FNV-1a over the folded UTF-16 units, the same for both roads.
    const auto hashUnits = [seed](QStringView units, bool foldAscii) {
        size_t h = 14695981039346656037ull ^ seed;
        for (const QChar c : units) {
            h ^= foldAscii ? detail::asciiFolded(c.unicode()) : c.unicode();
            h *= 1099511628211ull;
        }
        return h;
    };
    if (detail::isAscii(key.text)) return hashUnits(key.text, true);
    return hashUnits(key.text.toCaseFolded(), false);
}

inline bool operator==(const CaseFoldedKey &a, const CaseFoldedKey &b)
{
    if (detail::isAscii(a.text) && detail::isAscii(b.text)) {
        if (a.text.size() != b.text.size()) return false;
        for (qsizetype i = 0; i < a.text.size(); ++i) {
            if (detail::asciiFolded(a.text[i].unicode()) != detail::asciiFolded(b.text[i].unicode())) return false;
        }
        return true;
    }
    return a.text.toCaseFolded() == b.text.toCaseFolded();
}

} // namespace kestrel
