/*
 * Cuts the filter at its bars into pairs of description and patterns, and turns each pair that has
 * a pattern into one Qt filter, in order.
 */
#include "ui/runtime/FileFilters.h"

namespace ui {

namespace {

// Descriptions often repeat their patterns ("Script (*.vbs)"); Qt reads the
// patterns from the last parentheses, so they are written there once.
QString withoutPatternSuffix(const QString &description, const QString &patterns)
{
    if (!description.endsWith(QLatin1Char(')'))) return description;
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open < 0) return description;
    // "Script (*.vbs)" has 14 characters and open is 7, so the 5 from index 8 are taken: "*.vbs".
    QString inner = description.mid(open + 1, description.size() - open - 2);
    inner.replace(QLatin1Char(' '), QLatin1Char(';'));
    QString given = patterns;
    given.replace(QLatin1Char(' '), QLatin1Char(';'));
    // Compared as written, before "*.*" becomes "*", so "All files (*.*)" still loses its suffix;
    // patterns in another order count as different.
    if (inner.split(QLatin1Char(';'), Qt::SkipEmptyParts) != given.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        return description;
    return description.left(open);
}

} // namespace

QStringList qtNameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (t.isEmpty()) continue;
            patterns << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
        }
        if (patterns.isEmpty()) continue;
        const QString joined = patterns.join(QLatin1Char(' '));
        // Both places are filled in one call, so a "%2" inside a description stays as text.
        out << QStringLiteral("%1 (%2)").arg(withoutPatternSuffix(description, parts[i + 1]).trimmed(), joined)
                   .trimmed();
    }
    return out;
}

} // namespace ui
