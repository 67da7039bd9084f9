// Progressive codes of the data panel's code fields: the setting's parts
// and the number that follows a stored code.

#include "modForm_codes.h"

namespace modForm {

QString ParseProgressivePrefix(const QString &setting, int16_t &width, bool &hexadecimal, QString &errorText)
{
    // Starting at index 1 keeps the prefix from being empty: ":5" is returned whole.
    const qsizetype colon = setting.indexOf(QLatin1Char(':'), 1);
    if (colon < 0) return setting;
    QString text = setting;
    // The "x" comes off first so that the rest reads as a number: "C:2x" becomes "C:2", width 2.
    // The flag stays set even when the width then proves unreadable.
    if (text.endsWith(QLatin1Char('x'), Qt::CaseInsensitive)) {
        hexadecimal = true;
        text.chop(1);
    }
    bool numeric = false;
    const double number = text.mid(colon + 1).trimmed().toDouble(&numeric);
    if (numeric) {
        width = int16_t(number);
    } else {
        errorText = QStringLiteral("La lunghezza specificata (dopo ':') non è valida, impostare una dimensione (numerica) "
                                   "inferiore al massimo previsto per il campo (oltre al prefisso) ed eventuale 'x' "
                                   "finale per codifica in base 16");
    }
    return text.left(colon);
}

QString NextProgressiveNumber(const QString &digits, int16_t width, bool hexadecimal)
{
    if (hexadecimal) {
        bool ok = false;
        const qulonglong value = digits.trimmed().toULongLong(&ok, 16);
        // Digits that are not hexadecimal restart at 1. With width 4, "00FF" gives "0100".
        return QString::number(ok ? value + 1 : 1, 16).toUpper().rightJustified(width, QLatin1Char('0'));
    }
    qsizetype n = 0;
    while (n < digits.size() && digits.at(n).isDigit()) ++n;
    // Reading stops at the first non-digit: "009/A" with width 3 gives "010". Padding only
    // lengthens, so "99" with width 2 gives "100".
    const qulonglong value = n == 0 ? 0 : digits.left(n).toULongLong();
    return QString::number(value + 1).rightJustified(width, QLatin1Char('0'));
}

} // namespace modForm
