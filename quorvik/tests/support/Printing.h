#pragma once

// Texts in failed assertions as they read, line ends shown. Every source
// of the test program sees it (the build includes it first): gtest's
// printer of a type is one template for the whole program, so a source
// without it would print texts character by character for all of them.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toUtf8().replace('\r', "\\r").replace('\n', "\\n").toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(l[i], os);
    }
    *os << ']';
}
