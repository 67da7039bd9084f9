#pragma once

// The setting of a progressive code field: a prefix, optionally ":" and the
// width of the numeric part, optionally a final "x" for hexadecimal.
//
//     int16_t width = 0;
//     bool hex = false;
//     QString error;
//     const QString prefix = modForm::ParseProgressivePrefix(u"C:2x"_s, width, hex, error);   // "C", 2, true
//
// No errors are raised: a width that is no number leaves `width` alone and
// puts the message for the user into `errorText`.

#include <QString>

#include <cstdint>

namespace modForm {

/// The prefix of the setting. The ":" is looked for from the second
/// character on; a setting without it is the prefix alone (a final "x"
/// included) and leaves `width` and `hexadecimal` untouched.
QString ParseProgressivePrefix(const QString &setting, int16_t &width, bool &hexadecimal, QString &errorText);

/// The code after `digits` in a numeric part of `width` characters:
/// hexadecimal (upper case) or decimal, left-padded with zeros; a decimal
/// part counts the digits it begins with (none reads 0).
QString NextProgressiveNumber(const QString &digits, int16_t width, bool hexadecimal);

} // namespace modForm
