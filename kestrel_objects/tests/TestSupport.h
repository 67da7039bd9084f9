#pragma once

// Shared by the library's tests: readable failures for Qt texts.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toUtf8().replace('\r', "\\r").replace('\n', "\\n").toStdString() << '"';
}
