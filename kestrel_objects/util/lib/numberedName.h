#pragma once

// A name made of a prefix and a number, as the aliases of composed texts
// are ("TBL_12", "C7"): asked for every alias of every composed text and
// criterion, so it is written into one text of its own size.

#include <QLatin1String>
#include <QString>

#include <charconv>

namespace kestrel {

/// prefix + QString::number(value).
inline QString numberedName(QLatin1String prefix, int value)
{
    char digits[12];
    const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    QString text(prefix.size() + (end - digits), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : prefix) *out++ = QLatin1Char(c);
    for (const char *c = digits; c != end; ++c) *out++ = QLatin1Char(*c);
    return text;
}

} // namespace kestrel
