#pragma once

// What the benchmarks over a test server's archive share: a column declared
// with the default rules, and a derived table of the numbers 1 to 10^places
// that fills the archive in one INSERT ... SELECT.

#include "definitions/clsDefColumns.h"

#include <QString>

namespace benchdata {

inline void column(clsDefColumns &col, const char *name, Kestrel_DataType type, int16_t size = 0)
{
    constexpr auto level = krulUserMissingParam;
    col.Add(QString::fromLatin1(name), type, size, {}, {}, level, level, level, false);
}

/// "(SELECT 1 + a.d + 10 * b.d + ... AS n FROM digits a, digits b, ...) numeri"
/// over `places` digits.
inline QString numbersTable(int places)
{
    QString digits = QStringLiteral("(SELECT 0 AS d");
    for (int d = 1; d <= 9; ++d) digits += QStringLiteral(" UNION ALL SELECT %1").arg(d);
    digits += QLatin1Char(')');
    static const char *const names[] = {"a", "b", "c", "e", "f", "g"};
    QString sum = QStringLiteral("1"), from;
    qint64 weight = 1;
    for (int i = 0; i < places; ++i, weight *= 10) {
        sum += weight == 1 ? QStringLiteral(" + %1.d").arg(QLatin1String(names[i]))
                           : QStringLiteral(" + %1 * %2.d").arg(weight).arg(QLatin1String(names[i]));
        from += (i ? QStringLiteral(", ") : QString()) + digits + QLatin1Char(' ') + QLatin1String(names[i]);
    }
    return QStringLiteral("(SELECT ") + sum + QStringLiteral(" AS n FROM ") + from + QStringLiteral(") numeri");
}

} // namespace benchdata
