#pragma once

// What every driver shares: its error and the amount in minor units.
//
//     RaiseDriverError(u"Omega SAX"_s, 1, u"Errore di comunicazione ..."_s);
//     MinorUnitAmount(10.5, 2, MinorUnitForm::Plain);   // "1050"

#include <QString>

#include <cstdint>

namespace quorvik {

/// The driver error's number: 80040000 hex plus the driver's code.
int32_t fiscalDriverErrorNumber(int32_t code);
/// "Codice: " and the code, then CR CR and the message when there is one.
QString fiscalDriverErrorText(int32_t code, const QString &message);
/// Raises the driver error with the driver's description as source.
[[noreturn]] void RaiseDriverError(const QString &description, int32_t code, const QString &message);

enum class MinorUnitForm { Plain, EightDigits, TenDigits };
/// The amount rounded half up to `decimals`, times 10 to the `decimals`:
/// whole digits ("-" in front when negative), zero-filled to 8 or 10 digits.
QString MinorUnitAmount(double amount, int16_t decimals, MinorUnitForm form);

} // namespace quorvik
