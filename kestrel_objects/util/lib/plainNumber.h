#pragma once

// A key written as a plain whole number: the engines give keys as integers,
// and a key given as its text ("42") is the same key, so both are taken as
// the number without making or parsing a text where none is needed.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kestrel {

/// The number a text writes plainly ("0", "42", "-7": no sign before zero,
/// no plus, no leading zero, no blanks, at most 18 digits); none otherwise,
/// so that two keys whose texts differ never give one number.
inline std::optional<int64_t> plainNumber(const QString &text)
{
    const qsizetype n = text.size();
    const bool negative = n > 0 && text.front() == QLatin1Char('-');
    qsizetype i = negative ? 1 : 0;
    if (i == n || n - i > 18 || (text[i] == QLatin1Char('0') && (n - i > 1 || negative))) return std::nullopt;
    int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

/// The number a value's text writes plainly; an integer as it is.
inline std::optional<int64_t> plainNumber(const com::Variant &value)
{
    switch (value.kind()) {
    case com::Variant::Kind::Integer: return value.rawInteger();
    case com::Variant::Kind::Long: return value.rawLong();
    case com::Variant::Kind::Byte: return value.rawByte();
    case com::Variant::Kind::String: return plainNumber(value.rawString());
    default: break;
    }
    if (value.isNullish() || value.isMissing()) return std::nullopt;
    return plainNumber(value.toString());
}

} // namespace kestrel
