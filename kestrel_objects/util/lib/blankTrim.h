#pragma once

// Trimming as the library's texts are trimmed: blanks only, never tabs or
// line breaks, which belong to the text.

#include <QString>

namespace kestrel {

inline QString trimLeftBlanks(const QString &s)
{
    qsizetype n = 0;
    while (n < s.size() && s.at(n) == QLatin1Char(' ')) ++n;
    return s.mid(n);
}

inline QString trimRightBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n);
}

inline QString trimBlanks(const QString &s) { return trimLeftBlanks(trimRightBlanks(s)); }

} // namespace kestrel
