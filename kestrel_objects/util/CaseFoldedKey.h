#pragma once

// A name as a hash key compared without regard to letter case: two keys are
// equal when their case-folded forms are, and the hash is that of the folded
// form. Names are nearly always written in Latin letters, accented ones
// included ("QuantitàScarico"), which are folded character by character on
// the fly, so a lookup by name copies nothing; a name with any other letter
// takes its folded copy.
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

inline char16_t asciiFolded(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

/// The units below this one are folded from a table.
constexpr char16_t kTableFoldedEnd = 0x0600;

/// The folded form of each unit below kTableFoldedEnd, as QString folds it
/// (0 where it would not be one unit). QString folds character by
/// character, whatever stands around, so a text of such units folds unit by
/// unit to its folded copy.
inline const std::array<char16_t, kTableFoldedEnd> &foldTable()
{
    static const std::array<char16_t, kTableFoldedEnd> table = [] {
        std::array<char16_t, kTableFoldedEnd> t{};
        for (char16_t c = 0; c < kTableFoldedEnd; ++c) {
            const QString folded = QString(QChar(c)).toCaseFolded();
            t[c] = folded.size() == 1 ? folded.front().unicode() : char16_t(0);
        }
        return t;
    }();
    return table;
}

/// The folded unit, or False when the unit takes the road of the folded copy.
inline bool foldedUnit(char16_t c, char16_t &folded)
{
    if (c < 0x80) {
        folded = asciiFolded(c);
        return true;
    }
    if (c >= kTableFoldedEnd) return false;
    folded = foldTable()[c];
    return folded != 0;
}

} // namespace detail

inline size_t qHash(const CaseFoldedKey &key, size_t seed = 0)
{
    // FNV-1a over the folded UTF-16 units, the same for both roads: units of
    // the table folded as they come, any other name hashed from its folded copy.
    size_t h = 14695981039346656037ull ^ seed;
    for (const QChar c : key.text) {
        char16_t folded;
        if (!detail::foldedUnit(c.unicode(), folded)) {
            h = 14695981039346656037ull ^ seed;
            for (const QChar f : key.text.toCaseFolded()) {
                h ^= f.unicode();
                h *= 1099511628211ull;
            }
            return h;
        }
        h ^= folded;
        h *= 1099511628211ull;
    }
    return h;
}

inline bool operator==(const CaseFoldedKey &a, const CaseFoldedKey &b)
{
    // Units of the table are folded as they come; from the first other unit
    // on the folded copies decide. Each unit of the table folds to one unit,
    // so a difference between two of them after a start of such units is a
    // difference of the folded texts too, and so is a tail of them.
    const qsizetype common = std::min(a.text.size(), b.text.size());
    const QChar *x = a.text.constData();
    const QChar *y = b.text.constData();
    for (qsizetype i = 0; i < common; ++i) {
        char16_t p, q;
        if (!detail::foldedUnit(x[i].unicode(), p) || !detail::foldedUnit(y[i].unicode(), q))
            return a.text.toCaseFolded() == b.text.toCaseFolded();
        if (p != q) return false;
    }
    if (a.text.size() == b.text.size()) return true;
    const QString &longer = a.text.size() > b.text.size() ? a.text : b.text;
    const QStringView tail = QStringView(longer).sliced(common);
    if (std::all_of(tail.begin(), tail.end(), [](QChar c) {
            char16_t folded;
            return detail::foldedUnit(c.unicode(), folded);
        }))
        return false;
    return a.text.toCaseFolded() == b.text.toCaseFolded();
}

} // namespace kestrel
