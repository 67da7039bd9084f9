#pragma once

// Shared by the library's tests: readable failures for Qt texts, and the
// component error a call raises.

#include "com/ComError.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toUtf8().replace('\r', "\\r").replace('\n', "\\n").toStdString() << '"';
}

/// The component error that `call` raises; a test failure when it raises none.
template <class F>
com::ComError raisedError(F &&call)
{
    try {
        std::forward<F>(call)();
    } catch (const com::ComError &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return com::ComError(0, {}, {});
}
