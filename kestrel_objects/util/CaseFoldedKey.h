#pragma once

// A name as a hash key compared without regard to letter case: two keys are
// equal when their case-folded forms are, and the hash is that of the folded
// form. Names are nearly always written alike, or in Latin letters (accented
// ones too: "Quantità"), Greek or Cyrillic ones, which are folded one by one
// as they come, so a lookup by name copies nothing; any other name takes its
// folded copy.
//
//     QHash<kestrel::CaseFoldedKey, int> byName;
//     byName.insert({QStringLiteral("Codice")}, 1);
//     byName.value({QStringLiteral("CODICE")});   // 1

#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>

namespace kestrel {

struct CaseFoldedKey {
    QString text;
};

namespace detail {

/// Units below this one are folded as they come, where their fold is one unit.
inline constexpr char16_t kFoldedAsTheyCome = 0x530;

/// The fold of each unit from 0x80 up to kFoldedAsTheyCome, as the folded
/// copy of a text would hold it; 0 where that copy holds anything but one
/// unit for it.
inline const std::array<char16_t, kFoldedAsTheyCome - 0x80> &foldsAsTheyCome()
{
    static const auto folds = [] {
        std::array<char16_t, kFoldedAsTheyCome - 0x80> made{};
        for (char16_t c = 0x80; c < kFoldedAsTheyCome; ++c) {
            const QString folded = QString(QChar(c)).toCaseFolded();
            made[c - 0x80] = folded.size() == 1 ? folded.front().unicode() : char16_t(0);
        }
        return made;
    }();
    return folds;
}

/// The unit's fold, or 0 when the folded copy must decide.
inline char16_t foldedAsItComes(char16_t c)
{
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return c < kFoldedAsTheyCome ? foldsAsTheyCome()[c - 0x80] : char16_t(0);
}

} // namespace detail

inline size_t qHash(const CaseFoldedKey &key, size_t seed = 0)
{
    // FNV-1a over the folded UTF-16 units, the same for both roads: units
    // folded as they come, any other name hashed from its folded copy.
    size_t h = 14695981039346656037ull ^ seed;
    for (const QChar c : key.text) {
        const char16_t f = detail::foldedAsItComes(c.unicode());
        if (f == 0) {
            h = 14695981039346656037ull ^ seed;
            for (const QChar g : key.text.toCaseFolded()) {
                h ^= g.unicode();
                h *= 1099511628211ull;
            }
            return h;
        }
        h ^= f;
        h *= 1099511628211ull;
    }
    return h;
}

inline bool operator==(const CaseFoldedKey &a, const CaseFoldedKey &b)
{
    // A name is nearly always asked as it was written.
    if (a.text.size() == b.text.size() && a.text == b.text) return true;
    // Units folded as they come fold to one unit each, so the folded texts
    // differ where two of them differ, and in length where the longer text
    // goes on with such units; from the first other unit on the folded
    // copies decide.
    const qsizetype common = std::min(a.text.size(), b.text.size());
    const QChar *x = a.text.constData();
    const QChar *y = b.text.constData();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t p = detail::foldedAsItComes(x[i].unicode()), q = detail::foldedAsItComes(y[i].unicode());
        if (p == 0 || q == 0) return a.text.toCaseFolded() == b.text.toCaseFolded();
        if (p != q) return false;
    }
    if (a.text.size() == b.text.size()) return true;
    const QString &longer = a.text.size() > b.text.size() ? a.text : b.text;
    for (qsizetype i = common; i < longer.size(); ++i)
        if (detail::foldedAsItComes(longer[i].unicode()) == 0) return a.text.toCaseFolded() == b.text.toCaseFolded();
    return false;
}

} // namespace kestrel
