#pragma once

// Helpers the runtime's tests share.

#include "com/ComError.h"
#include "com/UserLocale.h"
#include "com/Variant.h"

#include "testing/ErrorNumber.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

namespace comtest {

inline const QLocale kItalian(QLocale::Italian, QLocale::Italy);
inline const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Short makers for tables of values.
inline com::Variant I(int16_t v) { return com::Variant(v); }
inline com::Variant L(int32_t v) { return com::Variant(v); }
inline com::Variant D(double v) { return com::Variant(v); }
inline com::Variant S(float v) { return com::Variant(v); }
inline com::Variant B(uint8_t v) { return com::Variant(v); }
inline com::Variant C(double v) { return com::Variant(com::Currency::fromDouble(v)); }
inline com::Variant T(const char *s) { return com::Variant(s); }
inline com::Variant Null() { return com::Variant::null(); }

using quorviktest::errorNumberOf;

/// One call and the value it must give, for tables of cases.
struct CallCase {
    const char *what;
    std::function<com::Variant()> call;
    com::Variant expected;
};

/// One call and the error number it must raise.
struct ErrorCase {
    const char *what;
    std::function<void()> call;
    int number;
};

/// Tests that read and write texts in a fixed locale.
class ItalianLocale : public ::testing::Test {
protected:
    com::ScopedUserLocale locale{kItalian};
};

class EnglishLocale : public ::testing::Test {
protected:
    com::ScopedUserLocale locale{kEnglish};
};

} // namespace comtest
