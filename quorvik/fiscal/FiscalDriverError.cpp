/*
 * Packs a driver's code and message into one com::ComError and turns amounts into whole digit
 * strings, keeping no state between calls.
 */
#include "quorvik/fiscal/FiscalDriverError.h"

#include "com/ComError.h"
#include "com/Variant.h"
#include "os/modOSWinUtil.h"

#include <cmath>

namespace quorvik {

int32_t fiscalDriverErrorNumber(int32_t code) { return modOSWinUtil::kObjectErrorBase + code; }

QString fiscalDriverErrorText(int32_t code, const QString &message)
{
    QString text = QStringLiteral("Codice: ") + QString::number(code);
    if (!message.isEmpty()) text += QStringLiteral("\r\r") + message;
    return text;
}

void RaiseDriverError(const QString &description, int32_t code, const QString &message)
{
    throw com::ComError(fiscalDriverErrorNumber(code), description, fiscalDriverErrorText(code, message));
}

QString MinorUnitAmount(double amount, int16_t decimals, MinorUnitForm form)
{
    const double rounded = modOSWinUtil::RoundHalfUp(amount, decimals, 1).toDouble();
    // The product of a rounded amount and a power of ten is a whole number
    // but for the binary representation (0.29 * 100 is 28.999...).
    const long long minor = std::llround(rounded * std::pow(10.0, decimals));
    // The width is a minimum: rightJustified fills with zeros but cuts nothing, so a longer amount
    // keeps its digits. The sign goes on after the filling. With 2 decimals 10.5 becomes 1050 and,
    // in EightDigits, 00001050; -10.5 becomes -00001050, nine characters.
    const int width = form == MinorUnitForm::EightDigits ? 8 : form == MinorUnitForm::TenDigits ? 10 : 1;
    const QString digits = QString::number(std::llabs(minor)).rightJustified(width, QLatin1Char('0'));
    return minor < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace quorvik
