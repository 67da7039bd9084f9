#pragma once

// Comparing and finding texts the way the language's two compare methods do.
// Binary compares UTF-16 code units. Text ignores case and orders a letter's
// accented forms right after the letter (a, à, b, ... e, è, é, f), as
// readers of Italian names expect: letters are compared without their
// accents first, the accents only decide between texts equal without them.
// A letter written with a separate combining accent is the same letter as
// its precomposed form, so text that arrives decomposed still matches.
//
//     com::compareText(QStringLiteral("è"), QStringLiteral("f"), com::CompareMethod::Text);   // -1
//     com::findText(QStringLiteral("CAFFÈ"), QStringLiteral("è"), 0, com::CompareMethod::Text); // {4, 1}

#include "Variant.h"

#include <QString>

namespace com {

/// Where a text was found: the first UTF-16 position of the match and how
/// many code units it spans in the searched text (which may differ from the
/// searched-for text's length in text mode); pos -1 when not found.
struct TextMatch {
    qsizetype pos = -1;
    qsizetype length = 0;
    bool found() const { return pos >= 0; }
};

/// -1, 0 or 1.
int compareText(QStringView a, QStringView b, CompareMethod method);

/// A UTF-16 unit case-folded as text mode compares it. Where two texts
/// first differ once folded, two units below U+00C0 decide by their folded
/// values; a text ending there comes first.
char16_t foldedUnit(char16_t c);

/// The first match of a non-empty `needle` starting at or after `from`.
TextMatch findText(const QString &hay, const QString &needle, qsizetype from, CompareMethod method);

/// The last match of a non-empty `needle` that ends within the first `end`
/// code units of `hay`.
TextMatch findTextBackward(const QString &hay, const QString &needle, qsizetype end, CompareMethod method);

} // namespace com
