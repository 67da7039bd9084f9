#pragma once

// The line breaks of a text as the page objects' text members take them:
// kept as single carriage returns, or turned into blanks.

#include <QString>

namespace printing {

/// With `keepOwnBreaks`, every LF becomes CR and each CR CR pair one CR (one
/// pass from the left, as the old Replace: CR CR CR becomes CR CR); without,
/// CR LF, CR and LF each become one blank.
inline QString normaliseBreaks(QString text, bool keepOwnBreaks)
{
    if (keepOwnBreaks) {
        text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        text.replace(QLatin1String("\r\r"), QLatin1String("\r"));
    } else {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return text;
}

/// The text without its trailing blanks.
inline QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n);
}

} // namespace printing
